#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/words.h"
#include "para_capture.h"

using kiv::Format;
using para_test::Capture;

namespace {

std::string repeat_words_for_test(const std::string& word, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + word;
    return s;
}

}  // namespace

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

// Each word knows the classes of the bytes it holds, the paragraph writer's cue to measure it
// and to run the steps of a finished line that look for them; ordinary bytes, 8-bit bytes and
// the separators themselves are none of them.
TEST(Words, BytesOfEachWord) {
    Capture c(Format::asc);
    struct Case {
        std::string word;
        uint8_t bytes;
    };
    const Case cases[] = {
        {"plain", 0},
        {"\x84\xE4\xFFxyz\"#", 0},
        {"\x1B\x01\x02\x1B" "bold", kiv::kWordEsc | kiv::kWordOtherControl},
        {"x!/y", kiv::kWordBang},
        {"ab\x1A" "cd", kiv::kWordSoftHyphen},
        {"a\x19" "b", kiv::kWordProtectedSpace},
        {"a\x17" "b\x18", kiv::kWordTildeMark},
        {"\x01\x1F", kiv::kWordOtherControl},
        {"long-word-past-the-eight-byte-steps!", kiv::kWordBang},
    };
    std::string line;
    for (const Case& k : cases) line += k.word + " ";
    kiv::add_words(line);
    ASSERT_EQ(kiv::word_list.words.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(kiv::word_list.words[i], cases[i].word) << i;
        EXPECT_EQ(kiv::word_list.words.info(i).bytes, cases[i].bytes) << i;
        EXPECT_EQ(kiv::word_bytes(cases[i].word), cases[i].bytes) << i;
    }
}

// A word followed by a single blank in the buffer can be copied with it; a tab or a second
// blank ends such a run. The last word of a line counts as followed by a blank, so a
// paragraph's lines join up.
TEST(Words, BlankFollowsOnlyASingleBlank) {
    Capture c(Format::asc);
    kiv::add_words("one two\tthree  four");
    kiv::add_words("five");
    const kiv::Words& w = kiv::word_list.words;
    ASSERT_EQ(w.size(), 5u);
    const bool want[] = {true, false, true, true, true};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(w.info(i).blank_follows, want[i]) << i;
    EXPECT_EQ(w[3].data() + 5, w[4].data());  // "four" + blank, then "five"
}

// The named changes: a word replaced by a text of another length (also by a view of the list
// itself), words removed and inserted; the other words keep their texts.
TEST(Words, SetInsertAndEraseKeepTheOtherWords) {
    Capture c(Format::asc);
    kiv::add_words("!item [a b] rest");
    kiv::Words& w = kiv::word_list.words;
    w.set(0, "a label longer than the buffer had room for so far");
    w.erase(1, 3);
    w.insert(1, "inserted");
    w.set(2, w[1]);
    w.push_back({});
    EXPECT_EQ(w.strings(), (std::vector<std::string>{
                               "a label longer than the buffer had room for so far",
                               "inserted", "inserted", ""}));
    EXPECT_EQ(kiv::parameters(), "inserted inserted ");
    kiv::clear_words();
    EXPECT_TRUE(w.empty());
    kiv::add_words("again");
    EXPECT_EQ(w.strings(), std::vector<std::string>{"again"});
}

// The parameters as a view: read where the words stand one blank apart in the buffer, built
// in the caller's room where blanks or tabs differ, a word was replaced or lines were joined.
TEST(Words, ParametersViewEqualsTheJoinedWords) {
    Capture c(Format::asc);
    const std::string long_word(200, 'x');
    struct Case {
        std::vector<std::string> lines;
        std::string joined;
        bool in_buffer;
    };
    const Case cases[] = {
        {{"!label Setting 1.1"}, "Setting 1.1", true},
        {{"!label one"}, "one", true},
        {{"!label"}, "", true},
        {{"!label  a\tb   c  "}, "a b c", false},
        {{"!label a", "b c"}, "a b c", true},
        {{"!label " + long_word + " end"}, long_word + " end", true},
        {{"!label a  " + long_word}, "a " + long_word, false},
    };
    for (const Case& k : cases) {
        kiv::clear_words();
        for (const std::string& line : k.lines) kiv::add_words(line);
        std::string room = "stale";
        const std::string_view got = kiv::parameters(room);
        EXPECT_EQ(got, k.joined) << k.lines[0];
        EXPECT_EQ(got, kiv::parameters()) << k.lines[0];
        if (!k.joined.empty()) {
            EXPECT_EQ(got.data() != room.data(), k.in_buffer) << k.lines[0];
        }
    }
    kiv::clear_words();
    kiv::add_words("!label first second third");
    kiv::word_list.words.set(2, "middle");
    std::string room;
    EXPECT_EQ(kiv::parameters(room), "first middle third");
    kiv::clear_words();
}

// The word table keeps its room after the list is emptied: a shorter list that follows a
// long one holds only its own words, whether they were split, added, inserted or removed,
// and a list swapped with another takes its words along.
TEST(Words, RoomKeptBetweenUsesHoldsNoStaleWords) {
    Capture c(Format::asc);
    kiv::Words& w = kiv::word_list.words;
    kiv::add_words("w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12");
    kiv::clear_words();
    kiv::add_words("  x  ");
    EXPECT_EQ(w.strings(), std::vector<std::string>{"x"});
    w.push_back("y");
    w.insert(0, "first");
    w.erase(1, 2);
    kiv::add_words("z");
    EXPECT_EQ(w.strings(), (std::vector<std::string>{"first", "y", "z"}));

    kiv::Words other{"p", "q"};
    w.swap(other);
    EXPECT_EQ(w.strings(), (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(other.strings(), (std::vector<std::string>{"first", "y", "z"}));
    other.clear();
    other.push_back("alone");
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(other.back(), "alone");
}

// Lines of words parted by single blanks are only counted when added: the list knows its size
// at once, and the first read of a word splits them, in their place among the lines split at
// once (a line with a tab, two blanks in a row, a blank at an end or a "!" at its start).
// Blanks at every position of the sixteen-byte steps are counted, and each class of byte a
// deferred line holds is known without splitting it.
TEST(Words, DeferredLinesCountTheirWordsAndSplitInOrder) {
    Capture c(Format::asc);
    std::vector<std::string> lines;
    for (size_t n = 1; n <= 19; ++n) {
        // Words of n letters, on lines of about 40 bytes: blanks at every offset of the steps.
        std::string line;
        for (size_t k = 0; k < 40 / n + 1; ++k) {
            if (!line.empty()) line += ' ';
            line += std::string(n, static_cast<char>('a' + k % 26));
        }
        lines.push_back(line);
    }
    lines.insert(lines.begin() + 3, "tab\there");
    std::vector<std::string> want;
    for (const std::string& line : lines) {
        size_t from = 0;
        for (size_t i = 0; i <= line.size(); ++i)
            if (i == line.size() || line[i] == ' ' || line[i] == '\t') {
                want.push_back(line.substr(from, i - from));
                from = i + 1;
            }
    }
    kiv::Words& w = kiv::word_list.words;
    for (const std::string& line : lines) kiv::add_words(line);
    EXPECT_EQ(w.size(), want.size());
    EXPECT_LT(w.split_count(), w.size());  // the lines after the tab wait
    EXPECT_EQ(w.strings(), want);

    kiv::clear_words();
    kiv::add_words("plain words \x1B\x01\x01\x1B" "bold\x1B\x01\x02\x1B and a page\x17" "12");
    EXPECT_EQ(w.split_count(), 0u);
    EXPECT_EQ(w.size(), 6u);
    EXPECT_EQ(w.front(), "plain");
    EXPECT_EQ(w.deferred_bytes(), kiv::kWordEsc | kiv::kWordOtherControl | kiv::kWordTildeMark);
    EXPECT_EQ(w.deferred_text().back(), ' ');
    for (const char* line :
         {"two  blanks", " leading blank", "trailing blank ", "!command words"}) {
        kiv::clear_words();
        kiv::add_words(line);
        EXPECT_EQ(w.split_count(), 2u) << line;
    }
    EXPECT_EQ(w.strings(), (std::vector<std::string>{"!command", "words"}));
}

// Reading a deferred word splits the deferred text in the room the buffer has: views read
// before stay valid (the sanitizer build checks that the buffer did not move).
TEST(Words, ReadingDeferredWordsKeepsEarlierViews) {
    Capture c(Format::asc);
    kiv::add_words("!item first");
    for (int i = 0; i < 20; ++i) kiv::add_words(repeat_words_for_test("word", 10));
    const kiv::Words& w = kiv::word_list.words;
    const std::string_view first = w[1];
    EXPECT_EQ(w[201], "word");
    EXPECT_EQ(first, "first");
    EXPECT_EQ(w.size(), 202u);
}

// The word limit counts deferred words: the line that passes it is split at once and loses
// its words beyond it, with the message.
TEST(Words, TheLimitCountsDeferredWords) {
    Capture c(Format::asc);
    for (int i = 0; i < 79; ++i) kiv::add_words(repeat_words_for_test("w", 10));
    kiv::add_words("one two three four five six seven eight nine ten eleven");
    const kiv::Words& w = kiv::word_list.words;
    EXPECT_EQ(w.size(), 800u);
    EXPECT_EQ(w.back(), "ten");
    EXPECT_EQ(msg::msg_get_errors(), 1);
}
