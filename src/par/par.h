// Protected texts: finished output (format markup such as RTF groups or HTML tags) kept out of
// word wrapping, recoding and references. A short marker stands in the line until the
// paragraph writer puts the finished text back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace par {

// Markers: ESC, 0x03 (text table) or 0x04 (prefix table), the entry's index character, ESC.
constexpr char kEsc = '\x1B';
constexpr char kTextCode = '\x03';
constexpr char kPrefixCode = '\x04';
constexpr int kTableEntries = 201;  // indices 0 to 200

struct ProtectedEntry {
    std::string finished;
    std::string visible;
    bool used = false;
};

struct ProtectTable {
    std::vector<ProtectedEntry> entries;  // entry i has the index character 0x21 + i
    size_t used_count = 0;
    // Whether a finished text of the table holds a marker byte (0x17 to 0x1B: the tilde
    // marks, the protected space, the soft hyphen, ESC), which expanding it puts in a line.
    bool marker_bytes = false;
};

struct ProtectState {
    ProtectTable text;    // placeholders, list item labels, table cells
    ProtectTable prefix;  // line prefixes of the paragraph writer
};
extern ProtectState protect_state;
void reset_protected();  // both tables empty

// Stores a text-table entry and returns its marker; empty when the table is full.
std::string par_store(std::string_view finished, std::string_view visible);
// Stores an entry and replaces the first occurrence of `replace` in the line by its marker;
// false when the table is full or the text is not found.
bool par_protect(std::string& line, std::string_view replace, std::string_view finished,
                 std::string_view visible);
// The same with the prefix table: the first `length` bytes of the line become one entry.
bool par_protect_prefix(std::string& line, size_t length);

// Each marker not yet used becomes its finished text (its visible text for par_visible).
// par_expand and par_expand_prefix return whether the line changed: false for a line with no
// marker of the table, which was left as it is.
bool par_expand(std::string& line);
bool par_expand_prefix(std::string& line);
// Whether a finished text of either table holds a marker byte (see ProtectTable): while none
// does, expanding the markers of a line adds none of those bytes to it.
bool par_texts_hold_marker_bytes();
void par_visible(std::string& line);

// Byte length of the entry's visible text; 0 for an index outside the table.
int par_marker_width(char index);

void par_reset();
void par_reset_prefix();

// ---- Placeholders with bracketed parameters ------------------------------------------

// The parts of the placeholder taken apart last: the text before each opening bracket
// (separators[i] before parameter i, separators[count] between the last "]" and ")"), the
// parameters, and where the whole placeholder stands in the line.
struct ParseState {
    std::vector<std::string> separators;
    std::vector<std::string> params;
    std::string whole;  // the placeholder as found, "(!" to ")"
    size_t start = 0;   // its position in the line
    bool line_recoded = false;  // the handlers run on a line the text chain recoded whole
};
extern ParseState parse_state;

// Number of bracketed parameters of the first "(!" + name (at or after `from`): every "]"
// not preceded by "!" up to the first ")" not preceded by "!". 0 with "unexpected end of
// line in command" when the line ends first, or when there is no such placeholder.
int par_count_params(std::string_view name, std::string_view line, size_t from = 0);
// Takes that placeholder apart into parse_state; returns `count`, or 0 after an error.
int par_parse(std::string_view line, std::string_view name, int count, size_t from = 0);
// par_parse, then the parameters are unescaped ("!)" to ")", "!]" to "]").
int par_parse_rebuild(std::string_view line, std::string_view name, int count,
                      size_t from = 0);

// Runs the placeholder handlers on a pass-2 line: link, url, xlink, ilink, plink, nolink,
// comment, idx and index, img, raw. With `preprocess` the parameters are recoded and get
// macros, soft hyphens and style markers first.
void par_placeholders(std::string& line, bool preprocess);
// The same on a line the text chain has recoded as a whole: in stg, info and tvh that
// recoding escapes the placeholders' parameters too, so they are not recoded again.
void par_placeholders_recoded_line(std::string& line);
// Pass 1 form of the index placeholders: the index-used flag, and each placeholder becomes
// its shown text.
void par_index_pass1(std::string& line);

// The output of an index entry with 1 to 3 keys for (!idx) (`text` shown) and (!index)
// (`text` empty and `shown` false). Returns what goes into the line; `direct` is set when it
// goes in unprotected. Lines of their own (stg, amg, info, hh) are written at once.
std::string par_index_output(std::string_view text, const std::vector<std::string>& keys,
                             bool shown, bool& direct);

// ---- Macros, definitions and hyphenation patterns --------------------------------------

constexpr size_t kMacroEntries = 1024;
constexpr size_t kHyphenEntries = 4096;
constexpr size_t kMacroNameLength = 32;
constexpr size_t kMacroContentsLength = 256;
// Rounds one entry with parameters may take in one text beyond the calls it found there:
// an entry whose contents call itself stops here with "macro calls itself: %s".
constexpr int kSelfCallRounds = 32;

struct MacroEntry {
    std::string name;
    std::string search;    // "(!" + name + ")" without parameters, the bare name with them
    std::string contents;  // macros: converted; definitions: as written
    bool has_params = false;
};

struct HyphenPattern {
    std::string hyphenated;
    std::string plain;
};

// Entry numbers of a table by name, so that a text is matched only against the entries
// whose names stand behind one of its "(!"; `built` is the table size it covers.
struct NameIndex {
    std::unordered_map<std::string, std::vector<size_t>> by_name;  // ascending numbers
    size_t longest = 0;  // the longest name
    size_t built = 0;
};

// Pattern numbers by their first three bytes; shorter patterns are tried on every text.
struct PatternIndex {
    std::unordered_map<uint32_t, std::vector<size_t>> by_start;  // ascending numbers
    std::vector<size_t> short_ones;
    size_t built = 0;
};

struct MacroState {
    std::vector<MacroEntry> macros;
    std::vector<MacroEntry> definitions;
    std::vector<HyphenPattern> hyphens;
    NameIndex macro_index, definition_index;
    PatternIndex hyphen_index;
};
extern MacroState macro_state;

// Pass 1 declarations; each reads the current word list (word 0 the command).
void add_macro();
void add_definition();
void add_hyphen_pattern();

void expand_macros(std::string& text);
void expand_definitions(std::string& text);
// Inserts the division points of the patterns into a word or a LaTeX line; false when no
// pattern occurs in it (the text is as it was).
bool apply_hyphen_patterns(std::string& text);

// Empties the three tables and the text table.
void reset_macros();

}  // namespace par
