// Process-wide state of one run: the options of the command line, the run flags, the output
// file record and the names of every auxiliary file.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "file/file.h"
#include "kiv/format.h"
#include "str/rare_string.h"

namespace kiv {

// Options set by the command line (and option files). They survive reset_all: a run is
// started with them.
struct Options {
    Format format = Format::asc;
    bool check = false;
    bool force_long = false;
    bool force_short = false;  // accepted; nothing consults it
    bool hold = false;
    bool argv_dump = false;
    bool map_c = false, map_pas = false, map_vb = false, map_gfa = false;
    bool no_hypfile = false;
    bool no_idxfile = false;  // accepted; no index file is written in any case
    bool no_logfile = false;
    bool no_warnings = false;
    bool quiet = false;
    bool save_upr = false;
    bool test = false;
    bool tree = false;
    bool utf8 = false;  // the text formats write UTF-8 instead of the internal 8-bit set
    bool verbose = false;
    std::string source_name;  // last plain argument
    std::string output_name;  // --outfile; empty: standard output
};
extern Options options;
void reset_options();

enum class Pass : int { pass1 = 0, pass2 = 1, collect = 2 };

// A file name with its four parts.
struct FileRecord {
    std::string full;
    file::PathParts parts;
    void set(const std::string& name) {
        full = name;
        parts = file::fsplit(name);
    }
};

// An auxiliary stream: standard error until it is created.
struct AuxStream {
    std::FILE* fp = nullptr;
    bool open = false;
    bool written = false;
    std::FILE* stream() const { return fp ? fp : stderr; }
};

// The names of the files a run derives from the output name.
struct AuxNames {
    std::string log, tree, hyphen, pch_cmd, win_map_stem, win_project, wh4_contents,
        hh_project, hh_contents, project;
    std::string images[21];
};

// A file the run writes: created under a temporary name in its own folder and renamed into
// place when the run ends, so that nothing the run reads is overwritten while it is read.
struct WrittenFile {
    // Its resolved name and file identities are the keys of RunFiles' indexes.
    std::string name;    // as the run names it
    str::RareString target;  // the name it is put under at the end when not `name` (links resolved)
    std::string temp;    // the name written; empty when written in place (a device)
    std::FILE* fp = nullptr;  // open until the file is finished
    std::unique_ptr<char[]> buffer;  // the stream's buffer while it is open
    int write_errno = 0;      // the first failed write
    bool failed = false;      // a write or the close failed: reported, not put in place
    bool dropped = false;     // clashes with a file the run read: not put in place
    bool replaces = false;    // something stood under the final name when it was opened
};

// A file the run opened for reading (sources, includes).
struct ReadFile {
    std::string name;
    std::string resolved;
    file::FileId id;
};

// The hash of a file identity (device, inode) for the indexes by identity.
struct FileKeyHash {
    size_t operator()(const std::pair<unsigned long long, unsigned long long>& k) const {
        return static_cast<size_t>(k.second * 0x9E3779B97F4A7C15ULL ^ k.first);
    }
};

struct RunFiles {
    std::vector<WrittenFile> written;
    std::vector<ReadFile> read;
    // Indexes into the two lists by resolved name and by file identity.
    std::unordered_map<std::string, size_t> written_by_name, read_by_name;
    std::unordered_map<std::pair<unsigned long long, unsigned long long>, size_t, FileKeyHash>
        written_by_id, read_by_id;
    int stdout_errno = 0;         // the first failed write to standard output
    bool stdout_checked = false;  // its final flush was checked
};

struct RunState {
    bool error = false;         // exit status 1
    bool fatal = false;         // mirrors the message module's fatal flag
    bool interruption = false;  // open conditional block at the end of pass 1
    bool stop = false;          // !break, !error
    Pass pass = Pass::pass1;
    bool document_body = false;  // !begin_document seen
    bool output_open = false;    // output is a file of its own
    bool end_document_seen = false;

    FileRecord source;
    FileRecord output;
    std::FILE* out = nullptr;  // the output stream; nullptr means standard output
    AuxNames aux;
    AuxStream log, hyphen, tree, project;

    long lines_pass1 = 0;  // source lines counted in pass 1
    long lines_pass2 = 0;  // source lines read so far in pass 2
    std::string start_time, finish_time;
    int buffer_width = 200;  // usable width of the output line buffer
    RunFiles files;          // every file the run reads and writes
};
extern RunState run;
void reset_run_state();

inline Format fmt() { return options.format; }
inline bool output_to_stdout() { return options.output_name.empty(); }

}  // namespace kiv
