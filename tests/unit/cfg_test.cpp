/*
 * Checks how kiv.ini is searched for and parsed, and which values end up in the global
 * cfg::cfg_state. config_init picks the path; config_read then loads that file and returns 0, or
 * returns 1 with the defaults in force when none was found. read_config does both steps in one
 * call. The current folder, the environment and cfg_state belong to the whole process, so the
 * fixture saves or resets them around each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cfg/cfg.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a scratch folder with KIVPATH unset and HOME pointing to an empty folder.
class Cfg : public ::testing::Test {
protected:
    fs::path old_cwd, dir;
    // An empty optional means the variable was not set, which restore has to tell apart from a
    // variable set to an empty string.
    std::optional<std::string> old_home, old_kivpath;

    // Copies the value, since the pointer from getenv may become invalid once setenv changes the
    // environment.
    static std::optional<std::string> env(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }

    void SetUp() override {
        old_cwd = fs::current_path();
        old_home = env("HOME");
        old_kivpath = env("KIVPATH");
        // The process ID and the test name keep test processes that run at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() /
              ("kiv_cfg_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process ID may have left files here that the search would
        // find.
        fs::remove_all(dir);
        fs::create_directories(dir / "cwd");
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "kivpath");
        fs::current_path(dir / "cwd");
        ::unsetenv("KIVPATH");
        ::setenv("HOME", (dir / "home").c_str(), 1);
        cfg::reset_cfg();
    }
    void TearDown() override {
        // Leave the scratch folder before it is deleted; otherwise the process would stand in a
        // removed folder and current_path() in the next SetUp would fail.
        fs::current_path(old_cwd);
        restore("HOME", old_home);
        restore("KIVPATH", old_kivpath);
        fs::remove_all(dir);
        cfg::reset_cfg();
    }
    void write(const fs::path& p, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the caller reads them.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Writes kiv.ini in the current folder and reads it.
    void read(const std::string& bytes) {
        write(dir / "cwd" / "kiv.ini", bytes);
        cfg::config_init("");
        EXPECT_EQ(cfg::config_read(), 0);
    }
};

TEST_F(Cfg, DefaultsWithoutAFile) {
    cfg::config_init("");
    EXPECT_EQ(cfg::config_read(), 1);
    const cfg::CfgState& c = cfg::cfg_state;
    EXPECT_TRUE(c.show_status);
    EXPECT_FALSE(c.force_long);
    EXPECT_FALSE(c.force_short);
    EXPECT_TRUE(c.adjust_destfile);
    EXPECT_TRUE(c.adjust_destfile_all);
    EXPECT_FALSE(c.adjust_destfile_name);
    EXPECT_FALSE(c.adjust_destfile_suff);
    EXPECT_FALSE(c.adjust_destfile_low);
    EXPECT_FALSE(c.adjust_destpath_low);
    EXPECT_TRUE(c.save_logfile);
    EXPECT_TRUE(c.save_hypfile);
    EXPECT_FALSE(c.save_treefile);
    EXPECT_FALSE(c.save_kprfile);
    EXPECT_EQ(c.full_path, "");
}

TEST_F(Cfg, KeysNotNamedAreOffOnceAFileIsRead) {
    // Show.Status, Save.Logfile and Adjust.Destfile.All are on by default; a file that names just
    // one key turns them off.
    read("Adjust.Destfile.Suff=TRUE\n");
    const cfg::CfgState& c = cfg::cfg_state;
    EXPECT_TRUE(c.adjust_destfile_suff);
    EXPECT_FALSE(c.adjust_destfile_all);
    EXPECT_FALSE(c.adjust_destfile_low);
    EXPECT_FALSE(c.show_status);
    EXPECT_FALSE(c.save_logfile);
}

TEST_F(Cfg, EmptyFileSwitchesOnlyAllOn) {
    read("");
    const cfg::CfgState& c = cfg::cfg_state;
    // With no key named at all, this one stays on, unlike in the test above, where naming Suff
    // left it off.
    EXPECT_TRUE(c.adjust_destfile_all);
    EXPECT_FALSE(c.show_status);
    EXPECT_FALSE(c.adjust_destfile);
    EXPECT_FALSE(c.save_hypfile);
}

TEST_F(Cfg, LineSyntax) {
    read("Adjust.Destfile.All = TRUE\n"   // blank before "=": another key
         "Adjust.Destfile.Name=TRUE\n"
         "Adjust.Destfile.Low=true\n"     // only "TRUE" is on
         "; Save.Logfile=TRUE\n"
         "#Save.Hypfile=TRUE\n"
         "Save.Treefile TRUE\n"           // no "="
         "Save.KPRfile=   TRUE  \t\xff\r\n"  // blanks, controls and 8-bit bytes trimmed
         "Adjust.Destpath.Low=TRUE\n"
         "Adjust.Destpath.Low=FALSE\n"    // a later line wins
         "Force.Long=TRUE\n"
         "force.short=TRUE\n");           // keys are case-sensitive
    const cfg::CfgState& c = cfg::cfg_state;
    EXPECT_FALSE(c.adjust_destfile_all);
    EXPECT_TRUE(c.adjust_destfile_name);
    EXPECT_FALSE(c.adjust_destfile_low);
    EXPECT_FALSE(c.save_logfile);
    EXPECT_FALSE(c.save_hypfile);
    EXPECT_FALSE(c.save_treefile);
    EXPECT_TRUE(c.save_kprfile);
    EXPECT_FALSE(c.adjust_destpath_low);
    EXPECT_TRUE(c.force_long);
    EXPECT_FALSE(c.force_short);
}

TEST_F(Cfg, LongLinesArriveInPieces) {
    // A line of more than 255 bytes is read as several lines; the piece after the cut is a
    // line of its own.
    read(std::string(255, 'x') + "Adjust.Destfile.Low=TRUE\n");
    // The 255 filler bytes use up the first piece exactly, so the second begins with the key. A
    // cut at any other place would spoil the key and leave the flag off.
    EXPECT_TRUE(cfg::cfg_state.adjust_destfile_low);
}

TEST_F(Cfg, SearchOrder) {
    write(dir / "home" / "kiv.ini", "Adjust.Destfile.Low=TRUE\n");
    cfg::config_init("");
    EXPECT_EQ(cfg::config_read(), 0);
    EXPECT_TRUE(cfg::cfg_state.adjust_destfile_low);
    EXPECT_EQ(cfg::cfg_state.full_path, (dir / "home" / "kiv.ini").string());
    // The directory ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(cfg::cfg_state.directory, (dir / "home").string() + "/");

    // KIVPATH comes before HOME; its trailing slash is not doubled.
    write(dir / "kivpath" / "kiv.ini", "Adjust.Destpath.Low=TRUE\n");
    ::setenv("KIVPATH", ((dir / "kivpath").string() + "/").c_str(), 1);
    // The path is known after config_init, before anything is read.
    cfg::config_init("");
    EXPECT_EQ(cfg::cfg_state.full_path, (dir / "kivpath" / "kiv.ini").string());
    EXPECT_EQ(cfg::config_read(), 0);
    EXPECT_TRUE(cfg::cfg_state.adjust_destpath_low);
    // The value read from the HOME file earlier is gone: a new read replaces the settings and does
    // not merge them.
    EXPECT_FALSE(cfg::cfg_state.adjust_destfile_low);

    // The current folder comes first.
    write(dir / "cwd" / "kiv.ini", "Show.Status=TRUE\n");
    cfg::read_config();
    // The current folder is searched by bare name, so full_path stays relative here.
    EXPECT_EQ(cfg::cfg_state.full_path, "kiv.ini");
    EXPECT_TRUE(cfg::cfg_state.show_status);
    EXPECT_FALSE(cfg::cfg_state.adjust_destpath_low);
}

TEST_F(Cfg, EmptyHomeIsNotSearched) {
    write(dir / "home" / "kiv.ini", "Adjust.Destfile.Low=TRUE\n");
    ::setenv("HOME", "", 1);
    // Joined with a slash, an empty HOME would name /kiv.ini in the root folder; the search has to
    // pass over it.
    cfg::config_init("");
    EXPECT_EQ(cfg::config_read(), 1);
    EXPECT_TRUE(cfg::cfg_state.show_status);
}

TEST_F(Cfg, AFolderNamedLikeTheFileIsSkipped) {
    // The folder sits in the place searched first, so a check for mere existence would stop here
    // and never reach the file in HOME.
    fs::create_directories(dir / "cwd" / "kiv.ini");
    write(dir / "home" / "kiv.ini", "Save.Treefile=TRUE\n");
    cfg::read_config();
    EXPECT_TRUE(cfg::cfg_state.save_treefile);
}

}  // namespace
