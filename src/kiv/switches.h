// The switch table: the 41 preamble switches with their format lists and optional parameter.
// Pass 1 evaluates them; pass 2 only needs to recognise their names.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/settings.h"
#include "kiv/words.h"

namespace kiv {

struct SwitchEntry {
    std::string_view name;         // with the leading "!"
    bool Switches::*flag;          // set to 1 when the format list names the output format
    char param_type;               // 'b' flag parameter, 'i' integer parameter, 0 none
    std::string_view param_name;   // the word that introduces the parameter, or empty
    bool Switches::*bool_param;    // for 'b'
    int Switches::*int_param;      // for 'i'
};

// All 41 switches in table order (the first match wins).
std::span<const SwitchEntry> switch_table();

// The switch named exactly by the word, or nullptr.
const SwitchEntry* find_switch(std::string_view word);
bool is_switch_name(std::string_view word);

// Pass 1: evaluates the switch in words[0] against the line's words (words[0] is the switch
// itself). Gives "missing parameter(s) at %s" when the line has no parameter.
void evaluate_switch(const SwitchEntry& entry, const Words& words);

}  // namespace kiv
