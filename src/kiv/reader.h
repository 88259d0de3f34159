// The source reader: reads the source and its include files line by line for pass 1, pass 2
// and the collect pass, keeps the stack of open files (the location of every message) and
// evaluates the conditional commands.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kiv/state.h"

namespace kiv {

// The verbatim-like block a pass is in (0 outside blocks).
enum class BlockMode : int {
    none = 0,
    verbatim,
    raw,
    table,
    sourcecode,
    comment,
    linedraw,
    preformatted,
};

// Per-pass reading state.
struct PassState {
    bool ignoring = false;  // a conditional level suppresses the lines
    BlockMode block_mode = BlockMode::none;
    bool block_begins = false;  // a begin marker was consumed on the current line
};

constexpr size_t kMaxLineLength = 4091;  // longer physical lines arrive as several lines
constexpr int kMaxOpenFiles = 16;
constexpr int kMaxConditionals = 32;

struct OpenFile {
    std::string name;  // as opened
    unsigned line = 0;
    // The file's identity, so that the same file reached under another spelling ("./a.ki"
    // and "a.ki") counts as open for the recursion test.
    unsigned long long dev = 0, ino = 0;
    bool id_known = false;
};

struct ConditionalLevel {
    bool ignore = false;  // the lines of this level are suppressed
    std::string file;
    unsigned line = 0;
};

struct ReaderState {
    std::vector<OpenFile> files;  // the file stack; the back is the current file
    std::vector<ConditionalLevel> conditionals;
    // Levels opened beyond kMaxConditionals: refused, their lines suppressed up to the
    // matching !endif, which closes them without touching the recorded levels.
    int refused_conditionals = 0;
    PassState passes[3];  // indexed by Pass
    // Include failures already reported: including file, line and name.
    std::unordered_set<std::string> reported;
};
extern ReaderState reader_state;

inline PassState& pass_state(Pass p) { return reader_state.passes[static_cast<int>(p)]; }
inline PassState& current_pass_state() { return pass_state(run.pass); }

// Reads the file for the current pass (run.pass). True when read without a fatal error.
bool read_source(const std::string& name);
// The same; `on_open` runs once the file is open and admitted, before its first line (a block
// include writes its block's begin there, so a file that cannot be read leaves no frame).
bool read_source(const std::string& name, const std::function<void()>& on_open);

// The name to open for a source or include name: relative names are taken against the main
// source file's folder (run.source), and ".ki" is added when there is no suffix.
std::string resolve_source_name(const std::string& name, const std::string& default_suffix);
// The main source as named on the command line, with only the default suffix added.
std::string resolve_main_source_name(const std::string& name);

// The top of the file stack: the location of messages ("" and 0 when no file is open).
std::string_view current_file_name();
unsigned current_line_number();
inline int file_depth() { return static_cast<int>(reader_state.files.size()); }

// Consumes (empties) a conditional line and updates the ignoring flag of the pass; a line
// without a conditional keyword stays as it is.
void check_conditional(std::string& line, Pass pass);
void reset_conditionals();
bool conditionals_open();
// File name and line of the innermost open conditional level.
std::string innermost_conditional_file();
unsigned innermost_conditional_line();

void reset_reader();

// Carries out the include command in word 0 of the word list (!include, !input, !rinclude,
// !vinclude, !pinclude, !sinclude, !cinclude, !ldinclude) for the current pass. False when
// word 0 is not an include command.
bool handle_include_command();
// The include command a word names, or -1.
int include_command_index(std::string_view word);

// The collect pass: one line of a file read for the kiv format.
void collect_line(std::string& line);

// Where the blocks (verbatim.cpp) and the auxiliary files meet the reader.

// The one-line !raw command (pass 2, outside blocks); empties the line when it was one.
void raw_line_hook(std::string& line);
// Block markers: opens or closes a block of the pass and empties a marker line. Sets
// block_begins of the pass when a begin marker was consumed.
void block_markers_hook(std::string& line, Pass pass);
// A pass-2 line inside the open block.
void block_line_hook(std::string& line);
// The begin and end output of a block around a pass-2 block include.
void block_begin_output_hook(BlockMode mode);
void block_end_output_hook(BlockMode mode);
// The tree file line (pass 2, collect pass) and the project file line (pass 2) of a file.
void tree_line_hook(int depth, const std::string& name);
void project_infile_hook(int depth, const std::string& name);

}  // namespace kiv
