// The text chains: the conversions every pass-2 line (and every pass-1 command line) goes
// through before it is dispatched or split into words.
#pragma once

#include <string>

namespace kiv {

void text_chain_pass2(std::string& line);
void text_chain_pass1(std::string& line);
// Conversion from the input character set, the first step of both line pipelines.
void convert_input(std::string& line);

}  // namespace kiv
