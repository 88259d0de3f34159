// Recognising and dispatching the command lines of pass 2.
#include "kiv/commands.h"

#include "kiv/paragraph.h"
#include "kiv/state.h"
#include "kiv/switches.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "toc/toc.h"

namespace kiv {

CommandState command_state;

void reset_commands() { command_state = CommandState{}; }

namespace {

// A word that may name a command: "!" and not the escaped "!/".
bool is_command_word(std::string_view w) {
    return !w.empty() && w[0] == '!' && !str::starts_with(w, "!/");
}

void finish_line() {
    clear_words();
    par::par_reset();
    toc::reset_references();
}

// The scope is checked before the handler is called, and the message shows the first word as
// typed, which may be the short form.
void run_record(const CommandRecord& r) {
    if (r.scope == Scope::pre && run.document_body) {
        msg::msg_error("%s ignored outside preamble", std::string(word_at(0)).c_str());
        return;
    }
    if (r.scope == Scope::doc && !run.document_body) {
        msg::msg_error("%s ignored inside preamble", std::string(word_at(0)).c_str());
        return;
    }
    // An include handler dispatches the lines of its file before it returns.
    const CommandRecord* outer = command_state.current;
    command_state.current = &r;
    r.handler();
    command_state.current = outer;
}

}  // namespace

// A line such as "!Node" or "!/node" fails this test and is treated as text.
bool is_command_line(std::string_view line) {
    return line.size() >= 2 && line[0] == '!' && line[1] >= 'a' && line[1] <= 'z';
}

// Gives the long name even for a short form: "!node" for "!n". With no handler running it falls
// back to the first word.
std::string_view current_command_name() {
    return command_state.current ? command_state.current->name : word_at(0);
}

bool on_off_value() { return str::contains(parameters(), "on"); }
bool off_value() { return str::contains(parameters(), "off"); }

void dispatch_line(std::string& line) {
    const bool command = is_command_line(line);
    // Must come before add_words, so that the pending paragraph ends without the words of the
    // command line.
    if (command) end_paragraph(false);
    add_words(line);
    if (!command) return;

    // The first word that names a command decides; later words are not examined.
    const CommandRecord* record = nullptr;
    // An unknown word does not stop the search: "!foo !hline" runs "!hline" and reports nothing
    // about "!foo".
    for (std::string_view w : word_list.words) {
        if (!is_command_word(w)) continue;
        record = find_command(w);
        if (record) break;
    }
    if (record) {
        run_record(*record);
        if (!record->keeps_words) finish_line();
        return;
    }

    // Reached only without a table record. A switch name is accepted silently in the preamble and
    // reported in the document.
    for (std::string_view w : word_list.words) {
        if (is_command_word(w) && is_switch_name(w)) {
            if (run.document_body) msg::msg_error("%s ignored outside preamble", std::string(w).c_str());
            finish_line();
            return;
        }
    }

    // Only the first such word is reported, so a line gives one message at most.
    for (std::string_view w : word_list.words) {
        if (is_command_word(w)) {
            msg::msg_error("unknown command: %s", std::string(w).c_str());
            break;
        }
    }
    finish_line();
}

}  // namespace kiv
