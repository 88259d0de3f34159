#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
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
        {"!begin_verbatim", false, true, false},
        {"!end_preformatted", false, true, false},
        {"!begin_ignore", true, false, false},
        {"!end_ignore", true, false, false},
        {"!elsewhere", true, false, false},  // the keyword search finds "!else" in it
        // Environments and other words after "!be", "!el", "!en" start neither.
        {"!end_itemize", false, false, false},
        {"!begin_node Title", false, false, false},
        {"!bend", false, false, false},
        {"!elf !enum", false, false, false},
        {"!end_itemize (!idx [x])", false, false, true},
        {"!label Name", false, false, false},
        {"a (!idx [word]) b", false, false, true},
        {"a (!index [word]) b", false, false, true},
        {"!idx at the start has no bracket", false, false, false},
        {"a (!B)bold(!b) b", false, false, false},
        // A block marker ends the scan: an index placeholder after it is not looked for.
        {"!begin_comment (!idx [x])", false, true, false},
        {"(!idx [x]) !begin_comment", false, true, true},
        // "!" too near the end to start anything.
        {"text !i", false, false, false},
        {"x!if", true, false, false},
        // Across the edge of the first block and in the overlapping last block.
        {pad15 + "!ifdest", true, false, false},
        {pad16 + "!ifdest", true, false, false},
        {pad15 + "!e" + "lse", true, false, false},
        {pad16 + pad15 + "(!idx)", false, false, true},
        {std::string(14, 'x') + "(!index)", false, false, true},
        {pad16 + "!begin_raw" + pad16, false, true, false},
    };
    // The same lines read from a file: the scan from the reader's facts finds the same.
    const std::string name = testing::TempDir() + "kiv_line_scan_" + std::to_string(::getpid());
    std::FILE* fp = std::fopen(name.c_str(), "wb");
    for (const Case& c : cases) std::fprintf(fp, "%s\n", c.line.c_str());
    std::fclose(fp);
    file::TextReader reader;
    ASSERT_TRUE(reader.open(name));
    for (const Case& c : cases) {
        const kiv::LineScan s = scan_line(c.line);
        EXPECT_EQ(s.bangs.conditional, c.conditional) << c.line;
        EXPECT_EQ(s.bangs.block_marker, c.block_marker) << c.line;
        EXPECT_EQ(s.bangs.index_placeholder, c.index_placeholder) << c.line;
        EXPECT_EQ(s.has_bang, c.line.find('!') != std::string::npos) << c.line;
        std::string_view view;
        ASSERT_TRUE(reader.next_line(view, 4096));
        ASSERT_TRUE(reader.line_facts().known);
        const kiv::LineScan f = scan_line(view, reader.line_facts());
        EXPECT_EQ(f.bangs.conditional, c.conditional) << c.line;
        EXPECT_EQ(f.bangs.block_marker, c.block_marker) << c.line;
        EXPECT_EQ(f.bangs.index_placeholder, c.index_placeholder) << c.line;
        EXPECT_EQ(f.has_bang, s.has_bang) << c.line;
    }
    std::remove(name.c_str());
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
