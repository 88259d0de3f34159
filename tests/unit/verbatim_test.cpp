// Block lines: tab expansion and the comment lines of the formats the end-to-end cases miss.
#include <gtest/gtest.h>

#include <string>

#include "kiv/reader.h"
#include "kiv/verbatim.h"
#include "para_capture.h"

namespace {

using kiv::Format;

// Outside a block, of all markers on a line the first in the order begin and end of each kind
// in turn decides (verbatim, raw, table, ...), wherever it stands; a marker name may go on.
TEST(BlockMarkers, TheFirstKindInOrderDecidesInPassOne) {
    using kiv::BlockMode;
    struct Case {
        const char* line;
        BlockMode opened;
        bool consumed;
    };
    const Case cases[] = {
        {"!begin_raw", BlockMode::raw, true},
        {"!begin_raw and !begin_verbatim", BlockMode::verbatim, true},
        {"!begin_raw !end_verbatim", BlockMode::none, true},   // a stray end, consumed
        {"!end_raw then !begin_verbatim", BlockMode::verbatim, true},
        {"!begin_tables", BlockMode::table, true},
        {"text !begin_preformatted", BlockMode::preformatted, true},
        {"!begin_itemize", BlockMode::none, false},
        {"!end_ !begin_ !begin", BlockMode::none, false},
    };
    for (const Case& c : cases) {
        kiv::reset_reader();
        std::string line = c.line;
        kiv::block_markers_hook(line, kiv::Pass::pass1);
        EXPECT_EQ(kiv::pass_state(kiv::Pass::pass1).block_mode, c.opened) << c.line;
        EXPECT_EQ(line.empty(), c.consumed) << c.line;
    }
    kiv::reset_reader();
}

TEST(ExpandTabs, ToTheNextMultipleOfTheWidthAndNeverCut) {
    struct Case {
        std::string in;
        int width;
        std::string want;
    };
    const Case cases[] = {
        {"\tx", 4, "    x"},
        {"ab\tc", 4, "ab  c"},
        {"abcd\tc", 4, "abcd    c"},
        {"a\tb", 0, "a\tb"},  // width 0 leaves tabs alone
        {std::string(2000, 'v') + "\tw", 8, std::string(2000, 'v') + std::string(8, ' ') + "w"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        kiv::expand_tabs(s, c.width);
        EXPECT_EQ(s, c.want) << c.in.substr(0, 10) << " width " << c.width;
    }
}

TEST(CommentLine, FormatsWithoutAnEndToEndCase) {
    struct Case {
        Format format;
        std::string want;  // empty: nothing written
    };
    const Case cases[] = {
        {Format::drc, "%%* a */ b\n"},
        {Format::amg, "@REM a */ b\n"},
        {Format::rtf, ""},
    };
    for (const Case& c : cases) {
        para_test::Capture cap(c.format);
        kiv::write_comment_line("a */ b");
        EXPECT_EQ(cap.output(), c.want) << static_cast<int>(c.format);
    }
}

}  // namespace
