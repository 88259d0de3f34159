// Helpers shared by the files of src/chr.
#pragma once

#include <cstddef>
#include <string_view>

#include "kiv/format.h"

namespace chr {

constexpr char kEsc = 0x1B;

// Length of the internal marker (ESC, two bytes, ESC) that starts at `i`, or 0. Markers
// stand for finished texts and styles and are never recoded.
inline size_t marker_length(std::string_view s, size_t i) {
    return (s[i] == kEsc && i + 3 < s.size() && s[i + 3] == kEsc) ? 4 : 0;
}

// "cannot convert %c (%s #%u) to %s" (pass 2 only).
void conversion_warning(unsigned char c, std::string_view src, std::string_view dst);

// With input set 0 these formats keep the text in Windows-1252.
bool latin1_passes_through(kiv::Format f);

}  // namespace chr
