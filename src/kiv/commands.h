// Command recognition and dispatch of pass 2.
#pragma once

#include <string>

namespace kiv {

// Pass-2 entry for a line after the text chain: a command line is dispatched through the
// command table, a text line adds its words to the paragraph.
void dispatch_line(std::string& line);
void reset_commands();

}  // namespace kiv
