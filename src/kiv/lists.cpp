// Placeholder until the list tests land.
#include "kiv/lists.h"

namespace kiv {
SymbolTable symbol_table;
bool format_list_matches(std::string_view) { return false; }
bool language_list_matches(std::string_view) { return false; }
bool system_list_matches(std::string_view) { return false; }
bool symbol_matches(std::string_view) { return false; }
void set_symbol(std::string_view name) { symbol_table.symbols.emplace_back(name); }
void unset_symbol(std::string_view) {}
int language_code_in(std::string_view) { return -1; }
std::string_view language_name(int) { return ""; }
void reset_symbols() { symbol_table = SymbolTable{}; }
}  // namespace kiv
