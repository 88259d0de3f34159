// Shared inside the par module.
#pragma once

#include <cstddef>
#include <string_view>

namespace par {

// Parameters of the placeholder at `pos` whose name has `name_length` bytes; -1 (with
// "unexpected end of line in command") when the line ends before its ")".
int count_params_at(std::string_view line, size_t pos, size_t name_length);

}  // namespace par
