// Byte-string utilities: in-place replace and delete, trimming, tabs, case, Roman numerals,
// and printf-style formatting into a std::string.
#pragma once

#include <cstdarg>
#include <initializer_list>
#include <string>
#include <string_view>

namespace str {

// printf-style formatting; document text must only ever be an argument, never the format.
std::string strf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrf(const char* fmt, va_list ap);
// The pieces joined in one allocation: the fast form of "%s%s..." formatting.
std::string concat(std::initializer_list<std::string_view> pieces);
// Appends the decimal form of n (with "-" when negative): the fast form of "%d".
void append_int(std::string& out, long long n);
// Appends the hexadecimal form of v, at least `min_digits` digits with leading zeros: the fast
// form of "%0*x" ("%0*X" when `upper`).
void append_hex(std::string& out, unsigned long long v, size_t min_digits, bool upper = false);

// In-place replacement. Each returns true when at least one replacement was made and false
// at once when the string or the search text is empty; an empty replacement deletes.
bool replace_once(std::string& s, std::string_view search, std::string_view repl);
bool replace_last(std::string& s, std::string_view search, std::string_view repl);
// Left to right; the search resumes behind the inserted text, so it is never searched again.
bool replace_all(std::string& s, std::string_view search, std::string_view repl);
// The occurrence is found by `search`, but `remove_len` bytes are removed there and `repl` is
// inserted (the caller's lengths, which may differ from the search text's).
bool replace_once_len(std::string& s, std::string_view search, size_t remove_len,
                      std::string_view repl);
bool replace_last_len(std::string& s, std::string_view search, size_t remove_len,
                      std::string_view repl);
bool replace_all_len(std::string& s, std::string_view search, size_t remove_len,
                     std::string_view repl);
inline bool delete_once(std::string& s, std::string_view search) { return replace_once(s, search, ""); }
inline bool delete_last(std::string& s, std::string_view search) { return replace_last(s, search, ""); }
inline bool delete_all(std::string& s, std::string_view search) { return replace_all(s, search, ""); }

void string_insert_front(std::string& s, std::string_view text);
// Replaces every byte equal to `from` by `to`.
void string_replace_char(std::string& s, char from, char to);
// Removes trailing blanks (space only; tabs stay).
void del_trailing_blanks(std::string& s);
// Removes leading and trailing blanks and tabs.
void trim(std::string& s);
// Removes trailing bytes with codes up to 32 (blanks, tabs, control characters).
void trim_trailing_controls(std::string& s);

// Finds the first "]" and the last "[" before it. On success returns the number of bytes
// between them, with `start` just after that "[" and `end` just after the "]"; else 0.
size_t bracket_contents(std::string_view s, size_t& start, size_t& end);

// Position of the first byte above 127, or npos.
size_t find_8bit(std::string_view s);

// Expands tabs to the next multiple of `width` (columns from 0); width 0 changes nothing.
// The result holds at most 1023 bytes.
void tabs_to_spaces(std::string& s, int width);

// Lowercase Roman numerals; 0 or less gives the empty string.
std::string itoroman(int n);

void string_upper(std::string& s);
void string_lower(std::string& s);
void string_reverse(std::string& s);

// True when `text` contains `needle` as a substring.
inline bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}
inline bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Reads a decimal integer from the start of the text (after blanks, with an optional sign);
// a text without digits gives 0.
int to_int(std::string_view s);

// Cuts a text to at most `limit` bytes.
inline void cut(std::string& s, size_t limit) {
    if (s.size() > limit) s.resize(limit);
}

}  // namespace str
