// The paragraph writer: paragraph starts and ends per format, filling, forced breaks,
// hyphenation of long words in the plain formats, alignment, justification, and the
// conversions every finished line goes through before it is written.
#include "kiv/paragraph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "env/env.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "chr/chr.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"
#include "toc/toc.h"

namespace kiv {

ParagraphState paragraph_state;

void reset_paragraph() { paragraph_state = ParagraphState{}; }

namespace {

// troff takes a line that begins with "." or "'" for a request and drops its text: such text
// gets the zero-width "\&" in front. Style markers are skipped: they become inline font
// escapes or nothing, and the text behind them stays on the same line. The ".br" lines of
// forced breaks stay requests.
void protect_nroff_line_starts(std::string& s) {
    std::string out;
    out.reserve(s.size() + 4);
    bool at_start = true;
    for (size_t i = 0; i < s.size(); ++i) {
        if (sty::sty_marker_at(s, i)) {
            out.append(s, i, 4);
            i += 3;
            continue;
        }
        char c = s[i];
        if (c == '\n') {
            at_start = true;
        } else if (at_start && c == ' ') {
            // a blank behind a line feed is dropped later, so the line start moves on
        } else {
            if (at_start && (c == '.' || c == '\'') && s.compare(i, 4, ".br\n") != 0)
                out += "\\&";
            at_start = false;
        }
        out += c;
    }
    s.swap(out);
}

// The text of C and Pascal output sits inside a comment: a comment end in it would close the
// comment early, so it is written broken up.
void break_comment_end(std::string& s, Format f) {
    str::replace_all(s, f == Format::src ? "*/" : "*)", f == Format::src ? "* /" : "* )");
}

// Formats that split long words at their hyphenation points and warn about underfull lines.
bool hyphenates(Format f) {
    switch (f) {
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::drc:
    case Format::amg:
        return true;
    default:
        return false;
    }
}

// Formats whose centred and flush-right lines the writer aligns itself.
bool aligns_itself(Format f) {
    return hyphenates(f) || f == Format::tvh || is_source(f);
}

// Formats whose lines the writer justifies itself.
bool justifies_itself(Format f) { return hyphenates(f) || is_source(f); }

// Formats whose width shrinks by the indentation of the open quotes.
bool quote_narrows(Format f) { return aligns_itself(f); }

bool is_blank(char c) { return c == ' ' || c == kProtectedSpace; }

void remove_trailing_blanks(std::string& s) {
    while (!s.empty() && is_blank(s.back())) s.pop_back();
}

// The code a forced line break "(!nl)" puts at the start of the next line.
std::string_view break_code(Format f, int kind) {
    switch (f) {
    case Format::tex: case Format::pdf: return "\\\\";
    case Format::rtf:
        if (kind == env::kItemize || kind == env::kEnumerate) return "\\par\\tab\\tab ";
        if (kind == env::kDescription || kind == env::kLabelList) return "\\par\\tab ";
        return "\\par ";
    case Format::html: case Format::hh: return "<br>";
    case Format::win: case Format::aqv: case Format::wh4: return "\\line ";
    case Format::ldoc: return "<newline>";
    case Format::lyx: return "\n\\newline\n";
    case Format::nroff: case Format::ipf: return ".br\n";
    case Format::ps: return ") kivshow newline\n(";
    default: return "";
    }
}

std::string comment_start(Format f) {
    if (!settings.comment_start.empty()) return settings.comment_start;
    return f == Format::pas ? "(*" : "/*";
}

std::string comment_end(Format f) {
    if (!settings.comment_end.empty()) return settings.comment_end;
    return f == Format::pas ? "*)" : "*/";
}

// The source form of a word for the underfull warning: style markers removed, placeholder
// markers replaced by their visible texts, tilde codes back to "~" and "!~".
std::string source_form(std::string word) {
    par::par_visible(word);
    std::string out;
    out.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c == kEsc && i + 3 < word.size() && word[i + 1] == kStyleMarker &&
            word[i + 3] == kEsc) {
            i += 3;
            continue;
        }
        if (c == kNbspMark)
            out += '~';
        else if (c == kTildeMark)
            out += "!~";
        else
            out += c;
    }
    return out;
}

void underfull_warning(std::string_view word, int length) {
    if (word.find(kSoftHyphen) != std::string_view::npos) return;
    const std::string plain = source_form(std::string(word));
    if (!options.output_name.empty()) {
        const std::string& name = run.output.full.empty() ? options.output_name : run.output.full;
        msg::msg_line_warning(str::strf("Warning: %s %u: underfull line: %d: %s", name.c_str(),
                                        static_cast<unsigned>(output_state.lines + 1), length,
                                        plain.c_str()));
        msg::msg_note("check this paragraph");
    }
    if (hyphen_file_on()) {
        std::string s = hyphen_suggestion_word(plain);
        if (!s.empty()) hyphen_suggestion(s);
    }
}

// The visible width of a word, measured once per word; a word without any of the width bytes
// (most words) is as wide as it is long.

int word_width(std::string_view word, Format f) {
    if (!is_plain(f)) return static_cast<int>(word.size());
    for (char c : word)
        if (kWidthBytes[static_cast<unsigned char>(c)]) return visible_length(word);
    return static_cast<int>(word.size());
}

// The same for a word of the list, whose bytes were classed when its line was split.
int listed_word_width(std::string_view word, uint8_t bytes, Format f) {
    if ((bytes & (kWordEsc | kWordSoftHyphen | kWordBang)) != 0 && is_plain(f))
        return visible_length(word);
    return static_cast<int>(word.size());
}

// Formats whose own conversions of a finished line may add bytes of any class.
// The WordBytes of the marker bytes a converted line may still hold (the tilde marks, the
// protected space, the soft hyphen and ESC: 0x17 to 0x1B), the only bytes the steps after a
// format's conversions look for. Sixteen bytes a step; a text of sixteen bytes or more ends
// with a step that overlaps the one before, so no byte is looked at one by one there.
uint8_t marker_bytes(std::string_view text) {
    const auto class_of = [](char c) -> uint8_t {
        switch (c) {
        case '\x17': case '\x18': return kWordTildeMark;
        case '\x19': return kWordProtectedSpace;
        case '\x1A': return kWordSoftHyphen;
        case '\x1B': return kWordEsc;
        default: return 0;
        }
    };
    uint8_t bytes = 0;
#if defined(__SSE2__)
    if (text.size() >= 16) {
        const __m128i lowest = _mm_set1_epi8(0x17), highest = _mm_set1_epi8(0x1B);
        const auto step = [&](size_t i) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const __m128i in = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, lowest), x),
                                             _mm_cmpeq_epi8(_mm_min_epu8(x, highest), x));
            for (auto m = static_cast<unsigned>(_mm_movemask_epi8(in)); m != 0; m &= m - 1)
                bytes |= class_of(text[i + static_cast<size_t>(std::countr_zero(m))]);
        };
        size_t i = 0;
        for (; i + 16 <= text.size(); i += 16) step(i);
        if (i < text.size()) step(text.size() - 16);
        return bytes;
    }
#endif
    for (char c : text) bytes |= class_of(c);
    return bytes;
}

// Formats whose conversions of a finished line (convert_for_format) turn every style marker
// into the format's codes.
bool converts_styles(Format f) {
    switch (f) {
    case Format::html: case Format::hh: case Format::rtf: case Format::win: case Format::aqv:
    case Format::wh4: case Format::lyx:
        return true;
    default:
        return false;
    }
}

bool converts_lines(Format f);

// Whether the balance of the styles may be checked in the walk that converts them, the steps
// before it seeing the markers the check would see: the format's conversions convert them;
// or it has none; or they only add references, which leave the markers where they are and
// protect no text (pch protects its links), and no hyphenation pattern (whose divided form
// might hold a marker) is defined.
bool balance_in_conversion(Format f) {
    return converts_styles(f) || !converts_lines(f) ||
           (f != Format::pch && par::macro_state.hyphens.empty());
}

bool converts_lines(Format f) {
    switch (f) {
    case Format::tex: case Format::pdf: case Format::pch: case Format::tvh: case Format::ipf:
    case Format::amg: case Format::rtf: case Format::html: case Format::hh: case Format::win:
    case Format::aqv: case Format::wh4: case Format::lyx:
        return true;
    default:
        return false;
    }
}

// A marker of four bytes in text filled at once, and how many columns fewer than bytes it
// takes in a plain format.
struct Marker {
    size_t at;
    int saved;
};
// The markers of the paragraph being written, kept between paragraphs for their room.
std::vector<Marker> paragraph_markers;
// The line buffer of the paragraph writer, kept between paragraphs for its room, and whether
// a paragraph being written holds it.
std::string line_room;
bool line_room_taken = false;

// The WordBytes that the steps of a finished line look for (all but kWordOtherControl, which
// the codes inside markers are) held by a run of text filled at once, whose text as a whole
// holds `text_bytes`: one search for the bytes of each class the text holds tells.
uint8_t run_bytes(std::string_view run, uint8_t text_bytes) {
    if ((text_bytes & ~kWordOtherControl) == 0) return 0;
    auto holds = [run](char c) { return std::memchr(run.data(), c, run.size()) != nullptr; };
    uint8_t held = 0;
    if ((text_bytes & kWordEsc) != 0 && holds(kEsc)) held |= kWordEsc;
    if ((text_bytes & kWordProtectedSpace) != 0 && holds(kProtectedSpace))
        held |= kWordProtectedSpace;
    if ((text_bytes & kWordTildeMark) != 0 && (holds(kNbspMark) || holds(kTildeMark)))
        held |= kWordTildeMark;
    return held;
}

// Everything the writer knows about the paragraph being written.
struct Writer {
    Format f = Format::asc;
    int width = 70;  // W
    int kind = env::kNone;
    bool centred = false, right = false, left = false, quote = false, in_list = false,
         compact = false, fussy = false, justify = false;

    // The output line being built: in the kept line buffer (line_room), unless a paragraph
    // written inside the steps of this one's lines holds it already.
    std::string own_line;
    const bool takes_room = !line_room_taken;
    std::string& line = takes_room ? line_room : own_line;
    int length = 0;         // its visible length, trailing blank included
    int content = 0;        // words and break codes on it
    uint8_t bytes = 0;      // the WordBytes of everything on it: the steps it needs
    bool openers_pending = false;
    // Words placed but not yet copied onto `line`: a run of the paragraph buffer, each word
    // with the blank behind it there, copied at once when the line is finished or changed.
    const char* run_begin = nullptr;
    const char* run_end = nullptr;

    bool aligned() const { return centred || right || left; }

    // The first line. The line buffer is the one the paragraph before left (line_room), with
    // room for a full line, so that appending words does not grow it step by step; a step of
    // a finished line may swap in a buffer of its own, which has room for a line like it.
    void start_paragraph(std::string& start) {
        if (takes_room) line_room_taken = true;
        line.reserve(static_cast<size_t>(std::max(width, 0)) * 2 + 32);
        if (starts_aside(f)) {
            first_start = &start;
            set_prefixed_line(start);
        } else {
            set_line(start);
        }
    }

    // In the formats whose line starts are markup the start is kept out of the line: the
    // line's conversions leave it alone (they change none of its bytes), and it is written
    // ahead of the line. On the line it takes its room: where it was protected as a marker
    // (is_marker_prefix), the marker's four bytes, as wide as they are long in these
    // formats; in RTF its own length.
    static bool starts_aside(Format f) { return is_marker_prefix(f) || f == Format::rtf; }
    static constexpr int kPrefixRoom = 4;
    std::string* first_start = nullptr;  // the start of the first line (end_paragraph's)
    std::string_view prefix;  // the start of the line being built: *first_start or next_start

    // Starts a line of a format of markup starts with nothing on it but the start `p`.
    void set_prefixed_line(std::string_view p) {
        prefix = p;
        set_line({});
        if (!p.empty()) length = is_marker_prefix(f) ? kPrefixRoom : static_cast<int>(p.size());
    }
    // Gives the line buffer back for the next paragraph.
    void end_paragraph_lines() {
        if (takes_room) line_room_taken = false;
    }
    bool may_hold(uint8_t b) const { return (bytes & b) != 0; }

    // Starts a line with `s`, in the room the line buffer has (see start_paragraph).
    void set_line(std::string_view s) {
        content = 0;
        if (s.empty()) {  // most paragraphs: nothing to measure
            line.clear();
            length = 0;
            bytes = 0;
            return;
        }
        line.assign(s);
        length = visible_length(line);
        bytes = word_bytes(line);
    }

    // The WordBytes of the deferred text whose words joined the run (0 when none did): the
    // bytes the run holds of them are found once, when it is copied.
    uint8_t run_text_bytes = 0;

    void flush_run() {
        if (run_begin != run_end) {
            const std::string_view run(run_begin, static_cast<size_t>(run_end - run_begin));
            if (run_text_bytes != 0) bytes |= run_bytes(run, run_text_bytes);
            line.append(run);
        }
        run_begin = run_end = nullptr;
        run_text_bytes = 0;
    }

    void append(std::string_view text) {
        flush_run();
        line.append(text);
        length += visible_length(text);
        bytes |= word_bytes(text);
    }

    // A placed word with its separator behind it: a word that the paragraph buffer holds with
    // a blank behind it joins the run of words placed before it.
    void put_word(std::string_view word, uint8_t word_bytes_held, bool blank_follows, char sep,
                  int t) {
        bytes |= word_bytes_held;
        length += t + 1;
        ++content;
        const bool in_run = sep == ' ' && blank_follows;
        if (in_run && run_end == word.data()) {
            run_end += word.size() + 1;  // the next word of the run
            return;
        }
        start_run_or_copy(word, in_run, sep);
    }

    // Kept out of line, so that extending a run (nearly every word) stays a few instructions.
    [[gnu::noinline]] void start_run_or_copy(std::string_view word, bool in_run, char sep) {
        flush_run();
        if (in_run) {
            run_begin = word.data();
            run_end = word.data() + word.size() + 1;
            return;
        }
        if (sep != ' ') bytes |= kWordProtectedSpace;
        line += word;
        line += sep;
    }

    // Whether a finished line of this paragraph whose bytes need no step is only written,
    // without its trailing blanks: the format has no conversions of its own for a line and
    // the paragraph is neither aligned nor justified by the writer.
    bool plain_lines = false;
    void note_plain_lines() {
        switch (f) {
        case Format::man: case Format::nroff: case Format::src: case Format::pas: case Format::ps:
        case Format::stg:
            plain_lines = false;
            return;
        default: break;
        }
        plain_lines = !converts_lines(f) && !is_rtf_family(f) && !centred && !right &&
                      !(justify && !aligned() && justifies_itself(f));
    }

    // Step 6: the conversions of a finished line, then the line is written.
    void write(std::string& s, bool forced, bool last) {
        if (openers_pending) {
            sty::sty_line_start_openers();
            openers_pending = false;
        }
        constexpr uint8_t kStepBytes =
            kWordEsc | kWordBang | kWordSoftHyphen | kWordProtectedSpace | kWordTildeMark;
        if (plain_lines && (bytes & kStepBytes) == 0) {
            write_plain(s, last);
            return;
        }
        // The balance of the styles is checked in the walk that converts them wherever the
        // steps between see the same markers (balance_in_conversion): no soft hyphen goes from
        // between bytes of a marker, and either the format's conversions turn the markers
        // into codes, or no protected text holds a marker byte (expanding one adds no marker).
        check_while_converting = may_hold(kWordEsc) && !may_hold(kWordSoftHyphen) &&
                                 balance_in_conversion(f) &&
                                 (converts_styles(f) || !par::par_texts_hold_marker_bytes());
        if (may_hold(kWordEsc) && !check_while_converting) sty::sty_check_balance(s);
        // "!" alone is common (protected markers number their entries from it); "/" is not,
        // so one byte search proves most lines hold no "!/".
        if (may_hold(kWordBang) && s.find('/') != std::string::npos)
            str::replace_all(s, "!/", "!");
        if (may_hold(kWordSoftHyphen) && s.find(kSoftHyphen) != std::string::npos)
            std::erase(s, kSoftHyphen);

        if (centred) {
            if (aligns_itself(f)) {
                remove_trailing_blanks(s);
                s = fit_centered(s, width);
            } else if (f == Format::info) {
                s.insert(0, "@center ");
            }
        } else if (right && aligns_itself(f)) {
            remove_trailing_blanks(s);
            s = fit_right(s, width);
        }

        convert_for_format(s);

        if (justify && !forced && !last && !aligned() && justifies_itself(f)) {
            remove_trailing_blanks(s);
            justify_line(s, width);
        }
        // The format's conversions (styles, automatic references) may add any byte: one look
        // at the converted line tells which of the steps below still have something to do.
        if (converts_lines(f)) bytes = marker_bytes(s);
        // Protected spaces have done their work once the line is filled and justified.
        if (may_hold(kWordProtectedSpace)) str::string_replace_char(s, kProtectedSpace, ' ');

        // Placeholder texts are markers. What they expand to may hold any byte,
        // unless no entry's text holds a marker byte: then the line holds no marker byte it
        // did not hold before, and no style marker where the format's conversions have
        // already made the styles' codes.
        bool restyle = false;  // the expanded texts may hold style markers
        if (may_hold(kWordEsc)) {
            const bool plain_texts = !par::par_texts_hold_marker_bytes();
            const bool texts = par::par_expand(s);
            if (texts && !plain_texts) {
                bytes = 0xFF;
                restyle = true;
            }
        }
        if (f == Format::nroff) protect_nroff_line_starts(s);
        if (may_hold(kWordEsc)) {
            const bool converted = converts_styles(f);
            if (check_while_converting && !converted)
                sty::sty_check_and_convert(s);
            else if (restyle || !converted)
                sty::sty_convert(s);
        }
        if (may_hold(kWordTildeMark)) chr::tilde_marker_forms(s);
        if (!is_rtf_family(f) && f != Format::lyx) str::del_trailing_blanks(s);

        switch (f) {
        case Format::man: s.insert(0, "     "); break;
        case Format::nroff:
            str::replace_all(s, "\n ", "\n");
            str::replace_all(s, "\n\n", "\n");
            break;
        case Format::src: case Format::pas:
            break_comment_end(s, f);
            s.insert(0, "    ");
            break;
        case Format::ps: s += last ? ") kivshow" : ") kivshow ("; break;
        case Format::stg:
            if (!forced && !last) s += ' ';
            break;
        default: break;
        }
        const bool effects = !switches.no_effects;
        if (f == Format::asc && effects && !last) sty::sty_line_end_closers(s);
        out_prefixed_line(s);
        if (!last && effects && (f == Format::asc || f == Format::drc)) openers_pending = true;
    }

    // The line's start kept out of it (see set_prefixed_line) goes out straight ahead of it.
    void out_prefixed_line(std::string_view s) const {
        if (!prefix.empty()) out_text(prefix);
        out_line(s);
    }

    // A line that no step changes: only its trailing blanks go.
    void write_plain(std::string& s, bool last) {
        str::del_trailing_blanks(s);
        const bool effects = !switches.no_effects;
        if (f == Format::asc && effects && !last) sty::sty_line_end_closers(s);
        out_prefixed_line(s);
        if (!last && effects && (f == Format::asc || f == Format::drc)) openers_pending = true;
    }

    // Whether convert_for_format checks the balance of the styles while it converts them.
    bool check_while_converting = false;

    // The conversion of the style markers in convert_for_format, with the balance check where
    // write() left it to this step. Every style marker starts with ESC: a line of words
    // without one holds none.
    void convert_styles(std::string& s, void (*convert)(std::string&)) {
        if (!may_hold(kWordEsc)) return;
        if (check_while_converting)
            sty::sty_check_and_convert(s);
        else
            convert(s);
    }

    // Step 6.3: the per-format conversions.
    void convert_for_format(std::string& s) {
        switch (f) {
        case Format::tex:
            // A protected space comes from the words or from a pattern's divided form.
            if (par::apply_hyphen_patterns(s) || may_hold(kWordProtectedSpace))
                str::string_replace_char(s, kProtectedSpace, ' ');
            if (str::starts_with(s, "\\\\[")) s.replace(2, 1, "{\\symbol{91}}");
            toc::auto_references(s);
            break;
        case Format::pdf: case Format::pch: case Format::tvh: case Format::ipf: case Format::amg:
            toc::auto_references(s);
            break;
        case Format::rtf:
            convert_styles(s, sty::sty_convert_rtf);
            break;
        case Format::html: case Format::hh:
            convert_styles(s, sty::sty_convert);
            toc::auto_references(s);
            break;
        case Format::win: case Format::aqv: case Format::wh4:
            convert_styles(s, sty::sty_convert_win);
            str::replace_all(s, "\\tab  ", "\\tab ");
            toc::auto_references(s);
            break;
        case Format::lyx:
            convert_styles(s, sty::sty_convert);
            str::string_replace_char(s, kProtectedSpace, ' ');
            break;
        default: break;
        }
    }

    // Step 6.4 for a line ended by a word that did not fit.
    void check_underfull(std::string_view word, bool word_is_last) {
        if (!fussy || content == 0 || word_is_last || !hyphenates(f)) return;
        const int limit = width - ((justify && !left) ? 9 : 6);
        if (length < limit) underfull_warning(word, length);
    }

    // The start of every line after the first, the same for every line of the paragraph: it
    // is made once.
    std::string next_start;
    int next_start_length = -1;  // -1 until it is made
    uint8_t next_start_bytes = 0;

    void next_line() {
        if (starts_aside(f)) {
            if (next_start_length < 0) {
                next_start = made_next_start();
                next_start_length = 0;
            }
            set_prefixed_line(next_start);
            return;
        }
        if (next_start_length < 0) {
            next_start = made_next_start();
            next_start_length = visible_length(next_start);
            next_start_bytes = word_bytes(next_start);
        }
        if (next_start.empty())
            line.clear();
        else
            line.assign(next_start);
        length = next_start_length;
        content = 0;
        bytes = next_start_bytes;
    }

    std::string made_next_start() {
        std::string s;
        if (is_rtf_family(f)) {
            const int q = env::env_quote_indent();
            if (q > 0) s = str::strf("\\ri%d ", q);
        } else {
            env::env_indent_string(s);
        }
        return s;
    }

    // Writes the line built so far. The conversions work on `line` itself: next_line starts
    // it again, in the room it has by then.
    void finish_line(bool forced, bool last) {
        flush_run();
        write(line, forced, last);
    }

    void forced_break() {
        flush_run();
        if (f == Format::info && !aligned()) line += "@*";
        finish_line(true, false);
        next_line();
        std::string_view code = break_code(f, kind);
        if (f != Format::info && !code.empty()) {
            append(code);
            ++content;
        }
    }

    // Splits a word that does not fit at its hyphenation points: the leading parts that fit
    // end the line and `rest` receives the others. False when no part fits.
    bool split(const std::string& word, std::string& rest) {
        if (word == "-" || (word.find('-') == std::string::npos &&
                            word.find(kSoftHyphen) == std::string::npos))
            return false;
        std::vector<std::string> parts = hyphen_parts(word);
        if (parts.size() < 2) return false;
        size_t taken = 0;
        int used = 0;
        while (taken < parts.size()) {
            int w = visible_length(parts[taken]);
            if (length + used + w + 1 > width) break;
            used += w;
            ++taken;
        }
        if (taken == 0 || taken == parts.size()) return false;

        std::string head;
        for (size_t i = 0; i < taken; ++i) head += parts[i];
        rest.clear();
        for (size_t i = taken; i < parts.size(); ++i) rest += parts[i];
        if (!head.empty() && head.back() == kSoftHyphen) head.back() = '-';
        // German divides "ck" as "k-k".
        if (lang_state.code == 0 && head.size() >= 2 && head[head.size() - 2] == 'c' &&
            head.back() == '-' && !rest.empty() && rest[0] == 'k')
            head[head.size() - 2] = 'k';
        head.erase(std::remove(head.begin(), head.end(), kSoftHyphen), head.end());
        rest.erase(std::remove(rest.begin(), rest.end(), kSoftHyphen), rest.end());
        append(head);
        ++content;
        return true;
    }

    // Whether the deferred text of the list (words parted by single blanks) can be filled at
    // once: it holds no "!" escapes and no soft hyphens, which change widths and split words,
    // and in the plain formats every ESC opens a style or placeholder marker of four bytes.
    // Their widths are listed in `markers`.
    bool fills_at_once(std::string_view text, uint8_t text_bytes, std::vector<Marker>& markers) {
        markers.clear();
        if ((text_bytes & (kWordBang | kWordSoftHyphen)) != 0) return false;
        if (!is_plain(f) || (text_bytes & kWordEsc) == 0) return true;
        for (size_t x = text.find(kEsc); x != std::string_view::npos; x = text.find(kEsc, x + 4)) {
            if (x + 3 >= text.size() || text[x + 2] == ' ' || text[x + 3] != kEsc) return false;
            const char code = text[x + 2];
            int columns;
            if (text[x + 1] == kStyleMarker)
                columns = code == 5 ? 2 : code == 6 ? 1 : 0;  // " (" and ")" of footnotes
            else if (text[x + 1] == kTextMarker)
                columns = par::par_marker_width(code);
            else
                return false;
            markers.push_back({x, 4 - columns});
        }
        return true;
    }

    // Words of the deferred text, whose text as a whole holds `text_bytes`, that fit, each
    // with the blank behind it: they join the run of words placed before them.
    void put_words(std::string_view run, int columns, uint8_t text_bytes) {
        length += columns;
        ++content;
        if (run_begin == nullptr || run_end != run.data()) {
            flush_run();
            run_begin = run.data();
            run_end = run.data();
        }
        run_end += run.size();
        run_text_bytes |= text_bytes;
    }

    // Places the words of the deferred text. A line takes the words up to the last blank
    // within the width, found by looking back from where the width ends: the words are parted
    // by single blanks, so only the markers before that point move it. The word behind that
    // blank, which does not fit, goes through place, which splits it or starts a line.
    void fill_at_once(std::string_view text, uint8_t text_bytes,
                      const std::vector<Marker>& markers, bool starts_paragraph) {
        const auto n = static_cast<ptrdiff_t>(text.size());  // text[n - 1] is a blank
        ptrdiff_t i = 0;  // the start of the next word
        size_t m = 0;     // the first marker at or after i
        auto place_next_word = [&](bool first) {
            const auto e = static_cast<ptrdiff_t>(text.find(' ', static_cast<size_t>(i)));
            const std::string_view word = text.substr(static_cast<size_t>(i),
                                                      static_cast<size_t>(e - i));
            Words::Word info;
            info.bytes = word_bytes(word);
            info.blank_follows = true;
            place(word, info, first, e + 1 == n);
            i = e + 1;
        };
        if (starts_paragraph && justify) place_next_word(true);  // it takes a protected space
        while (i < n) {
            while (m < markers.size() && static_cast<ptrdiff_t>(markers[m].at) < i) ++m;
            // A word fits when the blank behind it lies at `limit` or before.
            ptrdiff_t limit = i + (width - length);
            size_t k = m;
            for (; k < markers.size() && static_cast<ptrdiff_t>(markers[k].at) <= limit; ++k)
                limit += markers[k].saved;
            ptrdiff_t e = std::min(limit, n - 1);
            while (e > i && text[static_cast<size_t>(e)] != ' ') --e;
            if (e > i) {
                const std::string_view run =
                    text.substr(static_cast<size_t>(i), static_cast<size_t>(e + 1 - i));
                int columns = static_cast<int>(run.size());
                for (size_t j = m; j < k && static_cast<ptrdiff_t>(markers[j].at) < e; ++j)
                    columns -= markers[j].saved;
                put_words(run, columns, text_bytes);
                i = e + 1;
                if (i >= n) break;
            }
            // The word behind the run does not fit on the line. A word that cannot be split
            // moves to the next line as it stands (or stays on an empty one); the others go
            // through place.
            const auto end = static_cast<ptrdiff_t>(text.find(' ', static_cast<size_t>(i)));
            const std::string_view word = text.substr(static_cast<size_t>(i),
                                                      static_cast<size_t>(end - i));
            if (hyphenates(f) &&
                (!par::macro_state.hyphens.empty() || word.find('-') != std::string_view::npos)) {
                place_next_word(false);
                continue;
            }
            while (m < markers.size() && static_cast<ptrdiff_t>(markers[m].at) < i) ++m;
            int columns = static_cast<int>(word.size());
            for (size_t j = m; j < markers.size() && static_cast<ptrdiff_t>(markers[j].at) < end;
                 ++j)
                columns -= markers[j].saved;
            if (content > 0 && length + columns > width) {
                check_underfull(word, end + 1 == n);
                finish_line(false, false);
                next_line();
            }
            const std::string_view run = text.substr(static_cast<size_t>(i),
                                                     static_cast<size_t>(end + 1 - i));
            put_words(run, columns + 1, text_bytes);
            i = end + 1;
        }
    }

    // Places a word of the paragraph's list: a word that fits goes on the line as it lies in
    // the list, one that does not is handled on a copy.
    void place(std::string_view word, const Words::Word& info, bool first, bool last) {
        const char sep = (first && justify) ? kProtectedSpace : ' ';
        const int t = listed_word_width(word, info.bytes, f);
        if (length + t <= width) {
            put_word(word, info.bytes, info.blank_follows, sep, t);
            return;
        }
        std::string copy(word);
        place_over(copy, sep, last);
    }

    // The markup of a list item (set_item_markup) joins the start of the first line, kept out
    // of the line; on the line it takes the room of the marker that protected it before (as
    // many columns as its four bytes), and the separator behind it stays on the line.
    void put_item_markup(std::string_view markup) {
        first_start->append(markup);
        prefix = *first_start;
        const char sep = justify ? kProtectedSpace : ' ';
        length += 4 + 1;
        ++content;
        if (sep != ' ') bytes |= kWordProtectedSpace;
        line += sep;
    }

    // Places a word that does not fit on the line as it stands: split at its hyphenation
    // points, or on the next line; a word that is split keeps its rest in `word`.
    void place_over(std::string& word, char sep, bool last) {
        bool patterns_applied = false;
        for (;;) {
            const int t = word_width(word, f);
            if (length + t <= width) {
                put_word(word, word_bytes(word), false, sep, t);
                return;
            }
            if (hyphenates(f)) {
                if (!patterns_applied) {
                    par::apply_hyphen_patterns(word);
                    patterns_applied = true;
                }
                std::string rest;
                if (split(word, rest)) {
                    check_underfull(word, last);
                    word = std::move(rest);
                    finish_line(false, false);
                    next_line();
                    continue;
                }
            }
            if (content == 0) {
                // Longer than the line: it stands on a line of its own.
                put_word(word, word_bytes(word), false, sep, t);
                return;
            }
            check_underfull(word, last);
            finish_line(false, false);
            next_line();
        }
    }
};

// Style markers of Pure C help words: footnotes become their visible brackets.
void pch_tokens(Words& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        if ((words.info(i).bytes & kWordEsc) == 0) continue;
        std::string token(words[i]);
        sty::sty_pch_token(token);
        if (token != words[i]) words.set(i, token);
    }
}

}  // namespace

namespace {
// The markup of the item whose paragraph is being collected (set_item_markup).
std::string pending_item_markup;
}  // namespace

void set_item_markup(std::string_view markup) { pending_item_markup.assign(markup); }
std::string_view item_markup() { return pending_item_markup; }

int paragraph_line_width() {
    const Format f = fmt();
    int w = settings.parwidth;
    if (f == Format::man) w -= 5;
    if (is_guide(f) && toc::in_popup_node()) w = std::min(w, 60);
    if (is_html(f) && env::env_stack.label_lists > 0) w = std::min(w, 70);
    if (quote_narrows(f)) w -= env::env_quote_indent();
    return w;
}

void end_paragraph(bool reset) {
    if (word_list.words.empty()) return;
    Words words;
    words.swap(word_list.words);
    const bool item_begins = word_list.item_begins;
    clear_words();

    if (run.document_body) {
        Writer w;
        w.f = fmt();
        w.width = paragraph_line_width();
        const int depth = env::env_depth();
        w.kind = env::env_kind(depth);
        w.centred = w.kind == env::kCenter;
        w.right = w.kind == env::kFlushRight;
        w.left = w.kind == env::kFlushLeft;
        w.quote = w.kind == env::kQuote;
        w.in_list = env::env_in_list();
        w.compact = env::env_is_compact(depth);
        w.fussy = !w.aligned() && !settings.sloppy;
        w.justify = switches.use_justification;
        w.note_plain_lines();
        const Format f = w.f;

        if (is_source(f)) out_line(comment_start(f));

        // Step 4: the line start and the paragraph start of the format.
        std::string start;
        // A paragraph whose first word starts with a blank gets no indentation. A word of the
        // deferred text is never empty and starts where the text does.
        const std::string_view first =
            words.split_count() > 0 ? words[0] : words.deferred_text().substr(0, 1);
        if (first.empty() || !is_blank(first[0])) env::env_indent_string(start);
        switch (f) {
        case Format::rtf: case Format::win: case Format::aqv: case Format::wh4: {
            const int q = env::env_quote_indent();
            if (q > 0) start += str::strf("\\ri%d ", q);
            if (w.centred) start += "\\qc ";
            else if (w.right) start += "\\qr ";
            else if (w.left) start += "\\ql ";
            break;
        }
        case Format::html: case Format::hh:
            if (!w.compact && w.centred) start += "<div align=center>";
            else if (!w.compact && w.right) start += "<div align=right>";
            else if (w.in_list) {
                if (env::env_first_paragraph(depth)) env::env_clear_first_paragraph(depth);
                else start += "<br>";
            } else if (!w.compact) start += "<p>";
            break;
        case Format::ldoc:
            if (w.quote) out_line("<quote>");
            break;
        case Format::lyx:
            if (depth == 0) {
                out_line("\\layout Standard\n");
            } else {
                if (w.centred) out_line("\\layout Standard\n\\align center");
                else if (w.right) out_line("\\layout Standard\n\\align right");
                if (!w.centred && !item_begins) out_line("\\newline");
            }
            break;
        case Format::ipf:
            if (!w.in_list) start += ":p.";
            break;
        case Format::ps: out_text("("); break;
        default: break;
        }
        if (f == Format::rtf && depth == 0) {
            out_line("\\plain");
            out_text("\\s1\\qj\\f0\\fs22 ");
        }
        w.start_paragraph(start);
        if (item_begins && !pending_item_markup.empty() && w.first_start != nullptr)
            w.put_item_markup(pending_item_markup);

        // Step 5: the words.
        const size_t n = words.size();
        // Changing a word may move the buffer, so it is done before any word is placed.
        if (f == Format::pch) pch_tokens(words);
        // The words split so far are placed one by one, the deferred text at once.
        if (!words.deferred_text().empty() &&
            !w.fills_at_once(words.deferred_text(), words.deferred_bytes(), paragraph_markers))
            words.settle();
        const size_t listed = words.split_count();
        for (size_t i = 0; i < listed; ++i) {
            const std::string_view word = words[i];
            if (word.empty()) continue;  // e.g. an item label that came out empty
            if (word == std::string_view("(!nl)")) {
                w.forced_break();
                continue;
            }
            w.place(word, words.info(i), i == 0, i + 1 == n);
        }
        if (listed < n)
            w.fill_at_once(words.deferred_text(), words.deferred_bytes(), paragraph_markers,
                           listed == 0);
        if (w.content > 0) w.finish_line(false, true);

        sty::sty_check_verb_paragraph();

        // Step 9: the paragraph end.
        switch (f) {
        case Format::rtf: case Format::win: case Format::aqv: case Format::wh4:
            out_line(w.compact ? "\\par\\pard" : "\\par\\pard\\par");
            break;
        case Format::html: case Format::hh:
            if (w.compact) break;
            if (w.centred || w.right) out_line("</div>");
            else if (w.in_list) out_line("<br>&nbsp;");
            else out_line("</p>");
            break;
        case Format::tex: case Format::pdf: out_line(""); break;
        case Format::info:
            if (w.compact) break;
            // A centred paragraph ends with an empty line alone: a bare "@center" has no
            // argument, which makeinfo reports.
            out_line("");
            break;
        case Format::ldoc:
            if (!w.compact) out_line(w.quote ? "</quote>" : "");
            break;
        case Format::nroff:
            if (!w.compact && !w.in_list) out_line("");
            break;
        case Format::src: case Format::pas: out_line(comment_end(f)); break;
        case Format::ipf: break;
        case Format::ps:
            if (!w.compact) out_line("newline");
            break;
        default:
            if (!w.compact) out_line("");
            break;
        }
        w.end_paragraph_lines();
    }

    // The item's markup is taken by this paragraph, whether or not it was written.
    if (!pending_item_markup.empty()) pending_item_markup.clear();

    // The emptied vector goes back to the word list, so that the next paragraph reuses its
    // room instead of growing a new one word by word.
    if (word_list.words.empty() && word_list.words.capacity() < words.capacity()) {
        words.clear();
        word_list.words.swap(words);
    }

    if (reset) {
        par::par_reset();
        toc::reset_references();
    }
    par::par_reset_prefix();
}

std::vector<std::string> hyphen_parts(std::string_view word) {
    std::vector<std::string> parts;
    if (word == "-") {
        parts.emplace_back(word);
        return parts;
    }
    auto keeps_together = [](char next) {
        return (next >= '0' && next <= '9') || next == ',' || next == ')' || next == ']' ||
               next == '}';
    };
    size_t from = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        bool cut = false;
        if (i > 0 && (c == kSoftHyphen || c == '-' || (c == '/' && word[i - 1] != '!')))
            cut = c == kSoftHyphen || i + 1 >= word.size() || !keeps_together(word[i + 1]);
        if (cut && i + 1 < word.size()) {
            parts.emplace_back(word.substr(from, i + 1 - from));
            from = i + 1;
        }
    }
    parts.emplace_back(word.substr(from));
    return parts;
}

}  // namespace kiv
