// The names of link targets per format: LaTeX labels, HTML anchors, WinHelp context and topic
// names, plain identifiers, Texinfo node names and the quoting of the hypertext formats.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "chr/chr.h"
#include "kiv/reset.h"
#include "kiv/state.h"
#include "toc/toc.h"

namespace {

struct Case {
    std::string_view in, want;
};

TEST(ChrNames, TexLabelName) {
    const Case cases[] = {
        {R"({\"U}bersicht\_neu)", "Uebersicht-neu"},
        {R"(Gr{\"o}{\"s}e {\"a}{\"u}{\"A}{\"O}{\"s})", "Groesse aeueAeOess"},
        {"a_b#c$d%e&f~g^h{i}j", "a-b035-c036-d037-e038-f126-g094-h123-i125-j"},
        {R"(\LaTeX\ {}x)", "LaTeX 123-125-x"},
        {"say \"'quote\"` end", "say 'quote` end"},
        // A name without a byte any replacement starts with stays whole; one such byte alone.
        {"Plain Title 1.2 \xe4 (x)", "Plain Title 1.2 \xe4 (x)"},
        {"a}b", "a125-b"},
        {R"(a\b)", "ab"},
        {"x\"'y", "x'y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chr::tex_label_name(c.in), c.want) << c.in;
        // The appending form leaves what the buffer holds in front.
        std::string out = "\\label{";
        chr::append_tex_label_name(out, c.in);
        EXPECT_EQ(out, "\\label{" + std::string(c.want)) << c.in;
    }
}

TEST(ChrNames, HtmlAnchorName) {
    const Case cases[] = {
        {"1st Step", "KIV_1st_20Step"},
        {"\x9a" "ber", "KIV__9Aber"},
        {"Intro", "Intro"},
        {"a-b_c:d.e", "a-b_c:d.e"},
        {"Tom & \"Jerry\"", "Tom_20_26_20_22Jerry_22"},
        {"x\x01", "x_1"},  // hexadecimal without leading zeros
        {"", "KIV_"},
    };
    for (const Case& c : cases) EXPECT_EQ(chr::html_anchor_name(c.in), c.want) << c.in;
    // Names longer than the buffer of a short name (128 bytes) take the same forms, around
    // that length and far beyond it.
    auto repeated = [](std::string_view s, size_t n) {
        std::string r;
        for (size_t i = 0; i < n; ++i) r += s;
        return r;
    };
    for (size_t n : {127, 128, 129, 400}) {
        EXPECT_EQ(chr::html_anchor_name(repeated("a", n) + " b"), repeated("a", n) + "_20b");
        EXPECT_EQ(chr::html_anchor_name("1" + repeated("&", n)), "KIV_1" + repeated("_26", n));
        EXPECT_EQ(chr::html_anchor_name(repeated("\xff", n)), "KIV_" + repeated("_FF", n));
    }
}

// Every byte value at every place of names that end before, at and after sixteen-byte blocks:
// the kept bytes are exactly [A-Za-z0-9-_:.], the others "_%X", and the bytes around stay.
TEST(ChrNames, HtmlAnchorNameEveryByteAtEveryPlace) {
    auto kept = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == ':' || c == '.';
    };
    const char* hex = "0123456789ABCDEF";
    for (size_t size : {1, 15, 16, 17, 33}) {
        for (size_t at = 1; at < size; ++at) {
            for (int b = 0; b < 256; ++b) {
                const unsigned char c = static_cast<unsigned char>(b);
                std::string name(size, 'x');
                name[at] = static_cast<char>(c);
                std::string form(1, static_cast<char>(c));
                if (!kept(c)) {
                    form = "_";
                    if (c >= 16) form += hex[c >> 4];
                    form += hex[c & 15];
                }
                const std::string want = std::string(at, 'x') + form + std::string(size - at - 1, 'x');
                ASSERT_EQ(chr::html_anchor_name(name), want) << size << " " << at << " " << b;
            }
        }
    }
    // Appended behind text already there, which stays as it was.
    std::string out = "<a name=\"";
    chr::append_html_anchor_name(out, "9 lives");
    EXPECT_EQ(out, "<a name=\"KIV_9_20lives");
}

TEST(ChrNames, WinhelpContextAndTopicNames) {
    kiv::reset_all();
    EXPECT_EQ(chr::winhelp_context_name("Hello, World"), "Hello_2C_World");
    EXPECT_EQ(chr::winhelp_context_name(std::string(100, 'x')), std::string(80, 'x'));
    // Common preparation: 8-bit transcription, "!/" and soft-hyphen marks.
    EXPECT_EQ(chr::winhelp_context_name("\x9a" "ber!/all\x1a" "es"), "Ueber_21alles");
    // The topic form is not cut, and writes the tilde marks in their win forms first.
    EXPECT_EQ(chr::winhelp_topic_name(std::string(100, 'x')), std::string(100, 'x'));
    EXPECT_EQ(chr::winhelp_topic_name("a_b c"), "a_b_c");
    EXPECT_EQ(chr::winhelp_topic_name("a\x17" "b"), chr::winhelp_context_name([] {
                  std::string s = "a\x17" "b";
                  chr::tilde_marker_forms(s, kiv::Format::win);
                  return s;
              }()));
}

TEST(ChrNames, PlainIdName) {
    kiv::reset_all();
    EXPECT_EQ(chr::plain_id_name("Hello, World_2!"), "HelloWorld_2");
    EXPECT_EQ(chr::plain_id_name("\\'DCber"), "Ueber");  // RTF form made plain first
}

TEST(ChrNames, InfoNodeName) {
    const Case cases[] = {
        {"Intro: Part (1).", "Intro Part 1"},
        {"***", "42-42-42"},
        {"a, b; c `d' \"e\"", "a b c d e"},
        {"Dr. Who...", "Dr.Who"},
        {"x  @dots{}  y@minus{}z", "x ... y-z"},
        {"Yes!/No", "Yes!No"},
        {"", ""},
        // Names no step changes come back whole; one byte a step touches changes that.
        {"Node 12 \xe4-b_c", "Node 12 \xe4-b_c"},
        {"a  b", "a b"},
        {" a b ", " a b "},
        {"so\x1a" "ft", "soft"},
        {"x!y", "x!y"},
        {"- -", "45-32-45"},
    };
    for (const Case& c : cases) EXPECT_EQ(chr::info_node_name(c.in), c.want) << c.in;
}

TEST(ChrNames, QuotingInPlace) {
    struct Op {
        void (*op)(std::string&);
        std::string_view in, want;
    };
    const Op ops[] = {
        {chr::pch_name_quote, "a \"b\"", "a _0x20_b_0x20_"},
        {chr::stg_quote, "a \"b\"", "a \\\"b\\\""},
        {chr::stg_at_double, "a@b@@", "a@@b@@@@"},
        {chr::stg_at_single, "a@@b@@@", "a@b@@"},
        {chr::makeindex_quote, "a!b@c|\"`x\"'y\"z\"", "a\"!b\"@c\"|\"\"`x\"\"'y\"z\""},
        {chr::rtf_keyword_clean, "a\\'85b\\'97c\\'96d\\'84e\\'93f\\'94", "a...b-c-d\"e\"f\""},
        // A word that has its delimiting blank keeps it alone; the others get one.
        {chr::rtf_control_spacing, "\\lquote x\\rquote\\ldblquote\\rdblquote\\emdash\\endash",
         "\\lquote x\\rquote \\ldblquote \\rdblquote \\emdash \\endash "},
    };
    for (const Op& o : ops) {
        std::string s(o.in);
        o.op(s);
        EXPECT_EQ(s, o.want) << o.in;
    }
}

TEST(ChrNames, HelpIdentifiers) {
    EXPECT_EQ(toc::node_help_id(0), "KIVN00001");
    EXPECT_EQ(toc::node_help_id(255), "KIVN00100");
    EXPECT_EQ(toc::alias_help_id(1), "KIVA00002");
    EXPECT_EQ(toc::label_help_id(0xFFFFE), "KIVLFFFFF");
}

}  // namespace
