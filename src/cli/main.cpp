/*
 * Hands the command line to kiv_main and returns its result.
 */
#include "cli/cli.h"

int main(int argc, char** argv) { return cli::kiv_main(argc, argv); }
