/*
 * Checks how file names are derived from the output name, the source name, the format and the
 * configuration. Tests write their input into the global options, run and configuration state,
 * call a derive function and read the results back from kiv::run. derive_auxiliary_names works
 * from the output name, while derive_destination replaces the output name itself, so that name has
 * to be set again before a new derivation.
 */
#include <gtest/gtest.h>

#include <string>

#include "cfg/cfg.h"
#include "kiv/reset.h"
#include "kiv/run.h"
#include "kiv/state.h"

namespace {

using kiv::Format;

struct NameCase {
    Format format;
    const char* log;     // the log name for the output "dir/out.x"
    const char* hyphen;  // empty: no hyphenation file
    const char* derived;  // the derived destination of "src/doc.ki"
    const char* derived_long;  // the same with --force-long
};

class Names : public testing::Test {
protected:
    // The same resets run before and after a test because options, run state and configuration are
    // global and would carry over into the next one.
    void SetUp() override {
        kiv::reset_options();
        kiv::reset_all();
        cfg::reset_cfg();
    }
    void TearDown() override {
        kiv::reset_options();
        kiv::reset_all();
        cfg::reset_cfg();
    }
};

TEST_F(Names, LogHyphenAndDerivedNamesPerFormat) {
    // The long form differs from the short one for html, info, ldoc, hh and amg. Log names are not
    // unique to a format: pch, pas and ps share .klp, html and hh share .klh, info and ipf share
    // .kli.
    const NameCase cases[] = {
        {Format::asc, "dir/out.kla", "dir/out.kha", "src/doc.txt", "src/doc.txt"},
        {Format::man, "dir/out.klm", "dir/out.khm", "src/doc.man", "src/doc.man"},
        {Format::stg, "dir/out.kls", "dir/out.khs", "src/doc.stg", "src/doc.stg"},
        {Format::tex, "dir/out.klt", "", "src/doc.tex", "src/doc.tex"},
        {Format::rtf, "dir/out.klr", "", "src/doc.rtf", "src/doc.rtf"},
        {Format::pch, "dir/out.klp", "dir/out.khp", "src/doc.scr", "src/doc.scr"},
        {Format::html, "dir/out.klh", "", "src/doc.htm", "src/doc.html"},
        {Format::win, "dir/out.klw", "", "src/doc.rtf", "src/doc.rtf"},
        {Format::info, "dir/out.kli", "", "src/doc.tex", "src/doc.texi"},
        {Format::tvh, "dir/out.klv", "", "src/doc.txt", "src/doc.txt"},
        {Format::ldoc, "dir/out.klx", "", "src/doc.sgm", "src/doc.sgml"},
        {Format::aqv, "dir/out.klq", "", "src/doc.rtf", "src/doc.rtf"},
        {Format::lyx, "dir/out.kll", "", "src/doc.lyx", "src/doc.lyx"},
        {Format::nroff, "dir/out.kl1", "", "src/doc.1", "src/doc.1"},
        {Format::src, "dir/out.klc", "", "src/doc.c", "src/doc.c"},
        {Format::pas, "dir/out.klp", "", "src/doc.pas", "src/doc.pas"},
        {Format::ipf, "dir/out.kli", "", "src/doc.ipf", "src/doc.ipf"},
        {Format::drc, "dir/out.kld", "dir/out.khd", "src/doc.drc", "src/doc.drc"},
        {Format::hh, "dir/out.klh", "", "src/doc.htm", "src/doc.html"},
        {Format::pdf, "dir/out.klf", "", "src/doc.tex", "src/doc.tex"},
        {Format::wh4, "dir/out.kl4", "", "src/doc.rtf", "src/doc.rtf"},
        {Format::kiv, "dir/out.klk", "", "src/doc.kiv", "src/doc.kiv"},
        {Format::ps, "dir/out.klp", "", "src/doc.ps", "src/doc.ps"},
        {Format::amg, "dir/out.klg", "dir/out.khg", "src/doc.gui", "src/doc.guide"},
    };
    for (const NameCase& c : cases) {
        kiv::options.format = c.format;
        kiv::run.output.set("dir/out.x");
        kiv::derive_auxiliary_names();
        EXPECT_EQ(kiv::run.aux.log, c.log);
        EXPECT_EQ(kiv::run.aux.hyphen, c.hyphen);
        std::string tree = c.log;
        // The tree file's name differs from the log's in the second last character: "dir/out.kla"
        // gives "dir/out.kta".
        tree[tree.size() - 2] = 't';
        EXPECT_EQ(kiv::run.aux.tree, tree);

        for (bool force_long : {false, true}) {
            kiv::options.force_long = force_long;
            kiv::run.source.set("src/doc.ki");
            // "!" stands for a name to be taken from the source; the previous round has
            // overwritten it with a finished name.
            kiv::run.output.set("!");
            kiv::derive_destination();
            EXPECT_EQ(kiv::run.output.full, force_long ? c.derived_long : c.derived);
        }
        // The inner loop ends with the option on, so it is turned off before the next format's
        // auxiliary names are derived.
        kiv::options.force_long = false;
    }
}

TEST_F(Names, HelpFileNamesFromTheStem) {
    kiv::run.output.set("out/manual.rtf");
    kiv::derive_auxiliary_names();
    const kiv::AuxNames& a = kiv::run.aux;
    EXPECT_EQ(a.pch_cmd, "out/manual.cmd");
    EXPECT_EQ(a.win_project, "out/manual.hpj");
    EXPECT_EQ(a.wh4_contents, "out/manual.cnt");
    EXPECT_EQ(a.hh_project, "out/manual.hhp");
    EXPECT_EQ(a.hh_contents, "out/manual.hhc");
    EXPECT_EQ(a.project, "out/manual.kpr");
    // The map stem has no suffix. The image names below keep just the folder of the output and
    // have fixed base names, so "manual" does not appear in them.
    EXPECT_EQ(a.win_map_stem, "out/manual");
    EXPECT_EQ(a.images[0], "out/kiv_hm.gif");
    EXPECT_EQ(a.images[20], "out/kiv_mw.img");
}

// The three steps build on each other: settings stay in force until a later step changes them, so
// their order matters.
TEST_F(Names, ConfigurationShapesTheDerivedName) {
    kiv::options.format = Format::asc;
    kiv::run.source.set("Src/Doc.ki");
    kiv::run.output.set("dest/!");
    cfg::cfg_state.adjust_destfile_all = false;  // the output keeps its own folder
    cfg::cfg_state.adjust_destfile_low = true;
    kiv::derive_destination();
    EXPECT_EQ(kiv::run.output.full, "dest/doc.txt");
    kiv::run.output.set("!");
    // Now the folder comes from the source as well, and "Src" is lowered to "src" by the path
    // setting.
    cfg::cfg_state.adjust_destfile_all = true;
    cfg::cfg_state.adjust_destpath_low = true;
    kiv::derive_destination();
    EXPECT_EQ(kiv::run.output.full, "src/doc.txt");
    kiv::run.output.set("keep.x");
    // The folder still comes from the source and is lowered, "keep" stays, and ".x" gives way to
    // the format's ".txt".
    cfg::cfg_state.adjust_destfile_suff = true;  // the base name is not replaced
    cfg::cfg_state.adjust_destfile_low = false;
    kiv::derive_destination();
    EXPECT_EQ(kiv::run.output.full, "src/keep.txt");
}

}  // namespace
