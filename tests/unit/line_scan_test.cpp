#include <gtest/gtest.h>

#include <string>

#include "kiv/line_scan.h"

namespace {

using kiv::scan_line;

// The scan takes the line in blocks of sixteen bytes, the last one overlapping the block
// before: the cases put each start on both sides of a block's edge.
TEST(LineScan, FindsWhatTheBangsOfALineMayStart) {
    const std::string pad15(15, 'x'), pad16(16, 'x');
    struct Case {
        std::string line;
        bool conditional, block_marker, index_placeholder;
    };
    const Case cases[] = {
        {"", false, false, false},
        {"plain text without any", false, false, false},
        {"!ifdest [html]", true, false, false},
        {"!else", true, false, false},
        {"!endif", true, false, false},
        {"!begin_verbatim", true, true, false},
        {"!end_itemize", true, true, false},
        {"!bend", true, false, false},  // "!be" may still start a keyword
        {"!label Name", false, false, false},
        {"a (!idx [word]) b", false, false, true},
        {"a (!index [word]) b", false, false, true},
        {"!idx at the start has no bracket", false, false, false},
        {"a (!B)bold(!b) b", false, false, false},
        // A block marker ends the scan: an index placeholder after it is not looked for.
        {"!begin_comment (!idx [x])", true, true, false},
        {"(!idx [x]) !begin_comment", true, true, true},
        // "!" too near the end to start anything.
        {"text !i", false, false, false},
        {"x!if", true, false, false},
        // Across the edge of the first block and in the overlapping last block.
        {pad15 + "!ifdest", true, false, false},
        {pad16 + "!ifdest", true, false, false},
        {pad15 + "!e" + "lse", true, false, false},
        {pad16 + pad15 + "(!idx)", false, false, true},
        {std::string(14, 'x') + "(!index)", false, false, true},
        {pad16 + "!begin_raw" + pad16, true, true, false},
    };
    for (const Case& c : cases) {
        const kiv::LineScan s = scan_line(c.line);
        EXPECT_EQ(s.bangs.conditional, c.conditional) << c.line;
        EXPECT_EQ(s.bangs.block_marker, c.block_marker) << c.line;
        EXPECT_EQ(s.bangs.index_placeholder, c.index_placeholder) << c.line;
    }
}

TEST(LineScan, FindsAn8BitByteAnywhere) {
    for (size_t size : {1, 7, 15, 16, 17, 31, 32, 33, 70}) {
        const std::string ascii(size, 'a');
        EXPECT_FALSE(scan_line(ascii).has_8bit) << size;
        for (size_t at = 0; at < size; ++at) {
            std::string line = ascii;
            line[at] = '\xE4';
            EXPECT_TRUE(scan_line(line).has_8bit) << size << " " << at;
        }
    }
    // The scan looks no further than the line: an 8-bit byte just behind it does not count.
    const std::string wider = std::string(20, 'a') + "\xE4";
    EXPECT_FALSE(scan_line(std::string_view(wider).substr(0, 20)).has_8bit);
    EXPECT_FALSE(scan_line(std::string_view(wider).substr(4, 16)).has_8bit);
}

}  // namespace
