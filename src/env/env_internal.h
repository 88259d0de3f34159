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

// Ends the innermost environment of a block kind (quote, centre, flush blocks).
void end_block(int kind);
// Ends the innermost list of a kind (list kind for label lists).
void end_list(int kind, int list_kind);
// Begins a quote block; `short_argument` as the "!short" of the command line.
void begin_quote(bool short_argument);

}  // namespace env
