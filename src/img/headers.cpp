// Reading the size fields from the headers of picture files.
#include <cstdio>

#include "img/img.h"
#include "kiv/settings.h"

namespace img {

namespace {

// Reads exactly n bytes from the start of the file; false when the file is shorter.
bool read_block(const std::string& path, unsigned char* buf, size_t n) {
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    size_t got = std::fread(buf, 1, n, fp);
    std::fclose(fp);
    return got == n;
}

unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8u); }
unsigned be16(const unsigned char* p) { return (p[0] << 8u) | p[1]; }
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8u) | (p[2] << 16u) | (static_cast<std::uint32_t>(p[3]) << 24u);
}
std::uint32_t be32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24u) | (p[1] << 16u) | (p[2] << 8u) | p[3];
}

}  // namespace

bool read_img_header(const std::string& path, ImgHeader& h) {
    unsigned char b[16];
    if (!read_block(path, b, sizeof b)) return false;
    std::uint16_t* fields[8] = {&h.version,     &h.header_words, &h.planes, &h.pattern_length,
                                &h.pixel_width, &h.pixel_height, &h.width,  &h.height};
    for (int i = 0; i < 8; ++i) *fields[i] = static_cast<std::uint16_t>(be16(b + 2 * i));
    return true;
}

bool write_img_header(const std::string& path, const ImgHeader& h) {
    std::FILE* fp = std::fopen(path.c_str(), "r+b");
    if (!fp) return false;
    const std::uint16_t fields[8] = {h.version,     h.header_words, h.planes, h.pattern_length,
                                     h.pixel_width, h.pixel_height, h.width,  h.height};
    unsigned char b[16];
    for (int i = 0; i < 8; ++i) {
        b[2 * i] = static_cast<unsigned char>(fields[i] >> 8);
        b[2 * i + 1] = static_cast<unsigned char>(fields[i] & 0xFF);
    }
    bool ok = std::fwrite(b, 1, sizeof b, fp) == sizeof b;
    if (std::fclose(fp) != 0) ok = false;
    return ok;
}

// The width and height are the full 32-bit fields of the info header, so that pictures wider
// than 65535 pixels keep their size; a negative height marks a top-down bitmap.
bool read_bmp_header(const std::string& path, BmpHeader& h) {
    unsigned char b[54];
    if (!read_block(path, b, sizeof b)) return false;
    h.width = le32(b + 18);
    std::uint32_t height = le32(b + 22);
    if (height & 0x80000000u) height = ~height + 1u;
    h.height = height;
    h.planes = le16(b + 26);
    h.bits = le16(b + 28);
    return true;
}

bool read_msp_header(const std::string& path, unsigned& width, unsigned& height) {
    unsigned char b[8];
    if (!read_block(path, b, sizeof b)) return false;
    width = le16(b + 4);
    height = le16(b + 6);
    return true;
}

bool read_pcx_header(const std::string& path, PcxHeader& h) {
    unsigned char b[12];
    if (!read_block(path, b, sizeof b)) return false;
    h.left = le16(b + 4);
    h.upper = le16(b + 6);
    h.right = le16(b + 8);
    h.lower = le16(b + 10);
    return true;
}

bool read_gif_header(const std::string& path, unsigned& width, unsigned& height) {
    unsigned char b[10];
    if (!read_block(path, b, sizeof b)) return false;
    width = le16(b + 6);
    height = le16(b + 8);
    return true;
}

// Bytes 12 to 15 must name the IHDR chunk: anything else would give a size made of
// unrelated bytes.
bool read_png_header(const std::string& path, unsigned& width, unsigned& height) {
    unsigned char b[24];
    if (!read_block(path, b, sizeof b)) return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    width = be32(b + 16);
    height = be32(b + 20);
    return true;
}

bool gif_size(const std::string& path, unsigned& width, unsigned& height) {
    width = height = 0;
    if (kiv::switches.no_img_size) return true;
    unsigned w = 0, h = 0;
    if (!read_gif_header(path, w, h)) return false;
    width = w;
    height = h;
    return true;
}

bool jpeg_size(const std::string& path, unsigned& width, unsigned& height) {
    width = height = 0;
    if (kiv::switches.no_img_size) return true;
    unsigned char b[2];
    return read_block(path, b, sizeof b);
}

}  // namespace img
