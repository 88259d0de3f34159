#include <gtest/gtest.h>

#include <string>

#include "par/par.h"

namespace {

class Protect : public testing::Test {
protected:
    void SetUp() override { par::reset_protected(); }
    void TearDown() override { par::reset_protected(); }
};

TEST_F(Protect, MarkersStandForFinishedTextsUntilExpanded) {
    std::string line = "see LINK now";
    ASSERT_TRUE(par::par_protect(line, "LINK", "<a href=\"x.htm\">here</a>", "here"));
    EXPECT_EQ(line, "see \x1B\x03!\x1B now");  // entry 0 has the index character 0x21
    EXPECT_EQ(par::par_marker_width('!'), 4);  // the width of the visible text
    std::string plain = line;
    par::par_visible(plain);
    EXPECT_EQ(plain, "see here now");
    par::par_expand(line);
    EXPECT_EQ(line, "see <a href=\"x.htm\">here</a> now");
    // Every entry used: the table is empty again, and an old marker stays as it is.
    EXPECT_TRUE(par::protect_state.text.entries.empty());
    std::string stale = "\x1B\x03!\x1B";
    par::par_expand(stale);
    EXPECT_EQ(stale, "\x1B\x03!\x1B");
    EXPECT_FALSE(par::par_protect(line, "absent", "x", "x"));
}

TEST_F(Protect, IndexCharactersSkipTildeAndDelete) {
    for (int i = 0; i < 93; ++i) ASSERT_FALSE(par::par_store("t", "t").empty());
    // The 94th entry would get 0x7E and the 95th 0x7F: both are skipped.
    std::string m = par::par_store("next", "n");
    EXPECT_EQ(static_cast<unsigned char>(m[2]), 0x21 + 95);
    EXPECT_EQ(par::par_marker_width('\x7E'), 0);
    EXPECT_EQ(par::par_marker_width(static_cast<char>(0x21 + 95)), 1);
    // 201 slots less the two skipped ones hold 199 entries.
    int stored = 94;
    while (!par::par_store("t", "t").empty()) ++stored;
    EXPECT_EQ(stored, 199);
    std::string line = "x";
    EXPECT_FALSE(par::par_protect(line, "x", "y", "y"));  // the table is full
}

TEST_F(Protect, PrefixesHaveATableOfTheirOwn) {
    std::string line = "\\ri567 \\ql text";
    ASSERT_TRUE(par::par_protect_prefix(line, 11));
    EXPECT_EQ(line, "\x1B\x04!\x1Btext");
    std::string text_only = line;
    par::par_expand(text_only);  // the text table leaves prefix markers alone
    EXPECT_EQ(text_only, line);
    par::par_expand_prefix(line);
    EXPECT_EQ(line, "\\ri567 \\ql text");
}

}  // namespace
