#include "kiv/textchain.h"

#include <cstring>

#include "chr/byte_search.h"
#include "chr/chr.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"

namespace kiv {

namespace {

// The bytes that start something a step of the chains acts on.
constexpr chr::ByteSet kFeatureStarts = chr::byte_set({'(', '!', '~', '"', '\'', '-', '\x1b'});

const chr::ByteSearch& feature_search() {
    static const chr::ByteSearch search(kFeatureStarts);
    return search;
}

// Notes the features of the line. With `recoded`, the scan stops at the first byte of that
// set and says so in `has_recoded`: the line is then recoded and scanned again, so its
// features so far are of no use.
LineFeatures scan_line(std::string_view line, const chr::ByteSearch& stops,
                       const chr::ByteSet* recoded, bool& has_recoded) {
    LineFeatures f;
    const size_t n = line.size();
    stops.for_each(line, [&](size_t i) {
        const char c = line[i];
        if (recoded && (*recoded)[static_cast<unsigned char>(c)]) {
            has_recoded = true;
            return false;
        }
        const char next = i + 1 < n ? line[i + 1] : '\0';
        switch (c) {
        case '(':
            if (next != '!') break;
            if (i + 3 < n && line[i + 3] == ')' && sty::sty_placeholder_code(line[i + 2]) != 0) {
                f.style_marker = true;
                if (line[i + 2] == 'V' || line[i + 2] == 'v') f.verbatim_switch = true;
                if (f.style_count < LineFeatures::kStylePlaces && i <= UINT16_MAX)
                    f.style_at[f.style_count++] = static_cast<uint16_t>(i);
                else
                    f.style_places_complete = false;
            } else {
                f.other_placeholder = true;
            }
            break;
        case '!':
            if (next == '-') f.soft_hyphen = true;
            if (next == '.' || next == '&') f.typographic = true;
            break;
        case '~': f.tilde = true; break;
        case '\x1b': f.typographic = true; break;
        case '"': case '\'': case '-':  // a pair of them
            if (next == c) f.typographic = true;
            break;
        default: break;
        }
        return true;
    });
    return f;
}

// The features' bytes and the recoder's, for the set the recoder named last.
const chr::ByteSearch& joined_search(const chr::ByteSet* recoded) {
    static const chr::ByteSet* joined_for = nullptr;
    static chr::ByteSearch joined{chr::ByteSet{}};
    if (joined_for != recoded) {
        chr::ByteSet set{};
        for (size_t c = 0; c < set.size(); ++c) set[c] = kFeatureStarts[c] | (*recoded)[c];
        joined = chr::ByteSearch(set);
        joined_for = recoded;
    }
    return joined;
}

// The line recoded for the output format, and its features. When the recoder names the bytes
// it acts on, the one scan looks for them beside the features: a line without any (most
// lines) is neither recoded nor scanned again.
LineFeatures recode_and_scan(std::string& line) {
    if (const chr::ByteSet* recoded = chr::recode_stop_bytes()) {
        bool has_recoded = false;
        const LineFeatures f = scan_line(line, joined_search(recoded), recoded, has_recoded);
        if (!has_recoded && !f.verbatim_switch) return f;
    }
    chr::recode(line, 0);
    return line_features(line);
}

// The steps both chains share, in order: soft hyphens, dates and quotes, tildes. Each runs
// only when the features say it has something to do; a line a step changed is scanned again.
void mark_forms(std::string& line, LineFeatures& f) {
    if (f.soft_hyphen) {
        chr::soft_hyphen_forms(line);
        f = line_features(line);
    }
    if (f.typographic || f.other_placeholder) {
        chr::typographic_forms(line);
        f = line_features(line);
    }
    if (f.tilde) {
        chr::tilde_marks(line);
        f = line_features(line);
    }
}

// The style placeholders of the line become markers; the places the last scan of the line
// found are used when it found them all.
void style_markers(std::string& line, const LineFeatures& f) {
    if (!f.style_places_complete) return sty::sty_placeholders_to_markers(line);
    for (uint8_t k = 0; k < f.style_count; ++k) {
        const size_t at = f.style_at[k];
        // A marker is as long as its placeholder.
        const std::string_view marker = sty::sty_marker(sty::sty_placeholder_code(line[at + 2]));
        std::memcpy(line.data() + at, marker.data(), marker.size());
    }
}

// A blank or tab at either end of the line, which the trim of pass 2 removes.
bool has_outer_blank(std::string_view line) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !line.empty() && (blank(line.front()) || blank(line.back()));
}

}  // namespace

LineFeatures line_features(std::string_view line) {
    bool unused = false;
    return scan_line(line, feature_search(), nullptr, unused);
}

void convert_input(std::string& line) { chr::convert_input_line(line, settings.input_charset); }

// Pass 2, in this order: trim; 8-bit replacement and the special characters of the format;
// placeholders (first round); macros; soft hyphens; dates and quotes; tildes; style markers;
// placeholders (second round); definitions. The line is scanned once for what the recoder and
// the later steps act on; a step with nothing to do is skipped, and a line a step has changed
// is scanned again.
void text_chain_pass2(std::string& line) {
    if (has_outer_blank(line)) str::trim(line);
    // Declarations were taken by pass 1 as written; converting them again would only repeat
    // their messages.
    if (!run.document_body &&
        (str::starts_with(line, "!macro") || str::starts_with(line, "!define")))
        return;
    LineFeatures f = recode_and_scan(line);
    if (f.other_placeholder) {
        par::par_placeholders_recoded_line(line);
        f = line_features(line);
    }
    if (!par::macro_state.macros.empty() && f.any_placeholder()) {
        par::expand_macros(line);
        f = line_features(line);
    }
    if (f.any_mark_form()) mark_forms(line, f);
    // Markers take the place of style placeholders and make no new "(!": the features stay.
    // Every step before has the changed line scanned again, so the places are the line's.
    if (f.style_marker) style_markers(line, f);
    if (f.other_placeholder) par::par_placeholders(line, false);
    if (!par::macro_state.definitions.empty()) par::expand_definitions(line);
}

// Pass 1 command lines: 8-bit replacement and special characters, macros, definitions, soft
// hyphens, dates and quotes, tildes, styles, index placeholders; skipped like those of pass 2.
void text_chain_pass1(std::string& line) {
    LineFeatures f = recode_and_scan(line);
    const bool has_entries =
        !par::macro_state.macros.empty() || !par::macro_state.definitions.empty();
    if (has_entries && f.any_placeholder()) {
        par::expand_macros(line);
        par::expand_definitions(line);
        f = line_features(line);
    }
    mark_forms(line, f);
    if (f.style_marker) style_markers(line, f);
    if (f.other_placeholder) par::par_index_pass1(line);
}

}  // namespace kiv
