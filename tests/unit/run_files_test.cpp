// Runs in the same process one after another, as a library caller or the fuzz harness does:
// whatever way a run ends, it returns, and leaves no descriptor open and no temporary file
// behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace fs = std::filesystem;

namespace {

size_t open_descriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int run_kiv(std::vector<std::string> args) {
    args.insert(args.begin(), "kiv");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return cli::kiv_main(static_cast<int>(argv.size()), argv.data());
}

class RunFiles : public ::testing::Test {
protected:
    fs::path old_cwd, dir;
    void SetUp() override {
        old_cwd = fs::current_path();
        dir = fs::temp_directory_path() / ("kiv_run_files_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        std::ofstream("doc.ki") << "!begin_document\nText.\n!include part\n!end_document\n";
        std::ofstream("part.ki") << "Part.\n";
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        fs::remove_all(dir);
    }
    bool temporary_left() {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".kiv-") != std::string::npos) return true;
        return false;
    }
};

TEST_F(RunFiles, EveryEndClosesAndCommitsItsFiles) {
    fs::create_directory("bad.kta");  // the tree file cannot be created after the log was
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"-q", "--asc", "--tree", "--save-upr", "-o", "out.txt", "doc.ki"}, 0},
        {{"-q", "--asc", "--tree", "-o", "bad.txt", "doc.ki"}, 1},
        {{"-q", "--asc", "-o", "part.ki", "doc.ki"}, 1},  // the output is an include
        {{"-q", "--asc", "-o", "doc.ki", "doc.ki"}, 1},
        {{"-q", "--kiv", "-o", "out.kiv", "doc.ki"}, 0},
        // Options that end the program return from kiv_main instead of exiting.
        {{"--bogus", "doc.ki"}, 1},
        {{"--version", "doc.ki"}, 0},
    };
    const size_t before = open_descriptors();
    for (const Case& c : cases) {
        EXPECT_EQ(run_kiv(c.args), c.status) << c.args[c.args.size() - 2];
        EXPECT_EQ(open_descriptors(), before) << c.args[c.args.size() - 2];
        EXPECT_FALSE(temporary_left()) << c.args[c.args.size() - 2];
    }
    EXPECT_EQ(slurp("out.txt"), "Text.\n\nPart.\n\n\n\n");
    EXPECT_EQ(slurp("bad.kla"), "Error: couldn't open treefile <bad.kta>\nbad.kta: Is a directory\n");
    EXPECT_EQ(slurp("part.ki"), "Part.\n");
    EXPECT_NE(slurp("part.kla").find("couldn't read <part.ki>: the run writes <part.ki>"),
              std::string::npos);
}

// A run over outputs that exist replaces their content in place of the old: the mode of the
// old file stays, another hard link keeps the old content, an output named through a symbolic
// link replaces the file the link points to, and no temporary or old file is left.
TEST_F(RunFiles, RewritingOutputsReplacesTheOldFiles) {
    std::ofstream("out.txt") << "old\n";
    fs::permissions("out.txt", fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read);
    fs::create_hard_link("out.txt", "kept.txt");
    std::ofstream("real.txt") << "old\n";
    fs::create_symlink("real.txt", "via.txt");
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(run_kiv({"-q", "--asc", "-o", "out.txt", "doc.ki"}), 0);
        ASSERT_EQ(run_kiv({"-q", "--asc", "-o", "via.txt", "doc.ki"}), 0);
    }
    EXPECT_EQ(slurp("out.txt"), "Text.\n\nPart.\n\n\n\n");
    EXPECT_EQ(fs::status("out.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(slurp("kept.txt"), "old\n");
    EXPECT_TRUE(fs::is_symlink("via.txt"));
    EXPECT_EQ(slurp("real.txt"), "Text.\n\nPart.\n\n\n\n");
    EXPECT_FALSE(temporary_left());
}

// HTML pages are written one after another through one stream: a page whose write fails is
// reported and not put in place, and the failure is not carried over to the pages after it.
TEST_F(RunFiles, AFailedPageLeavesThePagesAfterItIntact) {
    {
        std::ofstream doc("pages.ki");
        doc << "!begin_document\n!node Big\n";
        for (int i = 0; i < 600; ++i) doc << "Word and more words to fill the page.\n\n";
        doc << "!node Small\nTiny.\n!end_document\n";
    }
    // Files of more than 16 KB cannot be written: a write past that fails (the signal it
    // would raise is ignored).
    struct rlimit old_limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit limit = old_limit;
    limit.rlim_cur = 16 * 1024;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const int status = run_kiv({"-q", "--html", "-o", "pages.htm", "pages.ki"});
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(status, 1);
    EXPECT_FALSE(temporary_left());
    EXPECT_FALSE(fs::exists("01.htm"));
    EXPECT_NE(slurp("pages.klh").find("couldn't write <01.htm>: File too large"),
              std::string::npos);
    EXPECT_EQ(slurp("pages.klh").find("<02.htm>"), std::string::npos);
    const std::string small = slurp("02.htm");
    EXPECT_NE(small.find("Tiny."), std::string::npos);
    EXPECT_NE(small.find("</html>"), std::string::npos);
}

// An output named by a link: a link to a file is followed (the link stays, its file gets the
// output), a link to nothing is replaced by the output, and a link to the source is a clash
// that leaves the source as it was.
TEST_F(RunFiles, OutputsNamedByLinks) {
    std::ofstream("real.txt") << "old\n";
    fs::create_symlink("real.txt", "to_real.txt");
    fs::create_symlink("missing.txt", "dangling.txt");
    fs::create_symlink("doc.ki", "to_doc.txt");

    EXPECT_EQ(run_kiv({"-q", "--asc", "-o", "to_real.txt", "doc.ki"}), 0);
    EXPECT_TRUE(fs::is_symlink("to_real.txt"));
    EXPECT_NE(slurp("real.txt").find("Part."), std::string::npos);

    EXPECT_EQ(run_kiv({"-q", "--asc", "-o", "dangling.txt", "doc.ki"}), 0);
    EXPECT_FALSE(fs::is_symlink("dangling.txt"));
    EXPECT_FALSE(fs::exists("missing.txt"));
    EXPECT_NE(slurp("dangling.txt").find("Part."), std::string::npos);

    EXPECT_EQ(run_kiv({"-q", "--asc", "-o", "to_doc.txt", "doc.ki"}), 1);
    EXPECT_EQ(slurp("doc.ki"), "!begin_document\nText.\n!include part\n!end_document\n");
    EXPECT_FALSE(temporary_left());
}

}  // namespace
