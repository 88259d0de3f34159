// The configuration file kiv.ini: booleans that decide how a derived output name is built.
// Read once at program start; the settings survive the resets of a run.
#pragma once

#include <string>

namespace cfg {

struct CfgState {
    bool show_status = true;
    bool force_long = false;
    bool force_short = false;
    bool adjust_destfile = true;
    bool adjust_destfile_all = true;   // output goes to the source's drive and folder
    bool adjust_destfile_name = false;
    bool adjust_destfile_suff = false;  // off: the output takes the source's base name
    bool adjust_destfile_low = false;   // output base name in lower case
    bool adjust_destpath_low = false;   // output folder in lower case
    bool save_logfile = true;
    bool save_hypfile = true;
    bool save_treefile = false;
    bool save_kprfile = false;

    std::string file_name;  // the name looked for ("kiv.ini")
    std::string directory;  // folder of the file found, with its trailing "/"; empty for none
    std::string full_path;  // the file found; empty when none was found
};
extern CfgState cfg_state;
void reset_cfg();  // the values used when no file is found

// Sets the defaults and looks for the file: the name in the current folder, then in $KIVPATH,
// then in $HOME. An empty name means "kiv.ini".
void config_init(const std::string& name);
// Reads the file found by config_init. Returns 1 when no file could be opened (the defaults
// stay), 0 after reading.
int config_read();
// Both, for "kiv.ini": what the program start calls.
void read_config();

}  // namespace cfg
