/*
 * Checks how source text gets into the program: how include names become paths, which lines the
 * conditional keywords let through, and how whole files are read in the collect pass and the two
 * numbered passes. The tests drive global state, so each sets the source name, format or pass it
 * depends on before calling the reader. Errors are counted by msg and written to a temporary log,
 * which the tests read back. The later tests add a scratch folder as the current folder and a
 * temporary output, and compare the collected text byte for byte.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "reader_fixture.h"

namespace {

namespace fs = std::filesystem;
using kiv::Format;
using kiv::Pass;

std::string slurp(std::FILE* fp) { return read_all(fp); }

// A fresh reader with its messages in a temporary log.
using Reader = ReaderFixture;

// ---- Names -------------------------------------------------------------------------------

TEST_F(Reader, IncludeNamesAreTakenAgainstTheMainSourceFolder) {
    struct Case {
        std::string_view main, name, want;
    };
    // The folder is what stands before the last separator of the main name, and backslashes come
    // out as slashes. The suffix is added only when the last part of the name has no dot:
    // "v1.2/part" becomes "docs/v1.2/part.ki", while "table.txt" stays as it is. A name starting
    // with a separator drops the folder.
    const Case cases[] = {
        {"docs/manual.ki", "part", "docs/part.ki"},
        {"docs/manual.ki", "sub/part", "docs/sub/part.ki"},
        {"docs/manual.ki", "sub\\part", "docs/sub/part.ki"},
        {"docs\\manual", "part", "docs/part.ki"},
        {"docs/manual.ki", "../common/x", "docs/../common/x.ki"},
        {"docs/manual.ki", "/abs/x", "/abs/x.ki"},
        {"docs/manual.ki", "\\abs\\x", "/abs/x.ki"},
        {"docs/manual.ki", "table.txt", "docs/table.txt"},
        {"docs/manual.ki", "my file", "docs/my file.ki"},
        {"docs/manual.ki", "v1.2/part", "docs/v1.2/part.ki"},
        {"manual.ki", "part", "part.ki"},
        {"/home/u/doc.ki", "inc/a.ki", "/home/u/inc/a.ki"},
        {"", "part", "part.ki"},
        // No drive letters: "c:" is part of a name.
        {"c:doc.ki", "part", "part.ki"},
        {"docs/manual.ki", "c:part", "docs/c:part.ki"},
    };
    for (const Case& c : cases) {
        // The resolver takes the folder from this global, not from an argument, so it has to be
        // set before the call.
        kiv::run.source.set(std::string(c.main));
        EXPECT_EQ(kiv::resolve_source_name(std::string(c.name), ".ki"), c.want)
            << c.main << " + " << c.name;
    }
}

TEST_F(Reader, MainSourceResolvesAsGiven) {
    struct Case {
        std::string_view name, want;
    };
    // A dot in a folder name does not count as a suffix ("a.b/c" gets ".ki"), and the leading "./"
    // is kept.
    const Case cases[] = {
        {"docs/manual", "docs/manual.ki"},
        {"docs/manual.ki", "docs/manual.ki"},
        {"docs\\manual.ki", "docs/manual.ki"},
        {"a.b/c", "a.b/c.ki"},
        {"doc.txt", "doc.txt"},
        {"./doc", "./doc.ki"},
    };
    for (const Case& c : cases) {
        // The source is set to the very name being resolved, which shows that the folder is not
        // put in front twice: "docs/manual" gives "docs/manual.ki", not "docs/docs/manual.ki".
        kiv::run.source.set(std::string(c.name));
        EXPECT_EQ(kiv::resolve_main_source_name(std::string(c.name)), c.want) << c.name;
    }
}

// ---- Conditionals ------------------------------------------------------------------------

// Feeds the lines through the conditional test of pass 1 and returns the lines that are
// neither conditional lines nor suppressed.
std::vector<std::string> surviving(const std::vector<std::string>& lines) {
    // Levels are kept in global state, so one left open by an earlier call would suppress or
    // unbalance the lines of this one.
    kiv::reset_conditionals();
    std::vector<std::string> out;
    // Taken by value because the check empties a conditional line in place, and the caller's list
    // is used again for other formats.
    for (std::string line : lines) {
        kiv::check_conditional(line, Pass::pass1);
        // An emptied line was a conditional line, and the ignoring flag covers the text between.
        // An empty line in the input would be dropped as well, so the lists hold none.
        if (!line.empty() && !kiv::pass_state(Pass::pass1).ignoring) out.push_back(line);
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST_F(Reader, ConditionalTable) {
    struct Case {
        Format format;
        // The rows pair code 0 with german, 1 with english and 3 with italian.
        int lang;
        Lines lines, want;
    };
    // On html the list matches, so "a" shows and !else hides "b". On asc it is the other way
    // round. "c" stands behind !endif and shows in both cases.
    const Lines dest = {"!ifdest [html,tex]", "a", "!else", "b", "!endif", "c"};
    const Lines ndest = {"!ifndest [html]", "a", "!else", "b", "!endif"};
    // In a list, "none" overrules the names beside it: "[rtf,none]" hides its text even on rtf,
    // while "!ifndest [none]" shows it.
    const std::vector<Case> cases = {
        {Format::html, 0, dest, {"a", "c"}},
        {Format::tex, 0, dest, {"a", "c"}},
        {Format::asc, 0, dest, {"b", "c"}},
        // Linuxdoc SGML is named by no list but "all".
        {Format::ldoc, 0, dest, {"b", "c"}},
        {Format::ldoc, 0, {"!ifdest [all]", "a", "!endif"}, {"a"}},
        {Format::asc, 0, {"!ifdest [all]", "a", "!endif"}, {"a"}},
        {Format::rtf, 0, {"!ifndest [none]", "a", "!endif"}, {"a"}},
        {Format::rtf, 0, {"!ifdest [rtf,none]", "a", "!endif"}, {}},
        {Format::html, 0, ndest, {"b"}},
        {Format::asc, 0, ndest, {"a"}},
        {Format::asc, 0, {"!iflang [german]", "a", "!else", "b", "!endif"}, {"a"}},
        {Format::asc, 1, {"!iflang [german]", "a", "!else", "b", "!endif"}, {"b"}},
        {Format::asc, 1, {"!ifnlang [english]", "a", "!else", "b", "!endif"}, {"b"}},
        {Format::asc, 0, {"!ifos [dos]", "a", "!endif", "!ifos [tos]", "b", "!endif"}, {"a"}},
        {Format::asc, 0, {"!ifnos [dos]", "a", "!else", "b", "!endif"}, {"b"}},
        // !if: any of format, language or system named.
        {Format::asc, 0, {"!if [html]", "a", "!endif"}, {}},
        {Format::asc, 0, {"!if [html,dos]", "a", "!endif"}, {"a"}},
        {Format::asc, 3, {"!if [italian]", "a", "!endif"}, {"a"}},
        // Nested levels: the inner one only counts while the outer one shows.
        {Format::asc,
         0,
         {"!ifdest [html]", "a", "!ifdest [asc]", "b", "!else", "c", "!endif", "d", "!else", "e",
          "!endif"},
         {"e"}},
        {Format::asc, 0, {"!ifdest [asc]", "a", "!ifdest [html]", "b", "!endif", "c", "!endif"},
         {"a", "c"}},
        // Two !else in a row restore the first state.
        {Format::asc, 0, {"!ifdest [asc]", "a", "!else", "b", "!else", "c", "!endif"}, {"a", "c"}},
        {Format::asc, 0, {"!begin_ignore", "!node X", "text", "!end_ignore", "d"}, {"d"}},
        // A keyword anywhere makes the line a conditional line.
        {Format::asc, 0, {"This line mentions !ifdest [html] in passing", "a", "!endif", "b"},
         {"b"}},
        {Format::asc, 0, {"!ifdestination [asc]", "a", "!endif"}, {"a"}},
        // Of the keywords on one line the one first in the table decides, wherever it stands.
        {Format::asc, 0, {"!endif !ifdest [asc]", "a", "!endif"}, {"a"}},
        {Format::asc, 0, {"!else !begin_ignore", "a", "!end_ignore", "b"}, {"b"}},
        // "!if" catches any word beginning with it: the whole line is the list.
        {Format::asc, 0, {"!iffy [asc]", "a", "!endif"}, {"a"}},
        {Format::asc, 0, {"plain text", "  # not a comment"}, {"plain text", "  # not a comment"}},
    };
    for (const Case& c : cases) {
        // Format and language are read from globals while the lines are checked, so both must be
        // in place before the lines are fed in.
        kiv::options.format = c.format;
        kiv::lang_state.code = c.lang;
        EXPECT_EQ(surviving(c.lines), c.want) << "first line " << c.lines[0] << ", format "
                                              << static_cast<int>(c.format);
        // A row that left a level open would have misread one of its keywords, even if the
        // surviving lines happened to be right.
        EXPECT_FALSE(kiv::conditionals_open());
    }
    // None of the rows may report an error, not even those with two !else in a row or two keywords
    // on one line.
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST_F(Reader, SymbolConditionals) {
    // The two blocks are opposites, so exactly one of "a" and "b" should survive, whichever state
    // the symbol is in.
    const Lines lines = {"!ifset [draft]", "a", "!endif", "!ifnset [draft]", "b", "!endif"};
    EXPECT_EQ(surviving(lines), Lines{"b"});
    kiv::set_symbol("draft");
    EXPECT_EQ(surviving(lines), Lines{"a"});
    // The general !if accepts symbols too, next to formats, languages and systems.
    EXPECT_EQ(surviving({"!if [draft]", "c", "!endif"}), Lines{"c"});
    kiv::unset_symbol("draft");
    EXPECT_EQ(surviving(lines), Lines{"b"});
}

TEST_F(Reader, ElseAndEndifWithoutIf) {
    // The stray keywords are removed from the text but change nothing else: "a" behind the lone
    // !else is not hidden, since there is no level to flip.
    EXPECT_EQ(surviving({"!else", "a", "!endif", "!end_ignore", "b"}), (Lines{"a", "b"}));
    // One error for each of the three stray keywords, !end_ignore included.
    EXPECT_EQ(msg::msg_get_errors(), 3);
    std::string text = log_text();
    EXPECT_NE(text.find("!else without !if..."), std::string::npos);
    EXPECT_NE(text.find("!endif without !if..."), std::string::npos);
}

TEST_F(Reader, ConditionalLineEndsTheParagraphOnlyInPassTwo) {
    std::string line = "!ifdest [asc]";
    // A true condition still opens a level and empties the line, but leaves the ignoring flag of
    // this pass clear. No format is chosen here, so the result rests on the one the fixture sets
    // up.
    kiv::check_conditional(line, Pass::pass2);
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(kiv::pass_state(Pass::pass2).ignoring);
    EXPECT_TRUE(kiv::conditionals_open());
    line = "!endif";
    kiv::check_conditional(line, Pass::pass2);
    EXPECT_FALSE(kiv::conditionals_open());
}

TEST_F(Reader, InnermostOpenLevelIsRecordedWithItsLocation) {
    // The last entry stands for the file being read, and a level copies its name and line when it
    // opens.
    kiv::reader_state.files.push_back({"docs/a.ki", 7});
    std::string line = "!ifdest [asc]";
    kiv::check_conditional(line, Pass::pass1);
    kiv::reader_state.files.back().line = 12;
    line = "!ifndest [html]";
    kiv::check_conditional(line, Pass::pass1);
    ASSERT_TRUE(kiv::conditionals_open());
    EXPECT_EQ(kiv::innermost_conditional_file(), "docs/a.ki");
    EXPECT_EQ(kiv::innermost_conditional_line(), 12u);
    // Closing the inner level brings back the record of the outer one, still with the line where
    // it was opened and not the current line.
    line = "!endif";
    kiv::check_conditional(line, Pass::pass1);
    EXPECT_EQ(kiv::innermost_conditional_line(), 7u);
    // The outer level is still open here. The reset has to drop it together with its recorded
    // location.
    kiv::reset_conditionals();
    EXPECT_FALSE(kiv::conditionals_open());
    EXPECT_EQ(kiv::innermost_conditional_file(), "");
}

// 32 levels are recorded; the 33rd is refused with an error, its lines are suppressed up to
// its own !endif, and the outer levels keep their pairing.
TEST_F(Reader, ThirtyThirdLevelIsRefused) {
    Lines lines;
    for (int i = 0; i < 32; ++i) lines.push_back("!ifdest [asc]");
    lines.push_back("!ifdest [asc]");  // 33rd
    lines.push_back("inside 33");
    // Belongs to the refused level. If it were paired with level 32 instead, it would hide "level
    // 32" further down.
    lines.push_back("!else");
    lines.push_back("else 33");
    // Closes the refused level only, so 32 levels remain open and their text shows again.
    lines.push_back("!endif");
    lines.push_back("level 32");
    // 32 open levels less 31 leave one, so "level 1" is still inside a level and the last !endif
    // has something to close.
    for (int i = 0; i < 31; ++i) lines.push_back("!endif");
    lines.push_back("level 1");
    lines.push_back("!endif");
    lines.push_back("outside");
    kiv::options.format = Format::asc;
    EXPECT_EQ(surviving(lines), (Lines{"level 32", "level 1", "outside"}));
    EXPECT_FALSE(kiv::conditionals_open());
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_NE(log_text().find("too many conditional levels used"), std::string::npos);
}

TEST_F(Reader, FortyNestedLevelsStayBalanced) {
    Lines lines;
    // Eight levels more than can be recorded, all inside a false condition. Their closing lines
    // still have to be counted, or the first eight !endif would close recorded levels too early.
    for (int i = 0; i < 40; ++i) lines.push_back("!ifdest [html]");
    lines.push_back("deep");
    for (int i = 0; i < 40; ++i) lines.push_back("!endif");
    lines.push_back("after");
    kiv::options.format = Format::asc;
    EXPECT_EQ(surviving(lines), Lines{"after"});
    EXPECT_FALSE(kiv::conditionals_open());
    // The refused levels are closed by their own !endif: no "!endif without !if...".
    EXPECT_EQ(msg::msg_get_errors(), 1);
}

// ---- Reading files -----------------------------------------------------------------------

// A scratch folder that is the current folder while the test runs; the collect pass writes
// into a temporary output.
class ReaderFiles : public Reader {
protected:
    fs::path old_cwd, dir;
    // Owned by the fixture and closed in TearDown. The global run.out only borrows it.
    std::FILE* out = nullptr;

    void SetUp() override {
        Reader::SetUp();
        old_cwd = fs::current_path();
        // Process number and test name together keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("kiv_reader_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder of the same name, whose old files could
        // satisfy an include that a test expects to be missing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The tests use relative names, and the messages they expect show those names without the
        // scratch path.
        fs::current_path(dir);
        out = std::tmpfile();
        kiv::run.out = out;
        kiv::options.format = Format::kiv;
        kiv::run.pass = Pass::collect;
    }
    void TearDown() override {
        // Cleared before the stream is closed, so that the global does not point to a closed
        // stream.
        kiv::run.out = nullptr;
        std::fclose(out);
        // The process has to leave the folder before it is deleted. Otherwise the next SetUp would
        // ask for a current folder that no longer exists.
        fs::current_path(old_cwd);
        fs::remove_all(dir);
        Reader::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps line ends and control bytes as given. The stream is a temporary, so
        // the data is flushed and closed by the end of the statement, before a test reads the
        // file.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Reads the main source in the collect pass and returns the output.
    std::string collect(const std::string& main) {
        kiv::run.source.set(main);
        EXPECT_TRUE(kiv::read_source(main));
        // However many includes were nested, the stack of open files must be empty again once the
        // main source is done.
        EXPECT_EQ(kiv::file_depth(), 0);
        return slurp(out);
    }
};

TEST_F(ReaderFiles, CollectsIncludeTreesInSubfolders) {
    write("docs/manual.ki", "!include part\n!include \"my file\"\nend\n");
    // Names in an include file are still taken against the main source's folder.
    write("docs/part.ki", "P1\n!include sub/inner\n");
    write("docs/sub/inner.ki", "I1\n");
    write("docs/my file.ki", "M1\n");
    // The markers repeat the include line as written, quotes included, and those of an inner
    // include nest inside the outer pair.
    EXPECT_EQ(collect("docs/manual"),
              "##### start of !include part\n"
              "P1\n"
              "##### start of !include sub/inner\n"
              "I1\n"
              "##### end of !include sub/inner\n"
              "##### end of !include part\n"
              "##### start of !include \"my file\"\n"
              "M1\n"
              "##### end of !include \"my file\"\n"
              "end\n");
    EXPECT_EQ(msg::msg_get_errors(), 0);
    EXPECT_FALSE(kiv::run.error);
}

TEST_F(ReaderFiles, CollectWritesMarkersAroundBlockIncludes) {
    write("doc.ki",
          "!vinclude v\n!pinclude v\n!rinclude r\n!sinclude s.c\n!cinclude v\n!ldinclude v\n");
    // There is no file called "nothing". Inside a block this line is plain text, and the error
    // count of zero below shows that it is not opened.
    write("v.ki", "!include nothing\n");
    write("r.ki", "raw\n");
    write("s.c", "int x;\n");
    EXPECT_EQ(collect("doc.ki"),
              "##### start of !vinclude v\n!begin_verbatim\n!include nothing\n!end_verbatim\n"
              "##### end of !vinclude v\n"
              "##### start of !pinclude v\n!begin_verbatim\n!include nothing\n!end_verbatim\n"
              "##### end of !pinclude v\n"
              "##### start of !rinclude r\n!begin_raw\nraw\n!end_raw\n"
              "##### end of !rinclude r\n"
              "##### start of !sinclude s.c\n!begin_sourcecode\nint x;\n!end_sourcecode\n"
              "##### end of !sinclude s.c\n"
              "##### start of !cinclude v\n!begin_comment\n!include nothing\n!end_comment\n"
              "##### end of !cinclude v\n"
              "##### start of !ldinclude v\n!begin_linedraw\n!include nothing\n!end_linedraw\n"
              "##### end of !ldinclude v\n");
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST_F(ReaderFiles, CollectCopiesOtherLinesUnevaluated) {
    // The include stands under a condition that asc or tex would fail, yet it is expanded. Only
    // its first word is taken as the name, but the markers repeat the whole line, blanks and
    // trailing words too.
    const std::string body =
        "# comment\n!ifdest [html]\n  !include x trailing words\n!endif\n"
        "text with !include inside\n\n\t!node Title\n";
    write("doc.ki", body);
    write("x.ki", "X\n");
    // The first word decides, after leading blanks.
    EXPECT_EQ(collect("doc.ki"),
              "# comment\n!ifdest [html]\n"
              "##### start of   !include x trailing words\n"
              "X\n"
              "##### end of   !include x trailing words\n"
              "!endif\ntext with !include inside\n\n\t!node Title\n");
}

TEST_F(ReaderFiles, LineEndsAndTrailingCharacters) {
    // Blanks, tabs and the control byte before a line end are cut off along with the carriage
    // return.
    std::string bytes = "crlf\r\ntrailing  \t\x01\nlone cr\r\n";
    // The length is given because a plain literal would end at the zero byte: 3 + 1 + 6 = 10
    // bytes. The zero byte must survive inside the line.
    bytes += std::string("nul\0inside", 10) + "\n";
    bytes += "no final line feed";
    write("doc.ki", bytes);
    EXPECT_EQ(collect("doc.ki"), "crlf\ntrailing\nlone cr\n" + std::string("nul\0inside", 10) +
                                     "\nno final line feed\n");
    // Collecting leaves the line count of pass 1 alone.
    EXPECT_EQ(kiv::run.lines_pass1, 0);
}

TEST_F(ReaderFiles, LongLinesArriveInPieces) {
    std::string longline(100000, 'x');
    write("doc.ki", longline + "\nshort\n");
    std::string got = collect("doc.ki");
    std::string want;
    // Rebuilds the expected pieces, the last one holding the remainder. A limit of 30000, for
    // example, would give three full pieces and one of 10000, each ending in a line feed.
    for (size_t pos = 0; pos < longline.size(); pos += kiv::kMaxLineLength)
        want += longline.substr(pos, kiv::kMaxLineLength) + "\n";
    want += "short\n";
    EXPECT_EQ(got, want);
}

TEST_F(ReaderFiles, MissingIncludeIsReportedAndReadingGoesOn) {
    write("docs/doc.ki", "a\n!include missing\nb\n");
    // A missing file does not make reading the main source fail: both markers are written with
    // nothing between them, and "b" follows.
    EXPECT_EQ(collect("docs/doc.ki"),
              "a\n##### start of !include missing\n##### end of !include missing\nb\n");
    EXPECT_TRUE(kiv::run.error);
    EXPECT_EQ(msg::msg_get_errors(), 1);
    // The location is that of the include line, while the name shown is the resolved one, with
    // folder and suffix.
    EXPECT_NE(log_text().find("Error: docs/doc.ki 2: couldn't open <docs/missing.ki>: No such "
                              "file or directory"),
              std::string::npos)
        << log_text();
}

// Pass 1 may be the only pass that runs (a later !error), so it reports the failure; the
// later passes do not repeat it for the same include line.
TEST_F(ReaderFiles, MissingIncludeIsReportedOnceOverThePasses) {
    kiv::run.source.set("doc.ki");
    // Stands in for the including file. Its name and line are what a failed include is reported,
    // and remembered, by.
    kiv::reader_state.files.push_back({"doc.ki", 1});
    for (Pass p : {Pass::pass1, Pass::pass2}) {
        kiv::run.pass = p;
        EXPECT_FALSE(kiv::read_source("missing"));
    }
    kiv::reader_state.files.back().line = 2;  // another include line is reported again
    EXPECT_FALSE(kiv::read_source("missing"));
    EXPECT_TRUE(kiv::run.error);
    EXPECT_EQ(msg::msg_get_errors(), 2);
    EXPECT_EQ(log_text(),
              "Error: doc.ki 1: couldn't open <missing.ki>: No such file or directory\n"
              "Error: doc.ki 2: couldn't open <missing.ki>: No such file or directory\n");
}

TEST_F(ReaderFiles, InputNeedsTheInputPath) {
    write("doc.ki", "!input lib\n");
    write("inc/lib.ki", "L\n");
    ::unsetenv("KIVINPUTPATH");
    // Without the variable the include counts as failed, but the markers are written and reading
    // goes on.
    EXPECT_EQ(collect("doc.ki"), "##### start of !input lib\n##### end of !input lib\n");
    EXPECT_NE(log_text().find("$KIVINPUTPATH not set!"), std::string::npos);
    // An empty value is not a path.
    std::rewind(out);
    ::setenv("KIVINPUTPATH", "", 1);
    collect("doc.ki");
    // The count runs on from the unset case above, so the empty value has added one error of its
    // own.
    EXPECT_EQ(msg::msg_get_errors(), 2);

    // Rewinding moves the position but does not shorten the file, so a shorter output would leave
    // the tail of an older one behind it.
    std::rewind(out);
    ::setenv("KIVINPUTPATH", (dir / "inc").c_str(), 1);
    // The environment belongs to the whole process, so the variable is removed right after this
    // read and before the check, whatever its outcome.
    std::string got = collect("doc.ki");
    ::unsetenv("KIVINPUTPATH");
    EXPECT_NE(got.find("L\n"), std::string::npos) << got;
}

// The collect pass copies without evaluating conditionals, so it checks for recursion too.
TEST_F(ReaderFiles, SelfIncludeStopsTheCollectPass) {
    // With conditions evaluated, the include would be hidden and harmless. Copied without
    // evaluation, it would open the same file over and over.
    write("doc.ki", "x\n!ifdest [none]\n!include doc\n!endif\n");
    kiv::run.source.set("doc.ki");
    // Called directly because collect() expects success. Unlike a missing include, recursion makes
    // the main read itself fail.
    EXPECT_FALSE(kiv::read_source("doc.ki"));
    EXPECT_EQ(kiv::file_depth(), 0);
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_NE(log_text().find("Fatal Error: doc.ki 3: Recursive include detected"),
              std::string::npos)
        << log_text();
    // The end marker of the refused include is still written, but the !endif behind it is not
    // copied, since reading stops there.
    EXPECT_EQ(slurp(out), "x\n!ifdest [none]\n##### start of !include doc\n"
                          "##### end of !include doc\n");
}

TEST_F(ReaderFiles, RecursiveIncludeInPassOneIsFatal) {
    write("doc.ki", "x\n");
    kiv::run.pass = Pass::pass1;
    kiv::run.source.set("doc.ki");
    // Another spelling of the same file is the same file.
    kiv::OpenFile main{"doc.ki", 1};
    struct stat st;
    // The fields copied below hold nothing usable unless this call succeeds, so the test ends here
    // if it fails.
    ASSERT_EQ(::stat("doc.ki", &st), 0);
    main.dev = st.st_dev;
    main.ino = st.st_ino;
    // Marks the device and inode numbers as filled in, so that they can be compared.
    main.id_known = true;
    kiv::reader_state.files.push_back(main);
    // Resolves to "./doc.ki", which differs from "doc.ki" as text. Only the device and inode
    // numbers reveal the same file.
    EXPECT_FALSE(kiv::read_source("./doc"));
    EXPECT_TRUE(kiv::run.fatal);
    EXPECT_NE(log_text().find("Fatal Error: doc.ki 1: Recursive include detected"),
              std::string::npos)
        << log_text();
    // The entry pushed by hand is left, and the refused file has not been added to it.
    EXPECT_EQ(kiv::file_depth(), 1);
}

TEST_F(ReaderFiles, PassOneCountsLinesAndSkipsSuppressedParts) {
    write("doc.ki", "a\n!ifdest [html]\nb\n!endif\nc\n");
    kiv::run.pass = Pass::pass1;
    kiv::options.format = Format::asc;
    kiv::run.source.set("doc.ki");
    EXPECT_TRUE(kiv::read_source("doc.ki"));
    // All five lines count, the two conditional lines and the suppressed "b" among them.
    EXPECT_EQ(kiv::run.lines_pass1, 5);
    EXPECT_FALSE(kiv::conditionals_open());
}

// Pass 1 looks at ordinary text lines only for an index placeholder, which asks for the index;
// the input conversion may complete its name (Latin-1 0xD7 is "x" in the system set).
TEST_F(ReaderFiles, PassOneFindsIndexPlaceholdersInText) {
    struct Case {
        std::string text;
        bool used;
    };
    const Case cases[] = {
        {"a (!idx [Apple]) b\n", true},
        {"  (!index [Apple])\n", true},
        {"a (!id\xD7 [Apple])\n", true},
        {"a (!idy [Apple]) (!B)b(!b) \xE4\n", false},
        {"!begin_verbatim\n(!idx [Apple])\n!end_verbatim\n", false},
        {"!ifdest [html]\n(!idx [Apple])\n!endif\n", false},
        {"# (!idx [Apple])\n", false},
    };
    for (const Case& c : cases) {
        reset();
        // The index flag is global. Without this, a row that finds a placeholder would leave it
        // set for a later row that must not.
        kiv::reset_settings();
        // The code line tells the reader how to convert 8-bit bytes, which the row with the
        // incomplete keyword needs to be recognized.
        write("doc.ki", "!code [iso]\n!begin_document\n" + c.text + "!end_document\n");
        kiv::run.pass = Pass::pass1;
        kiv::options.format = Format::asc;
        kiv::run.source.set("doc.ki");
        EXPECT_TRUE(kiv::read_source("doc.ki"));
        EXPECT_EQ(kiv::settings.index_used, c.used) << c.text;
    }
}

TEST_F(ReaderFiles, OpenConditionalOutlivesTheFile) {
    write("docs/doc.ki", "a\n!ifdest [html]\nc\n");
    kiv::run.pass = Pass::pass2;
    kiv::options.format = Format::asc;
    kiv::run.source.set("docs/doc.ki");
    // A level left open at the end of the file is not a read error. It stays open for the caller
    // to find.
    EXPECT_TRUE(kiv::read_source("docs/doc.ki"));
    ASSERT_TRUE(kiv::conditionals_open());
    // The file has been closed by now, so the level must hold its own copy of name and line.
    EXPECT_EQ(kiv::innermost_conditional_file(), "docs/doc.ki");
    EXPECT_EQ(kiv::innermost_conditional_line(), 2u);
    // Pass 2 has a counter of its own, and the suppressed "c" is counted there too.
    EXPECT_EQ(kiv::run.lines_pass2, 3);
}

}  // namespace
