// The node table: numbering, links between entries, the pass-2 walk, the per-node settings
// and the label table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kiv/lang.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "toc/toc.h"
#include "stream_text.h"

namespace {

// The arguments of one node command. The same object is given to add() in pass 1 and walk() in
// pass 2, which keeps both passes in step.
struct NodeCmd {
    int level;
    const char* title;
    bool invisible = false;
    bool popup = false;
};

// Drives the node table without real output. Messages go to a temporary file that log_text() reads
// back, so tests can check wording as well as counters. Some tests call TearDown() and SetUp()
// themselves to get a fresh table and an empty log for each case.
class NodeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::reset_options();
        kiv::reset_all();
        kiv::options.test = true;  // pass 2 writes nothing
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
    }
    void TearDown() override {
        // The message module is detached before the file is closed, so it never keeps a pointer to
        // a closed stream.
        msg::msg_set_log(nullptr);
        std::fclose(log_);
        kiv::reset_all();
        kiv::reset_options();
    }

    static void set_line(const std::string& line) {
        kiv::clear_words();
        kiv::add_words(line);
    }
    static bool add(const NodeCmd& n) {
        // The line starts with "!node" at every level. The level comes from the argument, and the
        // words supply just the title.
        set_line(std::string("!node ") + n.title);
        return toc::add_node(n.level, n.popup, n.invisible);
    }
    static void walk(const NodeCmd& n) {
        set_line(std::string("!node ") + n.title);
        toc::cmd_node(n.level, n.popup, n.invisible);
    }
    // Pass 1 over the nodes, then pass 2, collecting the number strings.
    static std::vector<std::string> number_strings(const std::vector<NodeCmd>& nodes,
                                                   int appendix_from = 0) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (appendix_from > 0 && static_cast<int>(i) + 1 == appendix_from)
                kiv::settings.appendix_present = true;
            add(nodes[i]);
        }
        toc::begin_pass2();
        std::vector<std::string> out;
        for (const NodeCmd& n : nodes) {
            walk(n);
            // current_number belongs to the node just visited and is replaced by the next walk(),
            // so it is copied at once.
            out.push_back(toc::node_table.current_number);
        }
        return out;
    }

    std::string log_text() { return read_all(log_); }

    std::FILE* log_ = nullptr;
};

// Entry 0 stands for the contents page and is not included in node_count(). Its next_node is
// already 1 although no node has been added yet.
TEST_F(NodeTableTest, RootEntryAfterReset) {
    const toc::node_entry& root = toc::node(0);
    EXPECT_EQ(toc::node_count(), 0);
    EXPECT_EQ(root.level, 0);
    EXPECT_TRUE(root.invisible);
    EXPECT_EQ(root.html_file, "00con");
    EXPECT_EQ(root.next_node, 1);
    EXPECT_EQ(root.title, "Inhaltsverzeichnis");
    EXPECT_EQ(toc::label_count(), 0);
}

// The language is chosen after the reset has already filled in the German title. It is checked
// once the first node exists, and by then the root must carry the English one.
TEST_F(NodeTableTest, RootTitleFollowsTheDocumentLanguage) {
    ASSERT_TRUE(kiv::language_command("english"));
    add({1, "A"});
    EXPECT_EQ(toc::node(0).title, "Contents");
}

// Two counts run side by side: number includes invisible nodes, shown_number leaves them out. With
// "hidden" between them, A.a.1 is 1.1.1 in both, while A.a.2 is 1.1.3 in number and 1.1.2 in
// shown_number.
TEST_F(NodeTableTest, NumbersLinksAndChildren) {
    const std::vector<NodeCmd> doc = {
        {1, "A"},         {2, "A.a"},       {3, "A.a.1"}, {3, "hidden", true}, {3, "A.a.2"},
        {4, "A.a.2.1"},   {1, "B", true},   {1, "C"},     {2, "C.a"},
    };
    for (const NodeCmd& n : doc) ASSERT_TRUE(add(n));
    ASSERT_EQ(toc::node_count(), 9);

    // Index 0 of each array is unused, so the index is the level. up[k] is the table index of the
    // ancestor at level k: A.a.2.1 has 1, 2 and 5, which are A, A.a and A.a.2. An invisible node
    // shows zeros throughout.
    struct Want {
        int number[5];
        int shown[5];
        int up[4];
    };
    const Want want[] = {
        {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 1, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 1, 0, 0}},
        {{0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 1, 2, 0}},
        {{0, 1, 1, 2, 0}, {0, 0, 0, 0, 0}, {0, 1, 2, 0}},
        {{0, 1, 1, 3, 0}, {0, 1, 1, 2, 0}, {0, 1, 2, 0}},
        {{0, 1, 1, 3, 1}, {0, 1, 1, 2, 1}, {0, 1, 2, 5}},
        {{0, 2, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 3, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 3, 1, 0, 0}, {0, 2, 1, 0, 0}, {0, 8, 0, 0}},
    };
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const toc::node_entry& e = toc::node(i);
        const Want& w = want[i - 1];
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(e.number[k], w.number[k]) << "level " << k;
            EXPECT_EQ(e.shown_number[k], w.shown[k]) << "level " << k;
        }
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(e.up_node[j], w.up[j]) << "up " << j;
        EXPECT_EQ(e.level, doc[static_cast<size_t>(i - 1)].level);
        EXPECT_EQ(e.prev_node, i - 1);
        // The chain of neighbours ends with 0 at the last node.
        EXPECT_EQ(e.next_node, i < 9 ? i + 1 : 0);
        EXPECT_EQ(toc::label(e.label_number).name(), doc[static_cast<size_t>(i - 1)].title);
        EXPECT_EQ(toc::label(e.label_number).node, i);
    }
    // child_count is indexed by the level of the parent itself. Node 2 is at level 2 and has three
    // children at level 3, with the hidden one included.
    EXPECT_EQ(toc::node(1).child_count[1], 1);
    EXPECT_EQ(toc::node(2).child_count[2], 3);
    EXPECT_EQ(toc::node(5).child_count[3], 1);
    EXPECT_EQ(toc::node(8).child_count[1], 1);
    EXPECT_TRUE(toc::node(5).has_children);
    EXPECT_FALSE(toc::node(6).has_children);

    const toc::NodeTable& t = toc::node_table;
    // These totals count invisible nodes too: B is one of the three at level 1 and "hidden" one of
    // the three at level 3.
    EXPECT_EQ(t.level_count[1], 3);
    EXPECT_EQ(t.level_count[2], 2);
    EXPECT_EQ(t.level_count[3], 3);
    EXPECT_EQ(t.level_count[4], 1);
    EXPECT_TRUE(t.has_subsubsubnodes);
    EXPECT_TRUE(t.main_has_nodes);
    EXPECT_FALSE(t.appendix_has_nodes);

    toc::NodeStatistics st = toc::node_statistics();
    EXPECT_EQ(st.nodes, 3);
    EXPECT_EQ(st.subnodes, 2);
    EXPECT_EQ(st.subsubnodes, 3);
    EXPECT_EQ(st.subsubsubnodes, 1);
}

// An invisible node yields an empty string and uses up no number, so C follows A as "2 ". Visible
// numbers end in a blank. From node 8 on the chapter is a letter, and the levels below start at 1
// again.
TEST_F(NodeTableTest, NumberStringsOfMainPartAndAppendix) {
    const std::vector<NodeCmd> doc = {
        {1, "A"}, {1, "B", true}, {1, "C"}, {2, "C.1"}, {3, "x"}, {3, "y", true}, {3, "z"},
        {1, "App"}, {2, "s1"}, {3, "x"}, {3, "y", true}, {3, "z"},
    };
    const std::vector<std::string> want = {
        "1 ", "", "2 ", "2.1 ", "2.1.1 ", "", "2.1.2 ", "A ", "A.1 ", "A.1.1 ", "", "A.1.2 ",
    };
    EXPECT_EQ(number_strings(doc, 8), want);
    EXPECT_TRUE(toc::node(8).in_appendix);
    EXPECT_FALSE(toc::node(7).in_appendix);
    EXPECT_TRUE(toc::node_table.appendix_has_nodes);
    EXPECT_EQ(toc::node(8).number[1], 1);  // the appendix counts from 1 again
}

// Each offset is added to the count of its own level: 1 + 4, 1 + 1, 1 + 2 and 1 + 3 give 5.2.3.4.
// The chapter letter is not shifted, so the appendix starts at A and continues with .2.3.4.
TEST_F(NodeTableTest, OffsetsApplyToTheMainPartAndDeeperAppendixLevels) {
    kiv::settings.toc_offset = 4;
    kiv::settings.subtoc_offset = 1;
    kiv::settings.subsubtoc_offset = 2;
    kiv::settings.subsubsubtoc_offset = 3;
    const std::vector<NodeCmd> doc = {{1, "A"}, {2, "a"}, {3, "b"}, {4, "c"},
                                       {1, "App"}, {2, "a"}, {3, "b"}, {4, "c"}};
    const std::vector<std::string> want = {"5 ", "5.2 ", "5.2.3 ", "5.2.3.4 ",
                                           "A ", "A.2 ", "A.2.3 ", "A.2.3.4 "};
    EXPECT_EQ(number_strings(doc, 5), want);
}

TEST_F(NodeTableTest, AppendixLettersHaveNoBound) {
    std::vector<NodeCmd> doc(27, NodeCmd{1, "Chapter"});
    // The first node already starts the appendix, so all 27 chapters get a letter. The letter is
    // the character code of 'A' plus the position, and the one after 'Z' in ASCII is '['.
    std::vector<std::string> got = number_strings(doc, 1);
    EXPECT_EQ(got[0], "A ");
    EXPECT_EQ(got[25], "Z ");
    EXPECT_EQ(got[26], "[ ");
}

TEST_F(NodeTableTest, NoNumbersEmptiesEveryNumberString) {
    kiv::switches.no_numbers = true;
    const std::vector<NodeCmd> doc = {{1, "A"}, {2, "B"}};
    EXPECT_EQ(number_strings(doc), (std::vector<std::string>{"", ""}));
}

// In info the request for an invisible node is dropped and both nodes are numbered. The popup mark
// is kept on the label of the node.
TEST_F(NodeTableTest, StarredNodesAreVisibleInInfo) {
    kiv::options.format = kiv::Format::info;
    const std::vector<NodeCmd> doc = {{1, "A", true, true}, {1, "B", true}};
    EXPECT_EQ(number_strings(doc), (std::vector<std::string>{"1 ", "2 "}));
    EXPECT_FALSE(toc::node(1).invisible);
    EXPECT_TRUE(toc::label(toc::node(1).label_number).is_popup);
}

// A node needs an open parent exactly one level above. In the last case a subsubnode C exists, but
// chapter D has closed that branch, so C no longer serves as parent.
TEST_F(NodeTableTest, StructureGapsAreFatalAndCreateNothing) {
    struct Case {
        std::vector<NodeCmd> before;
        int level;
        const char* message;
    };
    const Case cases[] = {
        {{}, 2, "use !node first (structure gap)"},
        {{{1, "A"}}, 3, "use !subnode first(structure gap)"},
        {{{1, "A"}, {2, "B"}}, 4, "use !subsubnode first (structure gap)"},
        {{{1, "A"}, {2, "B"}, {3, "C"}, {1, "D"}}, 4, "use !subsubnode first (structure gap)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The fatal flag, the table and the log of the previous case would spoil the next one.
        // SetUp() also opens a new log file, so the prefix check below looks at the first message
        // of this case.
        TearDown();
        SetUp();
        for (const NodeCmd& n : c.before) ASSERT_TRUE(add(n));
        int count = toc::node_count();
        EXPECT_FALSE(add({c.level, "Gap"}));
        EXPECT_EQ(toc::node_count(), count);
        // Each node added so far made one label, so equal counts show that the refused node has
        // left no label behind either.
        EXPECT_EQ(toc::label_count(), count);
        EXPECT_TRUE(msg::msg_state.fatal);
        std::string log = log_text();
        EXPECT_EQ(log.rfind("Fatal Error: ", 0), 0u) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

TEST_F(NodeTableTest, MissingNodeNameIsFatal) {
    set_line("!node");
    EXPECT_FALSE(toc::add_node(1, false, false));
    EXPECT_EQ(toc::node_count(), 0);
    EXPECT_TRUE(msg::msg_state.fatal);
    EXPECT_NE(log_text().find("missing node name"), std::string::npos);
}

// If the table moved on here, the following nodes of pass 2 would be matched with the wrong
// entries. Current node and target counter stay at 0, and the next proper command still lands on
// entry 1.
TEST_F(NodeTableTest, EmptyTitleInPassTwoIsAnErrorAndDoesNotMove) {
    add({1, "A"});
    toc::begin_pass2();
    set_line("!subnode");
    toc::cmd_node(2, false, false);
    EXPECT_EQ(toc::current_node(), 0);
    EXPECT_EQ(toc::node_table.target_counter, 0);
    EXPECT_NE(log_text().find("missing parameter(s) at !subnode"), std::string::npos);
    walk({1, "A"});
    EXPECT_EQ(toc::current_node(), 1);
}

// Slot 0 is the root, so kNodeSlots - 1 nodes fit. One more is reported as an ordinary error and
// asks for a stop, but is not fatal.
TEST_F(NodeTableTest, TheTableHoldsAtMost32767Nodes) {
    for (int i = 1; i < toc::kNodeSlots; ++i) ASSERT_TRUE(add({1, "N"}));
    EXPECT_FALSE(kiv::run.stop);
    EXPECT_FALSE(add({1, "One too many"}));
    EXPECT_EQ(toc::node_count(), toc::kNodeSlots - 1);
    EXPECT_TRUE(kiv::run.stop);
    EXPECT_FALSE(msg::msg_state.fatal);
    EXPECT_EQ(msg::msg_state.errors, 1);
    EXPECT_NE(log_text().find("too many nodes used"), std::string::npos);
    EXPECT_EQ(toc::node(toc::kNodeSlots - 2).next_node, toc::kNodeSlots - 1);
    // The refused node must not be linked: the last stored entry keeps 0 as its successor.
    EXPECT_EQ(toc::node(toc::kNodeSlots - 1).next_node, 0);

    // Pass 2 walks every stored node and stops at the one that was dropped.
    kiv::run.stop = false;
    toc::begin_pass2();
    for (int i = 1; i < toc::kNodeSlots; ++i) walk({1, "N"});
    EXPECT_EQ(toc::current_node(), toc::kNodeSlots - 1);
    EXPECT_EQ(toc::node_table.current_number, "32767 ");
    EXPECT_FALSE(kiv::run.stop);
    walk({1, "One too many"});
    EXPECT_TRUE(kiv::run.stop);
    EXPECT_EQ(toc::current_node(), toc::kNodeSlots - 1);
}

TEST_F(NodeTableTest, LongTitlesAreCutAlikeInBothPassesAndTheLabelTable) {
    std::string title;
    for (int i = 0; i < 100; ++i) title += "word ";
    // 100 words of five characters make 500; without the last blank 499 are left, far beyond
    // kTitleLength.
    title.pop_back();  // 499 characters
    ASSERT_TRUE(add({1, title.c_str()}));
    const std::string stored = toc::node(1).title;
    EXPECT_EQ(stored.size(), toc::kTitleLength);
    EXPECT_EQ(stored, title.substr(0, toc::kTitleLength));
    EXPECT_EQ(toc::label(toc::node(1).label_number).name(), stored);

    // A marker that crosses the limit is dropped whole.
    std::string marked;
    for (int i = 0; i < 25; ++i) marked += "abcd ";
    // The 25 words take 125 bytes and "wxyz" four more, so the marker begins at offset 129 and the
    // expected title is the first 129 bytes. "bold" is a literal of its own because its b would
    // otherwise be read as another digit of the escape \x1b.
    marked += "wxyz\x1b\x01\x01\x1b" "bold";
    ASSERT_TRUE(add({1, marked.c_str()}));
    EXPECT_EQ(toc::node(2).title, marked.substr(0, 129));

    // Pass 2 gets the full titles again and has to cut them at the same place, or they would no
    // longer equal the stored ones.
    toc::begin_pass2();
    walk({1, title.c_str()});
    EXPECT_EQ(toc::node_table.current_title, stored);
    walk({1, marked.c_str()});
    EXPECT_EQ(toc::node_table.current_title, toc::node(2).title);
}

// The level comes from the nesting and not from an argument: A opens level 1, B inside it level 2,
// and after both are closed C is at level 1 again. The first flag is popup, the second invisible.
TEST_F(NodeTableTest, NestedNodesFollowTheCurrentLevel) {
    // !begin_node A, !begin_node B, !end_node, !end_node, !begin_node C
    set_line("!begin_node A");
    ASSERT_TRUE(toc::add_node_nested(false, false));
    set_line("!begin_node B");
    ASSERT_TRUE(toc::add_node_nested(true, false));
    toc::end_node_nesting();
    toc::end_node_nesting();
    set_line("!begin_node C");
    ASSERT_TRUE(toc::add_node_nested(false, true));
    EXPECT_EQ(toc::node(1).level, 1);
    EXPECT_EQ(toc::node(2).level, 2);
    EXPECT_EQ(toc::node(3).level, 1);
    EXPECT_TRUE(toc::node(3).invisible);
    EXPECT_TRUE(toc::label(toc::node(2).label_number).is_popup);

    toc::begin_pass2();
    set_line("!begin_node A");
    toc::cmd_begin_node(false, false);
    set_line("!begin_node B");
    toc::cmd_begin_node(true, false);
    // Pass 2 keeps a nesting level of its own, which has to follow the same path as in pass 1.
    // After both ends it is back at kNoLevel, ready for C.
    EXPECT_EQ(toc::node_table.current_level_pass2, 2);
    toc::cmd_end_node();
    toc::cmd_end_node();
    EXPECT_EQ(toc::node_table.current_level_pass2, toc::kNoLevel);
    EXPECT_EQ(toc::node_table.open_node_kind, toc::kNoLevel);
    set_line("!begin_node C");
    toc::cmd_begin_node(false, true);
    EXPECT_EQ(toc::current_node(), 3);
    // C is invisible, so it becomes the current node but has no number string.
    EXPECT_EQ(toc::node_table.current_number, "");
}

TEST_F(NodeTableTest, AFifthNestedNodeIsAnotherSubsubsubnode) {
    for (int i = 0; i < 5; ++i) {
        set_line("!begin_node N");
        ASSERT_TRUE(toc::add_node_nested(false, false));
    }
    EXPECT_EQ(toc::node(4).level, 4);
    EXPECT_EQ(toc::node(5).level, 4);
    toc::begin_pass2();
    for (int i = 0; i < 4; ++i) {
        set_line("!begin_node N");
        toc::cmd_begin_node(false, false);
    }
    EXPECT_EQ(msg::msg_state.warnings, 0);
    set_line("!begin_node N");
    toc::cmd_begin_node(false, false);
    EXPECT_EQ(msg::msg_state.warnings, 1);
    EXPECT_NE(log_text().find("structure depth exceeded, using subsubsubnode"), std::string::npos);
    EXPECT_EQ(toc::node_table.current_number, "1.1.1.2 ");
}

// An end with nothing open leaves the level at kNoLevel instead of counting below it, and it is
// not reported as an error.
TEST_F(NodeTableTest, EndNodeWithoutBeginNodeChangesNothing) {
    toc::end_node_nesting();
    EXPECT_EQ(toc::node_table.current_level_pass1, toc::kNoLevel);
    toc::begin_pass2();
    toc::cmd_end_node();
    toc::cmd_endnode();
    EXPECT_EQ(toc::node_table.current_level_pass2, toc::kNoLevel);
    EXPECT_EQ(toc::current_node(), 0);
    EXPECT_EQ(msg::msg_state.errors, 0);
}

TEST_F(NodeTableTest, MergedHtmlPagesAreSkippedByTheNeighbours) {
    kiv::options.format = kiv::Format::html;
    // The index is the node level: subnodes and everything deeper share the page of their chapter.
    // The neighbours then lead from page to page, so chapter A (1) and chapter B (4) point to each
    // other past the subnodes 2 and 3.
    kiv::settings.html_merge[2] = kiv::settings.html_merge[3] = kiv::settings.html_merge[4] = true;
    for (NodeCmd n : {NodeCmd{1, "A"}, {2, "a"}, {2, "b"}, {1, "B"}}) ASSERT_TRUE(add(n));
    EXPECT_EQ(toc::node(2).prev_node, 1);
    EXPECT_EQ(toc::node(3).prev_node, 1);
    EXPECT_EQ(toc::node(4).prev_node, 1);
    EXPECT_EQ(toc::node(1).next_node, 4);
    EXPECT_EQ(toc::node(3).next_node, 4);

    // hh gives every node a page of its own.
    TearDown();
    SetUp();
    // The format is set after SetUp(), because the fixture resets the options. The same merge
    // setting has no effect here, so B has the subnode 2 as predecessor.
    kiv::options.format = kiv::Format::hh;
    kiv::settings.html_merge[2] = true;
    for (NodeCmd n : {NodeCmd{1, "A"}, {2, "a"}, {1, "B"}}) ASSERT_TRUE(add(n));
    EXPECT_EQ(toc::node(3).prev_node, 2);
    EXPECT_EQ(toc::node(1).next_node, 2);
}

// Nodes, aliases and labels draw from one number sequence: A is 1, the alias 2, the label 3 and B
// 4. Pass 2 has to count the same targets in the same order, otherwise the counter no longer names
// the label of the node.
TEST_F(NodeTableTest, TargetCounterMatchesTheLabelNumbers) {
    add({1, "A"});
    ASSERT_TRUE(toc::add_alias("first", false));
    ASSERT_EQ(toc::add_label("here", false, false), 3);
    add({1, "B"});
    toc::begin_pass2();
    walk({1, "A"});
    EXPECT_EQ(toc::node_table.target_counter, toc::node(1).label_number);
    set_line("!alias first");
    toc::cmd_alias();
    set_line("!alias");  // stored nothing in pass 1, so it counts nothing
    toc::cmd_alias();
    set_line("!label here");
    toc::cmd_label();
    EXPECT_EQ(toc::node_table.target_counter, 3);
    // Like the empty alias, this one may not advance the counter, although it is reported. B
    // reaching 4 below proves it.
    set_line("!label");
    toc::cmd_label();
    EXPECT_NE(log_text().find("missing parameter(s) at !label"), std::string::npos);
    walk({1, "B"});
    EXPECT_EQ(toc::node_table.target_counter, toc::node(2).label_number);
    EXPECT_EQ(toc::node(2).label_number, 4);
}

// Until a node exists, settings land in the table or the root entry. A colour or background image
// set there also serves nodes without one of their own, while help_id is not passed on. Index 0 is
// the background colour and 1 the text colour.
TEST_F(NodeTableTest, SettingsBeforeTheFirstNodeAreDocumentWide) {
    toc::set_page_colour(0, "#FF0000");
    toc::set_page_backimage("paper.gif");
    toc::set_raw_header("head.html");
    toc::set_help_id("start");
    add({1, "A"});
    toc::set_raw_header("node_head.html");
    toc::set_page_colour(1, "#000000");

    EXPECT_EQ(toc::node_table.backcolor, "#FF0000");
    EXPECT_EQ(toc::page_colour(toc::node(0), 0), "#FF0000");
    EXPECT_EQ(toc::node(0).rare().help_id, "start");
    EXPECT_EQ(toc::node_table.raw_header, "head.html");
    const toc::node_entry& a = toc::node(1);
    EXPECT_EQ(toc::page_colour(a, 0), "#FF0000");  // the document-wide one
    EXPECT_EQ(toc::page_backimage(a), "paper.gif");
    EXPECT_EQ(toc::page_colour(a, 1), "#000000");
    // The text colour was set after node A was added, so it belongs to A alone. The root and the
    // document-wide value stay empty.
    EXPECT_EQ(toc::page_colour(toc::node(0), 1), "");
    EXPECT_EQ(toc::node_table.textcolor, "");
    EXPECT_EQ(a.rare().raw_header, "node_head.html");
    EXPECT_EQ(a.rare().help_id, "");
}

// Everything here goes to the node added last. Keywords are joined with ", " and descriptions with
// a blank, and an empty keyword adds neither text nor separator. The soft hyphen "!-" disappears
// and "!/" leaves a plain "!".
TEST_F(NodeTableTest, PerNodeSettings) {
    add({1, "A"});
    toc::set_ignore_links();
    toc::set_ignore_index();
    toc::set_ignore_headline();
    toc::add_html_keywords("alpha!-beta");
    toc::add_html_keywords("gamma!/");
    toc::add_html_keywords("");
    toc::add_html_description("one");
    toc::add_html_description("two");
    toc::set_html_counter_command("<img src=counter>");
    toc::set_chapter_image("img/chap1.gif");
    toc::set_chapter_icon_text("Start");
    toc::set_html_name("pages/intro.htm");  // html only
    toc::set_help_id("");
    // An empty id must not turn on the map option; the real one on the next line does.
    EXPECT_FALSE(kiv::options.map_c);
    toc::set_help_id("intro");

    const toc::node_entry& a = toc::node(1);
    const toc::label_entry& own = toc::label(a.label_number);
    // The link and index settings are kept twice, in the node and in its own label, and both
    // copies have to agree.
    EXPECT_TRUE(a.ignore_links && own.ignore_links);
    EXPECT_TRUE(a.ignore_index && own.ignore_index);
    EXPECT_TRUE(a.ignore_headline);
    EXPECT_FALSE(a.ignore_title);
    EXPECT_EQ(a.rare().keywords, "alphabeta, gamma!");
    EXPECT_EQ(a.rare().description, "one two");
    EXPECT_EQ(a.rare().counter_command, "<img src=counter>");
    // The image keeps its directory and loses the extension. The page name below loses both, takes
    // a backslash as separator too, and is ignored as long as the format is not html.
    EXPECT_EQ(a.rare().chapter_image, "img/chap1");
    EXPECT_EQ(a.rare().chapter_icon_text, "Start");
    EXPECT_EQ(a.html_file, "");
    EXPECT_EQ(a.rare().help_id, "intro");
    EXPECT_TRUE(kiv::options.map_c);

    kiv::options.format = kiv::Format::html;
    toc::set_html_name("pages\\intro.htm");
    EXPECT_EQ(toc::node(1).html_file, "intro");
}

// A leading plus is accepted and text after the digits is ignored. A word without digits counts as
// 0, while a negative number is an error that stores nothing.
TEST_F(NodeTableTest, MappingTakesTheLeadingNumber) {
    struct Case {
        const char* word;
        int want;
        int errors;
    };
    const Case cases[] = {{"+7", 7, 0}, {"12abc", 12, 0}, {"abc", 0, 0}, {"-3", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        add({1, "A"});
        toc::set_mapping("");
        // -1 marks a node without a mapping. The empty word leaves it so, and so does the rejected
        // "-3", which also leaves map_c off.
        EXPECT_EQ(toc::node(1).rare().mapping, -1);
        toc::set_mapping(c.word);
        EXPECT_EQ(toc::node(1).rare().mapping, c.errors ? -1 : c.want);
        EXPECT_EQ(msg::msg_state.errors, c.errors);
        EXPECT_EQ(kiv::options.map_c, c.errors == 0);
    }
    // Each SetUp() opens a new log, so this reads the log of the last case, "-3".
    EXPECT_NE(log_text().find("mapping not numeric or not of type integer"), std::string::npos);
}

// The numbers run 1 Preface, 2 A, 3 B, 4 the label, 5 App and 6 the alias. The two empty names
// take no number: add_label answers 0 and add_alias false. A label belongs to the node added last,
// or to the root when there is none yet.
TEST_F(NodeTableTest, LabelEntries) {
    ASSERT_EQ(toc::add_label("Preface", false, false), 1);  // before the first node: the root
    add({1, "A"});
    add({2, "B"});
    EXPECT_EQ(toc::add_label("x!/y", false, true), 4);
    EXPECT_EQ(toc::add_label("", false, false), 0);
    EXPECT_FALSE(toc::add_alias("", false));
    kiv::settings.appendix_present = true;
    add({1, "App"});
    EXPECT_TRUE(toc::add_alias("Other name", false));

    const toc::label_entry& preface = toc::label(1);
    EXPECT_EQ(preface.node, 0);
    EXPECT_FALSE(preface.is_node);
    const toc::label_entry& x = toc::label(4);
    // The name is stored in its output form, so "!/" has become a plain "!".
    EXPECT_EQ(x.name(), "x!y");
    EXPECT_EQ(x.number, 4);
    EXPECT_EQ(x.node, 2);
    EXPECT_TRUE(x.is_popup);
    EXPECT_FALSE(x.is_alias);
    EXPECT_FALSE(x.in_appendix);
    const toc::label_entry& alias = toc::label(6);
    EXPECT_TRUE(alias.is_alias);
    EXPECT_TRUE(alias.in_appendix);
    EXPECT_EQ(alias.node, 3);
    EXPECT_TRUE(toc::label(toc::node(3).label_number).is_node);
    EXPECT_EQ(toc::label_count(), 6);
}

// Names beyond the room reserved for them (the buffer of names moves as it grows) are read
// whole, the first ones too, and are found by name; a reset leaves none of them behind.
TEST_F(NodeTableTest, LabelNamesOutgrowTheirReservedRoom) {
    // 6000 names of a little more than 1000 bytes make about 6 MB. The index at the end keeps them
    // distinct, because the leading letter repeats every 26 names.
    std::vector<std::string> names;
    for (int i = 0; i < 6000; ++i)
        names.push_back(std::string(1000, static_cast<char>('a' + i % 26)) + std::to_string(i));
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(toc::add_label(names[i], false, false), static_cast<int>(i + 1));
    EXPECT_EQ(toc::label(1).name(), names[0]);
    EXPECT_EQ(toc::label(6000).name(), names[5999]);
    // Numbers start at 1 while the vector starts at 0, so names[1500] belongs to label 1501.
    EXPECT_EQ(toc::find_label(names[1500]).number, 1501);
    toc::reset_labels();
    EXPECT_EQ(toc::add_label("short", false, false), 1);
    EXPECT_EQ(toc::label(1).name(), "short");
    EXPECT_FALSE(toc::find_label(names[0]).found);
}
// 0 means "no label", which leaves kLabelSlots - 1 usable numbers. Equal names are accepted, each
// with its own number. Labels and aliases fill the same table but report a full one in different
// words.
TEST_F(NodeTableTest, TheLabelTableHoldsAtMost65535Targets) {
    for (int i = 1; i < toc::kLabelSlots; ++i) ASSERT_EQ(toc::add_label("L", false, false), i);
    EXPECT_EQ(toc::add_label("more", false, false), 0);
    EXPECT_FALSE(toc::add_alias("more", false));
    EXPECT_EQ(toc::label_count(), toc::kLabelSlots - 1);
    std::string log = log_text();
    EXPECT_NE(log.find("too many labels used"), std::string::npos);
    EXPECT_NE(log.find("too many aliases used"), std::string::npos);
    // A node is still created; it has no target of its own.
    EXPECT_TRUE(add({1, "A"}));
    EXPECT_EQ(toc::node(1).label_number, 0);
}

// The number after the prefix is the argument plus one, in upper-case hexadecimal with at least
// five digits: 255 becomes 256, which is 00100, and 0xFFFF becomes 10000. The letter before it
// tells nodes (N), aliases (A) and labels (L) apart.
TEST(HelpIds, GeneratedIdentifiers) {
    EXPECT_EQ(toc::node_help_id(0), "KIVN00001");
    EXPECT_EQ(toc::node_help_id(255), "KIVN00100");
    EXPECT_EQ(toc::node_help_id(1), "KIVN00002");
    EXPECT_EQ(toc::alias_help_id(9), "KIVA0000A");
    EXPECT_EQ(toc::label_help_id(0xFFFF), "KIVL10000");
    // Appended behind what the buffer holds; more than five digits when the number needs them.
    std::string out = "# ";
    toc::append_help_id(out, 'N', 0xABCDEF);
    EXPECT_EQ(out, "# KIVNABCDF0");
    out.clear();
    // -1 plus one is 0, which still gets its five digits.
    toc::append_help_id(out, 'L', -1);
    EXPECT_EQ(out, "KIVL00000");
}

}  // namespace
