// The per-format literals of the recoding: the seven-bit escape tables and the forms of
// the tilde and soft-hyphen markers. Private to src/chr.
#pragma once

#include <string_view>

#include "kiv/format.h"

namespace chr {

// The formats that have a seven-bit escape table.
enum class EscapeSet { tex, rtf, html, ldoc };

// The replacement of a 7-bit byte, or an empty view when the byte stays.
std::string_view seven_bit_escape(EscapeSet set, unsigned char c);

std::string_view nbsp_form(kiv::Format f);
std::string_view literal_tilde_form(kiv::Format f);
// The soft hyphen; empty means it is removed.
std::string_view soft_hyphen_form(kiv::Format f);

}  // namespace chr
