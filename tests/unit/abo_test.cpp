// The generated source of the about page.
#include <gtest/gtest.h>

#include <string>

#include "abo/abo.h"
#include "kiv/lang.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "str/str.h"

namespace {

class About : public ::testing::Test {
protected:
    void SetUp() override { kiv::reset_all(); }
    void TearDown() override { kiv::reset_all(); }
};

TEST_F(About, NodeAndLanguageOfThePage) {
    kiv::lang_state.code = kiv::kLangGerman;
    std::string s = abo::about_source();
    const std::string head =
        "!newpage\n!code [sys]\n!sloppy\n\n!node* KIV6\n!html_name aboutkiv\n"
        "!jumpid KIVNFFFF\n\n!autoref [off]\n!begin_center\n";
    EXPECT_EQ(s.substr(0, head.size()), head);
    EXPECT_TRUE(str::contains(s, "\nDieser Text wurde erzeugt mit\n\n(!B)KIV(!b) (!nl)\n"
                                 "Release 6 Patchlevel 13 (!nl)\nDOS\n\n"));
    EXPECT_TRUE(str::contains(s, "\n!kivlink\n\n"));
    EXPECT_TRUE(str::contains(s, "(!url [https://kiv.example.org/][])\n!end_center\n\n"));

    // Every language but German gets the English page; with references already off there is
    // no line to switch them off.
    kiv::lang_state.code = kiv::kLangFrench;
    kiv::settings.autoref = false;
    s = abo::about_source();
    EXPECT_FALSE(str::contains(s, "!autoref"));
    EXPECT_TRUE(str::contains(s, "\nThis text was made with\n"));
    EXPECT_TRUE(str::contains(s, "(!url [https://kiv.example.org/] [])\n!end_center\n"));
}

}  // namespace
