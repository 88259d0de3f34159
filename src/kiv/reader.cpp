// Placeholder until the reader lands: no lines are read.
#include "kiv/reader.h"

#include "file/file.h"

namespace kiv {

bool read_source(const std::string&) { return true; }

std::string resolve_source_name(const std::string& name, const std::string& default_suffix) {
    std::string n = name;
    file::path_to_native(n);
    file::PathParts p = file::fsplit(n);
    if (p.suffix.empty()) p.suffix = default_suffix;
    return p.joined();
}

std::string resolve_main_source_name(const std::string& name) {
    return resolve_source_name(name, ".ki");
}

std::string_view current_file_name() { return ""; }
unsigned current_line_number() { return 0; }
void reset_conditionals() {}
bool conditionals_open() { return false; }
std::string innermost_conditional_file() { return ""; }
unsigned innermost_conditional_line() { return 0; }
void reset_reader() {}

}  // namespace kiv

namespace kiv {
bool handle_include_command() { return false; }
}  // namespace kiv
