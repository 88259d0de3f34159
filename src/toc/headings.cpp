// Node headings and node frames: what each output format writes at the start of a chapter or
// section, the anchors of the node's aliases, and what it writes when the node's text ends.
#include "img/img.h"
#include "chr/chr.h"
#include "kiv/format.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "str/str.h"
#include "sty/sty.h"
#include "kiv/lang.h"
#include "tp/tp.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

using detail::write_joined;

using kiv::Format;
using kiv::out_line;
using kiv::out_text;
using namespace detail;

namespace {

// The reference is taken anew at each call, so a switch changed between two headings takes effect
// at the next one.
const kiv::Switches& sw() { return kiv::switches; }

// Both strings have the ESC ... ESC form of an internal marker. They must be in the line before
// sty_convert runs on it, as in heading_man.
const std::string kBoldOn = "\x1b\x01\x01\x1b";
const std::string kBoldOff = "\x1b\x01\x02\x1b";

// Nodes, aliases and labels may go into the index of the help formats.
bool nodes_to_index(const node_entry& e) {
    // Two switches decide for the whole document, and ignore_index takes out a single node even
    // when they allow the index.
    return sw().use_nodes_inside_index && !sw().no_index && !e.ignore_index;
}
bool aliases_to_index() { return sw().use_alias_inside_index && !sw().no_index; }

// Under the style book every level is written like the level above.
bool style_book() { return sw().use_style_book; }

// The entry one level above the node's own holds its parent: a level 3 node reads up_node[2]. A
// level 1 node has no parent and yields 0, the index that stands for the root.
int parent_of(const node_entry& e) { return e.level >= 2 ? e.up_node[e.level - 1] : 0; }

// The words are read from the language state at each call, so the heading follows the language in
// force when it is written.
std::string chapter_word(const node_entry& e) {
    return e.in_appendix ? kiv::lang_state.words.appendix : kiv::lang_state.words.chapter;
}

// N with one more blank when it is not empty, followed by T.
std::string number_and_title(const std::string& number, const std::string& title) {
    // An empty number adds no blank, so an unnumbered heading starts directly with its title.
    std::string s = number;
    if (!number.empty()) s += ' ';
    s += title;
    return s;
}

// The string is taken by value, so the caller's number or heading text keeps its blanks.
std::string trimmed(std::string s) {
    str::del_trailing_blanks(s);
    return s;
}

// ---- Plain text, man, nroff --------------------------------------------------------------

// ASCII letters in capitals; an internal marker (ESC ... ESC) keeps its bytes, since a
// placeholder index may be any byte.
void upper_outside_markers(std::string& text) {
    // After a marker, i stands on the closing ESC and the loop's own step moves past it. If the
    // closing ESC is absent, the rest of the text is left as it is. Bytes outside a to z, accented
    // letters among them, are not changed.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            size_t close = text.find('\x1b', i + 1);
            if (close == std::string::npos) break;
            i = close;
        } else if (text[i] >= 'a' && text[i] <= 'z') {
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
        }
    }
}

// Only a level 1 heading under the style book takes the second form, between two full-width rules.
// The other headings are collected in one string, with an underline down to level 3.
void heading_asc(const node_entry& e, int level, const std::string& title,
                 const std::string& number) {
    if (level != 1 || !style_book()) {
        // The blank lines, the heading and its underline are written at once.
        static std::string lines;  // kept from one heading to the next
        // Assigning to the static string drops the previous heading but can reuse its buffer, so a
        // long document need not allocate for each heading.
        lines.assign(level == 1 ? "\n\n" : "\n");
        // Marks where the number or title starts, so that the blank lines put in before it are not
        // measured for the underline.
        const size_t from = lines.size();
        if (!number.empty()) lines.append(number).append(" ");
        lines.append(title);
        // Measured before the line end is added, since the underline must be as wide as number and
        // title together.
        const int width = kiv::visible_length(std::string_view(lines).substr(from));
        lines += '\n';
        // The count passed to out_lines must match the line ends in the string. Level 1 has two
        // blank lines, the heading and a closing blank line, so 4, and 5 with its underline. Level
        // 2 has one blank line less: 3, then 4. Level 4 stays at 3.
        long count = level == 1 ? 4 : 3;
        if (level <= 3) {
            const char rule = level == 1 ? '*' : level == 2 ? '=' : '-';
            // The width is held at zero or above before the cast, because a negative value would
            // turn into a huge size.
            lines.append(static_cast<size_t>(std::max(width, 0)), rule) += '\n';
            ++count;
        }
        lines += '\n';
        kiv::out_lines(lines, count);
        return;
    }
    // A chapter of the book style: its word and number, then its title, between rules.
    const int width = kiv::settings.parwidth;
    out_line("");
    out_line("");
    kiv::out_char_line('=', width);
    out_line(chapter_word(e) + " " + trimmed(number));
    out_line("");
    out_line(title);
    kiv::out_char_line('=', width);
    out_line("");
}

// Levels 1 and 2 are bold and level 1 is also in capitals. From level 3 on, the title goes out
// after one blank and without the style conversion.
void heading_man(int level, const std::string& title) {
    out_line("");
    if (level >= 3) {
        out_line(" " + title);
        return;
    }
    std::string text = title;
    // Capitals come first and the bold markers are put around the result afterwards; both must be
    // done before sty_convert, which works on the finished line.
    if (level == 1) upper_outside_markers(text);
    std::string line = " " + kBoldOn + text + kBoldOff;
    sty::sty_convert(line);
    out_line(line);
}

// Each level uses the same .SH request, so capitals are the one thing that sets level 1 apart.
void heading_nroff(int level, const std::string& title) {
    std::string text = title;
    if (level == 1) upper_outside_markers(text);
    std::string line = ".SH " + text;
    sty::sty_convert(line);
    out_line(line);
}

// ---- LaTeX, LyX, Texinfo -------------------------------------------------------------------

// Indexed by level 1..4, then visible / invisible.
// The heading command before the title, which ends with "}".
constexpr const char* kTexForms[5][2] = {
    {"", ""},
    {"\\section{", "\\section*{"},
    {"\\subsection{", "\\subsection*{"},
    {"\\subsubsection{", "\\subsubsection*{"},
    {"\\paragraph{", "\\paragraph*{"},
};
// Used for level 1 under the style book, in the same visible / invisible order as kTexForms.
constexpr const char* kTexChapter[2] = {"\\chapter{", "\\chapter*{"};

void heading_tex(const node_entry& e, int level, bool invisible, const std::string& title) {
    int inv = invisible ? 1 : 0;
    const char* form = kTexForms[level][inv];
    // The style book moves each level up by one row: level 1 becomes a chapter, level 2 takes the
    // section form of row 1, and level 4 takes the subsubsection form of row 3.
    if (style_book()) form = level == 1 ? kTexChapter[inv] : kTexForms[level - 1][inv];
    // The blank line, the heading command and its label are written at once.
    std::string label = chr::tex_label_name(title);
    static std::string lines;  // kept from one heading to the next
    // The form has opened the brace that is closed after the title. The string holds three line
    // ends, for the blank line, the heading and the label, which is the count given to out_lines
    // below.
    lines.assign("\n").append(form).append(title).append("}\n\\label{").append(label).append("}\n");
    kiv::out_lines(lines, 3);
    write_node_targets();
    // The destination and the outline entry must carry the same number, so the counter is read
    // once and used for both. The label name also serves as the text shown in the outline.
    if (kiv::fmt() == Format::pdf) {
        int target = node_table.target_counter;
        out_line(str::strf("\\pdfdest num %d fitbh", target));
        // Levels 1 to 3 give the number of their children at this level; level 4 is the deepest,
        // so its count is fixed at 0.
        if (level < 4)
            out_line(str::strf("\\pdfoutline goto num %d count %d {%s}", target,
                               e.child_count[level], label.c_str()));
        else
            out_line(str::strf("\\pdfoutline goto num %d count 0 {%s}", target, label.c_str()));
    }
}

// Same indexing as kTexForms: the level first, then 0 for visible and 1 for invisible.
constexpr const char* kLyxLayouts[5][2] = {
    {"", ""},
    {"Section", "Section*"},
    {"Subsection", "Subsection*"},
    {"Subsubsection", "Subsubsection*"},
    {"Paragraph", "Paragraph*"},
};

void heading_lyx(int level, bool invisible, const std::string& title) {
    int inv = invisible ? 1 : 0;
    const char* layout = kLyxLayouts[level][inv];
    if (style_book()) layout = level == 1 ? "Chapter" : kLyxLayouts[level - 1][inv];
    // Written without a line end, so that the layout name follows on the same line.
    out_text("\\layout ");
    out_line(layout);
    std::string text = title;
    // The non-breaking space and the protected space are plain blanks in LyX.
    str::string_replace_char(text, '\x17', ' ');
    str::string_replace_char(text, '\x19', ' ');
    out_line(text);
    out_line("");
}

// Here the second column is for nodes in the appendix, not for invisible ones as in the tables
// above.
constexpr const char* kInfoSections[5][2] = {
    {"", ""},
    {"@chapter ", "@appendix "},
    {"@section ", "@appendixsec "},
    {"@subsection ", "@appendixsubsec "},
    {"@subsubsection ", "@appendixsubsubsec "},
};

// Writes the @node line with the node's name and its next, previous and upper neighbours, then the
// sectioning command. Names go through info_node_title, so a node is spelled the same in its own
// line and in those of its neighbours.
void heading_info(const node_entry& e, int level, const std::string& title) {
    const NodeTable& t = node_table;
    // The first chapter of a document has neither a previous node nor a parent, so both fall back
    // to Top. The last node leaves next empty, which still keeps its place between the commas.
    std::string next, prev = "Top", up = "Top";
    if (e.next_node > 0 && e.next_node <= t.node_count)
        next = info_node_title(e.next_node);
    if (e.prev_node > 0) prev = info_node_title(e.prev_node);
    if (int parent = parent_of(e); parent > 0) up = info_node_title(parent);
    // The node's own name comes from its entry, like the names its neighbours give it.
    std::string name = info_node_title(t.current_node);
    out_line("");
    write_joined({"@node ", name, ", ", next, ", ", prev, ", ", up});
    // The level is used without a shift for the style book, as row 1 is already a chapter.
    write_joined({kInfoSections[level][e.in_appendix ? 1 : 0], title});
}

// ---- RTF and the WinHelp topics ------------------------------------------------------------

constexpr const char* kRtfCodes[5][2] = {
    {"", ""},
    {"\\s4\\ql\\b\\f0\\fs36\\li567\\fi-567 ", "\\s9\\ql\\b\\f0\\fs36 "},
    {"\\s5\\ql\\b\\f0\\fs28\\li907\\fi-907 ", "\\s10\\ql\\b\\f0\\fs28 "},
    {"\\s6\\ql\\b\\f0\\fs22\\li1134\\fi-1134 ", "\\s11\\ql\\b\\f0\\fs22 "},
    {"\\s7\\ql\\b\\f0\\fs22\\li1248\\fi-1248 ", "\\s12\\ql\\b\\f0\\fs22 "},
};

// The index entry and the alias entries come before the heading line, and the heading ends with an
// empty paragraph in the text style.
void heading_rtf(const node_entry& e, int level, bool invisible, const std::string& title,
                 const std::string& number) {
    int inv = invisible ? 1 : 0;
    if (level == 1 && style_book()) out_text("\\page ");  // the page break of !newpage
    out_line("\\pard\\par");
    if (nodes_to_index(e)) {
        std::string entry = title;
        // Works on a copy, so the plain quotes appear in the index entry alone and the heading
        // keeps the title as it was passed.
        chr::rtf_plain_quotes(entry);
        out_text("{\\xe\\v " + entry + "}");
    }
    write_node_targets();
    // The heading line and the paragraph start after it are written at once.
    static std::string lines;  // kept from one heading to the next
    // A chapter of the book style takes two paragraphs, first its word and number, then the title.
    // They are parted by \par and not by a line end, so this branch adds one output line like the
    // other.
    if (level == 1 && style_book()) {
        const char* second = invisible ? "\\s8\\ql\\b\\f0\\fs50 " : "\\s3\\ql\\b\\f0\\fs50 ";
        lines.assign("\\s8\\ql\\b\\f0\\fs50 ").append(chapter_word(e)).append(" ").append(number);
        lines.append("\\par ").append(second).append(title).append("\\par\\pard\n");
    } else {
        // Under the style book level 2 reads row 1, level 3 row 2 and level 4 row 3. Level 1 never
        // gets here with that switch on, so row 0 is not used.
        const char* code = kRtfCodes[style_book() ? level - 1 : level][inv];
        lines.assign("\\plain ").append(code);
        if (!number.empty()) lines.append(number).append("  ");
        lines.append(title).append("\\par\\pard\n");
    }
    lines.append("\\plain \\s1\\qj\\f0\\fs22  \\par\n");
    // Two lines in both branches: the heading and the empty paragraph after it.
    kiv::out_lines(lines, 2);
}

// Opens the topic's group, writes its footnotes (keywords, ids, title, buttons) and then the
// visible headline. The group stays open for the node's text and is closed by write_node_closing.
// The footnotes are written even where the headline is left out.
void heading_winhelp(const node_entry& e, int level, bool popup, bool invisible,
                     const std::string& title, const std::string& raw,
                     const std::string& number) {
    Format f = kiv::fmt();
    std::string help_file =
        f == Format::aqv ? "qchPath" : "`" + kiv::run.output.parts.name + ".hlp'";
    // The title without styles: the raw title with its style markers removed, prepared
    // like the heading's title.
    std::string plain = raw;
    // The markers must go first, so that the replacements after them see plain text. The result is
    // used for the keyword, the old topic name and the title footnote, and the heading itself uses
    // title.
    sty::sty_strip_markers(plain);
    str::replace_all(plain, "!/", "!");
    remove_hyphen_marks(plain);
    chr::tilde_forms(plain);

    out_line("{");
    if (nodes_to_index(e)) {
        std::string keyword = plain;
        // The keyword gets its own copy, because the title footnote below still needs plain with
        // its quotes unchanged.
        chr::rtf_plain_quotes(keyword);
        out_line("K{\\footnote K " + keyword + "}");
    }
    if (kiv::settings.win_old_keywords)
        out_line("#{\\footnote # " + chr::winhelp_topic_name(plain) + "}");
    out_line("#{\\footnote # " + node_help_id(e.label_number) + "}");
    // A negative mapping means that the node has none; 0 is a valid number and is written.
    if (e.rare().mapping >= 0) out_line(str::strf("#{\\footnote # %d}", e.rare().mapping));
    out_line("${\\footnote $ " + plain + "}");

    if (!sw().no_buttons) {
        if (!invisible) out_line("+{\\footnote 00001:002}");
        int parent = parent_of(e);
        // A level 1 node has parent 0, so its button leads to the root, and only if a table of
        // contents was written. Deeper nodes have a parent of their own and do not depend on that.
        if (parent > 0 || node_table.toc_written) {
            out_line("!{\\footnote ! EnableButton(\"BTN_UP\");");
            // The footnote begun on the line before is closed here; the two lines form one macro
            // list and must stay together.
            out_line("ChangeButtonBinding(\"BTN_UP\", \"JumpID(" + help_file + ", `" +
                     node_help_id(node(parent).label_number) + "') \") }");
        } else {
            out_line("!{\\footnote ! DisableButton(\"BTN_UP\") }");
        }
    }
    // Must come before the returns below, so that links to the aliases still find the topic when
    // an image replaces the headline or none is shown.
    write_node_targets();

    std::string text;
    if (level == 1 && style_book())
        text = chapter_word(e) + " " + number + "\\par " + title;
    else
        text = (number.empty() ? "" : number + "\\~\\~") + title;

    // The image takes the place of the headline and of the write_toptoc line, whatever the result
    // of writing it.
    if (sw().use_chapter_images && !e.rare().chapter_image.empty()) {
        img::write_chapter_image(e.rare().chapter_image);
        return;
    }
    if (sw().no_headlines || e.ignore_headline || (popup && sw().no_popup_headlines)) return;
    sty::sty_convert_win(text);
    // A popup gets neither this paragraph setting nor the spacing codes used for the headline of a
    // full topic.
    if (!popup) out_line("\\keepn");
    write_toptoc(level);
    const char* size = f == Format::wh4 ? "\\fs28" : "\\fs36";
    if (popup)
        out_line(str::strf("{%s{\\b %s}}\\par\\pard\\par", size, text.c_str()));
    else
        out_line(str::strf("{%s{\\b\\sa20\\sb20 %s}}\\par\\pard\\par", size, text.c_str()));
}

// ---- Hypertext help formats --------------------------------------------------------------

void heading_guide(const node_entry& e, int level, bool popup, const std::string& title,
                   const std::string& raw, const std::string& number) {
    // The two formats differ in the @node line: stg marks popups and index use, amg gives a second
    // string with the window title.
    bool stg = kiv::fmt() == Format::stg;
    std::string quoted = stg_quoted(title);
    out_line("");
    if (stg) {
        bool indexed = nodes_to_index(e);
        // The index is switched off around the @node line alone, so that later entries are not
        // affected.
        if (!indexed) out_line("@indexoff");
        out_line((popup ? "@pnode \"" : "@node \"") + quoted + "\"");
        if (!indexed) out_line("@indexon");
        // Kept in the node table, as the kind of node is not passed on to the code that runs after
        // the heading.
        node_table.stg_popup = popup;
    } else {
        // With a document title "Manual" and a node "Setup" the second string is "Manual - Setup";
        // without a document title it is the node's name again.
        std::string doc = tp::combined_title();
        if (!doc.empty())
            out_line("@node \"" + quoted + "\" \"" + doc + " - " + quoted + "\"");
        else
            out_line("@node \"" + quoted + "\" \"" + quoted + "\"");
    }
    // False only for a popup in stg. A popup in amg is treated as a full page and gets its @toc
    // line and headline.
    bool full_page = !stg || !popup;
    if (full_page) {
        if (level == 1) {
            if (node_table.toc_written) out_line("@toc \"Main\"");
        } else {
            // The parent's title is quoted like the name in its own @node line, because the link
            // is made by that name.
            out_line("@toc \"" + stg_quoted(shown_title(parent_of(e))) + "\"");
        }
    }
    write_node_targets();
    if (e.ignore_links) out_line("@noref");
    // The headline is skipped only when the image call reports success; otherwise the function
    // goes on and writes the text headline.
    if (sw().use_chapter_images && !e.rare().chapter_image.empty() &&
        img::write_chapter_image(e.rare().chapter_image + ".img"))
        return;
    if (full_page) {
        write_toptoc(level);
        write_headline_guide(number, raw);
    }
}

void heading_pch(const node_entry& e, int level, const std::string& title,
                 const std::string& number) {
    out_line("");
    out_line("screen(");
    if (e.label_number > 0) {
        int last = label_count();
        int owner = node_table.current_node;
        // A node's labels stand one after another from label_number on, so the loop ends at the
        // first label of another node. This depends on labels being stored in node order.
        for (int i = e.label_number; i <= last && label(i).node == owner; ++i) {
            std::string name(label(i).name());
            remove_hyphen_marks(name);
            // The name is put between double quotes, so a quote within it would end the string too
            // early.
            str::replace_all(name, "\"", "_0x20_");
            str::replace_all(name, "Copyright", "Copy-Right");
            chr::tilde_forms(name);
            std::string line = "  capsensitive(\"" + name + "\")";
            // Looks one label ahead, since the last entry of the list must have no comma. For
            // labels 7, 8 and 9 of one node, the lines of 7 and 8 end with one.
            if (i + 1 <= last && label(i + 1).node == owner) line += ',';
            out_line(line);
        }
    }
    out_line(")");
    write_toptoc(level);
    write_headline_pch(number_and_title(number, title));
    out_line("");
}

// Lists the node's own label and those after it on a single .topic line, separated by commas, and
// then draws the title with a rule below it.
void heading_tvh(const node_entry& e, const std::string& title, const std::string& number) {
    std::string topic = ".topic ";
    if (e.label_number > 0) {
        int last = label_count();
        int owner = node_table.current_node;
        for (int i = e.label_number; i <= last && label(i).node == owner; ++i) {
            if (i > e.label_number) topic += ',';
            topic += tvh_identifier(label(i).name());
        }
    }
    out_line(topic);
    std::string line(1, ' ');
    line += number_and_title(number, title);
    line += " \xDC";
    out_line(line);
    // The rule ends in the same column as the title line. For "1 Intro" that line has 1 + 7 + 2 =
    // 10 columns, and the rule has 2 blanks and 8 characters. The check on the width keeps the
    // subtraction from going below zero.
    int width = kiv::visible_length(line);
    std::string rule(2, ' ');
    rule.append(width > 2 ? static_cast<size_t>(width - 2) : 0, '\xDF');
    out_line(rule);
    out_line("");
}

// ---- Linuxdoc, program sources, IPF, DRC, PostScript ---------------------------------------

constexpr const char* kLinuxdocForms[5] = {
    "<chapter>%s<label id=\"%s\">", "<sect>%s<label id=\"%s\">", "<sect1>%s<label id=\"%s\">",
    "<sect2>%s<label id=\"%s\">", "<sect3>%s<label id=\"%s\">",
};

// Row 0 of the forms is the chapter, reached only under the style book, where level 1 reads row 0;
// without it level 1 reads row 1. Each form must keep its two %s, as the title is passed twice, as
// heading and as label id.
void heading_linuxdoc(int level, const std::string& title) {
    const char* form = kLinuxdocForms[style_book() ? level - 1 : level];
    out_line(str::strf(form, title.c_str(), title.c_str()));
    write_node_targets();
    out_line("<p>");
}

// Draws the heading as a box inside one comment of the source language: comment_start opens it on
// the first row and comment_end closes it on the last.
void heading_source(int level, const std::string& title) {
    static constexpr char kRow[5] = {' ', '#', '*', '=', '-'};
    const char c = kRow[level];
    const std::string row(62, c);
    const std::string mark = std::string("    ") + c;
    const std::string& start = kiv::settings.comment_start;
    const std::string& end = kiv::settings.comment_end;
    out_line("");
    if (level == 1) out_line("");
    out_line(start + "  " + row);
    // The space above and below the title shows the level: two mark lines for level 1, one for
    // level 2, none for deeper levels. The same steps are repeated after the title to keep the box
    // even.
    if (level <= 2) {
        out_line(mark);
        if (level == 1) out_line(mark);
    }
    out_line(mark + " " + title);
    if (level <= 2) {
        out_line(mark);
        if (level == 1) out_line(mark);
    }
    out_line("    " + row + "  " + end);
    out_line("");
}

void heading_ipf(const node_entry& e, int level, const std::string& title,
                 const std::string& number) {
    std::string id = node_help_id(e.label_number);
    const int mapping = e.rare().mapping;
    // The res attribute is left out altogether when the node has no mapping, which a negative
    // value shows.
    std::string attr = mapping >= 0 ? str::strf(" res=%d", mapping) : std::string();
    if (!e.in_appendix)
        out_line(str::strf(":h%d id=%s%s.%s%s", level, id.c_str(), attr.c_str(), number.c_str(),
                           title.c_str()));
    else
        out_line(str::strf(":h%d id=%s%s.%s %s%s", level, id.c_str(), attr.c_str(),
                           kiv::lang_state.words.appendix.c_str(), number.c_str(), title.c_str()));
}

// Writes one menu line per node, with the parent's number first and the node's own number second.
// A node without a child gives 0 as its own number.
void heading_drc(const node_entry& e, int level, const std::string& title) {
    // Added to a node's index to form its number, by level. If node 5 is a chapter and node 6 its
    // section, node 5 writes 5 + 10 = 15 as its own number, and node 6 computes the same 15 from
    // up_node[1]. Both sides must use the same table.
    static constexpr int kOwnBase[5] = {0, 10, 100, 1000, 0};
    const NodeTable& t = node_table;
    int index = t.current_node;
    int flags = kiv::settings.drc_flags;
    // The node's own number is given only when its first child follows directly.
    bool child_next = level < 4 && index + 1 <= t.node_count && node(index + 1).level == level + 1;
    int parent = level >= 2 ? e.up_node[level - 1] + kOwnBase[level - 1] : 0;
    const char* text = title.c_str();
    out_line("%%*");
    if (level == 1) {
        if (child_next)
            out_line(str::strf("%%%% 0, %d, 0, 0, %d, %s", index + kOwnBase[1], flags, text));
        else
            out_line(str::strf("%%%% 0, 0, 0, 0, %d, %s", flags, text));
    } else if (child_next) {
        out_line(str::strf("%%%% %d, %d, 0, 0, %d, %s", parent, index + kOwnBase[level], flags,
                           text));
    } else {
        out_line(str::strf("%%%% %d, 0, 0, 0, %d, %s", parent, flags, text));
    }
    out_line("%%*");
    out_line("");
}

// The first column of sizes is for the normal style and the second for the style book. The size is
// set before the text is written, and write_ps_heading_text sets it back to 11 at its end.
void heading_ps(const node_entry& e, int level, const std::string& title,
                const std::string& number) {
    static constexpr int kSizes[5][2] = {{0, 0}, {18, 25}, {14, 18}, {11, 14}, {11, 11}};
    std::string text;
    if (level == 1 && style_book())
        text = trimmed(chapter_word(e) + " " + number) + " " + title;
    else
        text = number_and_title(number, title);
    out_line(str::strf("%d changeFontSize", kSizes[level][style_book() ? 1 : 0]));
    out_line("newline");
    write_ps_heading_text(text);
}

}  // namespace

// The text goes between the parentheses of a PostScript string as it stands, so the caller must
// pass it in a form that is valid there.
void write_ps_heading_text(const std::string& text) {
    // Every heading ends by switching to the other base font for its text. Switching back
    // first, when the previous heading left the second base font on, keeps all headings in
    // the first font and all text in the second, instead of alternating from heading to
    // heading.
    out_line("basefont 2 eq { changeBaseFont } if");
    out_line("Bon");
    out_line("(" + text + ") kivshow");
    out_line("Boff");
    out_line("11 changeFontSize");
    out_line("changeBaseFont");
    out_line("newline");
}

// The node is chosen by current_node, which must be set before a heading or its targets are
// written.
const node_entry& detail::current_entry() { return node(node_table.current_node); }

// Gives a node's name for Info and keeps it, because each node is named again by its neighbours
// and children. The result is a copy, so it stays valid when the store grows.
std::string info_node_title(int index) {
    NodeTable& t = node_table;
    // The root's title follows the document language, so it is made anew each time.
    if (index <= 0 || index > t.node_count) return chr::info_node_name(shown_title(index));
    const size_t i = static_cast<size_t>(index);
    // One more than node_count, since nodes count from 1. If nodes are added later, a higher index
    // makes both lists grow; the names already made are kept and the new flags start as false.
    if (t.info_names.size() <= i) {
        t.info_names.resize(static_cast<size_t>(t.node_count) + 1);
        t.info_name_made.resize(static_cast<size_t>(t.node_count) + 1);
    }
    // A name is made at its first use and not again, so a title changed after that does not show
    // here.
    if (!t.info_name_made[i]) {
        t.info_names[i] = chr::info_node_name(shown_title(index));
        t.info_name_made[i] = true;
    }
    return t.info_names[i];
}

// Passes each format only the arguments it uses. A format that is not listed gets no heading at
// all. The raw title is needed only by the help formats that build their own plain or styled text
// from it.
void detail::write_heading(int level, bool popup, bool invisible, const std::string& title,
                           const std::string& raw, const std::string& number) {
    const node_entry& e = current_entry();
    switch (kiv::fmt()) {
    case Format::asc: heading_asc(e, level, title, number); break;
    case Format::man: heading_man(level, title); break;
    case Format::nroff: heading_nroff(level, title); break;
    case Format::tex:
    case Format::pdf: heading_tex(e, level, invisible, title); break;
    case Format::lyx: heading_lyx(level, invisible, title); break;
    case Format::info: heading_info(e, level, title); break;
    case Format::rtf: heading_rtf(e, level, invisible, title, number); break;
    case Format::win:
    case Format::aqv:
    case Format::wh4: heading_winhelp(e, level, popup, invisible, title, raw, number); break;
    case Format::stg:
    case Format::amg: heading_guide(e, level, popup, title, raw, number); break;
    case Format::pch: heading_pch(e, level, title, number); break;
    case Format::tvh: heading_tvh(e, title, number); break;
    case Format::ldoc: heading_linuxdoc(level, title); break;
    case Format::src:
    case Format::pas: heading_source(level, title); break;
    case Format::ipf: heading_ipf(e, level, title, number); break;
    case Format::drc: heading_drc(e, level, title); break;
    case Format::ps: heading_ps(e, level, title, number); break;
    case Format::html:
    case Format::hh: html_node_heading(level); break;
    default: break;
    }
}

// Writes an anchor for each alias of the current node and then one for its help id, if it has one.
// Some formats have no anchors and write nothing.
void write_node_targets() {
    const NodeTable& t = node_table;
    const node_entry& e = detail::current_entry();
    Format f = kiv::fmt();
    if (e.label_number > 0) {
        int last = label_count();
        // Starts after the node's first label, which is the node itself and not an alias, and
        // stops at the first label of another node.
        for (int i = e.label_number + 1; i <= last && label(i).node == t.current_node; ++i) {
            const label_entry& a = label(i);
            if (!a.is_alias) continue;
            // The name as links to it show it, so that anchor and link agree.
            std::string name(a.name());
            chr::tilde_forms(name);
            switch (f) {
            case Format::stg: out_line("@alias \"" + stg_quoted(a.name()) + "\""); break;
            case Format::tex: out_line("\\label{" + chr::tex_label_name(name) + "}"); break;
            case Format::pdf:
                // Its own destination too: links to the alias jump to its number.
                out_line("\\label{" + chr::tex_label_name(name) + "}");
                // The alias uses its own label number, while the node's destination in heading_tex
                // uses target_counter.
                out_line(str::strf("\\pdfdest num %d fitbh", a.number));
                break;
            case Format::rtf:
                // In RTF an alias leaves only a hidden index entry, so without the switch nothing
                // is written for it.
                if (aliases_to_index()) out_text(str::concat({"{\\xe\\v ", a.name(), "}"}));
                break;
            case Format::html:
            case Format::hh:
                out_line("<a name=\"" + chr::html_anchor_name(name) + "\"></a>");
                break;
            case Format::win:
            case Format::aqv:
            case Format::wh4:
                if (aliases_to_index()) out_line(str::concat({"K{\\footnote K ", a.name(), "}"}));
                out_line("#{\\footnote # " + alias_help_id(a.number) + "}");
                if (kiv::settings.win_old_keywords)
                    out_line("#{\\footnote # " + chr::winhelp_topic_name(a.name()) + "}");
                break;
            case Format::ldoc: out_line(str::concat({"<label id=\"", a.name(), "\">"})); break;
            default: break;
            }
        }
    }
    // Aliases are done by now; the node's help id is one more target, written under its given name
    // and not under a generated one.
    if (e.rare().help_id.empty()) return;
    const std::string& id = e.rare().help_id;
    switch (f) {
    case Format::stg:
    case Format::amg: out_line("@alias \"" + id + "\""); break;
    case Format::tex:
    case Format::pdf: out_line("\\label{" + id + "}"); break;
    case Format::html:
    case Format::hh: out_line("<a name=\"" + chr::html_anchor_name(id) + "\"></a>"); break;
    case Format::win:
    case Format::aqv:
    case Format::wh4: out_line("#{\\footnote # " + id + "}"); break;
    case Format::ldoc: out_line("<label id=\"" + id + "\">"); break;
    default: break;
    }
}

// Ends what the heading began: @endnode matches @node, \end matches the screen( of pch, and the
// brace closes the group that heading_winhelp opened. It must therefore run once for each heading,
// after the node's text.
void detail::write_node_closing() {
    switch (kiv::fmt()) {
    case Format::stg:
    case Format::amg:
        out_line("@endnode");
        out_line("");
        break;
    case Format::pch:
        write_bottomline_pch();
        out_line("\\end");
        break;
    case Format::win:
    case Format::aqv:
    case Format::wh4: out_line("}\\page"); break;
    case Format::tvh: write_bottomline_tvh(); break;
    default: break;
    }
}

}  // namespace toc
