// Table cells: widths and placement of text-table lines that hold protected texts, and the
// protected texts a long table keeps itself between collecting and writing.
#include <gtest/gtest.h>

#include <string>

#include "para_capture.h"
#include "par/par.h"
#include "tab/tab.h"

namespace {

using kiv::Format;
using para_test::Capture;

// info measures its other lines in bytes; in its text tables a link shows its visible text.
TEST(TabCells, InfoTextTablesMeasureMarkersByTheirVisibleText) {
    Capture c(Format::info);
    const std::string m = par::par_store("go (@xref{T})", "go");
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(tab::cell_width(m + "ab"), 4);
    EXPECT_EQ(tab::centre_in(m, 6), "  " + m);
    EXPECT_EQ(tab::right_in(m, 5), "   " + m);
    // Too wide: cut at the width, never inside the marker.
    EXPECT_EQ(tab::right_in("xx" + m + "yy", 3), "xx");
    EXPECT_EQ(tab::right_in("xx" + m + "yy", 4), "xx" + m);
}

TEST(TabCells, CollectedCellsKeepTheirProtectedTextsAndFreeTheEntries) {
    Capture c(Format::asc);
    tab::table_begin("!begin_table [ll]");
    tab::table_row("(!url [site] [http://example.com/]) !! b");
    const tab::TableState& t = tab::table_state;
    ASSERT_EQ(t.kept.size(), 1u);
    EXPECT_EQ(t.kept[0].first, "site");
    EXPECT_EQ(t.widths[0], 4u);
    EXPECT_TRUE(par::protect_state.text.entries.empty());

    std::string cell = tab::restore_cell(t.rows[0][0]);
    EXPECT_EQ(tab::cell_width(cell), 4);
    par::par_expand(cell);
    EXPECT_EQ(cell, "site");
}

}  // namespace
