// The command table of pass 2: every command with its short form, handler, word rule and
// scope, in the fixed search order.
#include "kiv/commands.h"

#include <iterator>

#include "env/env.h"
#include "img/img.h"
#include "kiv/verbatim.h"
#include "tab/tab.h"
#include "kiv/free_headings.h"
#include "kiv/index.h"
#include "kiv/name_index.h"
#include "toc/toc.h"
#include "tp/tp.h"

namespace kiv {

namespace {

// Short names that keep each table row on one line. run_record enforces them against
// run.document_body: pre is refused once that flag is set, doc is refused while it is not, and any
// passes in both states. A command that is refused gets a message and its handler is not called,
// so the scope in a row is what keeps a handler from running in the wrong part of the document.
constexpr Scope any = Scope::any, pre = Scope::pre, doc = Scope::doc;

// Names are compared as whole words, so a starred form such as "!node*" needs its own row beside
// "!node". The lambdas capture nothing and so convert to plain function pointers; they fix the
// arguments of a shared function, as "!psubnode*" calls toc::cmd_node(2, true, true). Where rows
// share a handler without arguments, such as cmd::skip, current_command_name() gives the name of
// the row being run. Rows with cmd::pass1_only must stay although pass 1 does the work: without
// its row a command would fall through dispatch_line to the switch names and then to "unknown
// command".
constexpr CommandRecord kCommands[] = {
    // include files (reader)
    {"!include", "", cmd::include, false, any},
    {"!input", "", cmd::include, false, any},
    {"!rinclude", "", cmd::include, false, any},
    {"!vinclude", "", cmd::include, false, doc},
    {"!pinclude", "", cmd::include, false, doc},
    {"!sinclude", "", cmd::include, false, doc},
    {"!cinclude", "", cmd::include, false, doc},
    {"!ldinclude", "", cmd::include, false, doc},
    // small commands
    {"!newpage", "", cmd::newpage, false, doc},
    {"!bigskip", "", cmd::skip, false, doc},
    {"!medskip", "", cmd::skip, false, doc},
    {"!smallskip", "", cmd::skip, false, doc},
    {"!hline", "", cmd::hline, false, doc},
    {"!kivlink", "", cmd::kivlink, false, doc},
    {"!toplink", "", cmd::toplink, false, doc},
    {"!html_javascript", "", cmd::nop, false, doc},
    {"!wh4_helpid", "", cmd::nop, false, doc},
    {"!sloppy", "", cmd::sloppy, false, any},
    {"!fussy", "", cmd::fussy, false, any},
    {"!code", "", cmd::code, false, any},
    {"!universal_charset", "", cmd::universal_charset, false, any},
    {"!autoref", "", cmd::autoref, false, any},
    {"!autoref_items", "", cmd::autoref_items, false, any},
    {"!rtf_keep_tables", "", cmd::rtf_keep_tables, false, any},
    {"!tex_dpi", "", cmd::tex_dpi, false, any},
    {"!tex_verb", "", cmd::tex_verb, false, any},
    {"!win_charwidth", "", cmd::char_width, false, any},
    {"!wh4_charwidth", "", cmd::char_width, false, any},
    {"!rtf_charwidth", "", cmd::char_width, false, any},
    {"!html_img_suffix", "", cmd::img_suffix, false, any},
    {"!htag_img_suffix", "", cmd::img_suffix, false, any},
    {"!html_nodesize", "", cmd::html_nodesize, false, any},
    {"!tabwidth", "", cmd::tabwidth, false, any},
    {"!verbatimsize", "", cmd::block_size, false, any},
    {"!linedrawsize", "", cmd::block_size, false, any},
    {"!html_verbatim_backcolor", "", cmd::verbatim_backcolor, false, any},
    {"!hh_verbatim_backcolor", "", cmd::verbatim_backcolor, false, any},
    {"!drc_bcolor", "", cmd::drc_colour, false, any},
    {"!drc_icolor", "", cmd::drc_colour, false, any},
    {"!drc_ucolor", "", cmd::drc_colour, false, any},
    {"!set", "", cmd::set, false, any},
    {"!unset", "", cmd::unset, false, any},
    {"!break", "", cmd::stop, false, any},
    {"!error", "", cmd::error, false, any},
    {"!nop", "", cmd::nop, false, any},
    // preamble settings: taken by pass 1
    {"!toc_offset", "", cmd::pass1_only, false, pre},
    {"!subtoc_offset", "", cmd::pass1_only, false, pre},
    {"!subsubtoc_offset", "", cmd::pass1_only, false, pre},
    {"!subsubsubtoc_offset", "", cmd::pass1_only, false, pre},
    {"!table_counter", "", cmd::pass1_only, false, pre},
    {"!table_alignment", "", cmd::pass1_only, false, pre},
    {"!image_counter", "", cmd::pass1_only, false, pre},
    {"!image_alignment", "", cmd::pass1_only, false, pre},
    {"!tex_lindner", "", cmd::pass1_only, false, pre},
    {"!tex_strunk", "", cmd::pass1_only, false, pre},
    {"!tex_emtex", "", cmd::pass1_only, false, pre},
    {"!tex_miktex", "", cmd::pass1_only, false, pre},
    {"!tex_2e", "", cmd::pass1_only, false, pre},
    {"!html_name_prefix", "", cmd::pass1_only, false, pre},
    {"!html_no_xlist", "", cmd::pass1_only, false, pre},
    {"!html_backpage", "", cmd::pass1_only, false, pre},
    {"!html_propfont_name", "", cmd::pass1_only, false, pre},
    {"!html_propfont_size", "", cmd::pass1_only, false, pre},
    {"!html_monofont_name", "", cmd::pass1_only, false, pre},
    {"!html_monofont_size", "", cmd::pass1_only, false, pre},
    {"!html_merge_nodes", "", cmd::pass1_only, false, pre},
    {"!html_merge_subnodes", "", cmd::pass1_only, false, pre},
    {"!html_merge_subsubnodes", "", cmd::pass1_only, false, pre},
    {"!html_merge_subsubsubnodes", "", cmd::pass1_only, false, pre},
    {"!html_ignore_8bit", "", cmd::pass1_only, false, pre},
    {"!html_modern_layout", "", cmd::pass1_only, false, pre},
    {"!html_modern_width", "", cmd::pass1_only, false, pre},
    {"!html_modern_alignment", "", cmd::pass1_only, false, pre},
    {"!html_modern_backcolor", "", cmd::pass1_only, false, pre},
    {"!html_modern_backimage", "", cmd::pass1_only, false, pre},
    {"!html_frames_layout", "", cmd::pass1_only, false, pre},
    {"!html_frames_width", "", cmd::pass1_only, false, pre},
    {"!html_frames_alignment", "", cmd::pass1_only, false, pre},
    {"!html_frames_height", "", cmd::pass1_only, false, pre},
    {"!html_frames_position", "", cmd::pass1_only, false, pre},
    {"!html_frames_backcolor", "", cmd::pass1_only, false, pre},
    {"!html_frames_textcolor", "", cmd::pass1_only, false, pre},
    {"!html_frames_linkcolor", "", cmd::pass1_only, false, pre},
    {"!html_frames_alinkcolor", "", cmd::pass1_only, false, pre},
    {"!html_frames_vlinkcolor", "", cmd::pass1_only, false, pre},
    {"!html_frames_backimage", "", cmd::pass1_only, false, pre},
    {"!html_button_alignment", "", cmd::pass1_only, false, pre},
    {"!html_switch_language", "", cmd::pass1_only, false, pre},
    {"!html_transparent_buttons", "", cmd::pass1_only, false, pre},
    {"!html_use_folders", "", cmd::pass1_only, false, pre},
    {"!rtf_propfont", "", cmd::pass1_only, false, pre},
    {"!rtf_monofont", "", cmd::pass1_only, false, pre},
    {"!rtf_no_tables", "", cmd::pass1_only, false, pre},
    {"!win_propfont", "", cmd::pass1_only, false, pre},
    {"!win_backcolor", "", cmd::pass1_only, false, pre},
    {"!win_textcolor", "", cmd::pass1_only, false, pre},
    {"!win_linkcolor", "", cmd::pass1_only, false, pre},
    {"!win_background", "", cmd::pass1_only, false, pre},
    {"!win_inline_bitmaps", "", cmd::pass1_only, false, pre},
    {"!win_high_compression", "", cmd::pass1_only, false, pre},
    {"!win_medium_compression", "", cmd::pass1_only, false, pre},
    {"!win_old_keywords", "", cmd::pass1_only, false, pre},
    {"!wh4_propfont", "", cmd::pass1_only, false, pre},
    {"!wh4_backcolor", "", cmd::pass1_only, false, pre},
    {"!wh4_textcolor", "", cmd::pass1_only, false, pre},
    {"!wh4_linkcolor", "", cmd::pass1_only, false, pre},
    {"!wh4_background", "", cmd::pass1_only, false, pre},
    {"!wh4_inline_bitmaps", "", cmd::pass1_only, false, pre},
    {"!wh4_high_compression", "", cmd::pass1_only, false, pre},
    {"!wh4_old_keywords", "", cmd::pass1_only, false, pre},
    {"!win_prefix_helpids", "", cmd::pass1_only, false, pre},
    {"!wh4_prefix_helpids", "", cmd::pass1_only, false, pre},
    {"!pdf_high_compression", "", cmd::pass1_only, false, pre},
    {"!pdf_medium_compression", "", cmd::pass1_only, false, pre},
    {"!parwidth", "", cmd::pass1_only, false, pre},
    {"!sort_hyphen_file", "", cmd::pass1_only, false, pre},
    {"!man_lpp", "", cmd::pass1_only, false, pre},
    {"!man_type", "", cmd::pass1_only, false, pre},
    {"!drc_flags", "", cmd::pass1_only, false, pre},
    {"!nroff_type", "", cmd::pass1_only, false, pre},
    {"!language", "", cmd::pass1_only, false, pre},
    // comment block
    {"!comment", "", cmd::comment, false, doc},
    // nodes (toc)
    {"!node", "!n", [] { toc::cmd_node(1, false, false); }, false, doc},
    {"!subnode", "!sn", [] { toc::cmd_node(2, false, false); }, false, doc},
    {"!subsubnode", "!ssn", [] { toc::cmd_node(3, false, false); }, false, doc},
    {"!subsubsubnode", "!sssn", [] { toc::cmd_node(4, false, false); }, false, doc},
    {"!node*", "!n*", [] { toc::cmd_node(1, false, true); }, false, doc},
    {"!subnode*", "!sn*", [] { toc::cmd_node(2, false, true); }, false, doc},
    {"!subsubnode*", "!ssn*", [] { toc::cmd_node(3, false, true); }, false, doc},
    {"!subsubsubnode*", "!sssn*", [] { toc::cmd_node(4, false, true); }, false, doc},
    {"!pnode", "!p", [] { toc::cmd_node(1, true, false); }, false, doc},
    {"!psubnode", "!ps", [] { toc::cmd_node(2, true, false); }, false, doc},
    {"!psubsubnode", "!pss", [] { toc::cmd_node(3, true, false); }, false, doc},
    {"!psubsubsubnode", "!psss", [] { toc::cmd_node(4, true, false); }, false, doc},
    {"!pnode*", "!p*", [] { toc::cmd_node(1, true, true); }, false, doc},
    {"!psubnode*", "!ps*", [] { toc::cmd_node(2, true, true); }, false, doc},
    {"!psubsubnode*", "!pss*", [] { toc::cmd_node(3, true, true); }, false, doc},
    {"!psubsubsubnode*", "!psss*", [] { toc::cmd_node(4, true, true); }, false, doc},
    {"!begin_node", "!bn", [] { toc::cmd_begin_node(false, false); }, false, doc},
    {"!begin_node*", "!bn*", [] { toc::cmd_begin_node(false, true); }, false, doc},
    {"!begin_pnode", "!bp", [] { toc::cmd_begin_node(true, false); }, false, doc},
    {"!begin_pnode*", "!bp*", [] { toc::cmd_begin_node(true, true); }, false, doc},
    {"!end_node", "!en", toc::cmd_end_node, false, doc},
    {"!endnode", "", toc::cmd_endnode, false, doc},
    // labels and aliases (toc)
    {"!label", "!l", toc::cmd_label, false, doc},
    {"!alias", "!a", toc::cmd_alias, false, doc},
    {"!ignore_links", "", cmd::pass1_only, false, doc},
    // HTML pages: taken by pass 1
    {"!html_name", "", cmd::pass1_only, false, doc},
    {"!html_dirname", "", cmd::pass1_only, false, doc},
    {"!html_keywords", "", cmd::pass1_only, false, doc},
    {"!html_description", "", cmd::pass1_only, false, doc},
    {"!html_counter_command", "", cmd::pass1_only, false, doc},
    {"!chapterimage", "", cmd::pass1_only, false, doc},
    {"!chaptericon", "", cmd::pass1_only, false, doc},
    {"!chaptericon_active", "", cmd::pass1_only, false, doc},
    {"!chaptericon_text", "", cmd::pass1_only, false, doc},
    {"!ignore_title", "", cmd::pass1_only, false, doc},
    {"!ignore_headline", "", cmd::pass1_only, false, doc},
    {"!ignore_bottomline", "", cmd::pass1_only, false, doc},
    {"!ignore_raw_header", "", cmd::pass1_only, false, doc},
    {"!ignore_raw_footer", "", cmd::pass1_only, false, doc},
    {"!html_backimage", "", cmd::pass1_only, false, any},
    {"!html_backcolor", "", cmd::pass1_only, false, any},
    {"!html_textcolor", "", cmd::pass1_only, false, any},
    {"!html_linkcolor", "", cmd::pass1_only, false, any},
    {"!html_alinkcolor", "", cmd::pass1_only, false, any},
    {"!html_vlinkcolor", "", cmd::pass1_only, false, any},
    {"!hh_backimage", "", cmd::pass1_only, false, any},
    {"!hh_backcolor", "", cmd::pass1_only, false, any},
    {"!hh_textcolor", "", cmd::pass1_only, false, any},
    {"!hh_linkcolor", "", cmd::pass1_only, false, any},
    {"!hh_alinkcolor", "", cmd::pass1_only, false, any},
    {"!hh_vlinkcolor", "", cmd::pass1_only, false, any},
    {"!use_raw_header", "", cmd::pass1_only, false, pre},
    {"!use_raw_footer", "", cmd::pass1_only, false, pre},
    // tables of contents (toc)
    {"!tableofcontents", "", toc::cmd_tableofcontents, false, doc},
    {"!listoffigures", "", toc::cmd_listoffigures, false, doc},
    {"!listoftables", "", toc::cmd_listoftables, false, doc},
    {"!toc", "", toc::cmd_toc, false, doc},
    {"!subtoc", "", toc::cmd_subtoc, false, doc},
    {"!subsubtoc", "", toc::cmd_subtoc, false, doc},
    {"!subsubsubtoc", "", toc::cmd_subtoc, false, doc},
    {"!ignore_subtoc", "", cmd::pass1_only, false, doc},
    {"!ignore_subsubtoc", "", cmd::pass1_only, false, doc},
    {"!ignore_subsubsubtoc", "", cmd::pass1_only, false, doc},
    // help IDs: taken by pass 1
    {"!jumpid", "", cmd::pass1_only, false, doc},
    {"!win_helpid", "", cmd::pass1_only, false, doc},
    {"!mapping", "", cmd::pass1_only, false, doc},
    // macros, definitions, hyphenation patterns: taken by pass 1
    {"!macro", "", cmd::pass1_only, false, pre},
    {"!define", "", cmd::pass1_only, false, pre},
    {"!hyphen", "", cmd::pass1_only, false, pre},
    // lists (env)
    {"!item", "!i", env::cmd_item, true, doc},
    {"!begin_itemize", "!bi", env::cmd_begin_itemize, false, doc},
    {"!end_itemize", "!ei", env::cmd_end_itemize, false, doc},
    {"!begin_enumerate", "!be", env::cmd_begin_enumerate, false, doc},
    {"!end_enumerate", "!ee", env::cmd_end_enumerate, false, doc},
    {"!begin_description", "!bd", env::cmd_begin_description, false, doc},
    {"!end_description", "!ed", env::cmd_end_description, false, doc},
    {"!begin_xlist", "!bxl", env::cmd_begin_xlist, false, doc},
    {"!end_xlist", "!exl", env::cmd_end_xlist, false, doc},
    {"!begin_blist", "!bbl", env::cmd_begin_blist, false, doc},
    {"!end_blist", "!ebl", env::cmd_end_blist, false, doc},
    {"!begin_ilist", "!bil", env::cmd_begin_ilist, false, doc},
    {"!end_ilist", "!eil", env::cmd_end_ilist, false, doc},
    {"!begin_tlist", "!btl", env::cmd_begin_tlist, false, doc},
    {"!end_tlist", "!etl", env::cmd_end_tlist, false, doc},
    // block environments and the document frame (env)
    {"!begin_quote", "!bq", env::cmd_begin_quote, false, doc},
    {"!end_quote", "!eq", env::cmd_end_quote, false, doc},
    {"!begin_center", "!bc", env::cmd_begin_center, false, doc},
    {"!end_center", "!ec", env::cmd_end_center, false, doc},
    {"!begin_flushright", "!bfr", env::cmd_begin_flushright, false, doc},
    {"!end_flushright", "!efr", env::cmd_end_flushright, false, doc},
    {"!begin_flushleft", "!bfl", env::cmd_begin_flushleft, false, doc},
    {"!end_flushleft", "!efl", env::cmd_end_flushleft, false, doc},
    {"!begin_appendix", "", env::cmd_begin_appendix, false, doc},
    {"!end_appendix", "", env::cmd_end_appendix, false, doc},
    {"!end_document", "", env::cmd_end_document, false, doc},
    {"!begin_document", "", env::cmd_begin_document, false, pre},
    // tables (tab)
    {"!table_caption", "", [] { tab::table_set_caption(true); }, false, doc},
    {"!table_caption*", "", [] { tab::table_set_caption(false); }, false, doc},
    // title page (tp)
    {"!maketitle", "", tp::maketitle, false, doc},
    {"!docinfo", "", cmd::pass1_only, false, pre},
    // index
    {"!index", "!x", cmd_index, false, doc},
    {"!ignore_index", "", cmd::pass1_only, false, doc},
    // free headings
    {"!heading", "!h", [] { free_heading(1); }, false, doc},
    {"!subheading", "!sh", [] { free_heading(2); }, false, doc},
    {"!subsubheading", "!ssh", [] { free_heading(3); }, false, doc},
    {"!subsubsubheading", "!sssh", [] { free_heading(4); }, false, doc},
    {"!listheading", "!lh", [] { list_heading(1); }, false, doc},
    {"!listsubheading", "!lsh", [] { list_heading(2); }, false, doc},
    {"!listsubsubheading", "!lssh", [] { list_heading(3); }, false, doc},
    {"!listsubsubsubheading", "!lsssh", [] { list_heading(4); }, false, doc},
    // images (img)
    {"!image", "", img::cmd_image, false, doc},
    {"!image*", "", img::cmd_image_unnumbered, false, doc},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count to be updated. The array
// has static storage, which keeps the span and pointers to its records valid for the whole run.
// The records are const: a caller can read or search them but cannot change a handler or scope.
// find_command does not go through this span; it uses an index built from the same array.
std::span<const CommandRecord> command_table() { return kCommands; }

namespace {

// Every long and short name mapped to the first record that carries it, as the search of the
// table in its order finds it. Built once from the constant table.
using CommandIndex = NameIndex<const CommandRecord*>;

// Walks the table from top to bottom and enters the long name of a row, then its short name, into
// one common set of keys. The code relies on at() giving a reference to the slot of a name, with a
// null pointer in it when the name is new. That null is the only sign that no earlier row has
// claimed the name, so a slot must not be filled with null or given another starting value.
CommandIndex build_command_index() {
    // A row adds at most two keys, so twice the number of rows is an upper limit for the entries.
    // For two rows such as "!node" with "!n" and "!hline" without a short form, the limit is 4 and
    // 3 keys are entered. The limit follows the array when rows are added.
    CommandIndex index(2 * std::size(kCommands));
    // The loop variable has to be a reference: the address of r is stored in the index and must be
    // that of the row in kCommands. With a copy, the stored pointers would dangle after each turn
    // of the loop.
    for (const CommandRecord& r : kCommands) {
        // Only an empty slot is filled, which is how the first row wins. If a name stood in rows
        // 10 and 50, row 10 would set the pointer and row 50 would find it set and leave it alone;
        // a plain assignment would let the last row win instead. The reference to the slot ends
        // with this statement, so it is not used again after a later at() has added keys.
        if (const CommandRecord*& first = index.at(r.name); !first) first = &r;
        // Rows without a short form stop here. Otherwise the empty string would become a key,
        // claimed by the first such row, "!include", and find_command("") would return that record
        // instead of nullptr. Since this skips the rest of the loop body, a step meant for every
        // row has to stand above it.
        if (r.short_name.empty()) continue;
        // Short names follow the same first-row rule and share the keys with the long names, so a
        // short name equal to a name entered earlier does not replace it. Both names of a row lead
        // to the same record: "!n" and "!node" give one pointer, so the handler, scope and word
        // rule cannot differ between the two spellings. A row whose long name was already taken
        // can still be reached through its short name.
        if (const CommandRecord*& first = index.at(r.short_name); !first) first = &r;
    }
    // The index is handed over by value. Its pointers lead to kCommands and not into the index
    // itself, so they stay right wherever the result ends up.
    return index;
}

}  // namespace

// The word must be given as it stands in the line, with its "!" and any star: "!node" is found and
// "node" is not. A null result is not an error in itself; dispatch_line goes on to the next word
// and reports an unknown command only after the switch names have failed too. The conditional
// keywords, such as "!ifdest", have no row and give nullptr as well. The pointer returned leads to
// the table row and needs no release.
const CommandRecord* find_command(std::string_view word) {
    // Built on the first call and kept for later ones; the language guarantees that this happens
    // once even when threads arrive together. The table is constexpr and therefore ready before
    // any code runs, so an early first call does not depend on the order in which source files are
    // initialised. Later calls pay only for the lookup.
    static const CommandIndex index = build_command_index();
    // There are two levels of pointer here: find() gives the address of the slot, or null when the
    // word is no key, and the slot holds the address of the record.
    const CommandRecord* const* found = index.find(word);
    // The slot must be tested before it is read. A slot that exists holds a record, because
    // build_command_index fills each one it creates, so nullptr from here means only that the name
    // is not in the table.
    return found ? *found : nullptr;
}

}  // namespace kiv
