// The names of the output file and of every file derived from it.
#include <string>

#include "cfg/cfg.h"
#include "kiv/run.h"
#include "kiv/state.h"
#include "str/str.h"

namespace kiv {

namespace {
// Settings of the configuration file that shape a derived output name.
struct DestinationRules {
    bool all = true;    // Adjust.Destfile.All: the source's folder
    bool suff = false;  // Adjust.Destfile.Suff: when off, the source's base name
    bool low = false;   // Adjust.Destfile.Low
    bool path_low = false;  // Adjust.Destpath.Low
};

DestinationRules destination_rules();
}  // namespace

// Gives the last character of the log suffix for the current format, or 0 when there is none.
// derive_auxiliary_names puts it after ".kl" and treats 0 as a request for plain ".log".
char log_letter() {
    switch (options.format) {
    case Format::asc: return 'a';
    case Format::man: return 'm';
    case Format::stg: return 's';
    case Format::tex: return 't';
    case Format::rtf: return 'r';
    // These three share a letter, so runs of the same stem in any of them get the same log name,
    // ending in ".klp".
    case Format::pch: case Format::pas: case Format::ps: return 'p';
    case Format::html: case Format::hh: return 'h';
    case Format::win: return 'w';
    case Format::info: case Format::ipf: return 'i';
    case Format::tvh: return 'v';
    case Format::ldoc: return 'x';
    case Format::aqv: return 'q';
    case Format::amg: return 'g';
    case Format::lyx: return 'l';
    case Format::nroff: return '1';
    case Format::src: return 'c';
    case Format::drc: return 'd';
    case Format::pdf: return 'f';
    case Format::wh4: return '4';
    case Format::kiv: return 'k';
    default: return 0;
    }
}

// The long forms apply only under options.force_long: HTML gives ".htm" without it and ".html"
// with it. An unlisted format gets an empty suffix.
std::string destination_suffix() {
    bool lng = options.force_long;
    switch (options.format) {
    case Format::asc: case Format::tvh: return ".txt";
    case Format::man: return ".man";
    case Format::stg: return ".stg";
    case Format::tex: case Format::pdf: return ".tex";
    case Format::rtf: case Format::win: case Format::aqv: case Format::wh4: return ".rtf";
    case Format::pch: return ".scr";
    case Format::html: case Format::hh: return lng ? ".html" : ".htm";
    case Format::info: return lng ? ".texi" : ".tex";
    case Format::ldoc: return lng ? ".sgml" : ".sgm";
    case Format::lyx: return ".lyx";
    case Format::nroff: return ".1";
    case Format::src: return ".c";
    case Format::pas: return ".pas";
    case Format::ipf: return ".ipf";
    case Format::drc: return ".drc";
    case Format::kiv: return ".kiv";
    case Format::ps: return ".ps";
    case Format::amg: return lng ? ".guide" : ".gui";
    default: return "";
    }
}

// Rebuilds the output name from the source's parts and the format, then the auxiliary names from
// the same parts. The source must already be split into parts and the format settled.
void derive_destination() {
    DestinationRules rules = destination_rules();
    file::PathParts& out = run.output.parts;
    const file::PathParts& src = run.source.parts;
    // With this off, the drive and folder already in run.output.parts stay as they are.
    if (rules.all) {
        out.drive = src.drive;
        out.directory = src.directory;
    }
    if (!rules.suff) out.name = src.name;
    out.suffix = destination_suffix();
    // Lowering comes before the join below, so the full name and all the auxiliary names get the
    // lowered parts. The drive keeps its case.
    if (rules.low) str::string_lower(out.name);
    if (rules.path_low) str::string_lower(out.directory);
    run.output.full = out.joined();
    str::cut(run.output.full, 512);
    options.output_name = run.output.full;
    derive_auxiliary_names();
}

// Works from run.output.parts, not from the joined name, so the parts must be final before the
// call.
void derive_auxiliary_names() {
    const file::PathParts& out = run.output.parts;
    std::string stem = out.drive + out.directory + out.name;
    AuxNames& aux = run.aux;
    char letter = log_letter();
    aux.log = letter ? stem + ".kl" + letter : stem + ".log";
    aux.tree = aux.log;
    // The second character from the end tells the kinds apart: "doc.kla" gives the tree "doc.kta",
    // and "doc.log" gives "doc.ltg".
    aux.tree[aux.tree.size() - 2] = 't';
    switch (options.format) {
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::drc:
    case Format::amg:
        // Every format listed here has a log letter, so the change always hits the "l" of ".kl":
        // "doc.kla" gives "doc.kha". Other formats get an empty name.
        aux.hyphen = aux.log;
        aux.hyphen[aux.hyphen.size() - 2] = 'h';
        break;
    default:
        aux.hyphen.clear();
        break;
    }
    aux.pch_cmd = stem + ".cmd";
    aux.win_project = stem + ".hpj";
    aux.wh4_contents = stem + ".cnt";
    aux.hh_project = stem + ".hhp";
    aux.hh_contents = stem + ".hhc";
    aux.project = stem + ".kpr";
    aux.win_map_stem = stem;
    // The position in this table is the index in aux.images, so reordering it changes which
    // picture an index means. The size 21 is repeated in the loop below.
    static const char* const kImages[21] = {
        "kiv_hm.gif",  "kiv_up.gif",  "kiv_lf.gif",   "kiv_rg.gif", "kiv_nohm.gif",
        "kiv_noup.gif", "kiv_nolf.gif", "kiv_norg.gif", "kiv_tp.gif", "kiv_fo.gif",
        "kiv_fc.gif",  "kiv_fs.gif",  "kiv_mw.gif",   "kiv_ger.gif", "kiv_eng.gif",
        "kiv_fo.bmp",  "kiv_fc.bmp",  "kiv_mw.bmp",   "kiv_fo.img", "kiv_fc.img",
        "kiv_mw.img",
    };
    // Images take the output's drive and folder but not its name, so outputs in one folder share
    // them.
    for (int i = 0; i < 21; ++i) aux.images[i] = out.drive + out.directory + kImages[i];
}

namespace {
// Copies the settings afresh at each call, replacing all the defaults of the struct, so a changed
// configuration affects only later derivations.
DestinationRules destination_rules() {
    DestinationRules r;
    r.all = cfg::cfg_state.adjust_destfile_all;
    r.suff = cfg::cfg_state.adjust_destfile_suff;
    r.low = cfg::cfg_state.adjust_destfile_low;
    r.path_low = cfg::cfg_state.adjust_destpath_low;
    return r;
}
}  // namespace

void read_configuration() { cfg::read_config(); }

}  // namespace kiv
