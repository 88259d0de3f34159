// Labels, links and automatic references: the link of every format, the scan's rules on small
// texts, and the scan compared with the plain rule it stands for on many generated texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/format.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "toc/toc.h"
#include "stream_text.h"

namespace {

using kiv::Format;

class RefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::reset_options();
        kiv::reset_all();
        kiv::options.test = true;
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
    }
    void TearDown() override {
        msg::msg_set_log(nullptr);
        std::fclose(log_);
        kiv::reset_all();
        kiv::reset_options();
    }

    // A node of pass 1; returns its label number.
    static int node(const std::string& title, int level = 1, bool popup = false) {
        kiv::clear_words();
        kiv::add_words("!node " + title);
        EXPECT_TRUE(toc::add_node(level, popup, false));
        return toc::node(toc::node_count()).label_number;
    }
    static int label(const std::string& name) { return toc::add_label(name, false, false); }
    static int alias(const std::string& name) {
        EXPECT_TRUE(toc::add_alias(name, false));
        return toc::label_count();
    }
    // Pass 2 is writing the text of node `index`.
    static void inside(int index) { toc::node_table.current_node = index; }

    static std::string scan(std::string text, bool forced = false) {
        toc::auto_references(text, forced);
        return text;
    }

    std::string log_text() { return read_all(log_); }

    std::FILE* log_ = nullptr;
};

// ---- The link of every format ----------------------------------------------------------

struct LinkCase {
    Format format;
    int entry;  // 1 node "Intro", 2 label "Start here", 3 alias "Begin", 4 node Say "hi"
    bool forced;
    std::string_view want;
};

TEST_F(RefsTest, LinkOfEveryFormat) {
    const LinkCase cases[] = {
        {Format::win, 1, false, "{\\uldb Intro}{\\v KIVN00002}"},
        {Format::wh4, 2, false, "{\\uldb Start here}{\\v KIVL00003}"},
        {Format::aqv, 3, false, "{\\uldb Begin}{\\v KIVA00004}"},
        {Format::ipf, 1, false, ":link refid=KIVN00002 reftype=hd.Intro:elink."},
        {Format::ipf, 2, false, ":link refid=KIVN00002 reftype=hd.Start here:elink."},
        {Format::stg, 2, false, "Start here"},
        {Format::amg, 2, false, "@{\"Start here\" link \"Intro\"}"},
        {Format::amg, 4, false, "@{\"Say \\\"hi\\\"\" link \"Say \\\"hi\\\"\"}"},
        {Format::pch, 1, true, "\\#Intro\\#"},
        {Format::pch, 4, true, "\\link(\"Say _0x20_hi_0x20_\")Say \"hi\"\\#"},
        {Format::tvh, 2, false, "{Start here:Start_here}"},
        {Format::ldoc, 3, false, "<ref id=\"Begin\" name=\"Begin\">"},
        {Format::info, 4, true, "* Say hi::"},
        {Format::pdf, 2, false, "{\\leavevmode\\pdfstartlink goto num 2\nStart here\\pdfendlink}"},
        {Format::pdf, 3, false, "{\\leavevmode\\pdfstartlink goto num 3\nBegin\\pdfendlink}"},
        {Format::tex, 2, false, "Start here"},
        {Format::asc, 1, false, "Intro"},
        {Format::rtf, 1, false, "Intro"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(std::string(kiv::format_keyword(c.format)) + " " + std::to_string(c.entry));
        TearDown();
        SetUp();
        kiv::options.format = c.format;
        ASSERT_EQ(node("Intro"), 1);
        ASSERT_EQ(label("Start here"), 2);
        ASSERT_EQ(alias("Begin"), 3);
        ASSERT_EQ(node("Say \"hi\""), 4);
        EXPECT_EQ(toc::make_link(c.entry, c.forced), c.want);
    }
}

TEST_F(RefsTest, PopupsPchProtectionAndStgIgnoredLinks) {
    kiv::options.format = Format::win;
    node("Tip", 1, true);
    EXPECT_EQ(toc::make_link(1, false), "{\\ul Tip}{\\v KIVN00002}");

    // Outside a forced call the pch link waits behind a placeholder marker.
    TearDown();
    SetUp();
    kiv::options.format = Format::pch;
    node("Intro");
    std::string line = toc::make_link(1, false);
    EXPECT_EQ(line.size(), 4u);
    par::par_expand(line);
    EXPECT_EQ(line, "\\#Intro\\#");

    // stg links names itself, except for the nodes that refuse automatic links.
    TearDown();
    SetUp();
    kiv::options.format = Format::stg;
    node("Quiet \"one\"");
    toc::set_ignore_links();
    EXPECT_EQ(toc::make_link(1, true), "@{\"Quiet \\\"one\\\"\" link \"Quiet \\\"one\\\"\"}");
}

// A label on the main page is named with the main file as the output was given it, suffix
// included ("doc.html" without --force-long).
TEST_F(RefsTest, HtmlLinksToTheMainPageKeepItsSuffix) {
    kiv::options.format = Format::html;
    kiv::options.output_name = "doc.html";
    label("Start here");  // before the first node: on the main page
    node("Intro");
    inside(1);
    EXPECT_EQ(toc::make_link(1, false), "<a href=\"doc.html#Start_20here\">Start here</a>");
}

// A scanned name holding a tilde shows its tilde form in its link, beside a plain name whose
// link shows it as it is.
TEST_F(RefsTest, HtmlScanShowsTildeFormsOfNamesThatHoldThem) {
    kiv::options.format = Format::html;
    node("Intro");
    label("Page~One");
    label("Plain");
    inside(0);
    const std::string linked = scan("Plain and Page~One.");
    EXPECT_NE(linked.find(">Plain</a> and <a href=\""), std::string::npos) << linked;
    EXPECT_NE(linked.find(">Page&nbsp;One</a>."), std::string::npos) << linked;
    EXPECT_EQ(linked.find('~'), std::string::npos) << linked;
}

// The scan keeps the start of the links to each page: a page is linked alike every time, by
// its anchor alone while it is being written, and a new run names its own main file.
TEST_F(RefsTest, ScannedHtmlLinksToAPageHoldInEveryLinkAndRun) {
    for (const std::string suffix : {".html", ".xhtml"}) {
        SetUp();
        kiv::options.format = Format::html;
        kiv::options.output_name = "doc" + suffix;
        label("Start here");  // on the main page
        node("Intro");
        node("Usage");
        inside(2);
        const std::string intro_page = toc::html_page_file(toc::html_page_of(1));
        const std::string intro = "<a href=\"" + intro_page + ".htm\">Intro</a>";
        const std::string start = "<a href=\"doc" + suffix + "#Start_20here\">Start here</a>";
        EXPECT_EQ(scan("Intro, Start here."), intro + ", " + start + ".");
        EXPECT_EQ(scan("Start here: Intro"), start + ": " + intro);
        toc::html_pages.current_file = intro_page;
        EXPECT_EQ(scan("Intro"), "<a href=\"#Intro\">Intro</a>");
        TearDown();
    }
    SetUp();
}

// A format that forms no links keeps the scanned text as it is; the check of unreferenced
// labels names only the labels the text did not name.
TEST_F(RefsTest, FormatsWithoutLinksKeepTheTextAndNoteTheTargets) {
    kiv::options.format = Format::tex;
    kiv::options.check = true;
    node("Intro");
    label("Start here");
    label("Later");
    inside(0);
    EXPECT_EQ(scan("Intro, then Start here; Laters"), "Intro, then Start here; Laters");
    toc::check_unreferenced();
    const std::string log = log_text();
    EXPECT_EQ(log.find("'Start here'"), std::string::npos) << log;
    EXPECT_NE(log.find("Note: label/alias 'Later' in node 'Intro' wasn't referenced"),
              std::string::npos)
        << log;
    kiv::options.check = false;
    EXPECT_EQ(scan("Intro, then Start here"), "Intro, then Start here");
}

// A link appended to a buffer leaves what the buffer held before it as it was, also where the
// page name is written and then taken back for an anchor on the page being written.
TEST_F(RefsTest, AppendedLinksKeepTheBufferBeforeThem) {
    kiv::options.format = Format::html;
    node("Intro");
    label("Start here");
    const std::string page = toc::html_page_file(toc::html_page_of(1));
    inside(0);
    std::string out = "<a href=\"x\">";
    toc::append_link(out, 1, false);
    toc::append_link(out, 2, false);
    toc::append_link(out, 0, false);  // no such entry: nothing
    toc::append_link(out, 9, false);
    EXPECT_EQ(out, "<a href=\"x\"><a href=\"#Intro\">Intro</a><a href=\"" + page +
                       ".htm#Start_20here\">Start here</a>");
    kiv::options.format = Format::win;
    out = "{";
    toc::append_link(out, 1, false);
    EXPECT_EQ(out, "{{\\uldb Intro}{\\v KIVN00002}");
}

TEST_F(RefsTest, HtmlLinks) {
    kiv::options.format = Format::html;
    node("Intro");
    label("Start here");
    alias("Begin");
    const std::string page = toc::html_page_file(toc::html_page_of(1));
    inside(0);
    EXPECT_EQ(toc::make_link(1, false), "<a href=\"#Intro\">Intro</a>");
    EXPECT_EQ(toc::make_link(3, false), "<a href=\"#Begin\">Begin</a>");
    // A label is always named with its page.
    EXPECT_EQ(toc::make_link(2, false), "<a href=\"" + page + ".htm#Start_20here\">Start here</a>");
    kiv::options.force_long = true;
    EXPECT_EQ(toc::make_link(2, false),
              "<a href=\"" + page + ".html#Start_20here\">Start here</a>");
    kiv::options.force_long = false;
    // The image form, with the size only when both are known.
    EXPECT_EQ(toc::make_link(1, true, "home.gif", 20, 10),
              "<a href=\"" + page + ".htm\"><img src=\"home.gif\" alt=\"Intro\" border=0 "
              "width=\"20\" height=\"10\"></a>");
    EXPECT_EQ(toc::make_link(2, true, "home.gif", 20, 0),
              "<a href=\"" + page + ".htm#Start_20here\"><img src=\"home.gif\" "
              "alt=\"Start here\" border=0></a>");
    kiv::switches.no_images = true;
    EXPECT_EQ(toc::make_link(1, true, "home.gif", 20, 10), "<a href=\"#Intro\">Intro</a>");
    // Style tags stay in the text but not in the anchor.
    TearDown();
    SetUp();
    kiv::options.format = Format::html;
    label("<b>Bold</b> move");
    EXPECT_EQ(toc::make_link(1, false),
              "<a href=\"" + toc::html_page_file(0) + ".htm#Bold_20move\"><b>Bold</b> move</a>");
}

// HTML links are written in text order even where the rule takes a later, longer name first;
// a name of the node being written stays plain between them.
TEST_F(RefsTest, HtmlScanPutsLinksInTextOrder) {
    kiv::options.format = Format::html;
    node("Intro");
    node("Mouse");
    label("Mouse buttons");
    inside(1);
    // Every node shares the page being written here: a node is reached by its anchor alone.
    const std::string page = toc::html_page_file(toc::html_page_of(2));
    EXPECT_EQ(scan("Mouse, Intro and Mouse buttons."),
              "<a href=\"#Mouse\">Mouse</a>, Intro and <a href=\"" + page +
                  ".htm#Mouse_20buttons\">Mouse buttons</a>.");
}

TEST_F(RefsTest, FindLabelGivesTheFirstEntryOfAName) {
    node("Intro");
    label("twice");
    node("Other");
    label("twice");
    toc::LabelLookup r = toc::find_label("twice");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.node_index, 1);
    EXPECT_EQ(r.node_title, "Intro");
    EXPECT_FALSE(r.is_node);
    EXPECT_TRUE(toc::find_label("Other").is_node);
    EXPECT_FALSE(toc::find_label("twic").found);
    EXPECT_EQ(toc::node_label_number(2), 3);
    // Both entries exist.
    EXPECT_EQ(toc::label_count(), 4);
}

// ---- The scan's rules --------------------------------------------------------------------

TEST_F(RefsTest, LongestNameWinsAtEveryOccurrence) {
    kiv::options.format = Format::ldoc;
    node("Mouse");
    node("Mouse buttons");
    node("Text");
    inside(3);
    EXPECT_EQ(scan("the Mouse buttons and the Mouse"),
              "the <ref id=\"Mouse buttons\" name=\"Mouse buttons\"> and the "
              "<ref id=\"Mouse\" name=\"Mouse\">");
    // Names inside words stay; punctuation is a boundary.
    EXPECT_EQ(scan("Mousetrap Mouse7 xMouse"), "Mousetrap Mouse7 xMouse");
    EXPECT_EQ(scan("(Mouse) Mouse."),
              "(<ref id=\"Mouse\" name=\"Mouse\">) <ref id=\"Mouse\" name=\"Mouse\">.");
    EXPECT_TRUE(toc::label(1).referenced);
    EXPECT_TRUE(toc::label(2).referenced);
    EXPECT_FALSE(toc::label(3).referenced);
}

TEST_F(RefsTest, OwnNodeIgnoredNodesAndSwitches) {
    kiv::options.format = Format::tvh;
    node("Alpha");
    node("Beta");
    toc::set_ignore_links();
    node("Gamma*");
    inside(1);
    // Own title plain but marked as referenced; an ignored node only when forced.
    EXPECT_EQ(scan("Alpha Beta"), "Alpha Beta");
    EXPECT_TRUE(toc::label(1).referenced);
    EXPECT_EQ(scan("Alpha Beta", true), "{Alpha:Alpha} {Beta:Beta}");
    inside(2);
    EXPECT_EQ(scan("Alpha Gamma*!"), "{Alpha:Alpha} {Gamma*:Gamma_2A}!");
    kiv::settings.autoref = false;
    EXPECT_EQ(scan("Alpha", true), "Alpha");
    kiv::settings.autoref = true;
    kiv::options.format = Format::info;
    EXPECT_EQ(scan("Alpha"), "Alpha");
    EXPECT_EQ(scan("Alpha", true), "* Alpha::");
}

TEST_F(RefsTest, TiesGoToTheEarlierEntryAndIgnoredDuplicatesPassOn) {
    kiv::options.format = Format::win;
    node("Home");
    label("same");      // 2
    node("Away");
    toc::set_ignore_links();
    label("Away");      // 4: the same name as its ignored node
    node("Elsewhere");
    inside(3 + 2);
    EXPECT_EQ(scan("same Away"), "{\\uldb same}{\\v KIVL00003} {\\uldb Away}{\\v KIVL00005}");
    EXPECT_EQ(scan("Away", true), "{\\uldb Away}{\\v KIVN00004}");
}

TEST_F(RefsTest, NoMatchInsideInternalCodesOrReplacements) {
    kiv::options.format = Format::ldoc;
    node("A");
    node("Ab");
    node("Text");
    inside(3);
    // A placeholder marker whose index byte is "A", and a style marker before a name.
    EXPECT_EQ(scan("\x1b\x03" "A\x1b"), "\x1b\x03" "A\x1b");
    EXPECT_EQ(scan("\x1b\x01\x05\x1b" "A"), "\x1b\x01\x05\x1b<ref id=\"A\" name=\"A\">");
    // The link text of "Ab" holds "A" between boundaries; it is never scanned again.
    EXPECT_EQ(scan("Ab"), "<ref id=\"Ab\" name=\"Ab\">");
}

// A name that stands alone only once the name next to it is replaced (the replacement meets
// it with a boundary where a byte of that name did not) is linked too.
TEST_F(RefsTest, NamesBesideAReplacedNameStandAloneThen) {
    kiv::options.format = Format::ldoc;
    node("Widget 1");
    node("(x)");
    node("y.");
    node("Text");
    inside(4);
    auto ref = [](const std::string& n) { return "<ref id=\"" + n + "\" name=\"" + n + "\">"; };
    const std::pair<std::string, std::string> cases[] = {
        // "(x)" follows a digit, "y." goes on with a letter.
        {"Widget 1(x)", ref("Widget 1") + ref("(x)")},
        {"y.Widget 1", ref("y.") + ref("Widget 1")},
        {"y.Widget 1(x).", ref("y.") + ref("Widget 1") + ref("(x)") + "."},
        // Apart, each stands alone from the start.
        {"(x) Widget 1, y.", ref("(x)") + " " + ref("Widget 1") + ", " + ref("y.")},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(scan(text), want) << text;
}

// A stray ESC three bytes before a name: once the name is replaced, the markup scan steps
// over the ESC and the marker's first byte as one internal code and meets the marker's index
// byte, which for the 28th marker is "<" and opens a tag that runs to the end of the text.
TEST_F(RefsTest, StrayEscBeforeANameMovesTheMarkupScan) {
    kiv::options.format = Format::ldoc;
    auto ref = [](const std::string& n) { return "<ref id=\"" + n + "\" name=\"" + n + "\">"; };
    std::string text, want;
    for (int i = 100; i < 127; ++i) {
        node("n" + std::to_string(i));
        text += "n" + std::to_string(i) + " ";
        want += ref("n" + std::to_string(i)) + " ";
    }
    node("n127");
    node("n9");
    node("Text");
    inside(30);
    text += "\x1bx n127 n9";
    want += "\x1bx " + ref("n127") + " n9";
    EXPECT_EQ(scan(text), want);
}

// Numbered names share long runs of bytes, which the scan compares with the text at once: a
// text that ends inside such a run or leaves it at its last byte names nothing.
TEST_F(RefsTest, NamesSharingLongRunsOfBytes) {
    kiv::options.format = Format::ldoc;
    node("Setting 1");
    node("Setting 12");
    node("Setting 2.5");
    node("Text");
    inside(4);
    auto ref = [](const std::string& n) { return "<ref id=\"" + n + "\" name=\"" + n + "\">"; };
    const std::pair<std::string, std::string> cases[] = {
        {"Setting", "Setting"},
        {"Settin", "Settin"},
        {"Settinq 1", "Settinq 1"},
        {"Setting 13", "Setting 13"},
        {"Setting 2.", "Setting 2."},
        {"Setting 2.55", "Setting 2.55"},
        {"Setting 1", ref("Setting 1")},
        {"Setting 12.", ref("Setting 12") + "."},
        {"Setting 2.5 Setting 1,Setting 12", ref("Setting 2.5") + " " + ref("Setting 1") + "," +
                                                ref("Setting 12")},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(scan(text), want) << text;
}

TEST_F(RefsTest, ManyNamesInOneTextKeepTheRestPlain) {
    kiv::options.format = Format::ldoc;
    std::string text, want;
    for (int i = 0; i < 300; ++i) {
        std::string name = "n" + std::to_string(1000 + i);
        node(name);
        text += name + " ";
        // The scan links the longest names first, and equally long ones in entry order.
        want += (i < 199 ? "<ref id=\"" + name + "\" name=\"" + name + "\">" : name) + " ";
    }
    node("Text");
    inside(301);
    EXPECT_EQ(scan(text), want);
    EXPECT_FALSE(toc::label(250).referenced);
}

TEST_F(RefsTest, LongNamesAreStoredWhole) {
    kiv::options.format = Format::ldoc;
    const std::string name(500, 'x');
    node("Text");
    label(name);
    EXPECT_EQ(toc::label(2).name(), name);
    inside(0);
    EXPECT_EQ(scan("[" + name + "]"), "[<ref id=\"" + name + "\" name=\"" + name + "\">]");
}

TEST_F(RefsTest, TableLimitsAndEmptyNames) {
    EXPECT_EQ(toc::add_label("", false, false), 0);
    EXPECT_FALSE(toc::add_alias("", false));
    for (int i = 1; i < toc::kLabelSlots; ++i) toc::add_label("x", false, false);
    EXPECT_EQ(toc::label_count(), toc::kLabelSlots - 1);
    EXPECT_EQ(toc::add_label("one more", false, false), 0);
    EXPECT_FALSE(toc::add_alias("one more", false));
    EXPECT_EQ(toc::label_count(), toc::kLabelSlots - 1);
    const std::string log = log_text();
    EXPECT_NE(log.find("too many labels used"), std::string::npos);
    EXPECT_NE(log.find("too many aliases used"), std::string::npos);
}

// ---- The scan against the plain rule ---------------------------------------------------

bool boundary(unsigned char c) {
    return c == 0x1B || c == ' ' || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
           (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E) || c == 0x18 || c == 0x17 ||
           c == 0x19;
}

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The bytes of HTML tags and entities and of RTF and TeX control words and symbols, read from
// the start of the text; an internal code (ESC, two bytes, ESC) is passed over whole.
std::vector<bool> format_markup(const std::string& t) {
    const Format f = kiv::fmt();
    const bool sgml = f == Format::html || f == Format::hh || f == Format::ldoc;
    const bool rtf = f == Format::rtf || f == Format::win || f == Format::aqv || f == Format::wh4;
    const bool tex = f == Format::tex || f == Format::pdf;
    const size_t n = t.size();
    std::vector<bool> in(n, false);
    size_t i = 0;
    while (i < n) {
        if (t[i] == '\x1b' && i + 3 < n && t[i + 3] == '\x1b') {
            i += 4;
            continue;
        }
        size_t end = i;
        if (sgml && t[i] == '<') {
            end = t.find('>', i) == std::string::npos ? n : t.find('>', i) + 1;
        } else if (sgml && t[i] == '&') {
            size_t k = i + 1;
            while (k < n && (alpha(t[k]) || digit(t[k]) || t[k] == '#')) ++k;
            if (k < n && t[k] == ';') end = k + 1;
        } else if ((rtf || tex) && t[i] == '\\' && i + 1 < n) {
            size_t k = i + 1;
            if (alpha(t[k])) {
                while (k < n && alpha(t[k])) ++k;
                if (rtf && k < n && t[k] == '-') ++k;
                while (rtf && k < n && digit(t[k])) ++k;
                end = k;
            } else if (rtf && t[k] == '\'' && k + 2 < n) {
                end = k + 3;
            } else {
                end = k + 1;
            }
        }
        for (size_t k = i; k < end; ++k) in[k] = true;
        i = end > i ? end : i + 1;
    }
    return in;
}

// The rule as it reads: search every target's name in turn for the best match, protect it,
// repeat; then put the replacements in place of the markers.
std::string plain_rule(std::string text, bool forced) {
    if (!kiv::settings.autoref || (kiv::fmt() == Format::info && !forced)) return text;
    std::vector<std::pair<std::string, std::string>> slots;
    while (true) {
        int best = 0;
        size_t best_len = 0, best_pos = 0;
        const std::vector<bool> markup = format_markup(text);
        auto in_markup = [&](size_t pos, size_t len) {
            for (size_t k = pos; k < pos + len; ++k)
                if (markup[k]) return true;
            return false;
        };
        for (int i = 1; i <= toc::label_count(); ++i) {
            const toc::label_entry& e = toc::label(i);
            if (e.ignore_links && !forced) continue;
            const std::string name(e.name());
            size_t pos = text.find(name);
            while (pos != std::string::npos) {
                if (pos >= 2 && text[pos - 2] == '\x1b' &&
                    (static_cast<unsigned char>(text[pos - 1]) < 8 ||
                     static_cast<unsigned char>(text[pos - 1]) >= 128)) {
                    pos = text.find(name, pos + 2);
                    continue;
                }
                const size_t end = pos + name.size();
                if (name.size() > best_len &&
                    (pos == 0 || boundary(static_cast<unsigned char>(text[pos - 1]))) &&
                    (end == text.size() || boundary(static_cast<unsigned char>(text[end]))) &&
                    !in_markup(pos, name.size())) {
                    best = i;
                    best_len = name.size();
                    best_pos = pos;
                    break;
                }
                pos = text.find(name, pos + 1);
            }
        }
        if (best == 0 || slots.size() == 199) break;
        const toc::label_entry& e = toc::label(best);
        std::string repl = (!forced && e.node == toc::current_node())
                               ? std::string(e.name())
                               : toc::make_link(best, forced);
        const int s = static_cast<int>(slots.size());
        std::string marker{'\x1b', '\x02', static_cast<char>(0x21 + (s >= 93 ? s + 2 : s)), '\x1b'};
        text.replace(best_pos, best_len, marker);
        slots.emplace_back(marker, repl);
    }
    for (const auto& [marker, repl] : slots) text.replace(text.find(marker), marker.size(), repl);
    return text;
}

// Names that are also words of a format's markup are not linked inside that markup (a tag,
// an entity, a control word, a help command), only in the text after it.
// One generated text of at least `len` bytes, made of the names and, one time in `piece_odds`,
// of the pieces, scanned inside a random node (with or without forced links) and compared
// with the plain rule. `fresh_protection` empties the protection table before the scan.
testing::AssertionResult scan_matches_plain_rule(std::mt19937& rng, size_t len, size_t piece_odds,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<std::string>& pieces,
                                                 bool fresh_protection) {
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::string text;
    while (text.size() < len)
        text += pick(piece_odds) ? names[pick(names.size())] : pieces[pick(pieces.size())];
    const bool forced = pick(4) == 0;
    toc::node_table.current_node =
        static_cast<int>(pick(static_cast<size_t>(toc::node_count()) + 1));
    const std::string want = plain_rule(text, forced);
    if (fresh_protection) par::par_reset();
    std::string got = text;
    toc::auto_references(got, forced);
    if (got == want) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "text " << testing::PrintToString(text) << "\n got "
                                       << testing::PrintToString(got) << "\nwant "
                                       << testing::PrintToString(want);
}

TEST_F(RefsTest, NamesInsideFormatMarkupStayAlone) {
    struct Case {
        Format format;
        std::string_view markup;  // stays as it is; the "b" behind it is linked
    };
    const Case cases[] = {
        {Format::html, "<b>x</b> &amp; <a href=\"b\">x</a> "},
        {Format::ldoc, "<bf>x</bf> &amp; "},
        {Format::win, "{\\b x} {\\fs20 y} \\'e4 "},
        {Format::aqv, "{\\b x}\\par "},
        {Format::pdf, "\\textbf{x} \\amp "},
        {Format::ipf, ":hp2.x:ehp2. &amp. :link reftype=hd refid=b.y:elink. "},
        {Format::amg, "@{B}x@{b} "},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::PrintToString(c.markup));
        kiv::options.format = c.format;
        for (const char* n : {"b", "B", "amp", "lt", "gt", "a", "href", "bf", "fs20", "e4", "par",
                              "textbf", "hp2", "ehp2", "link", "hd", "Other"})
            node(n);
        inside(toc::node_count());
        const std::string text = std::string(c.markup) + "b";
        const std::string got = scan(text);
        EXPECT_EQ(got.substr(0, c.markup.size()), c.markup);
        EXPECT_NE(got, text);
        TearDown();
    }
    SetUp();
}

// A name longer or shorter than the marker that stands in for it while the text is scanned:
// the markup behind it stays where it is, and a name next to it is still linked.
TEST_F(RefsTest, MarkupBehindAReplacedNameKeepsItsPlace) {
    kiv::options.format = Format::ldoc;
    node("abcdef");
    node("ab");
    node("b");
    node("Text");
    inside(4);
    EXPECT_EQ(scan("abcdef.b<i>"),
              "<ref id=\"abcdef\" name=\"abcdef\">.<ref id=\"b\" name=\"b\"><i>");
    EXPECT_EQ(scan("ab.b<i>"), "<ref id=\"ab\" name=\"ab\">.<ref id=\"b\" name=\"b\"><i>");
    EXPECT_EQ(scan("abcdef.<b>b</b>"),
              "<ref id=\"abcdef\" name=\"abcdef\">.<b><ref id=\"b\" name=\"b\"></b>");
}

TEST_F(RefsTest, ScanEqualsThePlainRuleOnGeneratedTexts) {
    // Small alphabets, so that names overlap, share prefixes, sit inside other names and
    // words, next to markers, and repeat; marker index bytes are among the name bytes.
    const std::string name_bytes = "aab!\"A.";
    const std::vector<std::string> pieces = {
        " ", " ", ".", "(", ")", "-", "x", "a", "b", "!", "\x17", "\x81",
        "\x1b\x01\x05\x1b", "\x1b\x03" "a\x1b", "\x1b\x03!\x1b", "\x1b\x81" "a",
    };
    std::mt19937 rng(20261225);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int round = 0; round < 300; ++round) {
        SetUp();
        kiv::options.format = round % 3 == 0 ? Format::win : Format::ldoc;
        std::vector<std::string> names;
        const int targets = 1 + static_cast<int>(pick(round % 10 == 0 ? 120 : 12));
        for (int t = 0; t < targets; ++t) {
            std::string n;
            if (!names.empty() && pick(3) == 0) n = names[pick(names.size())];  // a prefix
            const size_t len = 1 + pick(4);
            for (size_t k = 0; k < len; ++k) n += name_bytes[pick(name_bytes.size())];
            if (pick(8) == 0) n = names.empty() ? n : names[pick(names.size())];  // a duplicate
            names.push_back(n);
            switch (pick(4)) {
            case 0: node(n, 1, pick(5) == 0); break;
            case 1: alias(n); break;
            default: label(n); break;
            }
            if (pick(6) == 0) toc::set_ignore_links();
        }
        for (int text_round = 0; text_round < 10; ++text_round) {
            const size_t len = 1 + pick(round % 10 == 0 ? 400 : 40);
            ASSERT_TRUE(scan_matches_plain_rule(rng, len, 2, names, pieces, true))
                << "round " << round;
        }
        TearDown();
    }
    SetUp();
}

// The same comparison where the text holds format markup and stray ESC bytes, names are
// packed next to each other (a replaced name makes the byte behind it a boundary), and some
// texts name more than 199 targets.
TEST_F(RefsTest, ScanEqualsThePlainRuleAmidMarkupAndPackedNames) {
    const std::string name_bytes = "aab.!<&;'\\\xe4\x81";
    const std::vector<std::string> pieces = {
        " ", ".", "x", "a", "'", ";", "<", ">", "&", "\\", "\x1b", "<b>", "</b>", "&amp;", "&#3",
        "\\b ", "\\'e4", "\\fs-20", "\x1b\x01\x05\x1b", "\x1b\x03" "a\x1b",
    };
    const Format formats[] = {Format::html, Format::win, Format::pdf, Format::ldoc};
    std::mt19937 rng(20261226);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int round = 0; round < 400; ++round) {
        SetUp();
        kiv::options.format = formats[round % 4];
        std::vector<std::string> names;
        const int targets = 1 + static_cast<int>(pick(round % 10 == 0 ? 60 : 10));
        for (int t = 0; t < targets; ++t) {
            std::string n;
            if (!names.empty() && pick(3) == 0) n = names[pick(names.size())];
            // Some names longer than a marker, some shorter.
            const size_t len = 1 + pick(pick(3) == 0 ? 8 : 3);
            for (size_t k = 0; k < len; ++k) {
                // Mostly letters and dots, now and then a byte of markup or an 8-bit byte.
                const size_t b = pick(8) == 0 ? pick(name_bytes.size()) : pick(4);
                n += name_bytes[b];
            }
            names.push_back(n);
            if (pick(3) == 0)
                node(n);
            else
                label(n);
            if (pick(8) == 0) toc::set_ignore_links();
        }
        for (int text_round = 0; text_round < 8; ++text_round) {
            const size_t len = round % 25 == 0 && text_round == 0 ? 1500 : 1 + pick(60);
            ASSERT_TRUE(scan_matches_plain_rule(rng, len, 3, names, pieces, false))
                << "round " << round;
        }
        TearDown();
    }
    SetUp();
}

// Numbered names, as manuals have them: long shared prefixes (trie chains), digits following
// each other with gaps now and then (children found by their distance from the first, or
// searched), and names that start with a few distinct bytes or with many (the text searched
// for each start byte, or looked up byte by byte); texts linked in one pass and, where a name
// beside another or an ESC nearby could change what is left, marker by marker.
TEST_F(RefsTest, ScanEqualsThePlainRuleOnNumberedNames) {
    const std::vector<std::string> prefixes = {"Widget ", "Setting ", "Wid", "S",
                                               "apple ", "Bee ",     "cat.", "Dog-"};
    // Pieces that put ESC bytes, an RTF hex escape or a letter right before or behind a name.
    const std::vector<std::string> pieces = {" ", " ", ".", ", ", "1", "0", "x", "<b>",
                                             "\\textbf{", "}", "&amp;", "\x1b\x01\x05\x1b",
                                             "\x1b", "\\'", "(", "y"};
    const Format formats[] = {Format::html, Format::pdf, Format::win, Format::asc};
    std::mt19937 rng(20261227);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int round = 0; round < 200; ++round) {
        SetUp();
        kiv::options.format = formats[round % 4];
        const size_t prefix_count = round % 2 == 0 ? 2 : prefixes.size();
        std::vector<std::string> names;
        const int targets = 1 + static_cast<int>(pick(round % 10 == 0 ? 150 : 30));
        for (int t = 0; t < targets; ++t) {
            std::string n = prefixes[pick(prefix_count)] + std::to_string(1 + pick(40));
            if (pick(4) == 0) n += "." + std::to_string(pick(12));
            // Now and then a name that ends or starts with a boundary byte.
            if (pick(10) == 0) n += pick(2) ? ")" : ".";
            if (pick(10) == 0) n = "(" + n;
            names.push_back(n);
            if (pick(3) == 0)
                node(n);
            else
                label(n);
        }
        for (int text_round = 0; text_round < 6; ++text_round) {
            const size_t len = 1 + pick(round % 20 == 0 ? 900 : 120);
            ASSERT_TRUE(scan_matches_plain_rule(rng, len, 3, names, pieces, false))
                << "round " << round;
        }
        TearDown();
    }
    SetUp();
}

}  // namespace
