#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/words.h"
#include "para_capture.h"

using kiv::Format;
using para_test::Capture;

TEST(Words, SplitAtBlanksAndTabs) {
    Capture c(Format::asc);
    kiv::add_words("  one\ttwo   three\t\t");
    kiv::add_words("");
    kiv::add_words(" \t \t ");
    ASSERT_EQ(kiv::word_list.words.size(), 3u);
    EXPECT_EQ(kiv::word_list.words[0], "one");
    EXPECT_EQ(kiv::word_list.words[1], "two");
    EXPECT_EQ(kiv::word_list.words[2], "three");
    EXPECT_EQ(kiv::parameters(), "two three");
    EXPECT_EQ(kiv::word_at(2), "three");
    EXPECT_EQ(kiv::word_at(3), "");
    kiv::word_list.item_begins = true;
    kiv::clear_words();
    EXPECT_TRUE(kiv::word_list.words.empty());
    EXPECT_FALSE(kiv::word_list.item_begins);
    EXPECT_EQ(kiv::parameters(), "");
}

// Words of every length up to past sixteen bytes, ended by a blank, a tab or the line end:
// the word ends are found at any position of the eight-byte steps, 8-bit bytes and control
// bytes (0x20 and 0x09 after a xor must not be confused with them) included.
TEST(Words, LongAndShortWordsEndAtTheFirstBlankOrTab) {
    Capture c(Format::asc);
    std::vector<std::string> want;
    std::string line;
    for (size_t n = 1; n <= 19; ++n) {
        std::string w;
        for (size_t k = 0; k < n; ++k) w += "ab\x84\x29\x19\xA0\x89\x21"[k % 8];
        want.push_back(w);
        line += w;
        line += n % 3 == 0 ? "\t" : n % 2 == 0 ? "  " : " ";
    }
    line += "end";
    want.push_back("end");
    kiv::add_words(line);
    EXPECT_EQ(kiv::word_list.words.strings(), want);
}

TEST(Words, AtMost800AndEachLineThatLosesWordsIsReported) {
    Capture c(Format::asc);
    std::string line;
    for (int i = 0; i < 801; ++i) line += "w" + std::to_string(i) + " ";
    kiv::add_words(line);
    EXPECT_EQ(kiv::word_list.words.size(), 800u);
    EXPECT_EQ(kiv::word_list.words.back(), "w799");
    kiv::add_words("more words");
    EXPECT_EQ(kiv::word_list.words.size(), 800u);
    kiv::add_words("   ");  // a line without words loses nothing
    EXPECT_EQ(msg::msg_get_errors(), 2);
    const std::string m = c.messages();
    EXPECT_NE(m.find("Error: too many words used inside paragraph"), std::string::npos) << m;
}

TEST(Words, LongWordsAreKeptWhole) {
    Capture c(Format::asc);
    const std::string big(5000, 'x');
    kiv::add_words("a " + big + " b");
    ASSERT_EQ(kiv::word_list.words.size(), 3u);
    EXPECT_EQ(kiv::word_list.words[1], big);
}
