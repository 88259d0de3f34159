// The line scan of the text chains, and the chains' skipped steps: a line comes out of the
// chain as it does when every step runs.
#include <string>
#include <vector>

#include "chr/chr.h"
#include "env_fixture.h"
#include "kiv/textchain.h"
#include "str/str.h"
#include "sty/sty.h"

namespace {

using kiv::Format;
using kiv::LineFeatures;

struct FeatureCase {
    std::string_view line;
    bool style, other, tilde, soft_hyphen, typographic;
};

TEST(LineFeatures, NotesWhatTheStepsActOn) {
    const FeatureCase cases[] = {
        {"", false, false, false, false, false},
        {"plain words, a - b (c) and it's! done", false, false, false, false, false},
        {"(!B)bold(!b) (!I)it(!i) (!N)f(!n) (!U)u(!u) (!V)v(!v) (!T)t(!t)",
         true, false, false, false, false},
        // "(!" that is no style placeholder: a longer name, an unknown letter, no closer
        {"(!Bx)", false, true, false, false, false},
        {"(!X)", false, true, false, false, false},
        {"(!link [a] [b])", false, true, false, false, false},
        {"(!i", false, true, false, false, false},
        {"ends in (!", false, true, false, false, false},
        // one "(!" inside another: both are noted
        {"(!(!B)", true, true, false, false, false},
        {"(!V)v(!v)", true, false, false, false, false},
        {"non~breaking and !~ literal", false, false, true, false, false},
        {"~", false, false, true, false, false},
        {"soft!-hyphen", false, false, false, true, false},
        {"!", false, false, false, false, false},
        {"!- at the start", false, false, false, true, false},
        {"\"\"q\"\"", false, false, false, false, true},
        {"''q''", false, false, false, false, true},
        {"a--b", false, false, false, false, true},
        {"a-b-c \" ' -", false, false, false, false, false},
        {"wait!..", false, false, false, false, true},
        {"x!&per.", false, false, false, false, true},
        {"held \x1b literal", false, false, false, false, true},
        // bytes of interest at every distance from the eight-byte steps of the scan
        {"abcdefg~", false, false, true, false, false},
        {"abcdefgh~", false, false, true, false, false},
        {"abcdefghijklmno(!B)", true, false, false, false, false},
        {"abcdefghijklmnop--", false, false, false, false, true},
    };
    for (const FeatureCase& c : cases) {
        const LineFeatures f = kiv::line_features(c.line);
        EXPECT_EQ(f.style_marker, c.style) << c.line;
        EXPECT_EQ(f.other_placeholder, c.other) << c.line;
        EXPECT_EQ(f.tilde, c.tilde) << c.line;
        EXPECT_EQ(f.soft_hyphen, c.soft_hyphen) << c.line;
        EXPECT_EQ(f.typographic, c.typographic) << c.line;
    }
    EXPECT_TRUE(kiv::line_features("(!V)v").verbatim_switch);
    EXPECT_TRUE(kiv::line_features("a(!v)").verbatim_switch);
    EXPECT_FALSE(kiv::line_features("(!B)(!Vx)(!W)").verbatim_switch);
}

class TextChain : public EnvTest {};

// Every step of pass 2 in its order, none skipped.
void every_step(std::string& line) {
    str::trim(line);
    chr::recode(line, 0);
    par::par_placeholders_recoded_line(line);
    par::expand_macros(line);
    chr::soft_hyphen_forms(line);
    chr::typographic_forms(line);
    chr::tilde_marks(line);
    sty::sty_placeholders_to_markers(line);
    par::par_placeholders(line, false);
    par::expand_definitions(line);
}

TEST_F(TextChain, SkippedStepsLeaveTheLineAsEveryStepWould) {
    const std::vector<std::string> lines = {
        "plain words only",
        "  (!B)bold(!b) and (!I)italic(!i) words  ",
        "(!(!B)x(!b)",
        "quotes \"\"here\"\" and ''there'' and a--b---c",
        "(!B)\"\"bold quote\"\"(!b) and (!TeX) (!alpha) (!grin)",
        "soft!-hyphen and non~breaking and !~ literal",
        "only (!grin), (!alpha) and (!B)(!copyright)(!b)",
        "wait!.. and (!nolink [kept])",
        "8-bit M\x84" "rz and \x81" "ber & < > {braces} \\back",
        "(!Bx) (!X) (!i",
        "!item a--b (!B)c(!b)",
        "!node A ''node'' title",
        // LaTeX copies inline verbatim text and protects its blanks
        "a (!V)b c(!v) d",
        "(!B)x(!b) (!V)x y(!v) z",
        // Style placeholders behind steps that change the line's length, and more of them
        // than the scan keeps the places of
        "x!~y (!B)z(!b) and a~b (!I)c(!i) <&> (!U)u(!u)",
        [] {
            std::string many;
            for (int i = 0; i < 10; ++i) many += "(!B)w(!b) ";
            return many;
        }(),
    };
    for (Format f : {Format::asc, Format::html, Format::tex, Format::rtf, Format::info,
                     Format::win, Format::lyx, Format::ps, Format::stg, Format::ldoc}) {
        use(f);
        kiv::run.pass = kiv::Pass::pass2;
        for (const std::string& line : lines) {
            const chr::QuoteState quotes = chr::quote_state;
            std::string want = line;
            every_step(want);
            const chr::QuoteState quotes_after = chr::quote_state;
            par::reset_protected();
            chr::quote_state = quotes;
            std::string got = line;
            kiv::text_chain_pass2(got);
            par::reset_protected();
            EXPECT_EQ(got, want) << "format " << static_cast<int>(f) << ": " << line;
            EXPECT_EQ(chr::quote_state.double_open, quotes_after.double_open) << line;
            EXPECT_EQ(chr::quote_state.single_open, quotes_after.single_open) << line;
        }
    }
}

}  // namespace
