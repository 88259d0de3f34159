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

// Visible texts are in the output form: an escape of the format shows as one character.
TEST(TabCells, EscapesInVisibleTextsCountOnce) {
    struct Case {
        Format format;
        const char* visible;
        int width;
    };
    const Case cases[] = {
        {Format::info, "a@@b@{c@}", 6}, {Format::stg, "a@@b", 3},   {Format::nroff, "a\\eb", 3},
        {Format::ps, "a\\(b\\)\\\\", 5}, {Format::asc, "a@@b", 4}, {Format::html, "a@@b", 4},
    };
    for (const Case& k : cases) {
        Capture c(k.format);
        const std::string m = par::par_store("finished", k.visible);
        EXPECT_EQ(tab::cell_width("x" + m), 1 + k.width) << k.visible;
    }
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
