// The block environments (quote, centre, flush right, flush left), the appendix and the
// literals around the verbatim-like blocks.
#include "env/env.h"
#include "env/env_internal.h"
#include "tp/tp.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/toc.h"

namespace env {

using kiv::Format;

namespace {

// Returns a reference into env_stack, so callers count up and down through it. A kind outside the
// four blocks lands on the quote counter, so pass only block kinds.
int& block_counter(int kind) {
    switch (kind) {
    case kCenter: return env_stack.center;
    case kFlushRight: return env_stack.flushright;
    case kFlushLeft: return env_stack.flushleft;
    default: return env_stack.quote;
    }
}

const char* block_name(int kind) {
    switch (kind) {
    case kCenter: return "center";
    case kFlushRight: return "flushright";
    case kFlushLeft: return "flushleft";
    default: return "quote";
    }
}

// Margin for the quotes open at the moment of the call: 6 inside one quote, 11 inside two, 1
// outside. The counter must therefore be changed before this is called, as begin_block and
// finish_block do.
int ipf_quote_margin() { return 5 * env_stack.quote + 1; }

bool begin_block(int kind, bool short_argument) {
    // At the depth limit nothing is written and no counter moves, so the caller must not close a
    // block for a false result.
    if (!env_push(kind, 0, short_argument)) return false;
    Level& lv = env_stack.levels[env_stack.depth];
    // Alignment blocks in HTML are never compact: their paragraphs carry the alignment.
    if (kiv::is_html(format()) && kind != kQuote) lv.compact = false;
    // Counted before the switch, since the IPF margin is computed from the new quote depth.
    ++block_counter(kind);
    switch (format()) {
    case Format::tex: case Format::pdf:
        kiv::out_line(str::strf("\\begin{%s}", block_name(kind)));
        break;
    case Format::html: case Format::hh:
        if (kind == kQuote) kiv::out_line("<blockquote>");
        break;
    case Format::info:
        if (kind == kQuote) kiv::out_line("@quotation");
        if (kind == kFlushRight) kiv::out_line("@flushright\n");
        if (kind == kFlushLeft) kiv::out_line("@flushleft\n");
        break;
    case Format::ipf:
        if (kind == kQuote) kiv::out_line_printf(":lm margin=%d.", ipf_quote_margin());
        if (kind == kCenter) kiv::out_line(":lines align=center.");
        if (kind == kFlushRight) kiv::out_line(":lines align=right.");
        if (kind == kFlushLeft) kiv::out_line(":lines align=left.");
        break;
    default:
        break;
    }
    // Only quotes set an indent here. The unit follows the format: twips in the two RTF branches
    // (567 is about 1 cm), characters elsewhere. Nested quotes add up through env_total_indent().
    if (kind == kQuote) {
        if (format() == Format::rtf)
            lv.indent = 567;
        else if (kiv::is_help_rtf(format()))
            lv.indent = 454;
        else
            lv.indent = 5;
    }
    return true;
}

bool short_in_first_argument() {
    const auto& words = kiv::word_list.words;
    // Word 0 is the command itself, so a line without an argument has a single word and must not
    // be indexed at 1. The flag is found anywhere inside that first argument.
    return words.size() > 1 && str::contains(words[1], "!short");
}

}  // namespace

bool begin_quote(bool short_argument) { return begin_block(kQuote, short_argument); }

void end_block(int kind) {
    // Tests whether a block of this kind is open at any depth, not whether it is the innermost
    // one. The close below happens even after the message.
    if (block_counter(kind) == 0)
        msg::msg_error("'%s' without '%s'", str::strf("!end_%s", block_name(kind)).c_str(),
                       str::strf("!begin_%s", block_name(kind)).c_str());
    close_innermost();
}

void finish_block(int kind) {
    int& counter = block_counter(kind);
    // Lowered before the end lines are written, because the RTF reset and the IPF margin below
    // depend on the quotes still open. The guard keeps a stray end from driving the counter below
    // zero.
    if (counter > 0) --counter;
    switch (format()) {
    case Format::tex: case Format::pdf:
        kiv::out_line(str::strf("\\end{%s}\n", block_name(kind)));
        break;
    case Format::rtf: case Format::win: case Format::wh4: case Format::aqv:
        // Indents go back to zero only when the outermost quote closes; an inner one still has an
        // enclosing quote around it.
        if (kind == kQuote && env_stack.quote == 0) kiv::out_line("\\li0\\ri0\\fi0 ");
        break;
    case Format::html: case Format::hh:
        if (kind == kQuote) kiv::out_line("</blockquote>");
        break;
    case Format::info:
        if (kind == kQuote) kiv::out_line("@end quotation");
        if (kind == kFlushRight) kiv::out_line("@end flushright\n");
        if (kind == kFlushLeft) kiv::out_line("@end flushleft\n");
        break;
    case Format::ipf:
        // Sets the margin of the enclosing quote again: closing the inner of two gives 6, closing
        // the last gives 1. The three alignment blocks share one end tag.
        if (kind == kQuote)
            kiv::out_line_printf(":lm margin=%d.", ipf_quote_margin());
        else
            kiv::out_line(":elines.");
        break;
    default:
        break;
    }
}

void cmd_begin_quote() { begin_block(kQuote, short_in_first_argument()); }
void cmd_begin_center() { begin_block(kCenter, short_in_first_argument()); }
void cmd_begin_flushright() { begin_block(kFlushRight, short_in_first_argument()); }
void cmd_begin_flushleft() { begin_block(kFlushLeft, short_in_first_argument()); }
void cmd_end_quote() { end_block(kQuote); }
void cmd_end_center() { end_block(kCenter); }
void cmd_end_flushright() { end_block(kFlushRight); }
void cmd_end_flushleft() { end_block(kFlushLeft); }

void cmd_begin_appendix() {
    if (env_frame.appendix_begun) {
        msg::msg_error("'%s' called twice", "!begin_appendix");
        return;
    }
    // Two flags because they live differently: appendix_begun stays set to catch a second call,
    // while appendix is cleared once the document end has closed the appendix.
    env_frame.appendix_begun = true;
    env_frame.appendix = true;
    if (kiv::is_tex(format()))
        kiv::out_line("\\begin{appendix}");
    else if (format() != Format::lyx)
        kiv::out_line("");
}

// Checks and records the command but writes no output. The closing line comes from
// env_end_document(), which looks at env_frame.appendix.
void cmd_end_appendix() {
    if (env_frame.appendix_ended) {
        msg::msg_error("'%s' called twice", "!end_appendix");
        return;
    }
    env_frame.appendix_ended = true;
    if (!env_frame.appendix_begun)
        msg::msg_error("'%s' without '%s'", "!end_appendix", "!begin_appendix");
}

namespace {

// Gives the begin or end line of the LaTeX size environment, or null for a size outside 1 to 4, in
// which case the caller writes no size line at all.
const char* tex_size(int size, bool end) {
    switch (size) {
    case 1: return end ? "\\end{scriptsize}" : "\\begin{scriptsize}";
    case 2: return end ? "\\end{tiny}" : "\\begin{tiny}";
    case 3: return end ? "\\end{large}" : "\\begin{large}";
    case 4: return end ? "\\end{huge}" : "\\begin{huge}";
    default: return nullptr;
    }
}

// RTF counts font sizes in half points, so size 1 is 9 points. Other sizes give an empty string,
// which leaves the \fs22 (11 points) written just before in force.
const char* rtf_size(int size) {
    switch (size) {
    case 1: return "\\fs18 ";
    case 2: return "\\fs14 ";
    case 3: return "\\fs26 ";
    case 4: return "\\fs30 ";
    default: return "";
    }
}

// Returns the opening tag only. env_verbatim_end() calls it again merely to learn whether a
// closing tag is due.
const char* html_size(int size) {
    switch (size) {
    case 1: return "<font size=-1>";
    case 2: return "<font size=-2>";
    case 3: return "<font size=+1>";
    case 4: return "<font size=+2>";
    default: return nullptr;
    }
}

const char* win_size(int size) {
    static constexpr const char* kWin[] = {"\\fs20", "\\fs16", "\\fs12", "\\fs24", "\\fs28"};
    static constexpr const char* kWh4[] = {"\\fs16", "\\fs12", "\\fs8", "\\fs20", "\\fs24"};
    // Out-of-range sizes fall back to entry 0, which keeps the table index valid. Each WinHelp 4
    // entry is 4 half points, thus 2 points, below its neighbour in the other table.
    if (size < 0 || size > 4) size = 0;
    return format() == Format::wh4 ? kWh4[size] : kWin[size];
}

}  // namespace

// Opens the block in the order that env_verbatim_end() undoes in reverse. Both read verbatimsize
// and verbatim_backcolor afresh, so these settings must not change while a block is open, or the
// opening and closing tags no longer match.
void env_verbatim_begin() {
    int size = kiv::settings.verbatimsize;
    switch (format()) {
    case Format::tex: case Format::pdf:
        // The size environment has to stand outside: inside verbatim LaTeX would print its
        // commands as text.
        if (const char* s = tex_size(size, false)) kiv::out_line(s);
        kiv::out_line("\\begin{verbatim}");
        break;
    case Format::rtf:
        kiv::out_line("\\pard\\plain");
        kiv::out_text("\\s2\\ql\\f1\\fs22 ");
        kiv::out_text(rtf_size(size));
        break;
    case Format::html: case Format::hh:
        if (!kiv::settings.verbatim_backcolor.empty())
            kiv::out_line("<table width=\"100%\" bgcolor=\"" + kiv::settings.verbatim_backcolor +
                          "\"><tr><td>" + toc::html_monofont_open());
        if (const char* s = html_size(size)) kiv::out_line(s);
        kiv::out_text("<pre>");
        break;
    case Format::win: case Format::aqv: case Format::wh4:
        // The brace opens an RTF group that confines font and size to the block;
        // env_verbatim_end() closes it.
        kiv::out_text("{\\f1\\keep");
        kiv::out_text(win_size(size));
        kiv::out_text(" ");
        break;
    case Format::info: kiv::out_line("@example"); break;
    case Format::ldoc: kiv::out_line("<verb>"); break;
    case Format::ipf: kiv::out_line(":xmp."); break;
    // The text of C and Pascal output is comment: the block's lines stand inside one.
    case Format::src: case Format::pas: kiv::out_line(kiv::settings.comment_start); break;
    // Without no-fill mode troff would fill the block's lines into one paragraph.
    case Format::nroff: kiv::out_line(".nf"); break;
    default: break;
    }
}

void env_verbatim_end() {
    int size = kiv::settings.verbatimsize;
    switch (format()) {
    case Format::tex: case Format::pdf:
        kiv::out_line("\\end{verbatim}");
        if (const char* s = tex_size(size, true)) kiv::out_line(s);
        break;
    case Format::rtf:
        kiv::out_line("\\pard\\plain");
        // Returns to the body style that rtf_header() set at the start of the text, since \plain
        // has just dropped all character formatting.
        kiv::out_line("\\s1\\qj\\f0\\fs22 ");
        break;
    case Format::html: case Format::hh:
        kiv::out_line("</pre>");
        if (html_size(size)) kiv::out_line("</font>");
        if (!kiv::settings.verbatim_backcolor.empty())
            kiv::out_line(toc::html_monofont_close() + "</td></tr></table>");
        break;
    case Format::win: case Format::aqv: case Format::wh4: kiv::out_line("}\\pard"); break;
    case Format::info: kiv::out_line("@end example"); break;
    case Format::ldoc: kiv::out_line("</verb>"); break;
    case Format::ipf: kiv::out_line(":exmp."); break;
    case Format::src: case Format::pas: kiv::out_line(kiv::settings.comment_end); break;
    case Format::nroff: kiv::out_line(".fi"); break;
    default: break;
    }
    env_blank_after(0);
}

void env_linedraw_begin() {
    // There is one slot for the saved set, so line-drawing blocks cannot nest: a second begin
    // would overwrite the value to restore.
    env_frame.saved_input_charset = kiv::settings.input_charset;
    kiv::settings.input_charset = 1;  // the line-drawing characters of code page 437
    // RTF takes style 13 with font 2, the line-drawing font of rtf_header(), and its own size
    // setting. Other formats reuse the verbatim opening and with it verbatimsize.
    if (format() == Format::rtf) {
        kiv::out_line("\\pard\\plain");
        kiv::out_text("\\s13\\ql\\f2\\fs22 ");
        kiv::out_text(rtf_size(kiv::settings.linedrawsize));
    } else {
        env_verbatim_begin();
    }
}

void env_linedraw_end() {
    // Serves the RTF opening too, because the verbatim end resets paragraph and style whatever
    // style was in force. The input set is put back afterwards.
    env_verbatim_end();
    kiv::settings.input_charset = env_frame.saved_input_charset;
}

void env_sourcecode_begin() {
    if (kiv::is_source(format()) || kiv::switches.no_sourcecode) return;
    // The verbatim block sits inside a quote, so the quote opens first and closes last. Its result
    // is kept for the end command.
    env_frame.sourcecode_quote = begin_quote(false);
    env_verbatim_begin();
}

void env_sourcecode_end() {
    if (kiv::is_source(format())) {
        kiv::out_line("");
        return;
    }
    if (kiv::switches.no_sourcecode) return;
    env_verbatim_end();
    // Only the quote that the begin opened is closed: at the depth limit there is none.
    if (env_frame.sourcecode_quote) end_block(kQuote);
    env_frame.sourcecode_quote = false;
}

void env_comment_begin() {}
void env_comment_end() {}

// Puts a backslash before each of the three special characters: a(b) becomes a\(b\). Unescaped, an
// unbalanced parenthesis would end the PostScript string early or run it on.
std::string env_ps_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')') out += '\\';
        out += c;
    }
    return out;
}

void env_ps_text_line(std::string_view text) {
    std::string line(1, '(');
    line += env_ps_escape(text);
    line += ") show newline";
    kiv::out_line(line);
}

}  // namespace env
