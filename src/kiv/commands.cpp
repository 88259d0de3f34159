// Recognising and dispatching the command lines of pass 2.
#include "kiv/commands.h"

#include "kiv/paragraph.h"
#include "kiv/plug.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"

namespace kiv {

CommandState command_state;

void reset_commands() { command_state = CommandState{}; }

namespace {

// The switch names of the preamble; pass 1 evaluates them, pass 2 only checks their place.
constexpr std::string_view kSwitchNames[] = {
    "!use_auto_subtocs", "!use_auto_subsubtocs", "!use_auto_subsubsubtocs",
    "!use_auto_toptocs", "!use_short_envs", "!use_short_tocs", "!use_formfeed",
    "!use_chapter_images", "!use_about_kiv", "!use_ansi_tables", "!use_style_book",
    "!use_justification", "!use_output_buffer", "!use_nodes_inside_index",
    "!use_alias_inside_index", "!use_label_inside_index", "!use_kiv_index",
    "!use_mirrored_indices", "!use_comments", "!use_auto_helpids", "!no_index", "!no_images",
    "!no_img_size", "!no_numbers", "!no_umlaute", "!no_8bit", "!no_xlinks", "!no_urls",
    "!no_links", "!no_verbatim_umlaute", "!no_effects", "!no_quotes", "!no_preamble",
    "!no_titles", "!no_headlines", "!no_bottomlines", "!no_popup_headlines", "!no_footers",
    "!no_buttons", "!no_sourcecode", "!no_table_lines",
};

// A word that may name a command: "!" and not the escaped "!/".
bool is_command_word(std::string_view w) {
    return !w.empty() && w[0] == '!' && !str::starts_with(w, "!/");
}

void finish_line() {
    clear_words();
    plug::par_reset();
    plug::reset_references();
}

void run_record(const CommandRecord& r) {
    const std::string word0(word_at(0));
    if (r.scope == Scope::pre && run.document_body) {
        msg::msg_error("%s ignored outside preamble", word0.c_str());
        return;
    }
    if (r.scope == Scope::doc && !run.document_body) {
        msg::msg_error("%s ignored inside preamble", word0.c_str());
        return;
    }
    command_state.current = &r;
    r.handler();
    command_state.current = nullptr;
}

}  // namespace

bool is_switch_name(std::string_view word) {
    for (std::string_view s : kSwitchNames)
        if (word == s) return true;
    return false;
}

bool is_command_line(std::string_view line) {
    return line.size() >= 2 && line[0] == '!' && line[1] >= 'a' && line[1] <= 'z';
}

std::string_view current_command_name() {
    return command_state.current ? command_state.current->name : word_at(0);
}

bool on_off_value() { return str::contains(parameters(), "on"); }
bool off_value() { return str::contains(parameters(), "off"); }

void dispatch_line(std::string& line) {
    const bool command = is_command_line(line);
    if (command) end_paragraph(false);
    add_words(line);
    if (!command) return;

    // The first word that names a command decides; later words are not examined.
    const CommandRecord* record = nullptr;
    for (const std::string& w : word_list.words) {
        if (!is_command_word(w)) continue;
        record = find_command(w);
        if (record) break;
    }
    if (record) {
        run_record(*record);
        if (!record->keeps_words) finish_line();
        return;
    }

    for (const std::string& w : word_list.words) {
        if (is_command_word(w) && is_switch_name(w)) {
            if (run.document_body) msg::msg_error("%s ignored outside preamble", w.c_str());
            finish_line();
            return;
        }
    }

    for (const std::string& w : word_list.words) {
        if (is_command_word(w)) {
            msg::msg_error("unknown command: %s", w.c_str());
            break;
        }
    }
    finish_line();
}

}  // namespace kiv
