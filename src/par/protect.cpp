#include "par/par.h"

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

// Adds an entry; returns its index, or -1 when the table is full.
long add_entry(ProtectTable& t, std::string_view finished, std::string_view visible) {
    while (t.entries.size() < kTableEntries && !usable(t.entries.size())) t.entries.emplace_back();
    if (t.entries.size() >= kTableEntries) return -1;
    t.entries.push_back({std::string(finished), std::string(visible), false});
    return static_cast<long>(t.entries.size() - 1);
}

void reset_table(ProtectTable& t) {
    t.entries.clear();
    t.used_count = 0;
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

// Replaces the markers of one table in one sweep. Each entry is expanded once; a table whose
// entries are all used is emptied.
void expand(ProtectTable& t, char code, std::string& line, bool visible) {
    if (t.entries.empty() || line.find(kEsc) == std::string::npos) return;
    std::string out;
    out.reserve(line.size() + 32);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kEsc && i + 3 < line.size() && line[i + 1] == code && line[i + 3] == kEsc) {
            ProtectedEntry* e = entry_for(t, line[i + 2]);
            if (e && !e->used) {
                out += visible ? e->visible : e->finished;
                if (!visible) {
                    e->used = true;
                    ++t.used_count;
                }
                i += 3;
                continue;
            }
        }
        out += line[i];
    }
    line.swap(out);
    if (t.used_count > 0 && t.used_count >= live_entries(t)) reset_table(t);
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

void par_expand(std::string& line) { expand(protect_state.text, kTextCode, line, false); }
void par_expand_prefix(std::string& line) { expand(protect_state.prefix, kPrefixCode, line, false); }
void par_visible(std::string& line) { expand(protect_state.text, kTextCode, line, true); }

int par_marker_width(char index) {
    ProtectedEntry* e = entry_for(protect_state.text, index);
    return e ? static_cast<int>(e->visible.size()) : 0;
}

void par_reset() { reset_table(protect_state.text); }
void par_reset_prefix() { reset_table(protect_state.prefix); }

}  // namespace par
