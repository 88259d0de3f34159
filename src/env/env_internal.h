// Helpers shared by the files of the environment module.
#pragma once

#include "kiv/format.h"
#include "kiv/state.h"

namespace env {

// The formats whose lists are laid out in characters by the converter itself.
constexpr bool is_text_format(kiv::Format f) {
    switch (f) {
    case kiv::Format::asc: case kiv::Format::man: case kiv::Format::stg: case kiv::Format::pch:
    case kiv::Format::tvh: case kiv::Format::drc: case kiv::Format::amg:
        return true;
    default:
        return false;
    }
}

inline kiv::Format format() { return kiv::options.format; }

// The release and patch level written into document headers.
inline constexpr const char* kRelease = "6";
inline constexpr const char* kPatchlevel = "13";

// The end commands of the block environments (quote, centre, flush blocks) and of the lists
// (list kind for label lists): the messages of a missing or mismatched begin, then the
// innermost environment is closed, whatever its kind.
void end_block(int kind);
void end_list(int kind, int list_kind);
// Pops the innermost environment and writes its own end, so that the output stays balanced
// even when the end command in the source names another kind; nothing when none is open.
void close_innermost();
// The end of a popped environment: its nesting counter, its end lines (and for lists the
// blank-line rule).
void finish_block(int kind);
void finish_list(int kind, int list_kind);
// Begins a quote block; `short_argument` as the "!short" of the command line. False when the
// depth limit kept it from opening.
bool begin_quote(bool short_argument);

}  // namespace env
