// Reading a source file and its include files for pass 1, pass 2 and the collect pass, with
// the line pipeline of each pass.
#include "kiv/reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "chr/chr.h"
#include "cli/console.h"
#include "file/file.h"
#include "kiv/commands.h"
#include "kiv/line_scan.h"
#include "kiv/output.h"
#include "kiv/paragraph.h"
#include "kiv/pass1.h"
#include "kiv/settings.h"
#include "kiv/run.h"
#include "kiv/textchain.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"

namespace kiv {

ReaderState reader_state;

// ---- Hooks -------------------------------------------------------------------------------
// The tree and project file lines of a file the reader opens. The block hooks live in
// verbatim.cpp.

void tree_line_hook(int depth, const std::string& name) {
    if (!run.tree.open) return;
    std::string text;
    text.reserve(static_cast<size_t>(depth) * 5 + name.size() + 1);
    for (int i = 0; i < depth; ++i) text += "|----";
    text += name;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), run.tree.stream());
    run.tree.written = true;
}

void project_infile_hook(int depth, const std::string& name) {
    if (!run.project.open) return;
    std::fprintf(run.project.stream(), "infile\t%d\t%s\n", depth, name.c_str());
    run.project.written = true;
}

// ---- Names -------------------------------------------------------------------------------

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The folder of the main source, with its trailing "/", which every relative name is taken
// against. There are no drive letters here: "c:doc.ki" is a name in the current folder.
std::string main_source_folder() {
    std::string main = run.source.full;
    file::path_to_native(main);
    size_t slash = main.rfind('/');
    return slash == std::string::npos ? std::string() : main.substr(0, slash + 1);
}

bool has_suffix(const std::string& native_name) {
    return !file::fsplit(native_name).suffix.empty();
}

}  // namespace

std::string resolve_source_name(const std::string& name, const std::string& default_suffix) {
    std::string n = name;
    file::path_to_native(n);
    std::string out;
    if (n.empty() || n[0] != '/') out = main_source_folder();
    out += n;
    if (!has_suffix(n)) out += default_suffix;
    return out;
}

std::string resolve_main_source_name(const std::string& name) {
    std::string n = name;
    file::path_to_native(n);
    if (!has_suffix(n)) n += ".ki";
    return n;
}

// ---- The file stack ----------------------------------------------------------------------

std::string_view current_file_name() {
    return reader_state.files.empty() ? std::string_view() : reader_state.files.back().name;
}

unsigned current_line_number() {
    return reader_state.files.empty() ? 0 : reader_state.files.back().line;
}

namespace {

bool already_open(const OpenFile& f) {
    for (const OpenFile& o : reader_state.files) {
        if (o.name == f.name) return true;
        if (f.id_known && o.id_known && f.dev == o.dev && f.ino == o.ino) return true;
    }
    return false;
}

// A failure to read an include is reported once per include line, in the first pass that
// meets it: pass 1 may be the only pass that runs.
bool first_report(const std::string& what) {
    std::string key(current_file_name());
    key += '\0';
    key += std::to_string(current_line_number());
    key += '\0';
    key += what;
    return reader_state.reported.insert(std::move(key)).second;
}

bool reading_stops() { return run.interruption || run.stop || run.fatal; }

// The line without the blanks and control bytes at its end.
std::string_view without_trailing_controls(std::string_view line) {
    size_t n = line.size();
    while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= 32) --n;
    return line.substr(0, n);
}

// True when the first byte after the leading blanks opens a command ("!", not "!/").
bool opens_command(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i < line.size() && line[i] == '!' && (i + 1 == line.size() || line[i + 1] != '/');
}

// True when the line's first byte opens a command.
bool opens_command_at_start(std::string_view line) {
    return !line.empty() && line[0] == '!' && (line.size() == 1 || line[1] != '/');
}

// The scan of a source line, from the facts of the reader's block scan where it has them.
LineScan scan_source_line(std::string_view line, const file::LineFacts& facts) {
    if (!facts.known) return scan_line(line);
    if (facts.first_bang == file::LineFacts::kNone) {
        LineScan none;
        none.has_8bit = facts.has_8bit;
        return none;
    }
    return scan_line(line, facts);
}

// Everything pass 1 acts on in a line begins at a "!" that begins the line's text (a
// command) or at one of the starts of a conditional keyword ("!if", "!else", "!endif",
// "!begin_ignore", "!end_ignore"), a block marker ("!begin_", "!end_") or an index placeholder
// ("(!idx", "(!index"); see note_bang. A line whose every "!" is none of them, such as one
// with only style placeholders, is as good as one without "!": the reader passes over it.
constexpr file::BangOpeners kPass1Openers("ifidinelenbe");

// Pass 1 sees only command lines outside suppressed parts and outside blocks. The line is
// copied into `line` only when pass 1 has something to do with it. The reader has skipped
// the lines without "!" already; `scan` is that of the source line.
void pass1_pipeline(std::string_view source_line, const LineScan& scan, std::string& line) {
    if (source_line.empty() || source_line[0] == '#') return;
    // Without a "!" the line opens no command, conditional, block or index placeholder.
    if (!scan.has_bang) return;
    PassState& ps = pass_state(Pass::pass1);
    // The input conversion writes no "!", "(", "#", blank or tab, nor any byte that follows a
    // "!" in a conditional keyword, a block marker, "(!id" or "(!in", so these tests hold for
    // the line before it too. An ordinary text line then only counts for the index placeholder
    // test, which needs the converted line only where "(!id" or "(!in" may begin its name.
    const BangStarts& bangs = scan.bangs;
    const bool text_only = !bangs.conditional && !opens_command(source_line);
    if (text_only && (ps.ignoring || ps.block_mode != BlockMode::none || settings.index_used ||
                      !bangs.index_placeholder))
        return;
    if (!scan.has_8bit && !bangs.conditional && !bangs.block_marker && !ps.ignoring &&
        ps.block_mode == BlockMode::none && opens_command_at_start(source_line)) {
        // No step before the command changes this line: it needs no copy of its own, and
        // most such lines none at all.
        pass1_line_as_read(source_line, line);
        return;
    }
    line.assign(source_line);
    if (scan.has_8bit) convert_input(line);
    if (line.empty() || line[0] == '#') return;
    if (bangs.conditional && ps.block_mode == BlockMode::none) check_conditional(line, Pass::pass1);
    if (bangs.block_marker && !line.empty() && !ps.ignoring) block_markers_hook(line, Pass::pass1);
    if (line.empty() || ps.ignoring || ps.block_mode != BlockMode::none) return;
    // The line came without its trailing blanks; only the input conversion could add one.
    if (scan.has_8bit || line[0] == ' ' || line[0] == '\t') str::trim(line);
    if (!line.empty() && line[0] == '!' && (line.size() < 2 || line[1] != '/')) {
        pass1_line(line);
    } else if (!settings.index_used && (str::contains(line, "(!idx") || str::contains(line, "(!index"))) {
        // An index placeholder in running text asks for the index as !index does: the LaTeX
        // preamble, written before pass 2 meets the text, must load the index package.
        settings.index_used = true;
    }
}

// False for a line that cannot be a "!raw" line: one that begins with neither "!r" nor a
// blank.
bool may_open_raw(std::string_view line) {
    if (line.empty()) return false;
    if (line[0] == '!') return line.size() > 1 && line[1] == 'r';
    return line[0] == ' ' || line[0] == '\t';
}

// `scan` is that of the line as read; a line holding no "!" opens no "!raw", conditional or
// block marker.
void pass2_pipeline(std::string& line, LineScan scan) {
    PassState& ps = pass_state(Pass::pass2);
    if (scan.has_8bit && line[0] != '#') {
        // The conversion may change the bytes beside a "!": the converted line is scanned.
        convert_input(line);
        scan = scan_line(line);
    }
    if (scan.has_bang && may_open_raw(line) && ps.block_mode == BlockMode::none && !ps.ignoring)
        raw_line_hook(line);
    bool comment = !line.empty() && line[0] == '#';
    if (!comment) {
        const BangStarts bangs = line.empty() ? BangStarts{} : scan.bangs;
        if (bangs.conditional && ps.block_mode == BlockMode::none) {
            check_conditional(line, Pass::pass2);
            comment = !line.empty() && line[0] == '#';
        }
        if (bangs.block_marker && !comment && !ps.ignoring) block_markers_hook(line, Pass::pass2);
    }
    if (ps.ignoring) return;
    if (ps.block_mode != BlockMode::none) {
        // The consumed begin marker is not block content.
        if (!ps.block_begins) block_line_hook(line);
        ps.block_begins = false;
        return;
    }
    ps.block_begins = false;
    if (line.empty()) {
        end_paragraph(true);
        return;
    }
    if (line[0] == '#') return;
    text_chain_pass2(line);
    dispatch_line(line);
}

}  // namespace

bool read_source(const std::string& name) { return read_source(name, nullptr); }

bool read_source(const std::string& name, const std::function<void()>& on_open) {
    ReaderState& r = reader_state;
    if (file_depth() >= kMaxOpenFiles) {
        msg::msg_error("too many files opened");
        return false;
    }
    const Pass pass = run.pass;
    std::string opened =
        r.files.empty() ? resolve_main_source_name(name) : resolve_source_name(name, ".ki");
    file::TextReader in;
    if (!in.open(opened)) {
        std::string why = in.error_text();
        std::string as_written = name;
        file::path_to_native(as_written);
        if (!in.open(as_written)) {
            // A name that exists as written but cannot be read says more than the missing
            // resolved name.
            if (errno != ENOENT) {
                opened = as_written;
                why = in.error_text();
            }
            run.error = true;
            if (first_report(opened))
                msg::msg_error("couldn't open <%s>: %s", opened.c_str(), why.c_str());
            return false;
        }
        opened = as_written;
    }
    std::string clash;
    if (!admit_input_file(opened, in.id(), clash)) {
        run.error = true;
        if (first_report(opened))
            msg::msg_error("couldn't read <%s>: the run writes <%s>", opened.c_str(),
                           clash.c_str());
        return false;
    }
    OpenFile top{opened, 0};
    if (in.id().known) {
        top.dev = in.id().dev;
        top.ino = in.id().ino;
        top.id_known = true;
    }
    // Every pass checks: a file that pass 1 skipped can still be reached in pass 2.
    if (already_open(top)) {
        msg::msg_fatal("%s", "Recursive include detected");
        return false;
    }

    if (pass == Pass::pass2) {
        // Pass 2 also reads the block includes that pass 1 skips, so the count can pass the
        // total; the display stops at 100.
        int percent = run.lines_pass1 > 0
                          ? static_cast<int>(std::min<decltype(run.lines_pass2)>(
                                run.lines_pass2 * 100 / run.lines_pass1, 100))
                          : 0;
        cli::show_percent(percent);
        if (options.verbose) cli::show_file(opened);
    } else if (pass == Pass::collect && options.verbose) {
        cli::show_reading(opened);
    }

    if (on_open) on_open();
    r.files.push_back(std::move(top));
    const size_t level = r.files.size() - 1;
    if (pass != Pass::pass1) tree_line_hook(static_cast<int>(level), opened);
    if (pass == Pass::pass2) project_infile_hook(static_cast<int>(level), opened);

    std::string line;
    line.reserve(kMaxLineLength + 1);
    std::string_view source_line;
    while (!reading_stops()) {
        if (pass == Pass::pass1) {
            // Pass 1 has nothing to do with a line without "!": the whole run of them is
            // only counted.
            const unsigned skipped = in.skip_lines_without_bang(kMaxLineLength, &kPass1Openers);
            r.files[level].line += skipped;
            run.lines_pass1 += skipped;
        }
        if (!in.next_line(source_line, kMaxLineLength)) break;
        ++r.files[level].line;
        if (pass == Pass::pass1) ++run.lines_pass1;
        if (pass == Pass::pass2) ++run.lines_pass2;
        source_line = without_trailing_controls(source_line);
        if (pass == Pass::pass1) {
            pass1_pipeline(source_line, scan_source_line(source_line, in.line_facts()), line);
            continue;
        }
        line.assign(source_line);
        if (pass == Pass::pass2)
            pass2_pipeline(line, scan_source_line(source_line, in.line_facts()));
        else
            collect_line(line);
    }

    if (pass == Pass::pass2) {
        end_paragraph(true);
        chr::quote_balance_check();
    } else if (pass == Pass::pass1) {
        clear_words();
    }
    r.files.pop_back();
    return !run.fatal;
}

// ---- Include commands --------------------------------------------------------------------

namespace {

enum IncludeCommand { kInclude, kInput, kRinclude, kVinclude, kPinclude, kSinclude, kCinclude,
                      kLdinclude };

constexpr std::string_view kIncludeCommands[] = {
    "!include", "!input", "!rinclude", "!vinclude", "!pinclude", "!sinclude", "!cinclude",
    "!ldinclude",
};

// The block a block include puts around its file.
BlockMode include_block(int cmd) {
    switch (cmd) {
    case kRinclude: return BlockMode::raw;
    case kVinclude: return BlockMode::verbatim;
    case kPinclude: return BlockMode::preformatted;
    case kSinclude: return BlockMode::sourcecode;
    case kCinclude: return BlockMode::comment;
    case kLdinclude: return BlockMode::linedraw;
    default: return BlockMode::none;
    }
}

// The marker lines the collect pass writes around a block include.
std::string_view collect_begin_marker(int cmd) {
    switch (cmd) {
    case kRinclude: return "!begin_raw";
    case kVinclude: case kPinclude: return "!begin_verbatim";
    case kSinclude: return "!begin_sourcecode";
    case kCinclude: return "!begin_comment";
    case kLdinclude: return "!begin_linedraw";
    default: return "";
    }
}

std::string_view collect_end_marker(int cmd) {
    switch (cmd) {
    case kRinclude: return "!end_raw";
    case kVinclude: case kPinclude: return "!end_verbatim";
    case kSinclude: return "!end_sourcecode";
    case kCinclude: return "!end_comment";
    case kLdinclude: return "!end_linedraw";
    default: return "";
    }
}

// The include's file name: word 1, or all words after the command when word 1 begins with a
// double quote, without its first and last double quote.
std::string include_argument() {
    const Words& w = word_list.words;
    if (w.size() < 2) return "";
    if (w[1].empty() || w[1][0] != '"') return std::string(w[1]);
    std::string arg = parameters();
    arg.erase(0, 1);
    size_t last = arg.rfind('"');
    if (last != std::string::npos) arg.erase(last, 1);
    return arg;
}

// !input: the name behind the value of KIVINPUTPATH; false when that is not set. An empty
// value counts as not set: it would otherwise turn every name into one in the root folder.
bool input_path_name(std::string& name) {
    const char* path = std::getenv("KIVINPUTPATH");
    if (!path || !*path) return false;
    std::string full = path;
    if (!is_separator(full.back())) full += '/';
    full += name;
    file::path_to_native(full);
    name = std::move(full);
    return true;
}

// Reads the file inside a block of the pass; the collect pass also writes the markers.
void read_as_block(int cmd, const std::string& name) {
    PassState& ps = current_pass_state();
    BlockMode mode = include_block(cmd);
    if (run.pass == Pass::collect) {
        out_line(collect_begin_marker(cmd));
        ps.block_mode = mode;
        read_source(name);
        ps.block_mode = BlockMode::none;
        out_line(collect_end_marker(cmd));
        return;
    }
    bool opened = false;
    auto begin = [&] {
        opened = true;
        if (run.pass == Pass::pass2) block_begin_output_hook(mode);
        ps.block_mode = mode;
        ps.block_begins = false;
    };
    read_source(name, begin);
    ps.block_mode = BlockMode::none;
    ps.block_begins = false;
    if (opened && run.pass == Pass::pass2) block_end_output_hook(mode);
}

}  // namespace

int include_command_index(std::string_view word) {
    for (size_t i = 0; i < std::size(kIncludeCommands); ++i)
        if (word == kIncludeCommands[i]) return static_cast<int>(i);
    return -1;
}

bool handle_include_command() {
    if (word_list.words.empty()) return false;
    int cmd = include_command_index(word_list.words[0]);
    if (cmd < 0) return false;
    std::string name = include_argument();
    clear_words();
    if (name.empty()) return true;
    par::expand_macros(name);

    const Pass pass = run.pass;
    switch (cmd) {
    case kInclude:
        chr::reset_quote_state();
        read_source(name);
        break;
    case kInput:
        if (!input_path_name(name)) {
            if (pass != Pass::pass1) msg::msg_error("$KIVINPUTPATH not set!");
            break;
        }
        read_source(name);
        break;
    case kRinclude:
        read_as_block(cmd, name);
        break;
    default:
        // The other block includes are not read by pass 1.
        if (pass != Pass::pass1) read_as_block(cmd, name);
        break;
    }
    return true;
}

void reset_reader() { reader_state = ReaderState{}; }

}  // namespace kiv
