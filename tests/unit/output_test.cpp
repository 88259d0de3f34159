#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "kiv/output.h"
#include "kiv/settings.h"
#include "para_capture.h"

using kiv::Format;
using para_test::Capture;

namespace {

const std::string kBold = "\x1B\x01\x01\x1B";
const std::string kBoldOff = "\x1B\x01\x02\x1B";
const std::string kFootOpen = "\x1B\x01\x05\x1B";
const std::string kFootClose = "\x1B\x01\x06\x1B";
const std::string kVerbOn = "\x1B\x01\x0B\x1B";
const std::string kVerbOff = "\x1B\x01\x0C\x1B";

}  // namespace

TEST(VisibleLength, PlainFormatsSkipMarkers) {
    Capture c(Format::asc);
    struct Case {
        std::string text;
        int want;
    };
    const Case cases[] = {
        {"abc", 3},
        {kBold + "bold" + kBoldOff, 4},
        {"x" + kFootOpen + "note" + kFootClose, 1 + 2 + 4 + 1},  // " (" and ")"
        {"Zuc\x1A" "ker", 6},
        {"Zuc!-ker", 6},
        {"!/", 1},
        {"a!/b", 3},
        {"a\x1B\x02!\x1B" "b", 2},    // another marker up to its closing escape
        {"a\x1B\x04" "!\x1B" "b", 2},  // a protected prefix
        {"a\x1B" "b", 2},             // a stray escape counts nothing and ends nothing
        {"a\x19" "b", 3},             // a protected space is a blank
        {"end!", 4},                  // a "!" that starts no escape is one letter
        {"!x" + kBold + "y!-z", 4},   // runs of letters between escapes and markers
        {"", 0},
    };
    for (const Case& k : cases) EXPECT_EQ(kiv::visible_length(k.text), k.want) << k.text;
}

TEST(VisibleLength, MarkupFormatsCountEveryByte) {
    Capture c(Format::html);
    EXPECT_EQ(kiv::visible_length(kBold + "ab"), 6);
    EXPECT_EQ(kiv::visible_length("Zuc\x1A" "ker"), 7);
}

TEST(Fit, CentreRightAndCut) {
    Capture c(Format::asc);
    EXPECT_EQ(kiv::center_in_width("abc", 9), "   abc");
    EXPECT_EQ(kiv::center_in_width("abc", 8), "  abc");
    EXPECT_EQ(kiv::center_in_width("abcdef", 4), "abcdef");
    EXPECT_EQ(kiv::fit_centered("abcdef", 4), "abcd");
    EXPECT_EQ(kiv::fit_centered(kBold + "ab" + kBoldOff, 6), "  " + kBold + "ab" + kBoldOff);
    EXPECT_EQ(kiv::fit_right("abc", 5), "  abc");
    EXPECT_EQ(kiv::fit_right("abc", 3), "abc");
    EXPECT_EQ(kiv::fit_right("abcdef", 4), "abcd");
    // A cut never splits a marker.
    EXPECT_EQ(kiv::cut_visible("ab" + kBold + "cd", 2), "ab" + kBold);
    EXPECT_EQ(kiv::cut_visible("abc", -3), "");
}

TEST(Justify, FillsAlternatelyFromBothSides) {
    Capture c(Format::asc);
    std::string a = "a b c";
    kiv::justify_line(a, 8);  // 3 extra blanks over 2 gaps, first gap first
    EXPECT_EQ(a, "a   b  c");
    std::string b = "a b c";
    kiv::justify_line(b, 8);  // the next justified line starts from the right
    EXPECT_EQ(b, "a  b   c");
    std::string d = "a b c";
    kiv::justify_line(d, 9);
    EXPECT_EQ(d, "a   b   c");
}

TEST(Justify, LeavesLinesItMustNotStretch) {
    Capture c(Format::asc);
    const std::string cases[] = {" a b", "", "abcdefghij k"};
    for (const std::string& in : cases) {
        std::string s = in;
        kiv::justify_line(s, 10);
        EXPECT_EQ(s, in);
    }
    std::string wide = "a b";
    kiv::justify_line(wide, 300);
    EXPECT_EQ(wide, "a b");
    std::string single = "abc";
    kiv::justify_line(single, 10);  // no blank: nothing to stretch, and no turn of direction
    EXPECT_EQ(single, "abc");
    std::string next = "a b c";
    kiv::justify_line(next, 8);
    EXPECT_EQ(next, "a   b  c");
}

TEST(Justify, NoBlankInsertedInsideVerbatim) {
    Capture c(Format::asc);
    std::string s = "a " + kVerbOn + "x y" + kVerbOff + " b";  // visible "a x y b"
    kiv::justify_line(s, 9);
    EXPECT_EQ(s, "a  " + kVerbOn + "x y" + kVerbOff + "  b");
}

TEST(Output, LinesAreCountedAndTestModeWritesNothing) {
    {
        Capture c(Format::asc);
        kiv::out_text("ab");
        EXPECT_TRUE(kiv::output_state.line_open);
        kiv::out_line("c");
        kiv::out_line_printf("%d-%s", 7, "x");
        kiv::out_char_line('=', 3);
        kiv::out_char_line('=', -1);
        EXPECT_EQ(c.output(), "abc\n7-x\n===\n\n");
        EXPECT_EQ(kiv::output_state.lines, 4);
        EXPECT_FALSE(kiv::output_state.line_open);
    }
    {
        Capture c(Format::asc);
        kiv::options.test = true;
        kiv::out_text("ab");
        kiv::out_line("c");
        kiv::out_line_printf("%s", "d");
        EXPECT_EQ(c.output(), "");
        EXPECT_EQ(kiv::output_state.lines, 2);
    }
}

// Lines written at once count as lines and end an open line; man pages still break between
// them.
TEST(Output, LinesWrittenAtOnce) {
    {
        Capture c(Format::html);
        kiv::out_text("ab");
        kiv::out_lines("c\n<hr>\n", 2);
        kiv::out_line("d");
        EXPECT_EQ(c.output(), "abc\n<hr>\nd\n");
        EXPECT_EQ(kiv::output_state.lines, 3);
        EXPECT_FALSE(kiv::output_state.line_open);
    }
    {
        Capture c(Format::man);
        kiv::settings.man_lpp = 5;
        kiv::out_lines("L1\nL2\nL3\n", 3);
        const std::string footer = std::string(32, ' ') + "- 1 -";
        EXPECT_EQ(c.output(), "L1\nL2\n\n" + footer + "\n\nL3\n");
        EXPECT_EQ(kiv::output_state.man_page_lines, 1);
    }
}

TEST(Output, CentredInTheParagraphWidth) {
    Capture c(Format::asc);
    kiv::settings.parwidth = 10;
    kiv::out_line_centered("abcd");
    kiv::out_line_centered_padded("abcd");
    EXPECT_EQ(c.output(), "   abcd\n   abcd   \n");
}

TEST(Output, ManPagesBreakAfterLppMinusThreeLines) {
    Capture c(Format::man);
    kiv::settings.man_lpp = 20;
    for (int i = 1; i <= 36; ++i) kiv::out_line("L" + std::to_string(i));
    const std::string footer1 = std::string(32, ' ') + "- 1 -";
    const std::string footer2 = std::string(32, ' ') + "- 2 -";
    std::string want;
    for (int i = 1; i <= 17; ++i) want += "L" + std::to_string(i) + "\n";
    want += "\n" + footer1 + "\n\n";
    for (int i = 18; i <= 34; ++i) want += "L" + std::to_string(i) + "\n";
    want += "\n" + footer2 + "\n\n";
    want += "L35\nL36\n";
    EXPECT_EQ(c.output(), want);
    EXPECT_EQ(kiv::output_state.man_page, 2);
    EXPECT_EQ(kiv::output_state.man_page_lines, 2);
}

TEST(Output, ManWithoutPageLengthDoesNotPage) {
    Capture c(Format::man);
    for (int i = 0; i < 40; ++i) kiv::out_line("x");
    EXPECT_EQ(c.lines().size(), 40u);
}

// Output is gathered in blocks of 64 KB: a line that crosses a block boundary, a line longer
// than a block, and output that moves to another stream and back all land whole, in order,
// in their own stream.
TEST(Output, BlocksKeepEachStreamsBytesInOrder) {
    Capture c(Format::asc);
    std::FILE* const first = kiv::run.out;
    std::FILE* const second = std::tmpfile();
    ASSERT_NE(second, nullptr);
    std::string want_first, want_second;
    const std::string line(1000, 'a');
    for (int i = 0; i < 70; ++i) {  // 70,070 bytes: the 66th line crosses 65,536
        kiv::out_line(line);
        want_first += line + "\n";
    }
    const std::string huge(200000, 'b');
    kiv::out_line(huge);
    want_first += huge + "\n";
    kiv::out_text("open ");
    want_first += "open ";

    kiv::run.out = second;
    kiv::out_line("on the second stream");
    want_second += "on the second stream\n";
    kiv::run.out = first;
    kiv::out_line("back");
    want_first += "back\n";

    EXPECT_EQ(c.output(), want_first);
    EXPECT_EQ(read_all(second), want_second);
    std::fclose(second);
}

// A terminal sees each line as soon as it ends, while a text without its line end waits for
// it; a file or pipe still gets whole blocks (the test above).
TEST(Output, TerminalGetsEveryLineAtItsEnd) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no pty";
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);  // no "\r" before each line end
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    std::FILE* const tty = fdopen(slave, "w");
    ASSERT_NE(tty, nullptr);
    ASSERT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);
    auto arrived = [&] {
        std::string got;
        char buf[256];
        for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<size_t>(n));
        return got;
    };

    Capture c(Format::asc);
    std::FILE* const file = kiv::run.out;
    kiv::run.out = tty;
    kiv::out_line("first line");
    EXPECT_EQ(arrived(), "first line\n");
    kiv::out_text("open ");
    EXPECT_EQ(arrived(), "");
    kiv::out_line("ended");
    EXPECT_EQ(arrived(), "open ended\n");
    kiv::run.out = file;
    kiv::out_line("to the file");
    EXPECT_EQ(c.output(), "to the file\n");
    std::fclose(tty);
    close(master);
}
