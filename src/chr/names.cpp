// The names of link targets in each output format: LaTeX labels, HTML anchors, WinHelp
// context strings, Texinfo node names and the quoting of names in the hypertext formats.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "str/str.h"

namespace chr {

namespace {

constexpr bool ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool ascii_alnum(unsigned char c) { return ascii_letter(c) || ascii_digit(c); }

// "_" and the byte in upper-case hex digits, without leading zeros ("_%X").
void append_hex(std::string& out, unsigned char c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += '_';
    if (c >= 16) out += kDigits[c >> 4];
    out += kDigits[c & 15];
}

// What every WinHelp and plain identifier goes through first.
void identifier_preparation(std::string& s) {
    transcribe_8bit(s);
    bang_unescape(s);
    remove_soft_hyphen_marks(s);
}

// Letters and digits stay, blank and "_" become "_", every other byte "_%X".
std::string winhelp_characters(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (ascii_alnum(c))
            out += ch;
        else if (c == ' ' || c == '_')
            out += '_';
        else
            append_hex(out, c);
    }
    return out;
}

}  // namespace

namespace {

// Every replacement of the LaTeX label form starts with one of these bytes; a name without
// them stays as it is.
constexpr ByteSet kTexLabelStarts =
    byte_set({'{', '}', '\\', '_', '#', '$', '%', '&', '~', '^', '"'});

// The LaTeX label form of a name that holds at least one of those bytes.
std::string tex_label_form(std::string_view name) {
    std::string s(name);
    static constexpr std::string_view kPairs[][2] = {
        {"{\\\"a}", "ae"}, {"{\\\"o}", "oe"}, {"{\\\"u}", "ue"}, {"{\\\"s}", "ss"},
        {"{\\\"A}", "Ae"}, {"{\\\"O}", "Oe"}, {"{\\\"U}", "Ue"}, {"\\_", "-"},
        {"_", "-"},        {"#", "035-"},     {"$", "036-"},     {"%", "037-"},
        {"&", "038-"},     {"~", "126-"},     {"^", "094-"},     {"{", "123-"},
        {"}", "125-"},
    };
    for (const auto& p : kPairs) str::replace_all(s, p[0], p[1]);
    str::delete_all(s, "\\");
    str::replace_all(s, "\"'", "'");
    str::replace_all(s, "\"`", "`");
    return s;
}

}  // namespace

std::string tex_label_name(std::string_view name) {
    if (find_byte_in(name, 0, kTexLabelStarts) == name.size()) return std::string(name);
    return tex_label_form(name);
}

void append_tex_label_name(std::string& out, std::string_view name) {
    if (find_byte_in(name, 0, kTexLabelStarts) == name.size())
        out += name;
    else
        out += tex_label_form(name);
}

// The bytes an HTML anchor keeps as they are; every other byte is written in hex.
constexpr std::array<bool, 256> make_anchor_bytes() {
    std::array<bool, 256> keep{};
    for (int c = 0; c < 256; ++c)
        keep[static_cast<size_t>(c)] = ascii_alnum(static_cast<unsigned char>(c)) || c == '-' ||
                                       c == '_' || c == ':' || c == '.';
    return keep;
}

namespace {

// The anchor bytes among the sixteen at `p`, bit i for byte i. With SSE2 all sixteen are
// classed at once: letters (either case), "0" to ":", "-" and "." are ranges, "_" one byte.
unsigned anchor_byte_mask(const unsigned char* p) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto in_range = [](__m128i b, char lo, char hi) {
        const __m128i d = _mm_sub_epi8(b, _mm_set1_epi8(lo));
        return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
    };
    const __m128i letters = in_range(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i digits = in_range(bytes, '0', ':');
    const __m128i marks = _mm_or_si128(in_range(bytes, '-', '.'),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letters, digits), marks)));
#else
    static constexpr std::array<bool, 256> kAnchorBytes = make_anchor_bytes();
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (kAnchorBytes[p[i]]) mask |= 1u << i;
    return mask;
#endif
}

// Writes the anchor form of `name` (without the prefix) at `w`, which has room for three
// bytes a name byte and sixteen more (html_anchor_room), and returns its end. A block of
// sixteen name bytes is classed at once; the runs of kept bytes between the others are copied
// whole.
char* anchor_bytes(char* w, std::string_view name) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < name.size(); i += 16) {
        const size_t left = std::min<size_t>(16, name.size() - i);
        // A copy of the block with room behind it, so that a run is copied sixteen bytes at
        // a time from any place in it.
        unsigned char block[32] = {};
        if (left == 16)
            std::memcpy(block, name.data() + i, 16);
        else
            std::memcpy(block, name.data() + i, left);
        const unsigned live = left == 16 ? 0xFFFFu : (1u << left) - 1;
        unsigned others = ~anchor_byte_mask(block) & live;
        size_t from = 0;
        while (others != 0) {
            const size_t at = static_cast<size_t>(std::countr_zero(others));
            others &= others - 1;
            std::memcpy(w, block + from, 16);
            w += at - from;
            const unsigned char c = block[at];
            *w++ = '_';
            if (c >= 16) *w++ = kDigits[c >> 4];
            *w++ = kDigits[c & 15];
            from = at + 1;
        }
        std::memcpy(w, block + from, 16);
        w += left - from;
    }
    return w;
}

// The room write_html_anchor_name needs for a name: "KIV_", three bytes a name byte and the
// sixteen a block copy may write behind the end.
constexpr size_t html_anchor_room(size_t name_size) { return 4 + 3 * name_size + 16; }

// The anchor form of `name` written at `w`, which has html_anchor_room(name.size()) bytes of
// room; returns the end of what was written (the room behind it may have been written over).
char* write_html_anchor_name(char* w, std::string_view name) {
    // An anchor must begin with a letter; an empty name gets the prefix too.
    constexpr std::string_view kPrefix = "KIV_";
    if (name.empty() || !ascii_letter(static_cast<unsigned char>(name[0]))) {
        std::memcpy(w, kPrefix.data(), kPrefix.size());
        w += kPrefix.size();
    }
    return anchor_bytes(w, name);
}

}  // namespace

void append_html_anchor_name(std::string& out, std::string_view name) {
    // Room for the longest form is made at the end of `out` at once and cut to what was
    // written.
    const size_t start = out.size();
    out.resize(start + html_anchor_room(name.size()));
    const char* const end = write_html_anchor_name(out.data() + start, name);
    out.resize(static_cast<size_t>(end - out.data()));
}

std::string html_anchor_name(std::string_view name) {
    std::string out;
    append_html_anchor_name(out, name);
    return out;
}

std::string winhelp_context_name(std::string_view name) {
    std::string s(name);
    identifier_preparation(s);
    std::string out = winhelp_characters(s);
    str::cut(out, 80);
    return out;
}

std::string winhelp_topic_name(std::string_view name) {
    std::string s(name);
    identifier_preparation(s);
    tilde_marker_forms(s, kiv::Format::win);
    return winhelp_characters(s);
}

std::string plain_id_name(std::string_view source) {
    std::string s(source);
    rtf_to_plain(s);
    identifier_preparation(s);
    std::string out;
    out.reserve(s.size());
    for (char ch : s)
        if (ascii_alnum(static_cast<unsigned char>(ch)) || ch == '_') out += ch;
    return out;
}

namespace {

// The bytes no step of info_node_name changes or removes (the blank only when single).
constexpr std::array<bool, 256> make_info_name_bytes() {
    std::array<bool, 256> keep{};
    for (int c = 0; c < 256; ++c) keep[static_cast<size_t>(c)] = true;
    for (unsigned char c : std::string_view("!@,;:'`\")(.\x1a")) keep[c] = false;
    return keep;
}
constexpr std::array<bool, 256> kInfoNameBytes = make_info_name_bytes();

// True when info_node_name would give the name back as it is: no byte any step touches, no
// doubled blank, and a letter or digit.
bool info_name_unchanged(std::string_view name) {
    bool has_alnum = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!kInfoNameBytes[c]) return false;
        if (c == ' ' && i > 0 && name[i - 1] == ' ') return false;
        has_alnum = has_alnum || ascii_alnum(c);
    }
    return has_alnum;
}

}  // namespace

std::string info_node_name(std::string_view name) {
    if (info_name_unchanged(name)) return std::string(name);
    std::string s(name);
    bang_unescape(s);
    remove_soft_hyphen_marks(s);
    str::replace_all(s, "@dots{}", "...");
    str::replace_all(s, "@minus{}", "-");
    bool has_alnum = false;
    for (char ch : s) has_alnum = has_alnum || ascii_alnum(static_cast<unsigned char>(ch));
    if (!has_alnum) {
        // Nothing Texinfo could show as a name: the byte values stand in.
        std::string out;
        for (char ch : s) out += std::to_string(static_cast<unsigned char>(ch)) + "-";
        if (!out.empty()) out.pop_back();
        return out;
    }
    std::string kept;
    kept.reserve(s.size());
    for (char ch : s)
        if (std::string_view(",;:'`\")(").find(ch) == std::string_view::npos) kept += ch;
    while (!kept.empty() && kept.back() == '.') kept.pop_back();
    str::replace_all(kept, ". ", ".");
    std::string out;
    out.reserve(kept.size());
    for (char ch : kept)
        if (!(ch == ' ' && !out.empty() && out.back() == ' ')) out += ch;
    return out;
}

void pch_name_quote(std::string& text) { str::replace_all(text, "\"", "_0x20_"); }

void stg_quote(std::string& text) { str::replace_all(text, "\"", "\\\""); }

void stg_at_double(std::string& text) { str::replace_all(text, "@", "@@"); }

void stg_at_single(std::string& text) { str::replace_all(text, "@@", "@"); }

// "!" "@" "|" are makeindex's own characters; "" followed by ` or ' would be read as a
// German babel shortcut's quote.
void makeindex_quote(std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' && i + 1 < text.size() && (text[i + 1] == '`' || text[i + 1] == '\''))
            out += '"';
        else if (c == '!' || c == '@' || c == '|')
            out += '"';
        out += c;
    }
    text.swap(out);
}

void rtf_keyword_clean(std::string& text) {
    str::replace_all(text, "\\'85", "...");
    str::replace_all(text, "\\'97", "-");
    str::replace_all(text, "\\'96", "-");
    str::replace_all(text, "\\'84", "\"");
    str::replace_all(text, "\\'93", "\"");
    str::replace_all(text, "\\'94", "\"");
}

void rtf_control_spacing(std::string& text) {
    static constexpr std::string_view kWords[] = {"\\lquote", "\\ldblquote", "\\rquote",
                                                  "\\rdblquote", "\\emdash", "\\endash"};
    // A word that already has its delimiting blank (the quote and dash forms write one) keeps
    // it alone: a second blank would be text.
    for (std::string_view w : kWords) {
        for (size_t pos = text.find(w); pos != std::string::npos; pos = text.find(w, pos)) {
            pos += w.size();
            if (pos < text.size() && (text[pos] == ' ' || text[pos] == kProtectedSpace)) continue;
            text.insert(pos, 1, ' ');
            ++pos;
        }
    }
}

void rtf_plain_quotes(std::string& text) {
    // The RTF words with their delimiting blank (a protected one while the text is being
    // built), then the WinHelp byte forms (German ones in braces first).
    static constexpr std::string_view kForms[][2] = {
        {"\\ldblquote ", "\""}, {"\\rdblquote ", "\""}, {"\\lquote ", "'"}, {"\\rquote ", "'"},
        {"\\emdash ", "-"},      {"\\endash ", "-"},
        {"\\ldblquote\x19", "\""}, {"\\rdblquote\x19", "\""}, {"\\lquote\x19", "'"},
        {"\\rquote\x19", "'"},      {"\\emdash\x19", "-"},      {"\\endash\x19", "-"},      {"\\ldblquote", "\""}, {"\\rdblquote", "\""},
        {"\\lquote", "'"},       {"\\rquote", "'"},       {"\\emdash", "-"},      {"\\endash", "-"},
        {"{\\'91}", "'"},        {"{\\'92}", "'"},        {"{\\'84}", "\""},      {"{\\'93}", "\""},
        {"\\'91", "'"},          {"\\'92", "'"},
    };
    if (text.find('\\') == std::string::npos) return;
    for (const auto& f : kForms) str::replace_all(text, f[0], f[1]);
    rtf_keyword_clean(text);
}

}  // namespace chr
