// Command recognition and dispatch of pass 2: the command table, the scope checks and the
// handlers of the small commands.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kiv {

using CommandHandler = void (*)();

// Where a command may stand.
enum class Scope : int { any = 0, pre = 1, doc = 2 };  // anywhere, preamble, document

struct CommandRecord {
    std::string_view name;        // with its leading "!"
    std::string_view short_name;  // may be empty
    CommandHandler handler;       // reads the word list (word 0 is the command)
    // true only for !item: the words of the line stay in the word list as paragraph text;
    // for every other command the word list is emptied after the handler.
    bool keeps_words;
    Scope scope;
};

// The table in its fixed search order; the first record that matches wins.
std::span<const CommandRecord> command_table();
// The record whose name or short name equals the word exactly, or nullptr.
const CommandRecord* find_command(std::string_view word);

// "!" followed by a lower-case letter.
bool is_command_line(std::string_view line);
// Pass-2 entry for a line after the text chain: a command line ends the pending paragraph and
// is dispatched through the command table; a text line adds its words to the paragraph.
void dispatch_line(std::string& line);

// The name of the record whose handler runs (for its messages).
std::string_view current_command_name();
// The parameters of the command line contain "on" / "off".
bool on_off_value();
bool off_value();

struct CommandState {
    const CommandRecord* current = nullptr;  // the record whose handler runs
};
extern CommandState command_state;
void reset_commands();

// Handlers. `pending` stands for a handler whose module is not wired yet; `pass1_only` for a
// command whose whole effect happens in pass 1.
namespace cmd {
void pending();
void pass1_only();
void include();

void newpage();
void skip();
void hline();
void kivlink();
void toplink();
void sloppy();
void fussy();
void code();
void universal_charset();
void autoref();
void autoref_items();
void rtf_keep_tables();
void tex_dpi();
void tex_verb();
void char_width();
void img_suffix();
void html_nodesize();
void tabwidth();
void block_size();
void verbatim_backcolor();
void drc_colour();
void set();
void unset();
void stop();
void error();
void nop();
}  // namespace cmd

// The maker's web address of the "made with" link.
constexpr std::string_view kMakerAddress = "https://kiv.example.org/";

}  // namespace kiv
