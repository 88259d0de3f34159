// Free headings and the list headings of HTML label lists.
#include <string>
#include <vector>

#include "env_fixture.h"
#include "kiv/free_headings.h"

namespace {

using kiv::Format;
using Lines = std::vector<std::string>;

// The tests choose a format with use(), run a heading and compare what output() hands back. The
// output() calls whose result is dropped clear away what opening a block wrote, so that the next
// comparison sees the heading alone.
class FreeHeading : public EnvTest {
protected:
    // free_heading() gets no text as an argument but works from the current command line, so
    // cmd(), with an empty action, must put that line in place first. The level comes from the
    // argument and not from the command word, which is why the table below can use !heading for
    // levels 1 to 4.
    static void heading(int level, std::string_view line) {
        cmd([] {}, line);
        kiv::free_heading(level);
    }
};

TEST_F(FreeHeading, FormsPerFormat) {
    struct Case {
        Format format;
        int level;
        std::string want;
    };
    // RESULTS in overstruck bold: a letter, a backspace and the same letter again.
    const std::string bold_results = "R\bRE\bES\bSU\bUL\bLT\bTS\bS";
    // An underline is as long as the text, 7 characters for Results, and its sign goes with the
    // level: * then = then -, and none at level 4. The tvh shadow is one longer, 8. RTF counts
    // font sizes in half points, so fs28 is the same 14 that ps sets at level 2. The last five
    // rows expect no output.
    const Case cases[] = {
        {Format::asc, 1, "\nResults\n*******\n\n"},
        {Format::asc, 2, "\nResults\n=======\n\n"},
        {Format::pch, 3, "\nResults\n-------\n\n"},
        {Format::asc, 4, "\nResults\n\n"},
        {Format::man, 1, " " + bold_results + "\n"},
        {Format::nroff, 2, ".SH RESULTS\n"},
        {Format::tex, 1, "{\\Large{\\bf Results}}\n\n"},
        {Format::pdf, 2, "{\\large{\\bf Results}}\n\n"},
        {Format::tex, 4, "{\\normalsize{\\bf Results}}\n\n"},
        {Format::info, 1, "\n@chapheading Results\n\n"},
        {Format::info, 2, "\n@heading Results\n\n"},
        {Format::info, 4, "\n@subheading Results\n\n"},
        {Format::rtf, 1, "{\\fs36\\b Results}\\par\\pard\\par\n"},
        {Format::win, 2, "{\\fs28\\b Results}\\par\\pard\\par\n"},
        {Format::wh4, 3, "{\\fs22\\b Results}\\par\\pard\\par\n"},
        {Format::html, 1, "<h1>Results</h1>\n"},
        {Format::hh, 4, "<h4>Results</h4>\n"},
        {Format::tvh, 1, " Results \xDC\n  \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\n\n\n"},
        {Format::ps, 2,
         "newline\n14 changeFontSize\nbasefont 2 eq { changeBaseFont } if\nBon\n(Results) kivshow\nBoff\n11 changeFontSize\n"
         "changeBaseFont\nnewline\n"},
        {Format::lyx, 1, ""},
        {Format::ipf, 1, ""},
        {Format::ldoc, 1, ""},
        {Format::src, 1, ""},
        {Format::drc, 1, ""},
    };
    for (const Case& c : cases) {
        use(c.format);
        heading(c.level, "!heading Results");
        EXPECT_EQ(output(), c.want) << kiv::format_keyword(c.format) << " " << c.level;
    }
    // The formats that write no heading drop it without an error.
    EXPECT_TRUE(messages().empty());
}

TEST_F(FreeHeading, GuideUnderlinesTheText) {
    use(Format::stg);
    heading(1, "!heading Results");
    EXPECT_EQ(output(), "\n@{U}Results@{u}\n\n");
}

TEST_F(FreeHeading, HtmlLevelFollowsTheNodeSize) {
    use(Format::html);
    kiv::settings.html_nodesize = 2;
    heading(2, "!subheading Results");
    EXPECT_EQ(output(), "<h3>Results</h3>\n");
}

TEST_F(FreeHeading, AlignmentOfCentreAndFlushRightBlocks) {
    use(Format::rtf);
    cmd(env::cmd_begin_center, "!begin_center");
    output();
    heading(1, "!heading Results");
    heading(2, "!subheading Results");
    // Only the level 1 heading takes \qc from the centre block.
    EXPECT_EQ(output(), "{\\qc\\fs36\\b Results}\\par\\pard\\par\n"
                        "{\\fs28\\b Results}\\par\\pard\\par\n");

    use(Format::html);
    cmd(env::cmd_begin_flushright, "!begin_flushright");
    output();
    heading(2, "!subheading Results");
    EXPECT_EQ(output(), "<h2 align=right>Results</h2>\n");

    // still inside the flush-right block: right-aligned in 20 columns, then the underline
    kiv::settings.parwidth = 20;
    use(Format::stg);
    heading(1, "!heading Results");
    // The text is 7 wide, so 20 - 7 = 13 spaces go in front; the @{U} and @{u} codes do not count
    // towards the width.
    EXPECT_EQ(output(), "\n             @{U}Results@{u}\n\n");
}

TEST_F(FreeHeading, MissingTextAndLongText) {
    use(Format::asc);
    heading(1, "!heading");
    cmd([] {}, "!listsubheading");
    kiv::list_heading(2);
    EXPECT_EQ(output(), "");
    // Without text nothing is written, and the error quotes the command word of the line.
    EXPECT_EQ(messages(), (Lines{"Error|missing parameter(s) at !heading",
                                 "Error|missing parameter(s) at !listsubheading"}));

    // 500 bytes: written whole, with an underline as long
    heading(1, "!heading " + std::string(500, 'x'));
    EXPECT_EQ(output(), "\n" + std::string(500, 'x') + "\n" + std::string(500, '*') + "\n\n");
}

TEST_F(FreeHeading, ListHeadingRows) {
    use(Format::html);
    cmd(env::cmd_begin_xlist, "!begin_xlist [abc]");
    output();
    cmd([] {}, "!listheading Group");
    kiv::list_heading(1);
    EXPECT_EQ(output(), "<tr><td valign=top colspan=2>&nbsp;<br><b>Group</b>\n</td></tr>\n");

    kiv::settings.html_propfont_name = "Arial";
    kiv::settings.html_propfont_size = "-2";
    cmd([] {}, "!listsubsubsubheading Group");
    kiv::list_heading(4);
    // Level 4 keeps the set size of -2; level 1, three levels up, gets -2 + 3 = +1 below.
    EXPECT_EQ(output(), "<tr><td valign=top colspan=2>&nbsp;<br><font face=\"Arial\" "
                        "size=\"-2\"><b>Group</b>\n</font></td></tr>\n");
    cmd([] {}, "!lh Group");
    kiv::list_heading(1);
    EXPECT_EQ(output(), "<tr><td valign=top colspan=2>&nbsp;<br><font face=\"Arial\" "
                        "size=\"+1\"><b>Group</b>\n</font></td></tr>\n");

    use(Format::asc);
    cmd([] {}, "!listheading Group");
    kiv::list_heading(1);
    EXPECT_EQ(output(), "");
}

}  // namespace
