// The frame of the output document: the header written before pass 2 reads the source, the
// document start of !begin_document and the document end of !end_document.
#include <string>

#include "chr/chr.h"
#include "abo/abo.h"
#include "env/env.h"
#include "toc/toc.h"
#include "tp/tp.h"
#include "env/env_internal.h"
#include "kiv/index.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"

namespace env {

using kiv::Format;
using kiv::out_line;

// Defined in postscript.cpp.
void write_ps_prologue();

namespace {

// Guards both the makeidx package and \makeindex, so that the two appear together or not at all.
bool index_wanted() { return kiv::settings.index_used && !kiv::switches.no_index; }
bool german() { return kiv::lang_state.code == kiv::kLangGerman; }
const std::string& unknown() { return kiv::lang_state.words.unknown; }
// Stands in for missing titles and names where the output syntax needs some text, using the word
// of the document language.
std::string or_unknown(const std::string& text) { return text.empty() ? unknown() : text; }

void tex_header() {
    bool book = kiv::switches.use_style_book;
    const char* style = book ? "{book}" : "{article}";
    // PDF output takes the 2e form whatever the setting says.
    bool latex2e = kiv::settings.tex_2e || format() == Format::pdf;
    if (!latex2e) {
        std::string line = "\\documentstyle[11pt";
        if (german()) line += ",german";
        if (index_wanted()) line += ",makeidx";
        line += "]";
        line += style;
        out_line(line);
    } else {
        out_line(std::string("\\documentclass[11pt]") + style);
        std::string packages;
        if (german()) {
            // The old germanb package of MiKTeX is gone; babel gives the same German setup.
            if (kiv::settings.tex_flavour == 4)
                out_line("\\usepackage[german]{babel}");
            else
                packages = "german,a4";
        }
        if (index_wanted()) {
            if (!packages.empty()) packages += ",";
            packages += "makeidx";
        }
        if (!packages.empty()) out_line("\\usepackage{" + packages + "}");
        if (format() == Format::pdf) {
            // Makes pdfTeX write PDF instead of DVI.
            out_line("\\pdfoutput=1\\relax");
            if (kiv::settings.pdf_medium_compression || kiv::settings.win_medium_compression)
                out_line("\\pdfcompresslevel=1");
            // Written after the medium level, so when both are set the later assignment wins and
            // the level is 9.
            if (kiv::settings.pdf_high_compression || kiv::settings.win_high_compression)
                out_line("\\pdfcompresslevel=9");
            out_line("\\pdfpagewidth=\\paperwidth");
            out_line("\\pdfpageheight=\\paperheight");
        }
    }
    if (index_wanted()) out_line("\\makeindex");
    // LaTeX's own limits are 2 in book and 3 in article. Without raising them, the deepest
    // headings would have neither a number nor a contents entry.
    if (toc::node_table.has_subsubsubnodes) {
        out_line(book ? "\\setcounter{tocdepth}{4}" : "\\setcounter{tocdepth}{5}");
        out_line(book ? "\\setcounter{secnumdepth}{4}" : "\\setcounter{secnumdepth}{5}");
    }
}

void lyx_header() {
    out_line(str::strf("# This file was created by KIV Release %s Patchlevel %s", kRelease,
                       kPatchlevel));
    out_line("# Open it in LyX to edit, view or print the document.");
    out_line("\\lyxformat 2.10");
    out_line(kiv::switches.use_style_book ? "\\textclass book" : "\\textclass article");
    out_line("\\inputencoding latin1");
    out_line("\\fontscheme default");
    out_line("\\epsfig dvips");
    out_line("\\papersize default");
    out_line("\\paperfontsize 11");
    out_line("\\baselinestretch 1.0");
    bool deep = toc::node_table.has_subsubsubnodes;
    out_line(deep ? "\\secnumdepth 4" : "\\secnumdepth 3");
    out_line(deep ? "\\tocdepth 4" : "\\tocdepth 3");
    out_line("\\paragraph_separation indent");
    // Any language other than English and French is written as German.
    const char* language = kiv::lang_state.code == kiv::kLangEnglish  ? "english"
                           : kiv::lang_state.code == kiv::kLangFrench ? "french"
                                                                      : "german";
    out_line(std::string("\\language ") + language);
    out_line(std::string("\\quotes_language ") + language);
    out_line("\\quotes_times 2");
    out_line("\\paperorientation portrait");
    out_line("\\papercolumns 0");
    out_line("\\papersides 1");
    out_line("\\paperpagestyle headings");
    out_line("");
}

void drc_header() {
    const tp::DocInfo& info = tp::docinfo();
    out_line("%%Title 0, " + tp::combined_title());
    out_line("%%Status_line 3");
    out_line("%%*");
    out_line("%% 3, 0, 7, Status line");
    if (!info.drcstatusline.empty())
        out_line(info.drcstatusline);
    else if (!info.author.empty())
        out_line("Copyright (c) by " + info.author);
    else
        out_line(str::strf("Made with KIV Release %s Patchlevel %s", kRelease, kPatchlevel));
    if (kiv::settings.title_page_used) out_line("%%Opening_screen 1");
    out_line("%%Default_flags 7");
}

void guide_start() {
    const tp::DocInfo& info = tp::docinfo();
    // Falls back step by step: the explicit database name, the combined title, then the word for
    // unknown.
    std::string database = !info.stgdatabase.empty() ? info.stgdatabase
                                                     : or_unknown(tp::combined_title());
    out_line("@database \"" + database + "\"");
    if (!info.author.empty()) out_line("@author \"" + info.author + "\"");
    // With both values the date goes in parentheses, as in "1.2 (May)". With one, the two strings
    // are simply joined, the other being empty.
    if (!info.version.empty() && !info.date.empty())
        out_line("@$VER: " + info.version + " (" + info.date + ")");
    else if (!info.version.empty() || !info.date.empty())
        out_line("@$VER: " + info.version + info.date);
    out_line(str::strf("@width %d", kiv::settings.parwidth));
    // The title page takes precedence as the start node. With neither title page nor contents no
    // @default is written.
    if (kiv::settings.title_page_used)
        out_line("@default " + kiv::lang_state.words.title);
    else if (kiv::settings.toc_used)
        out_line("@default Main");
}

void tex_start() {
    const tp::DocInfo& info = tp::docinfo();
    // At least one of the three values is set here, so the dictionary below cannot come out empty.
    if (format() == Format::pdf &&
        (!info.author.empty() || !info.title.empty() || !info.program.empty())) {
        // pdfTeX takes the document information as one dictionary of PDF strings.
        std::string dict;
        // Adds one entry and skips empty values; the space goes in only between entries. Title A
        // and program B give "/Title (A) /Subject (B)".
        auto add = [&dict](const char* key, const std::string& value) {
            if (value.empty()) return;
            if (!dict.empty()) dict += ' ';
            dict += str::strf("/%s (%s)", key, value.c_str());
        };
        add("Title", info.title);
        add("Author", info.author);
        add("Subject", info.program);
        out_line("\\pdfinfo{" + dict + "}");
    }
    out_line("\n\\begin{document}\n");
    // The two label texts differ only in their parameter. "#1" is the argument of the new
    // environment, while \makelabel is defined inside that definition, where its own parameter
    // must be written "##1".
    struct ListEnv {
        const char* name;
        const char* label;      // inside \newenvironment
        const char* makelabel;  // inside \renewcommand inside \newenvironment
    };
    static constexpr ListEnv kLists[] = {{"xlist", "#1", "##1"},
                                         {"blist", "{\\bf #1}", "{\\bf ##1}"},
                                         {"ilist", "{\\it #1}", "{\\it ##1}"},
                                         {"tlist", "{\\tt #1}", "{\\tt ##1}"}};
    for (const ListEnv& e : kLists) {
        // The environment's argument is a sample label whose width becomes the label column. It is
        // measured in the same font as the labels, or bold and typewriter labels would not fit the
        // column.
        out_line(str::strf("\\newenvironment{%s}[1]{\\begin{list}{}{\\settowidth{\\labelwidth}{%s}",
                           e.name, e.label));
        out_line("  \\setlength{\\leftmargin}{\\labelwidth} \\addtolength{\\leftmargin}{\\labelsep}");
        out_line("  \\setlength{\\parsep}{0.5ex plus0.2ex minus0.2ex}");
        out_line("  \\setlength{\\itemsep}{0.3ex}");
        // The three closing braces end the \makelabel body, the list's declarations and the begin
        // part of \newenvironment; the group after them is the end part. Adding a line to the list
        // setup means placing it before these braces.
        out_line(str::strf("  \\renewcommand{\\makelabel}[1]{%s\\hfill}}}{\\end{list}}\n",
                           e.makelabel));
    }
    out_line("");
}

// Shared by the RTF and WinHelp headers. RTF refers to colours by position, so reordering the
// entries would change the colour that a given number selects.
constexpr const char* kColours[16] = {
    "\\red0\\green0\\blue0;",     "\\red192\\green192\\blue192;", "\\red128\\green128\\blue128;",
    "\\red255\\green255\\blue255;", "\\red128\\green0\\blue0;",     "\\red255\\green0\\blue0;",
    "\\red128\\green0\\blue128;",  "\\red255\\green0\\blue255;",   "\\red0\\green128\\blue0;",
    "\\red0\\green255\\blue0;",    "\\red128\\green128\\blue0;",   "\\red255\\green255\\blue0;",
    "\\red0\\green0\\blue128;",    "\\red0\\green0\\blue255;",     "\\red0\\green128\\blue128;",
    "\\red0\\green255\\blue255;"};

// Writes the tables, page layout, headlines and document information, then selects the body style
// for the text that follows. The brace before \rtf1 stays open for the whole document and is
// closed by env_end_document().
void rtf_header() {
    const tp::DocInfo& info = tp::docinfo();
    const std::string& prop = kiv::settings.rtf_propfont;
    const std::string& mono = kiv::settings.rtf_monofont;
    out_line("{\\rtf1\\ansi{\\fonttbl{\\f0\\froman " + (prop.empty() ? "Times New Roman" : prop) +
             ";}{\\f1\\fswiss " + (mono.empty() ? "Courier New" : mono) +
             ";}{\\f2\\fmodern MS LineDraw;}}");
    struct Style {
        const char* format;
        const char* definition;
    };
    // Each definition is put in place of %s, giving for instance "{\s1\qj\f0\fs22 \snext0
    // Normal;}". The verbatim and line-drawing openings repeat the definitions of styles 2 and 13
    // literally, so change them together. Equal \li and negative \fi values make a hanging indent
    // for the heading number.
    static constexpr Style kStyles[] = {
        {"{%s\\snext0 Normal;}", "\\s1\\qj\\f0\\fs22 "},
        {"{%s\\snext1 Verbatim;}", "\\s2\\ql\\f1\\fs22 "},
        {"{%s\\snext2 Chapter;}", "\\s3\\ql\\b\\f0\\fs50 "},
        {"{%s\\snext3 Node1;}", "\\s4\\ql\\b\\f0\\fs36\\li567\\fi-567 "},
        {"{%s\\snext4 Node2;}", "\\s5\\ql\\b\\f0\\fs28\\li907\\fi-907 "},
        {"{%s\\snext5 Node3;}", "\\s6\\ql\\b\\f0\\fs22\\li1134\\fi-1134 "},
        {"{%s\\snext6 Node4;}", "\\s7\\ql\\b\\f0\\fs22\\li1248\\fi-1248 "},
        {"{%s\\snext7 Chapter*;}", "\\s8\\ql\\b\\f0\\fs50 "},
        {"{%s\\snext8 Node1*;}", "\\s9\\ql\\b\\f0\\fs36 "},
        {"{%s\\snext9 Node2*;}", "\\s10\\ql\\b\\f0\\fs28 "},
        {"{%s\\snext10 Node3*;}", "\\s11\\ql\\b\\f0\\fs22 "},
        {"{%s\\snext12 Node4*;}", "\\s12\\ql\\b\\f0\\fs22 "},
        {"{%s\\snext13 LineDraw;}", "\\s13\\ql\\f2\\fs22 "}};
    kiv::out_text("{\\stylesheet");
    for (const Style& s : kStyles) {
        std::string line(s.format);
        str::replace_once(line, "%s", s.definition);
        out_line(line);
    }
    // Four lines of four colours, so row 1 writes entries 4 to 7. The semicolon right after
    // \colortbl leaves colour 0 as the reader's default, which makes the first table entry colour
    // 1.
    for (int row = 0; row < 4; ++row) {
        std::string line = row == 0 ? "{\\colortbl;" : "";
        for (int i = 0; i < 4; ++i) line += kColours[row * 4 + i];
        out_line(line);
    }
    out_line("}");
    out_line("}");
    out_line("\\paperw11904\\paperh16836");
    // In twips, with 1134 about 2 cm. The text width is 11904 - 2 * 1134 = 9636, which is also the
    // right tab stop of the headlines; changing paper or side margins means changing that stop
    // too.
    out_line("\\margl1134\\margr1134\\margt1984\\margb1984");
    out_line("\\pgnstart1\\ftnbj\\ftnrestart\\facingp\\margmirror\\makeback");
    out_line("\\sectd\\pgndec\\headery1134\\footery1134\\cols1\\colsx567\\pgndec");
    std::string title = tp::combined_title();
    const std::string& page = kiv::lang_state.words.page;
    // Left and right pages get mirrored headlines, with the page number on the outer edge and the
    // title on the inner one. This relies on \facingp above; without a title neither is written.
    if (!title.empty() && !kiv::switches.no_headlines) {
        out_line("{\\headerl\\pard\\plain\\pard\\tqr\\tx9636\\f0\\fs22 {\\i " + page +
                 " \\chpgn\\tab " + title + "}\\par}");
        out_line("{\\headerr\\pard\\plain\\pard\\tqr\\tx9636\\f0\\fs22 {\\i " + title + "\\tab " +
                 page + " \\chpgn}\\par}");
    }
    out_line("{\\info");
    if (!info.author.empty()) out_line("  {\\author " + info.author + "}");
    if (!title.empty()) out_line("  {\\title " + title + "}");
    out_line(str::strf("  {\\doccomm KIV Release %s Patchlevel %s}", kRelease, kPatchlevel));
    const kiv::LangState& l = kiv::lang_state;
    out_line(str::strf("  {\\creatim\\yr%d\\mo%d\\dy%d\\hr%d\\min%d}", l.year, l.month, l.day,
                       l.hour, l.minute));
    out_line("  {\\version1}{\\nofpages0}{\\nofwords0}{\\nofchars0}{\\edmins0}");
    out_line("}");
    // Leaves the paragraph in the body style, so the first text of the document needs no
    // formatting of its own.
    out_line("\\pard\\plain");
    out_line("\\s1\\qj\\f0\\fs22 ");
}

// Like rtf_header(), leaves the outer brace open until the document ends.
void winhelp_header() {
    std::string prop = kiv::settings.rtf_propfont;
    if (prop.empty()) prop = format() == Format::wh4 ? "MS Sans Serif" : "Times New Roman";
    out_line("{\\rtf1\\ansi \\deff0");
    out_line("{\\fonttbl");
    out_line(" {\\f0\\fswiss " + prop + ";}");
    out_line(" {\\f1\\fswiss Courier New;}{\\f2\\ftech Symbol;}");
    out_line("}");
    out_line("{\\colortbl;");
    for (const char* colour : kColours) out_line(colour);
    out_line("}");
    // Written without a line end, so the text colour setting joins the same line. The default size
    // is 8 points for WinHelp 4 and 11 for the others.
    kiv::out_text(format() == Format::wh4 ? "\\f0\\fs16" : "\\f0\\fs22");
    out_line(kiv::settings.win_textcolor);
}

void info_start() {
    std::string title = tp::combined_title();
    out_line("\\input texinfo @c-*-texinfo-*-");
    out_line("@c %**start of header");
    // Takes the output name without its suffix, so "manual" gives "manual.info".
    out_line("@setfilename " + kiv::run.output.parts.name + ".info");
    if (chr::writes_utf8()) out_line("@documentencoding UTF-8");
    out_line("@settitle " + or_unknown(title));
    out_line("@c %**end of header");
    // Every node names "Top" as its first previous and up node; the table of contents writes
    // that node. Without one, a bare Top node keeps the file readable for makeinfo.
    if (!kiv::settings.toc_used) {
        // Node 1 is asked for only when there is one. In a document without nodes the field
        // between the commas stays empty.
        std::string first = toc::node_count() > 0 ? toc::info_node_title(1) : std::string();
        out_line("");
        out_line("@node Top, " + first + ", (dir), (dir)");
        out_line("@top " + or_unknown(title));
    }
}

void linuxdoc_start() {
    const tp::DocInfo& info = tp::docinfo();
    out_line("<!doctype linuxdoc system>\n");
    out_line(kiv::switches.use_style_book ? "<book>\n" : "<article>\n");
    std::string title = tp::combined_title();
    if (!title.empty()) out_line("<title>" + title);
    if (!info.author.empty() || !info.addresses.empty()) {
        // Author and addresses share one line, with a comma only after existing text: author A
        // with B and C gives "A, B, C", and without an author "B, C".
        std::string line = info.author;
        for (const std::string& address : info.addresses) {
            if (!line.empty()) line += ", ";
            line += address;
        }
        out_line("<author>" + line);
    }
    if (!info.date.empty()) out_line("<date>" + info.date);
}

// Builds the .TH line from program name, manual section, date and author. The section defaults to
// 1 and a missing date to the language's word for today; a missing author is left off, being last.
void nroff_start() {
    const tp::DocInfo& info = tp::docinfo();
    std::string line = ".TH " + or_unknown(info.program);
    line += kiv::settings.nroff_type.empty() ? " 1" : " " + kiv::settings.nroff_type;
    line += " \"" + (info.date.empty() ? kiv::lang_state.words.today : info.date) + "\"";
    if (!info.author.empty()) line += " \"" + info.author + "\"";
    out_line(line);
}

void ps_start() {
    write_ps_prologue();
    // The margins and line spacing are defined before "setup" is called, so their values are in
    // place when it runs.
    out_line("/topmargin    792 def");
    out_line("/lowermargin   72 def");
    out_line("/rightmargin  540 def");
    out_line("/leftmargin    90 def");
    out_line("/linespacing  1.5 def");
    out_line("setup");
}

// Closes a C or Pascal output with a comment naming the output file and the converter, if the
// switch asks for it. The first line opens the comment and the last one closes it, so the three
// lines belong together.
void source_end() {
    if (!kiv::switches.use_about_kiv) return;
    bool c = format() == Format::src;
    std::string hashes(62, '#');
    out_line("");
    out_line(std::string(c ? "/*" : "(*") + "  " + hashes);
    const file::PathParts& out = kiv::run.output.parts;
    out_line(str::strf("    # @(#) %s%s - made with KIV Release %s Patchlevel %s for %s",
                       out.name.c_str(), out.suffix.c_str(), kRelease, kPatchlevel, "DOS"));
    out_line("    " + hashes + " " + (c ? "*/" : "*)"));
}

}  // namespace

// Covers the formats that need text ahead of the document commands; the others start in
// cmd_begin_document(). The no_preamble switch suppresses this header alone, not the start written
// there.
void env_output_header() {
    if (kiv::switches.no_preamble) return;
    switch (format()) {
    case Format::tex: case Format::pdf: tex_header(); break;
    case Format::lyx: lyx_header(); break;
    case Format::drc: drc_header(); break;
    default: break;
    }
}

void cmd_begin_document() {
    // A repeated command is reported and writes nothing, which keeps a second header out of the
    // output.
    if (env_frame.begun) {
        msg::msg_error("'%s' called twice", "!begin_document");
        return;
    }
    kiv::run.document_body = true;
    switch (format()) {
    // The page header already takes up lines, so its result becomes the starting line count of the
    // first page.
    case Format::man: kiv::output_state.man_page_lines = toc::man_page_header(); break;
    case Format::stg: case Format::amg: guide_start(); break;
    case Format::tex: case Format::pdf: tex_start(); break;
    case Format::rtf: rtf_header(); break;
    case Format::win: case Format::wh4: case Format::aqv: winhelp_header(); break;
    case Format::html: case Format::hh: {
        const std::string& html_title = tp::docinfo().htmltitle;
        // A title given for HTML wins over the combined title, and the word for unknown is the
        // last resort.
        toc::html_main_head(!html_title.empty() ? html_title
                                                : or_unknown(tp::combined_title()));
        break;
    }
    case Format::info: info_start(); break;
    case Format::ldoc: linuxdoc_start(); break;
    case Format::nroff: nroff_start(); break;
    case Format::ipf:
        out_line(":userdoc.");
        out_line(":docprof toc=1234.");
        out_line(":title." + or_unknown(tp::combined_title()));
        break;
    case Format::ps: ps_start(); break;
    default: break;
    }
    env_frame.begun = true;
}

// Closes the document from the inside out: open environments, the last node, the about text, the
// appendix, the index, then the end lines of the format. Moving a step would put its text outside
// the structure that should hold it.
void env_end_document() {
    if (kiv::run.end_document_seen) {
        msg::msg_error("'%s' called twice", "!end_document");
        return;
    }
    sty::sty_check_closed();
    // Environments left open would leave the output unbalanced: close them, each reported.
    if (env_stack.depth > 0) env_close_all();
    toc::end_node();
    if (kiv::switches.use_about_kiv) abo::about_write();
    if (format() == Format::html) toc::html_close_page();
    // Done before the index is written, so that the index does not become part of the appendix.
    if (env_frame.appendix) {
        env_frame.appendix = false;
        if (kiv::is_tex(format()))
            out_line("\\end{appendix}\n");
        else if (format() != Format::lyx)
            out_line("");
    }
    kiv::index_write();

    // Cleared after the index, which still counts as body, and before the end lines of the format.
    kiv::run.document_body = false;
    switch (format()) {
    case Format::man:
        // A page footer makes sense only with a page length; 0 lines per page means no paging.
        if (kiv::settings.man_lpp > 0) toc::man_page_footer();
        break;
    case Format::tex: case Format::pdf: out_line("\\end{document}\n"); break;
    // Closes the group opened before \rtf1 by rtf_header() or winhelp_header().
    case Format::rtf: case Format::win: case Format::wh4: case Format::aqv: out_line("}\n"); break;
    case Format::html: case Format::hh:
        out_line(toc::html_font_close());
        toc::html_raw_footer();
        out_line("</body></html>");
        break;
    case Format::info:
        // The contents commands stand inside @iftex, so they act on the printed version and the
        // Info file ignores them.
        if (kiv::settings.toc_used) {
            out_line("@iftex");
            out_line("@shortcontents");
            out_line("@contents");
            out_line("@end iftex");
        }
        out_line("@bye");
        break;
    // Must follow the same switch as linuxdoc_start(), or the end tag would not match the opening
    // one.
    case Format::ldoc: out_line(kiv::switches.use_style_book ? "</book>\n" : "</article>\n"); break;
    case Format::src: case Format::pas: source_end(); break;
    case Format::ipf: out_line(":euserdoc."); break;
    case Format::drc: out_line("%%"); break;
    case Format::ps: out_line("newpage"); break;
    default: break;
    }
    // Set last, and tested on entry, so another call only reports the repetition and adds no
    // second ending.
    kiv::run.end_document_seen = true;
}

}  // namespace env
