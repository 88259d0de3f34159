// The names of link targets in each output format: LaTeX labels, HTML anchors, WinHelp
// context strings, Texinfo node names and the quoting of names in the hypertext formats.
#include <array>
#include <cstring>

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
constexpr std::array<bool, 256> kAnchorBytes = make_anchor_bytes();

namespace {

// A long name, a run of kept bytes at a time.
void append_long_anchor_name(std::string& out, std::string_view name) {
    const size_t start = out.size();
    out.reserve(start + name.size());
    size_t i = 0;
    while (i < name.size()) {
        size_t run = i;
        while (run < name.size() && kAnchorBytes[static_cast<unsigned char>(name[run])]) ++run;
        out.append(name, i, run - i);
        if (run == name.size()) break;
        append_hex(out, static_cast<unsigned char>(name[run]));
        i = run + 1;
    }
    if (out.size() == start || !ascii_letter(static_cast<unsigned char>(out[start])))
        out.insert(start, "KIV_");
}

}  // namespace

void append_html_anchor_name(std::string& out, std::string_view name) {
    // A name of up to this many bytes is built in a buffer of its own and appended at once,
    // with room in front for the prefix.
    constexpr size_t kShortName = 128;
    constexpr std::string_view kPrefix = "KIV_";
    if (name.size() > kShortName) return append_long_anchor_name(out, name);
    constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[kPrefix.size() + 3 * kShortName];
    char* const begin = buffer + kPrefix.size();
    char* w = begin;
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (kAnchorBytes[c]) {
            *w++ = ch;
            continue;
        }
        *w++ = '_';
        if (c >= 16) *w++ = kDigits[c >> 4];
        *w++ = kDigits[c & 15];
    }
    // An anchor must begin with a letter; an empty name gets the prefix too.
    char* from = begin;
    if (w == begin || !ascii_letter(static_cast<unsigned char>(*begin))) {
        from = buffer;
        std::memcpy(from, kPrefix.data(), kPrefix.size());
    }
    out.append(from, static_cast<size_t>(w - from));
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
