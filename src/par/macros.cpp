// The author's own placeholders: macros (converted once when declared, expanded early in the
// text chain) and definitions (stored raw, inserted last), and the hyphenation patterns of
// !hyphen that the paragraph writer applies.
#include <algorithm>

#include "chr/chr.h"
#include "kiv/format.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "par/par_internal.h"
#include "str/str.h"

namespace par {

MacroState macro_state;

void reset_macros() {
    macro_state = MacroState{};
    par_reset();
}

namespace {

using kiv::Format;

std::string joined_words(size_t first) {
    std::string out;
    const auto& w = kiv::word_list.words;
    for (size_t i = first; i < w.size(); ++i) {
        if (i > first) out += ' ';
        out += w[i];
    }
    return out;
}

bool has_parameter_marks(std::string_view s) {
    for (char d = '0'; d <= '9'; ++d) {
        const char mark[] = {'(', '!', d, ')', '\0'};
        if (s.find(mark) != std::string_view::npos) return true;
    }
    return false;
}

void declare(std::vector<MacroEntry>& table, bool macro) {
    const char* command = macro ? "!macro" : "!define";
    const char* kind = macro ? "macro" : "definition";
    if (table.size() >= kMacroEntries) {
        msg::msg_error(macro ? "too many macros used" : "too many definitions used");
        return;
    }
    if (kiv::word_list.words.size() < 2) {
        msg::msg_error("missing parameter(s) at %s", command);
        return;
    }
    MacroEntry e;
    e.name = kiv::word_list.words[1];
    if (e.name.size() > kMacroNameLength) {
        msg::msg_error("%s name longer than %s characters", kind, "32");
        return;
    }
    e.contents = joined_words(2);
    if (macro) {
        chr::recode(e.contents, 0);
        expand_macros(e.contents);
        expand_definitions(e.contents);
        chr::soft_hyphen_forms(e.contents);
    }
    if (e.contents.size() > kMacroContentsLength) {
        msg::msg_error("%s contents longer than %s characters", kind, "256");
        return;
    }
    e.has_params = has_parameter_marks(e.contents);
    e.search = e.has_params ? e.name : "(!" + e.name + ")";
    table.push_back(std::move(e));
}

// The positions of every "(!" in a text.
std::vector<size_t> openings(std::string_view text) {
    std::vector<size_t> at;
    for (size_t p = text.find("(!"); p != std::string_view::npos; p = text.find("(!", p + 1))
        at.push_back(p);
    return at;
}

void update_index(NameIndex& index, const std::vector<MacroEntry>& table) {
    if (index.built == table.size()) return;
    if (index.built > table.size()) index = NameIndex{};
    for (size_t i = index.built; i < table.size(); ++i) {
        index.by_name[table[i].name].push_back(i);
        index.longest = std::max(index.longest, table[i].name.size());
    }
    index.built = table.size();
}

// The lowest entry number >= `next` whose name stands right behind one of the openings, or
// npos. An entry matches the beginning of the text behind "(!", so every length up to the
// longest name is looked up.
size_t next_candidate(const NameIndex& index, std::string_view text,
                      const std::vector<size_t>& at, size_t next) {
    size_t best = std::string::npos;
    std::string key;
    for (size_t p : at) {
        const size_t avail = text.size() - (p + 2);
        const size_t longest = std::min(avail, index.longest);
        key.clear();
        for (size_t len = 1; len <= longest; ++len) {
            const char c = text[p + 1 + len];
            if (c == ' ' || c == '\t') break;  // names are single words
            key += c;
            auto it = index.by_name.find(key);
            if (it == index.by_name.end()) continue;
            auto n = std::lower_bound(it->second.begin(), it->second.end(), next);
            if (n != it->second.end() && *n < best) best = *n;
        }
    }
    return best;
}

size_t occurrences(std::string_view text, std::string_view key) {
    size_t n = 0;
    for (size_t p = text.find(key); p != std::string_view::npos; p = text.find(key, p + 1)) ++n;
    return n;
}

// Replaces every occurrence at or after `from`; false when there was none.
bool replace_from(std::string& text, size_t from, std::string_view search,
                  std::string_view repl) {
    std::string tail = text.substr(from);
    if (!str::replace_all(tail, search, repl)) return false;
    text.replace(from, std::string::npos, tail);
    return true;
}

// The calls of one entry with parameters, one distinct call per round.
void expand_with_parameters(std::string& text, const MacroEntry& e) {
    const std::string call = "(!" + e.name;
    str::delete_all(text, call + ")");
    // Each round of an entry that does not call itself uses up at least one call found here;
    // more rounds than that, or a text that keeps growing, means the contents call the entry.
    const bool calls_itself = e.contents.find(call) != std::string::npos;
    const size_t rounds_allowed = occurrences(text, call) + kSelfCallRounds;
    const size_t growth_allowed = text.size() + 65536;
    for (size_t round = 0;; ++round) {
        const size_t pos = text.find(call);
        if (pos == std::string::npos) return;
        if (calls_itself && (round >= rounds_allowed || text.size() > growth_allowed)) {
            msg::msg_error("macro calls itself: %s", e.name.c_str());
            return;
        }
        const int count = count_params_at(text, pos, e.name.size());
        if (count < 1) return;
        if (count > 9) {
            msg::msg_error("too many parameters used");
            return;
        }
        if (par_parse_rebuild(text, e.name, count, pos) == 0) return;
        const std::string whole = parse_state.whole;
        std::vector<std::string> params = parse_state.params;
        if (!replace_from(text, pos, whole, e.contents)) {
            std::string m = "!" + e.name;
            msg::msg_error("couldn't replace (%s ...)", m.c_str());
            return;
        }
        std::string tail = text.substr(pos);
        str::delete_all(tail, "(!0)");
        for (int i = 1; i <= 9; ++i) {
            const char mark[] = {'(', '!', static_cast<char>('0' + i), ')', '\0'};
            if (i <= count) {
                std::string p = params[static_cast<size_t>(i) - 1];
                chr::recode(p, 1);
                str::replace_all(tail, mark, p);
            } else {
                str::delete_all(tail, mark);
            }
        }
        text.replace(pos, std::string::npos, tail);
    }
}

// Every entry is applied once, in the order of declaration; only the entries whose names
// stand behind a "(!" of the text (as it is when their turn comes) are tried.
void expand_table(std::string& text, const std::vector<MacroEntry>& table, NameIndex& index) {
    if (table.empty() || text.find("(!") == std::string::npos) return;
    update_index(index, table);
    std::vector<size_t> at = openings(text);
    for (size_t next = 0;;) {
        const size_t i = next_candidate(index, text, at, next);
        if (i == std::string::npos) return;
        const MacroEntry& e = table[i];
        if (!e.has_params)
            str::replace_all(text, e.search, e.contents);
        else
            expand_with_parameters(text, e);
        at = openings(text);
        next = i + 1;
    }
}

bool ignores_patterns(Format f) {
    return f == Format::rtf || kiv::is_html(f) || kiv::is_help_rtf(f);
}

}  // namespace

void add_macro() { declare(macro_state.macros, true); }
void add_definition() { declare(macro_state.definitions, false); }

void expand_macros(std::string& text) {
    expand_table(text, macro_state.macros, macro_state.macro_index);
}
void expand_definitions(std::string& text) {
    expand_table(text, macro_state.definitions, macro_state.definition_index);
}

void add_hyphen_pattern() {
    const Format f = kiv::fmt();
    if (ignores_patterns(f)) return;
    if (macro_state.hyphens.size() >= kHyphenEntries) {
        msg::msg_error("too many hyphens used");
        return;
    }
    if (kiv::word_list.words.size() < 2) {
        msg::msg_error("missing parameter(s) at %s", "!hyphen");
        return;
    }
    HyphenPattern h;
    h.hyphenated = joined_words(1);
    h.plain = h.hyphenated;
    if (kiv::is_tex(f))
        str::delete_all(h.plain, "\\-");
    else
        chr::remove_soft_hyphen_marks(h.plain);
    macro_state.hyphens.push_back(std::move(h));
}

namespace {

uint32_t start_of(std::string_view s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2]));
}

void update_index(PatternIndex& index, const std::vector<HyphenPattern>& table) {
    if (index.built == table.size()) return;
    if (index.built > table.size()) index = PatternIndex{};
    for (size_t i = index.built; i < table.size(); ++i) {
        const HyphenPattern& h = table[i];
        // A pattern without division points (formats that drop "!-") changes nothing.
        if (h.plain.empty() || h.plain == h.hyphenated) continue;
        if (h.plain.size() < 3)
            index.short_ones.push_back(i);
        else
            index.by_start[start_of(h.plain, 0)].push_back(i);
    }
    index.built = table.size();
}

// The lowest pattern number >= `next` that may match somewhere in the text, or npos.
size_t next_pattern(const PatternIndex& index, std::string_view text, size_t next) {
    size_t best = std::string::npos;
    auto s = std::lower_bound(index.short_ones.begin(), index.short_ones.end(), next);
    if (s != index.short_ones.end()) best = *s;
    for (size_t i = 0; i + 3 <= text.size(); ++i) {
        auto it = index.by_start.find(start_of(text, i));
        if (it == index.by_start.end()) continue;
        auto n = std::lower_bound(it->second.begin(), it->second.end(), next);
        if (n != it->second.end() && *n < best) best = *n;
    }
    return best;
}

}  // namespace

// Each pattern in the order of declaration replaces every occurrence of its plain form;
// only the patterns whose first three bytes occur in the text are tried.
bool apply_hyphen_patterns(std::string& text) {
    const auto& table = macro_state.hyphens;
    if (table.empty() || text.empty()) return false;
    update_index(macro_state.hyphen_index, table);
    bool applied = false;
    for (size_t next = 0;;) {
        const size_t i = next_pattern(macro_state.hyphen_index, text, next);
        if (i == std::string::npos) return applied;
        str::replace_all(text, table[i].plain, table[i].hyphenated);
        applied = true;
        next = i + 1;
    }
}

}  // namespace par
