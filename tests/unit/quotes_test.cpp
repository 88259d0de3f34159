// Quotes, dashes, the ellipsis, special words and dates in the forms of each format and
// language.
#include <string>
#include <vector>

#include "chr/chr.h"
#include "env_fixture.h"
#include "kiv/lang.h"

namespace {

using kiv::Format;
using Lines = std::vector<std::string>;

// Adds nothing to EnvTest, whose use() selects the format and whose messages() returns what was
// reported. The quote state is global and not tied to a string, so the tests reset it themselves
// where they depend on it.
class Quotes : public EnvTest {};

// Uses std::string because the LyX rows take expected texts that are put together at run time.
struct Case {
    Format format;
    int lang;
    std::string in, want;
};

TEST_F(Quotes, FormsPerFormatAndLanguage) {
    constexpr int de = kiv::kLangGerman, en = kiv::kLangEnglish, fr = kiv::kLangFrench;
    // The literals are split after \x19 because a hex escape takes in every hex digit that
    // follows: the e of eld would otherwise become part of the number. In the inset names the
    // first letter follows the language, e or f, and the second tells left from right.
    const std::string lyx_en = "\\begin_inset\x19Quotes\x19" "eld\\end_inset\x19" "x"
                               "\\begin_inset\x19Quotes\x19" "erd\\end_inset\x19";
    const std::string lyx_fr = "\\begin_inset\x19Quotes\x19" "fld\\end_inset\x19" "x"
                               "\\begin_inset\x19Quotes\x19" "frd\\end_inset\x19";
    // An opening and a closing quote are written alike, so only the state decides which form comes
    // out. Pairs in parentheses are literal: they give two plain characters and do not flip the
    // state. In TeX a plain -- stays, since TeX itself makes the dash, whereas (--) becomes -{}-
    // to keep the hyphens apart.
    const Case cases[] = {
        // quote pairs
        {Format::html, de, "\"\"Hello\"\"", "&quot;Hello&quot;"},
        {Format::html, de, "''world''", "`world'"},
        {Format::tex, de, "\"\"Haus\"\"", "\"`Haus\"'"},
        {Format::tex, en, "\"\"Haus\"\"", "``Haus''"},
        {Format::pdf, en, "''a''", "`a'"},
        // RTF control words are delimited by a protected blank, written as a blank.
        {Format::rtf, en, "\"\"a\"\"b", "\\ldblquote\x19" "a\\rdblquote\x19" "b"},
        {Format::rtf, en, "''a''b", "\\lquote\x19" "a\\rquote\x19" "b"},
        {Format::win, de, "\"\"x\"\" ''y''", "{\\'84}x{\\'93} {\\'91}y{\\'92}"},
        {Format::aqv, en, "\"\"x\"\" ''y''", "\\'93x\\'94 \\'91y\\'92"},
        {Format::wh4, de, "\"\"x\"\"", "\"x\""},
        {Format::ldoc, de, "\"\"x\"\"", "``x''"},
        {Format::lyx, en, "\"\"x\"\"", lyx_en},
        {Format::lyx, fr, "\"\"x\"\"", lyx_fr},
        {Format::lyx, en, "''x''", "'x'"},
        {Format::asc, de, "\"\"x\"\" ''y'' a\"b 'c'", "\"x\" `y' a\"b 'c'"},
        // protected pairs
        {Format::tex, de, "(\"\") ('')", "\\symbol{34}\\symbol{34} \\symbol{39}\\symbol{39}"},
        {Format::html, de, "(\"\") ('')", "&quot;&quot; ''"},
        {Format::asc, de, "(\"\") ('')", "\"\" ''"},
        // dashes and the ellipsis
        {Format::rtf, de, "(---) a---b a--b!..", "--- a\\emdash\x19" "b a\\endash\x19" "b\\'85"},
        {Format::info, de, "a--b c---d!..", "a@minus{}b c@minus{}d@dots{}"},
        {Format::win, de, "a--b c---d", "a\\'96b c\\'97d"},
        {Format::wh4, de, "a--b c---d!..", "a-b c-d..."},
        {Format::asc, de, "a--b (--) (---)", "a-b -- ---"},
        {Format::tex, de, "a--b c---d (--) (---) e!..", "a--b c---d -{}- -{}-{}- e\\ldots "},
        {Format::ipf, de, "e!&per.&per.", "e&per.&per.&per."},
        {Format::ps, de, "a--b!.. (!grin)", "a--b!.. (!grin)"},
        // special words
        {Format::asc, de, "(!grin)(!laugh)(!alpha)(!beta)(!copyright)(!TeX)(!LaTeXe)",
         ";-):-)\xE0\xE1(c)TeXLaTeX2e"},
        {Format::stg, de, "(!copyright)", "\xBD"},
        {Format::ipf, de, "(!laugh)", "&colon.-)"},
        {Format::tex, de, "(!LaTeXe) (!LaTeX) (!TeX) (!alpha)",
         "\\LaTeX{}2${}_{\\textstyle\\varepsilon}$ \\LaTeX{} \\TeX{} $\\alpha$"},
        {Format::tex, de, "(!grin) (!copyright)", "\\verb/;-)/ \\copyright{}"},
        {Format::rtf, de, "(!grin) (!alpha) (!copyright)", "{\\f1 ;-)} alpha \\'A9"},
        {Format::win, de, "(!alpha)(!beta)", "{\\f2 a}{\\f2 b}"},
        {Format::html, de, "(!laugh) (!copyright) (!TeX)", "<TT>:-)</TT> &copy; TeX"},
        {Format::info, de, "(!TeX) (!copyright) (!grin)", "@TeX{} @copyright{} @code{;-)}"},
        {Format::ldoc, de, "(!grin)", "<tt/;-)/"},
        // a single form among bytes that start none: lone quotes and hyphens, "!" and "(!"
        {Format::asc, de, "(!B)a(!b) - b'c \"d !e (!TeX)", "(!B)a(!b) - b'c \"d !e TeX"},
        {Format::asc, de, "(!B)a(!b) - b'c \"d !e (!Te)", "(!B)a(!b) - b'c \"d !e (!Te)"},
        {Format::html, de, "a - b! e!..", "a - b! e..."},
        {Format::rtf, de, "a-b -c d--", "a-b -c d\\endash\x19"},
        // an include's file name reaches the reader unchanged
        {Format::asc, de, "!include a--b''.ki", "!include a--b''.ki"},
    };
    for (const Case& c : cases) {
        // If one row left a pair open, the next would come out with its opening and closing forms
        // exchanged.
        chr::reset_quote_state();
        use(c.format);
        // Set after use(), so the language of the row is in force whatever use() leaves behind.
        kiv::lang_state.code = c.lang;
        std::string text = c.in;
        // The conversion works in place, so it gets a copy and the original input stays available
        // for the failure message.
        chr::typographic_forms(text);
        EXPECT_EQ(text, c.want) << kiv::format_keyword(c.format) << " " << c.in;
        // Both flags are true when the next pair would open. This holds after each row because its
        // pairs are balanced, protected or, in the !include line, not converted at all.
        EXPECT_TRUE(chr::quote_state.double_open && chr::quote_state.single_open) << c.in;
    }
}

TEST_F(Quotes, LatexTwoEAndNoQuotes) {
    use(Format::tex);
    kiv::settings.tex_2e = true;  // also set by !tex_miktex
    std::string text = "(!LaTeXe)";
    chr::typographic_forms(text);
    // With LaTeX2e the logo is a single command; the table above expects the form assembled from
    // \LaTeX{} and a 2 for the same input.
    EXPECT_EQ(text, "\\LaTeXe{}");

    // Without typographic quotes the RTF formats make each pair one plain character and the
    // states do not move.
    for (Format f : {Format::rtf, Format::win, Format::aqv}) {
        use(f);
        kiv::switches.no_quotes = true;
        chr::reset_quote_state();
        // The single pair is left unclosed on purpose: if it were counted, single_open would end
        // up false.
        text = "\"\"x\"\" ''y";
        chr::typographic_forms(text);
        EXPECT_EQ(text, "\"x\" 'y") << kiv::format_keyword(f);
        EXPECT_TRUE(chr::quote_state.double_open && chr::quote_state.single_open);
    }
}

TEST_F(Quotes, DatesAndCopyrightWord) {
    use(Format::asc);
    // Fixed texts replace the date words, so the result does not depend on the day the test runs.
    kiv::lang_state.words.today = "1. Mai 2000";
    kiv::lang_state.words.short_today = "01.05.2000";
    std::string text = "(!today) / (!short_today)";
    chr::typographic_forms(text);
    EXPECT_EQ(text, "1. Mai 2000 / 01.05.2000");

    text = "Copyright 2000";
    chr::pch_copyright_word(text);
    EXPECT_EQ(text, "Copyright 2000");
    // The same text goes through a second time, as only pch changes the word.
    use(Format::pch);
    chr::pch_copyright_word(text);
    EXPECT_EQ(text, "Copy-Right 2000");
}

// A pair opened on one line is closed on a later one; an odd count at the end of a file is
// reported for each kind of quote.
TEST_F(Quotes, StatesCarryAcrossLinesAndOddCountsAreReported) {
    use(Format::html);
    chr::reset_quote_state();
    // Pairs strictly alternate, whatever stands beside them: the second one opens by its position
    // before y but still comes out as a closing quote. The first line holds three pairs, so the
    // fourth, on the next line, closes.
    std::string a = "''x ''y''", b = "z''";
    chr::typographic_forms(a);
    chr::typographic_forms(b);
    EXPECT_EQ(a + "|" + b, "`x 'y`|z'");
    EXPECT_TRUE(chr::quote_state.single_open);

    std::string c = "\"\"a\"\" \"\"b";
    chr::typographic_forms(c);
    EXPECT_FALSE(chr::quote_state.double_open);
    chr::quote_balance_check();
    // The check does not reset the states. The double quote left open above is therefore reported
    // again, now together with the single one.
    a = "''";
    chr::typographic_forms(a);
    chr::quote_balance_check();
    EXPECT_EQ(messages(), (Lines{"Error|odd number of \"\"", "Error|odd number of \"\"",
                                 "Error|odd number of ''"}));

    // Without a log file nothing is checked.
    kiv::options.no_logfile = true;
    // Both states are still odd at this point, so the silence comes from the option alone.
    chr::quote_balance_check();
    EXPECT_TRUE(messages().empty());
}

}  // namespace
