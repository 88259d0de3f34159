// The author's own placeholders: macros (converted once when declared, expanded early in the
// text chain) and definitions (stored raw, inserted last), and the hyphenation patterns of
// !hyphen that the paragraph writer applies.
#include <bitset>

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

// The positions of every "(!" in a text, so that each entry is tried only where a
// placeholder begins.
struct Openings {
    std::vector<size_t> at;
    void scan(std::string_view text) {
        at.clear();
        for (size_t p = text.find("(!"); p != std::string_view::npos; p = text.find("(!", p + 1))
            at.push_back(p);
    }
    bool any(std::string_view text, std::string_view search, size_t skip) const {
        for (size_t p : at)
            if (text.compare(p + skip, search.size(), search) == 0) return true;
        return false;
    }
};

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

void expand_table(std::string& text, const std::vector<MacroEntry>& table) {
    if (table.empty() || text.find("(!") == std::string::npos) return;
    Openings open;
    open.scan(text);
    for (const MacroEntry& e : table) {
        if (!e.has_params) {
            if (open.any(text, e.search, 0) && str::replace_all(text, e.search, e.contents))
                open.scan(text);
        } else if (open.any(text, e.name, 2)) {
            expand_with_parameters(text, e);
            open.scan(text);
        }
    }
}

bool ignores_patterns(Format f) {
    return f == Format::rtf || kiv::is_html(f) || kiv::is_help_rtf(f);
}

}  // namespace

void add_macro() { declare(macro_state.macros, true); }
void add_definition() { declare(macro_state.definitions, false); }

void expand_macros(std::string& text) { expand_table(text, macro_state.macros); }
void expand_definitions(std::string& text) { expand_table(text, macro_state.definitions); }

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

void apply_hyphen_patterns(std::string& text) {
    if (macro_state.hyphens.empty() || text.empty()) return;
    // Pairs of bytes present in the text: a pattern whose first two bytes are missing cannot
    // match, so most patterns cost one lookup.
    std::bitset<65536> pairs;
    std::bitset<256> bytes;
    auto scan = [&] {
        pairs.reset();
        bytes.reset();
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            bytes.set(c);
            if (i + 1 < text.size())
                pairs.set(c * 256u + static_cast<unsigned char>(text[i + 1]));
        }
    };
    scan();
    for (const HyphenPattern& h : macro_state.hyphens) {
        // A pattern without division points (formats that drop "!-") changes nothing.
        if (h.plain.empty() || h.plain == h.hyphenated) continue;
        const unsigned char a = static_cast<unsigned char>(h.plain[0]);
        if (h.plain.size() == 1 ? !bytes.test(a)
                                : !pairs.test(a * 256u + static_cast<unsigned char>(h.plain[1])))
            continue;
        if (str::replace_all(text, h.plain, h.hyphenated)) scan();
    }
}

}  // namespace par
