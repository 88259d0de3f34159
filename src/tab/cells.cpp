// Macros and definitions in table rows, which are recoded only when they are written: the
// contents of both are in their output form already, so the recoding must pass them by.
// Definitions go in as protected texts; the contents of a macro stay open to the later steps
// (its styles and placeholders) between two bounds that the recoding skips.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chr/chr.h"
#include "kiv/format.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "tab/tab.h"

namespace tab {

namespace {

// The bounds of one definition's contents for the length of one expansion. Four-byte marker
// shapes, so that nothing in between takes them apart.
constexpr std::string_view kOpen = "\x1B\x0F\x01\x1B";
constexpr std::string_view kClose = "\x1B\x0F\x02\x1B";

// Every outermost span between the bounds becomes a protected text that counts its whole
// length; inner bounds (a definition brought in by an earlier one) are dropped.
void protect_spans(std::string& text) {
    std::string out;
    std::string inner;
    out.reserve(text.size());
    int depth = 0;
    for (size_t i = 0; i < text.size();) {
        std::string_view rest = std::string_view(text).substr(i);
        if (rest.starts_with(kOpen)) {
            ++depth;
            i += kOpen.size();
            continue;
        }
        if (rest.starts_with(kClose)) {
            i += kClose.size();
            if (depth == 0) continue;
            if (--depth == 0) {
                std::string marker = par::par_store(inner, inner);
                if (marker.empty()) {
                    msg::msg_error("couldn't replace (%s ...)", "!define");
                    out += inner;
                } else {
                    out += marker;
                }
                inner.clear();
            }
            continue;
        }
        (depth > 0 ? inner : out) += text[i];
        ++i;
    }
    out += inner;  // bounds left open cannot happen; keep the text all the same
    text.swap(out);
}

// The bounds of a macro's contents, from the row's collection until it is recoded.
constexpr std::string_view kMacroOpen = "\x1B\x0F\x03\x1B";
constexpr std::string_view kMacroClose = "\x1B\x0F\x04\x1B";

// Expands the entries of one table with each entry's contents between the two bounds: a copy
// of the table with bounded contents, made once per table, is swapped in for the expansion
// (the lookup index goes by names and entry numbers, which the copy keeps).
void expand_bounded(std::string& text, std::vector<par::MacroEntry>& table,
                    std::vector<par::MacroEntry>& bounded, void (*expand)(std::string&),
                    std::string_view open, std::string_view close) {
    if (bounded.size() != table.size()) {
        bounded = table;
        for (par::MacroEntry& e : bounded) {
            std::string contents;
            contents.append(open).append(e.contents).append(close);
            e.contents.swap(contents);
        }
    }
    table.swap(bounded);
    expand(text);
    table.swap(bounded);
}

}  // namespace

void expand_definitions_protected(std::string& text) {
    std::vector<par::MacroEntry>& defs = par::macro_state.definitions;
    if (defs.empty() || text.find("(!") == std::string::npos) return;
    expand_bounded(text, defs, table_state.bounded_definitions, par::expand_definitions, kOpen,
                   kClose);
    if (text.find(kOpen) != std::string::npos) protect_spans(text);
}

void expand_macros_bounded(std::string& text) {
    std::vector<par::MacroEntry>& macros = par::macro_state.macros;
    if (macros.empty() || text.find("(!") == std::string::npos) return;
    expand_bounded(text, macros, table_state.bounded_macros, par::expand_macros, kMacroOpen,
                   kMacroClose);
}

void recode_row(std::string& text) {
    if (text.find(kMacroOpen) == std::string::npos) {
        chr::recode(text, 1);
        return;
    }
    // Everything outside the outermost bounds is recoded piece by piece.
    std::string out;
    std::string piece;
    out.reserve(text.size() + text.size() / 4);
    int depth = 0;
    for (size_t i = 0; i < text.size();) {
        std::string_view rest = std::string_view(text).substr(i);
        const bool opens = rest.starts_with(kMacroOpen);
        if (opens || rest.starts_with(kMacroClose)) {
            if (opens && depth++ == 0) {
                chr::recode(piece, 1);
                out += piece;
                piece.clear();
            } else if (!opens && depth > 0) {
                --depth;
            }
            i += kMacroOpen.size();
            continue;
        }
        (depth > 0 ? out : piece) += text[i];
        ++i;
    }
    chr::recode(piece, 1);
    out += piece;
    text.swap(out);
}

namespace {

// The text writer draws its tables in characters, so its widths are what the written text
// shows: markers show their visible texts, style markers nothing (but the " (" and ")" of
// footnotes), "!/" one character. Macro contents and visible texts are in the output form
// already, where an escape of the format ("@@" in info, "\e" in nroff ...) shows as one.

struct Unit {
    size_t bytes;
    int width;
};

// The length of the format's escape at t[i], or 0.
size_t escape_at(std::string_view t, size_t i) {
    if (i + 1 >= t.size()) return 0;
    const char c = t[i];
    const char d = t[i + 1];
    switch (kiv::fmt()) {
    case kiv::Format::info: return c == '@' && (d == '@' || d == '{' || d == '}') ? 2 : 0;
    case kiv::Format::stg: return c == '@' && d == '@' ? 2 : 0;
    case kiv::Format::tvh: return c == '{' && d == '{' ? 2 : 0;
    case kiv::Format::nroff: return c == '\\' && d == 'e' ? 2 : 0;
    case kiv::Format::ps: return c == '\\' && (d == '(' || d == ')' || d == '\\') ? 2 : 0;
    default: return 0;
    }
}

int shown_width(std::string_view t, bool output_form, int depth = 0);

// Steps through a text unit by unit, keeping track of the macro bounds.
struct Walker {
    bool output_form;
    int depth;
    int bounds = 0;

    Unit next(std::string_view t, size_t i) {
        if (t[i] == kiv::kEsc && i + 3 < t.size() && t[i + 3] == kiv::kEsc) {
            const std::string_view m = t.substr(i, 4);
            if (m == kMacroOpen) ++bounds;
            if (m == kMacroClose && bounds > 0) --bounds;
            if (t[i + 1] == kiv::kStyleMarker) {
                const char code = t[i + 2];
                return {4, code == 5 ? 2 : code == 6 ? 1 : 0};  // " (" and ")" of footnotes
            }
            if (t[i + 1] == kiv::kTextMarker) return {4, marker_width(t[i + 2])};
            return {4, 0};
        }
        if (t[i] == kiv::kSoftHyphen) return {1, 0};
        if (output_form || bounds > 0) {
            if (size_t e = escape_at(t, i)) return {e, 1};
        } else if (t[i] == '!' && i + 1 < t.size() && t[i + 1] == '/') {
            return {2, 1};
        }
        return {1, 1};
    }

    int marker_width(char index) const {
        const std::vector<par::ProtectedEntry>& entries = par::protect_state.text.entries;
        const int k = static_cast<unsigned char>(index) - 0x21;
        if (k < 0 || static_cast<size_t>(k) >= entries.size() || k == 93 || k == 94) return 0;
        if (depth >= 8) return par::par_marker_width(index);
        return shown_width(entries[static_cast<size_t>(k)].visible, true, depth + 1);
    }
};

int shown_width(std::string_view t, bool output_form, int depth) {
    Walker w{output_form, depth};
    int width = 0;
    for (size_t i = 0; i < t.size();) {
        Unit u = w.next(t, i);
        width += u.width;
        i += u.bytes;
    }
    return width;
}

// The text writer measures here; the other writers take the visible lengths of the line
// primitives (bytes outside the plain formats).
bool measured_here() {
    switch (kiv::fmt()) {
    case kiv::Format::tex: case kiv::Format::pdf: case kiv::Format::html: case kiv::Format::hh:
    case kiv::Format::win: case kiv::Format::aqv: case kiv::Format::wh4: case kiv::Format::lyx:
    case kiv::Format::ipf:
        return false;
    case kiv::Format::rtf: return kiv::settings.rtf_no_tables;
    default: return true;
    }
}

}  // namespace

int cell_width(std::string_view text) {
    if (!measured_here()) {
        if (text.find(kMacroOpen.substr(0, 2)) == std::string_view::npos)
            return kiv::visible_length(text);
        // The bounds of macros are no part of the text.
        std::string shown(text);
        str::delete_all(shown, kMacroOpen);
        str::delete_all(shown, kMacroClose);
        return kiv::visible_length(shown);
    }
    return shown_width(text, false);
}

std::string centre_in(std::string_view text, int width) {
    if (!measured_here()) return kiv::center_in_width(text, width);
    const int len = cell_width(text);
    std::string out;
    if (len < width) out.append(static_cast<size_t>((width - len) / 2), ' ');
    out.append(text);
    return out;
}

std::string right_in(std::string_view text, int width) {
    if (!measured_here()) return kiv::fit_right(text, width);
    const int len = cell_width(text);
    if (len <= width) return std::string(static_cast<size_t>(width - len), ' ') + std::string(text);
    // Cut at the width without splitting a marker or an escape.
    Walker w{false, 0};
    int used = 0;
    size_t i = 0;
    while (i < text.size()) {
        Unit u = w.next(text, i);
        if (used + u.width > width) break;
        used += u.width;
        i += u.bytes;
    }
    return std::string(text.substr(0, i));
}

namespace {

// A kept text in a cell: ESC, 0x10, its number in decimal, ESC.
constexpr char kKeptCode = '\x10';

// The finished (or visible) text of a protected entry with the markers of older entries it
// holds put in as well.
std::string flattened(char index, bool visible, int depth = 0) {
    std::vector<par::ProtectedEntry>& entries = par::protect_state.text.entries;
    const int i = static_cast<unsigned char>(index) - 0x21;
    if (i < 0 || static_cast<size_t>(i) >= entries.size()) return {};
    par::ProtectedEntry& e = entries[static_cast<size_t>(i)];
    if (!e.used) {
        e.used = true;  // moved out: the entry is free once all of them are
        ++par::protect_state.text.used_count;
    }
    const std::string& text = visible ? e.visible : e.finished;
    if (depth >= 8 || text.find(par::kEsc) == std::string::npos) return text;
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == par::kEsc && k + 3 < text.size() && text[k + 1] == par::kTextCode &&
            text[k + 3] == par::kEsc) {
            out += flattened(text[k + 2], visible, depth + 1);
            k += 3;
            continue;
        }
        out += text[k];
    }
    return out;
}

}  // namespace

void keep_protected(std::string& cell) {
    if (cell.find(par::kEsc) == std::string::npos) return;
    std::vector<par::ProtectedEntry>& entries = par::protect_state.text.entries;
    std::string out;
    out.reserve(cell.size());
    for (size_t k = 0; k < cell.size(); ++k) {
        if (cell[k] == par::kEsc && k + 3 < cell.size() && cell[k + 1] == par::kTextCode &&
            cell[k + 3] == par::kEsc) {
            const int i = static_cast<unsigned char>(cell[k + 2]) - 0x21;
            if (i >= 0 && static_cast<size_t>(i) < entries.size() &&
                !entries[static_cast<size_t>(i)].used) {
                std::string visible = flattened(cell[k + 2], true);
                std::string finished = flattened(cell[k + 2], false);
                table_state.kept.emplace_back(std::move(finished), std::move(visible));
                out += par::kEsc;
                out += kKeptCode;
                out += std::to_string(table_state.kept.size() - 1);
                out += par::kEsc;
                k += 3;
                continue;
            }
        }
        out += cell[k];
    }
    cell.swap(out);
}

void release_protected() {
    // Entries 93 and 94 are never handed out.
    const std::vector<par::ProtectedEntry>& entries = par::protect_state.text.entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (i != 93 && i != 94 && !entries[i].used) return;
    par::par_reset();
}

std::string restore_cell(std::string_view cell) {
    std::string out;
    if (cell.find(kKeptCode) == std::string_view::npos) return std::string(cell);
    out.reserve(cell.size() + 8);
    for (size_t k = 0; k < cell.size(); ++k) {
        if (cell[k] == par::kEsc && k + 1 < cell.size() && cell[k + 1] == kKeptCode) {
            const size_t end = cell.find(par::kEsc, k + 2);
            // Only a number of a kept text is one; any other bytes stay as they are.
            size_t n = 0;
            bool number = end != std::string_view::npos && end > k + 2 && end - k - 2 <= 9;
            for (size_t d = k + 2; number && d < end; ++d) {
                if (cell[d] < '0' || cell[d] > '9') number = false;
                else n = n * 10 + static_cast<size_t>(cell[d] - '0');
            }
            if (number && n < table_state.kept.size()) {
                const auto& [finished, visible] = table_state.kept[n];
                std::string marker = par::par_store(finished, visible);
                if (marker.empty()) {
                    msg::msg_error("couldn't replace (%s ...)", visible.c_str());
                    out += visible;
                } else {
                    out += marker;
                }
                k = end;
                continue;
            }
        }
        out += cell[k];
    }
    return out;
}

}  // namespace tab
