// Placeholder until the environments land: the stack stays empty.
#include "env/env.h"

namespace env {

EnvStack env_stack;

void env_reset() { env_stack = EnvStack{}; }

// Includes the innermost level: two nested quotes in a text format give 0 + 5 + 5 = 10.
int env_total_indent() {
    int sum = 0;
    for (int i = 0; i <= env_stack.depth; ++i) sum += env_stack.levels[i].indent;
    return sum;
}

// Stops short of the innermost level, so the sum is 0 at depth 0.
int env_parent_indent() {
    int sum = 0;
    for (int i = 0; i < env_stack.depth; ++i) sum += env_stack.levels[i].indent;
    return sum;
}

void env_indent_string(std::string& buffer) { buffer.append(static_cast<size_t>(env_total_indent()), ' '); }
void env_parent_indent_string(std::string& buffer) {
    buffer.assign(static_cast<size_t>(env_parent_indent()), ' ');
}

// Skips level 0, which is the body, and levels of other kinds.
int env_quote_indent() {
    int sum = 0;
    for (int i = 1; i <= env_stack.depth; ++i)
        if (env_stack.levels[i].kind == kQuote) sum += env_stack.levels[i].indent;
    return sum;
}

}  // namespace env
