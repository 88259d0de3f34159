#include "kiv/reset.h"

#include "abo/abo.h"
#include "chr/chr.h"
#include "env/env.h"
#include "file/file.h"
#include "img/img.h"
#include "kiv/commands.h"
#include "kiv/index.h"
#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/output.h"
#include "kiv/paragraph.h"
#include "kiv/pass1.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/verbatim.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "sty/sty.h"
#include "tab/tab.h"
#include "toc/toc.h"
#include "tp/tp.h"

namespace kiv {

// One reset per module. The options of the command line and the configuration file survive:
// they belong to the program start, not to a run.
void reset_all() {
    msg::msg_reset();            // counters, fatal flag, log stream
    reset_run_state();           // run flags, file records, auxiliary streams
    reset_settings();            // switches and settings
    reset_lang();                // document language, words, dates
    sty::sty_reset();            // open styles
    par::reset_protected();      // protected placeholder texts
    par::reset_macros();         // macros, definitions, hyphenation patterns
    chr::reset_recode_state();   // TeX verbatim state of the recoding
    chr::reset_quote_state();    // both quote pairs open
    reset_reader();              // file stack, conditional stack, pass states
    reset_symbols();             // symbols of !set and -D
    reset_words();               // word list
    reset_paragraph();           // paragraph writer, hyphenation file state
    reset_commands();            // command dispatch state
    reset_output();              // output line counter, man page state
    env::env_reset();            // environment stack, frame state
    reset_pass1();               // pass-1 flags
    toc::reset_nodes();          // node and label tables
    img::image_reset();          // built-in picture flags and sizes
    tab::table_reset();          // open table and caption
    reset_verbatim();            // block includes being read
    tp::docinfo_reset();         // document information, title page flag
    reset_index();               // own index entries
    abo::about_reset();          // about page flag, its node title and names
    toc::reset_html_pages();     // HTML page being written, footer address
    file::reset_resolve_state();  // folders of written and read files
}

}  // namespace kiv
