// The source reader: reads the source and its include files line by line for pass 1, pass 2
// and the collect pass, keeps the stack of open files (the location of every message) and
// evaluates the conditional commands.
#pragma once

#include <string>
#include <string_view>

namespace kiv {

// Reads the file for the current pass (run.pass). True when read without a fatal error.
bool read_source(const std::string& name);

// The name to open for a source or include name: relative names are taken against the main
// source file's folder, and ".ki" is added when there is no suffix.
std::string resolve_source_name(const std::string& name, const std::string& default_suffix);
// The main source as named on the command line, with only the default suffix added.
std::string resolve_main_source_name(const std::string& name);

// The top of the file stack: the location of messages ("" and 0 when no file is open).
std::string_view current_file_name();
unsigned current_line_number();

void reset_conditionals();
bool conditionals_open();
// File name and line of the innermost open conditional level.
std::string innermost_conditional_file();
unsigned innermost_conditional_line();

void reset_reader();

}  // namespace kiv

namespace kiv {
// Carries out the include command in word 0 of the word list (!include, !input, !rinclude,
// !vinclude, !pinclude, !sinclude, !cinclude, !ldinclude) for the current pass. False when
// word 0 is not an include command.
bool handle_include_command();
}  // namespace kiv
