/*
 * Finds the configuration file and turns its "key=value" lines into flags of the shared cfg_state.
 * config_init has to run before config_read, because it resets the state and stores the path that
 * config_read opens. Each line then goes through apply_line, which looks its key up in kKeys and
 * sets the flag through a member pointer.
 */
#include "cfg/cfg.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "file/file.h"
#include "msg/msg.h"

namespace cfg {

CfgState cfg_state;

void reset_cfg() { cfg_state = CfgState{}; }

namespace {

constexpr size_t kMaxLineLength = 255;

struct Key {
    std::string_view name;
    bool CfgState::*flag;
};

constexpr Key kKeys[] = {
    {"Show.Status", &CfgState::show_status},
    {"Force.Long", &CfgState::force_long},
    {"Force.Short", &CfgState::force_short},
    {"Adjust.Destfile", &CfgState::adjust_destfile},
    {"Adjust.Destfile.All", &CfgState::adjust_destfile_all},
    {"Adjust.Destfile.Name", &CfgState::adjust_destfile_name},
    {"Adjust.Destfile.Suff", &CfgState::adjust_destfile_suff},
    {"Adjust.Destfile.Low", &CfgState::adjust_destfile_low},
    {"Adjust.Destpath.Low", &CfgState::adjust_destpath_low},
    {"Save.Logfile", &CfgState::save_logfile},
    {"Save.Hypfile", &CfgState::save_hypfile},
    {"Save.Treefile", &CfgState::save_treefile},
    {"Save.KPRfile", &CfgState::save_kprfile},
};

// "<folder>/<name>" with one trailing separator of the folder dropped.
std::string in_folder(std::string folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    file::path_to_native(folder);
    return folder + "/" + name;
}

// A candidate that exists but is no regular file (a device, a FIFO, a link to one) is
// reported and passed over: reading it could block or never end.
bool try_candidate(const std::string& path) {
    file::TextReader in;
    if (!in.open(path)) {
        // A missing file is normal while the folders are tried in turn, so only other errors are
        // reported.
        if (errno != ENOENT)
            msg::msg_error("couldn't read configuration file <%s>: %s", path.c_str(),
                           in.error_text().c_str());
        return false;
    }
    cfg_state.full_path = path;
    file::PathParts p = file::fsplit(path);
    cfg_state.directory = p.drive + p.directory;
    return true;
}

// Carriage returns and tabs count as junk too. The parameter is unsigned because bytes from 128 up
// would be negative in a signed char and pass the first test for the wrong reason.
bool trailing_junk(unsigned char c) { return c <= 32 || c >= 128; }

void apply_line(std::string& line) {
    while (!line.empty() && trailing_junk(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    // The key is not trimmed: "Save.Logfile =TRUE" yields a key ending in a blank, which matches
    // no entry, so the line is ignored.
    std::string_view key(line.data(), eq);
    std::string_view value(line);
    value.remove_prefix(eq + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    for (const Key& k : kKeys) {
        if (k.name == key) {
            // Only the exact word "TRUE" switches a flag on; "true" or "1" switches it off. If a
            // key is repeated, its last line wins.
            cfg_state.*k.flag = value == "TRUE";
            return;
        }
    }
}

}  // namespace

void config_init(const std::string& name) {
    reset_cfg();
    cfg_state.file_name = name.empty() ? "kiv.ini" : name;
    const std::string& n = cfg_state.file_name;
    if (try_candidate(n)) return;
    if (const char* kivpath = std::getenv("KIVPATH"))
        if (try_candidate(in_folder(kivpath, n))) return;
    const char* home = std::getenv("HOME");
    if (home && *home && try_candidate(in_folder(home, n))) return;
    // No drive-letter fallback on this platform.
}

int config_read() {
    if (cfg_state.full_path.empty()) return 1;
    file::TextReader in;
    if (!in.open(cfg_state.full_path)) return 1;
    // Once the file is open, a key it doesn't mention means false, even where the default is true.
    // Clearing the flags before the open would lose the defaults on failure.
    for (const Key& k : kKeys) cfg_state.*k.flag = false;
    std::string line;
    while (in.getline(line, kMaxLineLength)) apply_line(line);
    in.close();
    // At least one of these three flags is on after reading, so an empty file still gives
    // adjust_destfile_all.
    if (!cfg_state.adjust_destfile_all && !cfg_state.adjust_destfile_name &&
        !cfg_state.adjust_destfile_suff)
        cfg_state.adjust_destfile_all = true;
    return 0;
}

void read_config() {
    config_init("");
    config_read();
}

}  // namespace cfg
