/*
 * Checks how picture sizes are read from file headers, how an IMG header is written back, what the
 * built-in pictures contain and how a file suffix is replaced. Small builders put headers together
 * byte by byte, write_file() stores them in a scratch folder, and the readers under test get the
 * path. Built-in pictures take the same way through a file, and their data is decoded or measured
 * as well, so that header and contents must agree. The tests share the scratch folder, which is
 * removed when the test environment is torn down.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "img/img.h"
#include "kiv/reset.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Creates the folder on every call, so no test depends on another having run first. The process id
// keeps test programs running at the same time apart.
fs::path scratch() {
    fs::path d = fs::temp_directory_path() / ("kiv_img_test_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// Removes the scratch folder when the test program ends.
class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override { fs::remove_all(scratch()); }
};
// The variable exists only so that its initialiser registers the environment before the tests run.
// GoogleTest takes ownership of the pointer, so it must not be deleted here.
const ::testing::Environment* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

std::string write_file(const std::string& name, const Bytes& b) {
    std::string path = (scratch() / name).string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the path is returned. Opening it truncates an older file, which lets cases reuse a
    // name. A folder within the name must already exist.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                 static_cast<std::streamsize>(b.size()));
    return path;
}

// Low byte first: 320 is 0x140 and becomes 0x40, 0x01. Bits above the sixteenth are lost.
Bytes le16(unsigned v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
}
Bytes le32(unsigned v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}
// High byte first, as PNG stores its numbers: 640 becomes 0, 0, 2, 0x80.
Bytes be32(unsigned v) {
    return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes zeros(size_t n) { return Bytes(n, 0); }

// Gives 6 + 2 + 2 = 10 bytes, just the part up to the height.
Bytes gif(unsigned w, unsigned h) {
    return cat({{'G', 'I', 'F', '8', '9', 'a'}, le16(w), le16(h)});
}
// Gives 54 bytes, the file header of 14 and the info header of 40. The width lies at offset 18,
// the height at 22, the planes at 26 and the bits per pixel at 28.
Bytes bmp(unsigned w, unsigned h, unsigned bits) {
    return cat({{'B', 'M'}, zeros(16), le32(w), le32(h), le16(1), le16(bits), zeros(24)});
}
// Gives 24 bytes, ending after the height, although the chunk length says 13. The chunk name must
// have at least four characters, since four are copied.
Bytes png(unsigned w, unsigned h, const char* chunk = "IHDR") {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return cat({b, be32(13), Bytes(chunk, chunk + 4), be32(w), be32(h)});
}
Bytes cut(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

// The size readers on good, short and corrupt headers of every picture format.
TEST(ImgHeaders, SizeOfEveryFormat) {
    struct Case {
        const char* what;
        char kind;  // g GIF, b BMP, p PNG, m MSP, x PCX, i IMG
        Bytes data;
        bool ok;
        // Compared only when ok is true; the zeros of the failing cases are not checked.
        unsigned w, h;
    };
    // The short cases lack just one byte of the smallest header accepted, such as 53 of 54 for
    // BMP. The height 0xFFFFFFF3 is -13 as a signed number and must come back as 13. The sizes of
    // 70000 do not fit in 16 bits, so a reader that cuts them fails.
    const Case cases[] = {
        {"gif", 'g', gif(100, 50), true, 100, 50},
        {"gif of 10 bytes is a whole header", 'g', cut(gif(7, 9), 10), true, 7, 9},
        {"gif of 9 bytes", 'g', cut(gif(7, 9), 9), false, 0, 0},
        {"empty gif", 'g', {}, false, 0, 0},
        {"bmp", 'b', bmp(88, 31, 4), true, 88, 31},
        {"bmp with negative height is top-down", 'b', bmp(16, 0xFFFFFFF3u, 4), true, 16, 13},
        {"bmp of 70000 by 70000", 'b', bmp(70000, 70000, 24), true, 70000, 70000},
        {"bmp of 53 bytes", 'b', cut(bmp(1, 1, 1), 53), false, 0, 0},
        {"png", 'p', png(640, 480), true, 640, 480},
        {"png of 70000 by 70000", 'p', png(70000, 70000), true, 70000, 70000},
        {"png without IHDR", 'p', png(5, 5, "IDAT"), false, 0, 0},
        {"png of 23 bytes", 'p', cut(png(5, 5), 23), false, 0, 0},
        {"msp", 'm', cat({zeros(4), le16(320), le16(200)}), true, 320, 200},
        {"msp of 7 bytes", 'm', cat({zeros(4), le16(320), {1}}), false, 0, 0},
        {"pcx", 'x', cat({zeros(4), le16(10), le16(20), le16(109), le16(69)}), true, 100, 50},
        {"pcx of 11 bytes", 'x', cat({zeros(4), le16(10), le16(20), le16(109), {1}}), false, 0, 0},
        {"img", 'i', {0, 1, 0, 8, 0, 1, 0, 1, 0, 85, 0, 85, 0, 160, 0, 80}, true, 160, 80},
        {"img of 15 bytes", 'i', {0, 1, 0, 8, 0, 1, 0, 1, 0, 85, 0, 85, 0, 160, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write_file("pic", c.data);
        unsigned w = 0, h = 0;
        bool ok = false;
        switch (c.kind) {
        case 'g': ok = img::read_gif_header(path, w, h); break;
        case 'b': {
            img::BmpHeader b;
            ok = img::read_bmp_header(path, b);
            w = b.width;
            h = b.height;
            break;
        }
        case 'p': ok = img::read_png_header(path, w, h); break;
        case 'm': ok = img::read_msp_header(path, w, h); break;
        case 'x': {
            img::PcxHeader p;
            ok = img::read_pcx_header(path, p);
            // PCX stores the corners and both count as part of the picture: 109 - 10 + 1 = 100 and
            // 69 - 20 + 1 = 50.
            w = p.right - p.left + 1;
            h = p.lower - p.upper + 1;
            break;
        }
        case 'i': {
            img::ImgHeader i;
            ok = img::read_img_header(path, i);
            w = i.width;
            h = i.height;
            break;
        }
        }
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
    unsigned w = 1, h = 1;
    // A file that cannot be opened is reported like a short one, by returning false.
    EXPECT_FALSE(img::read_gif_header((scratch() / "missing.gif").string(), w, h));
}

// Rewriting an IMG header changes the first 16 bytes only.
TEST(ImgHeaders, ImgHeaderWrittenBack) {
    // Sixteen header bytes, high byte first, then four bytes of picture data that must survive the
    // rewrite.
    Bytes file = {0, 1, 0, 8, 0, 1, 0, 1, 0, 85, 0, 85, 0, 16, 0, 2, 0x80, 2, 0xAA, 0x55};
    const std::string path = write_file("rewrite.img", file);
    img::ImgHeader h;
    ASSERT_TRUE(img::read_img_header(path, h));
    h.pixel_width = h.pixel_height = 254;
    ASSERT_TRUE(img::write_img_header(path, h));
    std::ifstream in(path, std::ios::binary);
    Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The pixel width is at offset 8 and the pixel height at 10, so 254 is stored as 0, 254 in
    // both places. Comparing the whole file also catches a writer that truncates it.
    file[8] = 0;
    file[9] = 254;
    file[10] = 0;
    file[11] = 254;
    EXPECT_EQ(got, file);
    // The writer needs an existing file and must not report success without one.
    EXPECT_FALSE(img::write_img_header((scratch() / "none.img").string(), h));
}

// A small GIF decoder: the number of pixels the LZW stream of the first image holds, or -1
// when the file is malformed.
long decode_gif_pixels(const Bytes& b) {
    // The signature and screen descriptor take 13 bytes. If bit 7 of byte 10 is set, a global
    // colour table follows with 2 << n entries of three bytes, n being the low three bits: n = 1
    // gives 4 colours in 12 bytes.
    size_t p = 13;
    if (b.size() < p) return -1;
    if (b[10] & 0x80) p += 3u * (2u << (b[10] & 7));
    while (p < b.size() && b[p] == 0x21) {  // extensions
        // Skips the introducer and the label. The sub-blocks after them each start with their
        // length, and a zero length ends the list.
        p += 2;
        while (p < b.size() && b[p] != 0) p += b[p] + 1u;
        ++p;
    }
    if (p + 10 > b.size() || b[p] != 0x2C) return -1;
    // The code size is taken right after the image descriptor, so the picture must not have a
    // colour table of its own.
    p += 10;
    const int min_size = b[p++];
    // The sub-blocks are joined first because a code may begin in one and end in the next.
    Bytes data;
    while (p < b.size() && b[p] != 0) {
        size_t n = b[p];
        if (p + 1 + n > b.size()) return -1;
        data.insert(data.end(), b.begin() + static_cast<long>(p + 1),
                    b.begin() + static_cast<long>(p + 1 + n));
        p += n + 1;
    }
    if (p + 2 != b.size() || b[p + 1] != 0x3B) return -1;  // block end, then the trailer
    // With min_size 2, clear is 4, end is 5, the first new string gets code 6 and codes start with
    // 3 bits.
    const unsigned clear = 1u << min_size, end = clear + 1;
    std::vector<Bytes> table;
    auto reset = [&] {
        table.clear();
        // The two entries past the colours only hold the places of clear and end, so that new
        // strings get the right index. Both codes are handled before the table is used.
        for (unsigned i = 0; i < clear + 2; ++i) table.push_back({static_cast<unsigned char>(i)});
    };
    reset();
    int size = min_size + 1;
    size_t bit = 0;
    long pixels = 0;
    Bytes prev;
    for (;;) {
        // Data that runs out before the end code counts as malformed.
        if (bit + static_cast<size_t>(size) > data.size() * 8) return -1;
        unsigned code = 0;
        for (int i = 0; i < size; ++i, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1u) << i;
        if (code == clear) {
            reset();
            size = min_size + 1;
            // The first code after a clear has no predecessor and must not add a string.
            prev.clear();
            continue;
        }
        if (code == end) return pixels;
        Bytes entry;
        // A code may name the string that is only now being added; it is then the previous string
        // plus its own first value. With min_size 2, the codes 1 and 6 after a clear give {1} and
        // {1, 1}, three pixels in all.
        if (code < table.size())
            entry = table[code];
        else if (code == table.size() && !prev.empty())
            entry = prev, entry.push_back(prev[0]);
        else
            return -1;
        for (unsigned char v : entry)
            if (v >= 4) return -1;  // colour table of 4 entries
        if (!prev.empty()) {
            Bytes add = prev;
            add.push_back(entry[0]);
            table.push_back(add);
            // Codes grow by a bit once the table has filled the present width: from 6 entries, two
            // new strings make 8, and codes go from 3 to 4 bits. GIF stops at 12 bits.
            if (table.size() == (1u << size) && size < 12) ++size;
        }
        pixels += static_cast<long>(entry.size());
        prev = entry;
    }
}

// Every built-in picture is a complete file of its kind with the size kiv records.
TEST(ImgBuiltins, ValidPicturesOfTheRecordedSize) {
    for (bool transparent : {false, true}) {
        for (int i = 0; i < img::kBuiltinCount; ++i) {
            SCOPED_TRACE(std::string(img::builtin_name(i)) + (transparent ? " transparent" : ""));
            const Bytes b = img::builtin_data(i, transparent);
            const img::PixelSize s = img::builtin_size(i, transparent);
            const std::string path = write_file(std::string(img::builtin_name(i)), b);
            unsigned w = 0, h = 0;
            // The branches rely on the order of the indexes: GIF up to kEng, BMP up to kMwBmp, IMG
            // after that.
            if (i <= img::kEng) {
                ASSERT_TRUE(img::read_gif_header(path, w, h));
                const std::string sig(b.begin(), b.begin() + 6);
                EXPECT_TRUE(sig == "GIF87a" || sig == "GIF89a");
                EXPECT_EQ(decode_gif_pixels(b), static_cast<long>(s.width) * s.height);
            } else if (i <= img::kMwBmp) {
                img::BmpHeader bh;
                ASSERT_TRUE(img::read_bmp_header(path, bh));
                w = bh.width;
                h = bh.height;
                EXPECT_EQ(bh.bits, 4u);
                EXPECT_EQ(bh.planes, 1u);
                // BMP rows are padded to four bytes: 88 pixels of 4 bits are 352 bits, and 383 /
                // 32 * 4 gives 44 bytes. The size below adds both headers and 64 bytes for 16
                // colours.
                const unsigned stride = (s.width * 4 + 31) / 32 * 4;
                EXPECT_EQ(b.size(), 14u + 40u + 64u + stride * s.height);
                // Reads only the low two bytes of the size field, enough while the pictures stay
                // below 64 KB.
                EXPECT_EQ(b[2] | (b[3] << 8), static_cast<int>(b.size()));
            } else {
                img::ImgHeader ih;
                ASSERT_TRUE(img::read_img_header(path, ih));
                w = ih.width;
                h = ih.height;
                EXPECT_EQ(ih.version, 1);
                EXPECT_EQ(ih.header_words, 8);
                EXPECT_EQ(ih.planes, 1);
                EXPECT_EQ(ih.pixel_width, 85);
                // Each line is one bit string of the line's bytes.
                const size_t line = 2 + (s.width + 7) / 8;
                // Two bytes lead each line, and the pixels are rounded up to whole bytes: 88
                // pixels take 2 + 11 = 13.
                EXPECT_EQ(b.size(), 16 + line * s.height);
            }
            EXPECT_EQ(w, s.width);
            EXPECT_EQ(h, s.height);
        }
    }
}

TEST(ImgBuiltins, KindsAndSizesOfTheTable) {
    auto sig = [](int i, bool t) {
        Bytes b = img::builtin_data(i, t);
        return std::string(b.begin(), b.begin() + 6);
    };
    EXPECT_EQ(sig(img::kHm, false), "GIF89a");
    EXPECT_EQ(sig(img::kNoHm, false), "GIF87a");
    // Transparency needs the graphic control extension, which came with GIF89a, so the signature
    // changes with the form.
    EXPECT_EQ(sig(img::kNoHm, true), "GIF89a");
    EXPECT_EQ(sig(img::kMwGif, true), "GIF87a");  // the logo has no transparent form
    // A picture's size can depend on its form, so ask for size and data with the same flag.
    EXPECT_EQ(img::builtin_size(img::kGer, false).width, 40u);
    EXPECT_EQ(img::builtin_size(img::kGer, true).width, 18u);
    EXPECT_EQ(img::builtin_size(img::kTp, true).width, 24u);
    EXPECT_EQ(img::builtin_size(img::kFsGif, false).width, 20u);
}

TEST(ImgNames, ReplaceSuffix) {
    struct Case {
        const char* name;
        const char* suffix;
        const char* want;
    };
    // Only a dot in the last path component starts a suffix, so "a.b/pic" keeps its folder.
    // Backslashes come back as slashes, and an empty suffix just removes the old one.
    const Case cases[] = {
        {"pic", ".img", "pic.img"},
        {"pic.gif", ".img", "pic.img"},
        {"dir\\sub\\pic.gif", ".png", "dir/sub/pic.png"},
        {"a.b/pic", ".bmp", "a.b/pic.bmp"},
        {"pic.gif", "", "pic"},
    };
    for (const Case& c : cases) EXPECT_EQ(img::replace_suffix(c.name, c.suffix), c.want) << c.name;
}

}  // namespace

namespace {

// After pass 1 the HTML writers know the size of every built-in GIF: that of a file the author
// put in the output folder, else that of the picture kiv holds.
TEST(ImgBuiltins, SizesAfterPassOne) {
    const fs::path dir = scratch() / "sizes";
    fs::create_directories(dir);
    // Its size of 30 by 20 must win over the built-in one in both rounds.
    write_file("sizes/kiv_hm.gif", gif(30, 20));
    kiv::reset_all();
    kiv::options.format = kiv::Format::html;
    kiv::options.output_name = (dir / "out.html").string();
    kiv::run.output.set(kiv::options.output_name);
    kiv::derive_auxiliary_names();
    for (bool transparent : {false, true}) {
        kiv::settings.html_transparent_buttons = transparent;
        // Runs after the button setting is changed, since the sizes recorded here depend on it.
        img::builtin_gif_sizes();
        unsigned w = 0, h = 0;
        EXPECT_TRUE(img::builtin_gif_size(img::kHm, w, h));
        // Packs both numbers into one, 30 * 100 + 20, which is clear as long as the height is
        // below 100.
        EXPECT_EQ(w * 100 + h, 3020u);
        EXPECT_TRUE(img::builtin_gif_size(img::kNoUp, w, h));
        EXPECT_EQ(w, transparent ? 15u : 24u);
        EXPECT_TRUE(img::builtin_gif_size(img::kMwGif, w, h));  // not written: !kivlink unused
        EXPECT_EQ(w * 100 + h, 8831u);
        EXPECT_FALSE(img::builtin_gif_size(img::kTp, w, h));
        // Left in place, a file from the opaque round would count as the author's own in the next,
        // giving a width of 24 instead of 15.
        fs::remove(dir / "kiv_noup.gif");
    }
    EXPECT_FALSE(fs::exists(dir / "kiv_mw.gif"));
    kiv::options.format = kiv::Format::asc;
    kiv::options.output_name.clear();
    kiv::reset_all();
    fs::remove_all(dir);
}

}  // namespace

// The navigation buttons show what they do: the left arrow is the right one mirrored, the up
// arrow the right one turned, the house differs from every arrow, and an inactive button
// shows its active button's symbol in the highlight colour.
TEST(ImgBuiltins, NavigationButtonsShowTheirSymbols) {
    for (bool transparent : {false, true}) {
        const unsigned w = img::builtin_size(img::kHm, transparent).width;
        SCOPED_TRACE(w);
        // Passes w as width and height, since the buttons are square.
        auto px = [w](int i, unsigned x, unsigned y) { return img::builtin_pixel(i, x, y, w, w); };
        long inked = 0, differs_from_home = 0;
        // Inside the frame and its highlight edges, which are not mirrored.
        for (unsigned y = 2; y + 2 < w; ++y) {
            for (unsigned x = 2; x + 2 < w; ++x) {
                const int right = px(img::kRg, x, y);
                // Value 2 is the symbol colour, which an inactive button replaces by 3.
                inked += right == 2;
                EXPECT_EQ(px(img::kLf, w - 1 - x, y), right) << x << "," << y;
                // A quarter turn to the left: with w = 24, the point (20, 12) near the right edge
                // goes to (12, 3) near the top.
                EXPECT_EQ(px(img::kUp, y, w - 1 - x), right) << x << "," << y;
                differs_from_home += px(img::kHm, x, y) != right;
                // Adding kNoHm to an active button's index gives its inactive partner, which needs
                // kHm to be 0 and both groups in the same order.
                for (int i = img::kHm; i <= img::kRg; ++i)
                    EXPECT_EQ(px(i + img::kNoHm, x, y), px(i, x, y) == 2 ? 3 : px(i, x, y));
            }
        }
        // Blank pictures would pass the mirror and turn checks, so a minimum of symbol pixels is
        // required: more than 72 at a width of 24. The house must likewise differ from the arrow
        // in more than 36.
        EXPECT_GT(inked, static_cast<long>(w * w / 8));
        EXPECT_GT(differs_from_home, static_cast<long>(w * w / 16));
    }
}
