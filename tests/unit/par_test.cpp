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
#include "par/par.h"
#include "toc/toc.h"

using kiv::Format;

namespace {

class Protect : public testing::Test {
protected:
    void SetUp() override { par::reset_protected(); }
    void TearDown() override { par::reset_protected(); }
};

TEST_F(Protect, MarkersStandForFinishedTextsUntilExpanded) {
    std::string line = "see LINK now";
    ASSERT_TRUE(par::par_protect(line, "LINK", "<a href=\"x.htm\">here</a>", "here"));
    EXPECT_EQ(line, "see \x1B\x03!\x1B now");  // entry 0 has the index character 0x21
    EXPECT_EQ(par::par_marker_width('!'), 4);  // the width of the visible text
    std::string plain = line;
    par::par_visible(plain);
    EXPECT_EQ(plain, "see here now");
    par::par_expand(line);
    EXPECT_EQ(line, "see <a href=\"x.htm\">here</a> now");
    // Every entry used: the table is empty again, and an old marker stays as it is.
    EXPECT_TRUE(par::protect_state.text.entries.empty());
    std::string stale = "\x1B\x03!\x1B";
    par::par_expand(stale);
    EXPECT_EQ(stale, "\x1B\x03!\x1B");
    EXPECT_FALSE(par::par_protect(line, "absent", "x", "x"));
}

TEST_F(Protect, IndexCharactersSkipTildeAndDelete) {
    for (int i = 0; i < 93; ++i) ASSERT_FALSE(par::par_store("t", "t").empty());
    // The 94th entry would get 0x7E and the 95th 0x7F: both are skipped.
    std::string m = par::par_store("next", "n");
    EXPECT_EQ(static_cast<unsigned char>(m[2]), 0x21 + 95);
    EXPECT_EQ(par::par_marker_width('\x7E'), 0);
    EXPECT_EQ(par::par_marker_width(static_cast<char>(0x21 + 95)), 1);
    // 201 slots less the two skipped ones hold 199 entries.
    int stored = 94;
    while (!par::par_store("t", "t").empty()) ++stored;
    EXPECT_EQ(stored, 199);
    std::string line = "x";
    EXPECT_FALSE(par::par_protect(line, "x", "y", "y"));  // the table is full
}

TEST_F(Protect, FinishedTextsMayHoldOlderMarkers) {
    // A list label that holds a link is protected as a whole.
    const std::string link = par::par_store("<a href=\"#x\">x</a>", "x");
    const std::string label = par::par_store("<dt><b>" + link + "</b></dt>", link);
    EXPECT_EQ(par::par_marker_width(label[2]), 1);
    std::string plain = label + " text";
    par::par_visible(plain);
    EXPECT_EQ(plain, "x text");
    std::string line = label + " text";
    par::par_expand(line);
    EXPECT_EQ(line, "<dt><b><a href=\"#x\">x</a></b></dt> text");
    EXPECT_TRUE(par::protect_state.text.entries.empty());  // both entries used
}

TEST_F(Protect, PrefixesHaveATableOfTheirOwn) {
    std::string line = "\\ri567 \\ql text";
    ASSERT_TRUE(par::par_protect_prefix(line, 11));
    EXPECT_EQ(line, "\x1B\x04!\x1Btext");
    std::string text_only = line;
    par::par_expand(text_only);  // the text table leaves prefix markers alone
    EXPECT_EQ(text_only, line);
    par::par_expand_prefix(line);
    EXPECT_EQ(line, "\\ri567 \\ql text");
}

TEST_F(Protect, OnlyEscAndTheCodeTogetherStartAMarker) {
    const std::string m = par::par_store("<b>x</b>", "x");
    ASSERT_EQ(m, "\x1B\x03!\x1B");
    // The code byte first in the line, after a style marker's ESC and as the last byte: none
    // of these starts a marker, and the real one is still found.
    std::string line = "\x03 a\x1B\x01\x03\x1B b " + m + " c\x1B";
    par::par_expand(line);
    EXPECT_EQ(line, "\x03 a\x1B\x01\x03\x1B b <b>x</b> c\x1B");
    // A line with the code but no marker of the table is left as it is.
    par::par_store("y", "y");
    std::string no_marker = "\x03!\x1B and \x1B\x04!\x1B";
    const std::string before = no_marker;
    par::par_expand(no_marker);
    EXPECT_EQ(no_marker, before);
}

TEST_F(Protect, EveryMarkerOfALineIsExpandedOnce) {
    const std::string a = par::par_store("<i>a</i>", "a");
    const std::string b = par::par_store("<b>b</b>", "b");
    par::par_store("c", "c");  // an entry left unused keeps the table
    // Two markers side by side and one repeated: an entry is taken in once, so the second
    // marker of `a` stays as it is.
    std::string line = a + b + " and " + a;
    par::par_expand(line);
    EXPECT_EQ(line, "<i>a</i><b>b</b> and " + a);
    // Both entries are used now: their markers are left alone.
    std::string again = "x " + b;
    par::par_expand(again);
    EXPECT_EQ(again, "x " + b);
    // A marker cut off by the line's end is no marker.
    std::string cut = "y \x1B\x03#";
    par::par_expand(cut);
    EXPECT_EQ(cut, "y \x1B\x03#");
}

// ---- Placeholders ----------------------------------------------------------------------

// A fresh run in pass 2 inside the document body, English words, messages in a log file.
class Placeholders : public testing::Test {
protected:
    void SetUp() override {
        kiv::reset_options();
        kiv::reset_all();
        kiv::options.test = true;  // lines of their own are not written anywhere
        kiv::lang_state.code = kiv::kLangEnglish;
        kiv::set_language_strings();
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
    }
    void TearDown() override {
        msg::msg_set_log(nullptr);
        std::fclose(log_);
        kiv::reset_all();
        kiv::reset_options();
    }
    static void set_line(const std::string& line) {
        kiv::clear_words();
        kiv::add_words(line);
    }
    // Pass 1 of a node "Intro" and a label "lab" inside it; then pass 2 in the body.
    static void targets() {
        kiv::run.pass = kiv::Pass::pass1;
        set_line("!node Intro");
        ASSERT_TRUE(toc::add_node(1, false, false));
        toc::add_label("lab", false, false);
        kiv::clear_words();
        body();
    }
    static void body() {
        kiv::run.pass = kiv::Pass::pass2;
        kiv::run.document_body = true;
    }
    // Both rounds of the text chain's placeholders, then the protected texts put back.
    static std::string convert(Format f, std::string line) {
        kiv::options.format = f;
        par::par_placeholders(line, true);
        par::par_placeholders(line, false);
        par::par_expand(line);
        return line;
    }
    std::string log_text() {
        std::fflush(log_);
        std::rewind(log_);
        std::string s;
        int c;
        while ((c = std::fgetc(log_)) != EOF) s.push_back(static_cast<char>(c));
        std::fseek(log_, 0, SEEK_END);
        return s;
    }
    std::FILE* log_ = nullptr;
};

struct Case {
    Format f;
    std::string_view in, want;
};

void check_cases(const std::vector<Case>& cases,
                 std::string (*convert)(Format, std::string)) {
    for (const Case& c : cases)
        EXPECT_EQ(convert(c.f, std::string(c.in)), c.want)
            << "format " << static_cast<int>(c.f) << ": " << c.in;
}

TEST_F(Placeholders, CountingAndParsingKeepEscapes) {
    EXPECT_EQ(par::par_count_params("link", "a (!link [t] [x]) b"), 2);
    EXPECT_EQ(par::par_count_params("link", "(!link [a!] b] [x!)y])"), 2);
    EXPECT_EQ(par::par_count_params("M", "(!M)"), 0);
    ASSERT_EQ(par::par_parse_rebuild("x (!link [a!] b]  [t!)]) y", "link", 2), 2);
    EXPECT_EQ(par::parse_state.whole, "(!link [a!] b]  [t!)])");
    EXPECT_EQ(par::parse_state.params, (std::vector<std::string>{"a] b", "t)"}));
    EXPECT_EQ(par::parse_state.separators, (std::vector<std::string>{" ", "  ", ""}));
    EXPECT_EQ(log_text(), "");
    EXPECT_EQ(par::par_count_params("link", "(!link [a] [b] no end"), 0);
    EXPECT_EQ(par::par_parse("(!link [a] [b", "link", 2), 0);
    EXPECT_EQ(log_text(), "Error: unexpected end of line in command\n"
                          "Error: unexpected end of line in command\n");
}

TEST_F(Placeholders, LinksPerFormatFamily) {
    targets();
    check_cases(
        {
            {Format::asc, "a (!link [to it] [Intro]) b", "a to it (see \"Intro\") b"},
            {Format::rtf, "(!link [to it] [Intro])", "to it (see \\ldblquote Intro\\rdblquote)"},
            {Format::stg, "(!link [to \"it\"] [Intro])", "@{\"to \\\"it\\\"\" link \"Intro\"}"},
            {Format::amg, "(!link [x] [lab])", "@{\"x\" link \"Intro\" \"lab\"}"},
            {Format::tex, "(!link [x] [Nowhere])", "x (see \\ref{Nowhere})"},
            {Format::pdf, "(!link [x] [Intro])",
             "{\\leavevmode\\pdfstartlink goto num 1\nx\\pdfendlink}"},
            {Format::pdf, "(!link [x] [lab])",
             "{\\leavevmode\\pdfstartlink goto num 2\nx\\pdfendlink}"},
            {Format::pch, "(!link [x] [Intro])", "\\link(\"Intro\")x\\#"},
            {Format::info, "(!link [x] [lab])", "x (@xref{Intro})"},
            {Format::tvh, "(!link [x] [Intro])", "{x:Intro}"},
            {Format::ipf, "(!link [x] [lab])", ":link reftype=hd refid=KIVN00002.x:elink."},
            {Format::lyx, "(!link [x] [lab])",
             "x (see \n\\begin_inset LatexDel \\ref{lab}\n\n\\end_inset\n\n)"},
            // Blanks around the parameters go; an escaped bracket stays in the text.
            {Format::asc, "(!link [  a!] b ] [ Intro ])", "a] b (see \"Intro\")"},
            // An image link writes the link of its text where the format has no images.
            {Format::asc, "(!ilink [dog.img] [a dog] [Intro])", "a dog (see \"Intro\")"},
            {Format::pch, "(!ilink [dog.img] [a dog] [Intro])", "a dog (see \"Intro\")"},
            {Format::pdf, "(!ilink [dog.img] [a dog] [lab])", "a dog (see \\ref{lab})"},
            {Format::stg, "(!ilink [dog.img] [a dog] [Intro])", "@{\"a dog\" link \"Intro\"}"},
            {Format::tex, "(!plink [x] [lab]) y", "x (see page \\pageref{lab}) y"},
            {Format::asc, "(!plink [x] [lab])", "x"},
            // Protected texts lose their "!/" escapes here; text that goes in directly keeps
            // them for the paragraph writer, so "(!/B)" cannot become a style on the way.
            {Format::asc, "(!nolink [a!/b])", "a!b"},
            {Format::asc, "(!link [x(!/B)] [Intro])", "x(!/B) (see \"Intro\")"},
            {Format::stg, "(!nolink [Intro])", "@{\"Intro\" ignore}"},
            {Format::asc, "(!nolink [Intro])", "Intro"},
        },
        convert);
    EXPECT_EQ(log_text(), "");
    kiv::switches.no_links = true;
    EXPECT_EQ(convert(Format::asc, "(!link [to it] [Intro])"), "to it");
}

TEST_F(Placeholders, UnknownTargetsAndMalformedPlaceholders) {
    targets();
    EXPECT_EQ(convert(Format::asc, "a (!link [x] [Nowhere]) b"), "a x b");
    EXPECT_EQ(convert(Format::stg, "(!link [x] [Nowhere])"), "x");
    // Not closed, or too few parameters: the placeholder stays, with one message each
    // although both rounds see it, and the rest of the line is converted.
    EXPECT_EQ(convert(Format::asc, "(!link [a] [b] (!nolink [c])"), "(!link [a] [b] c");
    EXPECT_EQ(convert(Format::asc, "(!link [a]) and (!raw [x] [y] [z])"),
              "(!link [a]) and (!raw [x] [y] [z])");
    EXPECT_EQ(log_text(), "Error: link destination undefined: Nowhere\n"
                          "Error: link destination undefined: Nowhere\n"
                          "Error: unexpected end of line in command\n"
                          "Error: wrong number of parameters: !link\n"
                          "Error: wrong number of parameters: !raw\n");
    // Outside the document body an unknown target is not reported.
    kiv::run.document_body = false;
    EXPECT_EQ(convert(Format::asc, "(!link [x] [Nowhere])"), "x");
    EXPECT_EQ(log_text().find("Nowhere\nError: link destination undefined: Nowhere\nError: l"),
              std::string::npos);
    // A macro named like the start of a placeholder is not taken for it.
    EXPECT_EQ(convert(Format::asc, "(!linkbar) (!urls)"), "(!linkbar) (!urls)");
}

TEST_F(Placeholders, UrlsCrossLinksRawCommentsImages) {
    body();
    check_cases(
        {
            {Format::html, "(!url [site] [http://x.org/a\"b])",
             "<a href=\"http://x.org/a%22b\">site</a>"},
            {Format::hh, "(!url [http://x.org] [])", "<a href=\"http://x.org\">http://x.org</a>"},
            {Format::asc, "(!url [site] [http://x.org])", "site"},
            {Format::html, "(!xlink [doc] [other.htm#\"x])",
             "<a href=\"other.htm#%22x\">doc</a>"},
            {Format::ldoc, "(!xlink [doc] [u])", "<htmlurl url=\"u\" name=\"doc\">"},
            {Format::stg, "(!xlink [doc] [other.hyp/Main])", "@{\"doc\" link \"other.hyp/Main\"}"},
            {Format::pch, "(!xlink [doc] [x])", "\\#doc\\#"},
            {Format::win, "(!xlink [doc] [Main topic@other.hlp])",  // the topic in topic form
             "{\\uldb doc}{\\v Main_topic@other.hlp}"},
            {Format::asc, "(!xlink [doc] [x])", "doc"},
            {Format::html, "a (!raw [<b>x</b>]) b", "a <b>x</b> b"},
            {Format::html, "a (!raw [html,hh] [<i>y!]</i>]) b", "a <i>y]</i> b"},
            {Format::asc, "a (!raw [html] [<i>y</i>]) b", "a  b"},
            {Format::asc, "a (!comment [note]) b", "a  b"},
            {Format::html, "(!comment [note])", "<!-- note -->"},
            {Format::rtf, "(!comment [note])", "{\\*\\note}"},
            // Inside the comments of src and pas a comment must not nest.
            {Format::src, "(!comment [note])", "/ * note */"},
            {Format::pas, "(!comment [note])", "( * note *)"},
            {Format::win, "(!img [pics\\dog.img] [A dog])", " \\{bmc pics\\dog.bmp\\}"},
            {Format::ipf, "(!img [dog] [A dog])", "\n:artwork runin name='dog.bmp'.\n"},
            {Format::asc, "(!img [dog] [A dog])", "A dog"},
        },
        convert);
    EXPECT_EQ(log_text(), "");
    kiv::switches.no_img_size = true;
    EXPECT_EQ(convert(Format::html, "(!img [pics\\dog.img] [A dog])"),
              "<img src=\"pics/dog.gif\" alt=\"A dog\">");
    kiv::switches.use_comments = true;
    EXPECT_EQ(convert(Format::asc, "(!comment [note])"), "(note)");
    kiv::settings.html_frames_layout = true;
    EXPECT_EQ(convert(Format::html, "(!url [s] [u])"), "<a href=\"u\" target=\"_top\">s</a>");
    kiv::switches.no_urls = true;
    EXPECT_EQ(convert(Format::html, "(!url [s] [u])"), "s");
}

TEST_F(Placeholders, WinHelpCrossLinksNeedTopicAndFile) {
    body();
    // "@" alone names neither: one message, the text, and no endless repetition.
    EXPECT_EQ(convert(Format::win, "(!xlink [a] [@]) (!xlink [b] [t]) (!xlink [c] [t@])"),
              "a b c");
    EXPECT_EQ(log_text(), "Error: xlink needs WinHelp destination topic\n"
                          "Error: use (!xlink [text] [user@example.com])\n"
                          "Error: xlinks needs WinHelp destination file\n");
}

TEST_F(Placeholders, IndexEntriesPerFormat) {
    body();
    kiv::switches.use_mirrored_indices = true;
    check_cases(
        {
            // "!/" is left for the paragraph writer, which makes it "!".
            {Format::tex, "(!idx [Apple]) (!index [50!/])",
             "Apple\\index{Apple} \\index{50\"!/}"},
            {Format::tex, "(!idx [t] [a] [b])", "t\\index{a!b}\\index{b!a}"},
            {Format::pdf, "(!idx [t] [a] [b] [c])", "t\\index{a!b!c}"},
            {Format::rtf, "(!idx [t] [a] [b])", "{\\xe\\v a\\:b}{\\xe\\v b\\:a}t"},
            {Format::win, "(!idx [t] [a])", "{K{\\footnote K a}}t"},
            {Format::wh4, "(!index [a])", "{K{\\footnote K a}}"},
            {Format::asc, "x (!index [a]) (!idx [t] [a])", "x  t"},
        },
        convert);
    EXPECT_TRUE(kiv::settings.index_used);
    EXPECT_EQ(convert(Format::tex, "(!idx [a] [b] [c] [d] [e]) (!index [a] [b])"),
              "(!idx [a] [b] [c] [d] [e]) (!index [a] [b])");
    EXPECT_EQ(log_text(), "Error: wrong number of parameters: !idx\n"
                          "Error: wrong number of parameters: !index\n");
    kiv::switches.no_index = true;
    EXPECT_EQ(convert(Format::tex, "(!index [a])"), "a");
}

TEST_F(Placeholders, AFullTextTableMakesPlainText) {
    body();
    std::string line;
    for (int i = 0; i < 200; ++i) line += "(!nolink [w]) ";
    kiv::options.format = Format::asc;
    par::par_placeholders(line, true);
    // 199 entries fit; the 200th placeholder becomes its text with a message.
    EXPECT_EQ(line.substr(line.size() - 4), "\x1B w ");
    EXPECT_EQ(line.find("(!"), std::string::npos);
    EXPECT_EQ(log_text(), "Error: couldn't replace (!nolink ...)\n");
    par::par_expand(line);
    std::string want;
    for (int i = 0; i < 200; ++i) want += "w ";
    EXPECT_EQ(line, want);
}

// ---- Macros, definitions, hyphenation patterns ----------------------------------------

class Macros : public Placeholders {
protected:
    static void declare(const std::string& line) {
        set_line(line);
        if (line.rfind("!macro", 0) == 0) par::add_macro();
        else if (line.rfind("!define", 0) == 0) par::add_definition();
        else par::add_hyphen_pattern();
        kiv::clear_words();
    }
    static std::string macros(std::string text) {
        par::expand_macros(text);
        return text;
    }
};

TEST_F(Macros, ParametersReplaceTheirMarks) {
    declare("!macro WWW one   two");
    declare("!macro M x(!1)y(!2)z");
    declare("!macro E [(!1)]");
    struct MCase {
        std::string_view in, want;
    };
    for (const MCase& c : std::vector<MCase>{
             {"(!WWW) (!WWW )", "one two (!WWW )"},
             {"(!M [a] [b])", "xaybz"},
             {"(!M [a])", "xayz"},
             {"<(!M)>", "<>"},
             {"(!M [a]) (!M [a]) (!M [b])", "xayz xayz xbyz"},
             {"(!E [x!]y])", "[x]y]"},
         })
        EXPECT_EQ(macros(std::string(c.in)), c.want) << c.in;
    EXPECT_EQ(log_text(), "");
    EXPECT_EQ(macros("(!M [1] [2] [3] [4] [5] [6] [7] [8] [9] [10])"),
              "(!M [1] [2] [3] [4] [5] [6] [7] [8] [9] [10])");
    EXPECT_EQ(log_text(), "Error: too many parameters used\n");
}

TEST_F(Macros, DeclarationsAndTheirLimits) {
    declare("!macro");
    declare("!define");
    declare("!hyphen");
    declare("!macro " + std::string(33, 'n') + " x");
    declare("!define " + std::string(33, 'n') + " x");
    declare("!macro " + std::string(32, 'n') + " x");
    declare("!macro Long " + std::string(257, 'x'));
    declare("!define Long " + std::string(257, 'x'));
    declare("!macro Empty");
    EXPECT_EQ(log_text(), "Error: missing parameter(s) at !macro\n"
                          "Error: missing parameter(s) at !define\n"
                          "Error: missing parameter(s) at !hyphen\n"
                          "Error: macro name longer than 32 characters\n"
                          "Error: definition name longer than 32 characters\n"
                          "Error: macro contents longer than 256 characters\n"
                          "Error: definition contents longer than 256 characters\n");
    ASSERT_EQ(par::macro_state.macros.size(), 2u);
    EXPECT_EQ(macros("a(!Empty)b"), "ab");
    for (int i = 0; i < 1030; ++i) declare("!define D" + std::to_string(i) + " x");
    EXPECT_EQ(par::macro_state.definitions.size(), 1024u);
    EXPECT_NE(log_text().find("Error: too many definitions used\n"), std::string::npos);
}

TEST_F(Macros, SelfCallsEnd) {
    declare("!macro Own <(!Own)>");
    EXPECT_EQ(macros("(!Own)"), "<(!Own)>");  // inserted once, no message
    declare("!macro R x(!R [(!1)])");
    declare("!macro A (!AB [(!1)])");
    std::string text = macros("a (!R [1]) b");
    EXPECT_EQ(text.substr(0, 4), "a xx");
    EXPECT_EQ(text.substr(text.size() - 2), " b");
    EXPECT_LT(text.size(), 200u);
    std::string t2 = macros("(!A [1]) c");
    EXPECT_EQ(t2.substr(t2.size() - 2), " c");
    EXPECT_EQ(log_text(), "Error: macro calls itself: R\nError: macro calls itself: A\n");
    // Contents with two self-calls would double the text in every round.
    declare("!macro Two (!Two [a])(!Two [a])(!1)");
    std::string t3 = macros("(!Two [a])");
    EXPECT_LT(t3.size(), 200000u);
}

TEST_F(Macros, MacrosAreConvertedDefinitionsAreNot) {
    kiv::options.format = Format::tex;
    declare("!macro MB 50% & (!B)bold(!b)");
    declare("!define DB 50% & \\\\");
    declare("!macro Both (!MB) (!DB)");  // a later macro sees earlier macros, not definitions
    EXPECT_EQ(macros("(!MB)"), "50\\% \\& (!B)bold(!b)");
    std::string d = "(!DB)";
    par::expand_definitions(d);
    EXPECT_EQ(d, "50% & \\\\");
    EXPECT_EQ(macros("(!Both)"), "50\\% \\& (!B)bold(!b) 50% & \\\\");
    // A macro may hold a link: the second round of the placeholders takes it.
    targets();
    kiv::options.format = Format::asc;
    declare("!macro L (!link [the intro] [Intro])");
    std::string line = macros("see (!L)");
    EXPECT_EQ(convert(Format::asc, line), "see the intro (see \"Intro\")");
}

TEST_F(Macros, HyphenationPatterns) {
    kiv::options.format = Format::asc;
    declare("!hyphen Zuc\x1A" "ker");
    declare("!hyphen two wo\x1Ards");
    std::string w = "Zuckerbrot";
    par::apply_hyphen_patterns(w);
    EXPECT_EQ(w, "Zuc\x1Akerbrot");
    std::string phrase = "words two words";
    par::apply_hyphen_patterns(phrase);
    EXPECT_EQ(phrase, "words two wo\x1Ards");  // the whole line is one pattern
    kiv::options.format = Format::tex;
    declare("!hyphen Ta\\-ble");
    std::string t = "Table Tables";
    par::apply_hyphen_patterns(t);
    EXPECT_EQ(t, "Ta\\-ble Ta\\-bles");
    kiv::options.format = Format::html;
    declare("!hyphen Ig\x1Anored");
    EXPECT_EQ(par::macro_state.hyphens.size(), 3u);
}

}  // namespace
