// What pass 1 calls in modules that do not hold these tables yet: they do nothing until then.
#include "toc/pass1_hooks.h"

namespace kiv::pass1_hooks {

void add_macro() {}
void add_definition() {}
void add_hyphen_pattern() {}
void docinfo(std::string_view) {}
void code_command() {}
void universal_charset_command() {}
bool colour_html(std::string_view, std::string&) { return false; }
std::string colour_drc(std::string_view) { return {}; }
std::string colour_winhelp(std::string_view) { return {}; }
std::string colour_wh4(std::string_view) { return {}; }

}  // namespace kiv::pass1_hooks
