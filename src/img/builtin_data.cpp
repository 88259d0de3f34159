// The built-in pictures as complete files: GIF for HTML (img_html), Windows BMP for the RTF
// and WinHelp formats (img_win) and GEM IMG for ST-Guide and AmigaGuide (img_stg). Each is
// made from its size and a small drawing: a frame with the button's symbol inside (house,
// arrows) or a pattern that differs from picture to picture, at exactly the recorded size.
#include "img/img.h"

#include <cmath>

namespace img {

namespace {

using Bytes = std::vector<unsigned char>;

// Colour indices: 0 background, 1 frame, 2 drawing, 3 highlight.
constexpr int kBack = 0, kFrame = 1, kInk = 2, kLight = 3;

// The hatched fill of the pictures that carry no symbol of their own.
int hatch(unsigned x, unsigned y, int pattern) {
    unsigned p = static_cast<unsigned>(pattern) % 7u + 3u;
    return (x + y * (p - 1)) % p == 0 ? kInk : kBack;
}

// The symbols of the navigation buttons, on coordinates scaled to -1..1 across the picture
// (u to the right, v downwards): a house, arrows up, left and right, and an arrow up to a
// bar for the top link.
bool arrow_right(double u, double v) {
    if (u >= 0.0 && u <= 0.7 && std::fabs(v) <= 0.7 - u) return true;  // head
    return u >= -0.65 && u < 0.0 && std::fabs(v) <= 0.22;                // shaft
}
bool house(double u, double v) {
    if (v >= -0.7 && v < -0.05 && std::fabs(u) <= (v + 0.7) * 1.1) return true;  // roof
    if (v >= -0.05 && v <= 0.65 && std::fabs(u) <= 0.48)                         // walls
        return !(std::fabs(u) <= 0.14 && v >= 0.2);                               // a door
    return false;
}
bool symbol(int index, double u, double v) {
    switch (index) {
    case kHm: case kNoHm: return house(u, v);
    case kRg: case kNoRg: return arrow_right(u, v);
    case kLf: case kNoLf: return arrow_right(-u, v);
    case kUp: case kNoUp: return arrow_right(-v, u);
    case kTp: return (v >= -0.75 && v <= -0.55 && std::fabs(u) <= 0.7) ||
                     arrow_right(-(v + 0.1) * 1.2, u * 1.2);
    default: return false;
    }
}
bool has_symbol(int index) { return index <= kTp; }

}  // namespace

// Colour index of a pixel of a built-in picture: a frame with a highlight on its upper and
// left edges, inside it the picture's symbol (drawn in the highlight colour for the inactive
// buttons) or, for the other pictures, a hatch that differs from picture to picture.
int builtin_pixel(int index, unsigned x, unsigned y, unsigned w, unsigned h) {
    if (x == 0 || y == 0 || x + 1 == w || y + 1 == h) return kFrame;
    if (x == 1 || y == 1) return kLight;
    if (!has_symbol(index)) return hatch(x, y, index);
    const double u = (2.0 * x + 1.0 - w) / (w - 2.0);
    const double v = (2.0 * y + 1.0 - h) / (h - 2.0);
    if (!symbol(index, u, v)) return kBack;
    const bool inactive = index >= kNoHm && index <= kNoRg;
    return inactive ? kLight : kInk;
}

namespace {

void put16le(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32le(Bytes& b, std::uint32_t v) {
    put16le(b, v & 0xFFFF);
    put16le(b, v >> 16);
}
void put16be(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    b.push_back(static_cast<unsigned char>(v & 0xFF));
}

// Codes of a fixed width, packed from the lowest bit up as GIF wants them.
struct BitWriter {
    Bytes bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    void put(unsigned code, int width) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.push_back(static_cast<unsigned char>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    void flush() {
        if (bits > 0) bytes.push_back(static_cast<unsigned char>(acc & 0xFF));
        acc = 0;
        bits = 0;
    }
};

constexpr unsigned char kPalette[4][3] = {
    {0xC0, 0xC0, 0xC0}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0xFF, 0xFF, 0xFF}};

}  // namespace

Bytes img_html(unsigned width, unsigned height, bool gif89a, bool transparent, int pattern) {
    Bytes b;
    b.reserve(64 + static_cast<size_t>(width) * height / 2);
    for (char c : std::string_view(gif89a ? "GIF89a" : "GIF87a"))
        b.push_back(static_cast<unsigned char>(c));
    put16le(b, width);
    put16le(b, height);
    b.push_back(0x91);  // global colour table of 4 entries, 2 bits of colour resolution
    b.push_back(0);     // background colour
    b.push_back(0);     // aspect ratio
    for (const auto& c : kPalette)
        for (unsigned char v : c) b.push_back(v);
    if (gif89a && transparent) {
        const unsigned char gce[] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00};
        for (unsigned char v : gce) b.push_back(v);
    }
    b.push_back(0x2C);
    put16le(b, 0);
    put16le(b, 0);
    put16le(b, width);
    put16le(b, height);
    b.push_back(0);  // no local colour table, not interlaced
    // Image data with LZW minimum code size 2: a clear code before every second pixel keeps
    // the decoder's table from growing, so every code stays 3 bits wide.
    constexpr unsigned kClear = 4, kEnd = 5;
    constexpr int kWidth = 3;
    b.push_back(2);
    BitWriter bw;
    unsigned n = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            if (n % 2 == 0) bw.put(kClear, kWidth);
            bw.put(static_cast<unsigned>(builtin_pixel(pattern, x, y, width, height)), kWidth);
            ++n;
        }
    }
    bw.put(kEnd, kWidth);
    bw.flush();
    for (size_t i = 0; i < bw.bytes.size(); i += 255) {
        size_t len = bw.bytes.size() - i < 255 ? bw.bytes.size() - i : 255;
        b.push_back(static_cast<unsigned char>(len));
        b.insert(b.end(), bw.bytes.begin() + static_cast<long>(i),
                 bw.bytes.begin() + static_cast<long>(i + len));
    }
    b.push_back(0);     // end of the image data
    b.push_back(0x3B);  // trailer
    return b;
}

Bytes img_win(unsigned width, unsigned height, int pattern) {
    const unsigned stride = (width * 4 + 31) / 32 * 4;
    const std::uint32_t data_size = stride * height;
    const std::uint32_t offset = 14 + 40 + 16 * 4;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32le(b, offset + data_size);
    put32le(b, 0);
    put32le(b, offset);
    put32le(b, 40);
    put32le(b, width);
    put32le(b, height);
    put16le(b, 1);   // planes
    put16le(b, 4);   // bits per pixel
    put32le(b, 0);   // uncompressed
    put32le(b, data_size);
    put32le(b, 2835);  // 72 dpi
    put32le(b, 2835);
    put32le(b, 16);
    put32le(b, 0);
    for (int i = 0; i < 16; ++i) {
        const unsigned char* c = kPalette[i % 4];
        b.push_back(c[2]);
        b.push_back(c[1]);
        b.push_back(c[0]);
        b.push_back(0);
    }
    for (unsigned row = 0; row < height; ++row) {
        const unsigned y = height - 1 - row;  // bottom-up
        Bytes line(stride, 0);
        for (unsigned x = 0; x < width; ++x) {
            unsigned v = static_cast<unsigned>(builtin_pixel(pattern, x, y, width, height));
            line[x / 2] |= static_cast<unsigned char>(x % 2 == 0 ? v << 4 : v);
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

Bytes img_stg(unsigned width, unsigned height, int pattern) {
    Bytes b;
    const unsigned header[8] = {1, 8, 1, 1, 85, 85, width, height};
    for (unsigned v : header) put16be(b, v);
    const unsigned line_bytes = (width + 7) / 8;
    for (unsigned y = 0; y < height; ++y) {
        b.push_back(0x80);  // a bit string of the line's bytes
        b.push_back(static_cast<unsigned char>(line_bytes));
        for (unsigned i = 0; i < line_bytes; ++i) {
            unsigned char byte = 0;
            for (unsigned bit = 0; bit < 8; ++bit) {
                unsigned x = i * 8 + bit;
                if (x < width && builtin_pixel(pattern, x, y, width, height) % 2 == 1)
                    byte |= static_cast<unsigned char>(0x80 >> bit);
            }
            b.push_back(byte);
        }
    }
    return b;
}

std::string_view builtin_name(int index) {
    static constexpr std::string_view kNames[kBuiltinCount] = {
        "kiv_hm.gif",   "kiv_up.gif",   "kiv_lf.gif", "kiv_rg.gif", "kiv_nohm.gif",
        "kiv_noup.gif", "kiv_nolf.gif", "kiv_norg.gif", "kiv_tp.gif", "kiv_fo.gif",
        "kiv_fc.gif",   "kiv_fs.gif",   "kiv_mw.gif", "kiv_ger.gif", "kiv_eng.gif",
        "kiv_fo.bmp",   "kiv_fc.bmp",   "kiv_mw.bmp", "kiv_fo.img", "kiv_fc.img",
        "kiv_mw.img",
    };
    return index >= 0 && index < kBuiltinCount ? kNames[index] : std::string_view();
}

namespace {
// The buttons and language switches have a transparent set of their own.
bool has_transparent_form(int index) { return index <= kNoRg || index == kGer || index == kEng; }
}  // namespace

PixelSize builtin_size(int index, bool transparent) {
    transparent = transparent && has_transparent_form(index);
    switch (index) {
    case kHm: case kUp: case kLf: case kRg: case kNoHm: case kNoUp: case kNoLf: case kNoRg:
        return transparent ? PixelSize{15, 15} : PixelSize{24, 24};
    case kGer: case kEng: return transparent ? PixelSize{18, 12} : PixelSize{40, 24};
    case kTp: return {24, 24};
    case kMwGif: case kMwBmp: case kMwImg: return {88, 31};
    case kFoGif: case kFoBmp: case kFoImg: return {16, 13};
    case kFcGif: case kFcBmp: case kFcImg: return {15, 13};
    case kFsGif: return {20, 13};
    default: return {0, 0};
    }
}

std::vector<unsigned char> builtin_data(int index, bool transparent) {
    transparent = transparent && has_transparent_form(index);
    const PixelSize s = builtin_size(index, transparent);
    if (index < 0 || index >= kBuiltinCount) return {};
    if (index <= kEng) {
        // GIF 87a for the inactive buttons, the language switches and the logo, unless they
        // come from the transparent set.
        bool old = index == kNoHm || index == kNoUp || index == kNoLf || index == kNoRg ||
                   index == kGer || index == kEng || index == kMwGif;
        return img_html(s.width, s.height, transparent || !old, transparent, index);
    }
    if (index <= kMwBmp) return img_win(s.width, s.height, index);
    return img_stg(s.width, s.height, index);
}

}  // namespace img
