// The environment stack: push and pop, indentation strings, the blank line after compact
// environments, the bullet table and the closing of everything at a node start.
#include "env/env.h"
#include "env/env_internal.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"

namespace env {

using kiv::Format;

// Levels count from 1 up to env_stack.depth, and depth 0 means no environment is open. Slot 0 lies
// outside them, but its indent still counts in env_total_indent.
EnvStack env_stack;
FrameState env_frame;

// The bullet table lives in env_stack and is replaced along with the levels, so env_init_bullets
// has to run after this, not before.
void env_reset() {
    env_stack = EnvStack{};
    env_frame = FrameState{};
}

void env_init_bullets() {
    static constexpr const char* kText[] = {".", "-", "*", "."};
    static constexpr const char* kRtf[] = {"\\bullet", "-", "*", "."};
    static constexpr const char* kWin[] = {"{\\f2 \\'B7}", "\\'96", "\\'95", "."};
    static constexpr const char* kWh4[] = {"{\\f2 \\'B7}", "-", "\\'95", "."};
    // Each PostScript entry closes the string literal being written, draws the bullet and opens a
    // new literal, so it only fits where a "(" is already open.
    static constexpr const char* kPs[] = {
        ")\n/bullet off1 writeBulletLeft\n(", ")\n/dagger off2 writeBulletLeft\n(",
        ")\n/bullet off3 writeBulletLeft\n(", ")\n/bullet off4 writeBulletLeft\n("};
    const char* const* table = nullptr;
    switch (format()) {
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::tvh:
    case Format::nroff: case Format::drc: case Format::amg:
        table = kText;
        break;
    case Format::rtf: table = kRtf; break;
    case Format::win: case Format::aqv: table = kWin; break;
    case Format::wh4: table = kWh4; break;
    case Format::ps: table = kPs; break;
    default: break;
    }
    // Clearing first leaves a format without a table with empty bullets instead of those of an
    // earlier format.
    for (int i = 1; i <= kBullets; ++i) env_stack.bullets[i].clear();
    if (!table) return;
    for (int i = 1; i <= 4; ++i) env_stack.bullets[i] = table[i - 1];
    // The tables hold four entries, so 5 and 6 repeat 1 and 2.
    env_stack.bullets[5] = env_stack.bullets[1];
    env_stack.bullets[6] = env_stack.bullets[2];
}

// With indents 0, 4 and 3 in slots 0 to 2 and depth 2, this gives 7 and env_parent_indent gives 4.
int env_total_indent() {
    int sum = 0;
    for (int i = 0; i <= env_stack.depth; ++i) sum += env_stack.levels[i].indent;
    return sum;
}

int env_parent_indent() {
    int sum = 0;
    for (int i = 0; i < env_stack.depth; ++i) sum += env_stack.levels[i].indent;
    return sum;
}

namespace {

// n blanks, or protected spaces under justification so that the justifier never widens an
// indentation.
void append_blanks(std::string& buffer, int n) {
    char blank = kiv::switches.use_justification ? sty::kProtectedSpace : ' ';
    buffer.append(static_cast<size_t>(n), blank);
}

// "\li<n>\qj ", or "\qc " for a centred level: the RTF indentation. The one made last is
// kept, as every paragraph of a level asks for the same one.
[[gnu::noinline]] std::string_view rtf_indent(int n, bool centred) {
    static std::string made;
    static int made_n = 0;
    static bool made_centred = false;
    // The empty test forces the first build, since the initial made_n and made_centred could match
    // a request. The returned view points into the static string and holds only until a call with
    // other arguments rebuilds it.
    if (made.empty() || n != made_n || centred != made_centred) {
        made = "\\li";
        str::append_int(made, n);
        made += centred ? "\\qc " : "\\qj ";
        made_n = n;
        made_centred = centred;
    }
    return made;
}

}  // namespace

// Appends to the buffer, whereas env_parent_indent_string replaces its content.
void env_indent_string(std::string& buffer) {
    // The other formats indent through their own markup: nothing to add, nothing to sum.
    const bool text = is_text_format(format());
    if (!text && !kiv::is_rtf_family(format())) return;
    int n = env_total_indent();
    if (n == 0) return;
    if (text) {
        // A negative sum must not reach append_blanks, where the cast to size_t would turn it into
        // a huge count.
        if (n > 0) append_blanks(buffer, n);
    } else {
        buffer += rtf_indent(n, env_kind(env_depth()) == kCenter);
    }
}

void env_parent_indent_string(std::string& buffer) {
    buffer.clear();
    int n = env_parent_indent();
    if (n == 0) return;
    if (is_text_format(format())) {
        if (n > 0) append_blanks(buffer, n);
    } else if (kiv::is_rtf_family(format())) {
        buffer = "\\li";
        str::append_int(buffer, n);
    }
}

int env_quote_indent() {
    int sum = 0;
    for (int i = 1; i <= env_stack.depth; ++i)
        if (env_stack.levels[i].kind == kQuote) sum += env_stack.levels[i].indent;
    return sum;
}

// Level 0 or below asks about the current position: a blank line is due unless the innermost open
// environment is compact. A positive level asks about that environment.
void env_blank_after(int level) {
    bool write = false;
    if (level <= 0) {
        write = env_stack.depth == 0 || !env_is_compact(env_stack.depth);
    } else if (level <= kMaxDepth) {
        // Only the outermost of nested compact levels gets the line. If level 1 is not compact but
        // 2 and 3 are, level 3 writes nothing and level 2 writes it.
        write = env_is_compact(level) && (level == 1 || !env_is_compact(level - 1));
    }
    if (!write) return;
    if (kiv::is_rtf_family(format()))
        kiv::out_line("\\par");
    else if (format() == Format::ps)
        kiv::out_line("newline");  // an empty line means nothing to PostScript
    else if (!kiv::is_html(format()) && format() != Format::ipf)
        kiv::out_line("");
}

// When the stack is full, false means nothing was pushed, so a close made for this environment
// would end the enclosing one.
bool env_push(int kind, int list_kind, bool short_argument) {
    if (env_stack.depth >= kMaxDepth) {
        msg::msg_error("too many environments used");
        return false;
    }
    int d = ++env_stack.depth;
    Level& lv = env_stack.levels[d];
    // close_innermost resets only the indent, so the slot may still hold values of an earlier
    // environment.
    lv = Level{};
    lv.kind = kind;
    lv.list_kind = list_kind;
    // Compactness is inherited: everything nested in a compact level is compact too, whatever its
    // own argument says.
    lv.compact = kiv::switches.use_short_envs || short_argument ||
                 (d >= 2 && env_stack.levels[d - 1].compact);
    return true;
}

std::string_view env_end_command(int level) {
    const Level& lv = env_stack.levels[level];
    switch (lv.kind) {
    case kItemize: return "!end_itemize";
    case kEnumerate: return "!end_enumerate";
    case kDescription: return "!end_description";
    case kLabelList:
        switch (lv.list_kind) {
        case kBlist: return "!end_blist";
        case kIlist: return "!end_ilist";
        case kTlist: return "!end_tlist";
        default: return "!end_xlist";
        }
    case kCenter: return "!end_center";
    case kQuote: return "!end_quote";
    case kFlushRight: return "!end_flushright";
    case kFlushLeft: return "!end_flushleft";
    default: return "";
    }
}

// All missing end commands are reported first, innermost outwards, while the levels are intact;
// only then does the closing start.
void env_close_all() {
    for (int level = env_stack.depth; level >= 1; --level) {
        std::string end(env_end_command(level));
        msg::msg_error("'%s' expected", end.c_str());
    }
    while (env_stack.depth > 0) close_innermost();
}

void close_innermost() {
    if (env_stack.depth == 0) return;
    Level& lv = env_stack.levels[env_stack.depth];
    // Kind and list kind are copied before the depth drops, so the finishing functions run with
    // the enclosing level as the current one and its indentation in force.
    int kind = lv.kind, list_kind = lv.list_kind;
    lv.indent = 0;
    --env_stack.depth;
    // This relies on the numbering of the kinds: lists lie below kCenter, and the centred, quote
    // and flush blocks from it upwards.
    if (kind >= kCenter)
        finish_block(kind);
    else
        finish_list(kind, list_kind);
}

}  // namespace env
