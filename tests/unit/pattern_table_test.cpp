// The name index of the label table: every pattern found by its name across the growth of the
// buckets, also where names share a bucket or their whole kept hash; and the hash reading
// every byte of a name, the last ones too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toc/pattern_table.h"

namespace {

using toc::detail::PatternTable;

TEST(PatternTable, FindsEveryNameAcrossGrowthAndSharedHashes) {
    constexpr size_t kNames = 300;  // the buckets grow from 64 to 512 on the way
    std::vector<std::string> names;
    auto name_of = [&](int p) -> std::string_view { return names[static_cast<size_t>(p)]; };
    // A third of the names hash as they are, a third share one hash, and a third differ only
    // in the high half of the hash, which the table does not keep.
    auto hash_of = [](std::string_view name, size_t i) -> uint64_t {
        switch (i % 3) {
        case 0: return PatternTable::hash(name);
        case 1: return 42;
        default: return (uint64_t{i} << 32) | 7;
        }
    };
    PatternTable table;
    table.reserve(kNames);
    for (size_t i = 0; i < kNames; ++i) {
        std::string name = "Setting " + std::to_string(i);
        ASSERT_EQ(table.find(name, hash_of(name, i), name_of), -1) << name;
        names.push_back(name);
        table.insert(hash_of(name, i));
    }
    for (size_t i = 0; i < kNames; ++i)
        EXPECT_EQ(table.find(names[i], hash_of(names[i], i), name_of), static_cast<int>(i))
            << names[i];
    EXPECT_EQ(table.find("Setting 300", 42, name_of), -1);
    EXPECT_EQ(table.find("Setting 1", 7, name_of), -1);  // a bucket of others' names
}

TEST(PatternTable, EmptyTableFindsNothing) {
    PatternTable table;
    auto none = [](int) -> std::string_view { return {}; };
    EXPECT_EQ(table.find("", PatternTable::hash(""), none), -1);
}

TEST(PatternTable, HashReadsTheLastBytes) {
    // Lengths around the eight-byte steps: a name that differs from another only in its last
    // byte, or only in its first, hashes differently.
    for (size_t n = 1; n <= 25; ++n) {
        std::string a(n, 'a');
        std::string last = a, first = a;
        last.back() = 'b';
        first.front() = 'b';
        EXPECT_NE(PatternTable::hash(a), PatternTable::hash(last)) << n;
        EXPECT_NE(PatternTable::hash(a), PatternTable::hash(first)) << n;
        EXPECT_NE(PatternTable::hash(a), PatternTable::hash(a + 'a')) << n;
    }
}

}  // namespace
