// Index entries per format, the order of the own index, and its listings.
#include <string>
#include <vector>

#include "env_fixture.h"
#include "kiv/index.h"
#include "toc/toc.h"

namespace {

using kiv::Format;
using Lines = std::vector<std::string>;

// Fixture for entries that go straight into kiv::index_state, past the command. A test either
// fills the index through add or runs a command line through cmd, then looks at the entries
// themselves or at the text written out.
class Index : public EnvTest {
protected:
    // The own index of asc, with the node number the entries are placed under.
    static void add(std::string_view place, std::string_view k1, std::string_view k2 = {},
                    std::string_view k3 = {}) {
        // The number is stored with a trailing space, yet the expected results read "Apple@1", so
        // an entry's where has to come out without it.
        toc::node_table.current_number = std::string(place) + " ";
        kiv::index_add_entry(k1, k2, k3);
    }
    // Sorts the shared entries in place and turns each into one string. Empty keys are left out,
    // so keys "Apple" and "Red" placed under node 1 give "Apple/Red@1" and "Apple" alone under
    // node 2 gives "Apple@2".
    static std::vector<std::string> sorted_keys() {
        kiv::index_sort();
        std::vector<std::string> v;
        for (const kiv::IndexEntry& e : kiv::index_state.entries) {
            std::string s = e.key1;
            if (!e.key2.empty()) s += "/" + e.key2;
            if (!e.key3.empty()) s += "/" + e.key3;
            v.push_back(s + "@" + e.where);
        }
        return v;
    }
};

TEST_F(Index, SortsByteByByteWithSourceOrderForEqualKeys) {
    struct Case {
        std::vector<std::vector<std::string>> entries;  // place, keys
        std::vector<std::string> want;
    };
    // The row with "\x84pfel" holds only if bytes are compared as unsigned: 0x84 is 132, above 'z'
    // with 122, while as a signed char it would be -124 and land before the digits. In the last
    // row the empty third key sorts before "c" and "z".
    const Case cases[] = {
        // case-sensitive: the capitals come before all lower-case letters
        {{{"1", "Apple"}, {"2", "apple"}, {"3", "Banana"}}, {"Apple@1", "Banana@3", "apple@2"}},
        // digits before letters, 8-bit letters after the lower-case ones
        {{{"1", "\x84pfel"}, {"1", "zebra"}, {"1", "50"}, {"1", "Zoo"}},
         {"50@1", "Zoo@1", "zebra@1", "\x84pfel@1"}},
        // the place is part of the key: one key before its two-key entries
        {{{"1", "Apple", "Red"}, {"2", "Apple"}, {"1", "Apple", "Blue"}, {"3", "Apple"}},
         {"Apple@2", "Apple@3", "Apple/Blue@1", "Apple/Red@1"}},
        {{{"1", "A", "b", "z"}, {"1", "A", "b"}, {"1", "A", "b", "c"}},
         {"A/b@1", "A/b/c@1", "A/b/z@1"}},
    };
    for (const Case& c : cases) {
        // Without the reset the entries of the previous case would turn up in sorted_keys as well.
        kiv::reset_index();
        kiv::switches.use_kiv_index = true;
        for (const auto& e : c.entries)
            add(e[0], e[1], e.size() > 2 ? e[2] : "", e.size() > 3 ? e[3] : "");
        EXPECT_EQ(sorted_keys(), c.want);
    }
}

TEST_F(Index, EqualEntriesKeepTheirSourceOrder) {
    kiv::switches.use_kiv_index = true;
    for (int i = 0; i < 5; ++i) add("1", "Same");
    // "A" is added last but sorts first, so the sort has to move something and cannot pass by
    // leaving the entries as they are.
    kiv::index_add_entry("A", "", "");
    // key 3 is not compared for one-key entries: it tags each entry with its source position
    for (size_t i = 0; i < kiv::index_state.entries.size(); ++i)
        kiv::index_state.entries[i].key3 = std::to_string(i);
    kiv::index_sort();
    std::string order;
    for (const kiv::IndexEntry& e : kiv::index_state.entries) order += e.key3;
    // "A" had position 5 and comes to the front. The five equal entries must follow as 0 to 4,
    // which a sort that is not stable would not guarantee.
    EXPECT_EQ(order, "501234");
}

TEST_F(Index, EntryLettersAndDepth) {
    kiv::switches.use_kiv_index = true;
    add("1", "apple");
    add("1", "50");
    add("1", "\x8e", "b");
    add("1", "x", "y", "z");
    add("1", "");  // no key 1: no entry
    const auto& v = kiv::index_state.entries;
    // An assertion rather than an expectation, because the lines below index up to v[3].
    ASSERT_EQ(v.size(), 4u);
    // The empty string in front makes + join the letters, where plain char values would be added
    // as integers. A lower-case first letter is raised to its capital; a digit or an 8-bit letter
    // falls under "*".
    EXPECT_EQ(std::string() + v[0].letter + v[1].letter + v[2].letter + v[3].letter, "A**X");
    // Packs the four depths into one number, one decimal digit each: 0 and 0 for the one-key
    // entries, 1 * 100 for two keys and 2 * 1000 for three make 2100.
    EXPECT_EQ(v[0].depth + v[1].depth * 10 + v[2].depth * 100 + v[3].depth * 1000, 2100);
}

TEST_F(Index, EntryFormsPerFormat) {
    struct Case {
        Format format;
        bool mirrored;
        std::string line, want;
    };
    const std::string object =
        "<OBJECT type=\"application/x-oleobject\" "
        "classid=\"clsid:1e2a7bd0-dab9-11d0-b93a-00c04fc99f9e\">\n";
    // "!!" separates the keys, and a fourth key is dropped, as "a !! b !! c !! d" shows. In TeX
    // the characters "!", "@", "|" and the quote have a meaning inside \index, so each gets a
    // quote in front: "50! a@b" becomes "50"! a"@b". Mirroring adds a second entry with the two
    // keys swapped, but for hh the output stays a single object.
    const Case cases[] = {
        {Format::tex, false, "!index Apple", "\\index{Apple}\n"},
        {Format::tex, false, "!index Apple !! Red", "\\index{Apple!Red}\n"},
        {Format::tex, true, "!index Apple !! Red", "\\index{Apple!Red}\n\\index{Red!Apple}\n"},
        {Format::pdf, false, "!x a !! b !! c !! d", "\\index{a!b!c}\n"},
        {Format::tex, false, "!index 50! a@b x|y", "\\index{50\"! a\"@b x\"|y}\n"},
        {Format::tex, false, "!index \"`a\"'", "\\index{\"\"`a\"\"'}\n"},
        {Format::tex, false, "!index x!/y", "\\index{x\"!y}\n"},
        {Format::info, false, "!index a !! b !! c", "@cindex a, b, c\n"},
        {Format::info, true, "!index a !! b", "@cindex a, b\n@cindex b, a\n"},
        {Format::rtf, false, "!index a !! b", "{\\xe\\v a\\:b}"},
        {Format::rtf, true, "!index a !! b", "{\\xe\\v a\\:b}{\\xe\\v b\\:a}"},
        {Format::win, false, "!index a !! b !! c", "K{\\footnote K a, b, c}"},
        {Format::wh4, false, "!index a\\'97b\\'85", "K{\\footnote K a-b...}"},
        {Format::stg, false, "!index say \"hi\" !! x", "@index \"say \\\"hi\\\", x\"\n"},
        {Format::amg, false, "!index a", "@index \"a\"\n"},
        {Format::ipf, false, "!index a !! b", ":i1.a, b\n"},
        {Format::hh, true, "!index a !! b",
         object + "\t<param name=\"Keyword\" value=\"a, b\">\n</OBJECT>\n"},
        {Format::hh, false, "!index a",
         object + "\t<param name=\"Keyword\" value=\"a\">\n</OBJECT>\n"},
        {Format::html, false, "!index a", ""},
        {Format::asc, false, "!index a", ""},
        {Format::lyx, false, "!index a", ""},
    };
    for (const Case& c : cases) {
        use(c.format);
        kiv::switches.use_mirrored_indices = c.mirrored;
        // Cleared for each case, so that the check below proves this very command set it, also for
        // html, asc and lyx, which write nothing.
        kiv::settings.index_used = false;
        cmd(kiv::cmd_index, c.line);
        EXPECT_EQ(output(), c.want) << kiv::format_keyword(c.format) << " " << c.line;
        EXPECT_TRUE(kiv::settings.index_used);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Index, EmptyEntryAndNoIndex) {
    use(Format::tex);
    cmd(kiv::cmd_index, "!index");
    cmd(kiv::cmd_index, "!x !!");
    // A separator without any key counts as empty too, and the message names !index even when the
    // command was given as !x.
    EXPECT_EQ(messages(), (Lines{"Error|missing parameter(s) at !index",
                                 "Error|missing parameter(s) at !index"}));

    use(Format::asc);
    // no_index outranks use_kiv_index: neither the command nor the direct call may write text,
    // store an entry or mark the index as used.
    kiv::switches.no_index = true;
    kiv::switches.use_kiv_index = true;
    kiv::settings.index_used = false;
    cmd(kiv::cmd_index, "!index Apple");
    kiv::index_entry("Pear", "", "");
    EXPECT_EQ(output(), "");
    EXPECT_TRUE(kiv::index_state.entries.empty());
    EXPECT_FALSE(kiv::settings.index_used);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Index, LongKeysAreCut) {
    use(Format::tex);
    cmd(kiv::cmd_index, "!index " + std::string(300, 'k'));
    // The expected text is built from the constant, so the limit may change without touching this
    // test as long as it stays below the 300 bytes given.
    EXPECT_EQ(output(), "\\index{" + std::string(kiv::kIndexKeyLength, 'k') + "}\n");
}

// The example of the own index: Apple in node 1, apple in node 2, Banana in node 3.
TEST_F(Index, AsciiListingGroupsByLetter) {
    use(Format::asc);
    kiv::switches.use_kiv_index = true;
    kiv::settings.index_used = true;
    add("1", "Apple");
    add("2", "apple");
    add("3", "Banana");
    add("3", "Apple");
    add("2", "Banana", "green");
    add("3", "Banana", "green");
    add("1", "Banana", "ripe", "soft");
    add("2", "Banana", "ripe", "hard");
    // Equal keys share one line that collects their places, hence "Apple, 1, 3". "ripe" has no
    // entry of its own and is printed without a place, above "hard" and "soft". A blank line parts
    // the letters, and "apple" forms a group behind "Banana" because capitals sort first.
    kiv::index_write();
    EXPECT_EQ(output_lines(), (Lines{"", "Index", "*****", "", "Apple, 1, 3", "", "Banana, 3",
                                     "     green, 2, 3", "     ripe", "        hard, 2",
                                     "        soft, 1", "", "apple, 2"}));
}

TEST_F(Index, InfoMenuNumbersRepeatedTexts) {
    use(Format::info);
    kiv::switches.use_kiv_index = true;
    cmd(kiv::cmd_index, "!index Apple");
    cmd(kiv::cmd_index, "!index Apple");
    cmd(kiv::cmd_index, "!index a:b !! " + std::string(40, 'x'));
    // Takes away the @cindex lines written by the commands, so that only the listing is compared
    // below.
    output();
    kiv::index_write();
    // The colon is dropped, since it would end the name of an Info menu entry. "ab, " and 30 of
    // the 40 x make the 34 bytes a text may have; padding then fills it to 38, as "Apple" gets 33
    // blanks and "Apple (2)" 29.
    const std::string cut = "ab, " + std::string(30, 'x');
    EXPECT_EQ(output_lines(),
              (Lines{"", "@iftex", "@unnumbered Index", "@printindex cp", "@end iftex", "",
                     "@ifinfo", "@node Index, , , Top", "@chapter Index", "", "@menu",
                     "* Apple" + std::string(33, ' ') + ":Top.",
                     "* Apple (2)" + std::string(29, ' ') + ":Top.",
                     "* " + cut + std::string(4, ' ') + ":Top.", "@end menu", "@end ifinfo",
                     ""}));
}

// The cut to 34 bytes never splits an "@" escape or leaves a braced command open.
TEST_F(Index, InfoMenuCutKeepsTexinfoWhole) {
    use(Format::info);
    kiv::switches.use_kiv_index = true;
    const std::string x33(33, 'x'), x30(30, 'x');
    cmd(kiv::cmd_index, "!index " + x33 + "@@y");
    cmd(kiv::cmd_index, "!index " + x30 + "@code{abcdef}");
    cmd(kiv::cmd_index, "!index " + x30 + "@{ab");
    output();
    kiv::index_write();
    Lines lines = output_lines();
    // Eleven lines up to "@menu" come before the entries. "@code" sorts before "@{", and both
    // before the 34th x. A cut at 34 bytes would split "@@" after 33 x, so it goes whole; "@code{"
    // would stay open and goes as well; 30 x and "@{ab" are exactly 34 bytes and stay.
    EXPECT_EQ(Lines(lines.begin() + 11, lines.begin() + 14),
              (Lines{"* " + x30 + std::string(8, ' ') + ":Top.",
                     "* " + x30 + "@{ab" + std::string(4, ' ') + ":Top.",
                     "* " + x33 + std::string(5, ' ') + ":Top."}));
}

TEST_F(Index, TexPrintsTheIndexOnlyWhenUsed) {
    use(Format::tex);
    // Relies on index_used being clear when the test starts. Once it is set, TeX gets a single
    // \printindex instead of a listing.
    kiv::index_write();
    EXPECT_EQ(output(), "");
    kiv::settings.index_used = true;
    kiv::index_write();
    EXPECT_EQ(output(), "\\printindex\n");
}

}  // namespace
