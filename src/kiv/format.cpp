/*
 * Turns a Format value into its short lower-case keyword through a single switch, without any
 * state. The views refer to string literals and stay valid for the whole program.
 */
#include "kiv/format.h"

namespace kiv {

std::string_view format_keyword(Format f) {
    switch (f) {
    case Format::asc: return "asc";
    case Format::man: return "man";
    case Format::stg: return "stg";
    case Format::tex: return "tex";
    case Format::rtf: return "rtf";
    case Format::pch: return "pch";
    case Format::html: return "html";
    case Format::win: return "win";
    case Format::info: return "info";
    case Format::tvh: return "tvh";
    case Format::aqv: return "aqv";
    case Format::lyx: return "lyx";
    case Format::nroff: return "nroff";
    case Format::src: return "src";
    case Format::pas: return "pas";
    case Format::ipf: return "ipf";
    case Format::drc: return "drc";
    case Format::hh: return "hh";
    case Format::pdf: return "pdf";
    case Format::wh4: return "wh4";
    case Format::kiv: return "kiv";
    case Format::ps: return "ps";
    case Format::amg: return "amg";
    // A value without a case gives an empty view, so a new format has no keyword until its case is
    // added.
    default: return "";
    }
}

}  // namespace kiv
