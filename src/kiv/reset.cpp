#include "kiv/reset.h"

#include "kiv/commands.h"
#include "kiv/lists.h"
#include "kiv/pass1.h"
#include "toc/toc.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/paragraph.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "chr/chr.h"
#include "env/env.h"
#include "msg/msg.h"
#include "par/par.h"
#include "sty/sty.h"

namespace kiv {

// One reset per module; the options of the command line survive.
void reset_all() {
    msg::msg_reset();
    reset_run_state();
    reset_settings();
    reset_lang();
    sty::sty_reset();
    par::reset_protected();
    chr::reset_recode_state();
    reset_reader();
    reset_words();
    reset_paragraph();
    reset_commands();
    reset_output();
    env::env_reset();
    reset_symbols();
    reset_pass1();
    toc::reset_nodes();
}

}  // namespace kiv
