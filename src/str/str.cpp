#include "str/str.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace str {

namespace {

// One conversion of a format: "%" with an optional "0" flag and width, then its letter.
struct Conversion {
    bool zero = false;
    size_t width = 0;
    char letter = 0;
};

// Reads the conversion that follows a "%" at p; false for anything but the plain forms of
// %d %i %u %x %X %c %s and %% (other flags, precisions, length modifiers, floating point).
bool read_conversion(const char*& p, Conversion& c) {
    if (*p == '0') {
        c.zero = true;
        ++p;
    }
    while (*p >= '0' && *p <= '9') {
        c.width = c.width * 10 + static_cast<size_t>(*p++ - '0');
        if (c.width > 4096) return false;
    }
    c.letter = *p;
    switch (c.letter) {
    case 'd': case 'i': case 'u': case 'x': case 'X': break;
    case 'c': case 's': if (c.zero) return false; break;
    case '%': if (c.zero || c.width != 0) return false; break;
    default: return false;
    }
    ++p;
    return true;
}

void append_unsigned(std::string& out, unsigned long long v, unsigned base, bool upper,
                     size_t min_digits = 1) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = digits[v % base];
        v /= base;
    } while (v != 0);
    const size_t n = static_cast<size_t>(end - p);
    if (n < min_digits) out.append(min_digits - n, '0');
    out.append(p, n);
}

// Appends `text` padded on the left to the conversion's width: with zeros behind a sign for
// a number with the "0" flag, with blanks otherwise.
void append_padded(std::string& out, std::string_view text, const Conversion& c, bool number) {
    if (text.size() >= c.width) {
        out += text;
        return;
    }
    const size_t fill = c.width - text.size();
    if (number && c.zero) {
        const bool sign = !text.empty() && text[0] == '-';
        if (sign) out += '-';
        out.append(fill, '0');
        out += text.substr(sign ? 1 : 0);
    } else {
        out.append(fill, ' ');
        out += text;
    }
}

// The plain conversions written as printf writes them, without the C library's formatter;
// false (with `out` unusable) at the first conversion that needs that formatter after all
// (another form, or a null %s). The text between conversions is copied a run at a time.
bool format_plain(const char* fmt, va_list ap, std::string& out) {
    const char* const end = fmt + std::strlen(fmt);
    out.reserve(static_cast<size_t>(end - fmt) + 32);
    std::string number;
    for (const char* p = fmt;;) {
        const void* found = std::memchr(p, '%', static_cast<size_t>(end - p));
        if (!found) {
            out.append(p, static_cast<size_t>(end - p));
            return true;
        }
        const char* percent = static_cast<const char*>(found);
        out.append(p, static_cast<size_t>(percent - p));
        p = percent + 1;
        Conversion c;
        if (!read_conversion(p, c)) return false;
        // Without a width a conversion is appended as it is; with one it is padded.
        std::string& to = c.width == 0 ? out : number;
        number.clear();
        switch (c.letter) {
        case '%': out += '%'; break;
        case 'd': case 'i': append_int(to, va_arg(ap, int)); break;
        case 'u': case 'x': case 'X':
            append_unsigned(to, va_arg(ap, unsigned), c.letter == 'u' ? 10 : 16, c.letter == 'X');
            break;
        case 'c': to += static_cast<char>(static_cast<unsigned char>(va_arg(ap, int))); break;
        case 's': {
            const char* text = va_arg(ap, const char*);
            if (!text) return false;
            if (c.width == 0)
                out += text;
            else
                append_padded(out, text, c, false);
            continue;
        }
        default: return false;
        }
        if (c.width != 0) append_padded(out, number, c, c.letter != 'c');
    }
}

}  // namespace

std::string vstrf(const char* fmt, va_list ap) {
    // The plain conversions, which are nearly all this program uses, are written here; the C
    // library formats the rest.
    {
        va_list plain;
        va_copy(plain, ap);
        std::string out;
        const bool done = format_plain(fmt, plain, out);
        va_end(plain);
        if (done) return out;
    }
    va_list copy;
    va_copy(copy, ap);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string strf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out = vstrf(fmt, ap);
    va_end(ap);
    return out;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (std::string_view p : pieces) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : pieces) out.append(p);
    return out;
}

void append_hex(std::string& out, unsigned long long v, size_t min_digits, bool upper) {
    append_unsigned(out, v, 16, upper, min_digits);
}

void append_int(std::string& out, long long n) {
    // The digits are written from the right end of a buffer, then appended in one piece.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    unsigned long long v = n < 0 ? 0ULL - static_cast<unsigned long long>(n)
                                 : static_cast<unsigned long long>(n);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (n < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

bool replace_once_len(std::string& s, std::string_view search, size_t remove_len,
                      std::string_view repl) {
    if (s.empty() || search.empty()) return false;
    size_t pos = s.find(search);
    if (pos == std::string::npos) return false;
    s.replace(pos, std::min(remove_len, s.size() - pos), repl);
    return true;
}

bool replace_last_len(std::string& s, std::string_view search, size_t remove_len,
                      std::string_view repl) {
    if (s.empty() || search.empty()) return false;
    size_t pos = s.rfind(search);
    if (pos == std::string::npos) return false;
    s.replace(pos, std::min(remove_len, s.size() - pos), repl);
    return true;
}

bool replace_all_len(std::string& s, std::string_view search, size_t remove_len,
                     std::string_view repl) {
    if (s.empty() || search.empty()) return false;
    size_t pos = s.find(search);
    if (pos == std::string::npos) return false;
    // Build the result in one sweep so that long lines with many hits stay linear.
    std::string out;
    out.reserve(s.size() + repl.size());
    size_t from = 0;
    bool any = false;
    while (pos != std::string::npos) {
        out.append(s, from, pos - from);
        out.append(repl);
        any = true;
        from = std::min(pos + remove_len, s.size());
        if (remove_len == 0) break;  // nothing is consumed: one insertion, then stop
        // The search goes on behind the inserted text. Scanning the original from `from` is the
        // same as scanning the edited string there, so text joined across a deletion that begins
        // before this position is not found again.
        pos = s.find(search, from);
    }
    out.append(s, from, std::string::npos);
    s.swap(out);
    return any;
}

bool replace_once(std::string& s, std::string_view search, std::string_view repl) {
    return replace_once_len(s, search, search.size(), repl);
}
bool replace_last(std::string& s, std::string_view search, std::string_view repl) {
    return replace_last_len(s, search, search.size(), repl);
}
bool replace_all(std::string& s, std::string_view search, std::string_view repl) {
    return replace_all_len(s, search, search.size(), repl);
}

void string_insert_front(std::string& s, std::string_view text) {
    if (!text.empty()) s.insert(0, text);
}

void string_replace_char(std::string& s, char from, char to) {
    // Jumps from one occurrence to the next: most texts hold none.
    for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + 1)) s[i] = to;
}

void del_trailing_blanks(std::string& s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    if (n < s.size()) s.resize(n);
}

void trim(std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Most texts neither start nor end with a blank: nothing to cut.
    if (s.empty() || (!blank(s.front()) && !blank(s.back()))) return;
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    s.resize(e);
    if (b > 0) s.erase(0, b);
}

void trim_trailing_controls(std::string& s) {
    size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
    s.resize(n);
}

size_t bracket_contents(std::string_view s, size_t& start, size_t& end) {
    size_t close = s.find(']');
    if (close == std::string_view::npos) return 0;
    size_t open = s.rfind('[', close);
    if (open == std::string_view::npos) return 0;
    start = open + 1;
    end = close + 1;
    return close - start;
}

size_t find_8bit(std::string_view s) {
    // Eight bytes at a time: a word without a high bit holds no 8-bit byte. The last eight
    // bytes are taken as one word too (overlapping the ones already seen), so that a text of
    // ASCII only is never walked byte by byte.
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    auto clean = [&s](size_t at) {
        uint64_t word;
        std::memcpy(&word, s.data() + at, 8);
        return (word & kHighBits) == 0;
    };
    size_t i = 0;
    while (i + 8 <= s.size() && clean(i)) i += 8;
    if (i < s.size() && s.size() >= 8 && i + 8 > s.size() && clean(s.size() - 8))
        return std::string_view::npos;
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) > 127) return i;
    return std::string_view::npos;
}

void tabs_to_spaces(std::string& s, int width) {
    if (width <= 0 || s.find('\t') == std::string::npos) return;
    std::string out;
    out.reserve(s.size() + 16);
    for (char c : s) {
        if (c == '\t') {
            size_t n = static_cast<size_t>(width) - out.size() % static_cast<size_t>(width);
            out.append(n, ' ');
        } else {
            out.push_back(c);
        }
    }
    cut(out, 1023);
    s.swap(out);
}

std::string itoroman(int n) {
    static constexpr const char* kHundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
    static constexpr const char* kTens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
    static constexpr const char* kUnits[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
    std::string out;
    if (n <= 0) return out;
    out.append(static_cast<size_t>(n / 1000), 'm');
    n %= 1000;
    out += kHundreds[n / 100];
    out += kTens[(n / 10) % 10];
    out += kUnits[n % 10];
    return out;
}

void string_upper(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void string_lower(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void string_reverse(std::string& s) { std::reverse(s.begin(), s.end()); }

int to_int(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i++] - '0');
        if (v > 2147483647LL) v = 2147483647LL;
    }
    return static_cast<int>(neg ? -v : v);
}

}  // namespace str
