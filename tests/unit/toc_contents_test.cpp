// Tables of contents: depths, numbers with offsets and in the appendix, the forms without
// numbers, the nesting and bold chapter lines of the list formats, and the sub-tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env_fixture.h"
#include "toc/toc.h"

namespace {

using Lines = std::vector<std::string>;

struct N {
    int level;
    const char* title;
    bool invisible = false;
};

// Runs the two passes by hand. build() fills the node table and starts pass 2, after which a test
// can write a whole table at once, or call walk_to() first to make a certain node the current one.
// output_lines() yields what was written since the previous read, so each check sees just its own
// commands.
class Contents : public EnvTest {
protected:
    // Pass 1 over the nodes (the appendix from node `appendix_from`, 1-based), ready for pass 2.
    void build(kiv::Format f, const std::vector<N>& nodes, int appendix_from = 0) {
        use(f);
        for (size_t i = 0; i < nodes.size(); ++i) {
            // The flag is set before the node is added, so the node numbered appendix_from is
            // itself the first one of the appendix.
            if (appendix_from > 0 && static_cast<int>(i) + 1 == appendix_from)
                kiv::settings.appendix_present = true;
            line(std::string("!node ") + nodes[i].title);
            toc::add_node(nodes[i].level, false, nodes[i].invisible);
        }
        // Kept so that walk_to() can repeat the same titles, levels and flags. Pass 2 has to meet
        // the nodes in the order in which pass 1 stored them.
        nodes_ = nodes;
        toc::begin_pass2();
    }
    // Pass 2 up to and including node `index`; its heading is dropped from the output. Test
    // mode keeps the HTML page switches from creating files.
    void walk_to(int index) {
        kiv::options.test = true;
        for (int i = 0; i < index; ++i) {
            line(std::string("!node ") + nodes_[static_cast<size_t>(i)].title);
            toc::cmd_node(nodes_[static_cast<size_t>(i)].level, false,
                          nodes_[static_cast<size_t>(i)].invisible);
        }
        kiv::options.test = false;
        // Reads and discards what the walk wrote, so that the next output_lines() starts empty.
        output();
    }
    // The commands read their parameters from the global word list, so the old words are cleared
    // before the new line is split into it.
    static void line(const std::string& text) {
        kiv::clear_words();
        kiv::add_words(text);
    }
    std::vector<N> nodes_;
};

const std::vector<N> kTree = {
    {1, "One"}, {2, "Sub"}, {3, "Deep"}, {4, "Deepest"}, {2, "Sub2"}, {1, "Two"},
};

TEST_F(Contents, DepthOutsideOneToNineListsAllLevels) {
    build(kiv::Format::asc, kTree);
    for (const char* words : {"!toc !depth 0", "!toc !depth 12", "!toc"}) {
        line(words);
        toc::cmd_toc();
        EXPECT_EQ(output_lines(),
                  (Lines{" 1  One", "    1.1  Sub", "         1.1.1  Deep",
                         "                1.1.1.1  Deepest", "    1.2  Sub2", "", " 2  Two"}))
            << words;
    }
    line("!toc !depth 2");
    toc::cmd_toc();
    EXPECT_EQ(output_lines(), (Lines{" 1  One", "    1.1  Sub", "    1.2  Sub2", "", " 2  Two"}));
}

TEST_F(Contents, ShortTablesListOneLevel) {
    kiv::switches.use_short_tocs = true;
    build(kiv::Format::asc, kTree);
    line("!toc");
    toc::cmd_toc();
    EXPECT_EQ(output_lines(), (Lines{" 1  One", " 2  Two"}));
    // Node One must be current for "!subtoc". Its children 1.1 and 1.2 are listed, while 1.1.1
    // below 1.1 is left out.
    walk_to(1);
    line("!subtoc");
    toc::cmd_subtoc();
    EXPECT_EQ(output_lines(), (Lines{" 1.1  Sub", " 1.2  Sub2", ""}));
}

// Chapter One shows 1 + 4 = 5. The hidden subnode takes no visible number, so Sub is the first one
// and shows 1 + 1 = 2, giving 5.2. In this table the appendix entries stay at A and A.1 in spite
// of both offsets.
TEST_F(Contents, OffsetsShiftTheMainPartOnlyAndInvisibleNodesLeaveNoGap) {
    kiv::settings.toc_offset = 4;
    kiv::settings.subtoc_offset = 1;
    build(kiv::Format::asc,
          {{1, "One"}, {2, "Hidden", true}, {2, "Sub"}, {1, "App"}, {2, "App sub"}}, 4);
    toc::write_toc(9);
    EXPECT_EQ(output_lines(), (Lines{" 5  One", "    5.2  Sub", "", "Anhang", "======", "",
                                     " A  App", "    A.1  App sub"}));
}

// With the numbers gone the indentation alone shows the level: 1, 4, 7 and 10 blanks, three more
// for each step down.
TEST_F(Contents, WithoutNumbers) {
    kiv::switches.no_numbers = true;
    build(kiv::Format::asc, kTree);
    toc::write_toc(9);
    EXPECT_EQ(output_lines(), (Lines{" One", "    Sub", "       Deep", "          Deepest",
                                     "    Sub2", "", " Two"}));
}

// Every step down opens a list with its three spacing lines. Going from 1.1.1 back to chapter 2
// closes two lists before the item is written, and the end of the table closes the outermost one.
TEST_F(Contents, LatexListsNestOneListPerLevel) {
    build(kiv::Format::tex, {{1, "One"}, {2, "Sub"}, {3, "Deep"}, {1, "Two"}});
    toc::write_toc(9);
    EXPECT_EQ(output_lines(),
              (Lines{"\\begin{itemize}", "\\itemsep 0pt", "\\parsep 0pt", "\\parskip 0pt",
                     "\\item 1 One", "\\begin{itemize}", "\\itemsep 0pt", "\\parsep 0pt",
                     "\\parskip 0pt", "\\item 1.1 Sub", "\\begin{itemize}", "\\itemsep 0pt",
                     "\\parsep 0pt", "\\parskip 0pt", "\\item 1.1.1 Deep", "\\end{itemize}",
                     "\\end{itemize}", "\\item 2 Two", "\\end{itemize}"}));
}

TEST_F(Contents, HtmlChapterLinesAreBoldOnlyInDeeperTables) {
    // The deep table has eight lines: the outer list, chapter One in bold, the inner list with Sub
    // and a spacing line, its end, chapter Two and the outer end. At depth 1 four lines are left
    // and the chapter has no bold tag.
    build(kiv::Format::html, {{1, "One"}, {2, "Sub"}, {1, "Two"}});
    toc::write_toc(9);
    Lines deep = output_lines();
    ASSERT_EQ(deep.size(), 8u);
    EXPECT_EQ(deep[0], "<ul>");
    EXPECT_EQ(deep[1].substr(0, 10), "<li><b> 1 ");
    EXPECT_EQ(deep[1].substr(deep[1].size() - 9), "</b></li>");
    EXPECT_EQ(deep[2], "<ul>");
    EXPECT_EQ(deep[4], "<br>&nbsp;");
    EXPECT_EQ(deep[5], "</ul>");
    EXPECT_EQ(deep[7], "</ul>");
    toc::write_toc(1);
    Lines flat = output_lines();
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[1].substr(0, 7), "<li> 1 ");
}

TEST_F(Contents, HtmlSubTablesCloseWhatTheyOpen) {
    build(kiv::Format::html, {{1, "One"}, {2, "Sub"}, {3, "Deep"}, {2, "Sub2"}});
    walk_to(1);
    toc::write_subtoc(1, 9);
    Lines lines = output_lines();
    // Counts open lists line by line. It may not fall below zero on the way, which would be an end
    // before its start, and has to be zero after the last line.
    int depth = 0;
    for (const std::string& l : lines) {
        if (l == "<ul>") ++depth;
        if (l == "</ul>") --depth;
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "</ul>");
}

TEST_F(Contents, SubTablesListTheChildrenOfTheNodeBeingWritten) {
    build(kiv::Format::asc, {{1, "One"}, {2, "Sub"}, {3, "Deep"}, {3, "Deep2"}, {1, "Two"}});
    line("!subtoc");
    // The current node is still 0 at this point, because build() starts pass 2 but visits no node.
    toc::cmd_subtoc();  // outside a node: nothing
    EXPECT_EQ(output_lines(), Lines{});
    walk_to(2);
    // The node reached is Sub at level 2, so its level 3 children are expected whichever command
    // name is used: the current node decides, not the word on the line.
    for (const char* cmd : {"!subtoc", "!subsubtoc", "!subsubsubtoc"}) {
        line(cmd);
        toc::cmd_subtoc();  // all three list the subnode's children
        EXPECT_EQ(output_lines(), (Lines{" 1.1.1  Deep", " 1.1.2  Deep2", ""})) << cmd;
    }
}

// Two is the last node. Sub hangs below One and must not be taken for a child of Two.
TEST_F(Contents, ANodeWithoutChildrenHasNoSubTable) {
    build(kiv::Format::asc, {{1, "One"}, {2, "Sub"}, {1, "Two"}});
    walk_to(3);
    line("!subtoc");
    toc::cmd_subtoc();
    EXPECT_EQ(output_lines(), Lines{});
}

TEST_F(Contents, IgnoreSubtocSilencesManualAndAutomaticTables) {
    kiv::switches.use_auto_subtocs = true;
    use(kiv::Format::asc);
    line("!node One");
    toc::add_node(1, false, false);
    // Applies to the node added last, so it has to stand between One and Sub. build() leaves no
    // room for that, which is why pass 1 is written out here and nodes_ is filled by hand for
    // walk_to().
    toc::set_ignore_subtoc();
    line("!subnode Sub");
    toc::add_node(2, false, false);
    nodes_ = {{1, "One"}, {2, "Sub"}};
    toc::begin_pass2();
    walk_to(1);
    line("!subtoc");
    toc::cmd_subtoc();
    // walk_to() has already discarded its own output, so the final check covers the manual command
    // and the closing of the node. A table from either would make it fail.
    toc::end_node();
    EXPECT_EQ(output_lines(), Lines{});
}

TEST_F(Contents, TheDocumentTableIsWrittenOnce) {
    build(kiv::Format::asc, {{1, "One"}});
    line("!tableofcontents");
    toc::cmd_tableofcontents();
    EXPECT_EQ(output_lines(),
              (Lines{"Inhaltsverzeichnis", "==================", "", " 1  One", ""}));
    // The second call finds the same words on the line, yet nothing comes out, since the first
    // call has already written the table.
    toc::cmd_tableofcontents();
    EXPECT_EQ(output_lines(), Lines{});
}

// One and App are both chapters and appear even at depth 1. An empty line and the heading "Anhang"
// separate them inside one menu, so six lines are expected between and including "@menu" and "@end
// menu".
TEST_F(Contents, TexinfoPutsTheAppendixIntoTheContentsMenu) {
    kiv::switches.no_numbers = true;
    build(kiv::Format::info, {{1, "One"}, {1, "App"}}, 2);
    toc::write_toc(1);
    Lines lines = output_lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "@menu");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Anhang");
    EXPECT_EQ(lines[5], "@end menu");
}

}  // namespace

namespace {

TEST_F(Contents, ListsOfFiguresAndTablesGoToTheFormatsThatHaveThem) {
    struct Case {
        kiv::Format format;
        Lines figures, tables;
    };
    const Case cases[] = {
        {kiv::Format::tex, {"\\listoffigures"}, {"\\listoftables"}},
        {kiv::Format::pdf, {"\\listoffigures"}, {"\\listoftables"}},
        {kiv::Format::ldoc, {"<lof>"}, {"<lot>"}},
        {kiv::Format::lyx,
         {"\\layout Standard", "", "\\begin_inset LatexDel \\listoffigures", "", "\\end_inset", ""},
         {"\\layout Standard", "", "\\begin_inset LatexDel \\listoftables", "", "\\end_inset", ""}},
        {kiv::Format::asc, {}, {}},
        {kiv::Format::html, {}, {}},
    };
    for (const Case& c : cases) {
        // The two outputs are read separately, so each command is checked alone. An empty list in
        // a case means that the format writes nothing for it.
        use(c.format);
        toc::cmd_listoffigures();
        EXPECT_EQ(output_lines(), c.figures) << static_cast<int>(c.format);
        toc::cmd_listoftables();
        EXPECT_EQ(output_lines(), c.tables) << static_cast<int>(c.format);
    }
}

}  // namespace
