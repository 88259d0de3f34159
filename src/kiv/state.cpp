#include "kiv/state.h"

namespace kiv {

Options options;
RunState run;

void reset_options() { options = Options{}; }
void reset_run_state() { run = RunState{}; }

}  // namespace kiv
