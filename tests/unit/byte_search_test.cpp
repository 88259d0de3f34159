#include "chr/byte_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using chr::ByteSearch;
using chr::ByteSet;

// The positions of the set's bytes, one at a time.
std::vector<size_t> expected(const ByteSet& set, std::string_view text) {
    std::vector<size_t> at;
    for (size_t i = 0; i < text.size(); ++i)
        if (set[static_cast<unsigned char>(text[i])])
            at.push_back(i);
    return at;
}

std::vector<size_t> visited(const ByteSearch& search, std::string_view text) {
    std::vector<size_t> at;
    search.for_each(text, [&at](size_t i) {
        at.push_back(i);
        return true;
    });
    return at;
}

std::vector<size_t> found(const ByteSearch& search, std::string_view text) {
    std::vector<size_t> at;
    for (size_t i = search.find(text, 0); i < text.size(); i = search.find(text, i + 1))
        at.push_back(i);
    return at;
}

// The sets the search must describe: a few bytes of one row, bytes spread over
// every row (more distinct rows than there are groups, so the groups cover more
// than the set), the controls with the 8-bit bytes, and the empty set.
std::vector<ByteSet> sets() {
    ByteSet spread{};
    for (int c = 0; c < 256; c += 17)
        spread[static_cast<size_t>(c)] = 1;
    ByteSet wide{};
    for (int c = 0; c < 256; ++c)
        wide[static_cast<size_t>(c)] = c < 0x20 || c >= 0x80 || c == '"';
    return {chr::byte_set({'(', '!', '~', '"', '\'', '-', '\x1b'}), spread, wide, ByteSet{}};
}

// Each kind of search the machine has (a narrower one stands in for one it
// lacks).
constexpr ByteSearch::Width kWidths[] = {ByteSearch::Width::bytes, ByteSearch::Width::blocks16,
                                         ByteSearch::Width::blocks32};

// Every length up to a few blocks, each with a member at every position in turn
// (on both sides of each block edge, and in the last bytes the final
// overlapping block takes), and texts of random bytes.
TEST(ByteSearch, FindsWhatTheByteLoopFinds) {
    uint32_t seed = 12345;
    auto next_byte = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<char>(seed >> 16);
    };
    for (const ByteSet& set : sets())
        for (ByteSearch::Width width : kWidths) {
            ByteSearch search(set);
            search.limit_width(width);
            for (size_t n = 0; n <= 70; ++n) {
                for (size_t at = 0; at < n; ++at) {
                    std::string text(n, 'a');
                    text[at] = '"';
                    text[n - 1 - at] = static_cast<char>(0x88);
                    EXPECT_EQ(visited(search, text), expected(set, text)) << n << " " << at;
                    EXPECT_EQ(found(search, text), expected(set, text)) << n << " " << at;
                }
                std::string text;
                for (size_t i = 0; i < n; ++i)
                    text += next_byte();
                EXPECT_EQ(visited(search, text), expected(set, text)) << n;
                EXPECT_EQ(found(search, text), expected(set, text)) << n;
            }
        }
}

TEST(ByteSearch, StopsWhenTheVisitSaysSo) {
    for (ByteSearch::Width width : kWidths) {
        ByteSearch search(chr::byte_set({'x'}));
        search.limit_width(width);
        const std::string text = std::string(20, 'x') + "abc" + std::string(20, 'x');
        std::vector<size_t> at;
        search.for_each(text, [&at](size_t i) {
            at.push_back(i);
            return at.size() < 3;
        });
        EXPECT_EQ(at, (std::vector<size_t>{0, 1, 2}));
        // A search from the middle of a text sees nothing before its start.
        EXPECT_EQ(search.find(text, 20), 23u);
        EXPECT_EQ(search.find(text, text.size()), text.size());
    }
}

}  // namespace

// A byte of the range, or the other byte, at each place of texts up to a few blocks long, and
// the bytes just outside the range, which must not count.
TEST(ByteSearch, HasByteBetween) {
    auto has = [](std::string_view text) { return chr::has_byte_between(text, 0x17, 0x18, '~'); };
    for (size_t n = 0; n <= 40; ++n) {
        std::string text(n, 'a');
        EXPECT_FALSE(has(text)) << n;
        for (size_t at = 0; at < n; ++at) {
            for (unsigned char c : {0x16, 0x19, 0x7d}) {
                text[at] = static_cast<char>(c);
                EXPECT_FALSE(has(text)) << n << " " << at;
            }
            for (unsigned char c : {0x17, 0x18, 0x7e}) {
                text[at] = static_cast<char>(c);
                EXPECT_TRUE(has(text)) << n << " " << at;
            }
            text[at] = 'a';
        }
    }
    EXPECT_TRUE(chr::has_byte_between(std::string(20, '\xff'), 0x80, 0xff, 0x80));
}
