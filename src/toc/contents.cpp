// Tables of contents: the document's table (!tableofcontents, !toc), the sub-tables of a
// node's children (!subtoc and the automatic ones), the top table of each node start, lists
// of figures and tables, and the WinHelp 4 contents file.
#include <algorithm>
#include <cstdio>

#include "chr/chr.h"
#include "file/file.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/output.h"
#include "kiv/project_file.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "str/str.h"
#include "sty/sty.h"
#include "tp/tp.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

using kiv::Format;
using kiv::out_line;

namespace {

// These short accessors return references to the shared kiv state, not copies, so a change made to
// kiv::settings in mid-listing, such as the one to autoref, shows through st() at once.
const kiv::Switches& sw() { return kiv::switches; }
const kiv::Settings& st() { return kiv::settings; }
const kiv::LangWords& words() { return kiv::lang_state.words; }
Format f() { return kiv::fmt(); }

// ---- Line formats ---------------------------------------------------------------------------

// Indexed [kind][level]: kind 0 the table of contents, 1..3 the sub-table of a node, subnode,
// subsubnode; level 1..4 the entry's level. Empty where a kind never lists that level.
using FormatTable = const char* const[4][5];

// The indents are chosen so that an entry's number stands under the title of the level above. " 3
// Intro" starts its title in the fifth column, and the level-2 form gives "    3.1  Setup" with
// the 3 in that same column. Changing the width of one form shifts the alignment of the forms
// below it.
constexpr FormatTable kAscMain = {
    {"", "%2d  %s", "   %2d.%d  %s", "        %2d.%d.%d  %s", "               %2d.%d.%d.%d  %s"},
    {"", "", "%2d.%d  %s", "     %2d.%d.%d  %s", "            %2d.%d.%d.%d  %s"},
    {"", "", "", "%2d.%d.%d  %s", "       %2d.%d.%d.%d  %s"},
    {"", "", "", "", "%2d.%d.%d.%d  %s"},
};
// The letter takes one column, so a leading blank replaces the padding of "%2d" and both parts
// line up. "%c" takes its letter as an int, which is what table_line passes.
constexpr FormatTable kAscAppendix = {
    {"", " %c  %s", "    %c.%d  %s", "         %c.%d.%d  %s", "                %c.%d.%d.%d  %s"},
    {"", "", " %c.%d  %s", "    %c.%d.%d  %s", "           %c.%d.%d.%d  %s"},
    {"", "", "", " %c.%d.%d  %s", "        %c.%d.%d.%d  %s"},
    {"", "", "", "", " %c.%d.%d.%d  %s"},
};
// Without numbers there is nothing to align under, so a level adds three blanks. The forms take
// the link text alone.
constexpr FormatTable kAscPlain = {
    {"", " %s", "    %s", "       %s", "          %s"},
    {"", "", " %s", "    %s", "       %s"},
    {"", "", "", " %s", "    %s"},
    {"", "", "", "", " %s"},
};

// Each entry is a hanging paragraph: \li and \tx share one value, where the title starts, and the
// negative \fi pulls the number back to the left. In the first row the number of a level starts
// where the title above it does: level 2 has 880 - 560 = 320, level 3 has 1800 - 920 = 880. The
// closing \pard resets the indents, so they don't reach the next paragraph.
constexpr FormatTable kWinMain = {
    {"", "\\li320\\fi-320\\tx320 %d\\tab{%s}\\par\\pard",
     "\\li880\\fi-560\\tx880 %d.%d\\tab{%s}\\par\\pard",
     "\\li1800\\fi-920\\tx1800 %d.%d.%d\\tab{%s}\\par\\pard",
     "\\li2800\\fi-1000\\tx2800 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
    {"", "", "\\li480\\fi-480\\tx480 %d.%d\\tab{%s}\\par\\pard",
     "\\li1400\\fi-920\\tx1400 %d.%d.%d\\tab{%s}\\par\\pard",
     "\\li2400\\fi-1000\\tx2400 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
    {"", "", "", "\\li880\\fi-880\\tx880 %d.%d.%d\\tab{%s}\\par\\pard",
     "\\li1800\\fi-920\\tx1800 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
    {"", "", "", "", "\\li880\\fi-880\\tx880 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
};
// Same layout as kWinMain with narrower indents. The conversions per level must stay the same as
// there, because table_line picks its arguments by level without knowing which table the form came
// from.
constexpr FormatTable kWh4Main = {
    {"", "\\li300\\fi-300\\tx300 %d\\tab{%s}\\par\\pard",
     "\\li800\\fi-500\\tx800 %d.%d\\tab{%s}\\par\\pard",
     "\\li1600\\fi-800\\tx1600 %d.%d.%d\\tab{%s}\\par\\pard",
     "\\li2600\\fi-1000\\tx2600 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
    {"", "", "\\li400\\fi-400\\tx400 %d.%d\\tab{%s}\\par\\pard",
     "\\li1300\\fi-920\\tx1300 %d.%d.%d\\tab{%s}\\par\\pard",
     "\\li2200\\fi-1000\\tx2200 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
    {"", "", "", "\\li800\\fi-800\\tx800 %d.%d.%d\\tab{%s}\\par\\pard",
     "\\li1600\\fi-920\\tx1600 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
    {"", "", "", "", "\\li800\\fi-800\\tx800 %d.%d.%d.%d\\tab{%s}\\par\\pard"},
};
// win, aqv and wh4 share the forms without numbers.
constexpr FormatTable kWinPlain = {
    {"", "{%s}\\par\\pard", "\\li560{%s}\\par\\pard", "\\li1120{%s}\\par\\pard",
     "\\li1680{%s}\\par\\pard"},
    {"", "", "{%s}\\par\\pard", "\\li560{%s}\\par\\pard", "\\li1120{%s}\\par\\pard"},
    {"", "", "", "{%s}\\par\\pard", "\\li560{%s}\\par\\pard"},
    {"", "", "", "", "{%s}\\par\\pard"},
};

// html, hh, tex and pdf use one form per count of numbers, whatever the kind.
constexpr const char* kHtmlMain[5] = {"", "<li>%2d %s</li>", "<li>%2d.%d %s</li>",
                                      "<li>%2d.%d.%d %s</li>", "<li>%2d.%d.%d.%d %s</li>"};
// In this table and the HTML one the index is the level, which is also the count of numbers.
// Indents are left out since the nested lists that Listing::entry opens show the level.
constexpr const char* kTexMain[5] = {"", "\\item %d %s", "\\item %d.%d %s", "\\item %d.%d.%d %s",
                                     "\\item %d.%d.%d.%d %s"};

// The form of an appendix entry: the main part's form with the chapter letter ("%c") for the
// chapter number, its first conversion. The plain-text formats align the letter differently
// and keep a table of their own.
std::string appendix_form(std::string_view form) {
    std::string s(form);
    // Replaces everything from the first percent sign up to the first "d" after it, so a width
    // goes too: "<li>%2d.%d %s</li>" has start 4 and end 6 and becomes "<li>%c.%d %s</li>". A form
    // without a conversion, such as the empty string, comes back unchanged.
    const size_t start = s.find('%');
    const size_t end = s.find('d', start);
    if (start != std::string::npos && end != std::string::npos)
        s.replace(start, end - start + 1, "%c");
    return s;
}

// The line format of an entry; `numbered` tells whether it takes the entry's numbers.
std::string line_format(int kind, bool appendix, int level, bool& numbered) {
    // The flag and the returned form must agree, because table_line uses the flag to decide
    // whether numbers are passed before the text. A form with "%d" and a flag of false would make
    // the formatting read arguments that aren't there.
    numbered = !sw().no_numbers;
    const bool n = numbered;
    auto numbered_form = [appendix](const char* form) {
        return appendix ? appendix_form(form) : std::string(form);
    };
    // The tables are indexed without a range check: kind must be 0 to 3 and level 1 to 4. A level
    // not below the kind's own node finds an empty form, which would print an empty line;
    // write_subtoc avoids this by taking entries with a level greater than kind.
    switch (f()) {
    case Format::html:
    case Format::hh:
        if (!n) return "<li>%s</li>";
        return numbered_form(kHtmlMain[level]);
    case Format::tex:
    case Format::pdf:
        if (!n) return "\\item %s";
        return numbered_form(kTexMain[level]);
    case Format::win:
    case Format::aqv:
        if (!n) return kWinPlain[kind][level];
        return numbered_form(kWinMain[kind][level]);
    case Format::wh4:
        if (!n) return kWinPlain[kind][level];
        return numbered_form(kWh4Main[kind][level]);
    case Format::info:
        // Menu entries must start the line for makeinfo to read them.
        numbered = false;
        return "%s";
    default:
        // The remaining formats all get the plain-text forms, among them the program-source
        // formats and PostScript, whose lines out_table_line wraps afterwards.
        if (!n) return kAscPlain[kind][level];
        return appendix ? kAscAppendix[kind][level] : kAscMain[kind][level];
    }
}

// One table line: the entry's numbers (offsets in the main part, the letter in the
// appendix) and the link text.
std::string table_line(int kind, const node_entry& e, const std::string& link) {
    bool numbered = false;
    const std::string format = line_format(kind, e.in_appendix, e.level, numbered);
    const char* form = format.c_str();
    // The link goes in as an argument and not as part of the form, so a percent sign in a title
    // isn't taken for a conversion.
    if (!numbered) return str::strf(form, link.c_str());
    int n[5] = {};
    const int offset[5] = {0, st().toc_offset, st().subtoc_offset, st().subsubtoc_offset,
                           st().subsubsubtoc_offset};
    // The offsets shift the numbers of the main part alone: with toc_offset 2, a chapter whose
    // shown number is 1 prints as 3. Appendix numbers stay as they are.
    for (int j = 1; j <= 4; ++j) n[j] = e.shown_number[j] + (e.in_appendix ? 0 : offset[j]);
    // Turns the chapter number into its letter, 1 into 65, "A", and 2 into "B". Number 2 with
    // subnode 3 prints as "B.3". This must follow the loop, which fills n[1] with the plain
    // number.
    if (e.in_appendix) n[1] = 64 + e.shown_number[1];
    const char* s = link.c_str();
    // The count of arguments has to match the conversions in the form, so the level that picked
    // the form picks the call as well. Level 4 falls to the default.
    switch (e.level) {
    case 1: return str::strf(form, n[1], s);
    case 2: return str::strf(form, n[1], n[2], s);
    case 3: return str::strf(form, n[1], n[2], n[3], s);
    default: return str::strf(form, n[1], n[2], n[3], n[4], s);
    }
}

// A table line in the output. The program-source formats keep it inside a comment and
// PostScript shows it as text, so that neither output breaks.
void out_table_line(const std::string& line) {
    if (kiv::is_source(f()))
        out_line(st().comment_start + " " + line + " " + st().comment_end);
    else if (f() == Format::ps)
        out_line("(" + line + ") kivshow newline");
    else
        out_line(line);
}

// Tells whether a deeper level needs a list inside the list. A non-empty list_open() can't serve
// as the test: Info has a frame, "@menu", but its entries all stay in one flat menu.
bool nests() {
    Format x = f();
    return kiv::is_html(x) || kiv::is_tex(x);
}

// An empty result means the format has no frame, and callers then write no line at all. The views
// point at string literals, so they stay valid after the return.
std::string_view list_open() {
    switch (f()) {
    case Format::html:
    case Format::hh: return "<ul>";
    case Format::tex:
    case Format::pdf: return "\\begin{itemize}\n\\itemsep 0pt\n\\parsep 0pt\n\\parskip 0pt";
    case Format::info: return "@menu";
    default: return {};
    }
}

// Info is left out on purpose of its "@menu" counterpart: write_listing and write_subtoc write
// "@end menu" themselves, because one menu can stay open across the main part and the appendix.
std::string_view list_close() {
    switch (f()) {
    case Format::html:
    case Format::hh: return "</ul>";
    case Format::tex:
    case Format::pdf: return "\\end{itemize}";
    default: return {};
    }
}

// Writes the lines of one listing and keeps its nesting of lists.
struct Listing {
    // Selects the row of the format tables and must fit base: write_subtoc sets base to kind + 1,
    // the first level that such a table lists.
    int kind = 0;
    int base = 1;        // level of the outer list
    bool bold = false;   // level-1 lines in bold
    // Callers test this after their loop. Zero means that no frame was opened, so they must not
    // close one either.
    int lines = 0;
    bool frame_open = false;  // the list frame is open already (info: main part and appendix)
    int level = 0;       // level of the latest line
    // In the nesting formats level equals base + open after each line, as long as no entry lies
    // above base. close_lists relies on this count to balance the lists.
    int open = 0;        // nested lists open inside the outer one
    bool chapter_seen = false;

    // Adds one line for the node at this index. Entries must come in document order, since the
    // lists to open or close follow from the level of the line before.
    void entry(int index) {
        const node_entry& e = node(index);
        // The frame is opened with the first line and not in advance, so a listing whose nodes are
        // all filtered out leaves no empty list in the output.
        if (lines == 0) {
            std::string_view frame = list_open();
            if (!frame.empty() && !frame_open) out_line(frame);
            frame_open = true;
            level = base;
        }
        // Sets chapters apart with a blank line, starting with the second one. TeX gets none here.
        // The flag is updated after this test, otherwise the first chapter would get a gap too.
        if (e.level == 1 && chapter_seen && bold) {
            switch (f()) {
            case Format::tex:
            case Format::pdf: break;
            case Format::html:
            case Format::hh: out_line("<br>&nbsp;"); break;
            case Format::win:
            case Format::aqv:
            case Format::wh4: out_line("\\par"); break;
            default: out_line(""); break;
            }
        }
        if (e.level == 1) chapter_seen = true;
        if (nests()) {
            // With base 1, lines of levels 1, 3 and 2 run like this: level 3 opens two lists and
            // leaves open at 2, then level 2 closes one and leaves it at 1. The test on open keeps
            // the outer list from being closed here, which is left to close_lists.
            while (level > e.level && open > 0) {
                out_line(list_close());
                --open;
                --level;
            }
            while (level < e.level) {
                out_line(list_open());
                ++open;
                ++level;
            }
            level = e.level;
        }
        std::string line = table_line(kind, e, make_link(e.label_number, true));
        if (e.level == 1 && bold) {
            if (kiv::is_html(f())) {
                // The bold tags go inside the list item, around number and title, giving "<li><b>
                // 3 Intro</b></li>". The first "<li>" and the last "</li>" are the ones replaced,
                // so the tags enclose the whole line.
                str::replace_once(line, "<li>", "<li><b>");
                str::replace_last(line, "</li>", "</b></li>");
            } else if (kiv::is_help_rtf(f())) {
                // The style codes are put around the finished line and converted on the spot, as
                // out_table_line writes the line without converting anything. In formats that are
                // neither HTML nor help RTF, bold affects just the blank lines between chapters.
                line = "\x1b\x01\x01\x1b" + line + "\x1b\x01\x02\x1b";
                sty::sty_convert_win(line);
            }
        }
        out_table_line(line);
        ++lines;
    }

    void close_lists() {
        // Nested lists go first and the outer frame last, the reverse of the order in which
        // entry() opened them. Call it only after at least one line, when the frame is known to be
        // open.
        for (; open > 0; --open) out_line(list_close());
        std::string_view frame = list_close();
        if (!frame.empty()) out_line(frame);
    }
};

// Each node is judged by itself: an invisible node drops out, but its children can still be
// listed.
bool listed(const node_entry& e, int depth) { return !e.invisible && e.level <= depth; }

// A Texinfo node holds one menu: the main part and the appendix share it.
struct InfoMenu {
    // Set while "@menu" has been written and "@end menu" has not. write_toc hands the same object
    // to both listings; a call without it closes its own menu.
    bool open = false;
};

// The main listing or the appendix listing of the table of contents.
void write_listing(bool appendix, int depth, InfoMenu* menu = nullptr) {
    if (f() == Format::lyx) return;
    const NodeTable& t = node_table;
    if (!(appendix ? t.appendix_has_nodes : t.main_has_nodes)) return;
    // The setting is global and is turned on for the links of this listing. The early returns come
    // before this point, so the end of the function is the one place that has to restore it. A new
    // return further down would leave it switched on.
    const bool saved = kiv::settings.autoref;
    kiv::settings.autoref = true;
    Listing l;
    if (menu) l.frame_open = menu->open;
    // Chapters are emphasised when deeper entries may stand between them; a table of chapters
    // alone would be bold throughout.
    l.bold = depth > 1;
    for (int i = 1; i <= t.node_count; ++i) {
        const node_entry& e = node(i);
        if (e.in_appendix != appendix) {
            if (!appendix) break;  // the main part ends at the appendix's first node
            continue;
        }
        if (listed(e, depth)) l.entry(i);
    }
    if (l.lines > 0) {
        switch (f()) {
        case Format::stg:
        case Format::amg:
            // The blank line is left out when an appendix follows, because write_appendix_heading
            // starts with one of its own.
            if (!appendix && !t.appendix_has_nodes) out_line("");
            break;
        case Format::html:
        case Format::hh:
        case Format::tex:
        case Format::pdf: l.close_lists(); break;
        case Format::win:
        case Format::aqv:
        case Format::wh4: out_line("\\par "); break;
        case Format::info:
            if (!t.appendix_has_nodes && !sw().no_index && st().index_used && sw().use_kiv_index) {
                out_line("");
                out_line("* " + words().index + "::");
            }
            // The appendix entries follow in the same menu.
            if (menu && !appendix && t.appendix_has_nodes) {
                // Leaves the menu open for the appendix, whose listing then starts with frame_open
                // set and writes no second "@menu". Its end reaches the lines below, which close
                // the menu and clear the flag.
                menu->open = true;
                break;
            }
            out_line("@end menu");
            if (menu) menu->open = false;
            break;
        default: break;
        }
    }
    kiv::settings.autoref = saved;
}

// Writes the heading between the two listings. TeX, among others, falls to the default and gets
// none. Callers check appendix_has_nodes first, as nothing here does.
void write_appendix_heading() {
    const std::string& w = words().appendix;
    switch (f()) {
    case Format::asc:
    case Format::pch:
        out_line("");
        out_line(w);
        kiv::out_char_line('=', kiv::visible_length(w));
        out_line("");
        break;
    case Format::tvh:
        out_line("");
        out_line("  " + w);
        out_line("  " + std::string(static_cast<size_t>(kiv::visible_length(w)), '='));
        out_line("");
        break;
    case Format::stg:
        out_line("");
        out_line("@{U}" + w + "@{0}");
        out_line("");
        break;
    case Format::amg:
        out_line("");
        out_line("@{U}" + w + "@{UU}");
        out_line("");
        break;
    case Format::html:
    case Format::hh: out_line("<h1>" + w + "</h1>"); break;
    case Format::win:
    case Format::aqv:
    case Format::wh4: out_line("{\\b " + w + "}\\par\\pard\\par"); break;
    case Format::info:
        // Inside the menu the heading is a menu comment.
        out_line("");
        out_line(w);
        break;
    default: break;
    }
}

// "!depth n" among the command's words; `fallback` when absent.
int depth_word(int fallback) {
    const auto& w = kiv::word_list.words;
    // The search starts behind the command itself and stops one word early, so there is a word
    // after any match. A "!depth" at the very end is ignored, and of several the first counts:
    // "!toc !depth 2" gives 2.
    for (size_t i = 1; i + 1 < w.size(); ++i)
        if (w[i] == "!depth") return str::to_int(w[i + 1]);
    return fallback;
}

// Anything outside 1 to 9 means no limit: 0 and 12 both become 9, which is more than the four
// levels there are, while 3 stays 3.
int normal_depth(int d) { return d >= 1 && d <= 9 ? d : 9; }

// The format list in brackets of !toc and !subtoc: none given matches every format.
bool list_matches() {
    std::string p = kiv::parameters();
    size_t open = p.find('[');
    if (open == std::string::npos) return true;
    size_t close = p.find(']', open);
    // The text handed on keeps the opening bracket and ends before the closing one: for "[html]"
    // open is 0 and close is 5, so "[html" is passed. Without a closing bracket the rest of the
    // parameters is taken.
    size_t length = close == std::string::npos ? close : close - open;
    return kiv::format_list_matches(p.substr(open, length));
}

// Depth of the automatic sub-table of a node of that level.
int auto_depth(int level) {
    // The result counts levels below the node, not levels of the document; write_subtoc adds the
    // node's level to it. A depth setting outside 1 to 9 counts as unset, and then the short-table
    // switch decides between the children alone and all descendants.
    int d = level == 1 ? sw().subtocs_depth : level == 2 ? sw().subsubtocs_depth
                                                         : sw().subsubsubtocs_depth;
    if (d >= 1 && d <= 9) return d;
    return sw().use_short_tocs ? 1 : 9;
}

}  // namespace

// ---- The document table ---------------------------------------------------------------------

void write_toc(int depth) {
    if (f() == Format::rtf) return;
    InfoMenu menu;
    write_listing(false, depth, &menu);
    if (node_table.appendix_has_nodes) {
        write_appendix_heading();
        write_listing(true, depth, &menu);
    }
    // Needed when the appendix has nodes but none of them is listed: its listing then writes no
    // line and never reaches its own "@end menu". In formats other than Info the flag stays false.
    if (menu.open) out_line("@end menu");
}

void cmd_toc() {
    // A Texinfo node holds one menu, and its automatic menu lists its children already.
    if (f() == Format::info) return;
    if (!list_matches()) return;
    int depth = normal_depth(depth_word(sw().use_short_tocs ? 1 : 9));
    if (f() == Format::info) depth = 1;
    write_toc(depth);
}

void cmd_tableofcontents() {
    NodeTable& t = node_table;
    if (t.toc_written) return;
    // An open node has to end first, because in several formats the table is a node or topic of
    // its own and would otherwise land inside the previous one.
    end_node();
    const int depth = normal_depth(depth_word(sw().use_short_tocs ? 1 : 9));
    const std::string& contents = words().contents;
    const std::string title = tp::combined_title();
    switch (f()) {
    case Format::asc:
        if (t.main_has_nodes) {
            // The plain heading gets an underline as long as the word, the style-book heading two
            // rules across the full paragraph width. The two parts are written here and not
            // through write_toc because blank lines go between and after them.
            if (!sw().use_style_book) {
                out_line(contents);
                kiv::out_char_line('=', kiv::visible_length(contents));
            } else {
                kiv::out_char_line('=', st().parwidth);
                out_line(contents);
                kiv::out_char_line('=', st().parwidth);
            }
            out_line("");
            write_listing(false, depth);
            out_line("");
        }
        if (t.appendix_has_nodes) {
            write_appendix_heading();
            write_listing(true, depth);
            out_line("");
        }
        break;
    case Format::stg:
    case Format::amg:
        out_line("");
        if (f() == Format::stg) {
            out_line("@node Main \"" + contents + "\"");
            out_line("@symbol \"" + contents + "\"");
        } else if (!title.empty()) {
            out_line("@node Main \"" + title + " - " + contents + "\"");
        } else {
            out_line("@node Main \"" + contents + "\"");
        }
        if (st().title_page_used) out_line("@toc \"" + words().title + "\"");
        detail::write_headline_guide("", contents);
        write_toc(depth);
        out_line("@endnode");
        out_line("");
        break;
    case Format::tex:
    // LaTeX builds the table itself from the sectioning commands, so the node table and the depth
    // play no part here. The LyX case below embeds the same command.
    case Format::pdf:
        out_line("\\newpage");
        out_line("\\tableofcontents");
        out_line("\\newpage");
        break;
    case Format::lyx:
        out_line("\\layout LaTeX");
        out_line("\\pagebreak_top \\pagebreak_bottom");
        out_line("\\begin_inset LatexDel \\tableofcontents");
        out_line("");
        out_line("\\end_inset");
        break;
    // The table is a help screen of its own, identified by program and title and finished by
    // "\\end". A missing program name is replaced by the word for unknown, so the screen line has
    // no empty name.
    case Format::pch: {
        std::string program = tp::docinfo().program;
        if (program.empty()) program = words().unknown;
        out_line("screen(capsensitive(\"" + program + "\"), capsensitive(\"" + contents + "\"))");
        detail::write_headline_pch(contents);
        out_line("");
        out_line("");
        if (t.main_has_nodes) {
            out_line(contents);
            kiv::out_char_line('=', kiv::visible_length(contents));
            out_line("");
            write_listing(false, depth);
        }
        if (t.appendix_has_nodes) {
            write_appendix_heading();
            write_listing(true, depth);
        }
        out_line("");
        out_line("\\end");
        out_line("");
        break;
    }
    case Format::html:
    case Format::hh:
        if (t.main_has_nodes) {
            out_line("<h1><a name=\"KIVTOC\">" + contents + "</a></h1>");
            write_listing(false, depth);
            out_line("<br>");
        }
        if (t.appendix_has_nodes) {
            write_appendix_heading();
            write_listing(true, depth);
            out_line("<br>");
        }
        out_line("<br>");
        break;
    case Format::win:
    case Format::aqv:
    case Format::wh4:
        // This brace opens a group that holds the whole topic and is closed together with
        // "\\page". The footnotes that follow are read by the help compiler: "#" is the topic's
        // id, "$" its title, "K" its keyword, "+" its browse sequence and "!" a macro run on
        // entry. Node 0 stands for the table itself.
        out_line("{");
        out_line("#{\\footnote # " + node_help_id(node(0).label_number) + "}");
        out_line("${\\footnote $ " + contents + "}");
        out_line("K{\\footnote K " + contents + "}");
        if (!sw().no_buttons) {
            out_line("+{\\footnote 00001:002}");
            if (st().title_page_used) {
                // Up leads to the title page's topic.
                const std::string base = file::fsplit(kiv::options.output_name).name;
                // WinHelp strings open with a backquote and close with an apostrophe. The aqv form
                // passes qchPath without quotes, so it's read as a name and not as literal text.
                std::string help_file = f() == Format::aqv ? "qchPath" : "`" + base + ".hlp'";
                out_line("!{\\footnote ! EnableButton(\"BTN_UP\");");
                // Completes the footnote begun on the line before, so nothing may be written
                // between the two.
                out_line("ChangeButtonBinding(\"BTN_UP\", \"JumpID(" + help_file +
                         ", `KIVN0000')\") }");
            } else {
                out_line("!{\\footnote ! DisableButton(\"BTN_UP\") }");
            }
        }
        if (t.main_has_nodes) {
            // Paragraphs with \keepn at the start of a topic form the non-scrolling region. The
            // \pard in the heading line ends it, so the heading stays in view while the entries
            // scroll.
            out_line("\\keepn");
            // Font sizes are in half points: 28 is 14 point and 36 is 18 point.
            const char* size = f() == Format::wh4 ? "\\fs28" : "\\fs36";
            out_line(str::strf("{%s\\b %s}\\par\\pard\\par", size, contents.c_str()));
            write_listing(false, depth);
        }
        if (t.appendix_has_nodes) {
            write_appendix_heading();
            write_listing(true, depth);
        }
        out_line("}\\page");
        break;
    case Format::info:
        // Keeps the Top node out of printed output. Its line names the node itself, the next, the
        // previous and the one above; the first node of the table is the next, and "(dir)" leads
        // back to the Info directory.
        out_line("@ifinfo");
        if (t.node_count > 0)
            out_line("@node Top, " + info_node_title(1) + ", (dir), (dir)");
        else
            out_line("");
        if (st().title_page_used) {
            const tp::DocInfo& d = tp::docinfo();
            for (const std::string* v : {&d.title, &d.program, &d.version, &d.date})
                if (!v->empty()) out_line("@center " + *v + " @*");
            if (!d.author.empty()) {
                out_line("@sp 1");
                out_line("@center " + words().by);
                out_line("@sp 1");
                out_line("@center " + d.author + " @*");
            }
            for (const std::string& a : d.addresses) out_line("@center " + a + " @*");
            // No "@center" without a text after the title lines: makeinfo warns of it.
            out_line("@sp 1");
        }
        out_line(contents);
        out_line("");
        // The depth given with the command isn't used here: the menu of the Top node lists the
        // chapters, and deeper nodes belong to the menus of their parents.
        write_toc(1);
        out_line("@end ifinfo");
        break;
    case Format::tvh:
        out_line("");
        out_line(".topic " + detail::tvh_identifier(contents));
        out_line("  " + contents);
        out_line("  " + std::string(static_cast<size_t>(kiv::visible_length(contents)), '='));
        out_line("");
        write_toc(depth);
        out_line("");
        break;
    case Format::ldoc: out_line("<toc>"); break;
    default: break;
    }
    // All cases above leave with break, so this is reached for each format, including those that
    // wrote nothing.
    mark_toc_written();
}

// ---- Sub-tables -----------------------------------------------------------------------------

void write_subtoc(int kind, int depth) {
    Format x = f();
    if (x == Format::rtf || x == Format::lyx) return;
    const NodeTable& t = node_table;
    const int current = t.current_node;
    // Without a current node there is nothing to list, and a kind outside 1 to 3 has no usable row
    // in the format tables.
    if (current <= 0 || kind < 1 || kind > 3) return;
    if (node(current).ignore_subtoc) return;
    // The sub-table of a subsubnode lists its subsubsubnodes only.
    const int deepest = kind == 3 ? 4 : std::min(4, kind + normal_depth(depth));
    const bool saved = kiv::settings.autoref;
    kiv::settings.autoref = true;
    Listing l;
    l.kind = kind;
    // The outer list stands for the children's level. Left at 1, the first child would already
    // open a nested list.
    l.base = kind + 1;
    // The node's descendants follow it directly in the table.
    for (int i = current + 1; i <= t.node_count; ++i) {
        const node_entry& e = node(i);
        // The first node at the same level or above ends the subtree. For a chapter followed by
        // levels 2, 3, 2 and 1, the first three are looked at and the last stops the loop.
        if (e.level <= kind) break;
        if (!e.invisible && e.level <= deepest) l.entry(i);
    }
    if (l.lines > 0) {
        switch (x) {
        case Format::tex:
        case Format::pdf:
        case Format::html:
        case Format::hh: l.close_lists(); break;
        case Format::win:
        case Format::aqv:
        case Format::wh4:
            out_line("\\par");
            out_line("\\par");
            break;
        case Format::info: out_line("@end menu"); break;
        default: out_line(""); break;
        }
    }
    kiv::settings.autoref = saved;
}

void write_auto_subtoc(int level) {
    // The program-source formats close every node as a chapter: the node's own level counts.
    if (node_table.current_node > 0) level = node(node_table.current_node).level;
    // Level 4 has no switch, as nothing lies below it, and so gets no table.
    bool on = level == 1   ? sw().use_auto_subtocs
              : level == 2 ? sw().use_auto_subsubtocs
              : level == 3 ? sw().use_auto_subsubsubtocs
                           : false;
    if (on) write_subtoc(level, auto_depth(level));
}

void cmd_subtoc() {
    if (f() == Format::info) return;
    if (!list_matches()) return;
    const NodeTable& t = node_table;
    // The sub-table belongs to the node being written, so outside an open node the command does
    // nothing.
    if (t.open_node_kind == kNoLevel || t.current_node <= 0) return;
    int kind = node(t.current_node).level;
    if (kind >= 4) return;
    // Without "!depth" the command goes as deep as the automatic table for a node of this level
    // would.
    write_subtoc(kind, normal_depth(depth_word(auto_depth(kind))));
}

// ---- Top table ------------------------------------------------------------------------------

void write_toptoc(int level) {
    if (!sw().use_auto_toptocs) return;
    const bool* m = st().html_merge;
    // The merge switches are looked at for html alone; hh goes on to write its top table whatever
    // they say.
    if (f() == Format::html && (m[1] || m[level])) return;
    const NodeTable& t = node_table;
    int ancestors[4] = {};
    // The latest node of each level above is an ancestor of the node being started: at level 3
    // these are the last chapter and the last subnode. Level 1 has none, and entries that are zero
    // or less are skipped below.
    for (int j = 1; j < level && j <= 3; ++j) ancestors[j] = t.last_node[j];
    const bool icons = !sw().no_images && !sw().toptocs_no_icons;
    switch (f()) {
    case Format::stg:
    case Format::amg: {
        if (level < 1 || !st().toc_used || !icons) return;
        out_line("@image kiv_fo.img 1");
        out_line("   " + words().contents);
        // The icon columns 4, 7 and 10 go with 3 + 3 * j = 6, 9 and 12 blanks before the title.
        // The text keeps the same distance from its icon as in the root line, with column 1 and
        // three blanks, so change both together.
        static constexpr const char* kColumns[4] = {"", "4", "7", "10"};
        for (int j = 1; j < level && j <= 3; ++j) {
            if (ancestors[j] <= 0) continue;
            out_line(str::strf("@image kiv_fo.img %s", kColumns[j]));
            out_line(std::string(static_cast<size_t>(3 + 3 * j), ' ') +
                     detail::shown_title(ancestors[j]));
        }
        out_line("");
        break;
    }
    case Format::pch: {
        if (level < 1 || !(st().toc_used || st().title_page_used)) return;
        out_line("\x01 \\#" + words().contents + "\\#");
        for (int j = 1; j < level && j <= 3; ++j) {
            if (ancestors[j] <= 0) continue;
            out_line(std::string(static_cast<size_t>(4 * j), ' ') + "\x01 \\#" +
                     detail::shown_title(ancestors[j]) + "\\#");
        }
        kiv::out_char_line('-', st().parwidth);
        break;
    }
    case Format::html:
    case Format::hh: {
        const bool images = !sw().no_images;
        std::string folder =
            icons ? str::strf("<img src=\"%s\" width=\"%u\" height=\"%u\">",
                              std::string(button_file(Button::folder_space)).c_str(),
                              button_width(Button::folder_space),
                              button_height(Button::folder_space))
                  : "&nbsp;";
        std::string open_icon = str::strf("<img src=\"%s\" width=\"%u\" height=\"%u\">",
                                          std::string(button_file(Button::folder_open)).c_str(),
                                          button_width(Button::folder_open),
                                          button_height(Button::folder_open));
        const std::string& html_title = tp::docinfo().htmltitle;
        // The root link takes its text from the HTML title, then from the combined title, then
        // from node 0.
        std::string doc = html_title.empty() ? tp::combined_title() : html_title;
        // Without a title the root line would be an empty link: it names the contents.
        if (doc.empty()) doc = node(0).title;
        std::string href = html_home_address();
        std::string target = html_frame_target();
        if (images)
            out_line(open_icon + "&nbsp;<a href=\"" + href + "\"" + target + ">" + doc + "</a>");
        else
            out_line("<tt>+&nbsp;</tt>&nbsp;<a href=\"" + href + "\"" + target + ">" + doc +
                     "</a>");
        static constexpr const char* kTextIndent[4] = {
            "", "<br><tt>|--+&nbsp;</tt>&nbsp;", "<br><tt>&nbsp;&nbsp;&nbsp;|--+&nbsp;</tt>&nbsp;",
            "<br><tt>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;|--+&nbsp;</tt>&nbsp;"};
        for (int j = 1; j < level && j <= 3; ++j) {
            if (ancestors[j] <= 0) continue;
            // The forced reference on the ancestor's title is the link to the ancestor itself;
            // made directly, it costs nothing per label of the document.
            std::string title = make_link(node(ancestors[j]).label_number, true);
            if (images) {
                std::string icons_before;
                // One spacer per level comes before the open folder, so a chapter is indented by
                // one and a subnode by two.
                for (int k = 0; k < j; ++k) icons_before += folder;
                out_line("<br>" + icons_before + open_icon + "&nbsp;" + title);
            } else {
                out_line(kTextIndent[j] + title);
            }
        }
        out_line("<hr>");
        break;
    }
    case Format::win:
    case Format::aqv:
    case Format::wh4: {
        // A chapter has no ancestors and these formats write no root line, so going on would leave
        // just the blank paragraphs.
        if (level <= 1) return;
        // The braces are escaped because the help compiler needs them as text to read the bitmap
        // reference; bare ones would start an RTF group. The first form has no "\\par", as it
        // begins the table.
        static constexpr const char* kForms[4] = {"", "\\{bmc %s\\} %s",
                                                 "\\par\\li400\\{bmc %s\\} %s",
                                                 "\\par\\li800\\{bmc %s\\} %s"};
        for (int j = 1; j < level && j <= 3; ++j) {
            if (ancestors[j] <= 0) continue;
            std::string link = make_link(node(ancestors[j]).label_number, true);
            out_line(str::strf(kForms[j], "kiv_fo.bmp", link.c_str()));
        }
        out_line("\\par\\par");
        break;
    }
    default: break;
    }
}

// ---- Lists of figures and tables ------------------------------------------------------------

namespace {
void write_list_of(const char* latex) {
    // Runs before the format is looked at, so the command ends the open node even where no list is
    // written.
    end_node();
    switch (f()) {
    case Format::tex:
    case Format::pdf: out_line(std::string("\\") + latex); break;
    // The conversion to std::string makes this a comparison of text; two plain char pointers would
    // be compared by address.
    case Format::ldoc: out_line(std::string(latex) == "listoffigures" ? "<lof>" : "<lot>"); break;
    case Format::lyx:
        out_line("\\layout Standard");
        out_line("");
        out_line(std::string("\\begin_inset LatexDel \\") + latex);
        out_line("");
        out_line("\\end_inset");
        out_line("");
        break;
    default: break;
    }
}
}  // namespace

void cmd_listoffigures() { write_list_of("listoffigures"); }
void cmd_listoftables() { write_list_of("listoftables"); }

// ---- WinHelp 4 contents file ----------------------------------------------------------------

namespace {

std::string cnt_text(const node_entry& e, int index) {
    std::string title = detail::shown_title(index);
    std::string text;
    if (sw().no_numbers) {
        text = title;
    } else {
        std::string number = e.in_appendix ? str::strf("%c", 64 + e.shown_number[1])
                                           : str::strf("%d", e.shown_number[1] + st().toc_offset);
        // The chapter's offset is already in the number built above, so its place here is zero and
        // the loop starts at 2. With toc_offset 1, chapter 2 and subnode 4 become "[3.4] Setup";
        // in an appendix the same numbers give "[B.4] Setup".
        const int offset[5] = {0, 0, st().subtoc_offset, st().subsubtoc_offset,
                               st().subsubsubtoc_offset};
        for (int j = 2; j <= e.level; ++j)
            number += str::strf(".%d", e.shown_number[j] + (e.in_appendix ? 0 : offset[j]));
        text = "[" + number + "] " + title;
    }
    // The contents file is plain text, while titles may hold RTF codes, so these are removed from
    // the finished text.
    chr::rtf_to_plain(text);
    return text;
}

}  // namespace

void write_cnt(const std::string& name) {
    const NodeTable& t = node_table;
    // A test run or a document without nodes creates no file at all.
    if (t.node_count == 0 || kiv::options.test) return;
    std::FILE* fp = kiv::open_output_file(name, false, "couldn't open destination file <%s>");
    if (!fp) return;
    kiv::project_outfile(name);
    const std::string base = file::fsplit(kiv::options.output_name).name;
    std::fprintf(fp, ":Base %s.hlp>main\n", base.c_str());
    std::fprintf(fp, ":Index %s.hlp\n", base.c_str());
    std::string title = tp::combined_title();
    chr::rtf_to_plain(title);
    if (!title.empty()) std::fprintf(fp, ":Title %s\n", title.c_str());
    // In this format "level text=id" is a topic to jump to, while "level text" without an id is a
    // book that holds the lines below it.
    if (st().toc_used)
        std::fprintf(fp, "1 %s=%s\n", words().contents.c_str(),
                     node_help_id(node(0).label_number).c_str());

    for (int part = 0; part < 2; ++part) {
        const bool appendix = part == 1;
        if (appendix) {
            if (!t.appendix_has_nodes) break;
            std::fprintf(fp, "1 %s\n", words().appendix.c_str());
        }
        // Appendix nodes move down one level to stand inside the appendix book, so a level-4 node
        // is written at level 5. That is why book has six places, with index 0 unused.
        const int shift = appendix ? 1 : 0;
        bool book[6] = {};
        for (int i = 1; i <= t.node_count; ++i) {
            const node_entry& e = node(i);
            if (e.in_appendix != appendix || e.invisible) continue;
            const int level = e.level + shift;
            const std::string text = cnt_text(e, i);
            const std::string id = node_help_id(e.label_number);
            // A new entry ends the books below its level, so the subnodes of the next chapter
            // start afresh as plain topics.
            for (int j = level + 1; j <= 5; ++j) book[j] = false;
            // Once a level has a book, its later siblings become books too, even without children.
            // After chapter 1 with children, a childless chapter 2 is written as "1 Setup" and "2
            // Setup=id"; had no book come before it, it would be "1 Setup=id". Level 4 can't have
            // children and stays a topic.
            if (e.level < 4 && (e.has_children || book[level])) {
                std::fprintf(fp, "%d %s\n", level, text.c_str());
                // A book heading has no target of its own, so the node's text is repeated as the
                // first topic inside it.
                std::fprintf(fp, "%d %s=%s\n", level + 1, text.c_str(), id.c_str());
                book[level] = true;
            } else {
                std::fprintf(fp, "%d %s=%s\n", level, text.c_str(), id.c_str());
            }
        }
    }
    // The error flag belongs to the stream and must be read before closing. The file is recorded
    // as written only when closing it succeeds.
    if (std::ferror(fp)) kiv::note_write_failure(fp);
    if (kiv::close_output_file(fp)) kiv::record_written(kiv::Written::wh4_contents, name);
}

}  // namespace toc
