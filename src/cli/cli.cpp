#include "cli/cli.h"

namespace cli {
int kiv_main(int, char**) { return 0; }
}  // namespace cli
