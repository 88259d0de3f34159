// Pass 1: collects the document structure and the settings from the command lines.
#pragma once

#include <string>

namespace kiv {

struct Pass1State {
    // Set by the popup node commands, cleared by the other node commands and !end_node;
    // labels and aliases carry it into the label table.
    bool popup = false;
};
extern Pass1State pass1_state;

// Called by the reader for every pass-1 command line (trimmed, begins with "!" and not "!/").
void pass1_line(std::string& line);
void reset_pass1();

// The preamble settings, the switches first, for the command line in the word list. True when
// word 0 named one of them, also when it is ignored for the output format.
bool apply_preamble_setting();

}  // namespace kiv
