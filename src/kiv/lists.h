// Format, language and system lists, and the symbols of !set / !ifset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// The text names the current output format ("all" matches, "none" never; substring test).
bool format_list_matches(std::string_view text);
// The text names the document language.
bool language_list_matches(std::string_view text);
// The text names the system ("dos").
bool system_list_matches(std::string_view text);
// A set symbol occurs in the text.
bool symbol_matches(std::string_view text);

void set_symbol(std::string_view name);
void unset_symbol(std::string_view text);

// The language table: the code of the first language whose name occurs in the text, or -1.
int language_code_in(std::string_view text);
// The name of a language code ("german" ...), empty for an unknown code.
std::string_view language_name(int code);

struct SymbolTable {
    std::vector<std::string> symbols;  // in order of setting; duplicates allowed
};
extern SymbolTable symbol_table;
void reset_symbols();

}  // namespace kiv
