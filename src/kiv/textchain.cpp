#include "kiv/textchain.h"

#include "str/str.h"

namespace kiv {

void convert_input(std::string&) {}

void text_chain_pass2(std::string& line) { str::trim(line); }

void text_chain_pass1(std::string&) {}

}  // namespace kiv
