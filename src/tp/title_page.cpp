// !maketitle: the title page of every format, and the centred title block of the plain
// tables of contents.
#include <cstdio>

#include "chr/chr.h"
#include "file/file.h"
#include "env/env.h"
#include "kiv/commands.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/toc.h"
#include "tp/tp.h"

namespace tp {

namespace {

using kiv::Format;
using kiv::out_line;
using kiv::out_line_centered;

// Writes the document information in title_state as a title page in the syntax of the current
// output format. maketitle lets one call through, checks that there is something to show and picks
// the writer by format; formats with a similar layout share plain_body, which takes the centring
// function as a parameter. The stored texts are already in the output form, so just the words of
// the document language are recoded here. Absent fields are skipped together with their spacing.
// write_title_lines gives the plain tables of contents a similar block and neither reads nor sets
// the flag that maketitle uses.
const DocInfo& info() { return title_state.info; }

// A word of the document language in the output format's form.
std::string word(const std::string& w) {
    // Works on a copy, because recoding the language table itself would convert a word again at
    // its next use.
    std::string s = w;
    chr::recode(s, 1, chr::kSystem);
    return s;
}
std::string by() { return word(kiv::lang_state.words.by); }
std::string title_word() { return word(kiv::lang_state.words.title); }
std::string contents_word() { return word(kiv::lang_state.words.contents); }

// Decides whether maketitle writes a page. Fields such as the icons, the HTML title and the
// webmaster entries do not count, so a document that gives nothing else gets the error message
// there.
bool has_title_data() {
    const DocInfo& d = info();
    return !d.title.empty() || !d.program.empty() || !d.version.empty() || !d.date.empty() ||
           !d.author.empty() || !d.addresses.empty() || !d.programimage.empty() ||
           !d.authorimage.empty();
}

bool toc_wanted() { return kiv::settings.toc_used; }

// Writes `form` with the text when the text is given.
void line_if(const std::string& text, const char* form) {
    // The form is a printf format and must hold exactly one %s. The text is passed as an argument,
    // so a percent sign in it is printed as it stands.
    if (!text.empty()) out_line(str::strf(form, text.c_str()));
}
void centred_if(const std::string& text, bool blank_after) {
    if (text.empty()) return;
    out_line_centered(text);
    if (blank_after) out_line("");
}

// The HTML form of an image of the document information, in a centred paragraph. Only the
// HTML formats can show a picture here; elsewhere the text stands in for it.
bool html_image(const std::string& path) {
    // The result tells the caller whether a picture was written; on false, html_title falls back
    // to the program name.
    if (path.empty() || !kiv::is_html(kiv::fmt()) || kiv::switches.no_images) return false;
    file::PathParts p = file::fsplit(path);
    // The suffix of the given path is replaced by the configured one, so "logo.bmp" is referenced
    // as "logo.gif" when that is ".gif".
    std::string name = p.drive + p.directory + p.name + kiv::settings.img_suffix;
    std::string size;
    if (!kiv::switches.no_img_size && kiv::settings.img_suffix == ".gif") {
        const file::PathParts& out = kiv::run.output.parts;
        // The picture is looked up from the directory of the output file, as the browser will
        // resolve a relative reference. If the header can't be read, an error is reported and the
        // tag is still written, without size attributes.
        std::FILE* fp = std::fopen((out.drive + out.directory + name).c_str(), "rb");
        unsigned char h[10];
        if (fp && std::fread(h, 1, sizeof h, fp) == sizeof h && h[0] == 'G' && h[1] == 'I' &&
            h[2] == 'F')
            size = str::strf(" width=\"%u\" height=\"%u\"", h[6] | (h[7] << 8u),
                             h[8] | (h[9] << 8u));
        else
            msg::msg_error("couldn't read GIF header of <%s>", name.c_str());
        // The error branch is also reached with an open file of the wrong kind, so closing depends
        // on fp alone.
        if (fp) std::fclose(fp);
    }
    out_line("<p align=center>");
    out_line("<img src=\"" + name + "\" alt=\"\"" + size + ">");
    out_line("</p>");
    return true;
}

void tex_title() {
    const DocInfo& d = info();
    out_line("\\begin{titlepage}");
    out_line("\\begin{center}");
    if (!d.title.empty()) {
        line_if(d.title, "{\\Large %s} \\\\");
        out_line("\\bigskip");
    }
    if (!d.program.empty()) {
        line_if(d.program, "{\\Huge %s} \\\\");
        out_line("\\bigskip");
    }
    if (!d.version.empty()) {
        line_if(d.version, "{\\large %s} \\\\");
        out_line("\\bigskip");
    }
    line_if(d.date, "{\\large %s} \\\\");
    if (!d.author.empty() || !d.authorimage.empty()) {
        // The stretching space moves the author block to the foot of the page; the title above
        // keeps its natural spacing.
        out_line("\\vfill");
        out_line(by() + "\\\\");
        out_line("\\medskip");
    }
    line_if(d.author, "%s \\\\");
    for (const std::string& a : d.addresses) line_if(a, "%s \\\\");
    out_line("\\end{center}");
    out_line("\\end{titlepage}");
    out_line("");
}

// Starts a new paragraph of the given layout; with `blank` an empty line separates the paragraph
// settings from the text.
void lyx_centred(const char* layout, const std::string& text, bool blank) {
    out_line(layout);
    out_line("\\align center");
    if (blank) out_line("");
    out_line(text);
}

void lyx_title() {
    const DocInfo& d = info();
    out_line("\\layout Title");
    out_line("\\fill_top");
    out_line("");
    if (!d.title.empty()) {
        lyx_centred("\\layout Section*", d.title, false);
        out_line("\\newline");
    }
    // The program starts no layout of its own. It continues the title's paragraph after the
    // \newline, or the opening Title paragraph when no title is given.
    line_if(d.program, "\\size giant %s");
    if (!d.version.empty()) lyx_centred("\\layout Subsection*", d.version, false);
    if (!d.date.empty()) lyx_centred("\\layout Subsection*", d.date, false);
    if (!d.author.empty()) {
        out_line("\\fill_bottom");
        lyx_centred("\\layout Subsubsection*", by(), true);
        lyx_centred("\\layout Subsection*", d.author, true);
    }
    for (const std::string& a : d.addresses) lyx_centred("\\layout Subsection*", a, false);
}

void info_title() {
    const DocInfo& d = info();
    out_line("@titlepage");
    out_line("@sp 1");
    // Pointers avoid copying the strings, and an empty field skips its @sp line as well, so it
    // leaves no gap.
    for (const std::string* s : {&d.title, &d.program}) {
        if (s->empty()) continue;
        out_line("@center @titlefont{" + *s + "}");
        out_line("@sp 1");
    }
    for (const std::string* s : {&d.version, &d.date}) {
        if (s->empty()) continue;
        out_line("@center " + *s);
        out_line("@sp 1");
    }
    if (!d.author.empty()) {
        out_line("@sp 10");
        out_line("@center " + by());
        out_line("@sp 1");
        out_line("@center " + d.author);
    }
    for (const std::string& a : d.addresses) out_line("@center " + a);
    out_line("@end titlepage");
    out_line("");
}

// The body shared by amg, tvh, asc and man: title and program each with an empty line,
// version and date, the author block and the addresses.
void plain_body(void (*centre)(std::string_view)) {
    const DocInfo& d = info();
    // Only the optional fields need this test. The author block below checks the author once,
    // because its "by" line must not appear without a name.
    auto centred = [centre](const std::string& s, bool blank) {
        if (s.empty()) return;
        centre(s);
        if (blank) out_line("");
    };
    centred(d.title, true);
    centred(d.program, true);
    centred(d.version, false);
    centred(d.date, false);
    if (!d.author.empty()) {
        out_line("");
        centre(by());
        out_line("");
        centre(d.author);
    }
    for (const std::string& a : d.addresses) centre(a);
}

// Must come last in stg_title and amg_title, since it closes the @node they opened. The contents
// word goes inside that node, and only when a table of contents is used.
void guide_contents_end() {
    if (toc_wanted()) {
        out_line("");
        out_line_centered(contents_word());
    }
    out_line("@endnode");
    out_line("");
}

void stg_title() {
    const DocInfo& d = info();
    out_line("");
    out_line("@node \"" + title_word() + "\"");
    out_line("");
    // Automatic references stay off for the title block, so that words in it which match node
    // names do not turn into links. They are on again before guide_contents_end writes the
    // contents word, which carries no explicit link.
    out_line("@autorefoff");
    centred_if(d.title, true);
    centred_if(d.program, true);
    centred_if(d.version, false);
    centred_if(d.date, false);
    if (!d.author.empty() || !d.authorimage.empty()) {
        out_line("");
        out_line_centered(by());
    }
    if (!d.author.empty()) {
        out_line("");
        out_line_centered(d.author);
    }
    for (const std::string& a : d.addresses) out_line_centered(a);
    out_line("@autorefon");
    out_line("");
    guide_contents_end();
}

void amg_title() {
    out_line("");
    // The first string is the node's name, by which links reach it; the second is the window
    // title, for example "Manual Foo" from the title "Manual" and the program "Foo".
    out_line("@node \"" + title_word() + "\" \"" + combined_title() + "\"");
    out_line("");
    plain_body(out_line_centered);
    out_line("");
    guide_contents_end();
}

void drc_title() {
    std::string t = combined_title();
    // The page header needs a title, so the word for "unknown" fills in when title and program are
    // both absent.
    out_line("%% 1, " + (t.empty() ? word(kiv::lang_state.words.unknown) : t));
    // The opening screen is a block of full lines.
    plain_body(kiv::out_line_centered_padded);
    out_line("");
    out_line("");
}

void plain_title() {
    plain_body(out_line_centered);
    // Addresses end without an empty line of their own, so one is added to set them off from the
    // text that follows.
    if (!info().addresses.empty()) out_line("");
    out_line("");
    out_line("");
    if (kiv::fmt() == Format::man) kiv::cmd::newpage();
}

void source_title() {
    const DocInfo& d = info();
    const bool c = kiv::fmt() == Format::src;
    // The frame is 62 wide: "# " and the 60 columns in which boxed centres its text. The comment
    // opener and two blanks take 4 columns, as the four blanks before each "#" do, so the left
    // edge lines up.
    const std::string hashes(62, '#');
    auto boxed = [](const std::string& s) { out_line("    # " + kiv::center_in_width(s, 60)); };
    out_line(std::string(c ? "/*" : "(*") + "  " + hashes);
    for (const std::string* s : {&d.title, &d.program}) {
        if (s->empty()) continue;
        boxed(*s);
        out_line("    #");
    }
    // Version and date stand at the left edge of the frame, unlike the centred fields around them.
    line_if(d.version, "    # %s");
    line_if(d.date, "    # %s");
    if (!d.author.empty()) {
        out_line("    #");
        boxed("Copyright (C) by");
        out_line("    #");
        boxed(d.author);
    }
    for (const std::string& a : d.addresses) boxed(a);
    out_line("    #");
    out_line("    " + hashes + " " + (c ? "*/" : "*)"));
}

void rtf_title() {
    const DocInfo& d = info();
    out_line("\\par");
    // Centring holds for the following paragraphs until the \ql at the end; font sizes count half
    // points, so \fs36 is 18 point. The braces in the forms keep each size to its own line.
    out_line("\\qc ");
    line_if(d.title, "{\\fs36 %s}\\par\\par");
    line_if(d.program, "{\\fs60 %s}\\par\\par");
    line_if(d.version, "{\\fs28 %s}\\par");
    line_if(d.date, "{\\fs28 %s}\\par");
    if (!d.author.empty() || !d.addresses.empty()) {
        // Pushes the author block towards the foot of the page.
        std::string pars;
        // Each address takes one of the 25 lines, so the block ends at about the same height: 3
        // addresses leave 22 empty paragraphs. With at most kMaxAddresses (20) entries, at least 5
        // remain.
        for (size_t i = d.addresses.size(); i < 25; ++i) pars += "\\par";
        out_line(pars);
        out_line("\\par");
    }
    if (!d.author.empty()) {
        out_line(by() + "\\par\\par");
        out_line(d.author + "\\par");
    }
    for (const std::string& a : d.addresses) out_line(a + "\\par");
    out_line("\\ql");
    out_line("\\page");
}

void winhelp_title() {
    const DocInfo& d = info();
    const bool aqv = kiv::fmt() == Format::aqv;
    // Called before the topic is opened, so that whatever it writes for the preceding node comes
    // ahead of the brace below.
    toc::end_node();
    out_line("");
    out_line("{");
    // The footnote marks carry the topic's data: # is the context id that jumps use, $ the title
    // and K the keyword for the index.
    out_line("#{\\footnote # KIVN0000}");
    out_line("${\\footnote $ " + title_word() + "}");
    out_line("K{\\footnote K " + title_word() + "}");
    if (!kiv::switches.no_buttons) {
        out_line("+{\\footnote 00001:002}");
        out_line("!{\\footnote ! DisableButton(\"BTN_UP\") }");
    }
    // \pard ends the centring after each line. The aqv forms have no braces round the text, so the
    // program line there needs \plain to drop its large font; elsewhere the closing brace does
    // that.
    const char* plain = aqv ? "\\qc %s\\par\\pard" : "\\qc{%s}\\par\\pard";
    line_if(d.title, aqv ? "\\qc %s\\par\\pard\\par" : "\\qc{\\fs28 %s}\\par\\pard");
    line_if(d.program, aqv ? "\\qc\\fs48 %s\\par\\pard\\plain" : "\\qc{\\fs48 %s}\\par\\pard");
    line_if(d.version, plain);
    line_if(d.date, plain);
    if (!d.author.empty() || !d.authorimage.empty())
        line_if(by(), aqv ? "\\par\\qc %s\\par\\pard" : "\\par\\qc{%s}\\par\\pard");
    line_if(d.author, plain);
    for (const std::string& a : d.addresses) line_if(a, plain);
    out_line("\\par\\par");
    if (toc_wanted()) {
        const std::string contents = contents_word();
        // The double-underlined text is the visible link and the hidden \v text its target. For
        // aqv the target is the contents word itself, for the others the help id made from the
        // label number of node 0.
        if (aqv)
            out_line("\\qc {\\uldb " + contents + "}{\\v " + contents + "}\\par\\pard");
        else
            out_line("\\qc{{\\uldb " + contents + "}{\\v " +
                     toc::node_help_id(toc::node(0).label_number) + "}}\\par\\pard");
    }
    // Closes the group opened before the footnotes; \page ends the topic.
    out_line("}\\page");
}

void html_title() {
    const DocInfo& d = info();
    line_if(d.title, "<h2 align=center>%s</h2>");
    // The picture takes the place of the program name. If html_image writes nothing, because there
    // is no path or images are switched off, the name appears as a heading.
    if (!html_image(d.programimage)) line_if(d.program, "<h1 align=center>%s</h1>");
    const bool block =
        !d.version.empty() || !d.date.empty() || !d.author.empty() || !d.addresses.empty();
    if (block) out_line("<p align=center>");
    line_if(d.version, "%s<br>");
    line_if(d.date, "%s<br>");
    if (!d.author.empty() || !d.authorimage.empty()) out_line("<br>" + by() + "<br>");
    // html_image must stay on the left of the && because it writes the picture; after the text
    // tests it would be skipped for an image without author and addresses. It ends its own
    // paragraph, so a centred one is reopened for the lines that follow.
    if (html_image(d.authorimage) && (!d.author.empty() || !d.addresses.empty()))
        out_line("<p align=center>");
    line_if(d.author, "%s<br>");
    for (const std::string& a : d.addresses) line_if(a, "%s<br>");
    if (block) out_line("<p>");
    if (toc_wanted()) out_line("<hr>");
}

void tvh_title() {
    out_line("");
    out_line(".topic " + title_word() + "=0");
    out_line("");
    plain_body(out_line_centered);
    out_line("");
    out_line("");
    if (toc_wanted()) {
        const std::string contents = contents_word();
        // Centred before the link syntax is put in, so that only the visible text counts:
        // "Contents" is placed as 8 columns, not as the 19 of "{Contents:Contents}".
        std::string line = kiv::center_in_width(contents, kiv::settings.parwidth);
        str::replace_once(line, contents, "{" + contents + ":" + contents + "}");
        out_line(line);
    }
    out_line("");
}

}  // namespace

void maketitle() {
    if (title_state.title_written) {
        msg::msg_error("'%s' called twice", "!maketitle");
        return;
    }
    // Set before the data check, so a second call reports the repetition even when the first found
    // no data and wrote nothing.
    title_state.title_written = true;
    if (!has_title_data()) {
        msg::msg_error("no title data available");
        return;
    }
    switch (kiv::fmt()) {
    case Format::tex: case Format::pdf: tex_title(); break;
    case Format::lyx: lyx_title(); break;
    case Format::info: info_title(); break;
    case Format::stg: stg_title(); break;
    case Format::amg: amg_title(); break;
    case Format::drc: drc_title(); break;
    case Format::asc: case Format::man: plain_title(); break;
    case Format::src: case Format::pas: source_title(); break;
    case Format::rtf: rtf_title(); break;
    case Format::win: case Format::wh4: case Format::aqv: winhelp_title(); break;
    case Format::html: case Format::hh: html_title(); break;
    case Format::tvh: tvh_title(); break;
    // A format without a case gets no title page and no message.
    default: break;
    }
}

void write_title_lines() {
    const DocInfo& d = info();
    centred_if(d.title, true);
    centred_if(d.program, true);
    centred_if(d.version, false);
    centred_if(d.date, false);
    // Only the author's name brings the "by" line here; an author image alone does not, unlike in
    // stg_title.
    if (!d.author.empty()) {
        out_line("");
        out_line_centered(by());
        out_line("");
        out_line_centered(d.author);
    }
    for (const std::string& a : d.addresses) out_line_centered(a);
    // Written even when the fields are all empty, so the caller gets at least one line from this
    // block.
    out_line("");
}

}  // namespace tp
