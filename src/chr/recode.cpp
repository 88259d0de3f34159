// Recoding of internal text for the output format.
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <unordered_set>

#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "chr/escapes.h"
#include "chr/internal.h"
#include "kiv/settings.h"
#include "msg/msg.h"
#include "sty/sty.h"

namespace chr {

RecodeState recode_state;

void reset_recode_state() { recode_state = RecodeState{}; }

namespace {

using kiv::Format;

// How a format recodes.
enum class Family { plain, tex, rtf, ps, html, ldoc, lyx, ipf, pch, kiv };

Family family(Format f) {
    switch (f) {
    case Format::tex: case Format::pdf: return Family::tex;
    case Format::rtf: case Format::win: case Format::aqv: case Format::wh4: return Family::rtf;
    case Format::ps: return Family::ps;
    case Format::html: case Format::hh: return Family::html;
    case Format::ldoc: return Family::ldoc;
    case Format::lyx: return Family::lyx;
    case Format::ipf: return Family::ipf;
    case Format::pch: return Family::pch;
    case Format::kiv: return Family::kiv;
    default: return Family::plain;  // asc, man, stg, info, tvh, nroff, src, pas, drc, amg
    }
}

// Command lines whose text is written, and so recoded behind the command word.
constexpr std::string_view kRecodedCommands[] = {
    "!node", "!subnode", "!subsubnode", "!subsubsubnode",
    "!pnode", "!psubnode", "!psubsubnode", "!psubsubsubnode",
    "!node*", "!subnode*", "!subsubnode*", "!subsubsubnode*",
    "!pnode*", "!psubnode*", "!psubsubnode*", "!psubsubsubnode*",
    "!begin_node", "!begin_pnode", "!begin_node*", "!begin_pnode*",
    "!item", "!index", "!image", "!image*", "!table_caption", "!table_caption*",
    "!begin_xlist", "!begin_blist", "!begin_ilist", "!begin_tlist",
    "!heading", "!subheading", "!subsubheading", "!subsubsubheading",
    "!macro", "!hyphen", "!label", "!alias", "!docinfo",
    // short forms
    "!n", "!sn", "!ssn", "!sssn", "!n*", "!sn*", "!ssn*", "!sssn*",
    "!p", "!ps", "!pss", "!psss", "!p*", "!ps*", "!pss*", "!psss*",
    "!bn", "!bn*", "!bp", "!bp*", "!i", "!x", "!bxl", "!bbl", "!bil", "!btl",
    "!h", "!sh", "!ssh", "!sssh", "!l", "!a",
};

constexpr size_t kLeaveAlone = std::string::npos;

// Where recoding starts with command flag 0: 0 for text, the end of the command word for a
// recoded command, kLeaveAlone for any other command line.
size_t recode_start(std::string_view text) {
    if (text.size() < 2 || text[0] != '!' || text[1] < 'a' || text[1] > 'z') return 0;
    // The command word ends at the first blank or tab (a byte loop: find_first_of makes one
    // library call per byte).
    size_t end = 2;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    if (end == text.size()) return kLeaveAlone;
    static const std::unordered_set<std::string_view> recoded(std::begin(kRecodedCommands),
                                                              std::end(kRecodedCommands));
    return recoded.count(text.substr(0, end)) ? end : kLeaveAlone;
}

bool is_alnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RTF's hex escape of a byte: \'hh with upper-case digits.
void append_hex_form(std::string& out, unsigned char c) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    out += "\\'";
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
}

// LyX files are declared Latin-1: a character with a Windows-1252 form of its own takes
// that byte, else its ASCII transcription, else "?".
void append_lyx_8bit(std::string& out, unsigned char c) {
    std::string_view rtf = rtf_form(c);
    if (rtf.size() == 4 && rtf[0] == '\\' && rtf[1] == '\'') {
        auto hex = [](char h) { return h <= '9' ? h - '0' : h - 'A' + 10; };
        int w = hex(rtf[2]) * 16 + hex(rtf[3]);
        if (w >= 0xA0) {
            out += static_cast<char>(w);
            return;
        }
    }
    std::string_view ascii = ascii_form(c);
    if (!ascii.empty()) {
        out += ascii;
        return;
    }
    conversion_warning(c, "system charset", "Latin1");
    out += '?';
}

// Appends the format's form of one byte that is no letter, digit or blank.
void append_byte(std::string& out, unsigned char c, Family fam, int input_set) {
    std::string_view esc;
    switch (fam) {
    case Family::tex:
        if (c < 0x80) {
            esc = seven_bit_escape(EscapeSet::tex, c);
        } else {
            esc = tex_form(c);
            if (esc.empty()) {
                char ch[2] = {static_cast<char>(c), 0};
                msg::msg_warning("%s maybe not available in LaTeX", ch);
                char buf[24];
                std::snprintf(buf, sizeof buf, "$\\symbol{%d}$", c);
                out += buf;
                return;
            }
        }
        break;
    case Family::rtf:
        if (c < 0x80) {
            esc = seven_bit_escape(EscapeSet::rtf, c);
        } else if (input_set == kLatin1) {
            append_hex_form(out, c);
            return;
        } else {
            esc = rtf_form(c);
            if (esc.empty()) {
                conversion_warning(c, "system charset", "Windows ANSI");
                esc = R"(\'3F)";
            }
        }
        break;
    case Family::ps:
        if (c < 0x80) {
            // Text is written inside PostScript strings, where these three are special.
            if (c == '(') esc = R"(\()";
            else if (c == ')') esc = R"(\))";
            else if (c == '\\') esc = R"(\\)";
        } else {
            esc = ps_form(c);
            if (esc.empty()) {
                conversion_warning(c, "system charset", "Windows ANSI");
                esc = R"(\077)";
            }
        }
        break;
    case Family::html:
    case Family::ldoc:
        if (c < 0x80) {
            esc = seven_bit_escape(fam == Family::html ? EscapeSet::html : EscapeSet::ldoc, c);
        } else if (fam == Family::ldoc || !kiv::settings.html_ignore_8bit) {
            esc = html_form(c);
            if (esc.empty()) {
                char ch[2] = {static_cast<char>(c), 0};
                msg::msg_warning("%s not available in ISO Latin 1", ch);
            }
        }
        break;
    case Family::lyx:
        if (c == '\\') {
            out += "\\backslash";
            out += kProtectedSpace;
            return;
        }
        if (c >= 0x80 && input_set != kLatin1) {
            append_lyx_8bit(out, c);
            return;
        }
        break;
    case Family::ipf:
        if (c == ':') esc = "&colon.";
        else if (c == '&') esc = "&amp.";
        else if (c == '.') esc = "&per.";
        break;
    case Family::pch:
        if (c == '\\') esc = R"(\\)";
        break;
    case Family::plain:
    case Family::kiv:
        break;
    }
    if (esc.empty())
        out += static_cast<char>(c);
    else
        out += esc;
}

// Per family, the bytes that stop a walk's run of bytes copied unchanged outside inline
// verbatim text: every byte but printable ASCII that the family does not escape and that
// starts no unit of its own (marker, quote, placeholder, tilde). The stopping bytes go
// through the byte-by-byte steps.
ByteSet make_stop_set(Family fam) {
    ByteSet stops{};
    for (int c = 0; c < 256; ++c) {
        bool ordinary = false;
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '(' && c != '~') {
            std::string out;
            append_byte(out, static_cast<unsigned char>(c), fam, kSystem);
            ordinary = out.size() == 1 && out[0] == static_cast<char>(c);
        }
        stops[c] = ordinary ? 0 : 1;
    }
    return stops;
}

const ByteSet& stop_bytes(Family fam) {
    static const std::array<ByteSet, 10> sets = [] {
        std::array<ByteSet, 10> all{};
        for (int f = 0; f < 10; ++f) all[f] = make_stop_set(static_cast<Family>(f));
        return all;
    }();
    return sets[static_cast<int>(fam)];
}

// The bytes a plain format doubles or escapes; nullptr for a format that writes every byte
// as it is.
const ByteSet* plain_reserved(Format f) {
    static constexpr ByteSet kStg = byte_set({'@'});
    static constexpr ByteSet kInfo = byte_set({'@', '{', '}'});
    static constexpr ByteSet kTvh = byte_set({'{'});
    static constexpr ByteSet kNroff = byte_set({'\\'});
    switch (f) {
    case Format::stg: return &kStg;
    case Format::info: return &kInfo;
    case Format::tvh: return &kTvh;
    case Format::nroff: return &kNroff;
    default: return nullptr;
    }
}

// The reserved bytes with ESC added: the bytes that end a run copied unchanged.
ByteSet with_marker_start(const ByteSet& reserved) {
    ByteSet stops = reserved;
    stops[static_cast<unsigned char>(kEsc)] = 1;
    return stops;
}

// The plain formats: 8-bit bytes are written unchanged; only the format's own reserved
// characters are doubled or escaped (not inside markers, which are copied whole).
void recode_plain(std::string& text, Format f) {
    const bool has_9e = text.find(static_cast<char>(0x9E)) != std::string::npos;
    for (size_t i = 0; has_9e && i < text.size(); ++i) {
        if (size_t m = marker_length(text, i)) {
            i += m - 1;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) == 0x9E) text[i] = static_cast<char>(0xE1);
    }
    if (kiv::settings.universal_charset) placeholders_to_internal(text);
    const ByteSet* reserved = plain_reserved(f);
    if (!reserved || find_byte_in(text, 0, *reserved) == text.size()) return;
    const ByteSet stops = with_marker_start(*reserved);

    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size();) {
        const size_t stop = find_byte_in(text, i, stops);
        out.append(text, i, stop - i);
        i = stop;
        if (i == text.size()) break;
        if (size_t m = marker_length(text, i)) {
            out.append(text, i, m);
            i += m;
            continue;
        }
        const char c = text[i++];
        if (c == kEsc) {
            out += c;
        } else if (f == Format::nroff) {
            out += "\\e";  // troff's escape for a printable backslash
        } else {
            out += f == Format::tvh ? '{' : '@';
            out += c;
        }
    }
    text.swap(out);
}

// The closing ")" of a placeholder whose text starts at `from`: the first ")" not behind a
// "!". `none_from` remembers a start from which no closer exists, so that a line full of
// unclosed "(!" is still walked once.
size_t placeholder_close(std::string_view text, size_t from, size_t& none_from) {
    if (from >= none_from) return std::string_view::npos;
    for (size_t j = from; j < text.size(); ++j)
        if (text[j] == ')' && text[j - 1] != '!') return j;
    none_from = from;
    return std::string_view::npos;
}

void recode_walk(std::string& text, size_t start, Family fam, int command_flag, int input_set,
                 bool verbatim_block) {
    // With !no_effects no \verb is written, so inline verbatim text must be escaped like any
    // other text: the TeX verbatim state is not entered then.
    const bool tex_verb = fam == Family::tex && !kiv::switches.no_effects;
    const size_t n = text.size();
    const ByteSet& stops = stop_bytes(fam);
    // A text of ordinary bytes only (most lines) stays as it is.
    if (!(tex_verb && (recode_state.tex_verbatim || sty::sty_state.verbatim))) {
        start = find_byte_in(text, start, stops);
        if (start == n) return;
    }
    std::string out;
    out.reserve(n + n / 4 + 16);
    out.append(text, 0, start);
    size_t none_from = std::string_view::npos;

    for (size_t i = start; i < n;) {
        const bool verbatim = tex_verb && (recode_state.tex_verbatim || sty::sty_state.verbatim);
        if (!verbatim) {
            const size_t run_end = find_byte_in(text, i, stops);
            if (run_end > i) {
                out.append(text, i, run_end - i);
                i = run_end;
                continue;
            }
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (size_t m = marker_length(text, i)) {
            out.append(text, i, m);
            i += m;
            continue;
        }
        if (c == ' ') {
            out += verbatim ? kProtectedSpace : ' ';
            ++i;
            continue;
        }
        if (is_alnum(c)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Units left for later steps: "" for the quotes, ("") and ('') for their protected
        // forms, and placeholders.
        if (c == '"' && i + 1 < n && text[i + 1] == '"') {
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        if (c == '(' && i + 3 < n && text[i + 3] == ')' &&
            ((text[i + 1] == '"' && text[i + 2] == '"') ||
             (text[i + 1] == '\'' && text[i + 2] == '\''))) {
            out.append(text, i, 4);
            i += 4;
            continue;
        }
        if (c == '(' && i + 1 < n && text[i + 1] == '!' && !verbatim_block &&
            (i + 2 >= n || text[i + 2] != '/')) {
            size_t close = placeholder_close(text, i + 2, none_from);
            if (close != std::string_view::npos) {
                std::string_view unit(text.data() + i, close + 1 - i);
                if (tex_verb && command_flag == 0) {
                    if (unit == "(!V)") recode_state.tex_verbatim = true;
                    if (unit == "(!v)") recode_state.tex_verbatim = false;
                }
                out += unit;
                i = close + 1;
                continue;
            }
        }
        if (verbatim && command_flag == 0)
            out += static_cast<char>(c);
        else if (fam == Family::ldoc && c == '~' && verbatim_block)
            out += "&tilde;";  // block lines meet no tilde step: a tilde is a tilde there
        else
            append_byte(out, c, fam, input_set);
        ++i;
    }
    text.swap(out);
}

void recode_text(std::string& text, int command_flag, int input_set, bool verbatim_block) {
    if (input_set < 0) input_set = kiv::settings.input_charset;
    const Format f = kiv::fmt();
    if (kiv::switches.no_umlaute) transcribe_8bit(text);

    const Family fam = family(f);
    if (fam == Family::plain) {
        recode_plain(text, f);
    } else {
        size_t start = command_flag == 0 ? recode_start(text) : 0;
        if (start != kLeaveAlone) {
            if (fam != Family::kiv)
                recode_walk(text, start, fam, command_flag, input_set, verbatim_block);
            if (kiv::settings.universal_charset) placeholders_to_format(text);
        }
    }
    if (kiv::run.pass != kiv::Pass::pass2) recode_state.tex_verbatim = false;
}

}  // namespace

namespace {

// The bytes a walk of format `f` stops at, with every 8-bit byte when they are transcribed;
// made once per format and setting by recode_stop_bytes, out of its line.
[[gnu::noinline]] ByteSet make_recode_stops(Format f, Family fam, bool transcribes) {
    ByteSet stops{};
    if (fam == Family::plain) {
        if (const ByteSet* reserved = plain_reserved(f)) stops = *reserved;
        stops[0x9E] = 1;
    } else if (fam != Family::kiv) {
        stops = stop_bytes(fam);
        // The walk stops at "(", a double quote and "~" for the units they may start; a
        // family that writes the byte itself changes nothing there on a line without any
        // other stopping byte.
        for (unsigned char c : {'(', '"', '~'}) {
            std::string out;
            append_byte(out, c, fam, kSystem);
            if (out.size() == 1 && out[0] == static_cast<char>(c)) stops[c] = 0;
        }
    }
    if (transcribes)
        for (int c = 0x80; c < 0x100; ++c) stops[c] = 1;
    return stops;
}

}  // namespace

const ByteSet* recode_stop_bytes() {
    if (kiv::settings.universal_charset) return nullptr;
    const Format f = kiv::fmt();
    const Family fam = family(f);
    // Inside inline verbatim text LaTeX protects every blank.
    if (fam == Family::tex && !kiv::switches.no_effects &&
        (recode_state.tex_verbatim || sty::sty_state.verbatim))
        return nullptr;
    constexpr int kFormats = static_cast<int>(Format::amg) + 1;
    struct Entry {
        bool made = false;
        ByteSet stops{};
    };
    static std::array<std::array<Entry, 2>, kFormats> sets;
    const bool transcribes = kiv::switches.no_umlaute;
    Entry& e = sets[static_cast<size_t>(f)][transcribes ? 1 : 0];
    if (!e.made) {
        e.stops = make_recode_stops(f, fam, transcribes);
        e.made = true;
    }
    return &e.stops;
}

void recode(std::string& text, int command_flag, int input_set) {
    recode_text(text, command_flag, input_set, false);
}

void recode_verbatim(std::string& text) { recode_text(text, 1, -1, true); }

void recode_internal(std::string& text) {
    placeholders_to_internal(text);
    recode_text(text, 1, kSystem, false);
}

}  // namespace chr
