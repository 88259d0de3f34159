/*
 * Checks the table of "!" switches and how a switch line is evaluated against the current output
 * format. The tests take entries from switch_table() or find_switch() and pass them with a word
 * list to evaluate_switch(), which writes through the entry's member pointer into the global
 * kiv::switches. Because switches, options and message counts are global, the fixture resets them
 * around each test. Tests that need a matching "[...]" list skip themselves when the list module
 * does not answer for "[all]".
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kiv/lists.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/switches.h"
#include "msg/msg.h"

// Format lists are matched by the list module; without it these tests cannot run.
#define REQUIRE_FORMAT_LISTS() \
    if (!kiv::format_list_matches("[all]")) GTEST_SKIP() << "format lists not available"

namespace {

using kiv::Format;

class SwitchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::reset_all();
        kiv::options.format = Format::asc;
    }
    void TearDown() override {
        // A test may leave another format in the global options, as the html one below does, so
        // asc is put back for whatever runs next.
        kiv::options.format = Format::asc;
        kiv::reset_all();
    }
};

TEST_F(SwitchesTest, TableHoldsTheFortyOneSwitchesOnce) {
    auto table = kiv::switch_table();
    ASSERT_EQ(table.size(), 41u);
    std::set<std::string_view> names;
    for (const auto& e : table) {
        // insert().second is false when the name is already in the set, so a duplicate entry fails
        // here and is reported by name.
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        EXPECT_EQ(e.name.substr(0, 1), "!");
        EXPECT_LE(e.name.size(), 27u);
        EXPECT_NE(e.flag, nullptr);
    }
    EXPECT_EQ(table.front().name, "!use_auto_subtocs");
    EXPECT_EQ(table.back().name, "!no_table_lines");
}

TEST_F(SwitchesTest, NamesAreComparedExactly) {
    EXPECT_TRUE(kiv::is_switch_name("!no_table_lines"));
    EXPECT_TRUE(kiv::is_switch_name("!no_8bit"));
    EXPECT_FALSE(kiv::is_switch_name("!no_table_lines2"));
    EXPECT_FALSE(kiv::is_switch_name("!no_table"));
    EXPECT_FALSE(kiv::is_switch_name("no_table_lines"));
    EXPECT_FALSE(kiv::is_switch_name("!NO_TABLE_LINES"));
    EXPECT_FALSE(kiv::is_switch_name(""));
}

TEST_F(SwitchesTest, ParametersOfTheTable) {
    struct Case {
        std::string_view name;
        char type;
        std::string_view param;
    };
    const Case cases[] = {
        {"!use_auto_subtocs", 'i', "!depth"},
        {"!use_auto_subsubtocs", 'i', "!depth"},
        {"!use_auto_subsubsubtocs", 'i', "!depth"},
        {"!use_auto_toptocs", 'b', "!no_icons"},
        {"!use_justification", 0, ""},
    };
    for (const Case& c : cases) {
        const kiv::SwitchEntry* e = kiv::find_switch(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->param_type, c.type) << c.name;
        EXPECT_EQ(e->param_name, c.param) << c.name;
    }
}

// Each switch sets its own flag and no other; !no_8bit and !no_umlaute share one.
TEST_F(SwitchesTest, EverySwitchSetsOnlyItsOwnFlag) {
    REQUIRE_FORMAT_LISTS();
    auto table = kiv::switch_table();
    for (const auto& e : table) {
        // Without this reset the flag of the previous switch would still be set, and the
        // comparison below would find two flags on.
        kiv::reset_settings();
        kiv::evaluate_switch(e, {std::string(e.name), "[all]"});
        // Flags are compared as member pointers, so two names that share a flag are both expected
        // to read true after either one is evaluated.
        for (const auto& other : table)
            EXPECT_EQ(kiv::switches.*other.flag, other.flag == e.flag)
                << e.name << " vs " << other.name;
    }
    EXPECT_EQ(kiv::find_switch("!no_8bit")->flag, kiv::find_switch("!no_umlaute")->flag);
}

TEST_F(SwitchesTest, WithoutParameterGivesAnErrorAndSetsNothing) {
    const kiv::SwitchEntry* e = kiv::find_switch("!use_justification");
    kiv::evaluate_switch(*e, {"!use_justification"});
    // The word list holds the switch name alone. The missing format list counts as one error and
    // the flag keeps its reset value.
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_FALSE(kiv::switches.use_justification);
}

TEST_F(SwitchesTest, ParameterWordIsSearchedAfterTheSwitch) {
    REQUIRE_FORMAT_LISTS();
    kiv::options.format = Format::html;
    const kiv::SwitchEntry* sub = kiv::find_switch("!use_auto_subtocs");
    kiv::evaluate_switch(*sub, {"!use_auto_subtocs", "!depth", "3", "[html]"});
    EXPECT_TRUE(kiv::switches.use_auto_subtocs);
    EXPECT_EQ(kiv::switches.subtocs_depth, 3);

    // The parameter word last on the line: no number follows, the depth stays.
    const kiv::SwitchEntry* subsub = kiv::find_switch("!use_auto_subsubtocs");
    kiv::evaluate_switch(*subsub, {"!use_auto_subsubtocs", "[all]", "!depth"});
    EXPECT_TRUE(kiv::switches.use_auto_subsubtocs);
    EXPECT_EQ(kiv::switches.subsubtocs_depth, 0);

    // A list that does not name the format leaves the parameter alone too.
    const kiv::SwitchEntry* top = kiv::find_switch("!use_auto_toptocs");
    // The format is still html from the first call, so "[asc]" does not match and "!no_icons" is
    // ignored. The same line with "[html]" then sets it.
    kiv::evaluate_switch(*top, {"!use_auto_toptocs", "[asc]", "!no_icons"});
    EXPECT_FALSE(kiv::switches.use_auto_toptocs);
    EXPECT_FALSE(kiv::switches.toptocs_no_icons);
    kiv::evaluate_switch(*top, {"!use_auto_toptocs", "[html]", "!no_icons"});
    EXPECT_TRUE(kiv::switches.toptocs_no_icons);
}

}  // namespace
