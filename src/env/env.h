// The environment stack and the document frame: lists and blocks, read by the paragraph writer
// for indentation, alignment and paragraph separation; the literals that open and close the
// verbatim-like blocks; the output header and the begin and end of the document.
#pragma once

#include <string>
#include <string_view>

namespace env {

enum Kind : int {
    kNone = 0,
    kItemize = 1,
    kEnumerate = 2,
    kDescription = 3,
    kLabelList = 4,  // xlist family
    kCenter = 5,
    kQuote = 6,
    kFlushRight = 7,
    kFlushLeft = 8,
};

// The list kinds of the xlist family.
enum ListKind : int { kXlist = 0, kBlist = 1, kIlist = 2, kTlist = 3 };

constexpr int kMaxDepth = 9;
constexpr int kBullets = 6;  // itemize nesting levels that have a bullet

struct Level {
    int kind = kNone;
    int list_kind = 0;  // label lists: 0 xlist, 1 blist, 2 ilist, 3 tlist
    int counter = 0;    // enumerate item number
    int indent = 0;     // characters, or twips in the RTF formats
    bool compact = false;
    bool first_item = true;
    bool first_paragraph = true;
    // RTF itemize and enumerate: what each item's paragraph starts with up to its bullet or
    // number (the indents stay the same while the level is open); made at its first item.
    std::string item_start;
};

struct EnvStack {
    int depth = 0;
    Level levels[kMaxDepth + 1];  // level 0 is the document body outside all environments
    // Nesting counters per kind.
    int itemize = 0, enumerate = 0, description = 0, label_lists = 0, quote = 0, center = 0,
        flushright = 0, flushleft = 0;
    bool html_list_table = false;  // an HTML label-list table is open
    std::string bullets[kBullets + 1];  // per itemize nesting 1..6, set by env_init_bullets
};
extern EnvStack env_stack;

// The flags of the document frame (the body and ended flags are kiv::run.document_body and
// kiv::run.end_document_seen).
struct FrameState {
    bool begun = false;           // !begin_document given
    bool appendix = false;        // inside the appendix; cleared by !end_document
    bool appendix_begun = false;  // for the "called twice" checks
    bool appendix_ended = false;
    int saved_input_charset = 1;  // the input set in force before a line-drawing block
    bool sourcecode_quote = false;  // the open source-code block opened its quote
};
extern FrameState env_frame;

// Empties the stack and the bullet table and clears the frame flags. Runs at the start of
// every run and before pass 2; env_init_bullets must follow it before pass 2.
void env_reset();
// Fills the bullet table for the current output format.
void env_init_bullets();

// Stack fields, for the paragraph writer and the table, heading and index writers.
inline int env_depth() { return env_stack.depth; }
inline int env_kind(int level) { return env_stack.levels[level].kind; }
inline bool env_is_compact(int level) { return env_stack.levels[level].compact; }
inline bool env_first_paragraph(int level) { return env_stack.levels[level].first_paragraph; }
inline void env_clear_first_paragraph(int level) {
    env_stack.levels[level].first_paragraph = false;
}
// An itemize, enumerate, description or label list is open.
inline bool env_in_list() {
    return env_stack.itemize > 0 || env_stack.enumerate > 0 || env_stack.description > 0 ||
           env_stack.label_lists > 0;
}
inline bool env_html_list_table() { return env_stack.html_list_table; }
inline bool env_in_appendix() { return env_frame.appendix; }

int env_total_indent();
int env_parent_indent();
// Appends the indentation of env_total_indent() in the form of the output format.
void env_indent_string(std::string& buffer);
// Sets the buffer to the indentation of env_parent_indent() ("\li%d" alone in RTF).
void env_parent_indent_string(std::string& buffer);
// Sum of the indentations of the open quote environments.
int env_quote_indent();
// Writes the separating line after a compact environment of the level that was just closed;
// level 0 stands for a verbatim block.
void env_blank_after(int level);
// Closes every open environment, innermost first, each with "'%s' expected".
void env_close_all();

// Pushes an environment; false (with "too many environments used") at depth 9. The compact
// flag comes from !use_short_envs, the "!short" argument and a compact enclosing level.
bool env_push(int kind, int list_kind, bool short_argument);
// The end command of an open level's environment ("!end_itemize" ...).
std::string_view env_end_command(int level);

// List commands; each reads kiv::word_list (word 0 is the command).
void cmd_begin_itemize();
void cmd_end_itemize();
void cmd_begin_enumerate();
void cmd_end_enumerate();
void cmd_begin_description();
void cmd_end_description();
void cmd_begin_xlist();
void cmd_begin_blist();
void cmd_begin_ilist();
void cmd_begin_tlist();
void cmd_end_xlist();
void cmd_end_blist();
void cmd_end_ilist();
void cmd_end_tlist();
// Rewrites word 0 of the line into the item text of the format; the rest of the line stays
// in the word list as the start of the item's paragraph.
void cmd_item();

// The number label of an enumerate item ("3.", "(c)", "iii.", "C.") by enumerate nesting.
// A letter form above 26 gives "too many items inside enumeration" and sets counter to 1.
std::string env_enumerate_label(int& counter, int nesting);
// The width text of a label list from its argument text; `short_flag` tells whether it held
// "!short".
std::string env_width_text(std::string_view argument, bool& short_flag);

// Block environments.
void cmd_begin_quote();
void cmd_end_quote();
void cmd_begin_center();
void cmd_end_center();
void cmd_begin_flushright();
void cmd_end_flushright();
void cmd_begin_flushleft();
void cmd_end_flushleft();
void cmd_begin_appendix();
void cmd_end_appendix();

// The literals around the verbatim-like blocks of the block reader.
void env_verbatim_begin();
void env_verbatim_end();  // followed by the blank-line rule with level 0
void env_linedraw_begin();
void env_linedraw_end();
void env_sourcecode_begin();
void env_sourcecode_end();
void env_comment_begin();
void env_comment_end();
// ps: a text line that must stay as written (verbatim block, text table) as a PostScript
// string, shown and followed by a new line.
void env_ps_text_line(std::string_view text);
// ps: the text as the body of a PostScript string: "\", "(" and ")" escaped.
std::string env_ps_escape(std::string_view text);

// The document frame.
void env_output_header();  // at the start of pass 2, before any source line
void cmd_begin_document();
void env_end_document();  // !end_document; the run calls it when !end_document is missing
inline void cmd_end_document() { env_end_document(); }

}  // namespace env
