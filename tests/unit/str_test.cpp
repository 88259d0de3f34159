/*
 * Checks the string helpers declared in str/str.h and the RareString type by comparing results
 * with fixed expected texts. Most helpers edit a std::string in place, so a test sets up a string,
 * calls the helper and then looks at the same string, and at the return value where there is one.
 * The strf tests take a second route: besides fixed texts, they compare strf with what snprintf
 * makes of the same format and arguments. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "str/rare_string.h"
#include "str/str.h"

namespace {

// One replace_all call: the text, the search and replacement texts, the text expected afterwards,
// and in changed the expected return value, which is false when nothing was replaced.
struct ReplaceCase {
    const char* in;
    const char* search;
    const char* repl;
    const char* want;
    bool changed;
};

TEST(StrReplace, AllOnceLast) {
    const ReplaceCase all[] = {
        {"aaa", "a", "aa", "aaaaaa", true},       // inserted text is never searched again
        {"aabb", "ab", "", "ab", true},           // the 'ab' joined across the deletion stays
        {"abcabc", "b", "XY", "aXYcaXYc", true},  // longer replacement
        {"abcabc", "bc", "Z", "aZaZ", true},      // shorter replacement
        {"abc", "x", "y", "abc", false},
        {"", "a", "b", "", false},
        {"abc", "", "y", "abc", false},  // an empty search text changes nothing
    };
    for (const auto& c : all) {
        std::string s = c.in;
        EXPECT_EQ(str::replace_all(s, c.search, c.repl), c.changed) << c.in;
        EXPECT_EQ(s, c.want) << c.in;
    }
    // With two hits in the text, the position of the plus sign shows which one was taken: the
    // first for replace_once, the last for replace_last.
    std::string s = "a-b-c";
    EXPECT_TRUE(str::replace_once(s, "-", "+"));
    EXPECT_EQ(s, "a+b-c");
    s = "a-b-c";
    EXPECT_TRUE(str::replace_last(s, "-", "+"));
    EXPECT_EQ(s, "a-b+c");
    s = "abc";
    EXPECT_FALSE(str::replace_once(s, "", "x"));
    EXPECT_EQ(s, "abc");
}

TEST(StrReplace, LengthVariantsRemoveTheGivenCount) {
    std::string s = "x<b>y<b>z";
    // The search text only locates a hit; the number says how many bytes go from there. Finding
    // "<" and removing 3 takes out the whole "<b>", so x<b>y<b>z becomes x*y*z.
    EXPECT_TRUE(str::replace_all_len(s, "<", 3, "*"));
    EXPECT_EQ(s, "x*y*z");
    s = "hello";
    EXPECT_TRUE(str::delete_once(s, "l"));
    EXPECT_EQ(s, "helo");
    s = "hello";
    EXPECT_TRUE(str::delete_last(s, "l"));
    EXPECT_EQ(s, "helo");
}

TEST(StrReplace, ManyHitsOnALongLineStayCorrect) {
    // Each of the 100000 hits grows the text by one byte, which gives 200000 bytes with no 'a'
    // left.
    std::string s(100000, 'a');
    EXPECT_TRUE(str::replace_all(s, "a", "bb"));
    EXPECT_EQ(s.size(), 200000u);
    EXPECT_EQ(s.find('a'), std::string::npos);
}

TEST(StrTrim, BlanksAndTabs) {
    // A text of nothing but blanks and tabs must end up empty, with the scans from both ends
    // meeting cleanly.
    std::string s = " \t \t";
    str::trim(s);
    EXPECT_EQ(s, "");
    s = "\t a b \t";
    str::trim(s);
    EXPECT_EQ(s, "a b");
    // Blanks on one side only, and texts with none at either end.
    const std::pair<std::string, std::string> one_side[] = {
        {"  a", "a"}, {"a\t", "a"}, {"a", "a"}, {"", ""}, {"a  b", "a  b"}, {" ", ""}};
    for (const auto& [text, want] : one_side) {
        std::string t = text;
        str::trim(t);
        EXPECT_EQ(t, want) << '"' << text << '"';
    }
    // Only blanks are removed from the end, so the scan stops at the tab, and the blank before
    // that tab stays as well.
    s = "a \t ";
    str::del_trailing_blanks(s);
    EXPECT_EQ(s, "a \t");  // a trailing tab stays
    // From the end, the tab, the 0x01 byte, the carriage return and the blank all go; the first
    // printable byte stops the trimming.
    s = "text \r\x01\t";
    str::trim_trailing_controls(s);
    EXPECT_EQ(s, "text");
}

TEST(StrBracket, Contents) {
    size_t start = 0, end = 0;
    EXPECT_EQ(str::bracket_contents("x]a[b]", start, end), 0u);  // "]" comes first
    // The innermost "[" before the "]" counts. The result is the length of the contents, start is
    // the index of their first byte and end is one past the "]": here 'b' is at 3 and "]" at 4, so
    // end is 5.
    EXPECT_EQ(str::bracket_contents("[a[b]", start, end), 1u);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(str::bracket_contents("no brackets", start, end), 0u);
    EXPECT_EQ(str::bracket_contents("[html,tex] x", start, end), 8u);
    EXPECT_EQ(start, 1u);
}

TEST(StrTabs, ToNextMultiple) {
    // The blanks needed depend on the column: after "ab" the next multiple of 8 is six blanks
    // away.
    std::string s = "ab\tc";
    str::tabs_to_spaces(s, 8);
    EXPECT_EQ(s, "ab      c");
    s = "abcdefgh\tc";
    str::tabs_to_spaces(s, 8);
    EXPECT_EQ(s, "abcdefgh        c");  // already at a multiple: eight blanks
    // A tab width of 0 leaves the text as it is.
    s = "a\tb";
    str::tabs_to_spaces(s, 0);
    EXPECT_EQ(s, "a\tb");
    // Fully expanded, 2000 tabs would give 16000 blanks; the result is held to 1023 bytes.
    s = std::string(2000, '\t');
    str::tabs_to_spaces(s, 8);
    EXPECT_EQ(s.size(), 1023u);
}

// Zero and negative numbers have no numeral and give an empty text. From 4000 on, further m's are
// added: 1999 is m, cm, xc, ix, while 4000 is mmmm.
TEST(StrRoman, Numerals) {
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {-3, ""}, {1, "i"}, {4, "iv"}, {9, "ix"}, {14, "xiv"}, {40, "xl"},
        {90, "xc"}, {400, "cd"}, {1999, "mcmxcix"}, {4000, "mmmm"}, {3888, "mmmdccclxxxviii"},
    };
    for (const auto& [n, want] : cases) EXPECT_EQ(str::itoroman(n), want) << n;
    std::string up = str::itoroman(1999);
    str::string_upper(up);
    EXPECT_EQ(up, "MCMXCIX");
}

TEST(StrCase, OnlyAsciiLettersFold) {
    std::string s = "Ab\x84Z";
    str::string_lower(s);
    EXPECT_EQ(s, "ab\x84z");
    str::string_upper(s);
    EXPECT_EQ(s, "AB\x84Z");
    str::string_reverse(s);
    // The literal is split after \x84 because B and A are hex digits and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(s, "Z\x84" "BA");
    EXPECT_EQ(str::find_8bit("abc\x84"), 3u);
    EXPECT_EQ(str::find_8bit("abc"), std::string::npos);
}

TEST(StrFind8bit, AnyPositionOfALongText) {
    // The search takes the text in blocks: a byte on either side of a block border counts.
    for (size_t at : {0u, 6u, 7u, 8u, 9u, 15u, 16u, 30u}) {
        // With 31 bytes the text is no multiple of 8, so the last positions fall in a shorter
        // rest.
        std::string s(31, 'a');
        s[at] = '\x80';
        // A second high byte at the end makes sure that the first one is reported. When at is 30
        // the marked byte is itself the last, and the condition leaves it alone.
        if (at + 1 < s.size()) s[s.size() - 1] = '\xFF';
        EXPECT_EQ(str::find_8bit(s), at) << at;
    }
    // 0x7F is the highest byte value that does not count as 8-bit.
    EXPECT_EQ(str::find_8bit(std::string(40, '\x7F')), std::string::npos);
    EXPECT_EQ(str::find_8bit(""), std::string::npos);
}

TEST(StrReplaceChar, EveryOccurrence) {
    std::string s = "\x19" "a\x19\x19" "b\x19";
    str::string_replace_char(s, '\x19', ' ');
    EXPECT_EQ(s, " a  b ");
    std::string none = "abc";
    str::string_replace_char(none, 'x', 'y');
    EXPECT_EQ(none, "abc");
}

// Reading stops at the first byte that is no digit, so "7px" gives 7 and "abc" gives 0. A number
// too large for int gives the largest int.
TEST(StrNumbers, DecimalFromTheStart) {
    EXPECT_EQ(str::to_int("12"), 12);
    EXPECT_EQ(str::to_int("-1"), -1);
    EXPECT_EQ(str::to_int("abc"), 0);
    EXPECT_EQ(str::to_int("7px"), 7);
    EXPECT_EQ(str::to_int("99999999999999"), 2147483647);
}

TEST(StrFormat, LongTextsAreNotCut) {
    std::string long_text(5000, 'x');
    EXPECT_EQ(str::strf("<%s>", long_text.c_str()).size(), 5002u);
    EXPECT_EQ(str::strf("Warnings: %d", 3), "Warnings: 3");
}

// What the C library's formatter makes of the same format and arguments.
template <typename... Args>
std::string c_library_form(const char* fmt, Args... args) {
    char buffer[8192];
    const int n = std::snprintf(buffer, sizeof buffer, fmt, args...);
    return std::string(buffer, static_cast<size_t>(n));
}

// The arguments are expanded twice, once for each formatter, so they must have no side effects.
#define EXPECT_AS_PRINTF(...) EXPECT_EQ(str::strf(__VA_ARGS__), c_library_form(__VA_ARGS__))

TEST(StrFormat, WritesWhatPrintfWrites) {
    // The conversions strf writes itself: widths, the "0" flag, signs, extremes, "%%".
    EXPECT_AS_PRINTF("KIVN%05X", 0x1F);
    // The width is a minimum: six hex digits are written in full although only five are asked for.
    EXPECT_AS_PRINTF("KIVL%05X", 0x123456);
    EXPECT_AS_PRINTF("%d|%i|%u|%d", -7, 0, 4000000000u, -2147483647 - 1);
    EXPECT_AS_PRINTF("[%5d][%05d][%3d][%02u][%1d]", -42, -42, 123456, 7u, 0);
    EXPECT_AS_PRINTF("%x %X %08x %x", 255, 255, 0xabc, 0xFFFFFFFFu);
    EXPECT_AS_PRINTF("[%s][%10s][%s][%2s]", "abc", "r", "", "long");
    EXPECT_AS_PRINTF("%c%c%3c.", 'a', 0, 'z');  // a NUL byte is written too
    EXPECT_AS_PRINTF("100%% of %d%%", 3);
    EXPECT_AS_PRINTF("no conversion at all");
    EXPECT_AS_PRINTF("%%%% 0, %d, 0, 0, %d, %s", 12, 3, "Title");
    // Forms left to the C library: other flags, precisions, length modifiers, floating
    // point, a star width, a null text.
    EXPECT_AS_PRINTF("[%-5d][%+d][% d][%#x][%-4s|]", 3, 3, 3, 255, "ab");
    EXPECT_AS_PRINTF("[%.2s][%.*s][%*d]", "abcdef", 3, "abcdef", 4, 9);
    // 300 passed to %hhd is reduced to a signed char and prints as 44.
    EXPECT_AS_PRINTF("%ld %lu %lld %zu %hhd", -5L, 5UL, -6LL, size_t{7}, 300);
    EXPECT_AS_PRINTF("%f %g %e", 1.5, 0.25, 1e10);
    // The volatile pointer has to be read at run time, so the compiler cannot see a null argument
    // for %s while compiling.
    const char* volatile none = nullptr;
    EXPECT_AS_PRINTF("[%s]", none);
}

TEST(StrFormat, AppendIntAddsTheDecimalForm) {
    std::string s = "\\li";
    str::append_int(s, 567);
    str::append_int(s, 0);
    str::append_int(s, -167);
    EXPECT_EQ(s, "\\li5670-167");
    std::string extremes;
    str::append_int(extremes, -2147483648LL);
    extremes += ' ';
    // The smallest long long is written as a subtraction because 9223372036854775808 does not fit
    // the type as a literal.
    str::append_int(extremes, -9223372036854775807LL - 1);
    EXPECT_EQ(extremes, "-2147483648 -9223372036854775808");
}

// The number after the value is the least count of digits: 0xA with 2 gives 0a, while 0x1001 keeps
// its four. The optional last argument selects upper-case digits.
TEST(StrFormat, AppendHexPadsToTheLeastDigits) {
    std::string s = "#";
    str::append_hex(s, 0xA, 2);
    str::append_hex(s, 0x1001, 2);
    str::append_hex(s, 0x2B, 5, true);
    str::append_hex(s, 0, 1);
    str::append_hex(s, 0x123456, 5, true);
    EXPECT_EQ(s, "#0a1001" "0002B" "0" "123456");
}

}  // namespace

TEST(RareString, ReadsAsAStringAndOwnsItsCopy) {
    str::RareString a;
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.get(), "");
    EXPECT_STREQ(a.c_str(), "");
    a = std::string("#ff0000");
    str::RareString b = a;  // a copy of its own
    // Changing a through edit() must not reach b, which was copied from it before.
    a.edit() += "0";
    EXPECT_EQ(b.get(), "#ff0000");
    EXPECT_EQ(a.get(), "#ff00000");
    EXPECT_EQ("bg=" + b, "bg=#ff0000");
    b = "";
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.size(), 0u);
}

TEST(Concat, JoinsPiecesInOrder) {
    // An empty list gives an empty text, and an empty piece among others adds nothing.
    EXPECT_EQ(str::concat({}), "");
    EXPECT_EQ(str::concat({"<a href=\"", std::string("x.htm"), "\">", "", "t</a>"}),
              "<a href=\"x.htm\">t</a>");
}
