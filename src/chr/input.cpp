// The !code names and the input conversion of source lines.
#include "chr/chr.h"
#include "chr/internal.h"
#include "chr/tables.h"
#include "msg/msg.h"
#include "str/str.h"

namespace chr {

namespace {

struct CharsetName {
    std::string_view name;
    int code;
};

// Searched in this order; the first name contained in the argument wins.
constexpr CharsetName kCharsetNames[] = {
    {"dos", kSystem},      {"os2", kCp850}, {"cp437", kSystem},  {"cp850", kCp850},
    {"hp8", kHpRoman8},    {"iso-8859-1", kLatin1}, {"iso", kLatin1}, {"latin1", kLatin1},
    {"mac", kMac},         {"next", kNext}, {"tos", kTos},       {"utf-8", kUtf8},
    {"utf8", kUtf8},       {"sys", kSystem}, {"win", kLatin1},
};

constexpr const char* kLatin1Name = "Latin1";
constexpr const char* kSystemName = "system charset";

// The input table of an 8-bit input set and its name in the messages.
const unsigned char* input_table(int set, std::string_view& name) {
    switch (set) {
    case kTos: name = "TOS"; return kTos2Iso;
    case kHpRoman8: name = "HP Roman 8"; return kHp82Iso;
    case kMac: name = "MacOS"; return kMac2Iso;
    case kNext: name = "NeXTSTep"; return kNext2Iso;
    case kCp850: name = "cp850"; return k850Iso;
    default: return nullptr;
    }
}

// Replaces each byte above 127 from `from` on through `table` (indexed by byte - 0x80);
// a byte without entry becomes "?" after the warning.
void through_table(std::string& line, size_t from, const unsigned char* table,
                   std::string_view src, std::string_view dst) {
    for (size_t i = from; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) continue;
        unsigned char to = table[c - 0x80];
        if (to == xx) {
            conversion_warning(c, src, dst);
            to = '?';
        }
        line[i] = static_cast<char>(to);
    }
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// UTF-8 to Windows-1252: two-byte sequences of the table become their byte; any other
// complete sequence gives a warning and stays, to be caught by the Windows-1252 table.
// Bytes that start no complete sequence stay as they are.
void utf8_to_latin1(std::string& line, size_t from) {
    std::string out;
    out.reserve(line.size());
    out.append(line, 0, from);
    size_t n = line.size();
    for (size_t i = from; i < n;) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < n && continuation(line[i + 1])) {
            unsigned char c1 = static_cast<unsigned char>(line[i + 1]);
            bool found = false;
            for (const Utf8Range& r : kUtf82Iso) {
                if (r.lead == c && c1 >= r.first && c1 <= r.last) {
                    out += static_cast<char>(r.latin1 + (c1 - r.first));
                    found = true;
                }
            }
            if (!found) {
                msg::msg_conversion_warning("can't convert UTF-8 (%02X %02X) to %s", c, c1,
                                            kLatin1Name);
                out.append(line, i, 2);
            }
            i += 2;
        } else if (c >= 0xE0 && i + 2 < n && continuation(line[i + 1]) &&
                   continuation(line[i + 2])) {
            msg::msg_conversion_warning("can't convert UTF-8 (%02X %02X %02X) to %s", c,
                                        static_cast<unsigned char>(line[i + 1]),
                                        static_cast<unsigned char>(line[i + 2]),
                                        kLatin1Name);
            out.append(line, i, 3);
            i += 3;
        } else {
            out += line[i];
            ++i;
        }
    }
    line.swap(out);
}

}  // namespace

void conversion_warning(unsigned char c, std::string_view src, std::string_view dst) {
    std::string s(src), d(dst);
    msg::msg_conversion_warning("cannot convert %c (%s #%u) to %s", c, s.c_str(),
                                static_cast<unsigned>(c), d.c_str());
}

bool latin1_passes_through(kiv::Format f) {
    return kiv::is_rtf_family(f) || f == kiv::Format::lyx;
}

int charset_code_in(std::string_view text) {
    for (const CharsetName& c : kCharsetNames)
        if (text.find(c.name) != std::string_view::npos) return c.code;
    return -1;
}

void convert_input_line(std::string& line, int input_set) {
    if (line.empty() || line[0] == '#') return;
    const size_t first = str::find_8bit(line);
    if (first == std::string::npos) return;

    switch (input_set) {
    case kLatin1:
        // The RTF formats and LyX write Windows-1252 themselves: the line stays as it is.
        if (latin1_passes_through(kiv::fmt())) return;
        through_table(line, first, iso2sys().data(), kLatin1Name, kSystemName);
        break;
    case kTos: case kHpRoman8: case kMac: case kNext: case kCp850: {
        std::string_view name;
        const unsigned char* table = input_table(input_set, name);
        through_table(line, first, table, name, kLatin1Name);
        through_table(line, first, iso2sys().data(), kLatin1Name, kSystemName);
        break;
    }
    case kUtf8:
        utf8_to_latin1(line, first);
        through_table(line, first, iso2sys().data(), kLatin1Name, kSystemName);
        break;
    default:
        break;
    }
    for (size_t i = first; i < line.size(); ++i)
        if (static_cast<unsigned char>(line[i]) == 0x9E) line[i] = static_cast<char>(0xE1);
}

}  // namespace chr
