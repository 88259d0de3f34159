// Collecting a table: the column format of the begin line, the rows with their cells and
// lines, the column widths, the caption, and the choice of the writer at the end.
#include "chr/chr.h"
#include "env/env.h"
#include "kiv/format.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"
#include "tab/tab.h"

namespace tab {

using kiv::Format;

TableState table_state;

void table_reset() { table_state = TableState{}; }

void table_clear() {
    std::string caption = std::move(table_state.caption);
    const bool numbered = table_state.numbered;
    table_state = TableState{};
    table_state.caption = std::move(caption);
    table_state.numbered = numbered;
}

void table_begin(std::string_view line) {
    TableState& t = table_state;
    const bool lines = !kiv::switches.no_table_lines;
    kiv::clear_words();
    kiv::add_words(line);
    const kiv::Words& words = kiv::word_list.words;
    std::string format(words.size() > 1 ? words[1] : std::string_view());
    t.top_lines = 0;
    if (words.size() >= 3 && lines)
        for (size_t i = 2; i < words.size(); ++i)
            if (words[i] == "!hline") ++t.top_lines;
    kiv::clear_words();

    // Letters beyond the 64th column and lines behind the 65th boundary are ignored.
    int column = 0;
    for (char c : format) {
        switch (c) {
        case '|':
            if (lines && column <= kMaxColumns) ++t.vlines[column];
            break;
        case 'l': case 'c': case 'r':
            if (column < kMaxColumns) {
                t.align[column] = c == 'l' ? kLeft : c == 'c' ? kCentre : kRight;
                ++column;
            }
            break;
        default: break;
        }
    }
}

namespace {

// The formats whose rows get the placeholders, quote forms and definitions while they are
// collected, so that the column widths count the visible texts.
bool prepared_as_text(Format f) {
    switch (f) {
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::tvh:
    case Format::src: case Format::pas: case Format::drc: case Format::amg:
    case Format::info: case Format::nroff: case Format::ps:
        return true;
    default:
        return false;
    }
}

// info writes its dashes and special words as commands that the recoding of the row would
// escape: there the quote and dash forms follow the recoding (see convert_row).
bool quote_forms_before_recoding(Format f) { return prepared_as_text(f) && f != Format::info; }

void prepare_row(std::string& line) {
    const Format f = kiv::fmt();
    str::string_replace_char(line, '\t', ' ');
    str::delete_all(line, "!-");
    if (kiv::switches.no_umlaute) chr::transcribe_8bit(line);
    const bool text = prepared_as_text(f);
    // Parameters are recoded here, as the rest of the row is recoded only when it is written.
    if (text) par::par_placeholders(line, true);
    expand_macros_bounded(line);
    if (!kiv::is_tex(f)) {
        sty::sty_placeholders_to_markers(line);
        sty::sty_check_balance(line);
    }
    if (text) {
        // Placeholders the macros brought in.
        par::par_placeholders(line, false);
        if (quote_forms_before_recoding(f)) chr::typographic_forms(line);
        expand_definitions_protected(line);
    }
    chr::tilde_marks(line);
}

}  // namespace

void table_row(std::string line) {
    TableState& t = table_state;
    str::trim(line);
    if (line.empty()) return;
    if (t.last_row + 1 >= kMaxRows) {
        msg::msg_error("too many rows used");
        return;
    }
    if (line == "!hline") {
        if (!kiv::switches.no_table_lines && t.last_row >= 0) ++t.row_lines[t.last_row];
        return;
    }
    prepare_row(line);

    std::vector<std::string> cells(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '!' && i + 1 < line.size() && line[i + 1] == '!') {
            cells.emplace_back();
            ++i;
            continue;
        }
        cells.back() += line[i];
        if (cells.back().size() > kMaxCellLength) {
            msg::msg_error("table cell contains too many characters");
            // The protected texts of the dropped row must not stay in the table.
            const size_t kept = t.kept.size();
            keep_protected(line);
            t.kept.resize(kept);
            release_protected();
            return;
        }
    }
    for (std::string& c : cells) str::trim(c);
    if (cells.size() > static_cast<size_t>(kMaxColumns)) {
        msg::msg_error("too many columns used");
        for (size_t i = kMaxColumns; i < cells.size(); ++i) keep_protected(cells[i]);
        cells.resize(kMaxColumns);
    }
    t.last_column = std::max(t.last_column, static_cast<int>(cells.size()) - 1);
    for (size_t i = 0; i < cells.size(); ++i) {
        unsigned w = static_cast<unsigned>(cell_width(cells[i]));
        if (w > t.widths[i]) t.widths[i] = w;
        keep_protected(cells[i]);
    }
    release_protected();
    t.rows.push_back(std::move(cells));
    ++t.last_row;
}

void table_set_caption(bool numbered) {
    TableState& t = table_state;
    t.caption = kiv::parameters();
    str::cut(t.caption, kMaxCaptionLength);
    chr::tilde_marker_forms(t.caption);
    chr::remove_soft_hyphen_marks(t.caption);
    chr::bang_unescape(t.caption);
    par::par_expand(t.caption);
    t.numbered = numbered;
}

Align table_effective_alignment() {
    const int depth = env::env_depth();
    if (depth > 0) {
        switch (env::env_kind(depth)) {
        case env::kCenter: return kCentre;
        case env::kFlushRight: return kRight;
        case env::kFlushLeft: return kLeft;
        default: break;
        }
    }
    switch (kiv::settings.table_align) {
    case 1: return kLeft;
    case 2: return kRight;
    default: return kCentre;
    }
}

void table_end() {
    ++kiv::settings.table_counter;
    switch (kiv::fmt()) {
    case Format::tex: case Format::pdf: write_tex_table(); break;
    case Format::rtf:
        if (kiv::settings.rtf_no_tables)
            write_text_table();
        else
            write_rtf_table();
        break;
    case Format::html: case Format::hh: write_html_table(); break;
    case Format::win: case Format::aqv: case Format::wh4: write_win_table(); break;
    case Format::lyx: write_lyx_table(); break;
    case Format::ipf: write_ipf_table(); break;
    default: write_text_table(); break;
    }
    table_clear();
    table_state.caption.clear();
    table_state.numbered = false;
    kiv::clear_words();
    sty::sty_check_closed();
}

}  // namespace tab
