// Pass 1: collects the document structure and the settings from the command lines.
#pragma once

#include <string>

namespace kiv {

// Called by the reader for every pass-1 command line (trimmed, begins with "!" and not "!/").
void pass1_line(std::string& line);
void reset_pass1();

}  // namespace kiv
