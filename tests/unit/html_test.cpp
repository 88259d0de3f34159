// HTML pages: the page file names with merging, prefix and long names, the page that holds a
// node, a second page under one !html_name, and the footer's address line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env_fixture.h"
#include "kiv/lang.h"
#include "file/file.h"
#include "kiv/state.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"
#include "tp/tp.h"

namespace {

using Lines = std::vector<std::string>;

struct N {
    int level;
    const char* title;
};

class HtmlPages : public EnvTest {
protected:
    void SetUp() override {
        EnvTest::SetUp();
        kiv::options.format = kiv::Format::html;
        kiv::options.output_name = "out.htm";
        kiv::run.output.set("out.htm");
    }
    // Pass 1 over the nodes; the appendix starts at node `appendix_from` (1-based, 0: none).
    static void add(const std::vector<N>& nodes, int appendix_from = 0) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (appendix_from > 0 && static_cast<int>(i) + 1 == appendix_from)
                kiv::settings.appendix_present = true;
            kiv::clear_words();
            kiv::add_words(std::string("!node ") + nodes[i].title);
            toc::add_node(nodes[i].level, false, false);
        }
    }
    static std::string file_of(int index) {
        return toc::html_page_file(toc::html_page_of(index));
    }
};

// Ten sections of one chapter, a subsection, and an appendix of three chapters, the second
// with a section.
std::vector<N> sample() {
    std::vector<N> v = {{1, "One"}};
    const char* sections[] = {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10"};
    for (const char* s : sections) v.push_back({2, s});
    v.push_back({3, "Deep"});                                     // 1.10.1, node 12
    v.push_back({1, "A"});                                        // appendix A, node 13
    v.push_back({1, "B"});                                        // node 14
    v.push_back({2, "B2"});                                       // node 15
    v.push_back({2, "B3"});                                       // B.2, node 16
    v.push_back({1, "C"});                                        // node 17
    return v;
}

TEST_F(HtmlPages, FileNamesFollowTheNumbersInHexadecimal) {
    struct Case {
        bool force_long;
        int merge_from;  // 0: none
        int node;
        const char* want;
    };
    const Case cases[] = {
        {false, 0, 1, "01"},      {false, 0, 11, "010a"},    {true, 0, 11, "00100a"},
        {false, 0, 12, "010a01"}, {false, 0, 17, "_c"},      {false, 0, 16, "_b02"},
        {false, 2, 11, "01"},     {false, 2, 16, "_b"},      {false, 3, 12, "010a"},
        {false, 1, 12, "out"},    {true, 0, 17, "_c"},
    };
    for (const Case& c : cases) {
        kiv::reset_all();
        SetUp();
        kiv::options.force_long = c.force_long;
        for (int k = c.merge_from; k >= 1 && k <= 4; ++k) kiv::settings.html_merge[k] = true;
        add(sample(), 13);
        EXPECT_EQ(file_of(c.node), c.want) << c.node << " long " << c.force_long << " merge "
                                           << c.merge_from;
    }
}

TEST_F(HtmlPages, AppendixChaptersPastTheAlphabetStayPlainFileNames) {
    std::vector<N> many = {{1, "Main"}};
    for (int i = 0; i < 300; ++i) many.push_back({1, "A"});
    add(many, 2);
    EXPECT_EQ(file_of(27), "_z");
    EXPECT_EQ(file_of(28), "_1b");
    EXPECT_EQ(file_of(301), "_12c");
}

// Past 4095 chapters a four-digit chapter number would name the page of a two-digit chapter's
// section: chapter 0x1001 and section 1 of chapter 0x10 would both be "1001".
TEST_F(HtmlPages, ChaptersOfFourHexDigitsKeepNamesOfTheirOwn) {
    std::vector<N> many;
    for (int i = 1; i <= 0x1001; ++i) {
        many.push_back({1, "C"});
        if (i == 0x10) many.push_back({2, "S"});
    }
    add(many);
    EXPECT_EQ(file_of(0x10), "10");
    EXPECT_EQ(file_of(0x11), "1001");     // section 1 of chapter 0x10
    // From node 0x12 on, node k is chapter k - 1.
    EXPECT_EQ(file_of(0x101), "100");
    EXPECT_EQ(file_of(0x1000), "fff");
    EXPECT_EQ(file_of(0x1001), "01000");
    EXPECT_EQ(file_of(0x1002), "01001");
}

TEST_F(HtmlPages, MergedNodesAreOnTheirParentsPage) {
    kiv::settings.html_merge[3] = kiv::settings.html_merge[4] = true;
    add({{1, "One"}, {2, "Sub"}, {3, "Deep"}, {4, "Deeper"}, {2, "Sub2"}});
    EXPECT_EQ(toc::html_page_of(1), 1);
    EXPECT_EQ(toc::html_page_of(2), 2);
    EXPECT_EQ(toc::html_page_of(3), 2);
    EXPECT_EQ(toc::html_page_of(4), 2);
    EXPECT_EQ(toc::html_page_of(5), 5);
}

TEST_F(HtmlPages, HtmlHelpNeverMerges) {
    kiv::options.format = kiv::Format::hh;
    kiv::settings.html_merge[2] = true;  // pass 1 sets it for html only; hh must ignore it
    add({{1, "One"}, {2, "Sub"}});
    EXPECT_EQ(file_of(2), "0101");
}

TEST_F(HtmlPages, PrefixAndNameGoIntoTheFileNameOfTheNodeAndItsMergedChildren) {
    kiv::settings.html_name_prefix = "doc_";
    kiv::settings.html_merge[2] = kiv::settings.html_merge[3] = kiv::settings.html_merge[4] =
        true;
    add({{1, "One"}});
    toc::set_html_name("some/dir/intro.html");
    add({{2, "Sub"}, {1, "Two"}});
    EXPECT_EQ(file_of(1), "doc_intro");
    EXPECT_EQ(file_of(2), "doc_intro");
    EXPECT_EQ(file_of(3), "doc_02");
    EXPECT_EQ(toc::html_page_file(0), "out");  // the main page has no prefix
}

TEST_F(HtmlPages, TheFramesLayoutWritesTheBeginningToTheContentPage) {
    kiv::settings.html_frames_layout = true;
    kiv::settings.html_name_prefix = "k_";
    EXPECT_EQ(toc::html_page_file(0), "k_00con");
    EXPECT_EQ(toc::html_frame_target(), " target=\"KIVcon\"");
    kiv::settings.html_frames_layout = false;
    EXPECT_EQ(toc::html_frame_target(), "");
}

TEST_F(HtmlPages, StandardOutputNamesEveryPageStdout) {
    kiv::options.output_name.clear();
    add({{1, "One"}, {2, "Sub"}});
    EXPECT_EQ(file_of(2), "stdout");
    EXPECT_EQ(toc::html_page_file(0), "stdout");
}

TEST_F(HtmlPages, ASecondPageUnderOneNameKeepsItsOwnName) {
    add({{1, "One"}});
    toc::set_html_name("intro");
    add({{1, "Two"}});
    toc::set_html_name("intro");
    add({{1, "Three"}});
    toc::set_html_name("02");  // the derived name of the second chapter
    EXPECT_EQ(file_of(1), "intro");
    EXPECT_EQ(file_of(2), "02");
    EXPECT_EQ(file_of(3), "03");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error|HTML file name <intro> used twice",
                                                    "Error|HTML file name <02> used twice"}));
}

// The footer of the main page as close_page writes it (no bars).
class HtmlFooter : public HtmlPages {
protected:
    void SetUp() override {
        HtmlPages::SetUp();
        kiv::switches.no_bottomlines = true;
        kiv::lang_state.words.last_updated = "last updated";
        kiv::lang_state.words.today = "May 1, 2026";
    }
};

TEST_F(HtmlFooter, TheAddressNamesTheWebmasterByTheDataGiven) {
    struct Case {
        const char *w, *e, *u, *m, *contact;
    };
    const Case cases[] = {
        {"W", "e@x", "http://u", "http://m",
         "<a href=\"http://u\">W</a> (<a href=\"http://m\">e@x</a>)"},
        {"W", "e@x", "http://u", "", "<a href=\"http://u\">W</a> (<a href=\"mailto:e@x\">e@x</a>)"},
        {"W", "", "http://u", "", "<a href=\"http://u\">W</a>"},
        {"W", "", "", "http://m", "<a href=\"http://m\">W</a>"},
        {"W", "e@x", "", "", "<a href=\"mailto:e@x\">W</a>"},
        {"W", "", "", "", "W"},
        {"", "e@x", "", "http://m", "<a href=\"http://m\">e@x</a>"},
        {"", "e@x", "", "", "<a href=\"mailto:e@x\">e@x</a>"},
        {"", "", "http://u", "", "<a href=\"http://u\">http://u</a>"},
        // Name, URL and mail URL without an address: the mail URL stands for the address.
        {"W", "", "http://u", "http://m",
         "<a href=\"http://u\">W</a> (<a href=\"http://m\">http://m</a>)"},
    };
    for (const Case& c : cases) {
        toc::reset_html_pages();
        tp::title_state.info = {};
        tp::title_state.info.webmastername = c.w;
        tp::title_state.info.webmasteremail = c.e;
        tp::title_state.info.webmasterurl = c.u;
        tp::title_state.info.webmastermailurl = c.m;
        toc::html_close_page();
        EXPECT_EQ(output_lines(),
                  (Lines{"<hr>", std::string("<address>Copyright &copy; ") + c.contact + "<br>",
                         "last updated May 1, 2026</address>"}))
            << c.w << c.e << c.u << c.m;
    }
}

TEST_F(HtmlFooter, WithoutWebmasterDataNoPageHasAFooter) {
    toc::node_table.nodes[0].edit_rare().counter_command = "<img src=\"counter\">";
    toc::html_close_page();
    EXPECT_EQ(output_lines(), (Lines{"<hr>", "<img src=\"counter\">"}));
    toc::html_close_page();  // the footers stay off for the rest of the run
    EXPECT_EQ(output_lines(), Lines{});
}

TEST_F(HtmlFooter, TheFontTagsFrameTheAddressAndHtmlHelpHasNone) {
    tp::title_state.info.webmastername = "W";
    kiv::settings.html_propfont_name = "Arial";
    toc::html_close_page();
    EXPECT_EQ(output_lines(), (Lines{"<hr>", "<address><font face=\"Arial\">Copyright &copy; W<br>",
                                     "last updated May 1, 2026</font></address>"}));
    kiv::options.format = kiv::Format::hh;
    toc::html_close_page();
    EXPECT_EQ(output_lines(), Lines{});
}

TEST_F(HtmlFooter, TextButtonsOnTheMainPage) {
    kiv::switches.no_bottomlines = false;
    kiv::switches.no_footers = true;
    kiv::switches.no_images = true;
    kiv::settings.html_backpage = "http://back";
    toc::html_close_page();
    EXPECT_EQ(output_lines(), (Lines{"<hr>", "[ Home", "| <a href=\"http://back\">^^^</a>",
                                     "| &lt;&lt;&lt;", "| &gt;&gt;&gt;", "]"}));
}

}  // namespace

namespace {

class HtmlTopTable : public HtmlPages {
protected:
    void SetUp() override {
        HtmlPages::SetUp();
        kiv::switches.use_auto_toptocs = true;
        add({{1, "One"}, {2, "Sub"}});
        toc::node_table.last_node[1] = 1;  // pass 2 stands in the section
        toc::node_table.last_node[2] = 2;
    }
};

TEST_F(HtmlTopTable, IconsLeadFromTheContentsToTheNode) {
    toc::write_toptoc(2);
    Lines lines = output_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "<img src=\"kiv_fo.gif\" width=\"16\" height=\"13\">&nbsp;"
                        "<a href=\"out.htm\">Inhaltsverzeichnis</a>");
    EXPECT_EQ(lines[1].rfind("<br><img src=\"kiv_fs.gif\" width=\"20\" height=\"13\">"
                             "<img src=\"kiv_fo.gif\" width=\"16\" height=\"13\">&nbsp;",
                             0),
              0u);
    EXPECT_EQ(lines[2], "<hr>");
}

TEST_F(HtmlTopTable, TextFormsWithoutImagesAndNothingOnMergedPages) {
    kiv::switches.no_images = true;
    toc::write_toptoc(2);
    Lines lines = output_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "<tt>+&nbsp;</tt>&nbsp;<a href=\"out.htm\">Inhaltsverzeichnis</a>");
    EXPECT_EQ(lines[1].rfind("<br><tt>|--+&nbsp;</tt>&nbsp;", 0), 0u);
    kiv::settings.html_merge[2] = true;
    toc::write_toptoc(2);
    EXPECT_EQ(output_lines(), Lines{});
}

}  // namespace

namespace {

// A page's name set as the output's name in place gives the parts the whole split gives: the
// drive, the folder after the last '/' or '\', the suffix from the last dot; a name set after
// a longer one leaves nothing of it behind.
TEST(HtmlPageOutputName, PartsAreThoseOfTheSplit) {
    const std::vector<std::string> names = {
        "out/0101.htm", "c:pages\\0a.html", "out.d/name", "/abs/x.y.htm", ".htm", "x",
        "c:",           "a:b/c.d",          "dir/",       "",             "0101.htm"};
    for (const std::string& name : names) {
        toc::detail::set_output_name(name);
        const file::PathParts want = file::fsplit(name);
        const file::PathParts& got = kiv::run.output.parts;
        EXPECT_EQ(kiv::run.output.full, name);
        EXPECT_EQ(got.drive, want.drive) << name;
        EXPECT_EQ(got.directory, want.directory) << name;
        EXPECT_EQ(got.name, want.name) << name;
        EXPECT_EQ(got.suffix, want.suffix) << name;
    }
    kiv::run.output = kiv::FileRecord{};
}

}  // namespace
