/*
 * Exercises the character layer in both directions: input lines go from their source charset into
 * the internal 8-bit set, and recode then writes internal text in the escapes of the output
 * format. Further tests cover the tables behind this and the in-place helpers for tildes, soft
 * hyphens, placeholders, RTF and HTML. The functions take the format, pass, settings and switches
 * from globals, so the fixture sets these before each test. Warnings go to a temporary log, which
 * messages() reads back.
 */
#include "chr/chr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chr/byte_sets.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "sty/sty.h"

using kiv::Format;

namespace {

// Runs every test in pass 2 with default settings and collects the message texts.
class Chr : public ::testing::Test {
protected:
    // Pass 2 matters here: conversion warnings are silent in pass 1, and the LaTeX verbatim state
    // does not carry over between calls there.
    void SetUp() override {
        kiv::reset_settings();
        kiv::options.format = Format::asc;
        kiv::run.pass = kiv::Pass::pass2;
        chr::reset_recode_state();
        msg::msg_reset();
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
    }
    // The log is detached before it is closed, so that the message module never holds a closed
    // handle. Tests such as HtmlIgnore8bit leave their setting changed and rely on reset_settings
    // here to undo it.
    void TearDown() override {
        msg::msg_set_log(nullptr);
        std::fclose(log_);
        msg::msg_reset();
        kiv::reset_settings();
        kiv::options.format = Format::asc;
        kiv::run.pass = kiv::Pass::pass1;
        chr::reset_recode_state();
    }

    // The texts of the warnings written so far. No source file is open, so a line is
    // "Warning: <text>".
    std::vector<std::string> messages() {
        // The stream is used for both writing and reading, and C requires a flush or a
        // repositioning between the two. Rewinding means that a call returns the warnings since
        // the log was opened, not just the new ones; tests that convert several inputs therefore
        // look at back().
        std::fflush(log_);
        std::rewind(log_);
        std::vector<std::string> out;
        // A log line longer than 1023 bytes would come back as two entries.
        char buf[1024];
        while (std::fgets(buf, sizeof buf, log_)) {
            std::string line(buf);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            const std::string prefix = "Warning: ";
            out.push_back(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line);
        }
        // Moves back to the end, so that the next warning is appended and the switch from reading
        // to writing is valid.
        std::fseek(log_, 0, SEEK_END);
        return out;
    }

    // Takes the line by value, because convert_input_line works in place; the test's own string
    // stays as it was.
    static std::string input(std::string line, int set) {
        chr::convert_input_line(line, set);
        return line;
    }
    // The format stays set after the call, so later direct calls to chr functions in the same test
    // run under it.
    static std::string recoded(Format f, std::string text, int flag = 0) {
        kiv::options.format = f;
        chr::recode(text, flag);
        return text;
    }

    // Owned by the fixture; a test that replaces it must close the old file and pass the new one
    // to msg_set_log.
    std::FILE* log_ = nullptr;
};

struct Case {
    std::string in, want;
};

TEST_F(Chr, CharsetNamesAreSearchedInTableOrder) {
    struct NameCase {
        std::string_view text;
        int code;
    };
    // A name may stand anywhere in the text, as "[utf-8]" shows, and case counts. When two names
    // occur, the table decides and not their place in the text: "win dos" gives 1 for dos although
    // win comes first, and "macos2" gives 6 for os2 and not 4 for mac.
    const NameCase cases[] = {
        {"dos", 1},        {"os2", 6},      {"cp437", 1},   {"cp850", 6},  {"hp8", 3},
        {"iso-8859-1", 0}, {"iso", 0},      {"latin1", 0},  {"mac", 4},    {"next", 5},
        {"tos", 2},        {"utf-8", 7},    {"utf8", 7},    {"sys", 1},    {"win", 0},
        {"[utf-8]", 7},    {"macos2", 6},   {"win dos", 1}, {"ebcdic", -1}, {"", -1},
        {"UTF-8", -1},
    };
    for (const NameCase& c : cases) EXPECT_EQ(chr::charset_code_in(c.text), c.code) << c.text;
}

TEST_F(Chr, InputSetsConvertThroughWindows1252) {
    struct SetCase {
        int set;
        std::string in, want;
    };
    // The conversion has two steps, source set to Windows-1252 and from there to the internal set.
    // Atari 9E, the sharp s, becomes DF in the first step and E1 in the second, as the Latin-1
    // entry for DF confirms. Latin-1 input needs just the second step.
    const SetCase cases[] = {
        // Atari ST
        {chr::kTos, "\x84", "\x84"},
        {chr::kTos, "\x9E", "\xE1"},
        {chr::kTos, "\xDD", "\x15"},
        {chr::kTos, "\xDE", "^"},
        {chr::kTos, "\xB0", "\xB0"},
        {chr::kTos, "\x9B", "\x9B"},
        // NeXTSTEP
        {chr::kNext, "\xD9", "\x84"},
        {chr::kNext, "\x85", "\x8E"},
        {chr::kNext, "\xFB", "\xE1"},
        {chr::kNext, "\xB1", "-"},
        // HP Roman-8, with F2 and FC as bullets
        {chr::kHpRoman8, "\xCC", "\x84"},
        {chr::kHpRoman8, "\xDE", "\xE1"},
        {chr::kHpRoman8, "\xBD", "\x15"},
        {chr::kHpRoman8, "\xF2\xFC", "\xF9\xF9"},
        // Macintosh Roman, with DA as a slash and FA as a middle dot
        {chr::kMac, "\x8A", "\x84"},
        {chr::kMac, "\xA7", "\xE1"},
        {chr::kMac, "\xDA", "/"},
        {chr::kMac, "\xFA", "\xFA"},
        // code page 850, with FA as a bullet
        {chr::kCp850, "\x84", "\x84"},
        {chr::kCp850, "\xF5", "\x15"},
        {chr::kCp850, "\xFA", "\xF9"},
        {chr::kCp850, "\x90", "E"},  // as Latin-1 E acute
        // the system set stays, but for the 0x9E rule
        {chr::kSystem, "\x84\xB3\x9E", "\x84\xB3\xE1"},
        // Latin-1
        {chr::kLatin1, "\xE4", "\x84"},
        {chr::kLatin1, "\xC9", "E"},
        {chr::kLatin1, "\xA7", "\x15"},
        {chr::kLatin1, "\x96\x97", "--"},
        {chr::kLatin1, "\x8A\x9F", "SY"},
        {chr::kLatin1, "\xDF", "\xE1"},
        {chr::kLatin1, "Gr\xFC\xDF" "e", "Gr\x81\xE1" "e"},
    };
    // Adding 0 turns the byte into an int, so a failure prints its hex number and not a raw
    // character; the cast to unsigned char keeps bytes from 80 up from printing as negative
    // values.
    for (const SetCase& c : cases)
        EXPECT_EQ(input(c.in, c.set), c.want) << "set " << c.set << " byte " << std::hex
                                              << (static_cast<unsigned char>(c.in[0]) + 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Chr, LettersOutsideTheInternalSetTakeTheirPlainLetter) {
    // These Windows-1252 letters would otherwise land on line-drawing bytes.
    EXPECT_EQ(input("\xC0\xC3\xD5\xF8\x8C\x9C", chr::kLatin1), "AAOoOo");
    // Atari B3 becomes F8 in the first step, and the second step then applies the same
    // plain-letter rule as for Latin-1 input.
    EXPECT_EQ(input("\xB3", chr::kTos), "o");  // o slash
    EXPECT_EQ(input("\xA9", chr::kLatin1), "?");
    EXPECT_EQ(messages(),
              std::vector<std::string>{"cannot convert \xA9 (Latin1 #169) to system charset"});
}

TEST_F(Chr, BytesWithoutEntryBecomeQuestionMarksWithAWarning) {
    const Case cases[] = {
        {"\xC0", "cannot convert \xC0 (TOS #192) to Latin1"},
        {"\xFF", "cannot convert \xFF (cp850 #255) to Latin1"},
        {"\xA0", "cannot convert \xA0 (HP Roman 8 #160) to Latin1"},
        {"\xCA", "cannot convert \xCA (MacOS #202) to Latin1"},
        {"\x80", "cannot convert \x80 (NeXTSTep #128) to Latin1"},
    };
    const int sets[] = {chr::kTos, chr::kCp850, chr::kHpRoman8, chr::kMac, chr::kNext};
    // A fresh log per set lets messages() be compared with exactly one entry. The new handle is
    // registered before the next conversion, since the old one has just been closed.
    for (int i = 0; i < 5; ++i) {
        msg::msg_reset();
        std::fclose(log_);
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
        EXPECT_EQ(input("a" + cases[i].in + "b", sets[i]), "a?b");
        EXPECT_EQ(messages(), std::vector<std::string>{cases[i].want});
    }
}

TEST_F(Chr, DifferencesFromThePublishedMappings) {
    // Each of these bytes is either dropped by its input table or mapped onto a Windows-1252
    // byte that the internal set lacks; the warning shows which.
    struct DiffCase {
        int set;
        std::string in, message;
    };
    // The set named in the message tells which step failed. Code page 850 E8 is reported as Latin1
    // #254, so the first table mapped it to FE and the second had no entry; HP Roman-8 AA is
    // reported under its own number, so the first table already lacked it.
    const DiffCase cases[] = {
        {chr::kCp850, "\xE8", "cannot convert \xFE (Latin1 #254) to system charset"},
        {chr::kHpRoman8, "\xAA", "cannot convert \xAA (HP Roman 8 #170) to Latin1"},
        {chr::kHpRoman8, "\xF6", "cannot convert \xF6 (HP Roman 8 #246) to Latin1"},
        {chr::kMac, "\xF5", "cannot convert \xB9 (Latin1 #185) to system charset"},
        {chr::kMac, "\xE1", "cannot convert \xE1 (MacOS #225) to Latin1"},
        {chr::kMac, "\xF7", "cannot convert \xF7 (MacOS #247) to Latin1"},
        {chr::kMac, "\xF8", "cannot convert \xF8 (MacOS #248) to Latin1"},
    };
    for (const DiffCase& c : cases) {
        EXPECT_EQ(input(c.in, c.set), "?");
        EXPECT_EQ(messages().back(), c.message);
    }
}

TEST_F(Chr, BothStagesCanWarn) {
    // Macintosh DB is taken as the currency sign, which the internal set lacks; F0 has no
    // Windows-1252 counterpart. The whole line passes the first table, then the second.
    EXPECT_EQ(input("\xDB\xF0", chr::kMac), "??");
    // The question mark written for F0 is plain ASCII and passes the second table silently, so
    // there are two messages and not three.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "cannot convert \xF0 (MacOS #240) to Latin1",
                              "cannot convert \xA4 (Latin1 #164) to system charset"}));
    // Code page 850 E7 is taken as the Windows-1252 byte DE, which has no entry either.
    EXPECT_EQ(input("\xE7", chr::kCp850), "?");
    EXPECT_EQ(messages().back(), "cannot convert \xDE (Latin1 #222) to system charset");
    EXPECT_EQ(input("\x80", chr::kLatin1), "?");
    EXPECT_EQ(messages().back(), "cannot convert \x80 (Latin1 #128) to system charset");
}

// The converted text is the same in both passes; just the reporting differs, so a line read in
// each pass is warned about once.
TEST_F(Chr, ConversionWarningsOnlyInPass2) {
    kiv::run.pass = kiv::Pass::pass1;
    EXPECT_EQ(input("\xFF", chr::kCp850), "?");
    EXPECT_EQ(input("\xE2\x80\x94", chr::kUtf8), "\x83??");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(msg::msg_get_warnings(), 0);
}

// A "#" in the first column makes the line a comment. With a blank in front it is ordinary text,
// and E4 becomes 84.
TEST_F(Chr, CommentsAndEmptyLinesAreNotConverted) {
    EXPECT_EQ(input("# \xE4\x9E", chr::kLatin1), "# \xE4\x9E");
    EXPECT_EQ(input("", chr::kUtf8), "");
    EXPECT_EQ(input(" # \xE4", chr::kLatin1), " # \x84");
}

TEST_F(Chr, Latin1StaysForTheRtfFormatsAndLyx) {
    const Format through[] = {Format::rtf, Format::win, Format::wh4, Format::aqv, Format::lyx};
    for (Format f : through) {
        kiv::options.format = f;
        // 80 would become a question mark if the second step ran, so its survival shows that the
        // whole line was passed by.
        EXPECT_EQ(input("\xE4\x9E\x80", chr::kLatin1), "\xE4\x9E\x80");
    }
    kiv::options.format = Format::html;
    EXPECT_EQ(input("\xE4", chr::kLatin1), "\x84");
    // The exception is for Latin-1 input. Atari text still goes all the way to the internal set
    // under RTF: a stop after the first step would give E4 here.
    kiv::options.format = Format::rtf;
    EXPECT_EQ(input("\x84", chr::kTos), "\x84");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Chr, Utf8) {
    // The pair C3 A4 is decoded to the single byte E4, which the second step turns into 84, so the
    // line gets shorter.
    EXPECT_EQ(input("\xC3\xA4", chr::kUtf8), "\x84");
    EXPECT_EQ(input("\xC2\xA7 \xC3\x9F", chr::kUtf8), "\x15 \xE1");
    EXPECT_EQ(input("\xC3\x89t\xC3\xA9", chr::kUtf8), "Et\x82");
    EXPECT_TRUE(messages().empty());

    // An em dash: one warning for the sequence, then E2 is a-circumflex and the two others
    // have no entry.
    EXPECT_EQ(input("a\xE2\x80\x94z", chr::kUtf8), "a\x83??z");
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "can't convert UTF-8 (E2 80 94) to Latin1",
                              "cannot convert \x80 (Latin1 #128) to system charset",
                              "cannot convert \x94 (Latin1 #148) to system charset"}));
}

TEST_F(Chr, Utf8PairsOutsideTheTable) {
    // C4 8D encodes a letter beyond Latin-1. After the warning for the pair its bytes are taken
    // one by one: C4 is A umlaut and becomes 8E, while 8D has no entry and becomes a question
    // mark.
    EXPECT_EQ(input("\xC4\x8D", chr::kUtf8), "\x8E?");
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "can't convert UTF-8 (C4 8D) to Latin1",
                              "cannot convert \x8D (Latin1 #141) to system charset"}));
}

TEST_F(Chr, Utf8BytesOutsideACompleteSequence) {
    // A lone continuation byte, and lead bytes without their continuation bytes, are taken
    // as single bytes; nothing is read past the end of the line.
    EXPECT_EQ(input("\xA4", chr::kUtf8), "?");
    EXPECT_EQ(input("x\xC3", chr::kUtf8), "xA");
    // The first C3 has no continuation byte and is taken alone, as A tilde, which gives A.
    // Decoding resumes at the very next byte, so the valid pair C3 A4 behind it is still found.
    EXPECT_EQ(input("\xC3\xC3\xA4", chr::kUtf8), "A\x84");
    EXPECT_EQ(input("\xE2\x80", chr::kUtf8), "\x83?");
    // rfind with position 0 tests for a prefix. Incomplete sequences cause no "can't convert
    // UTF-8" message, just those of the second step.
    for (const std::string& m : messages()) EXPECT_EQ(m.rfind("cannot convert", 0), 0u) << m;
}

TEST_F(Chr, RecodeEscapesPerFormat) {
    struct FormatCase {
        Format f;
        std::string in, want;
    };
    // The inputs are in the internal set, where 84 is a umlaut and both 9E and E1 are sharp s.
    // PostScript writes the Windows-1252 value in octal: 84 is E4 there, which is 344. LyX puts 19
    // behind \backslash, the byte that also replaces blanks in LaTeX verbatim text. Formats such
    // as asc and stg keep 8-bit bytes, but fold 9E into E1.
    const FormatCase cases[] = {
        {Format::tex, "50% of $5 & more", R"(50\% of \$5 \& more)"},
        {Format::tex, "a_b #1 <x> {|}", R"(a\_b \#1 $<$x$>$ \{$\mid$\})"},
        {Format::tex, "^`", R"({\symbol{94}}{\symbol{96}})"},
        {Format::tex, "\\ \"x", R"($\backslash$ {\symbol{34}}x)"},
        {Format::tex, "\x15 \x84 \xE0 \xB3", R"(\S{} {\"a} $\alpha$ $\mid$)"},
        {Format::pdf, "\xAE" "x" "\xAF", R"("<x">)"},
        {Format::rtf, "{a}\\", R"(\{a\}\\)"},
        {Format::rtf, "\x15 \x84 \xDF", R"(\'A7 \'E4 {\f2 \'A5})"},
        {Format::wh4, "\xE1\x9E\xB3", R"(\'DF\'DF|)"},
        {Format::html, "<a & b> \"q\"", "&lt;a &amp; b&gt; &quot;q&quot;"},
        {Format::hh, "\x8E\x15\x9B", "&Auml;&sect;&#162;"},
        {Format::ldoc, "$#%~\"&", "&dollar;&num;&percnt;~&dquot;&amp;"},
        {Format::ldoc, "\x84", "&auml;"},
        {Format::ps, "\x84\xE1", R"(\344\337)"},
        {Format::ps, "&<\"$", "&<\"$"},
        {Format::ps, "a(b)c\\", R"(a\(b\)c\\)"},
        {Format::lyx, "a\\b", "a\\backslash\x19" "b"},
        {Format::lyx, "\x84\xB3", "\xE4|"},
        {Format::ipf, "a:b&c.", "a&colon.b&amp.c&per."},
        {Format::ipf, "\x84", "\x84"},
        {Format::pch, "a\\b&", "a\\\\b&"},
        {Format::kiv, "a&b\\<\x84", "a&b\\<\x84"},
        {Format::stg, "a@b \x9E &<\x84", "a@@b \xE1 &<\x84"},
        {Format::amg, "a@b\\", "a@b\\"},
        {Format::info, "@{x}", "@@@{x@}"},
        {Format::tvh, "{x}", "{{x}"},
        {Format::asc, "a@{}\\&\x84\x9E", "a@{}\\&\x84\xE1"},
        {Format::man, "\"x\" _", "\"x\" _"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(recoded(c.f, c.in), c.want) << kiv::format_keyword(c.f) << ": " << c.in;
    EXPECT_TRUE(messages().empty());
}

TEST_F(Chr, RecodeLeavesUnitsForLaterSteps) {
    // A closed "(!...)" unit is copied whole, with "&" and "_" inside it left for the step that
    // resolves it. The unit ends at the first ")" without "!" in front, so "(!x !) & y)" is one
    // unit. "(!/" starts none, and neither does an opening that is never closed; their text is
    // escaped as usual.
    const Case cases[] = {
        {"\"\"quoted''", "\"\"quoted''"},
        {"(\"\") and ('')", "(\"\") and ('')"},
        {"(!B)a&b(!b)", R"((!B)a\&b(!b))"},
        {"(!link [a&b] [c_d]) & e", R"((!link [a&b] [c_d]) \& e)"},
        {"(!x !) & y) & z", R"((!x !) & y) \& z)"},
        {"(!/&)", R"((!/\&))"},
        {"(!a & b", R"((!a \& b)"},        // never closed: no placeholder
        {"\x1B\x03#\x1B & \x1B\x01\x05\x1B", "\x1B\x03#\x1B \\& \x1B\x01\x05\x1B"},  // markers
        {"\"x\"", R"({\symbol{34}}x{\symbol{34}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(recoded(Format::tex, c.in), c.want) << c.in;
    // The "@" between the escape bytes belongs to a marker and stays single; the one behind it is
    // text and is doubled.
    EXPECT_EQ(recoded(Format::stg, "\x1B\x03@\x1B@"), "\x1B\x03@\x1B@@");
    EXPECT_EQ(recoded(Format::ldoc, "\x1B\x03\x84\x1B\x84"), "\x1B\x03\x84\x1B&auml;");
}

// Runs of bytes that need no change are copied whole: the bytes that do need one are found
// at the start, inside and at the end of a run, and behind a command word.
TEST_F(Chr, RecodeFindsSpecialBytesAroundRuns) {
    struct FormatCase {
        Format f;
        std::string_view in, want;
    };
    // "!node" and "!begin_node*" are followed by text that is recoded, while the rest of a "!set"
    // line is left alone, although it holds an "&".
    const FormatCase cases[] = {
        {Format::tex, "_a b_c d_", R"(\_a b\_c d\_)"},
        {Format::tex, "plain words only", "plain words only"},
        {Format::html, "<x & y>", "&lt;x &amp; y&gt;"},
        {Format::ps, "(a) b\\", R"(\(a\) b\\)"},
        {Format::ipf, "a.b:c&", "a&per.b&colon.c&amp."},
        {Format::rtf, "{x}", R"(\{x\})"},
        {Format::lyx, "a\\b", "a\\backslash\x19" "b"},
        {Format::html, "!node A<B", "!node A&lt;B"},
        {Format::tex, "!begin_node* a&b", R"(!begin_node* a\&b)"},
        {Format::tex, "!set a&b", "!set a&b"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(recoded(c.f, std::string(c.in)), c.want) << kiv::format_keyword(c.f) << ": "
                                                            << c.in;
    // Inside inline verbatim text LaTeX copies bytes unchanged and protects blanks; the
    // text after it is escaped again.
    EXPECT_EQ(recoded(Format::tex, "a_(!V)b_ c(!v)_"), "a\\_(!V)b_\x19" "c(!v)\\_");
}

// The search for the next byte of a set tests eight bytes per step: a byte on either side of
// a step's edge, at the very end, or none at all.
TEST_F(Chr, ByteSetSearchCrossesEightByteSteps) {
    // E1 checks bytes above 7F, which are negative where char is signed and still have to match
    // their entry in the set.
    constexpr chr::ByteSet set = chr::byte_set({'@', '\x1B', 0xE1});
    struct SearchCase {
        std::string_view text;
        size_t from, want;
    };
    // Without a match the result is the length of the text. Index 7 is the last byte of the first
    // eight and index 8 the first one after them. With from at 1 the "@" at 0 is passed over and
    // the one at 13 found; with from at the end the result is 4, not the earlier "@" at 3.
    const SearchCase cases[] = {
        {"", 0, 0},
        {"@", 0, 0},
        {"abcdefg@", 0, 7},
        {"abcdefgh@", 0, 8},
        {"abcdefghijklmnop", 0, 16},
        {"abcdefghijklmno\xE1", 0, 15},
        {"@bcdefghijklm@op", 1, 13},
        {"abc\x1B", 0, 3},
        {"abc@", 4, 4},
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(chr::find_byte_in(c.text, c.from, set), c.want) << c.text << " " << c.from;
}

// The recoder's named bytes: every byte outside the set, alone or between letters, inside a
// text line, behind a recoded command word or beside units the walk keeps whole, comes out
// unchanged, for every format, with and without the 8-bit transcription.
TEST_F(Chr, BytesOutsideTheRecodersSetStayAsTheyAre) {
    // Relies on amg being the last enumerator. Values without a keyword are skipped, except ldoc,
    // which is tested whatever its keyword is.
    for (int f = 0; f <= static_cast<int>(Format::amg); ++f) {
        const Format format = static_cast<Format>(f);
        if (kiv::format_keyword(format).empty() && format != Format::ldoc) continue;
        for (bool transcribe : {false, true}) {
            kiv::switches.no_umlaute = transcribe;
            kiv::options.format = format;
            // The set depends on the format and on no_umlaute, so both must be assigned before it
            // is fetched.
            const chr::ByteSet* stops = chr::recode_stop_bytes();
            ASSERT_NE(stops, nullptr) << f;
            for (int c = 0; c < 256; ++c) {
                // Bytes in the set may change when recoded and say nothing about this rule.
                if ((*stops)[c]) continue;
                const std::string b(1, static_cast<char>(c));
                for (const std::string& text :
                     {b, "a" + b + "b", "!node x" + b + "y", "(!B)" + b + "(\"\")~" + b})
                    EXPECT_EQ(recoded(format, text), text) << f << " byte " << c;
            }
        }
    }
    kiv::switches.no_umlaute = false;
    kiv::settings.universal_charset = true;
    // With universal_charset on there is no such set, and a caller has to be ready for a null
    // pointer.
    EXPECT_EQ(chr::recode_stop_bytes(), nullptr);
    kiv::settings.universal_charset = false;
}

// The plain formats' reserved bytes are found past the first eight bytes too, and a marker
// that holds one is copied whole wherever it starts.
TEST_F(Chr, PlainReservedBytesInLongLines) {
    // The "@" is at index 7 and the "{" at 16, the last byte of one group of eight and the first
    // byte of another.
    EXPECT_EQ(recoded(Format::info, "abcdefg@ hijklmn{o}"), "abcdefg@@ hijklmn@{o@}");
    // This marker starts at index 6 and its "@" is at 8, so it lies across the edge of the first
    // eight bytes. The "{" after it is still escaped.
    EXPECT_EQ(recoded(Format::info, "abcdef\x1B\x03@\x1Bxyz{"), "abcdef\x1B\x03@\x1Bxyz@{");
    EXPECT_EQ(recoded(Format::tvh, "abcdefghijklmnop{"), "abcdefghijklmnop{{");
    EXPECT_EQ(recoded(Format::nroff, "\x1B\x03\\\x1B a\\"), "\x1B\x03\\\x1B a\\e");
    std::string t = "abcdefgh \x1B\x03\x84\x1B \x84";
    chr::transcribe_8bit(t);
    EXPECT_EQ(t, "abcdefgh \x1B\x03\x84\x1B ae");
}

TEST_F(Chr, LongLinesWithManyUnclosedPlaceholders) {
    std::string line;
    std::string want;
    // A search for the closing parenthesis that ran from each of the 100000 openings to the end of
    // the line would take time growing with the square of the length; the test would then seem to
    // hang.
    for (int i = 0; i < 100000; ++i) {
        line += "(!&";
        want += "(!\\&";
    }
    EXPECT_EQ(recoded(Format::tex, line), want);
    std::string many(200000, '\x84');
    std::string out = recoded(Format::html, many);
    // One byte becomes the six bytes of "&auml;", so 200000 bytes grow to 1200000.
    EXPECT_EQ(out.size(), many.size() * 6);
    EXPECT_EQ(out.substr(0, 12), "&auml;&auml;");
}

TEST_F(Chr, EightBitWithoutForm) {
    // What replaces a character without a form depends on the format. LaTeX gets its number, RTF
    // and PostScript a question mark (3F in hex, 077 in octal), LyX a plain question mark, and
    // HTML and ldoc keep the byte. Each of the six calls adds one warning, in this order.
    EXPECT_EQ(recoded(Format::tex, "\xFF"), "$\\symbol{255}$");
    EXPECT_EQ(recoded(Format::rtf, "a\xA9" "b"), "a\\'3Fb");
    EXPECT_EQ(recoded(Format::ps, "\xDF"), "\\077");
    EXPECT_EQ(recoded(Format::html, "\xDF"), "\xDF");
    EXPECT_EQ(recoded(Format::ldoc, "\xF4"), "\xF4");
    EXPECT_EQ(recoded(Format::lyx, "\xE0"), "?");
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "\xFF maybe not available in LaTeX",
                              "cannot convert \xA9 (system charset #169) to Windows ANSI",
                              "cannot convert \xDF (system charset #223) to Windows ANSI",
                              "\xDF not available in ISO Latin 1",
                              "\xF4 not available in ISO Latin 1",
                              "cannot convert \xE0 (system charset #224) to Latin1"}));
}

TEST_F(Chr, RtfWithLatin1InputWritesEachByteItself) {
    // Latin-1 lines are not converted on input for these formats, so the text still holds
    // Windows-1252 bytes. E4 is therefore written by its own value and not looked up in the table
    // of the internal set.
    kiv::settings.input_charset = chr::kLatin1;
    EXPECT_EQ(recoded(Format::rtf, "\xE4\xA9\x80"), R"(\'E4\'A9\'80)");
    EXPECT_EQ(recoded(Format::win, "{\xE4}"), R"(\{\'E4\})");
    // PostScript takes its own forms whatever the input set.
    EXPECT_EQ(recoded(Format::ps, "\x84"), R"(\344)");
    EXPECT_EQ(recoded(Format::lyx, "\xE4"), "\xE4");
    // A text made inside the converter is in the internal set.
    std::string date = "M\x84rz (!\"a) !set &";
    kiv::options.format = Format::rtf;
    // recode_internal ignores the input charset: 84 becomes E4 through the table. It also resolves
    // the placeholder although universal_charset is off.
    chr::recode_internal(date);
    EXPECT_EQ(date, R"(M\'E4rz \'E4 !set &)");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Chr, HtmlIgnore8bit) {
    kiv::settings.html_ignore_8bit = true;
    // DF has no HTML form and would cause a warning otherwise; here both bytes pass silently,
    // while "<" is still escaped.
    EXPECT_EQ(recoded(Format::html, "\x84\xDF<"), "\x84\xDF&lt;");
    EXPECT_EQ(recoded(Format::ldoc, "\x84"), "&auml;");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Chr, CommandLines) {
    // A line that starts with "!" and a lower-case word is a command line. Its rest is recoded
    // after words such as !node or !item, and left alone after !set, or after !nodes and !node*x,
    // which merely begin like a known word. "!Set", "!/set" and a "!set" further along the line
    // count as text.
    const Case html[] = {
        {"!node \x9A" "ber", "!node &Uuml;ber"},
        {"!set a&b", "!set a&b"},
        {"!n a&b", "!n a&amp;b"},
        {"!item\ta<b", "!item\ta&lt;b"},
        {"!begin_pnode* <x>", "!begin_pnode* &lt;x&gt;"},
        {"!table_caption* &", "!table_caption* &amp;"},
        {"!docinfo [title] &", "!docinfo [title] &amp;"},
        {"!psss <", "!psss &lt;"},
        {"!node", "!node"},
        {"!nodes a&b", "!nodes a&b"},
        {"!node*x a&b", "!node*x a&b"},
        {"!Set &", "!Set &amp;"},
        {"a !set &", "a !set &amp;"},
        {"!/set &", "!/set &amp;"},
    };
    for (const Case& c : html) EXPECT_EQ(recoded(Format::html, c.in), c.want) << c.in;
    // Flag 1 has the rest of the line recoded even after a command word that would otherwise
    // protect it.
    EXPECT_EQ(recoded(Format::html, "!set a&b", 1), "!set a&amp;b");
    // The plain formats recode command lines like text.
    EXPECT_EQ(recoded(Format::stg, "!set a@b"), "!set a@@b");
}

TEST_F(Chr, TexVerbatimState) {
    // Between the two switches "&" stays bare and each blank becomes 19; normal escaping starts
    // again right after (!v).
    EXPECT_EQ(recoded(Format::tex, "(!V)a & b(!v) & c"), "(!V)a\x19&\x19" "b(!v) \\& c");
    EXPECT_FALSE(chr::recode_state.tex_verbatim);

    // In pass 2 the state carries over to the next line.
    EXPECT_EQ(recoded(Format::tex, "x (!V)a & b"), "x (!V)a\x19&\x19" "b");
    EXPECT_TRUE(chr::recode_state.tex_verbatim);
    // The line starts inside the span left open by the previous call, so the first "_" is copied
    // and the one after (!v) escaped.
    EXPECT_EQ(recoded(Format::tex, "c_d(!v) _"), "c_d(!v) \\_");
    EXPECT_FALSE(chr::recode_state.tex_verbatim);

    // With command flag 1 (!V) switches nothing.
    EXPECT_EQ(recoded(Format::tex, "(!V)a & b", 1), "(!V)a \\& b");
    EXPECT_FALSE(chr::recode_state.tex_verbatim);

    // In pass 1 the state is cleared after each call.
    kiv::run.pass = kiv::Pass::pass1;
    EXPECT_EQ(recoded(Format::tex, "(!V)a & b"), "(!V)a\x19&\x19" "b");
    EXPECT_FALSE(chr::recode_state.tex_verbatim);
    EXPECT_EQ(recoded(Format::tex, "a & b"), "a \\& b");

    kiv::run.pass = kiv::Pass::pass2;
    // Called just to leave a span open; without the reset below, the next line would come out
    // unescaped and with 19 for its blanks.
    recoded(Format::tex, "(!V)");
    chr::reset_recode_state();
    EXPECT_EQ(recoded(Format::tex, "a & b"), "a \\& b");
}

TEST_F(Chr, VerbatimStyle) {
    // An inline verbatim span left open by an earlier paragraph.
    sty::sty_state.verbatim = true;
    EXPECT_EQ(recoded(Format::pdf, "a & b"), "a\x19&\x19" "b");
    // With flag 1 the blanks are still protected, but "&" is escaped. HTML does not react to the
    // verbatim style at all.
    EXPECT_EQ(recoded(Format::pdf, "a & b", 1), "a\x19\\&\x19" "b");
    EXPECT_EQ(recoded(Format::html, "a & b"), "a &amp; b");
    // The fixture does not call sty_reset itself, so a test that opens a span has to close it
    // again.
    sty::sty_reset();
    EXPECT_EQ(recoded(Format::pdf, "a & b"), "a \\& b");
}

TEST_F(Chr, NoEffectsEscapesInlineVerbatimText) {
    // No \verb is written then, so the text between (!V) and (!v) is escaped as usual.
    kiv::switches.no_effects = true;
    EXPECT_EQ(recoded(Format::tex, "(!V)a_b & c(!v) d"), "(!V)a\\_b \\& c(!v) d");
    EXPECT_FALSE(chr::recode_state.tex_verbatim);
    sty::sty_state.verbatim = true;
    EXPECT_EQ(recoded(Format::pdf, "a_b"), "a\\_b");
    sty::sty_reset();
}

TEST_F(Chr, VerbatimBlockLines) {
    kiv::options.format = Format::html;
    // In a verbatim block nothing has a special meaning: neither the command word nor the link
    // unit protects its "&", unlike in recode.
    std::string line = "!set (!link [a&b] [c]) <x>";
    chr::recode_verbatim(line);
    EXPECT_EQ(line, "!set (!link [a&amp;b] [c]) &lt;x&gt;");
    kiv::options.format = Format::ldoc;
    // recode leaves the tilde alone for ldoc, because "~" and "!~" are resolved by the tilde
    // functions. Here it is literal, so it is escaped at once and the "!" stays.
    line = "a~b !~";
    chr::recode_verbatim(line);
    EXPECT_EQ(line, "a&tilde;b !&tilde;");
    kiv::options.format = Format::tex;
    // The block is verbatim already; an inline switch is plain text and must not leave the state
    // on for later lines.
    line = "(!V)a & b";
    chr::recode_verbatim(line);
    EXPECT_EQ(line, "(!V)a \\& b");
    EXPECT_FALSE(chr::recode_state.tex_verbatim);
}

TEST_F(Chr, NoUmlaute) {
    kiv::switches.no_umlaute = true;
    EXPECT_EQ(recoded(Format::html, "\x84\xE1\xB3<"), "aess|&lt;");
    EXPECT_EQ(recoded(Format::asc, "\x81\x9A\xAD"), "ueUe!");
    // E0 has no ASCII form, so it falls back to its RTF form.
    EXPECT_EQ(recoded(Format::rtf, "\xE0"), "{\\f2 a}");
    // The transcription reaches the rest of a !set line too, which the escaping leaves alone.
    EXPECT_EQ(recoded(Format::html, "!set \x84"), "!set ae");
}

TEST_F(Chr, PlaceholdersNeedUniversalCharset) {
    EXPECT_EQ(recoded(Format::html, "(!\"a)"), "(!\"a)");
    EXPECT_EQ(recoded(Format::asc, "(!\"a)"), "(!\"a)");
    kiv::settings.universal_charset = true;
    struct FormatCase {
        Format f;
        std::string in, want;
    };
    const FormatCase cases[] = {
        {Format::html, "(!\"a)", "&auml;"},
        {Format::hh, "(!&oe)(!_a)(!#S)", "&#156;&#170;&sect;"},
        {Format::ldoc, "(!\\O)", "&Oslash;"},
        {Format::lyx, "(!\"a)", "\xE4"},
        {Format::tex, "(!\"a)(!\"e)(!\"s)", R"(\"a\"{e}{\ss})"},
        {Format::pdf, "(!&OE)(!\\o)(!_o)(!#S)", R"({\OE}{\o}\b{o}\S{})"},
        {Format::rtf, "(!\"a)(!&OE)(!#S)", R"(\'E4\'8C\'A7)"},
        {Format::aqv, "(!'Y)", R"(\'DD)"},
        {Format::asc, "(!\"a)(!'E)(!'I)(!~n)(!~a)", "\x84\x90I\xA4" "a"},
        {Format::stg, "(!\"Y)@", "Y@@"},
        {Format::pch, "(!.A)(!&ae)", "\x8F\x91"},
        {Format::ipf, "(!\"a)(!\\o)", "\x84o"},
        {Format::ps, "(!\"a)(!#S)(!\"Y)", R"(\344\247(!"Y))"},
        {Format::kiv, "(!\"a)", "(!\"a)"},
        {Format::html, "(!\"Y)(!\"x)", "(!\"Y)(!\"x)"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(recoded(c.f, c.in), c.want) << kiv::format_keyword(c.f) << ": " << c.in;
    kiv::switches.no_umlaute = true;
    // The placeholder becomes 84 first and is transcribed after that.
    EXPECT_EQ(recoded(Format::asc, "(!\"a)"), "ae");
}

TEST_F(Chr, PlaceholdersToInternal) {
    // Capitals missing from the internal set lose their accent: "(!\"A)" gives 8E, but "(!\"E)"
    // gives a plain E. Unknown names, "(!B)" and an unclosed placeholder stay as they are.
    const Case cases[] = {
        {"(!\"a)(!\"e)(!\"i)(!\"o)(!\"u)(!\"y)(!\"s)", "\x84\x89\x8B\x94\x81\x98\xE1"},
        {"(!\"A)(!\"E)(!\"I)(!\"O)(!\"U)(!\"Y)", "\x8E" "EI\x99\x9AY"},
        {"(!'a)(!'y)(!'A)(!'E)(!'Y)", "\xA0yA\x90Y"},
        {"(!`a)(!`u)(!`A)(!^o)(!^U)", "\x85\x97" "A\x93U"},
        {"(!~n)(!~N)(!~o)(!~O)", "\xA4\xA5oO"},
        {"(!.a)(!.A)(!&ae)(!&AE)(!&oe)(!&OE)", "\x86\x8F\x91\x92oO"},
        {"(!,c)(!,C)(!_a)(!_o)(!\\o)(!\\O)(!#S)", "\x87\x80\xA6\xA7oO\xDD"},
        {"(!\"q) (!B) (!\"a", "(!\"q) (!B) (!\"a"},
        {"no placeholder \x84", "no placeholder \x84"},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        chr::placeholders_to_internal(t);
        EXPECT_EQ(t, c.want) << c.in;
    }
    // Without "(!" nothing happens, not even the transcription.
    kiv::switches.no_umlaute = true;
    std::string t = "\x84";
    chr::placeholders_to_internal(t);
    EXPECT_EQ(t, "\x84");
    t = "(!,c)\x84";
    chr::placeholders_to_internal(t);
    // One placeholder is enough to have the whole text transcribed: "(!,c)" becomes 87 and then
    // "c", and the unrelated 84 becomes "ae".
    EXPECT_EQ(t, "cae");
}

TEST_F(Chr, OutputTable) {
    struct FormCase {
        unsigned char byte;
        std::string_view ascii, rtf, tex, html, ps;
    };
    // An empty string means that the format has no form for the byte, which leads recode to the
    // fallbacks tested in EightBitWithoutForm. 9E and E1 have the same five forms. Line-drawing
    // bytes are reduced to "|", "-" and "+".
    const FormCase cases[] = {
        {0x80, "C", R"(\'C7)", R"(\c{C})", "&Ccedil;", R"(\307)"},
        {0x84, "ae", R"(\'E4)", R"({\"a})", "&auml;", R"(\344)"},
        {0x86, "a", R"(\'E5)", R"({\aa})", "&aring;", R"(\345)"},
        {0x89, "e", R"(\'EB)", R"(\"{e})", "&euml;", R"(\353)"},
        {0x8E, "Ae", R"(\'C4)", R"({\"A})", "&Auml;", R"(\304)"},
        {0x90, "E", R"(\'C9)", R"(\'{E})", "&Eacute;", R"(\311)"},
        {0x92, "AE", R"(\'C6)", R"({\AE})", "&AElig;", R"(\306)"},
        {0x9E, "ss", R"(\'DF)", R"({\ss})", "&szlig;", R"(\337)"},
        {0xA4, "n", R"(\'F1)", R"(\~{n})", "&ntilde;", R"(\361)"},
        {0xB2, "O", R"(\'D8)", R"({\O})", "&Oslash;", R"(\330)"},
        {0xE1, "ss", R"(\'DF)", R"({\ss})", "&szlig;", R"(\337)"},
        {0x9C, "", R"(\'A3)", R"(\pounds{})", "&#163;", R"(\243)"},
        {0x9F, "", R"(\'83)", "$f$", "&#166;", R"(\203)"},
        {0xA8, "", R"(\'BF)", "?`", "&#191;", R"(\277)"},
        {0xAD, "!", R"(\'A1)", "!`", "&#161;", R"(\241)"},
        {0xDF, "", R"({\f2 \'A5})", R"($\infty$)", "", ""},
        {0xED, "o", R"(\'F8)", R"(\/{o})", "&#248;", R"(\370)"},
        {0xF6, "", R"({\f2 \'B8})", R"($\div$)", "&#247;", R"(\367)"},
        {0xFF, "", R"(\'AF)", "", "&#175;", R"(\257)"},
        {0xE0, "", R"({\f2 a})", R"($\alpha$)", "", ""},
        {0xF0, "", R"({\f2 \'BA})", R"($\equiv$)", "", ""},
        {0xFB, "", R"({\f2 \'D6})", R"($\surd$)", "", ""},
        {0xFC, "", "", R"($^n$)", "", ""},
        {0xB3, "|", "|", R"($\mid$)", "|", "|"},
        {0xDD, "|", "|", R"($\mid$)", "|", "|"},
        {0xCD, "-", "-", "-", "-", "-"},
        {0xB4, "+", "+", "+", "+", "+"},
        {0xDA, "+", "+", "+", "+", "+"},
        {0xA9, "", "", "", "", ""},
        {0xDB, "", "", "", "", ""},
        {0xDC, "", "", "", "", ""},
        {0xF4, "", "", "", "", ""},
    };
    for (const FormCase& c : cases) {
        // Adds the byte in decimal to a failure, as the five checks below would otherwise not tell
        // which row failed.
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(chr::ascii_form(c.byte), c.ascii);
        EXPECT_EQ(chr::rtf_form(c.byte), c.rtf);
        EXPECT_EQ(chr::tex_form(c.byte), c.tex);
        EXPECT_EQ(chr::html_form(c.byte), c.html);
        EXPECT_EQ(chr::ps_form(c.byte), c.ps);
    }
    EXPECT_EQ(chr::ascii_form('a'), "");
}

TEST_F(Chr, Transcribe8bit) {
    // The last two bytes before the blank, E0 and A9, have no ASCII form and stay. So does the 84
    // inside the marker.
    std::string t = "\x84\x9A\xE1\x9E\x92\xAD\xED\xB3\xC4\xC5\xE0\xA9 \x1B\x03\x84\x1B";
    chr::transcribe_8bit(t);
    EXPECT_EQ(t, "aeUessssAE!o|-+\xE0\xA9 \x1B\x03\x84\x1B");
}

TEST_F(Chr, TildeMarksAndForms) {
    std::string t = "a~b!~c";
    // Tildes are handled in two steps: marks first, the forms of a format later. 17 stands for
    // "~", a blank that does not break, and 18 for "!~", a literal tilde. The marks keep the two
    // apart until the format is applied.
    chr::tilde_marks(t);
    EXPECT_EQ(t, "a\x17" "b\x18" "c");
    // Just the "!" directly before a tilde is used up: "!!~x" keeps its first one. "!~~" is a
    // literal tilde followed by a fixed blank.
    const Case marks[] = {
        {"~", "\x17"},
        {"!~", "\x18"},
        {"!~~", "\x18\x17"},
        {"~!~", "\x17\x18"},
        {"!!~x", "!\x18x"},
        {"a!", "a!"},
        {"no tilde at all", "no tilde at all"},
    };
    for (const Case& c : marks) {
        std::string m(c.in);
        chr::tilde_marks(m);
        EXPECT_EQ(m, c.want) << c.in;
    }

    struct FormCase {
        Format f;
        std::string want;
    };
    const FormCase cases[] = {
        {Format::tex, "a~b\\symbol{126}c"},
        {Format::pdf, "a~b\\symbol{126}c"},
        {Format::rtf, "a\\~b~c"},
        {Format::win, "a\\~b~c"},
        {Format::html, "a&nbsp;b~c"},
        {Format::ldoc, "a b&tilde;c"},
        {Format::lyx, "a\\protected_separator b~c"},
        {Format::ipf, "a&rbl.b~c"},
        {Format::asc, "a b~c"},
        {Format::amg, "a b~c"},
        {Format::info, "a b~c"},
        {Format::kiv, "a b~c"},
    };
    for (const FormCase& c : cases) {
        // Works on a copy, because the marks are replaced in place and t is needed again for the
        // next format.
        std::string m = t;
        chr::tilde_marker_forms(m, c.f);
        EXPECT_EQ(m, c.want) << kiv::format_keyword(c.f);
    }
    kiv::options.format = Format::html;
    std::string w = "x~y!~z";
    // Does both steps at once, for the current format unless another one is passed.
    chr::tilde_forms(w);
    EXPECT_EQ(w, "x&nbsp;y~z");
    w = "x~y";
    chr::tilde_forms(w, Format::win);
    EXPECT_EQ(w, "x\\~y");
}

TEST_F(Chr, SoftHyphens) {
    struct FormCase {
        Format f;
        std::string want;
    };
    // Three outcomes: LaTeX and RTF have a soft hyphen of their own, asc, pch and nroff keep the
    // mark 1A for a later step, and the remaining formats here drop it. Win drops it although it
    // is a relative of RTF.
    const FormCase cases[] = {
        {Format::tex, "Zuc\\-ker"},  {Format::rtf, "Zuc\\-ker"}, {Format::win, "Zucker"},
        {Format::html, "Zucker"},    {Format::ldoc, "Zucker"},  {Format::lyx, "Zucker"},
        {Format::asc, "Zuc\x1Aker"}, {Format::pch, "Zuc\x1Aker"}, {Format::nroff, "Zuc\x1Aker"},
        {Format::info, "Zucker"},    {Format::ps, "Zucker"},    {Format::tvh, "Zucker"},
    };
    for (const FormCase& c : cases) {
        kiv::options.format = c.f;
        std::string t = "Zuc!-ker";
        chr::soft_hyphen_forms(t);
        EXPECT_EQ(t, c.want) << kiv::format_keyword(c.f);
    }
    std::string t = "a\x1A" "b\x1A";
    chr::remove_soft_hyphen_marks(t);
    EXPECT_EQ(t, "ab");
}

TEST_F(Chr, BangUnescape) {
    // One slash directly after a leading "!" is removed, so "!//x" keeps its second slash. In
    // "!!/" the slash is in third place and stays.
    const Case cases[] = {
        {"!/node", "!node"}, {"!//x", "!/x"}, {"!!/", "!!"}, {"a!", "a!"}, {"", ""},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        chr::bang_unescape(t);
        EXPECT_EQ(t, c.want) << c.in;
    }
}

TEST_F(Chr, RtfEscapeRaw) {
    std::string t = "{\\}\x15\xE4" "a\x84";
    // Bytes are written by their own value and not through the table: 84 gives \'84 here, while
    // recode gives \'E4 for it. 15 is the exception and becomes A7, the section sign.
    chr::rtf_escape_raw(t);
    EXPECT_EQ(t, R"(\{\\\}\'A7\'E4a\'84)");
}

TEST_F(Chr, RtfToPlain) {
    // An escape without a matching form is dropped with the two characters after it, or with fewer
    // at the end of the text. In the case with two backslashes the second one starts the escape,
    // "x'" is dropped with it, and "\E4" is left. Hex digits must be upper case, so \'e4 is
    // dropped too.
    const Case cases[] = {
        {R"(\'E4rger)", "\x84rger"},
        {R"(Stra\'DFe)", "Stra\xE1" "e"},   // the first byte with this form is 9E, then E1
        {R"(\'A7)", "\xF5"},
        {R"({\f2 \'A5})", "{\\f2 \x9D}"},
        {R"(x\'99y)", "xy"},                // no form: dropped with its two characters
        {R"(a\'zzb)", "ab"},
        {R"(ab\')", "ab"},
        {R"(\\'x'E4)", R"(\E4)"},
        {"\x9E", "\xE1"},
        {R"(\'e4)", ""},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        chr::rtf_to_plain(t);
        EXPECT_EQ(t, c.want) << c.in;
    }
}

TEST_F(Chr, HtmlToPlain) {
    // Entities are resolved in a single pass: "&amp;lt;" gives "&lt;" and not "<". Unknown
    // entities and a lone "&" stay. "&szlig;" gives 9E, the first byte with that form, without the
    // change to E1 that rtf_to_plain makes.
    const Case cases[] = {
        {"&auml;&lt;b&gt; &amp; &quot;x&quot; &sect;", "\x84<b> & \"x\" \x15"},
        {"&szlig;", "\x9E"},
        {"&#247;&#166;", "\xF5\x9F"},
        {"&amp;lt;", "&lt;"},
        {"&unknown; &", "&unknown; &"},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        chr::html_to_plain(t);
        EXPECT_EQ(t, c.want) << c.in;
    }
}

TEST_F(Chr, AnsiToDos) {
    // Code page 437 where it has the character, the converter's own codes for the listed
    // exceptions, and no entry for the 55 listed bytes.
    std::string t = "\xE4\xC9\xDF\xF1\xA3\xF8\xA7\xB3\x95\xD8\x99\x80\xA0\xC1\xFE" "A";
    // Unlike convert_input_line, this keeps bytes without an entry, such as 80 and C1, and writes
    // no question mark; it also gives E acute its own byte 90 and not a plain E.
    chr::ansi_to_dos(t);
    EXPECT_EQ(t, "\x84\x90\xE1\xA4\x9C\xB3\xDD\xFE\xF9\xB2\xBF\x80\xA0\xC1\xFE" "A");
}

}  // namespace

// troff reads a bare backslash as the start of an escape; "\e" prints it.
TEST_F(Chr, NroffWritesBackslashesAsEscapes) {
    // The second backslash looks like a font command in the input, but it is text, so it has to be
    // printed and must not switch the font.
    EXPECT_EQ(recoded(Format::nroff, "back\\slash \\fB"), "back\\eslash \\efB");
    EXPECT_EQ(recoded(Format::asc, "back\\slash"), "back\\slash");
}
