// The table collector: column format, cell splitting, column widths and the table limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/settings.h"
#include "para_capture.h"
#include "tab/tab.h"

namespace {

using kiv::Format;
using para_test::Capture;

TEST(TabBegin, ColumnFormatGivesAlignmentsAndLineCounts) {
    Capture c(Format::asc);
    // The bars before each column letter are counted: one before l, two before c, one before r and
    // none after r, giving vlines 1, 2, 1, 0. The two "!hline" words after the format give
    // top_lines 2.
    tab::table_begin("!begin_table [|l||c|r] !hline !hline");
    const tab::TableState& t = tab::table_state;
    EXPECT_EQ(t.align[0], tab::kLeft);
    EXPECT_EQ(t.align[1], tab::kCentre);
    EXPECT_EQ(t.align[2], tab::kRight);
    EXPECT_EQ(t.vlines[0], 1u);
    EXPECT_EQ(t.vlines[1], 2u);
    EXPECT_EQ(t.vlines[2], 1u);
    EXPECT_EQ(t.vlines[3], 0u);
    EXPECT_EQ(t.top_lines, 2);
}

TEST(TabBegin, NoTableLinesDropsEveryLine) {
    Capture c(Format::asc);
    // The switch has to be on before table_begin, since the bars and "!hline" of that line are
    // dropped as well as the "!hline" row that follows.
    kiv::switches.no_table_lines = true;
    tab::table_begin("!begin_table [|l|c|] !hline");
    tab::table_row("a !! b");
    tab::table_row("!hline");
    const tab::TableState& t = tab::table_state;
    EXPECT_EQ(t.vlines[0] + t.vlines[1] + t.vlines[2], 0u);
    EXPECT_EQ(t.top_lines, 0);
    EXPECT_EQ(t.row_lines[0], 0);
}

// One table: the rows are fed in order, and widths holds one entry for each column in use, so its
// size is also the expected column count.
struct WidthCase {
    Format format;
    std::vector<std::string> rows;
    std::vector<unsigned> widths;
};

// In the html case "(!B)x(!b)" counts 4 + 1 + 4 = 9 bytes, while asc counts just the x. In the
// trimming case "a", a blank and "b" make 3, and "hy!-phen" becomes "hyphen" with 6.
TEST(TabRow, ColumnWidthsAreTheLargestVisibleLengths) {
    const WidthCase cases[] = {
        {Format::asc, {"a !! bbb", "cc !! d"}, {2, 3}},
        // Style markers count nothing in the plain formats, every byte elsewhere.
        {Format::asc, {"(!B)x(!b) !! y"}, {1, 1}},
        {Format::html, {"(!B)x(!b) !! y"}, {9, 1}},
        // Cells are trimmed, tabs become blanks, "!-" goes.
        {Format::asc, {"  a\tb   !!   hy!-phen  "}, {3, 6}},
        // "!!" ends a cell from the left: "a !!! b" is "a" and "! b".
        {Format::asc, {"a !!! b"}, {1, 3}},
        // A row with fewer cells leaves the other columns as they are.
        {Format::asc, {"a !! b !! c", "dddd"}, {4, 1, 1}},
    };
    for (const WidthCase& wc : cases) {
        Capture c(wc.format);
        tab::table_begin("!begin_table [lll]");
        for (const std::string& r : wc.rows) tab::table_row(r);
        const tab::TableState& t = tab::table_state;
        // last_column is an index, hence the + 1. The format declares three columns, but the count
        // follows the cells really given. A wrong count ends the test before widths are compared.
        ASSERT_EQ(t.last_column + 1, static_cast<int>(wc.widths.size())) << wc.rows[0];
        for (size_t i = 0; i < wc.widths.size(); ++i)
            EXPECT_EQ(t.widths[i], wc.widths[i]) << wc.rows[0] << " column " << i;
    }
}

TEST(TabRow, LinesCountBelowTheirRowAndNotBeforeTheFirst) {
    Capture c(Format::asc);
    tab::table_begin("!begin_table [l]");
    // No row exists yet, so this line has nothing to hang below and is not counted. The two after
    // "a" give row_lines[0] its 2, blanks around the word do not matter, and the empty string adds
    // no row.
    tab::table_row("!hline");
    tab::table_row("a");
    tab::table_row("  !hline  ");
    tab::table_row("!hline");
    tab::table_row("");
    const tab::TableState& t = tab::table_state;
    EXPECT_EQ(t.last_row, 0);
    EXPECT_EQ(t.row_lines[0], 2);
}

TEST(TabRow, LimitsOfCellsColumnsAndRows) {
    Capture c(Format::asc);
    tab::table_begin("!begin_table [l]");
    // 1023 bytes is the longest cell accepted. One byte more drops the whole row, including its
    // good cell "short", so last_row stays 0.
    tab::table_row(std::string(1023, 'x'));
    EXPECT_EQ(tab::table_state.last_row, 0);
    EXPECT_EQ(tab::table_state.widths[0], 1023u);
    tab::table_row("short !! " + std::string(1024, 'y'));
    EXPECT_EQ(tab::table_state.last_row, 0) << "a row with a 1024-byte cell is dropped";

    std::string wide;
    // Builds 70 cells holding "0" to "69". Columns 0 to 63 are kept, so the row survives with "63"
    // as its last cell and the rest cut off.
    for (int i = 0; i < 70; ++i) wide += (i ? " !! " : "") + std::to_string(i);
    tab::table_row(wide);
    EXPECT_EQ(tab::table_state.last_row, 1);
    EXPECT_EQ(tab::table_state.last_column, 63);
    EXPECT_EQ(tab::table_state.rows[1].back(), "63");

    while (tab::table_state.last_row < tab::kMaxRows - 1) tab::table_row("r");
    // The table is full here. The extra row is dropped, and the "!hline" after it must not be
    // attached to the last stored row, whose line count stays 0.
    tab::table_row("one too many");
    tab::table_row("!hline");
    EXPECT_EQ(tab::table_state.last_row, tab::kMaxRows - 1);
    EXPECT_EQ(tab::table_state.row_lines[tab::kMaxRows - 1], 0);

    const std::string m = c.messages();
    EXPECT_NE(m.find("table cell contains too many characters"), std::string::npos);
    EXPECT_NE(m.find("too many columns used"), std::string::npos);
    // The message is searched a second time behind the first hit, because both the extra row and
    // the extra line are expected to report it.
    size_t first = m.find("too many rows used");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(m.find("too many rows used", first + 1), std::string::npos);
}

TEST(TabEnd, CounterAdvancesForEveryTableAndTheCaptionIsUsedOnce) {
    Capture c(Format::html);
    // The counter goes from 4 to 5 for the table without a caption, so the captioned one is
    // "Tabelle 6". The third table must not inherit the caption, which is why a second "<caption"
    // may not be found.
    kiv::settings.table_counter = 4;
    tab::table_begin("!begin_table [l]");
    tab::table_row("a");
    tab::table_end();
    EXPECT_EQ(kiv::settings.table_counter, 5);
    c.command("!table_caption Second");
    tab::table_begin("!begin_table [l]");
    tab::table_row("b");
    tab::table_end();
    tab::table_begin("!begin_table [l]");
    tab::table_row("c");
    tab::table_end();
    const std::string out = c.output();
    EXPECT_NE(out.find("<caption align=bottom>Tabelle 6: Second</caption>"), std::string::npos);
    size_t first = out.find("<caption");
    EXPECT_EQ(out.find("<caption", first + 1), std::string::npos);
    // After table_end the collector is empty again; -1 is the last_row of a table without rows.
    EXPECT_EQ(tab::table_state.last_row, -1);
}

}  // namespace
