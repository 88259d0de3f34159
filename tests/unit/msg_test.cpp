/*
 * Checks the message module by its counters and by the exact text it writes to a log. The fixture
 * resets the global options, run state and module, then points the log at a temporary stream. A
 * test sets global switches, issues messages and compares the counts with the text read back. The
 * two are checked separately because a suppressed message can still be counted.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kiv/state.h"
#include "msg/msg.h"

namespace {

// Captures the log stream in a temporary file.
class MsgTest : public testing::Test {
protected:
    void SetUp() override {
        kiv::reset_options();
        kiv::reset_run_state();
        msg::msg_reset();
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
    }
    // Tests change global options, so these are put back; the stream is closed last, after the
    // module's reset.
    void TearDown() override {
        msg::msg_reset();
        kiv::reset_options();
        std::fclose(log_);
    }
    // Returns the whole log from its start on each call. The flush comes first so that buffered
    // messages are in the file, and reading up to the end of file lets later messages follow on.
    std::string log_text() {
        std::fflush(log_);
        std::rewind(log_);
        std::string out;
        int c;
        while ((c = std::fgetc(log_)) != EOF) out.push_back(static_cast<char>(c));
        return out;
    }
    std::FILE* log_ = nullptr;
};

TEST_F(MsgTest, SeveritiesAndCounters) {
    msg::msg_error("unknown command: %s", "!nodee");
    msg::msg_warning("please use (!V) and (!v) in one paragraph");
    msg::msg_note("check this paragraph");
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_EQ(msg::msg_get_warnings(), 1);
    EXPECT_EQ(msg::msg_get_notes(), 1);
    EXPECT_FALSE(msg::msg_state.fatal);
    // The call returns, and the fatal state is then found in two flags, the module's and the
    // run's.
    msg::msg_fatal("%s", "Recursive include detected");
    EXPECT_EQ(msg::msg_get_errors(), 2);  // a fatal error counts as an error
    EXPECT_TRUE(msg::msg_state.fatal);
    EXPECT_TRUE(kiv::run.fatal);
    // Without an open source file there is no location.
    EXPECT_EQ(log_text(),
              "Error: unknown command: !nodee\n"
              "Warning: please use (!V) and (!v) in one paragraph\n"
              "Note: check this paragraph\n"
              "Fatal Error: Recursive include detected\n");
}

TEST_F(MsgTest, NoWarningsCountsWithoutWriting) {
    kiv::options.no_warnings = true;
    // These three and the line warning below make 4 warnings; the plain and the global note make 2
    // notes.
    for (int i = 0; i < 3; ++i) msg::msg_warning("w%d", i);
    msg::msg_note("n");
    msg::msg_line_warning("Warning: out.txt 3: underfull line: 40: word");
    msg::msg_note_global("global notes are not suppressed");
    EXPECT_EQ(msg::msg_get_warnings(), 4);
    EXPECT_EQ(msg::msg_get_notes(), 2);
    EXPECT_EQ(log_text(), "Note: global notes are not suppressed\n");
}

TEST_F(MsgTest, NoLogfileAndQuietWriteNothingButCount) {
    kiv::options.no_logfile = true;
    kiv::options.quiet = true;
    msg::msg_error("e");
    msg::msg_log_begin_information();
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_EQ(log_text(), "");
}

TEST_F(MsgTest, ConversionWarningsOnlyInPassTwo) {
    kiv::run.pass = kiv::Pass::pass1;
    msg::msg_conversion_warning("cannot convert %c (%s #%u) to %s", 'x', "ISO", 200u, "ASCII");
    EXPECT_EQ(msg::msg_get_warnings(), 0);
    kiv::run.pass = kiv::Pass::pass2;
    // The same call as in pass 1; the single log line shows that pass 1 wrote nothing.
    msg::msg_conversion_warning("cannot convert %c (%s #%u) to %s", 'x', "ISO", 200u, "ASCII");
    EXPECT_EQ(msg::msg_get_warnings(), 1);
    EXPECT_EQ(log_text(), "Warning: cannot convert x (ISO #200) to ASCII\n");
}

TEST_F(MsgTest, LinkUndefinedOnlyInTheBody) {
    msg::msg_link_undefined("nowhere");
    EXPECT_EQ(msg::msg_get_errors(), 0);
    kiv::run.document_body = true;
    msg::msg_link_undefined("nowhere");
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_EQ(log_text(), "Error: link destination undefined: nowhere\n");
}

TEST_F(MsgTest, OpenErrorIsACountedErrorAndAnUncountedSystemLine) {
    // The system line is built from errno, so it is set directly before the call.
    errno = ENOENT;
    msg::msg_open_error("couldn't open logfile <%s>", "x/out.kla");
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_EQ(log_text(),
              "Error: couldn't open logfile <x/out.kla>\n"
              "x/out.kla: No such file or directory\n");
}

TEST_F(MsgTest, DocumentTextIsNeverAFormat) {
    msg::msg_error("unknown command: %s", "!%s%n%d");
    msg::msg_open_error("couldn't open <%s>", "%s%n.ki");
    // The first line has 32 characters with its line end, so 40 reach 8 into the second, "Error:
    // c".
    EXPECT_EQ(log_text().substr(0, 40), "Error: unknown command: !%s%n%d\nError: c");
}

TEST_F(MsgTest, SectionsAndWrittenLines) {
    msg::msg_log_begin_messages();
    msg::msg_log_begin_information();
    // The information heading starts with a line end of its own, which sets it off from the
    // messages before it.
    msg::msg_log_interruption();
    msg::msg_log_written("Tree file", "out.kta");
    EXPECT_EQ(log_text(),
              "######## errors, warnings and notes:\n\n"
              "\n######## information:\n\n"
              "interruption\n"
              "Tree file written to out.kta\n");
}

}  // namespace
