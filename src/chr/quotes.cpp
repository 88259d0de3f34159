// Typographic forms: quote pairs, dashes, the ellipsis, the special words and the two date
// placeholders, turned into the output format's forms after the line has been recoded.
#include <array>
#include <cstring>

#include "chr/chr.h"
#include "kiv/lang.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "msg/msg.h"
#include "str/str.h"

namespace chr {

QuoteState quote_state;

void reset_quote_state() { quote_state = QuoteState{}; }

namespace {

using kiv::Format;

// Hold a protected pair of quotes, or a protected dash, for the length of one call.
constexpr std::string_view kLiteral1 = "\x1b\x07\x01\x1b";
constexpr std::string_view kLiteral2 = "\x1b\x07\x02\x1b";

struct QuoteForms {
    std::string_view single_open, single_close, double_open, double_close;
    std::string_view protected_double, protected_single;
};

// The LyX forms: their blanks are protected spaces, written as blanks.
#define KIV_LYX_QUOTE(k) "\\begin_inset\x19Quotes\x19" k "\\end_inset\x19"

QuoteForms quote_forms(Format f, int lang) {
    const bool german = lang == kiv::kLangGerman;
    switch (f) {
    case Format::tex: case Format::pdf: {
        constexpr std::string_view pd = R"(\symbol{34}\symbol{34})";
        constexpr std::string_view ps = R"(\symbol{39}\symbol{39})";
        if (german) return {"`", "'", "\"`", "\"'", pd, ps};
        return {"`", "'", "``", "''", pd, ps};
    }
    // Control words end in their delimiting blank, so a following letter stays text. The blank
    // is a protected one until the line is written: the paragraph writer joins words with
    // single blanks, and a real blank after the form must survive beside the delimiter.
    case Format::rtf:
        return {"\\lquote\x19", "\\rquote\x19", "\\ldblquote\x19", "\\rdblquote\x19", "\"\"", "''"};
    case Format::win: case Format::aqv:
        if (german) return {R"({\'91})", R"({\'92})", R"({\'84})", R"({\'93})", "\"\"", "''"};
        return {R"(\'91)", R"(\'92)", R"(\'93)", R"(\'94)", "\"\"", "''"};
    case Format::html: case Format::hh:
        return {"`", "'", "&quot;", "&quot;", "&quot;&quot;", "''"};
    case Format::ldoc: return {"`", "'", "``", "''", "\"\"", "''"};
    case Format::lyx:
        if (german) return {"'", "'", KIV_LYX_QUOTE("gld"), KIV_LYX_QUOTE("grd"), "\"\"", "''"};
        if (lang == kiv::kLangFrench)
            return {"'", "'", KIV_LYX_QUOTE("fld"), KIV_LYX_QUOTE("frd"), "\"\"", "''"};
        return {"'", "'", KIV_LYX_QUOTE("eld"), KIV_LYX_QUOTE("erd"), "\"\"", "''"};
    default: return {"`", "'", "\"", "\"", "\"\"", "''"};
    }
}

#undef KIV_LYX_QUOTE

// Ellipsis, three-hyphen and two-hyphen dash.
struct DashForms {
    std::string_view ellipsis, d3, d2;
};

DashForms dash_forms(Format f) {
    switch (f) {
    case Format::ipf: return {"&per.&per.&per.", "-", "-"};
    case Format::info: return {"@dots{}", "@minus{}", "@minus{}"};
    case Format::win: case Format::aqv: return {R"(\'85)", R"(\'97)", R"(\'96)"};
    case Format::rtf: return {R"(\'85)", "\\emdash\x19", "\\endash\x19"};
    case Format::tex: case Format::pdf: return {"\\ldots ", "---", "--"};
    default: return {"...", "-", "-"};
    }
}

struct Word {
    std::string_view name, form;
};

// The special words of a format, replaced in this order; whatever is left goes to the
// plain forms of the last step.
constexpr Word kPlainWords[] = {{"(!grin)", ";-)"}, {"(!laugh)", ":-)"},
                                {"(!alpha)", "\xE0"}, {"(!beta)", "\xE1"}};
constexpr Word kGuideWords[] = {{"(!grin)", ";-)"}, {"(!laugh)", ":-)"},
                                {"(!copyright)", "\xBD"}, {"(!alpha)", "\xE0"},
                                {"(!beta)", "\xE1"}};
constexpr Word kIpfWords[] = {{"(!grin)", ";-)"}, {"(!laugh)", "&colon.-)"},
                              {"(!alpha)", "\xE0"}, {"(!beta)", "\xE1"}};
constexpr Word kTexWords[] = {{"(!grin)", "\\verb/;-)/"},
                              {"(!laugh)", "\\verb/:-)/"},
                              {"(!TeX)", "\\TeX{}"},
                              {"(!LaTeX)", "\\LaTeX{}"},
                              {"(!LaTeXe)", "\\LaTeXe{}"},  // replaced below without 2e
                              {"(!copyright)", "\\copyright{}"},
                              {"(!alpha)", "$\\alpha$"},
                              {"(!beta)", "$\\beta$"}};
constexpr Word kRtfWords[] = {{"(!grin)", "{\\f1 ;-)}"}, {"(!laugh)", "{\\f1 :-)}"},
                              {"(!alpha)", "alpha"}, {"(!beta)", "beta"},
                              {"(!copyright)", "\\'A9"}};
constexpr Word kWinWords[] = {{"(!grin)", "{\\f1 ;-)}"}, {"(!laugh)", "{\\f1 :-)}"},
                              {"(!alpha)", "{\\f2 a}"}, {"(!beta)", "{\\f2 b}"},
                              {"(!copyright)", "\\'A9"}};
constexpr Word kHtmlWords[] = {{"(!grin)", "<TT>;-)</TT>"}, {"(!laugh)", "<TT>:-)</TT>"},
                               {"(!copyright)", "&copy;"}};
constexpr Word kInfoWords[] = {{"(!grin)", "@code{;-)}"}, {"(!laugh)", "@code{:-)}"},
                               {"(!TeX)", "@TeX{}"}, {"(!copyright)", "@copyright{}"}};
constexpr Word kLdocWords[] = {{"(!grin)", "<tt/;-)/"}, {"(!laugh)", "<tt/:-)/"}};
// The blanks of the LyX forms are protected spaces.
#define KIV_LYX_TT(s) "\\family\x19typewriter\x19" s "\\family\x19" "default\x19"
constexpr Word kLyxWords[] = {{"(!grin)", KIV_LYX_TT(";-)")}, {"(!laugh)", KIV_LYX_TT(":-)")}};
#undef KIV_LYX_TT
constexpr Word kRemainingWords[] = {{"(!TeX)", "TeX"},         {"(!LaTeX)", "LaTeX"},
                                    {"(!LaTeXe)", "LaTeX2e"},  {"(!copyright)", "(c)"},
                                    {"(!alpha)", "alpha"},     {"(!beta)", "beta"}};

template <size_t N>
void replace_words(std::string& text, const Word (&words)[N]) {
    for (const Word& w : words) str::replace_all(text, w.name, w.form);
}

void special_words(std::string& text, Format f) {
    if (!str::contains(text, "(!")) return;
    switch (f) {
    case Format::asc: case Format::man: case Format::tvh: case Format::nroff: case Format::src:
    case Format::pas: case Format::drc:
        replace_words(text, kPlainWords);
        break;
    case Format::stg: case Format::pch: case Format::amg: replace_words(text, kGuideWords); break;
    case Format::ipf: replace_words(text, kIpfWords); break;
    case Format::tex: case Format::pdf:
        if (!kiv::settings.tex_2e)
            str::replace_all(text, "(!LaTeXe)", "\\LaTeX{}2${}_{\\textstyle\\varepsilon}$");
        replace_words(text, kTexWords);
        break;
    case Format::rtf: replace_words(text, kRtfWords); break;
    case Format::win: case Format::aqv: case Format::wh4: replace_words(text, kWinWords); break;
    case Format::html: case Format::hh: replace_words(text, kHtmlWords); break;
    case Format::info: replace_words(text, kInfoWords); break;
    case Format::ldoc: replace_words(text, kLdocWords); break;
    case Format::lyx: replace_words(text, kLyxWords); break;
    default: break;
    }
}

// Replaces each pair of `c` left to right by the opening or the closing form as the state
// says, flipping the state. The replaced text is never searched again.
void quote_pairs(std::string& text, char c, std::string_view open, std::string_view close,
                 bool& opens) {
    size_t i = text.find({c, c});
    if (i == std::string::npos) return;
    std::string out;
    out.reserve(text.size() + 16);
    size_t from = 0;
    while (i != std::string::npos) {
        out.append(text, from, i - from);
        out += opens ? open : close;
        opens = !opens;
        from = i + 2;
        i = text.find({c, c}, from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void quotes(std::string& text, Format f) {
    str::replace_all(text, "(\"\")", kLiteral1);
    str::replace_all(text, "('')", kLiteral2);
    const QuoteForms q = quote_forms(f, kiv::lang_state.code);
    if (kiv::switches.no_quotes && (f == Format::rtf || f == Format::win || f == Format::aqv)) {
        str::replace_all(text, "\"\"", "\"");
        str::replace_all(text, "''", "'");
    } else {
        quote_pairs(text, '\'', q.single_open, q.single_close, quote_state.single_open);
        quote_pairs(text, '"', q.double_open, q.double_close, quote_state.double_open);
    }
    str::replace_all(text, kLiteral1, q.protected_double);
    str::replace_all(text, kLiteral2, q.protected_single);
}

void dashes(std::string& text, Format f) {
    const DashForms d = dash_forms(f);
    if (kiv::is_tex(f)) {
        // The dashes stay as they are; only the protected ones need breaking up.
        str::replace_all(text, "!..", d.ellipsis);
        str::replace_all(text, "(---)", "-{}-{}-");
        str::replace_all(text, "(--)", "-{}-");
        return;
    }
    str::replace_all(text, f == Format::ipf ? "!&per.&per." : "!..", d.ellipsis);
    if (!str::contains(text, "--")) return;
    str::replace_all(text, "(---)", kLiteral1);
    str::replace_all(text, "(--)", kLiteral2);
    str::replace_all(text, "---", d.d3);
    str::replace_all(text, "--", d.d2);
    str::replace_all(text, kLiteral1, "---");
    str::replace_all(text, kLiteral2, "--");
}

// An include command line: its file name must reach the reader unchanged ("a--b.ki").
bool names_a_file(std::string_view text) {
    if (text.size() < 2 || text[0] != '!') return false;
    return kiv::include_command_index(text.substr(0, text.find_first_of(" \t"))) >= 0;
}

// The names after "(!" that a step below replaces: dates and special words.
constexpr std::string_view kFormNames[] = {"today)", "short_today)", "grin)",  "laugh)",
                                           "alpha)", "beta)",        "copyright)", "TeX)",
                                           "LaTeX)", "LaTeXe)"};

bool names_a_form(std::string_view rest) {
    for (std::string_view name : kFormNames)
        if (rest.substr(0, name.size()) == name) return true;
    return false;
}

// True when `c` occurs in `text` followed by a byte that `follows` accepts; each search is a
// library scan, far cheaper than a loop over the bytes.
template <typename Follows>
bool has_pair(std::string_view text, char c, Follows follows) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p != end;) {
        p = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
        if (!p) return false;
        if (follows(static_cast<size_t>(p - begin))) return true;
        ++p;
    }
    return false;
}

// Whether anything a step below would change is there: a pair of quotes (protected or not),
// two hyphens, "!.." (IPF: "!&per."), a held literal's escape byte, or a date or special word.
// A line without any of them comes out of every step unchanged.
bool has_typographic_forms(std::string_view text) {
    const size_t n = text.size();
    auto next_is = [&](size_t i, char c) { return i + 1 < n && text[i + 1] == c; };
    if (text.find('\x1b') != std::string_view::npos) return true;
    for (char c : {'"', '\'', '-'})
        if (has_pair(text, c, [&](size_t i) { return next_is(i, c); })) return true;
    return has_pair(text, '!', [&](size_t i) {
        return next_is(i, '.') || next_is(i, '&') ||
               (i > 0 && text[i - 1] == '(' && names_a_form(text.substr(i + 1)));
    });
}

}  // namespace

void typographic_forms(std::string& text) {
    const Format f = kiv::fmt();
    if (f == Format::kiv || !has_typographic_forms(text) || names_a_file(text)) return;
    if (str::contains(text, "(!")) {
        str::replace_all(text, "(!today)", kiv::lang_state.words.today);
        str::replace_all(text, "(!short_today)", kiv::lang_state.words.short_today);
    }
    quotes(text, f);
    if (f == Format::ps) return;
    if (kiv::is_tex(f)) {
        dashes(text, f);
        special_words(text, f);
    } else {
        special_words(text, f);
        dashes(text, f);
    }
    if (!kiv::is_tex(f) && str::contains(text, "(!")) replace_words(text, kRemainingWords);
}

void pch_copyright_word(std::string& text) {
    if (kiv::fmt() == Format::pch) str::replace_all(text, "Copyright", "Copy-Right");
}

void quote_balance_check() {
    if (kiv::options.no_logfile) return;
    if (!quote_state.double_open) msg::msg_error("odd number of \"\"");
    if (!quote_state.single_open) msg::msg_error("odd number of ''");
}

}  // namespace chr
