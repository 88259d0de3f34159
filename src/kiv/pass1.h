// Pass 1: collects the document structure and the settings from the command lines.
#pragma once

#include <string>
#include <string_view>

namespace kiv {

struct Pass1State {
    // Set by the popup node commands, cleared by the other node commands and !end_node;
    // labels and aliases carry it into the label table.
    bool popup = false;
};
extern Pass1State pass1_state;

// Called by the reader for every pass-1 command line (trimmed, begins with "!" and not "!/").
void pass1_line(std::string& line);
// The same for a command line as read, which the input conversion, the conditionals and the
// block markers leave as it is, and which stays valid while its command runs: it is copied
// into `line` only when the text chain may change it.
void pass1_line_as_read(std::string_view source_line, std::string& line);
void reset_pass1();

// The preamble settings, the switches first, for the command line in the word list. True when
// word 0 named one of them, also when it is ignored for the output format.
bool apply_preamble_setting();

}  // namespace kiv
