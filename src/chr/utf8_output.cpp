// UTF-8 output of the text formats (--utf8): each 8-bit byte of the internal set is written as
// the UTF-8 sequence of the character it stands for, so a current terminal shows the same
// letters, box-drawing characters and symbols that a code page 437 display shows for the
// 8-bit output.
#include "chr/chr.h"

namespace chr {

namespace {

// The characters of the internal bytes 0x80 to 0xFF: code page 437, except for the bytes where
// the input conversion puts a character that code page 437 does not have there: 9E ß, B0 ã,
// B1 õ, B2 Ø, DE ÷, F9 •, FE ³. The bytes B3 to BF, which that conversion also fills, stay the
// line-drawing characters that every other format writes for them.
constexpr char16_t kInternalChars[128] = {
    // 8_: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 9_: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ß ƒ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x00DF, 0x0192,
    // A_: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // B_: ã õ Ø │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x00E3, 0x00F5, 0x00D8, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // C_: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // D_: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ÷ ▀
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x00F7, 0x2580,
    // E_: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // F_: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° • · √ ⁿ ² ³ no-break space
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2022, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x00B3, 0x00A0,
};

// Bytes below 0x20 that the text formats write as symbols: the three arrows of the Turbo Vision
// Help navigation lines and the section sign.
char16_t low_symbol(unsigned char c) {
    switch (c) {
    case 0x10: return 0x25BA;  // ►
    case 0x11: return 0x25C4;  // ◄
    case 0x15: return 0x00A7;  // §
    case 0x1E: return 0x25B2;  // ▲
    default: return 0;
    }
}

char16_t char_of(unsigned char c) { return c >= 0x80 ? kInternalChars[c - 0x80] : low_symbol(c); }

void append_utf8(std::string& out, char16_t cp) {
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

bool writes_utf8(kiv::Format f) {
    if (!kiv::options.utf8) return false;
    switch (f) {
    case kiv::Format::asc: case kiv::Format::man: case kiv::Format::stg: case kiv::Format::amg:
    case kiv::Format::pch: case kiv::Format::tvh: case kiv::Format::drc: case kiv::Format::src:
    case kiv::Format::pas: case kiv::Format::nroff: case kiv::Format::info:
        return true;
    default:
        return false;
    }
}

bool needs_utf8(std::string_view text) {
    for (char c : text)
        if (char_of(static_cast<unsigned char>(c)) != 0) return true;
    return false;
}

void internal_to_utf8(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size() + text.size() / 4 + 8);
    for (char c : text) {
        char16_t cp = char_of(static_cast<unsigned char>(c));
        if (cp == 0)
            out += c;
        else
            append_utf8(out, cp);
    }
}

}  // namespace chr
