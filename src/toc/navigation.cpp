// Navigation lines of the text help formats (headlines of stg, amg and pch, bottom lines of
// pch and tvh) and the page header and footer of paged man output.
#include <algorithm>

#include "kiv/format.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "str/str.h"
#include "sty/sty.h"
#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "kiv/lang.h"
#include "kiv/commands.h"
#include "tp/tp.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

using kiv::out_line;
using kiv::out_text;

namespace detail {

int marker_free_width(std::string_view text) {
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            size_t close = text.find('\x1b', i + 1);
            if (close == std::string_view::npos) break;
            i = close;
            continue;
        }
        ++width;
    }
    return width;
}

std::string cut_to_width(std::string_view text, int width) {
    std::string out;
    int taken = 0;
    for (size_t i = 0; i < text.size() && taken < width; ++i) {
        if (text[i] == '\x1b') {
            size_t close = text.find('\x1b', i + 1);
            if (close == std::string_view::npos) break;
            out.append(text.substr(i, close - i + 1));
            i = close;
            continue;
        }
        out += text[i];
        ++taken;
    }
    return out;
}

std::string stg_quoted(std::string_view name) {
    std::string s(name);
    str::replace_all(s, "@@", "@");
    str::replace_all(s, "\"", "\\\"");
    return s;
}

std::string tvh_identifier(std::string_view name) {
    std::string out;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += ch;
        else if (c == ' ' || c == '_')
            out += '_';
        else
            out += str::strf("_%X", c);
    }
    return out;
}

std::string target_title(int index) {
    std::string s = node(index).title;
    str::replace_all(s, "!/", "!");
    return s;
}

std::string shown_title(int index) {
    std::string s = target_title(index);
    remove_hyphen_marks(s);
    chr::tilde_forms(s);
    return s;
}

namespace {
// The bytes the shown form of a title changes: "!/" and "!-" start with "!", then the soft
// hyphen mark, the tilde and the two tilde marks.
constexpr chr::ByteSet kShownTitleBytes =
    chr::byte_set({'!', chr::kSoftHyphenMark, '~', chr::kNbspMark, chr::kTildeMark});
}  // namespace

bool has_shown_form_bytes(std::string_view title) {
    return chr::find_byte_in(title, 0, kShownTitleBytes) != title.size();
}

void append_shown_title(std::string& out, int index) {
    const std::string& title = node(index).title;
    if (has_shown_form_bytes(title))
        out += shown_title(index);
    else
        out += title;
}

namespace {

// Text of a headline: unescaped, cut or padded so that the program name ends the line at the
// paragraph width. `ellipsis` is the tail of a cut text.
std::string fit_headline(std::string text, const std::string& program, int reserve,
                         std::string_view ellipsis) {
    int width = kiv::settings.parwidth;
    int room = width - marker_free_width(program);
    if (marker_free_width(text) >= room) {
        text = cut_to_width(text, std::max(room - reserve, 0));
        text += ellipsis;
    } else {
        text.append(static_cast<size_t>(room - marker_free_width(text)), ' ');
    }
    return text;
}

void unescape(std::string& text) {
    str::replace_all(text, "!/", "!");
    remove_hyphen_marks(text);
}

}  // namespace

void write_headline_guide(const std::string& number, const std::string& raw) {
    if (kiv::switches.no_headlines) return;
    std::string title = raw;
    unescape(title);
    str::replace_all(title, "@@", "@");
    std::string text = number;
    if (!number.empty()) text += ' ';
    text += title;

    std::string program = tp::docinfo().program;
    text = fit_headline(text, program, 5, "...  ");
    text += program;
    str::replace_all(text, "@", "@@");
    sty::sty_convert(text);
    chr::tilde_forms(text);
    if (kiv::fmt() == kiv::Format::amg)
        out_line("@{U}" + text + "@{UU}");
    else
        out_line("@{U}" + text + "@{u}");
    out_line("");
}

void write_headline_pch(std::string text) {
    if (kiv::switches.no_headlines) return;
    std::string program = tp::docinfo().program;
    text = fit_headline(text, program, 4, "...");
    if (!program.empty()) {
        // With a table of contents the program name links to it.
        if (kiv::settings.toc_used)
            text += "\\#" + program + "\\#";
        else
            text += program;
    }
    unescape(text);
    sty::sty_convert(text);
    chr::tilde_forms(text);
    out_line(text);
    kiv::out_char_line('-', kiv::settings.parwidth);
}

namespace {

struct Neighbours {
    std::string up, previous, next;
};

// The pch links name the targets as the node headings list them (shown titles); the tvh
// identifiers are made from the plain target names, as in its topic lines.
Neighbours neighbours_of(const node_entry& e, std::string (*name)(int)) {
    Neighbours n;
    if (e.level >= 2 && e.up_node[e.level - 1] > 0) n.up = name(e.up_node[e.level - 1]);
    if (e.prev_node > 0) n.previous = name(e.prev_node);
    if (e.next_node > 0 && e.next_node <= node_table.node_count) n.next = name(e.next_node);
    return n;
}

void pch_link_line(const char* arrow, const std::string& target) {
    if (target.empty()) return;
    if (target.find('"') != std::string::npos) {
        std::string quoted = target;
        str::replace_all(quoted, "\"", "_0x20_");
        out_line(str::strf("%s \\link(\"%s\")%s\\# ", arrow, quoted.c_str(), target.c_str()));
    } else {
        out_line(str::strf("%s \\#%s\\#", arrow, target.c_str()));
    }
}

}  // namespace

void write_bottomline_pch() {
    if (kiv::switches.no_bottomlines) return;
    kiv::out_char_line('-', kiv::settings.parwidth);
    Neighbours n = neighbours_of(current_entry(), shown_title);
    if (kiv::settings.toc_used) {
        if (n.up.empty()) n.up = kiv::lang_state.words.contents;
        if (n.previous.empty()) n.previous = kiv::lang_state.words.contents;
    }
    pch_link_line("[^^^^]", n.up);
    pch_link_line("[<<<<]", n.previous);
    pch_link_line("[>>>>]", n.next);
    out_line("");
}

void write_bottomline_tvh() {
    if (kiv::switches.no_bottomlines) return;
    kiv::cmd::hline();
    Neighbours n = neighbours_of(current_entry(), target_title);
    // Only a document with a table of contents has a Contents topic to fall back on; without
    // one the arrow is written as plain text, so the help compiler meets no unknown topic.
    if (kiv::settings.toc_used) {
        if (n.up.empty()) n.up = kiv::lang_state.words.contents;
        if (n.previous.empty()) n.previous = kiv::lang_state.words.contents;
    }
    if (n.up.empty())
        out_line("   \x1E");
    else
        out_line("  { \x1E :" + tvh_identifier(n.up) + "}");
    if (n.previous.empty())
        out_text(" \x11\xC4");
    else
        out_text(" {\x11\xC4:" + tvh_identifier(n.previous) + "}");
    if (!n.next.empty())
        out_line("\xC1{\xC4\x10:" + tvh_identifier(n.next) + "}");
    else
        out_line("\xD9");
    out_line("");
}

}  // namespace detail

void man_page_footer() {
    std::string text =
        kiv::fit_centered(str::strf("- %d -", kiv::output_state.man_page + 1),
                          kiv::settings.parwidth);
    kiv::out_raw("\n" + text + "\n\n");
}

int man_page_header() {
    if (kiv::switches.no_headlines) return 0;
    std::string program = tp::docinfo().program;
    if (program.empty()) return 0;
    const std::string& type = kiv::settings.man_type;
    std::string head = "\x1b\x01\x01\x1b" + program;
    if (!type.empty()) head += "(" + type + ")";
    head += "\x1b\x01\x02\x1b";
    int gap = kiv::settings.parwidth - 2 * detail::marker_free_width(head);
    std::string line = head + std::string(static_cast<size_t>(std::max(gap, 0)), ' ') + head;
    sty::sty_convert(line);
    kiv::out_raw(" " + line + "\n\n");
    return 2;
}

}  // namespace toc
