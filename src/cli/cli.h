// Program start: options, console texts, the run, the exit status.
#pragma once

namespace cli {
int kiv_main(int argc, char** argv);
}
