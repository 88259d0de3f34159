/*
 * Writes the help project file of a format from given document information and compares its lines
 * with the wanted ones. Cases go through project(), which sets the global options and title data,
 * runs the writer, finishes and commits the output files and reads the result back as one string.
 * has_line() then looks for whole lines in it. SetUp and TearDown reset the shared kiv and tp
 * state around each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kiv/help_projects.h"
#include "kiv/lang.h"
#include "kiv/reset.h"
#include "kiv/run.h"
#include "tp/tp.h"
#include "kiv/settings.h"
#include "kiv/state.h"

namespace {

namespace fs = std::filesystem;
using kiv::Format;

// Writes the project file of a format for the document information given and returns it.
class HelpProject : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        kiv::reset_all();
        dir = fs::temp_directory_path() / ("kiv_hlp_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        kiv::options.output_name = (dir / "out.rtf").string();
        kiv::run.output.set(kiv::options.output_name);
        kiv::derive_auxiliary_names();
    }
    void TearDown() override {
        tp::title_state.info = {};
        kiv::options.format = Format::asc;
        kiv::options.output_name.clear();
        kiv::reset_all();
        fs::remove_all(dir);
    }
    std::string project(Format f, const std::string& title, const std::string& author = {}) {
        kiv::options.format = f;
        tp::title_state.info.title = title;
        tp::title_state.info.author = author;
        std::string name;
        switch (f) {
        case Format::wh4: kiv::write_winhelp4_project(); name = kiv::run.aux.win_project; break;
        case Format::hh: kiv::write_htmlhelp_project(); name = kiv::run.aux.hh_project; break;
        // Covers win and aqv, which share the writer and, with wh4, the name field.
        default: kiv::write_winhelp_project(); name = kiv::run.aux.win_project; break;
        }
        // Files of a run reach their names when it ends.
        kiv::finish_output_files();
        kiv::commit_output_files();
        // When no file was written the stream stays closed, nothing is copied and the result is an
        // empty string; the test mode case relies on this.
        std::ifstream in(name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

bool has_line(const std::string& text, const std::string& line) {
    // The added newline lets the first line match too. The text must have a newline after the
    // line, so "Title=Book" does not match "Title=Books".
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(HelpProject, TitleAndAuthorTexts) {
    const std::string long_title(60, 'T');
    struct Case {
        Format f;
        std::string title, author, want_title, want_author;
    };
    // Of 60 letters win and aqv keep 50, while wh4 keeps all. Both "\~" and "~" vanish from the
    // texts, as do trailing blanks.
    const Case cases[] = {
        {Format::win, long_title, "", "Title=" + long_title.substr(0, 50), ""},
        {Format::aqv, long_title, "", "Title=" + long_title.substr(0, 50), ""},
        {Format::wh4, long_title, "", "TITLE=" + long_title, ""},
        {Format::win, "Two\\~Words~here   ", "A~B", "Title=TwoWordshere", "Copyright=(c) by AB"},
        {Format::wh4, "Two\\~Words", "Me", "TITLE=TwoWords", "COPYRIGHT=(c) by Me"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string p = project(c.f, c.title, c.author);
        EXPECT_TRUE(has_line(p, c.want_title)) << p;
        if (!c.want_author.empty()) {
            EXPECT_TRUE(has_line(p, c.want_author)) << p;
        }
    }
}

TEST_F(HelpProject, EmptyTitle) {
    // An empty title drops the line in win and wh4, but hh keeps it with nothing after the equals
    // sign.
    EXPECT_EQ(project(Format::win, "").find("Title="), std::string::npos);
    EXPECT_EQ(project(Format::wh4, "").find("TITLE="), std::string::npos);
    EXPECT_TRUE(has_line(project(Format::hh, ""), "Title="));
}

TEST_F(HelpProject, HtmlHelpLanguages) {
    struct Case {
        int code;
        const char* want;
    };
    // The wanted values are Windows language identifiers in lower-case hexadecimal, not kiv's own
    // codes.
    const Case cases[] = {{kiv::kLangGerman, "Language=0x407"},
                          {kiv::kLangSwedish, "Language=0x41d"},
                          {kiv::kLangSpanish, "Language=0xc0a"},
                          {kiv::kLangDutch, "Language=0x413"}};
    for (const Case& c : cases) {
        kiv::lang_state.code = c.code;
        const std::string p = project(Format::hh, "Book");
        EXPECT_TRUE(has_line(p, c.want)) << p;
        EXPECT_TRUE(has_line(p, "Title=Book"));
    }
}

TEST_F(HelpProject, NotWrittenInTestMode) {
    kiv::options.test = true;
    EXPECT_EQ(project(Format::win, "Title"), "");
    // Reached even after a mismatch, because EXPECT_EQ does not leave the test.
    kiv::options.test = false;
}

}  // namespace
