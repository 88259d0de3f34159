// Pass 1: reads every command line once before anything is written, evaluates the switches and
// the preamble settings and collects nodes, labels, aliases and per-node settings.
#include "kiv/pass1.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "kiv/commands.h"
#include "kiv/format.h"
#include "kiv/lists.h"
#include "kiv/name_index.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/textchain.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"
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
bool prefix_command(std::string_view line) {
    for (const Command& c : kPrefixCommands) {
        if (!line.starts_with(c.name)) continue;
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
    // The label table turns "!/" into "!".
    toc::add_label(parameters(), false, pass1_state.popup);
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

// The pass-1 handlers a command name has in each table: the first entry of its name in table
// order, as a search of each table would find it. Built once from the constant tables.
struct Pass1Handlers {
    const Command* preamble = nullptr;
    const Command* document = nullptr;
    const Command* anywhere = nullptr;
    const ColourCommand* colour = nullptr;
};

using Pass1Index = NameIndex<Pass1Handlers>;

template <typename Entry, size_t N>
void index_table(Pass1Index& index, const Entry (&table)[N], const Entry* Pass1Handlers::*slot) {
    for (const Entry& e : table) {
        const Entry*& s = index.at(e.name).*slot;
        if (!s) s = &e;
    }
}

Pass1Index build_pass1_index() {
    Pass1Index index(std::size(kPreambleCommands) + std::size(kDocumentCommands) +
                     std::size(kAnywhereCommands) + std::size(kColourCommands));
    index_table(index, kPreambleCommands, &Pass1Handlers::preamble);
    index_table(index, kDocumentCommands, &Pass1Handlers::document);
    index_table(index, kAnywhereCommands, &Pass1Handlers::anywhere);
    index_table(index, kColourCommands, &Pass1Handlers::colour);
    return index;
}

// The handlers of a command word; null when no table of pass 1 knows it.
const Pass1Handlers* find_pass1_command(std::string_view cmd) {
    static const Pass1Index index = build_pass1_index();
    return index.find(cmd);
}

bool run_handler(const Command* c) {
    if (!c) return false;
    c->run();
    return true;
}

bool run_colour(const ColourCommand* c) {
    if (!c) return false;
    if ((c->formats & bit(fmt())) != 0) c->run();
    return true;
}

// The bytes that end a run pass 1 passes over, as sets for chr::find_byte_in, which tests
// eight bytes of a long run at a time.
constexpr bool is_alnum(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Any byte that is not one of a command name as the tables spell them.
constexpr chr::ByteSet kNameEnds =
    chr::byte_set_where([](int c) { return !(is_alnum(c) || c == '_' || c == '*'); });

// The bytes with which a step of the pass-1 text chain acts with a lasting effect: "!" opens
// placeholders, macros and the other "!" forms, the quotes flip the quote state, and 8-bit
// bytes may not convert.
constexpr chr::ByteSet kChainEffects =
    chr::byte_set_where([](int c) { return c == '!' || c == '"' || c == '\'' || c >= 0x80; });

// Any byte but the letters, digits, blanks and dots that no step of the chain looks at (a dot
// is looked at in IPF, which writes it as an entity).
constexpr chr::ByteSet kNotPlain =
    chr::byte_set_where([](int c) { return !(is_alnum(c) || c == ' ' || c == '.'); });

// What one look at a command line (trimmed, beginning with "!") tells pass 1.
struct CommandLook {
    // The handlers of the command word, when it was looked up (a plain name in the document
    // body, on a line too short to reach the word limit); else null.
    const Pass1Handlers* handlers = nullptr;
    // Pass 1 has nothing to do with the line: its command word is a plain name no pass-1
    // table knows, so the text chain cannot turn it into one, and the rest holds no byte
    // that would make the chain leave a trace. Such a line (an !item, a list or environment
    // command) needs neither the chain nor its words. A line that short cannot hold more
    // words than the word limit, whose message pass 1 would give.
    bool ignored = false;
    // Every step of the pass-1 text chain leaves the line as it is, without a trace: a
    // command word of a lower-case letter and name bytes (never recoded itself), then only
    // letters, digits, blanks and dots. No step acts on these bytes: each looks for "(!",
    // "!-", "!.", "~", a pair of quotes or hyphens, or 8-bit bytes. Most label and node
    // lines are such lines.
    bool unchanged = false;
    size_t word_end = 0;  // the end of the command word
};

// The command word's end, then the rest of the line as far as it decides: a line with a
// known command word for being unchanged, any other for a byte with a lasting effect.
CommandLook look_at_command(std::string_view line) {
    CommandLook look;
    // Command words are short: a byte at a time.
    size_t i = 1;
    while (i < line.size() && !kNameEnds[static_cast<unsigned char>(line[i])]) ++i;
    const bool word_ends = i == line.size() || line[i] == ' ' || line[i] == '\t';
    look.word_end = i;
    if (run.document_body && line.size() < 2 * kMaxWords && i > 1 && word_ends) {
        look.handlers = find_pass1_command(line.substr(0, i));
        if (!look.handlers) {
            look.ignored = chr::find_byte_in(line, i, kChainEffects) == line.size();
            if (look.ignored) return look;
        }
    }
    if (!word_ends || line.size() < 2 || line[1] < 'a' || line[1] > 'z') return look;
    if (chr::recode_state.tex_verbatim || sty::sty_state.verbatim) return look;
    look.unchanged = chr::find_byte_in(line, i, kNotPlain) == line.size() &&
                     !(fmt() == Format::ipf && line.find('.', i) != std::string_view::npos);
    return look;
}

// The name of a plain !label or !l line (see CommandLook::unchanged) without splitting it
// into words: the words after the command joined by single blanks, which is what parameters()
// gives. Such a line is too short to reach the word limit. False for any other line.
// `buffer` holds the name when blanks had to be joined.
bool plain_label_name(std::string_view line, const CommandLook& look, std::string& buffer,
                      std::string_view& name) {
    const Pass1Handlers* handlers = look.handlers;
    if (!look.unchanged || !handlers || handlers->document || !handlers->anywhere ||
        handlers->anywhere->run != add_label_command)
        return false;
    // The command word holds no blank, and the rest of the line no byte but letters, digits,
    // blanks and dots: the name is the rest without its blanks at either end.
    size_t first = look.word_end, end = line.size();
    while (first < end && line[first] == ' ') ++first;
    while (end > first && line[end - 1] == ' ') --end;
    name = line.substr(first, end - first);
    if (name.find("  ") == std::string_view::npos) return true;
    buffer.clear();
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] != ' ' || name[i - 1] != ' ') buffer += name[i];
    name = buffer;
    return true;
}

// The lines pass 1 is done with after one look: a line it ignores, a plain label. True when
// the line was one of them.
bool settled_by_look(std::string_view line, const CommandLook& look) {
    if (look.ignored) {
        clear_words();
        return true;
    }
    static std::string joined;
    if (std::string_view name; plain_label_name(line, look, joined, name)) {
        clear_words();
        toc::add_label(name, false, pass1_state.popup);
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

// The command line after its look and, where it may change the line, the text chain: the
// words, and the handlers of the command word in the tables of the part of the document.
void run_command_line(std::string_view line, const CommandLook& look) {
    clear_words();
    add_words(line);
    if (word_list.words.empty()) return;
    // A copy: an include command reads further lines, which refill the word list.
    const std::string cmd(word_list.words[0]);
    // A line the chain leaves alone keeps the command word just looked up.
    const Pass1Handlers* handlers =
        look.unchanged && look.handlers ? look.handlers : find_pass1_command(cmd);

    bool done;
    if (!run.document_body) {
        if (cmd == "!docinfo") {
            pass1_hooks::docinfo(after_first_word(line));
            done = true;
        } else {
            done = (handlers && run_handler(handlers->preamble)) || apply_preamble_setting();
        }
    } else {
        done = handlers && run_handler(handlers->document);
    }
    if (handlers && !done) done = run_handler(handlers->anywhere);
    if (handlers && !done) run_colour(handlers->colour);
    clear_words();
}

}  // namespace

void pass1_line(std::string& line) {
    if (!run.document_body && prefix_command(line)) {
        clear_words();
        return;
    }
    const CommandLook look = look_at_command(line);
    if (settled_by_look(line, look)) return;
    if (!look.unchanged) text_chain_pass1(line);
    run_command_line(line, look);
}

void pass1_line_as_read(std::string_view source_line, std::string& line) {
    if (!run.document_body && prefix_command(source_line)) {
        clear_words();
        return;
    }
    const CommandLook look = look_at_command(source_line);
    if (settled_by_look(source_line, look)) return;
    // The line stays in the reader's block while its command runs (an include reads its file
    // with a reader of its own): only the text chain needs a copy.
    if (look.unchanged) {
        run_command_line(source_line, look);
        return;
    }
    line.assign(source_line);
    text_chain_pass1(line);
    run_command_line(line, look);
}

}  // namespace kiv
