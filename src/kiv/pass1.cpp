// Pass 1: reads every command line once before anything is written, evaluates the switches and
// the preamble settings and collects nodes, labels, aliases and per-node settings.
#include "kiv/pass1.h"

#include <cstdint>
#include <string_view>

#include "kiv/commands.h"
#include "kiv/format.h"
#include "kiv/lists.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/textchain.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "toc/pass1_hooks.h"
#include "toc/toc.h"

namespace kiv {

Pass1State pass1_state;

void reset_pass1() { pass1_state = Pass1State{}; }

namespace {

struct Command {
    std::string_view name;
    void (*run)();
};

std::string_view arg1() {
    return word_list.words.size() > 1 ? std::string_view(word_list.words[1]) : std::string_view();
}

// ---- Preamble lines recognised by their beginning, before any conversion ------------------

// Commands of the preamble recognised by the start of the line, so "!setting" counts as "!set".
const Command kPrefixCommands[] = {
    {"!define", par::add_definition},
    {"!macro", par::add_macro},
    {"!set", [] { set_symbol(parameters()); }},
    {"!unset", [] { unset_symbol(parameters()); }},
};

// True when the line was one of them and has been consumed.
bool prefix_command(const std::string& line) {
    for (const Command& c : kPrefixCommands) {
        if (!str::starts_with(line, c.name)) continue;
        clear_words();
        add_words(line);
        c.run();
        return true;
    }
    return false;
}

// ---- Node commands ------------------------------------------------------------------------

void node(int level, bool popup, bool invisible) {
    toc::add_node(level, popup, invisible);
    pass1_state.popup = popup;
}

void nested_node(bool popup, bool invisible) {
    toc::add_node_nested(popup, invisible);
    pass1_state.popup = popup;
}

// ---- Colour commands, tried last in both branches -----------------------------------------

using Mask = std::uint32_t;
constexpr Mask bit(Format f) { return Mask{1} << static_cast<int>(f); }

struct ColourCommand {
    std::string_view name;
    Mask formats;
    void (*run)();
};

constexpr Mask kHtml = bit(Format::html);
constexpr Mask kHh = bit(Format::hh);
constexpr Mask kDrc = bit(Format::drc);

const ColourCommand kColourCommands[] = {
    {"!html_img_suffix", kHtml, cmd::img_suffix},
    {"!html_backcolor", kHtml, [] { toc::set_page_colour(0, parameters()); }},
    {"!html_textcolor", kHtml, [] { toc::set_page_colour(1, parameters()); }},
    {"!html_linkcolor", kHtml, [] { toc::set_page_colour(2, parameters()); }},
    {"!html_alinkcolor", kHtml, [] { toc::set_page_colour(4, parameters()); }},
    {"!html_vlinkcolor", kHtml, [] { toc::set_page_colour(3, parameters()); }},
    {"!html_backimage", kHtml, [] { toc::set_page_backimage(parameters()); }},
    {"!hh_backcolor", kHh, [] { toc::set_page_colour(0, parameters()); }},
    {"!hh_textcolor", kHh, [] { toc::set_page_colour(1, parameters()); }},
    {"!hh_linkcolor", kHh, [] { toc::set_page_colour(2, parameters()); }},
    {"!hh_alinkcolor", kHh, [] { toc::set_page_colour(4, parameters()); }},
    {"!hh_vlinkcolor", kHh, [] { toc::set_page_colour(3, parameters()); }},
    {"!hh_backimage", kHh, [] { toc::set_page_backimage(parameters()); }},
    {"!drc_bcolor", kDrc, [] { settings.drc_bcolor = pass1_hooks::colour_drc(parameters()); }},
    {"!drc_icolor", kDrc, [] { settings.drc_icolor = pass1_hooks::colour_drc(parameters()); }},
    {"!drc_ucolor", kDrc, [] { settings.drc_ucolor = pass1_hooks::colour_drc(parameters()); }},
};

bool colour_command(std::string_view cmd) {
    for (const ColourCommand& c : kColourCommands) {
        if (c.name != cmd) continue;
        if ((c.formats & bit(fmt())) != 0) c.run();
        return true;
    }
    return false;
}

// ---- The two branches and the commands valid anywhere -------------------------------------

bool html_only() { return fmt() == Format::html; }

const Command kPreambleCommands[] = {
    {"!begin_document", [] { run.document_body = true; }},
    {"!hyphen", par::add_hyphen_pattern},
};

const Command kDocumentCommands[] = {
    {"!node", [] { node(1, false, false); }},
    {"!n", [] { node(1, false, false); }},
    {"!subnode", [] { node(2, false, false); }},
    {"!sn", [] { node(2, false, false); }},
    {"!subsubnode", [] { node(3, false, false); }},
    {"!ssn", [] { node(3, false, false); }},
    {"!subsubsubnode", [] { node(4, false, false); }},
    {"!sssn", [] { node(4, false, false); }},
    {"!node*", [] { node(1, false, true); }},
    {"!n*", [] { node(1, false, true); }},
    {"!subnode*", [] { node(2, false, true); }},
    {"!sn*", [] { node(2, false, true); }},
    {"!subsubnode*", [] { node(3, false, true); }},
    {"!ssn*", [] { node(3, false, true); }},
    {"!subsubsubnode*", [] { node(4, false, true); }},
    {"!sssn*", [] { node(4, false, true); }},
    {"!pnode", [] { node(1, true, false); }},
    {"!p", [] { node(1, true, false); }},
    {"!psubnode", [] { node(2, true, false); }},
    {"!ps", [] { node(2, true, false); }},
    {"!psubsubnode", [] { node(3, true, false); }},
    {"!pss", [] { node(3, true, false); }},
    {"!psubsubsubnode", [] { node(4, true, false); }},
    {"!psss", [] { node(4, true, false); }},
    {"!pnode*", [] { node(1, true, true); }},
    {"!p*", [] { node(1, true, true); }},
    {"!psubnode*", [] { node(2, true, true); }},
    {"!ps*", [] { node(2, true, true); }},
    {"!psubsubnode*", [] { node(3, true, true); }},
    {"!pss*", [] { node(3, true, true); }},
    {"!psubsubsubnode*", [] { node(4, true, true); }},
    {"!psss*", [] { node(4, true, true); }},
    {"!begin_node", [] { nested_node(false, false); }},
    {"!bn", [] { nested_node(false, false); }},
    {"!begin_node*", [] { nested_node(false, true); }},
    {"!bn*", [] { nested_node(false, true); }},
    {"!begin_pnode", [] { nested_node(true, false); }},
    {"!bp", [] { nested_node(true, false); }},
    {"!begin_pnode*", [] { nested_node(true, true); }},
    {"!bp*", [] { nested_node(true, true); }},
    {"!end_node",
     [] {
         toc::end_node_nesting();
         pass1_state.popup = false;
     }},
    {"!en",
     [] {
         toc::end_node_nesting();
         pass1_state.popup = false;
     }},
    {"!alias", [] { toc::add_alias(parameters(), pass1_state.popup); }},
    {"!a", [] { toc::add_alias(parameters(), pass1_state.popup); }},
    {"!index", [] { settings.index_used = true; }},
    {"!x", [] { settings.index_used = true; }},
    {"!mapping", [] { toc::set_mapping(arg1()); }},
    {"!win_helpid", [] { toc::set_help_id(arg1()); }},
    {"!jumpid", [] { toc::set_help_id(arg1()); }},
    {"!html_img_suffix", cmd::img_suffix},
    {"!chapterimage", [] { toc::set_chapter_image(parameters()); }},
    {"!chaptericon", [] { toc::set_chapter_icon(parameters()); }},
    {"!chaptericon_active", [] { toc::set_chapter_icon_active(parameters()); }},
    {"!chaptericon_text", [] { toc::set_chapter_icon_text(parameters()); }},
    {"!ignore_subtoc", [] { toc::set_ignore_subtoc(); }},
    {"!ignore_subsubtoc", [] { toc::set_ignore_subtoc(); }},
    {"!ignore_subsubsubtoc", [] { toc::set_ignore_subtoc(); }},
    {"!ignore_links", [] { toc::set_ignore_links(); }},
    {"!ignore_index", [] { toc::set_ignore_index(); }},
    {"!ignore_title", [] { toc::set_ignore_title(); }},
    {"!ignore_headline", [] { toc::set_ignore_headline(); }},
    {"!ignore_bottomline", [] { toc::set_ignore_bottomline(); }},
    {"!ignore_raw_header", [] { toc::set_ignore_raw_header(); }},
    {"!ignore_raw_footer", [] { toc::set_ignore_raw_footer(); }},
    {"!maketitle", [] { settings.title_page_used = true; }},
    {"!tableofcontents", [] { settings.toc_used = true; }},
    {"!begin_appendix", [] { settings.appendix_present = true; }},
    {"!end_appendix", [] {}},
    {"!html_name", [] { if (html_only()) toc::set_html_name(parameters()); }},
    {"!html_dirname", [] { if (html_only()) toc::set_html_dirname(parameters()); }},
    {"!html_keywords", [] { if (html_only()) toc::add_html_keywords(parameters()); }},
    {"!html_description", [] { if (html_only()) toc::add_html_description(parameters()); }},
    {"!html_counter_command",
     [] {
         if (html_only()) toc::set_html_counter_command(parameters());
     }},
    // Accepted without effect.
    {"!html_javascript", [] {}},
    {"!wh4_helpid", [] {}},
};

void add_label_command() {
    std::string name = parameters();
    str::replace_all(name, "!/", "!");
    toc::add_label(name, false, pass1_state.popup);
}

void error_command() {
    std::string text = parameters();
    msg::msg_error("%s", text.c_str());
    run.stop = true;
    run.fatal = true;
    msg::msg_state.fatal = true;
}

const Command kAnywhereCommands[] = {
    {"!nop", [] {}},
    {"!label", add_label_command},
    {"!l", add_label_command},
    {"!include", [] { handle_include_command(); }},
    {"!input", [] { handle_include_command(); }},
    {"!rinclude", [] { handle_include_command(); }},
    {"!code", [] { pass1_hooks::code_command(); }},
    {"!universal_charset", [] { pass1_hooks::universal_charset_command(); }},
    {"!break", [] { run.stop = true; }},
    {"!error", error_command},
    {"!use_raw_header", [] { toc::set_raw_header(parameters()); }},
    {"!use_raw_footer", [] { toc::set_raw_footer(parameters()); }},
};

template <size_t N>
bool run_command(const Command (&table)[N], std::string_view cmd) {
    for (const Command& c : table) {
        if (c.name != cmd) continue;
        c.run();
        return true;
    }
    return false;
}

// The rest of the line after its first word, for !docinfo.
std::string_view after_first_word(std::string_view line) {
    size_t i = line.find_first_of(" \t");
    if (i == std::string_view::npos) return {};
    return line.substr(i);
}

}  // namespace

void pass1_line(std::string& line) {
    if (!run.document_body && prefix_command(line)) {
        clear_words();
        return;
    }

    text_chain_pass1(line);
    clear_words();
    add_words(line);
    if (word_list.words.empty()) return;
    // A copy: an include command reads further lines, which refill the word list.
    const std::string cmd(word_list.words[0]);

    bool done;
    if (!run.document_body) {
        if (cmd == "!docinfo") {
            pass1_hooks::docinfo(after_first_word(line));
            done = true;
        } else {
            done = run_command(kPreambleCommands, cmd) || apply_preamble_setting();
        }
    } else {
        done = run_command(kDocumentCommands, cmd);
    }
    if (!done) done = run_command(kAnywhereCommands, cmd);
    if (!done) colour_command(cmd);
    clear_words();
}

}  // namespace kiv
