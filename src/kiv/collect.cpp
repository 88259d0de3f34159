// The collect pass of the kiv format: copies the source into the output with every include
// file collected in its place, between "##### start of" and "##### end of" lines.
#include "kiv/output.h"
#include "par/par.h"
#include "kiv/reader.h"
#include "kiv/words.h"

namespace kiv {

namespace {

std::string_view first_word(std::string_view line) {
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = line.find_first_of(" \t", b);
    return line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

void write_framed(std::string_view prefix, const std::string& line) {
    std::string text;
    text.reserve(prefix.size() + line.size());
    text += prefix;
    text += line;
    out_line(text);
}

}  // namespace

void collect_line(std::string& line) {
    // Lines of a block include are copied without looking for include commands.
    if (pass_state(Pass::collect).block_mode != BlockMode::none) {
        out_line(line);
        return;
    }
    // Definitions can only stand in a line that holds "(!"; only then is a copy needed.
    std::string expanded;
    const std::string* command = &line;
    if (line.find("(!") != std::string::npos) {
        expanded = line;
        par::expand_definitions(expanded);
        command = &expanded;
    }
    if (include_command_index(first_word(*command)) < 0) {
        out_line(line);
        return;
    }
    write_framed("##### start of ", *command);
    clear_words();
    add_words(*command);
    handle_include_command();
    write_framed("##### end of ", *command);
}

}  // namespace kiv
