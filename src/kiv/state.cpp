#include "kiv/state.h"

#include "kiv/run.h"

namespace kiv {

Options options;
RunState run;

void reset_options() { options = Options{}; }
// A run that ended on an unexpected path must not leave a descriptor open or a temporary
// file behind for the next run of an in-process caller.
void reset_run_state() {
    discard_output_files();
    run = RunState{};
}

}  // namespace kiv
