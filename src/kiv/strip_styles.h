// Plain texts made from converted lines: headings of the formats that take the text as it
// stands, index keys and document information.
#pragma once

#include <string>

namespace kiv {

// Removes every style marker, the footnote markers included.
void strip_all_styles(std::string& text);

}  // namespace kiv
