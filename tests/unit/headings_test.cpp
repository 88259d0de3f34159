// Node headings and node frames, one document per format family, with the expected lines
// worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "toc/toc.h"

namespace {

using kiv::Format;
using Lines = std::vector<std::string>;

// A step of a document: a node, an alias or a label after the latest node, or a setting.
struct Step {
    enum Kind { node, alias, label, mapping } kind;
    // Read for node steps alone; the helpers for the other kinds pass 0.
    int level = 1;
    std::string text;
    bool invisible = false;
    bool popup = false;
};
// Takes invisible before popup, while toc::add_node() and toc::cmd_node() take popup first. Both
// are bool, so a swap would still compile.
Step n(int level, std::string title, bool invisible = false, bool popup = false) {
    return {Step::node, level, std::move(title), invisible, popup};
}
Step alias(std::string name) { return {Step::alias, 0, std::move(name)}; }
Step label(std::string name) { return {Step::label, 0, std::move(name)}; }
Step mapping(std::string value) { return {Step::mapping, 0, std::move(value)}; }

// Runs a small document through both passes and hands back what was written, as lines. The
// program's state is global, so the fixture resets it before and after a test. Tests that need a
// second document call TearDown() and SetUp() themselves; neither touches toc_written_, which
// keeps its value across such a pair.
class HeadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::reset_options();
        kiv::reset_all();
        out_ = std::tmpfile();
        // Messages get a file of their own, so they cannot mix with the output under test.
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
    }
    // The log and the output are detached before their files are closed, so that nothing written
    // later goes to a closed file.
    void TearDown() override {
        msg::msg_set_log(nullptr);
        kiv::run.out = nullptr;
        std::fclose(out_);
        std::fclose(log_);
        kiv::reset_all();
        kiv::reset_options();
    }

    static void set_line(const std::string& line) {
        // Without this the words of the step before would still be there when the new line is
        // added.
        kiv::clear_words();
        kiv::add_words(line);
    }

    // Pass 1 over the steps, then pass 2 with output captured; the last node is closed.
    void convert(Format f, const std::vector<Step>& steps, bool appendix_at_last = false) {
        kiv::options.format = f;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            // Set just before the last step is added, so the nodes before it are already entered
            // as chapters. With Intro and Notes this gives chapter 1 and appendix A.
            if (appendix_at_last && i + 1 == steps.size()) kiv::settings.appendix_present = true;
            // The toc functions for nodes take no title; they find it in the words of this line,
            // after a command word that stands for any command.
            set_line("!cmd " + s.text);
            switch (s.kind) {
            // A failed ASSERT_TRUE leaves convert() only, which must return void for it; the
            // calling test goes on to its own comparison.
            case Step::node: ASSERT_TRUE(toc::add_node(s.level, s.popup, s.invisible)); break;
            case Step::alias: toc::add_alias(s.text, false); break;
            case Step::label: toc::add_label(s.text, false, false); break;
            case Step::mapping: toc::set_mapping(s.text); break;
            }
        }
        toc::begin_pass2();
        if (toc_written_) toc::mark_toc_written();
        // Set after pass 1, so the captured text comes from pass 2.
        kiv::run.out = out_;
        // Only nodes and aliases are run again. Labels and mappings take effect through what pass
        // 1 stored, as with the 5 that turns up as a second # footnote in the WinHelp test.
        for (const Step& s : steps) {
            set_line("!cmd " + s.text);
            if (s.kind == Step::node) toc::cmd_node(s.level, s.popup, s.invisible);
            if (s.kind == Step::alias) toc::cmd_alias();
        }
        // A node is closed when the next one starts, so the last one needs this call to get its
        // closing lines, such as the bottom line and \end in Pure C help.
        toc::end_node();
    }

    // Two buffers have to be emptied in this order, the program's own into out_ and then that of
    // stdio, before the file is read from its start. Nothing is cut off afterwards: a second
    // document written to the same file is returned together with the first.
    Lines lines() {
        kiv::flush_output_of(out_);
        std::fflush(out_);
        std::rewind(out_);
        std::string s;
        char buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, out_)) > 0) s.append(buf, got);
        Lines out;
        size_t start = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // An empty line becomes an empty string, and a newline at the very end adds no entry:
            // "a\n\nb\n" gives a, an empty string and b.
            if (s[i] == '\n') {
                out.push_back(s.substr(start, i - start));
                start = i + 1;
            }
        }
        if (start < s.size()) out.push_back(s.substr(start));
        return out;
    }

    std::FILE* out_ = nullptr;
    std::FILE* log_ = nullptr;
    bool toc_written_ = false;
};

TEST_F(HeadingTest, AscHeadingsOfAllLevels) {
    convert(Format::asc, {n(1, "Intro"), n(2, "Setup"), n(3, "Disk"), n(4, "Cable")});
    // The underline covers the number and the two spaces too: "1.1  Setup" has 10 characters and
    // gets 10 signs. Level 1 has two blank lines in front, the other levels one, and level 4 has
    // no underline.
    Lines want = {
        "", "", "1  Intro", "********", "",
        "", "1.1  Setup", "==========", "",
        "", "1.1.1  Disk", "-----------", "",
        "", "1.1.1.1  Cable", "",
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(HeadingTest, AscTitleStylesAreConverted) {
    convert(Format::asc, {n(1, "(!B)Intro(!b)")});
    // The length is taken after the styles are converted: the two stars around Intro count, which
    // makes 1 + 2 + 7 = 10.
    EXPECT_EQ(lines(), (Lines{"", "", "1  *Intro*", "**********", ""}));
}

TEST_F(HeadingTest, AscWithoutNumbersAndWithTheStyleBook) {
    kiv::switches.no_numbers = true;
    convert(Format::asc, {n(1, "Intro"), n(2, "Setup")});
    EXPECT_EQ(lines(), (Lines{"", "", "Intro", "*****", "", "", "Setup", "=====", ""}));

    // Starts a new document with empty files and reset switches, so the number left out above is
    // back in the next heading.
    TearDown();
    SetUp();
    kiv::switches.use_style_book = true;
    convert(Format::asc, {n(1, "Intro")});
    const std::string rule(70, '=');
    EXPECT_EQ(lines(), (Lines{"", "", rule, "Kapitel 1", "", "Intro", rule, ""}));

    TearDown();
    SetUp();
    kiv::switches.use_style_book = true;
    // Has to follow SetUp(), which resets the language. Without the command the chapter word is
    // Kapitel, as in the document before.
    ASSERT_TRUE(kiv::language_command("english"));
    convert(Format::asc, {n(1, "Intro"), n(1, "Notes")}, true);
    EXPECT_EQ(lines(), (Lines{"", "", rule, "Chapter 1", "", "Intro", rule, "",
                              "", "", rule, "Appendix A", "", "Notes", rule, ""}));
}

TEST_F(HeadingTest, ManAndNroffHeadings) {
    convert(Format::man, {n(1, "Intro"), n(2, "Set"), n(3, "Disk"), n(4, "Cable")});
    // Level 1 is overstruck in capitals, level 2 overstruck as typed, and levels 3 and 4 are
    // plain.
    EXPECT_EQ(lines(), (Lines{"", " I\bIN\bNT\bTR\bRO\bO", "", " S\bSe\bet\bt", "", " Disk",
                              "", " Cable"}));

    TearDown();
    SetUp();
    convert(Format::nroff, {n(1, "Intro"), n(2, "Setup")});
    EXPECT_EQ(lines(), (Lines{".SH INTRO", ".SH Setup"}));

    // A placeholder marker in the title keeps its index byte when the title goes to capitals.
    TearDown();
    SetUp();
    // The index byte here is a lower-case q, which plain capitalising would turn into Q, the index
    // of a different placeholder.
    convert(Format::nroff, {n(1, "see \x1b\x03q\x1b now")});
    EXPECT_EQ(lines(), (Lines{".SH SEE \x1b\x03q\x1b NOW"}));
}

TEST_F(HeadingTest, ManPageFooterAndHeader) {
    // There is no convert() in this test, so the format and the output file are set by hand.
    kiv::options.format = Format::man;
    kiv::run.out = out_;
    toc::man_page_footer();
    EXPECT_EQ(toc::man_page_header(), 0);  // no program name: no header
    EXPECT_EQ(lines(), (Lines{"", std::string(32, ' ') + "- 1 -", ""}));
    EXPECT_EQ(kiv::output_state.lines, 0);  // written beside the line count
}

struct TexCase {
    Format format;
    Lines want;
};
// GoogleTest finds this function through the namespace of TexCase, so the two must stay together.
// It makes a failure show the format keyword in place of the raw bytes of the struct.
void PrintTo(const TexCase& c, std::ostream* os) { *os << kiv::format_keyword(c.format); }

class TexHeadingTest : public HeadingTest, public ::testing::WithParamInterface<TexCase> {};

TEST_P(TexHeadingTest, SectionsLabelsAndPdfOutlines) {
    // An invisible node gets the starred form of its section. In the pdf rows an alias takes a
    // destination number as a node does: Intro is 1, Start 2, Hidden 3 and Setup 4. The count of 2
    // in Intro's outline entry is its two subnodes, the hidden one included.
    convert(GetParam().format,
            {n(1, "Intro"), alias("Start"), n(2, "Hidden", true), n(2, "Setup")});
    EXPECT_EQ(lines(), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TexHeadingTest,
    ::testing::Values(
        TexCase{Format::tex,
                {"", "\\section{Intro}", "\\label{Intro}", "\\label{Start}", "",
                 "\\subsection*{Hidden}", "\\label{Hidden}", "", "\\subsection{Setup}",
                 "\\label{Setup}"}},
        TexCase{Format::pdf,
                // The alias gets a destination of its own, which links to it jump to.
                {"", "\\section{Intro}", "\\label{Intro}", "\\label{Start}",
                 "\\pdfdest num 2 fitbh", "\\pdfdest num 1 fitbh", "\\pdfoutline goto num 1 count 2 {Intro}", "",
                 "\\subsection*{Hidden}", "\\label{Hidden}", "\\pdfdest num 3 fitbh",
                 "\\pdfoutline goto num 3 count 0 {Hidden}", "", "\\subsection{Setup}",
                 "\\label{Setup}", "\\pdfdest num 4 fitbh",
                 "\\pdfoutline goto num 4 count 0 {Setup}"}}),
    [](const ::testing::TestParamInfo<TexCase>& info) {
        // The result becomes part of the test name, which GoogleTest wants unique and free of
        // blanks and punctuation.
        return std::string(kiv::format_keyword(info.param.format));
    });

TEST_F(HeadingTest, StyleBookMovesLatexAndLyxLevelsUp) {
    kiv::switches.use_style_book = true;
    convert(Format::tex, {n(1, "Intro"), n(2, "Setup", true)});
    // With the style book, level 1 is a chapter and level 2 a section, where the tests above get
    // section and subsection.
    EXPECT_EQ(lines(), (Lines{"", "\\chapter{Intro}", "\\label{Intro}", "", "\\section*{Setup}",
                              "\\label{Setup}"}));

    TearDown();
    SetUp();
    convert(Format::lyx, {n(1, "Intro"), n(2, "Hidden", true)});
    EXPECT_EQ(lines(), (Lines{"\\layout Section", "Intro", "", "\\layout Subsection*", "Hidden",
                              ""}));
}

TEST_F(HeadingTest, InfoNodeLinesNameTopAndTheNeighbours) {
    convert(Format::info, {n(1, "Intro"), n(2, "Setup"), n(1, "End")}, true);
    // The fields after @node are the name, the next node, the previous one and the parent. Next
    // and previous follow the reading order across levels, so End names Setup and not Intro. The
    // last node leaves next empty, and Top stands in where there is no previous node or parent.
    EXPECT_EQ(lines(), (Lines{"", "@node Intro, Setup, Top, Top", "@chapter Intro", "",
                              "@node Setup, End, Intro, Intro", "@section Setup", "",
                              "@node End, , Setup, Top", "@appendix End"}));
}

// A parent or neighbour is named as its own heading shows it: no "!/", no hyphenation marks, the
// non-breaking space in the format's form.
TEST_F(HeadingTest, OtherNodesAreNamedAsTheirHeadingsShowThem) {
    const std::string title = "Fish!-ing\x1a~and !/bang";
    convert(Format::info, {n(1, title), n(2, "Sub")});
    EXPECT_EQ(lines(), (Lines{"", "@node Fishing and !bang, Sub, Top, Top",
                              "@chapter Fishing and !bang", "",
                              "@node Sub, , Fishing and !bang, Fishing and !bang",
                              "@section Sub"}));
    // Only the program's state is reset here, not the files, so lines() below returns the info
    // text as well. This is why the test looks for a single line and does not compare the whole
    // list.
    kiv::reset_all();
    convert(Format::stg, {n(1, title), n(2, "Sub")});
    Lines got = lines();
    EXPECT_NE(std::find(got.begin(), got.end(), "@toc \"Fishing and !bang\""), got.end());
}

TEST_F(HeadingTest, RtfHeadings) {
    convert(Format::rtf, {n(1, "Intro"), n(2, "Hidden", true)});
    // The numbered heading hangs its text by 567 after the number, while the invisible one has
    // neither number nor indent. Sizes are in half points: fs36 is 18, fs28 is 14, and fs22 is the
    // 11 that the text after a heading goes back to.
    EXPECT_EQ(lines(), (Lines{"\\pard\\par",
                              "\\plain \\s4\\ql\\b\\f0\\fs36\\li567\\fi-567 1   Intro\\par\\pard",
                              "\\plain \\s1\\qj\\f0\\fs22  \\par", "\\pard\\par",
                              "\\plain \\s10\\ql\\b\\f0\\fs28 Hidden\\par\\pard",
                              "\\plain \\s1\\qj\\f0\\fs22  \\par"}));
}

TEST_F(HeadingTest, WinHelpTopics) {
    // The jump macros need the name of the help file, which is made from this one: the directory
    // goes and .rtf becomes .hlp. It must be set before convert().
    kiv::run.output.set("/tmp/manual.rtf");
    convert(Format::win, {n(1, "Intro"), mapping("5"), n(2, "Setup")});
    // The first node is number 2, since 1 belongs to the root, as the next test shows. Intro has
    // nothing above it and gets its up button disabled; Setup's button jumps to Intro's
    // identifier.
    EXPECT_EQ(lines(),
              (Lines{"{",
                     "#{\\footnote # KIVN00002}",
                     "#{\\footnote # 5}",
                     "${\\footnote $ Intro}",
                     "+{\\footnote 00001:002}",
                     "!{\\footnote ! DisableButton(\"BTN_UP\") }",
                     "\\keepn",
                     "{\\fs36{\\b\\sa20\\sb20 1 \\~\\~Intro}}\\par\\pard\\par",
                     "}\\page",
                     "{",
                     "#{\\footnote # KIVN00003}",
                     "${\\footnote $ Setup}",
                     "+{\\footnote 00001:002}",
                     "!{\\footnote ! EnableButton(\"BTN_UP\");",
                     "ChangeButtonBinding(\"BTN_UP\", \"JumpID(`manual.hlp', `KIVN00002') \") }",
                     "\\keepn",
                     "{\\fs36{\\b\\sa20\\sb20 1.1 \\~\\~Setup}}\\par\\pard\\par",
                     "}\\page"}));
}

TEST_F(HeadingTest, WinHelpChapterAfterTheContentsJumpsToTheRoot) {
    kiv::run.output.set("/tmp/manual.rtf");
    // With the contents written, a chapter has somewhere to go up to: its button is enabled and
    // jumps to KIVN00001, where it was disabled in the test before.
    toc_written_ = true;
    kiv::switches.no_headlines = true;
    convert(Format::wh4, {n(1, "Intro", true)});
    EXPECT_EQ(lines(),
              (Lines{"{", "#{\\footnote # KIVN00002}", "${\\footnote $ Intro}",
                     "!{\\footnote ! EnableButton(\"BTN_UP\");",
                     "ChangeButtonBinding(\"BTN_UP\", \"JumpID(`manual.hlp', `KIVN00001') \") }",
                     "}\\page"}));
}

TEST_F(HeadingTest, StGuideNodesPopupsAndHeadlines) {
    const std::string title = "abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi "
                              "abcdefghi abcdefghi";
    convert(Format::stg,
            {n(1, "Mail @ home"), n(1, "Tip", false, true), n(1, title), n(2, "Sub")});
    // A headline is filled up to 70 columns as shown on screen, so the doubled @ counts once: 14
    // characters and 56 spaces. The long title is cut so that number, text, dots and two spaces
    // make 3 + 62 + 3 + 2 = 70, but it stays whole in @node and @toc. The popup has no headline,
    // yet it uses up number 2, so the next node is 3.
    Lines want = {
        "", "@indexoff", "@node \"Mail @ home\"", "@indexon",
        "@{U}1  Mail @@ home" + std::string(56, ' ') + "@{u}", "",
        "@endnode", "",
        "", "@indexoff", "@pnode \"Tip\"", "@indexon",
        "@endnode", "",
        "", "@indexoff", "@node \"" + title + "\"", "@indexon",
        "@{U}3  abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi ab...  @{u}", "",
        "@endnode", "",
        "", "@indexoff", "@node \"Sub\"", "@indexon", "@toc \"" + title + "\"",
        "@{U}3.1  Sub" + std::string(62, ' ') + "@{u}", "",
        "@endnode", "",
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(HeadingTest, StGuidePopupFlagLastsUntilTheNodeEnds) {
    kiv::options.format = Format::stg;
    kiv::options.test = true;
    // Both nodes must be entered before pass 2 starts, just as convert() does it.
    for (Step s : {n(1, "A"), n(1, "Tip", false, true)}) {
        set_line("!node " + s.text);
        toc::add_node(s.level, s.popup, s.invisible);
    }
    toc::begin_pass2();
    set_line("!node A");
    toc::cmd_node(1, false, false);
    EXPECT_FALSE(toc::in_popup_node());
    set_line("!node Tip");
    toc::cmd_node(1, true, false);
    EXPECT_TRUE(toc::in_popup_node());
    // Closes the node with cmd_endnode(), where convert() uses end_node(); the flag must be off
    // afterwards or the next node would still count as a popup.
    toc::cmd_endnode();
    EXPECT_FALSE(toc::in_popup_node());
}

TEST_F(HeadingTest, AmigaGuideNodes) {
    kiv::switches.no_headlines = true;
    convert(Format::amg, {n(1, "Intro \"one\""), n(2, "Sub")});
    // Quotes are escaped in the same way in @node and in the @toc of the subnode, since the two
    // must match for the link to work.
    EXPECT_EQ(lines(), (Lines{"", "@node \"Intro \\\"one\\\"\" \"Intro \\\"one\\\"\"",
                              "@endnode", "", "", "@node \"Sub\" \"Sub\"",
                              "@toc \"Intro \\\"one\\\"\"", "@endnode", ""}));
}

TEST_F(HeadingTest, PureCHelpScreensHeadlinesAndBottomLines) {
    convert(Format::pch, {n(1, "Intro"), alias("Start"), n(1, "End")});
    const std::string rule(70, '-');
    // An alias is one more screen name, and each name but the last is followed by a comma. The
    // bottom line holds only jumps that have a target: the first node has no way back, the last no
    // way on, and without a contents page there is no way up.
    EXPECT_EQ(lines(), (Lines{"", "screen(", "  capsensitive(\"Intro\"),",
                              "  capsensitive(\"Start\")", ")",
                              "1  Intro" + std::string(62, ' '), rule, "",
                              rule, "[>>>>] \\#End\\#", "", "\\end",
                              "", "screen(", "  capsensitive(\"End\")", ")",
                              "2  End" + std::string(64, ' '), rule, "",
                              rule, "[<<<<] \\#Intro\\#", "", "\\end"}));
}

TEST_F(HeadingTest, PureCHelpBottomLineWithContentsAndQuotes) {
    kiv::settings.toc_used = true;
    kiv::switches.no_headlines = true;
    convert(Format::pch, {n(1, "Say \"hi\""), n(2, "Copyright")});
    const std::string rule(70, '-');
    EXPECT_EQ(lines(),
              (Lines{"", "screen(", "  capsensitive(\"Say _0x20_hi_0x20_\")", ")", "",
                     rule, "[^^^^] \\#Inhaltsverzeichnis\\#", "[<<<<] \\#Inhaltsverzeichnis\\#",
                     "[>>>>] \\#Copy-Right\\#", "", "\\end",
                     "", "screen(", "  capsensitive(\"Copy-Right\")", ")", "",
                     rule, "[^^^^] \\link(\"Say _0x20_hi_0x20_\")Say \"hi\"\\# ",
                     "[<<<<] \\link(\"Say _0x20_hi_0x20_\")Say \"hi\"\\# ", "", "\\end"}));
}

TEST_F(HeadingTest, TurboVisionTopicsAndBottomLines) {
    kiv::settings.toc_used = true;
    convert(Format::tvh, {n(1, "Intro"), label("Here"), n(1, "Next one")});
    const std::string hline = " " + std::string(69, '\xC4');
    // The label follows the title as a second topic name. Blanks in names turn into underscores,
    // in .topic as in the jumps. The shadow is one longer than the text: 8 + 1 = 9 for "1  Intro".
    // The last node ends its bottom line with a corner in place of the jump to a next node.
    EXPECT_EQ(lines(),
              (Lines{".topic Intro,Here", " 1  Intro \xDC", "  " + std::string(9, '\xDF'), "",
                     hline, "", "  { \x1E :Inhaltsverzeichnis}",
                     " {\x11\xC4:Inhaltsverzeichnis}\xC1{\xC4\x10:Next_one}", "",
                     ".topic Next_one", " 2  Next one \xDC", "  " + std::string(12, '\xDF'), "",
                     hline, "", "  { \x1E :Inhaltsverzeichnis}", " {\x11\xC4:Intro}\xD9", ""}));
}

TEST_F(HeadingTest, LinuxdocSections) {
    convert(Format::ldoc, {n(1, "Intro"), alias("Start"), n(2, "Setup")});
    // The alias label has to come before <p>, directly below its heading. Closing a node writes
    // nothing here.
    EXPECT_EQ(lines(), (Lines{"<sect>Intro<label id=\"Intro\">", "<label id=\"Start\">", "<p>",
                              "<sect1>Setup<label id=\"Setup\">", "<p>"}));
}

TEST_F(HeadingTest, SourceCommentBlocks) {
    kiv::settings.comment_start = "/*";
    kiv::settings.comment_end = "*/";
    convert(Format::src, {n(1, "Intro"), n(2, "Setup"), n(3, "Disk")});
    const std::string hash(62, '#'), star(62, '*'), eq(62, '=');
    // The lines inside the block are indented by 4, the width of the comment start and its two
    // spaces. The frame sign shows the level, and so do the empty lines on either side of the
    // title: two, one and none.
    EXPECT_EQ(lines(), (Lines{"", "", "/*  " + hash, "    #", "    #", "    # Intro", "    #",
                              "    #", "    " + hash + "  */", "",
                              "", "/*  " + star, "    *", "    * Setup", "    *",
                              "    " + star + "  */", "",
                              "", "/*  " + eq, "    = Disk", "    " + eq + "  */", ""}));
    // The end_node() call in convert() must leave no node open.
    EXPECT_EQ(toc::node_table.open_node_kind, toc::kNoLevel);
}

TEST_F(HeadingTest, IpfHeadingsWithHelpIds) {
    convert(Format::ipf, {n(1, "Intro"), mapping("7"), n(2, "Setup"), n(1, "End")}, true);
    // The dot ends the tag, and the heading text starts after it: "res=7.1 Intro" is the mapping 7
    // followed by "1 Intro", and "KIVN00003.1.1 Setup" is the identifier followed by "1.1 Setup".
    EXPECT_EQ(lines(), (Lines{":h1 id=KIVN00002 res=7.1 Intro", ":h2 id=KIVN00003.1.1 Setup",
                              ":h1 id=KIVN00004.Anhang A End"}));
}

TEST_F(HeadingTest, DrcNodeLines) {
    convert(Format::drc, {n(1, "Intro"), n(2, "Setup"), n(3, "Disk"), n(1, "End")});
    // The first number is that of the parent, 0 at the top level; the second is the node's own and
    // stays 0 when it has no subnodes. So Intro's 11 comes back as the first number of Setup, and
    // Setup's 102 as that of Disk, whose own is 0.
    EXPECT_EQ(lines(), (Lines{"%%*", "%% 0, 11, 0, 0, 0, Intro", "%%*", "",
                              "%%*", "%% 11, 102, 0, 0, 0, Setup", "%%*", "",
                              "%%*", "%% 102, 0, 0, 0, 0, Disk", "%%*", "",
                              "%%*", "%% 0, 0, 0, 0, 0, End", "%%*", ""}));
}

TEST_F(HeadingTest, PostScriptHeadings) {
    convert(Format::ps, {n(1, "Intro"), n(2, "Setup")});
    const std::string back = "basefont 2 eq { changeBaseFont } if";
    // The size is 18 for level 1 and 14 for level 2, and after each heading it goes back to 11
    // before the text continues.
    EXPECT_EQ(lines(), (Lines{"18 changeFontSize", "newline", back, "Bon", "(1  Intro) kivshow",
                              "Boff", "11 changeFontSize", "changeBaseFont", "newline",
                              "14 changeFontSize", "newline", back, "Bon",
                              "(1.1  Setup) kivshow", "Boff", "11 changeFontSize",
                              "changeBaseFont", "newline"}));

    TearDown();
    SetUp();
    kiv::switches.use_style_book = true;
    convert(Format::ps, {n(1, "Intro")});
    // The style book raises level 1 from 18 to 25 and puts the chapter word on the same line as
    // the title, unlike the framed form of asc.
    EXPECT_EQ(lines(), (Lines{"25 changeFontSize", "newline", back, "Bon",
                              "(Kapitel 1 Intro) kivshow", "Boff", "11 changeFontSize",
                              "changeBaseFont", "newline"}));
}

TEST_F(HeadingTest, HelpIdIsAnExtraTarget) {
    kiv::switches.no_headlines = true;
    kiv::options.format = Format::stg;
    set_line("!node Intro");
    toc::add_node(1, false, false);
    // Applies to the node just added, so it must follow add_node(). Steps have no kind for a help
    // id, hence the two passes by hand; as end_node() is not called, the expected lines have no
    // @endnode.
    toc::set_help_id("intro_id");
    toc::set_ignore_links();
    toc::begin_pass2();
    kiv::run.out = out_;
    toc::cmd_node(1, false, false);
    EXPECT_EQ(lines(), (Lines{"", "@indexoff", "@node \"Intro\"", "@indexon",
                              "@alias \"intro_id\"", "@noref"}));
}

}  // namespace
