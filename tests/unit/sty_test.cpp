/*
 * Checks how style placeholders such as (!B) become output codes in each format. A text first has
 * its placeholders turned into four-byte markers, then a balance check follows the openers and
 * closers and logs errors, and last the markers are replaced by the codes of the format in
 * kiv::options. Which styles are open is kept in sty::sty_state and carries over from one text to
 * the next, so many tables here are sequences of lines whose order matters. The fixture resets
 * that shared state around each test and captures log and output in temporary files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kiv/output.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "sty/sty.h"
#include "stream_text.h"

using kiv::Format;

namespace {

std::string slurp(std::FILE* fp) { return read_all(fp); }

// A fresh run with the log and the output captured in temporary files.
class Sty : public ::testing::Test {
protected:
    // Global state is reset before the streams are attached, so a test begins with no open style
    // and with empty files.
    void SetUp() override {
        kiv::reset_all();
        kiv::reset_options();
        sty::sty_reset();
        sty::sty_init();
        log_ = std::tmpfile();
        out_ = std::tmpfile();
        msg::msg_set_log(log_);
        kiv::run.out = out_;
    }
    // The log and output pointers are cleared before the files are closed, so nothing can write to
    // a closed stream. The resets afterwards keep settings changed by one test from reaching the
    // next.
    void TearDown() override {
        msg::msg_set_log(nullptr);
        kiv::run.out = nullptr;
        std::fclose(log_);
        std::fclose(out_);
        kiv::reset_options();
        kiv::reset_all();
        sty::sty_reset();
    }
    // The messages of the log as "Severity|text" (no source file is open, so they carry no
    // location).
    std::vector<std::string> messages() {
        // Reads the whole log again at each call, so the result holds everything logged since
        // SetUp, not just what is new. A line is split at its first ": ", which it has to contain:
        // "Error: (!B) not active" becomes "Error|(!B) not active".
        std::vector<std::string> v;
        std::string all = slurp(log_);
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(start, end - start);
            size_t colon = line.find(": ");
            v.push_back(line.substr(0, colon) + "|" + line.substr(colon + 2));
            start = end + 1;
        }
        return v;
    }
    std::string output() { return slurp(out_); }

    // A source line through the text chain's style step and then a format's line output.
    static std::string convert(std::string text) {
        // The order matters: the check looks for markers, which exist only after the first step
        // and are gone after the last. The check also updates sty_state, so a style left open here
        // is still open at the next call.
        sty::sty_placeholders_to_markers(text);
        sty::sty_check_balance(text);
        sty::sty_convert(text);
        return text;
    }

    // Both files belong to the fixture: SetUp opens them and TearDown closes them.
    std::FILE* log_ = nullptr;
    std::FILE* out_ = nullptr;
};

// One text with every style in turn.
constexpr const char* kEveryStyle =
    "a(!B)b(!b)c(!I)d(!i)e(!U)f(!u)g(!V)h(!v)i(!T)j(!t)k(!N)l(!n)m";

// One expected result for a format. The tex_2e field is applied only by EveryStyleInEveryFormat;
// the table of NoEffectsKeepsFootnotesOnly leaves it false and does not read it.
struct FormatCase {
    Format format;
    bool tex_2e;
    std::string want;
};

TEST_F(Sty, EveryStyleInEveryFormat) {
    const std::string plain = "abcdefghijk (l)m";
    // The byte 0x19 stands between a command and its argument where a blank might be expected. The
    // literals are split after it because a following letter such as the b of "bold" would be read
    // as a further hex digit.
    const std::string lyx =
        "a\\series\x19" "bold\x19" "b\\series\x19" "default\x19"
        "c\\shape\x19" "italic\x19" "d\\shape\x19" "default\x19"
        "e\\bar\x19" "under\x19" "f\\bar\x19" "default\x19"
        "g\\family\x19" "typewriter\x19" "h\\family\x19" "default\x19"
        "i\\family\x19" "typewriter\x19" "j\\family\x19" "default\x19"
        "k\n\\begin_float\x19" "footnote\n\\layout\x19" "Standard\n\n"
        "l\n\\end_float\n\\layout\x19" "Standard\nm";
    // Differs from the rtf row in two ways: the fixed-width font also sets a size with \fs20, and
    // the footnote becomes plain text in parentheses.
    const std::string win =
        "a{\\b b}c{\\i d}e{\\ul f}g{\\f1\\fs20 h}i{\\f1\\fs20 j}k (l)m";
    const std::string html = "a<b>b</b>c<i>d</i>e<u>f</u>g<tt>h</tt>i<tt>j</tt>k (l)m";
    // Underline has no code in this form, so "efg" stays plain. Verbatim ends with the delimiter
    // alone, while the other closers are braces.
    const std::string tex2e = "a\\textbf{b}c\\textit{d}efg\\verb+h+i\\texttt{j}k\\footnote{l}m";
    // A style for which a format has no code vanishes without a trace, as verbatim does in asc.
    // Footnotes never vanish: a format without a footnote command writes them as " (l)".
    const std::vector<FormatCase> cases = {
        {Format::asc, false, "a*b*c/d/e_f_ghijk (l)m"},
        {Format::man, false, "ab\bbcde_\bfghijk (l)m"},
        {Format::stg, false, "a@{B}b@{b}c@{I}d@{i}e@{U}f@{u}ghijk (l)m"},
        {Format::tex, false,
         "a{\\bf b}c{\\it d}e\\underline{f}g\\verb+h+i{\\tt j}k\\footnote{l}m"},
        {Format::tex, true, tex2e},
        {Format::pdf, false, tex2e},  // pdf always writes LaTeX 2e
        {Format::rtf, false,
         "a{\\b b}c{\\i d}e{\\ul f}g{\\f1 h}i{\\f1 j}k{\\chftn{\\footnote\\chftn{\\fs14  l}}}m"},
        {Format::win, false, win},
        {Format::wh4, false, win},
        {Format::aqv, false, win},
        {Format::html, false, html},
        {Format::hh, false, html},
        {Format::info, false, "a@strong{b}c@emph{d}efg@code{h}i@code{j}k @footnote{l};m"},
        {Format::ldoc, false,
         "a<bf>b</bf>c<em>d</em>efg<tt>h</tt>i<tt>j</tt>k<footnote>l</footnote>m"},
        {Format::lyx, false, lyx},
        {Format::nroff, false, "a\\fBb\\fRc\\fId\\fRefghijk (l)m"},
        {Format::ipf, false, "a:hp2.b:ehp2.c:hp1.d:ehp1.e:hp5.f:ehp5.ghijk (l)m"},
        {Format::drc, false, "a\x03Ob\x03@c\x03Od\x03@e\x03Of\x03@ghijk (l)m"},
        {Format::ps, false,
         "a) kivshow Bon (b) kivshow Boff (c) kivshow Ion (d) kivshow Ioff (e) kivshow Uon (f)"
         " kivshow Uoff (g) kivshow Von (h) kivshow Voff (i) kivshow Von (j) kivshow Voff (k"
         " (l)m"},
        {Format::amg, false, "a@{B}b@{UB}c@{I}d@{UI}e@{U}f@{UU}ghijk (l)m"},
        {Format::pch, false, plain},
        {Format::tvh, false, plain},
        {Format::src, false, plain},
        {Format::pas, false, plain},
    };
    for (const FormatCase& c : cases) {
        kiv::options.format = c.format;
        kiv::settings.tex_2e = c.tex_2e;
        // Clears the open styles, so a row cannot be affected by the one before it.
        sty::sty_reset();
        EXPECT_EQ(convert(kEveryStyle), c.want)
            << "format " << static_cast<int>(c.format) << " 2e " << c.tex_2e;
    }
    // The text closes each style it opens, so the balance check has nothing to report in any
    // format.
    EXPECT_TRUE(messages().empty());
}

TEST_F(Sty, RtfConvertersAreTheRtfRows) {
    std::string rtf = kEveryStyle, win = kEveryStyle;
    sty::sty_placeholders_to_markers(rtf);
    sty::sty_placeholders_to_markers(win);
    // These two converters are called directly, with options.format left as the reset set it; they
    // write their own format's codes whatever that option says.
    sty::sty_convert_rtf(rtf);
    sty::sty_convert_win(win);
    EXPECT_EQ(rtf,
              "a{\\b b}c{\\i d}e{\\ul f}g{\\f1 h}i{\\f1 j}k{\\chftn{\\footnote\\chftn{\\fs14  "
              "l}}}m");
    EXPECT_EQ(win, "a{\\b b}c{\\i d}e{\\ul f}g{\\f1\\fs20 h}i{\\f1\\fs20 j}k (l)m");
}

TEST_F(Sty, NoEffectsKeepsFootnotesOnly) {
    // With the switch on, the style codes are dropped, but footnotes keep their form, since
    // without it the note would run into the sentence: tex still writes \footnote{l} and asc "
    // (l)".
    kiv::switches.no_effects = true;
    const std::vector<FormatCase> cases = {
        {Format::asc, false, "abcdefghijk (l)m"},
        {Format::man, false, "abcdefghijk (l)m"},
        {Format::tex, false, "abcdefghijk\\footnote{l}m"},
        {Format::info, false, "abcdefghijk @footnote{l};m"},
        {Format::html, false, "abcdefghijk (l)m"},
        // RTF output always has its styles.
        {Format::rtf, false,
         "a{\\b b}c{\\i d}e{\\ul f}g{\\f1 h}i{\\f1 j}k{\\chftn{\\footnote\\chftn{\\fs14  l}}}m"},
        {Format::win, false, "a{\\b b}c{\\i d}e{\\ul f}g{\\f1\\fs20 h}i{\\f1\\fs20 j}k (l)m"},
    };
    for (const FormatCase& c : cases) {
        kiv::options.format = c.format;
        sty::sty_reset();
        EXPECT_EQ(convert(kEveryStyle), c.want) << "format " << static_cast<int>(c.format);
    }
}

TEST_F(Sty, TexVerbatimUsesTheDelimiter) {
    kiv::options.format = Format::tex;
    // The 0x19 byte inside the verbatim text passes through unchanged.
    EXPECT_EQ(convert("x (!V)a\x19" "b(!v) y"), "x \\verb+a\x19" "b+ y");
    kiv::settings.tex_verb = '|';
    EXPECT_EQ(convert("(!V)a(!v)"), "\\verb|a|");
    // The setting is read at each conversion: with LaTeX 2e the underline disappears, and after
    // switching back it is written again.
    kiv::settings.tex_2e = true;
    EXPECT_EQ(convert("(!U)u(!u)"), "u");
    kiv::settings.tex_2e = false;
    EXPECT_EQ(convert("(!U)u(!u)"), "\\underline{u}");
}

TEST_F(Sty, DrcUsesTheColourCodes) {
    kiv::options.format = Format::drc;
    kiv::settings.drc_bcolor = "\x03" "A";
    // An empty colour silences the opener only; the closer still writes its \x03@ code, which is
    // why "i" has a code after it but none before.
    kiv::settings.drc_icolor = "";  // "none": no colour code
    EXPECT_EQ(convert("(!B)b(!b)(!I)i(!i)(!U)u(!u)"), "\x03" "Ab\x03@i\x03@\x03Ou\x03@");
}

// A marker prefix that starts no marker (an unused code, the line's last two bytes) is text:
// it stays where it is, whether the markers are rewritten in place (asc) or not (html).
TEST_F(Sty, PrefixesThatStartNoMarkerStay) {
    // The first four bytes have the full shape of a marker but carry the unused code 10. The text
    // built from them ends in a prefix with no code and no closing ESC.
    const std::string stray = "\x1b\x01" "\x0a\x1b";
    const std::string text = stray + "x(!B)b(!b)(!V)v(!v)y" "\x1b\x01";
    kiv::options.format = Format::asc;
    EXPECT_EQ(convert(text), stray + "x*b*vy" "\x1b\x01");
    kiv::options.format = Format::html;
    EXPECT_EQ(convert(text), stray + "x<b>b</b><tt>v</tt>y" "\x1b\x01");
}

// A line holds many markers when its words are short: far more of them than the converter
// notes the places of at once (64) take the same forms.
TEST_F(Sty, ManyMarkersInOneText) {
    std::string text, asc, html, tex;
    // Each round adds four markers, so 20 rounds give 80, which passes the limit of 64 and makes
    // the converter continue after its first batch.
    for (int i = 0; i < 20; ++i) {
        text += "(!B)w(!b) (!I)x(!i) ";
        asc += "*w* /x/ ";
        html += "<b>w</b> <i>x</i> ";
        tex += "{\\bf w} {\\it x} ";
    }
    kiv::options.format = Format::asc;
    EXPECT_EQ(convert(text), asc);
    kiv::options.format = Format::html;
    EXPECT_EQ(convert(text), html);
    kiv::options.format = Format::tex;
    EXPECT_EQ(convert(text), tex);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Sty, PlaceholdersBecomeMarkersExactly) {
    struct Case {
        std::string in, want;
    };
    // Placeholder and marker are both four bytes long, so the text keeps its length. A marker is
    // ESC, 0x01, the code and ESC again; openers have odd codes and their closers the next even
    // one. In the row with "(!(!b)" the false start stays as text and the real placeholder right
    // after it is still found.
    const std::vector<Case> cases = {
        {"(!B)", "\x1b\x01\x01\x1b"},
        {"(!b)", "\x1b\x01\x02\x1b"},
        {"(!I)(!i)", "\x1b\x01\x03\x1b\x1b\x01\x04\x1b"},
        {"(!N)(!n)", "\x1b\x01\x05\x1b\x1b\x01\x06\x1b"},
        {"(!U)(!u)", "\x1b\x01\x07\x1b\x1b\x01\x08\x1b"},
        {"(!V)(!v)", "\x1b\x01\x0b\x1b\x1b\x01\x0c\x1b"},
        {"(!T)(!t)", "\x1b\x01\x0d\x1b\x1b\x01\x0e\x1b"},
        // Not style placeholders: other case, blanks, other names, cut short.
        {"(!x) (! B) (!B ) (!BB) (!link [a] [b]) (!", "(!x) (! B) (!B ) (!BB) (!link [a] [b]) (!"},
        {"((!B)(!(!b)", "(\x1b\x01\x01\x1b(!\x1b\x01\x02\x1b"},
        {"no placeholder", "no placeholder"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        sty::sty_placeholders_to_markers(s);
        EXPECT_EQ(s, c.want) << c.in;
    }
}

TEST_F(Sty, StrayCloserAndDoubleOpener) {
    kiv::options.format = Format::asc;
    EXPECT_EQ(convert("x(!b)"), "x*");  // the closing code is still written
    // The second opener is reported but still written, and bold counts as open only once: the
    // single closer ends it, so the flag is false at the end.
    EXPECT_EQ(convert("(!B)a(!B)b(!b)"), "*a*b*");
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Error|(!B) not active", "Error|(!B) still active"}));
    EXPECT_FALSE(sty::sty_state.bold);
}

// The balance check done in the conversion's walk: the same text, the same messages in the
// same order and the same open styles as the check followed by the conversion, for texts
// whose markers share an ESC, hold a prefix that starts none, or are more than are noted at
// once, in each kind of converter.
TEST_F(Sty, CheckedConversionIsTheCheckThenTheConversion) {
    std::string many;
    // Gives 120 markers, again more than 64. Italic is never closed, so each opener after the
    // first logs "still active", which puts many messages on both sides of the batch border.
    for (int i = 0; i < 40; ++i) many += "(!B)w(!b)(!I)";  // italic opened again and again
    const std::string shared_esc = "a\x1b\x01\x01\x1b\x01\x02\x1b" "b";  // (!B) and (!b) share an ESC
    const std::string stray = "\x1b\x01\x0a\x1b" "(!b)x(!B)";
    const std::vector<std::string> texts = {"a(!B)b(!b)c(!N)d(!n)", "(!b)(!I)(!I)(!i)", many,
                                            shared_esc, stray, "no marker"};
    const Format formats[] = {Format::html, Format::rtf, Format::win, Format::lyx, Format::man,
                              Format::nroff};
    for (Format f : formats) {
        kiv::options.format = f;
        for (const std::string& source : texts) {
            std::string two_steps = source, one_walk = source;
            sty::sty_placeholders_to_markers(two_steps);
            sty::sty_placeholders_to_markers(one_walk);
            sty::sty_reset();
            // The log keeps growing, so the number of messages so far marks where this round's
            // begin. The messages from there on belong to the two-step run, and those after
            // logged.size() to the single walk.
            const size_t before = messages().size();
            sty::sty_check_balance(two_steps);
            sty::sty_convert(two_steps);
            // Copied here because the reset below clears the state that the second run is compared
            // with.
            const sty::StyState state = sty::sty_state;
            const std::vector<std::string> logged = messages();
            const std::vector<std::string> first(logged.begin() + static_cast<long>(before),
                                                 logged.end());
            // Both runs have to start with no open style; otherwise a style left open by the first
            // would add errors to the second.
            sty::sty_reset();
            sty::sty_check_and_convert(one_walk);
            const std::vector<std::string> all = messages();
            const std::vector<std::string> second(all.begin() + static_cast<long>(logged.size()),
                                                  all.end());
            EXPECT_EQ(one_walk, two_steps) << static_cast<int>(f) << " " << source;
            EXPECT_EQ(second, first) << static_cast<int>(f) << " " << source;
            // Bold, italic and footnote are the styles that the texts above use.
            EXPECT_EQ(sty::sty_state.bold, state.bold);
            EXPECT_EQ(sty::sty_state.italic, state.italic);
            EXPECT_EQ(sty::sty_state.footnote, state.footnote);
        }
    }
}

TEST_F(Sty, EveryStyleNamedByItsOpener) {
    // The check inside convert logs the six stray closers. The outer check sees a text whose
    // markers are already replaced and adds nothing. Errors name the opener even when the closer
    // is at fault.
    sty::sty_check_balance(convert("(!b)(!i)(!n)(!u)(!v)(!t)"));
    std::string opened = "(!B)(!I)(!N)(!U)(!V)(!T)";
    sty::sty_placeholders_to_markers(opened);
    // The first check opens all six styles silently; the second finds each of them already open
    // and reports them in the order of the text.
    sty::sty_check_balance(opened);
    sty::sty_check_balance(opened);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Error|(!B) not active", "Error|(!I) not active",
                              "Error|(!N) not active", "Error|(!U) not active",
                              "Error|(!V) not active", "Error|(!T) not active",
                              "Error|(!B) still active", "Error|(!I) still active",
                              "Error|(!N) still active", "Error|(!U) still active",
                              "Error|(!V) still active", "Error|(!T) still active",
                          }));
}

TEST_F(Sty, ClosedCheckReportsInFixedOrderAndKeepsFlags) {
    // The styles are opened in another order than the one expected in the log, which shows that
    // the report follows a fixed order and not the text.
    std::string opened = "(!V)(!U)(!T)(!I)(!N)(!B)";
    sty::sty_placeholders_to_markers(opened);
    sty::sty_check_balance(opened);
    // Two calls give the same six messages twice, because the check reports open styles without
    // closing them.
    sty::sty_check_closed();
    sty::sty_check_closed();
    const std::vector<std::string> once = {
        "Error|(!B) still active", "Error|(!N) still active", "Error|(!I) still active",
        "Error|(!T) still active", "Error|(!U) still active", "Error|(!V) still active",
    };
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(messages(), twice);
    EXPECT_TRUE(sty::sty_state.bold && sty::sty_state.verbatim);
}

TEST_F(Sty, BoldLeftOpenAcrossParagraphs) {
    kiv::options.format = Format::asc;
    // Only the effect on sty_state matters here, so the converted text is dropped. Bold stays open
    // past two checks, which log one error each; then the closer in the third text matches the
    // first text's opener, and the last check is silent.
    convert("(!B)open");
    sty::sty_check_closed();  // next node
    convert("plain");
    sty::sty_check_closed();  // and the one after
    convert("done(!b)");
    sty::sty_check_closed();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Error|(!B) still active", "Error|(!B) still active"}));
}

TEST_F(Sty, VerbatimParagraphWarningOnlyInLatex) {
    std::string open = "(!V)code";
    sty::sty_placeholders_to_markers(open);
    sty::sty_check_balance(open);
    // Verbatim is open throughout this loop, yet these formats log nothing. The same state gives
    // one warning per call for tex and pdf below.
    for (Format f : {Format::asc, Format::html, Format::rtf}) {
        kiv::options.format = f;
        sty::sty_check_verb_paragraph();
    }
    EXPECT_TRUE(messages().empty());
    for (Format f : {Format::tex, Format::pdf}) {
        kiv::options.format = f;
        sty::sty_check_verb_paragraph();
    }
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Warning|please use (!V) and (!v) in one paragraph",
                                        "Warning|please use (!V) and (!v) in one paragraph"}));
}

// What the asc paragraph writer does with a bold span over three lines.
TEST_F(Sty, AscBoldSpanOverThreeLines) {
    kiv::options.format = Format::asc;
    const char* lines[] = {"one (!B)two", "three", "four(!b) five"};
    for (size_t i = 0; i < 3; ++i) {
        std::string line = convert(lines[i]);
        // The closers are added to the string, so they must come before the line is written. The
        // openers go straight to the output, so they must come after it to land at the start of
        // the next line. For the first line, "one *two" gains a "*", and the next output line
        // starts with another.
        if (i < 2) sty::sty_line_end_closers(line);
        kiv::out_line(line);
        if (i < 2) sty::sty_line_start_openers();
    }
    EXPECT_EQ(output(), "one *two*\n*three*\n*four* five\n");
}

TEST_F(Sty, LineEndClosersAndStartOpeners) {
    struct Case {
        Format format;
        bool no_effects;
        std::string closers, openers;
    };
    // The closers are what is appended to "x", the openers what is written to the output.
    // Typewriter is open too but has no code here, and drc has codes only at the start of a line.
    const std::vector<Case> cases = {
        {Format::asc, false, "x*/_", "*/_"},
        {Format::asc, true, "x", ""},
        {Format::drc, false, "x", "\x03O\x03O\x03O"},
        {Format::drc, true, "x", ""},
        {Format::html, false, "x", ""},
    };
    // output() returns everything written since SetUp, so this offset cuts off the openers of
    // earlier rows.
    size_t written = 0;
    for (const Case& c : cases) {
        sty::sty_reset();
        kiv::options.format = c.format;
        kiv::switches.no_effects = c.no_effects;
        // Cleared so that the last check of the loop shows that writing an opener marks the line
        // as begun, and that writing nothing leaves it unmarked.
        kiv::output_state.line_open = false;
        // Opened in reverse order: the codes still come bold, italic, underline.
        std::string open = "(!U)(!I)(!T)(!B)";
        sty::sty_placeholders_to_markers(open);
        sty::sty_check_balance(open);
        std::string line = "x";
        sty::sty_line_end_closers(line);
        sty::sty_line_start_openers();
        std::string out = output().substr(written);
        written += out.size();
        EXPECT_EQ(line, c.closers) << static_cast<int>(c.format);
        EXPECT_EQ(out, c.openers) << static_cast<int>(c.format);
        EXPECT_EQ(kiv::output_state.line_open, !c.openers.empty());
    }
}

TEST_F(Sty, DrcOpenersUseTheCurrentColours) {
    kiv::options.format = Format::drc;
    // The colours are changed after SetUp, and the openers still pick up the new values. Bold
    // comes out first although underline was opened first.
    kiv::settings.drc_bcolor = "\x03" "B";
    kiv::settings.drc_ucolor = "\x03" "U";
    std::string open = "(!U)(!B)";
    sty::sty_placeholders_to_markers(open);
    sty::sty_check_balance(open);
    sty::sty_line_start_openers();
    EXPECT_EQ(output(), "\x03" "B\x03" "U");
}

TEST_F(Sty, ManOverstrike) {
    kiv::options.format = Format::man;
    struct Case {
        std::string in, want;
    };
    // Lines of one paragraph, in order: spans may begin on an earlier line.
    const std::vector<Case> cases = {
        {"(!B)ab(!b) (!U)cd(!u)", "a\bab\bb _\bc_\bd"},
        {"(!B)a b(!b)", "a\ba \b b\bb"},  // blanks are overstruck too
        {"(!U)a\x17" "b(!u)", "_\ba_\b\x17_\bb"},
        {"x (!B)open", "x open"},      // open at the line end: plain
        {"still", "still"},
        {"cd(!b) e", "c\bcd\bd e"},    // closed here: overstruck from the line start
        {"(!B)a(!B)b(!b)", "ab\bb"},   // a second opener starts afresh
        {"(!B)a(!U)b(!u)c(!b)", "a\ba_\bb\bbc\bc"},
        {"(!B)a(!I)b(!i)(!N)f(!n)(!b)", "a\bab\bb (f\bf)"},
        {"z(!u)", "z"},  // a stray closer overstrikes nothing
    };
    // The rows run as one sequence on shared state: "x (!B)open" leaves bold open for the two rows
    // after it, so moving rows changes their results.
    for (const Case& c : cases) EXPECT_EQ(convert(c.in), c.want) << c.in;
}

// A closer goes back to the font of the style still open, across lines too.
TEST_F(Sty, NroffFontEscapes) {
    kiv::options.format = Format::nroff;
    struct Case {
        std::string in, want;
    };
    // Lines of one paragraph, in order.
    const std::vector<Case> cases = {
        {"(!B)a(!I)b(!i)c(!b)d", "\\fBa\\fIb\\fBc\\fRd"},
        {"(!I)a(!B)b(!i)c(!b)", "\\fIa\\fBb\\fBc\\fR"},
        {"x (!I)open", "x \\fIopen"},
        {"(!B)b(!b) still", "\\fBb\\fI still"},  // italic from the line before
        {"end(!i).", "end\\fR."},
        {"(!U)u(!u) (!T)t(!t) (!V)v(!v)", "u t v"},
    };
    // In the second row, closing italic while bold is still open writes \fB again, and \fR comes
    // only when neither is left. The row "x (!I)open" keeps italic open, which is why closing bold
    // in the next row returns to \fI.
    for (const Case& c : cases) EXPECT_EQ(convert(c.in), c.want) << c.in;
}

TEST_F(Sty, StripFootnotesAndPchTokens) {
    struct Case {
        std::string in, stripped, parens, pch;
    };
    // Three treatments of the same text: stripping removes all markers but those of footnotes, the
    // second turns only footnote markers into " (" and ")", and the pch form does both, leaving no
    // marker. A marker cut off before its last ESC is kept by all three.
    const std::vector<Case> cases = {
        {"(!B)a(!b)(!N)f(!n)(!V)v(!v)", "a\x1b\x01\x05\x1b" "f\x1b\x01\x06\x1b" "v",
         "\x1b\x01\x01\x1b" "a\x1b\x01\x02\x1b (f)\x1b\x01\x0b\x1b" "v\x1b\x01\x0c\x1b",
         "a (f)v"},
        {"plain", "plain", "plain", "plain"},
        // An escape sequence that is no style marker is left alone.
        {"a\x1b\x03" "1\x1b(!T)t(!t)", "a\x1b\x03" "1\x1b" "t",
         "a\x1b\x03" "1\x1b\x1b\x01\x0d\x1b" "t\x1b\x01\x0e\x1b", "a\x1b\x03" "1\x1b" "t"},
        {"cut \x1b\x01\x01", "cut \x1b\x01\x01", "cut \x1b\x01\x01", "cut \x1b\x01\x01"},
    };
    for (const Case& c : cases) {
        // The functions edit their argument, so each one gets its own copy.
        std::string s = c.in, p = c.in, t = c.in;
        sty::sty_placeholders_to_markers(s);
        sty::sty_placeholders_to_markers(p);
        sty::sty_placeholders_to_markers(t);
        sty::sty_strip_markers(s);
        sty::sty_footnotes_to_parens(p);
        sty::sty_pch_token(t);
        EXPECT_EQ(s, c.stripped) << c.in;
        EXPECT_EQ(p, c.parens) << c.in;
        EXPECT_EQ(t, c.pch) << c.in;
    }
}

TEST_F(Sty, StripHtmlTags) {
    // Only the exact tags of b, i, u and tt go. Other tags, a longer name such as <bb> and an
    // unfinished "a<b" stay.
    std::string s = "<b>B</b> <i>I</i> <u>U</u> <tt>T</tt> <p>kept</p> <bb> a<b";
    sty::sty_strip_html_tags(s);
    EXPECT_EQ(s, "B I U T <p>kept</p> <bb> a<b");
}

TEST_F(Sty, MarkerHelpers) {
    EXPECT_EQ(sty::sty_marker(sty::verbatim_on), "\x1b\x01\x0b\x1b");
    // A code that stands for no style gives an empty marker instead of a malformed one.
    EXPECT_EQ(sty::sty_marker(9), "");
    EXPECT_EQ(sty::sty_marker_at("x\x1b\x01\x06\x1b", 1), sty::footnote_off);
    // The marker has to begin exactly at the given index; one byte earlier gives 0, the value for
    // no marker.
    EXPECT_EQ(sty::sty_marker_at("x\x1b\x01\x06\x1b", 0), 0);
    EXPECT_EQ(sty::sty_marker_at("\x1b\x01\x0a\x1b", 0), 0);  // code 10 is unused
    // The widths are those of the plain footnote form, " (" and ")"; a style such as bold takes no
    // room of its own.
    EXPECT_EQ(sty::sty_marker_width(sty::footnote_on), 2);
    EXPECT_EQ(sty::sty_marker_width(sty::footnote_off), 1);
    EXPECT_EQ(sty::sty_marker_width(sty::bold_on), 0);
    EXPECT_EQ(kiv::settings.drc_bcolor, "\x03O");
}

// Needs neither log nor settings, so it is a plain TEST; its suite name differs from Sty because
// GoogleTest does not allow TEST and TEST_F in one suite.
TEST(StyMarkerPrefix, FoundFromOneEscToTheNext) {
    constexpr size_t npos = std::string_view::npos;
    // The result is the index of an ESC directly followed by 0x01, at or after from. Whether a
    // complete marker follows is not examined: "\x1b\x01x" is found at 0. A start beyond the end
    // is allowed and finds nothing.
    const struct {
        std::string_view text;
        size_t from, found;
    } cases[] = {
        {"", 0, npos},
        {"plain text", 0, npos},
        {"\x1b", 0, npos},                        // ESC as the last byte
        {"a\x1b\x02" "b\x1b\x01\x02\x1b", 0, 4},  // another ESC first
        {"\x1b\x1b\x01", 0, 1},                  // ESC ESC 0x01
        {"\x1b\x01x\x1b\x01", 0, 0},
        {"\x1b\x01x\x1b\x01", 1, 3},            // from past the first
        {"\x1b\x01x\x1b\x01", 4, npos},         // from the second's 0x01
        {"\x01\x1b", 0, npos},                    // 0x01 before ESC only
        {"abc", 7, npos},                          // from beyond the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(sty::find_marker_prefix(c.text, c.from), c.found)
            << "from " << c.from << " in a text of " << c.text.size();
}

}  // namespace
