// The environment stack: lists and blocks, read by the paragraph writer for indentation,
// alignment and paragraph separation.
#pragma once

#include <string>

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

constexpr int kMaxDepth = 9;

struct Level {
    int kind = kNone;
    int list_kind = 0;  // label lists: 0 xlist, 1 blist, 2 ilist, 3 tlist
    int counter = 0;    // enumerate item number
    int indent = 0;     // characters, or twips in the RTF formats
    bool compact = false;
    bool first_item = true;
    bool first_paragraph = true;
};

struct EnvStack {
    int depth = 0;
    Level levels[kMaxDepth + 1];
    // Nesting counters per kind.
    int itemize = 0, enumerate = 0, description = 0, label_lists = 0, quote = 0, center = 0,
        flushright = 0, flushleft = 0;
};
extern EnvStack env_stack;
void env_reset();

inline int env_depth() { return env_stack.depth; }
inline int env_kind(int level) { return env_stack.levels[level].kind; }
inline bool env_is_compact(int level) { return env_stack.levels[level].compact; }
int env_total_indent();
int env_parent_indent();
// Appends the indentation of env_total_indent() in the form of the output format.
void env_indent_string(std::string& buffer);
void env_parent_indent_string(std::string& buffer);
// Sum of the indentations of the open quote environments.
int env_quote_indent();

}  // namespace env
