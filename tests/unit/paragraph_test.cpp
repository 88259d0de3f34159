/*
 * Runs source lines through the paragraph writer and compares the resulting text, warnings and
 * counters with exact expected values. A Capture comes first, because its constructor resets the
 * global options and state; a test then changes settings, feeds lines and reads back the output or
 * messages. Feeding dispatches each text line and ends the paragraph at an empty line and at the
 * end of the input, which is when the last line comes out. A few tests skip this path and call the
 * hyphenation, width and file-sorting functions directly. All of it works on shared globals, so
 * expected values hold only for the Capture built last.
 */
#include <gtest/gtest.h>

#include "sty/sty.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "env/env.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/words.h"
#include "para_capture.h"

using kiv::Format;
using para_test::Capture;

namespace {

using Lines = std::vector<std::string>;

// "Short words then" (17 with its blank) is underfull when the 68-letter word does not fit.
const std::string kLongWord =
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnop";
// The long word leaves no room for " end" either (68 + 4 = 72 against 70), so it stands on a line
// of its own and is not the last word of the paragraph.
const std::string kUnderfull = "Short words then " + kLongWord + " end";
// Without " end" the long word closes the paragraph, and that alone turns the expected warning
// off.
const std::string kUnderfullLast = "Short words then " + kLongWord;
// The same word with a soft hyphen whose first part does not fit either.
const std::string kUnderfullSoft =
    "Short words then " + kLongWord.substr(0, 56) + "\x1A" + kLongWord.substr(56) + " end";

// Joins n copies with single blanks and none at the end, so the result is n * length + n - 1
// columns wide: four words of 14 letters make 59. A count of zero or less gives an empty string.
std::string repeat_words(std::string_view word, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += word;
    }
    return s;
}

// Opens one environment level of the given kind on the stack.
void open_env(int kind, int indent) {
    // The depth goes up before the level is filled in, so the entry written is the new top. The
    // counter for the kind has to rise with it; a kind without a case here, such as kDescription,
    // gets only the level entry. Tests call this after building the Capture, whose constructor
    // runs the resets.
    auto& es = env::env_stack;
    ++es.depth;
    es.levels[es.depth].kind = kind;
    es.levels[es.depth].indent = indent;
    es.levels[es.depth].first_paragraph = true;
    switch (kind) {
    case env::kItemize: ++es.itemize; break;
    case env::kCenter: ++es.center; break;
    case env::kQuote: ++es.quote; break;
    case env::kFlushRight: ++es.flushright; break;
    case env::kFlushLeft: ++es.flushleft; break;
    default: break;
    }
}

// The process id keeps parallel runs of the test program apart, and the tag keeps the files of one
// run apart.
std::string temp_name(const char* tag) {
    return std::string(::testing::TempDir()) + "kiv_para_" + tag + "_" + std::to_string(::getpid());
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, just like an empty file.
std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Four words take 59 columns and a fifth would need 74, more than the 70 available. The empty last
// entry is the blank line that ends the paragraph, and output_state.lines counts it too.
TEST(Paragraph, FillsFourteenLetterWordsFourToALine) {
    Capture c(Format::asc);
    c.feed({repeat_words("abcdefghijklmn", 9)});
    const std::string four = repeat_words("abcdefghijklmn", 4);
    EXPECT_EQ(c.lines(), (Lines{four, four, "abcdefghijklmn", ""}));
    EXPECT_EQ(kiv::output_state.lines, 4);
}

// Seven words of three letters with six blanks take 27 columns, so three gaps per line get one
// extra blank to reach 30. An eighth word would need 31. The second source line simply continues
// the paragraph.
TEST(Paragraph, JustifiedLinesAreExactlyTheWidthAndAlternate) {
    Capture c(Format::asc);
    kiv::settings.parwidth = 30;
    kiv::switches.use_justification = true;
    c.feed({"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn",
            "ooo ppp qqq rrr sss ttt uuu vvv"});
    EXPECT_EQ(c.lines(), (Lines{
                             "aaa bbb  ccc  ddd  eee fff ggg",  // the gap after word 1 stays
                             "hhh iii jjj kkk  lll  mmm  nnn",  // from the right
                             "ooo  ppp  qqq  rrr sss ttt uuu",  // from the left again
                             "vvv",                             // the last line is not stretched
                             "",
                         }));
    EXPECT_EQ(msg::msg_get_warnings(), 0);
}

// The soft hyphen turns into a visible one only where the line breaks. "Zuc-" ends at column 19 of
// 20, and under language code 0 the c before the k becomes a k when the word is split there.
TEST(Paragraph, SoftHyphenAndTheGermanCkRule) {
    struct Case {
        int language;
        Lines want;
    };
    const Case cases[] = {
        {0, {"aaaaaaaaaaaaaa Zuk-", "ker und", ""}},
        {1, {"aaaaaaaaaaaaaa Zuc-", "ker und", ""}},
    };
    for (const Case& k : cases) {
        Capture c(Format::asc);
        kiv::settings.parwidth = 20;
        kiv::lang_state.code = k.language;
        c.feed({"aaaaaaaaaaaaaa Zuc\x1A" "ker und"});
        EXPECT_EQ(c.lines(), k.want) << k.language;
    }
}

TEST(Paragraph, SplitsAtHyphensOnlyInTheHyphenatingFormats) {
    {
        // The first part "well-" ends at column 18, while the whole word would end at 23. In tvh
        // the same word moves to the next line in one piece.
        Capture c(Format::asc);
        kiv::settings.parwidth = 20;
        c.feed({"aaaaaaaaaaaa well-known"});
        EXPECT_EQ(c.lines(), (Lines{"aaaaaaaaaaaa well-", "known", ""}));
    }
    {
        Capture c(Format::tvh);
        kiv::settings.parwidth = 20;
        c.feed({"aaaaaaaaaaaa well-known"});
        EXPECT_EQ(c.lines(), (Lines{"aaaaaaaaaaaa", "well-known", ""}));
    }
    {
        // A word longer than the line is split as often as it needs.
        Capture c(Format::asc);
        kiv::settings.parwidth = 20;
        // The parts are 11, 11 and 10 columns wide, so no two of them share a line of 20.
        c.feed({"aaaaaaaaaa-bbbbbbbbbb-cccccccccc"});
        EXPECT_EQ(c.lines(), (Lines{"aaaaaaaaaa-", "bbbbbbbbbb-", "cccccccccc", ""}));
    }
}

TEST(Paragraph, HyphenParts) {
    struct Case {
        std::string word;
        Lines want;
    };
    // A cut goes behind the hyphen, slash or soft hyphen, and the parts joined together give the
    // word back unchanged. No cut is made between the digits of "10-20", behind a leading hyphen,
    // or where only closing punctuation would follow. The literal "\x1A" "ab" is written in two
    // pieces because a hex escape would otherwise swallow the a and b as further digits.
    const Case cases[] = {
        {"well-known", {"well-", "known"}},
        {"a/b", {"a/", "b"}},
        {"10-20", {"10-20"}},
        {"(a-),", {"(a-),"}},
        {"x-]", {"x-]"}},
        {"-foo", {"-foo"}},
        {"end-", {"end-"}},
        {"-", {"-"}},
        {"and!/or", {"and!/or"}},
        {"x--y", {"x-", "-", "y"}},
        {"Zuc\x1A" "ker", {"Zuc\x1A", "ker"}},
        {"\x1A" "ab", {"\x1A" "ab"}},
    };
    for (const Case& k : cases) EXPECT_EQ(kiv::hyphen_parts(k.word), k.want) << k.word;
}

// The break code may stand before the line end, on a line of its own or at the start of the next
// line, depending on the format, so whole outputs are compared, blanks and newlines included.
TEST(Paragraph, ForcedBreaks) {
    struct Case {
        Format f;
        std::string out;
    };
    const Case cases[] = {
        {Format::asc, "one two\nthree\n\n"},
        {Format::html, "<p>one two\n<br>three\n</p>\n"},
        {Format::tex, "one two\n\\\\three\n\n"},
        {Format::info, "one two @*\nthree\n\n"},
        {Format::nroff, "one two\n.br\nthree\n\n"},
        {Format::win, "one two \n\\line three \n\\par\\pard\\par\n"},
        {Format::stg, "one two\nthree\n\n"},  // no trailing blank at a forced break
    };
    for (const Case& k : cases) {
        Capture c(k.f);
        c.feed({"one two (!nl) three"});
        EXPECT_EQ(c.output(), k.out) << static_cast<int>(k.f);
    }
    Capture c(Format::asc);
    c.feed({"one (!nl)"});  // a break at the end leaves no empty line
    EXPECT_EQ(c.output(), "one\n\n");
}

// Text after a forced break has to line up with the list item again: two tabs in an itemize list,
// one in a description list, none in a quote.
TEST(Paragraph, RtfBreakCodesFollowTheList) {
    struct Case {
        int kind;
        std::string out;
    };
    const Case cases[] = {
        {env::kItemize, "a \n\\par\\tab\\tab b \n\\par\\pard\\par\n"},
        {env::kDescription, "a \n\\par\\tab b \n\\par\\pard\\par\n"},
        {env::kQuote, "a \n\\par b \n\\par\\pard\\par\n"},
    };
    for (const Case& k : cases) {
        Capture c(Format::rtf);
        open_env(k.kind, 0);
        c.feed({"a (!nl) b"});
        EXPECT_EQ(c.output(), k.out) << k.kind;
    }
}

TEST(Paragraph, TestModeWarnsWithTheSameOutputLineNumbers) {
    for (bool test : {false, true}) {
        Capture c(Format::asc);
        kiv::options.test = test;
        kiv::options.output_name = "out.txt";
        kiv::run.output.set("out.txt");
        c.feed({"first paragraph", "", kUnderfull});
        EXPECT_NE(c.messages().find("Warning: out.txt 3: underfull line: 17: abcdefghijklmnop"),
                  std::string::npos) << test;
        EXPECT_EQ(c.output().empty(), test);
    }
}

// The text fits on one line, so whatever surrounds it is the opening and closing code of the
// format. Note that ipf and ps end without a blank line, and that src and pas wrap the paragraph
// in a comment and indent it by four.
TEST(Paragraph, StartsAndEndsPerFormat) {
    struct Case {
        Format f;
        std::string out;
    };
    const Case cases[] = {
        {Format::asc, "one two\n\n"},
        {Format::man, "     one two\n\n"},
        {Format::stg, "one two\n\n"},
        {Format::tex, "one two\n\n"},
        {Format::pdf, "one two\n\n"},
        {Format::rtf, "\\plain\n\\s1\\qj\\f0\\fs22 one two \n\\par\\pard\\par\n"},
        {Format::win, "one two \n\\par\\pard\\par\n"},
        {Format::html, "<p>one two\n</p>\n"},
        {Format::hh, "<p>one two\n</p>\n"},
        {Format::info, "one two\n\n"},
        {Format::ldoc, "one two\n\n"},
        {Format::lyx, "\\layout Standard\n\none two \n\n"},
        {Format::nroff, "one two\n\n"},
        {Format::src, "/*\n    one two\n*/\n"},
        {Format::pas, "(*\n    one two\n*)\n"},
        {Format::ipf, ":p.one two\n"},
        {Format::ps, "(one two) kivshow\nnewline\n"},
        {Format::drc, "one two\n\n"},
    };
    for (const Case& k : cases) {
        Capture c(k.f);
        c.feed({"one two"});
        EXPECT_EQ(c.output(), k.out) << static_cast<int>(k.f);
    }
}

TEST(Paragraph, GuideLinesButTheLastEndWithABlank) {
    Capture c(Format::stg);
    kiv::settings.parwidth = 20;
    // Four words take 19 columns and a fifth would need 24. The blank marks a line that continues,
    // so "eeee" goes without.
    c.feed({"aaaa bbbb cccc dddd eeee"});
    EXPECT_EQ(c.lines(), (Lines{"aaaa bbbb cccc dddd ", "eeee", ""}));
}

TEST(Paragraph, ManLinesAreFiveNarrowerAndIndentedByFive) {
    Capture c(Format::man);
    kiv::settings.parwidth = 20;  // W = 15
    // Three words take 14 of the 15 columns; the fourth would make 19, which only the full 20
    // could hold. The indent of five is added on top and does not count against the 15.
    c.feed({"aaaa bbbb cccc dddd"});
    EXPECT_EQ(c.lines(), (Lines{"     aaaa bbbb cccc", "     dddd", ""}));
}

TEST(Paragraph, CentredAndFlushRightInThePlainFormats) {
    {
        Capture c(Format::asc);
        open_env(env::kCenter, 0);
        c.feed({"a b c"});
        // Half of the 65 free columns, rounded down, gives 32 blanks; flush right below uses all
        // 65. The html and info cases write the format's own centring code instead of blanks.
        EXPECT_EQ(c.lines(), (Lines{std::string(32, ' ') + "a b c", ""}));
    }
    {
        Capture c(Format::asc);
        open_env(env::kFlushRight, 0);
        c.feed({"a b c"});
        EXPECT_EQ(c.lines(), (Lines{std::string(65, ' ') + "a b c", ""}));
    }
    {
        Capture c(Format::html);
        open_env(env::kCenter, 0);
        c.feed({"a b c"});
        EXPECT_EQ(c.output(), "<div align=center>a b c\n</div>\n");
    }
    {
        Capture c(Format::info);
        open_env(env::kCenter, 0);
        c.feed({"a b c"});
        EXPECT_EQ(c.output(), "@center a b c\n\n");
    }
}

TEST(Paragraph, QuotesNarrowTheLineOnBothSides) {
    Capture c(Format::asc);
    kiv::settings.parwidth = 20;
    open_env(env::kQuote, 5);  // W = 15, lines start with 5 blanks
    // The indent counts against the width here, unlike in the man format: 5 + 9 = 14 fits into 15,
    // while "cccc" would bring the line to 19.
    c.feed({"aaaa bbbb cccc"});
    EXPECT_EQ(c.lines(), (Lines{"     aaaa bbbb", "     cccc", ""}));
}

// Inside a list there are no p tags. Each paragraph ends with a line holding a non-breaking space,
// and the second one starts with a br of its own.
TEST(Paragraph, HtmlParagraphsInsideAList) {
    Capture c(Format::html);
    open_env(env::kItemize, 0);
    c.feed({"first", "", "second"});
    EXPECT_EQ(c.output(), "first\n<br>&nbsp;\n<br>second\n<br>&nbsp;\n");
}

// The word is wider than the 70 columns, so it is left whole on its own line and "end" follows on
// the next. The one short line before it produces a warning, a note and an entry in the hyphen
// file.
TEST(Paragraph, UnderfullLineWarningAndHyphenSuggestion) {
    const std::string hyp = temp_name("underfull.kha");
    const std::string word =
        "Donaudampfschiffahrtsgesellschaftskapitaenswitwenrentenversicherungsanstalt";
    {
        Capture c(Format::asc);
        kiv::options.output_name = "out.txt";
        kiv::run.output.set("out.txt");
        kiv::run.aux.hyphen = hyp;
        c.feed({"Short words then " + word + " end"});
        EXPECT_EQ(c.lines(), (Lines{"Short words then", word, "end", ""}));
        const std::string m = c.messages();
        EXPECT_NE(m.find("Warning: out.txt 1: underfull line: 17: " + word + "\n"),
                  std::string::npos) << m;
        EXPECT_NE(m.find("Note: check this paragraph\n"), std::string::npos) << m;
        EXPECT_EQ(msg::msg_get_warnings(), 1);
        EXPECT_EQ(msg::msg_get_notes(), 1);
        EXPECT_TRUE(kiv::run.hyphen.written);
        kiv::commit_output_files();  // the file is put in place at the end of the run
    }
    EXPECT_EQ(slurp(hyp), "!hyphen " + word + "\n");
    std::remove(hyp.c_str());
}

TEST(Paragraph, UnderfullWarningOnlyForFussyLinesOfThePlainFormats) {
    struct Case {
        const char* what;
        void (*setup)();
        std::string text;
        int warnings;
    };
    // Apart from the format, a warning needs a line that is neither centred nor flush left, sloppy
    // switched off, and a next word that is not the last and has no soft hyphen. The table changes
    // one of these conditions at a time.
    const Case cases[] = {
        {"fussy", [] {}, kUnderfull, 1},
        {"sloppy", [] { kiv::settings.sloppy = true; }, kUnderfull, 0},
        {"centred", [] { open_env(env::kCenter, 0); }, kUnderfull, 0},
        {"flush left", [] { open_env(env::kFlushLeft, 0); }, kUnderfull, 0},
        {"last word", [] {}, kUnderfullLast, 0},
        {"soft hyphen", [] {}, kUnderfullSoft, 0},
        {"html", [] { kiv::options.format = Format::html; }, kUnderfull, 0},
        {"stg", [] { kiv::options.format = Format::stg; }, kUnderfull, 1},
        {"tvh", [] { kiv::options.format = Format::tvh; }, kUnderfull, 0},
    };
    for (const Case& k : cases) {
        Capture c(Format::asc);
        kiv::options.output_name = "out.txt";
        kiv::run.output.set("out.txt");
        // The setup has to run after the Capture, whose constructor resets the options and sets
        // the format; run earlier, its changes would be lost.
        k.setup();
        c.feed({k.text});
        EXPECT_EQ(msg::msg_get_warnings(), k.warnings) << k.what;
    }
}

TEST(Paragraph, UnderfullLimitIsNineWithJustification) {
    // W 30: a line of 22 is underfull at W-6 = 24 but not at W-9 = 21.
    for (bool justify : {false, true}) {
        Capture c(Format::asc);
        kiv::settings.parwidth = 30;
        kiv::switches.use_justification = justify;
        kiv::options.output_name = "out.txt";
        // The 26-letter word and "end" fill the second line to exactly 30 columns, so only the
        // first line can cause the warning.
        c.feed({"aaaaaaaaaa aaaaaaaaaa abcdefghijklmnopqrstuvwxyz end"});
        EXPECT_EQ(msg::msg_get_warnings(), justify ? 0 : 1) << justify;
    }
}

TEST(Paragraph, HyphenSuggestionWord) {
    struct Case {
        std::string_view in, want;
    };
    // The result stops at the first character behind the word's start that is not a letter, but an
    // opening bracket in front is kept. Words without a, e, i, o or u, and a word starting with a
    // hyphen, give an empty result.
    const Case cases[] = {
        {"Donaudampfschiff,", "Donaudampfschiff"},
        {"well-known", "well"},
        {"(Haus).", "(Haus"},
        {"rhythm", ""},
        {"XYZ", ""},
        {"-abc", ""},
        {"ab cd", "ab"},
    };
    for (const Case& k : cases) EXPECT_EQ(kiv::hyphen_suggestion_word(k.in), k.want) << k.in;
}

TEST(Paragraph, HyphenFileThatCannotBeCreated) {
    Capture c(Format::asc);
    kiv::options.output_name = "out.txt";
    // Opening a file does not create its directory, so this path fails even for a user who may
    // write anywhere.
    kiv::run.aux.hyphen = "/nonexistent-dir/kiv/out.kha";
    kiv::hyphen_suggestion("Wort");
    kiv::hyphen_suggestion("Wort");
    EXPECT_TRUE(kiv::run.error);
    EXPECT_EQ(msg::msg_get_errors(), 1);  // reported once; later suggestions go to stderr
    EXPECT_NE(c.messages().find("couldn't open hypfile </nonexistent-dir/kiv/out.kha>"),
              std::string::npos);
}

TEST(Paragraph, SortHyphenFileKeepsEachLineOnce) {
    const std::string name = temp_name("sort.kha");
    {
        // The inner scope closes the stream, so the data is on disk before the sort reads the
        // file.
        std::ofstream out(name, std::ios::binary);
        out << "!hyphen zebra\n!hyphen apple\n!hyphen zebra\n!hyphen apple \n";
    }
    kiv::sort_hyphen_file(name);
    // Whole lines are compared, trailing blanks included, so "apple" with a blank behind it counts
    // as a different line and survives next to the plain one.
    EXPECT_EQ(slurp(name), "!hyphen apple\n!hyphen apple \n!hyphen zebra\n");
    std::remove(name.c_str());
    kiv::sort_hyphen_file(name);  // missing file: nothing happens
}

TEST(Paragraph, PreambleTextIsDroppedAndTheNextCommandKeepsItsArguments) {
    Capture c(Format::asc, false);
    // The dropped text must leave nothing behind that tabwidth could take for its argument, and
    // dropping it is not an error.
    c.feed({"some text before the document", "!tabwidth 4"});
    EXPECT_EQ(kiv::settings.tabwidth, 4);
    EXPECT_EQ(c.output(), "");
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST(Paragraph, BadInputDoesNotBreakTheWriter) {
    {
        Capture c(Format::asc);
        const std::string big(5000, 'x');
        // A word is not cut just because it is too long: all 5000 letters come out on one line.
        c.feed({"a " + big + " b"});
        EXPECT_EQ(c.lines(), (Lines{"a", big, "b", ""}));
    }
    {
        Capture c(Format::asc);
        // Only 800 of the 10000 words come out, and a single error reports it, not one for each
        // lost word.
        c.feed({repeat_words("word", 10000)});
        const Lines lines = c.lines();
        // 800 words of 5 columns: 14 to a line (70), 57 full lines and 2 words.
        ASSERT_EQ(lines.size(), 59u);
        // The size check above stops the test on a mismatch, so the indexes used here are within
        // the vector.
        EXPECT_EQ(lines[0], repeat_words("word", 14));
        EXPECT_EQ(lines[57], "word word");
        EXPECT_EQ(msg::msg_get_errors(), 1);
    }
    {
        Capture c(Format::asc);
        // Blanks and tabs hold no word, and ending a paragraph without words writes nothing, not
        // even the blank line.
        c.feed({" \t  \t", "\t"});
        EXPECT_EQ(c.output(), "");
    }
    {
        Capture c(Format::asc);
        kiv::settings.parwidth = 3;  // narrower than any word
        kiv::switches.use_justification = true;
        // Each line holds a single word, so justification finds no gap to widen, and for the
        // four-letter words the space to spread would be negative (3 - 4 = -1).
        c.feed({"abcd efgh ij"});
        EXPECT_EQ(c.lines(), (Lines{"abcd", "efgh", "ij", ""}));
    }
}

TEST(Paragraph, WidthReductions) {
    struct Case {
        Format f;
        int quote;
        int want;
    };
    // The quote indent narrows asc, tvh and src (70 - 4 = 66) but not html, tex or nroff. The man
    // format loses its five columns without any environment.
    const Case cases[] = {
        {Format::asc, 0, 70}, {Format::man, 0, 65}, {Format::asc, 4, 66},
        {Format::tvh, 4, 66}, {Format::src, 4, 66}, {Format::html, 4, 70},
        {Format::tex, 4, 70}, {Format::nroff, 4, 70},
    };
    for (const Case& k : cases) {
        Capture c(k.f);
        if (k.quote) open_env(env::kQuote, k.quote);
        EXPECT_EQ(kiv::paragraph_line_width(), k.want) << static_cast<int>(k.f);
    }
}

// troff would take text at a line start beginning with "." or "'" for a request and drop it.
TEST(Paragraph, NroffProtectsTextThatLooksLikeARequest) {
    Capture c(Format::nroff);
    kiv::settings.parwidth = 20;
    // The long word pushes ".bb" to the start of a line, where it gets the zero-width \& in front;
    // "'cc" stays inside the line and needs none. The start of a paragraph and the text after a
    // forced break count as line starts too.
    c.feed({"aaaaaaaaaaaaaaaaaa .bb 'cc", "", ".dd (!nl) .ee"});
    EXPECT_EQ(c.output(), "aaaaaaaaaaaaaaaaaa\n\\&.bb 'cc\n\n\\&.dd\n.br\n\\&.ee\n\n");
}

// The text of C and Pascal output stands inside a comment, which it must not close.
TEST(Paragraph, SourceFormatsBreakUpCommentEnds) {
    {
        Capture c(Format::src);
        c.feed({"a */ b"});
        // A blank between the star and the slash breaks the pair, so the only comment end in the
        // output is the closing line of the paragraph.
        EXPECT_EQ(c.output(), "/*\n    a * / b\n*/\n");
    }
    {
        Capture c(Format::pas);
        c.feed({"a *) b"});
        EXPECT_EQ(c.output(), "(*\n    a * ) b\n*)\n");
    }
}

// Styles are inline font escapes, so the full stop behind a styled word stays on its line;
// a text line that starts with "." behind a style marker is still protected.
TEST(Paragraph, NroffStylesStayInsideTheLine) {
    Capture c(Format::nroff);
    const std::string on(sty::sty_marker(sty::italic_on)), off(sty::sty_marker(sty::italic_off));
    c.feed({on + "word" + off + ". Each"});
    EXPECT_EQ(c.output(), "\\fIword\\fR. Each\n\n");

    // This takes over the global output and log while c still exists, which works because c has
    // already been read. At the end d is destroyed first, and each Capture closes its own two
    // files.
    Capture d(Format::nroff);
    d.feed({on + ".profile" + off + " is read"});
    EXPECT_EQ(d.output(), "\\fI\\&.profile\\fR is read\n\n");
}

// Placed words are copied in runs straight from the word buffer, and a finished line only
// goes through the steps for the bytes its words hold. Tabs, doubled blanks and leading blanks
// break the runs but not the output; an escape, a soft hyphen and a protected space met only
// on a later line are still converted there.
TEST(Paragraph, RunsOfWordsAndTheStepsOfLaterLines) {
    // The soft hyphen vanishes because its word fits whole: the second line takes 4 + 1 + 3 + 1 +
    // 8 = 17 columns. The escape "!/" prints as "!", and the protected space becomes a blank that
    // keeps "hhhh iiii" together as one word.
    const Lines want = {"aaaa bbbb cccc dddd", "eeee x!y ffffgggg", "hhhh iiii", ""};
    const std::initializer_list<std::string_view> sources[] = {
        {"aaaa bbbb cccc dddd eeee x!/y ffff\x1Agggg hhhh\x19iiii"},
        {"aaaa\tbbbb  cccc", "   dddd eeee", "x!/y\tffff\x1Agggg  hhhh\x19iiii"},
    };
    for (const auto& source : sources) {
        Capture c(Format::asc);
        kiv::settings.parwidth = 20;
        c.feed(source);
        EXPECT_EQ(c.lines(), want);
    }
}

// Lines of single-blank words are filled at once: a word fits when it ends at the width
// exactly, in visible columns. Bold markers take none (asc writes them as "*"), the footnote
// markers two (" (") and one (")"); a word longer than the line stands alone between others.
TEST(Paragraph, WordsFilledAtOnceFitUpToTheWidthInVisibleColumns) {
    const std::string bold_on = "\x1B\x01\x01\x1B", bold_off = "\x1B\x01\x02\x1B";
    const std::string note_on = "\x1B\x01\x05\x1B", note_off = "\x1B\x01\x06\x1B";
    struct Case {
        std::string source;
        Lines want;
    };
    // The first line ends exactly at 20, and one more letter moves the word down. The bold line
    // prints 22 characters but counts as 20. With the note, "ccc" gives 13 + 2 + 4 + 1 = 20 and
    // fits; "cccc" gives 21, so the word moves down together with its note.
    const Case cases[] = {
        {"aaaa bbbb cccc ddddd eeee", {"aaaa bbbb cccc ddddd", "eeee", ""}},
        {"aaaa bbbb cccc dddddd eeee", {"aaaa bbbb cccc", "dddddd eeee", ""}},
        {"aaaa bbbb cccc " + bold_on + "ddddd" + bold_off + " ee",
         {"aaaa bbbb cccc *ddddd*", "ee", ""}},
        {"aaaa bbbb ccc" + note_on + "note" + note_off + " dd",
         {"aaaa bbbb ccc (note)", "dd", ""}},
        {"aaaa bbbb cccc" + note_on + "note" + note_off + " dd",
         {"aaaa bbbb", "cccc (note) dd", ""}},
        {"aa " + std::string(25, 'x') + " bb", {"aa", std::string(25, 'x'), "bb", ""}},
    };
    for (const Case& k : cases) {
        Capture c(Format::asc);
        kiv::settings.parwidth = 20;
        kiv::settings.sloppy = true;
        c.feed({k.source});
        EXPECT_EQ(c.lines(), k.want) << k.source;
    }
}
