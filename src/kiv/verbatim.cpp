// The verbatim-like blocks of both passes: marker recognition, the lines inside a block, the
// one-line !raw and !comment commands and the output around block includes.
#include "kiv/verbatim.h"

#include <iterator>

#include "chr/chr.h"
#include "env/env.h"
#include "kiv/line_scan.h"
#include "kiv/lists.h"
#include "kiv/output.h"
#include "kiv/paragraph.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/textchain.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "tab/tab.h"
#include "toc/toc.h"

namespace kiv {

VerbatimState verbatim_state;

void reset_verbatim() { verbatim_state = VerbatimState{}; }

// Block kinds in the order their markers are tried while no block is open.
constexpr BlockMode kBlockKinds[] = {
    BlockMode::verbatim, BlockMode::raw,     BlockMode::table,       BlockMode::sourcecode,
    BlockMode::comment,  BlockMode::linedraw, BlockMode::preformatted,
};

std::string_view block_begin_marker(BlockMode mode) {
    switch (mode) {
    case BlockMode::verbatim: return "!begin_verbatim";
    case BlockMode::raw: return "!begin_raw";
    case BlockMode::table: return "!begin_table";
    case BlockMode::sourcecode: return "!begin_sourcecode";
    case BlockMode::comment: return "!begin_comment";
    case BlockMode::linedraw: return "!begin_linedraw";
    case BlockMode::preformatted: return "!begin_preformatted";
    default: return "";
    }
}

std::string_view block_end_marker(BlockMode mode) {
    switch (mode) {
    case BlockMode::verbatim: return "!end_verbatim";
    case BlockMode::raw: return "!end_raw";
    case BlockMode::table: return "!end_table";
    case BlockMode::sourcecode: return "!end_sourcecode";
    case BlockMode::comment: return "!end_comment";
    case BlockMode::linedraw: return "!end_linedraw";
    case BlockMode::preformatted: return "!end_preformatted";
    default: return "";
    }
}

namespace {

void begin_output(BlockMode mode) {
    switch (mode) {
    case BlockMode::verbatim: case BlockMode::preformatted: env::env_verbatim_begin(); break;
    case BlockMode::sourcecode: env::env_sourcecode_begin(); break;
    case BlockMode::comment: env::env_comment_begin(); break;
    case BlockMode::linedraw: env::env_linedraw_begin(); break;
    default: break;
    }
}

void end_output(BlockMode mode) {
    switch (mode) {
    case BlockMode::verbatim: case BlockMode::preformatted: env::env_verbatim_end(); break;
    case BlockMode::sourcecode: env::env_sourcecode_end(); break;
    case BlockMode::comment: env::env_comment_end(); break;
    case BlockMode::linedraw: env::env_linedraw_end(); break;
    case BlockMode::raw: out_line(""); break;
    case BlockMode::table:
        tab::table_end();
        out_line("");
        break;
    default: break;
    }
}

// Pass 2: the begin marker of `mode` was found on the line.
void open_block(PassState& ps, BlockMode mode, std::string& line) {
    if (mode == BlockMode::table) {
        end_paragraph(true);
        ps.block_mode = mode;
        tab::table_clear();
        tab::table_begin(line);
    } else {
        end_paragraph(true);
        ps.block_mode = mode;
        begin_output(mode);
    }
    ps.block_begins = true;
    line.clear();
}

// Pass 2: the end marker of the open block was found on the line.
void close_block(PassState& ps, std::string& line) {
    BlockMode mode = ps.block_mode;
    ps.block_mode = BlockMode::none;
    line.clear();
    end_output(mode);
    // An end marker inside a block include closes the include's block early; the include
    // then writes no second end.
    if (!verbatim_state.include_closed.empty()) verbatim_state.include_closed.back() = true;
}

bool has(std::string_view line, std::string_view marker) { return str::contains(line, marker); }

// Every block marker begins with "!begin_" or "!end_": a line without either holds none, and
// the marker searches are skipped for it.
bool may_hold_block_marker(std::string_view line) {
    for (size_t i = line.find('!'); i != std::string_view::npos; i = line.find('!', i + 1)) {
        const std::string_view rest = line.substr(i + 1);
        if (rest.starts_with("begin_") || rest.starts_with("end_")) return true;
    }
    return false;
}

// The marker that decides a line outside a block: of all markers found anywhere in it, the
// first in the order begin and end of each kind in turn. One scan over the "!" of the line.
struct FoundMarker {
    BlockMode mode = BlockMode::none;
    bool end = false;
};

// kBlockKindNames (line_scan.h) names the kinds in the order of kBlockKinds.
static_assert(std::size(kBlockKindNames) == std::size(kBlockKinds));

// The first kind, in the order of kBlockKinds, whose name begins `tail`; -1 for none.
int block_kind_at(std::string_view tail) {
    if (tail.empty()) return -1;
    for (size_t k = 0; k < std::size(kBlockKindNames); ++k) {
        const std::string_view name = kBlockKindNames[k];
        if (name[0] == tail[0] && tail.starts_with(name)) return static_cast<int>(k);
    }
    return -1;
}

FoundMarker deciding_block_marker(std::string_view line) {
    constexpr size_t kNone = 2 * std::size(kBlockKinds);
    size_t best = kNone;  // 2 * kind index, plus 1 for an end marker
    for (size_t i = line.find('!'); i != std::string_view::npos; i = line.find('!', i + 1)) {
        const std::string_view rest = line.substr(i + 1);
        // A "!" starts at most one marker: a begin or an end one, of the first kind it names.
        size_t candidate = kNone;
        if (rest.starts_with("begin_")) {
            const int k = block_kind_at(rest.substr(6));
            if (k >= 0) candidate = 2 * static_cast<size_t>(k);
        } else if (rest.starts_with("end_")) {
            const int k = block_kind_at(rest.substr(4));
            if (k >= 0) candidate = 2 * static_cast<size_t>(k) + 1;
        }
        if (candidate < best) best = candidate;
        if (best == 0) break;
    }
    if (best == kNone) return {};
    return {kBlockKinds[best / 2], (best & 1) != 0};
}

bool plain_overfull_format(Format f) {
    switch (f) {
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::tvh:
    case Format::drc: case Format::amg:
        return true;
    default:
        return false;
    }
}

void overfull_warning(int length) {
    if (options.output_name.empty()) return;
    const std::string& name = run.output.full.empty() ? options.output_name : run.output.full;
    msg::msg_line_warning(str::strf("Warning: %s %u: overfull line: %d", name.c_str(),
                                    static_cast<unsigned>(output_state.lines + 1), length));
    msg::msg_note("check this paragraph");
}

// LyX-Code lines: backslashes in their LyX form, blanks as protected separators.
void lyx_verbatim(std::string& line) {
    if (line.empty()) {
        line = "\n\\protected_separator\n";
        return;
    }
    std::string out;
    out.reserve(line.size() * 2);
    for (char c : line) {
        if (c == '\\') {
            out += "\\backslash";
            out += kProtectedSpace;
        } else if (c == ' ') {
            out += "\\protected_separator\n";
        } else {
            out += c;
        }
    }
    str::string_replace_char(out, kProtectedSpace, ' ');
    line.swap(out);
}

void help_rtf_prefix(std::string& prefix) { str::replace_all(prefix, "\\qj", "\\ql"); }

// The line of a line-drawing block in RTF: the drawing characters keep their code page 437
// bytes for the line-drawing font.
void write_rtf_linedraw_line(std::string line) {
    std::string prefix;
    env::env_indent_string(prefix);
    help_rtf_prefix(prefix);
    expand_tabs(line, settings.tabwidth);
    chr::rtf_escape_raw(line);
    out_line(prefix + line + "\\par");
}

}  // namespace

void break_comment_closer(std::string& s) {
    const std::string& closer = settings.comment_end;
    if (closer.size() < 2) return;
    str::replace_all(s, closer, closer.substr(0, 1) + " " + closer.substr(1));
}

void expand_tabs(std::string& line, int width) {
    if (width <= 0 || line.find('\t') == std::string::npos) return;
    std::string out;
    out.reserve(line.size() + 16);
    for (char c : line) {
        if (c == '\t')
            out.append(static_cast<size_t>(width) - out.size() % static_cast<size_t>(width), ' ');
        else
            out += c;
    }
    line.swap(out);
}

void write_verbatim_line(std::string line) {
    const Format f = fmt();
    if (!line.empty() && line[0] == '#') convert_input(line);
    std::string prefix;
    env::env_indent_string(prefix);
    if (switches.use_justification) str::string_replace_char(prefix, kProtectedSpace, ' ');
    if (switches.no_verbatim_umlaute) chr::transcribe_8bit(line);
    expand_tabs(line, settings.tabwidth);
    if (f == Format::man) line.insert(0, "     ");
    if (is_source(f)) line.insert(0, "    ");

    if (plain_overfull_format(f)) {
        int length = static_cast<int>(prefix.size() + line.size());
        if (length > settings.parwidth) overfull_warning(length);
    }

    switch (f) {
    case Format::stg: case Format::amg: str::replace_all(line, "@", "@@"); break;
    case Format::tex: case Format::pdf:
        // LaTeX reads a verbatim block byte for byte and the document declares no 8-bit
        // input encoding: an 8-bit byte there stops pdflatex. Such characters are written
        // in their ASCII transcription, "?" where they have none.
        prefix.clear();
        chr::transcribe_8bit(line);
        for (char& c : line)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        break;
    case Format::rtf:
        help_rtf_prefix(prefix);
        chr::recode_verbatim(line);
        line += "\\par";
        break;
    case Format::pch:
        chr::recode_verbatim(line);
        toc::auto_references(line);
        par::par_expand(line);
        par::par_reset();
        break;
    case Format::html: case Format::hh: case Format::ipf:
        prefix.clear();
        chr::recode_verbatim(line);
        toc::auto_references(line);
        break;
    case Format::win: case Format::aqv: case Format::wh4:
        help_rtf_prefix(prefix);
        chr::recode_verbatim(line);
        str::replace_all(line, "\\{bmc ", "\\{ bmc ");
        str::replace_all(line, "\\{bmcwd ", "\\{ bmcwd ");
        toc::auto_references(line);
        line += "\\par";
        break;
    case Format::info:
        prefix.clear();
        chr::recode_verbatim(line);
        break;
    case Format::tvh:
        if (prefix.empty()) prefix = " ";
        chr::recode_verbatim(line);
        toc::auto_references(line);
        break;
    case Format::ldoc:
        prefix.clear();
        str::replace_all(line, "&", "&ero;");
        str::replace_all(line, "</", "&etago;");
        break;
    case Format::lyx:
        prefix.clear();
        out_line("\\layout LyX-Code\n");
        lyx_verbatim(line);
        break;
    case Format::nroff:
        // troff would take a backslash for an escape ("\e" after the recoding) and a leading
        // "." or "'" for a request.
        chr::recode_verbatim(line);
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line.insert(0, "\\&");
        break;
    case Format::src: case Format::pas: break_comment_closer(line); break;
    case Format::ps:
        // A PostScript string like every other text line: the recoding escapes "(", ")" and
        // "\" and gives 8-bit characters their PostScript form.
        chr::recode_verbatim(line);
        out_line("(" + prefix + line + ") show newline");
        return;
    default: break;
    }
    out_line(prefix + line);
}

void write_comment_line(std::string_view text) {
    const std::string t(text);
    switch (fmt()) {
    case Format::stg: out_line("## " + t); break;
    case Format::tex: case Format::pdf: case Format::ps: out_line("% " + t); break;
    case Format::html: case Format::hh: case Format::ldoc: out_line("<!-- " + t + " -->"); break;
    case Format::info: out_line("@comment " + t); break;
    case Format::lyx: out_line("# " + t); break;
    case Format::src: case Format::pas: {
        std::string body = t;
        break_comment_closer(body);
        out_line(settings.comment_start + " " + body + " " + settings.comment_end);
        break;
    }
    case Format::ipf: out_line(".* " + t); break;
    case Format::drc: out_line("%%* " + t); break;
    case Format::amg: out_line("@REM " + t); break;
    default: break;
    }
}

namespace cmd {
void comment() { write_comment_line(parameters()); }
}  // namespace cmd

// ---- Reader hooks ------------------------------------------------------------------------

void raw_line_hook(std::string& line) {
    // Most lines begin with a byte that no "!raw" line can begin with.
    if (line.empty() || (line[0] != '!' && line[0] != ' ' && line[0] != '\t')) return;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (!std::string_view(line).substr(i).starts_with("!raw")) return;
    i += 4;
    if (i >= line.size() || (line[i] != ' ' && line[i] != '\t')) return;
    i = line.find_first_not_of(" \t", i);
    std::string_view rest = i == std::string::npos ? std::string_view()
                                                   : std::string_view(line).substr(i);
    size_t start = 0, end = 0;
    size_t length = str::bracket_contents(rest, start, end);
    if (length == 0) {
        msg::msg_error("syntax error");
        line.clear();
        return;
    }
    end_paragraph(true);
    // The character right after the bracket (normally a blank) is skipped; a line that ends
    // at its bracket writes nothing.
    if (format_list_matches(rest.substr(start, length)) && end < rest.size())
        out_line(rest.substr(end + 1));
    line.clear();
}

void block_markers_hook(std::string& line, Pass pass) {
    if (!may_hold_block_marker(line)) return;
    PassState& ps = pass_state(pass);
    const bool pass2 = pass == Pass::pass2;
    if (ps.block_mode != BlockMode::none) {
        // Inside a block only the markers of its own kind count; a second begin of the same
        // kind is content, except that tables cannot nest.
        if (has(line, block_end_marker(ps.block_mode))) {
            if (pass2) {
                close_block(ps, line);
            } else {
                ps.block_mode = BlockMode::none;
                line.clear();
            }
        } else if (ps.block_mode == BlockMode::table && has(line, "!begin_table")) {
            if (pass2) msg::msg_error("KIV cannot handle nested tables");
            line.clear();
        }
        return;
    }
    const FoundMarker found = deciding_block_marker(line);
    const BlockMode mode = found.mode;
    if (mode == BlockMode::none) return;
    if (!found.end) {
        if (pass2) {
            open_block(ps, mode, line);
        } else {
            ps.block_mode = mode;
            line.clear();
        }
        return;
    }
    if (pass2)
        msg::msg_error("'%s' without '%s'", std::string(block_end_marker(mode)).c_str(),
                       std::string(block_begin_marker(mode)).c_str());
    line.clear();
}

void block_line_hook(std::string& line) {
    const Format f = fmt();
    switch (current_pass_state().block_mode) {
    case BlockMode::verbatim: case BlockMode::preformatted: write_verbatim_line(line); break;
    case BlockMode::raw: out_line(line); break;
    case BlockMode::table:
        // The reader skipped the input conversion of a "#" line; in a table it is a row.
        if (!line.empty() && line[0] == '#') convert_input(line);
        tab::table_row(line);
        break;
    case BlockMode::sourcecode:
        if (is_source(f)) {
            expand_tabs(line, settings.tabwidth);
            out_line(line);
        } else if (!switches.no_sourcecode) {
            write_verbatim_line(line);
        }
        break;
    case BlockMode::comment: write_comment_line(line); break;
    case BlockMode::linedraw:
        if (f == Format::rtf)
            write_rtf_linedraw_line(line);
        else
            write_verbatim_line(line);
        break;
    default: break;
    }
}

void block_begin_output_hook(BlockMode mode) {
    verbatim_state.include_closed.push_back(false);
    begin_output(mode);
}

void block_end_output_hook(BlockMode mode) {
    bool closed = false;
    if (!verbatim_state.include_closed.empty()) {
        closed = verbatim_state.include_closed.back();
        verbatim_state.include_closed.pop_back();
    }
    if (!closed) end_output(mode);
}

void close_open_block() {
    PassState& ps = pass_state(Pass::pass2);
    if (ps.block_mode == BlockMode::none) return;
    msg::msg_error("'%s' expected", std::string(block_end_marker(ps.block_mode)).c_str());
    std::string line;
    close_block(ps, line);
    ps.block_begins = false;
}

}  // namespace kiv
