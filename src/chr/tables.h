// The fixed data of the character module, one table per file. Private to src/chr.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace chr {

// "No entry" in the byte tables: 0 is never a valid target byte.
constexpr unsigned char xx = 0;

// Input tables of the 8-bit input sets, indexed by byte - 0x80: the Windows-1252 byte or xx.
extern const unsigned char kTos2Iso[128];   // Atari ST (TOS)
extern const unsigned char kHp82Iso[128];   // HP Roman-8
extern const unsigned char kMac2Iso[128];   // Macintosh Roman
extern const unsigned char kNext2Iso[128];  // NeXTSTEP
extern const unsigned char k850Iso[128];    // code page 850

// UTF-8: a lead byte and a range of continuation bytes that map onto consecutive
// Windows-1252 bytes.
struct Utf8Range {
    unsigned char lead;
    unsigned char first, last;  // continuation bytes
    unsigned char latin1;       // Windows-1252 byte of `first`
};
extern const Utf8Range kUtf82Iso[2];

// Windows-1252 to internal, indexed by byte - 0x80: the internal byte or xx.
const std::array<unsigned char, 128>& iso2sys();

// Windows-1252 to code page 437 for the help project files (ansi_to_dos).
extern const unsigned char kAnsi2Dos[128];

// The five output forms of an internal 8-bit byte; an empty form means none.
struct OutputForms {
    std::string ascii, rtf, tex, html, ps;
};
// Indexed by byte - 0x80.
const std::array<OutputForms, 128>& chr_437();

// A character placeholder such as (!"a): its internal byte, and its Windows-1252 byte with
// its TeX and HTML forms (latin1 0: the placeholder has no named forms).
struct CharPlaceholder {
    std::string_view name;
    unsigned char internal;
    unsigned char latin1;
    std::string_view tex;
    std::string_view html;
};
extern const CharPlaceholder kCharPlaceholders[64];

// The placeholder of the table that starts at `pos` of `text`, or nullptr.
const CharPlaceholder* placeholder_at(std::string_view text, size_t pos);

}  // namespace chr
