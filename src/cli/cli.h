// Program start: options, console texts, the run, the exit status.
#pragma once

#include <string>
#include <vector>

namespace cli {
int kiv_main(int argc, char** argv);

// Every spelling the command line accepts: the long and short names of the option table, then
// the options handled beside it (--help, --version, --ident, -@, -D). The manual's test
// compares it with the options the manual documents.
std::vector<std::string> accepted_options();
}
