// The list tests shared by the conditional commands, the switches and the per-format commands,
// and the symbols of !set, !unset, !ifset and -D.
#include "kiv/lists.h"

#include "kiv/lang.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"

namespace kiv {

SymbolTable symbol_table;

namespace {

constexpr size_t kMaxSymbols = 128;
constexpr size_t kMaxSymbolLength = 32;

struct LanguageName {
    std::string_view name;
    int code;
};

// Searched in this order; the first name found in a text wins.
constexpr LanguageName kLanguages[] = {
    {"dutch", 7},   {"english", 1}, {"french", 2},  {"german", 0},
    {"italian", 3}, {"spanish", 4}, {"swedish", 5},
};

// "none" wins over everything, "all" names every entry, else the entry's own name.
bool list_names(std::string_view text, std::string_view name) {
    if (str::contains(text, "none")) return false;
    if (str::contains(text, "all")) return true;
    return !name.empty() && str::contains(text, name);
}

}  // namespace

bool format_list_matches(std::string_view text) {
    return list_names(text, format_keyword(options.format));
}

bool language_list_matches(std::string_view text) {
    return list_names(text, language_name(lang_state.code));
}

bool system_list_matches(std::string_view text) { return list_names(text, "dos"); }

bool symbol_matches(std::string_view text) {
    for (const std::string& s : symbol_table.symbols)
        if (str::contains(text, s)) return true;
    return false;
}

void set_symbol(std::string_view name) {
    if (symbol_table.symbols.size() >= kMaxSymbols) {
        msg::msg_error("too many symbols used");
        return;
    }
    if (name.empty()) {
        msg::msg_error("missing parameter(s) at %s", "!set");
        return;
    }
    symbol_table.symbols.emplace_back(name.substr(0, kMaxSymbolLength));
}

void unset_symbol(std::string_view text) {
    auto& syms = symbol_table.symbols;
    size_t before = syms.size();
    std::erase_if(syms, [text](const std::string& s) { return str::contains(text, s); });
    if (syms.size() == before) {
        std::string t(text);
        msg::msg_error("symbol %s not set", t.c_str());
    }
}

int language_code_in(std::string_view text) {
    for (const LanguageName& l : kLanguages)
        if (str::contains(text, l.name)) return l.code;
    return -1;
}

std::string_view language_name(int code) {
    for (const LanguageName& l : kLanguages)
        if (l.code == code) return l.name;
    return "";
}

void reset_symbols() { symbol_table = SymbolTable{}; }

}  // namespace kiv
