#include "par/par.h"

#include <cstring>

#include "chr/byte_search.h"

namespace par {

ProtectState protect_state;

namespace {

// Entries 93 and 94 would have the index characters 0x7E and 0x7F: they are skipped.
bool usable(size_t i) { return i != 93 && i != 94; }

char index_char(size_t i) { return static_cast<char>(0x21 + i); }

std::string marker(char code, size_t i) {
    std::string m(4, kEsc);
    m[1] = code;
    m[2] = index_char(i);
    return m;
}

// Whether the text holds a byte from 0x17 to 0x1B (sixteen bytes at a time).
bool holds_marker_byte(std::string_view text) {
    return chr::has_byte_between(text, 0x17, 0x1B, 0x1B);
}

// Adds an entry; returns its index, or -1 when the table is full.
long add_entry(ProtectTable& t, std::string_view finished, std::string_view visible) {
    while (t.entries.size() < kTableEntries && !usable(t.entries.size())) t.entries.emplace_back();
    if (t.entries.size() >= kTableEntries) return -1;
    t.entries.push_back({std::string(finished), std::string(visible), false});
    if (!t.marker_bytes) t.marker_bytes = holds_marker_byte(finished);
    return static_cast<long>(t.entries.size() - 1);
}

void reset_table(ProtectTable& t) {
    t.entries.clear();
    t.used_count = 0;
    t.marker_bytes = false;
}

size_t live_entries(const ProtectTable& t) {
    size_t n = 0;
    for (size_t i = 0; i < t.entries.size(); ++i)
        if (usable(i)) ++n;
    return n;
}

ProtectedEntry* entry_for(ProtectTable& t, char index) {
    int i = static_cast<unsigned char>(index) - 0x21;
    if (i < 0 || static_cast<size_t>(i) >= t.entries.size() || !usable(static_cast<size_t>(i)))
        return nullptr;
    return &t.entries[static_cast<size_t>(i)];
}

// Appends `text` to `out` with the markers of the table replaced. A finished text may hold
// markers of entries made before it (a list label holding a link): they are replaced too.
// An entry is marked used before its text is inserted, so no text can take itself in again;
// visible texts only hold markers of older entries, and the depth is bounded besides. The
// text between markers is copied a run at a time: only an ESC byte can start one.
void expand_into(ProtectTable& t, char code, std::string_view text, std::string& out,
                 bool visible, int depth = 0) {
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t esc = text.find(kEsc, i);
        if (esc == std::string_view::npos) {
            out.append(text, i);
            return;
        }
        out.append(text, i, esc - i);
        i = esc;
        if (i + 3 < text.size() && text[i + 1] == code && text[i + 3] == kEsc) {
            ProtectedEntry* e = entry_for(t, text[i + 2]);
            if (e && !e->used) {
                if (!visible) {
                    e->used = true;
                    ++t.used_count;
                }
                // Nothing adds to or clears the table during a sweep, so the entry's text
                // can be read in place.
                const std::string_view inner = visible ? e->visible : e->finished;
                if (depth < 8 && inner.find(kEsc) != std::string::npos)
                    expand_into(t, code, inner, out, visible, depth + 1);
                else
                    out += inner;
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
}

// Where the text holds ESC followed by the table's code, the start of one of its markers
// (the position of the ESC), or npos. The search goes by the code byte, which nothing but a
// marker writes, rather than by ESC, which every style marker holds too.
size_t first_marker_of(std::string_view text, char code) {
    for (size_t i = 1; i < text.size(); ++i) {
        const void* at = std::memchr(text.data() + i, code, text.size() - i);
        if (at == nullptr) return std::string_view::npos;
        i = static_cast<size_t>(static_cast<const char*>(at) - text.data());
        if (text[i - 1] == kEsc) return i - 1;
    }
    return std::string_view::npos;
}

// A line whose one marker of the table stands at `at` and names an unused entry whose text
// holds no marker: the text takes the marker's place and the rest of the line stays where
// it is, as the sweep would leave it. False, with nothing changed, for any other line.
bool expand_single_in_place(ProtectTable& t, char code, std::string& line, size_t at) {
    if (at + 3 >= line.size() || line[at + 3] != kEsc) return false;
    ProtectedEntry* e = entry_for(t, line[at + 2]);
    if (e == nullptr || e->used || e->finished.find(kEsc) != std::string::npos) return false;
    if (first_marker_of(std::string_view(line).substr(at + 4), code) != std::string_view::npos)
        return false;
    e->used = true;
    ++t.used_count;
    line.replace(at, 4, e->finished);
    return true;
}

// Replaces the markers of one table in one sweep. Each entry is expanded once; a table whose
// entries are all used is emptied. A line without a marker of the table is left as it is.
// The line is built in a buffer kept between calls, which then takes over the line's room.
// Returns whether the line held a marker of the table (and so may have changed).
bool expand(ProtectTable& t, char code, std::string& line, bool visible) {
    if (t.entries.empty()) return false;
    const size_t at = first_marker_of(line, code);
    if (at == std::string_view::npos) return false;
    if (visible || !expand_single_in_place(t, code, line, at)) {
        static std::string out;
        out.clear();
        out.reserve(line.size() + 32);
        expand_into(t, code, line, out, visible);
        line.swap(out);
    }
    if (t.used_count > 0 && t.used_count >= live_entries(t)) reset_table(t);
    return true;
}

}  // namespace

void reset_protected() { protect_state = ProtectState{}; }

std::string par_store(std::string_view finished, std::string_view visible) {
    long i = add_entry(protect_state.text, finished, visible);
    return i < 0 ? std::string() : marker(kTextCode, static_cast<size_t>(i));
}

bool par_protect(std::string& line, std::string_view replace, std::string_view finished,
                 std::string_view visible) {
    size_t at = line.find(replace);
    if (replace.empty() || at == std::string::npos) return false;
    std::string m = par_store(finished, visible);
    if (m.empty()) return false;
    line.replace(at, replace.size(), m);
    return true;
}

bool par_protect_prefix(std::string& line, size_t length) {
    if (length == 0 || length > line.size()) return false;
    long i = add_entry(protect_state.prefix, std::string_view(line).substr(0, length), "");
    if (i < 0) return false;
    line.replace(0, length, marker(kPrefixCode, static_cast<size_t>(i)));
    return true;
}

bool par_expand(std::string& line) { return expand(protect_state.text, kTextCode, line, false); }
bool par_expand_prefix(std::string& line) {
    return expand(protect_state.prefix, kPrefixCode, line, false);
}
bool par_texts_hold_marker_bytes() {
    return protect_state.text.marker_bytes || protect_state.prefix.marker_bytes;
}
void par_visible(std::string& line) { expand(protect_state.text, kTextCode, line, true); }

int par_marker_width(char index) {
    ProtectTable& t = protect_state.text;
    ProtectedEntry* e = entry_for(t, index);
    if (!e) return 0;
    if (e->visible.find(kEsc) == std::string::npos) return static_cast<int>(e->visible.size());
    std::string shown;
    expand_into(t, kTextCode, e->visible, shown, true);
    return static_cast<int>(shown.size());
}

void par_reset() { reset_table(protect_state.text); }
void par_reset_prefix() { reset_table(protect_state.prefix); }

}  // namespace par
