// Images: the !image commands, picture sizes read from the headers of picture files, the
// reference form of a picture in every output format, and the built-in icons (navigation
// buttons, folder icons, the "made with" logo) written beside the output when it needs them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace img {

// ---- Picture headers -------------------------------------------------------------------
// Each reader reads one block from the start of the file and succeeds only when the whole
// block could be read; nothing is read beyond it.

struct ImgHeader {  // GEM IMG: eight 16-bit big-endian words
    std::uint16_t version = 0, header_words = 0, planes = 0, pattern_length = 0;
    std::uint16_t pixel_width = 0, pixel_height = 0;  // micrometres
    std::uint16_t width = 0, height = 0;              // pixels, lines
};
bool read_img_header(const std::string& path, ImgHeader& h);
// Overwrites the first 16 bytes of an existing file with the header.
bool write_img_header(const std::string& path, const ImgHeader& h);

struct BmpHeader {
    std::uint32_t width = 0, height = 0;  // a top-down bitmap's height is made positive
    unsigned planes = 0, bits = 0;
};
bool read_bmp_header(const std::string& path, BmpHeader& h);

bool read_msp_header(const std::string& path, unsigned& width, unsigned& height);
struct PcxHeader {
    unsigned left = 0, upper = 0, right = 0, lower = 0;
};
bool read_pcx_header(const std::string& path, PcxHeader& h);
bool read_gif_header(const std::string& path, unsigned& width, unsigned& height);
// The size of the IHDR chunk; false also when the file has no IHDR chunk where it belongs.
bool read_png_header(const std::string& path, unsigned& width, unsigned& height);

// gif_size: with !no_img_size true at once with 0 by 0; else the GIF header's size.
bool gif_size(const std::string& path, unsigned& width, unsigned& height);
// jpeg_size: the size stays 0 by 0; false when the file has not two bytes.
bool jpeg_size(const std::string& path, unsigned& width, unsigned& height);

// ---- Built-in pictures -----------------------------------------------------------------

// Indices of the built-in files, in the order of kiv::run.aux.images.
enum Builtin : int {
    kHm, kUp, kLf, kRg, kNoHm, kNoUp, kNoLf, kNoRg, kTp, kFoGif, kFcGif, kFsGif, kMwGif,
    kGer, kEng, kFoBmp, kFcBmp, kMwBmp, kFoImg, kFcImg, kMwImg, kBuiltinCount
};

// The file name ("kiv_hm.gif" ...), and the pixel size of the picture kiv holds for it.
std::string_view builtin_name(int index);
struct PixelSize {
    unsigned width, height;
};
PixelSize builtin_size(int index, bool transparent);
// The complete file of a built-in picture (GIF for the first 15, then BMP, then GEM IMG).
std::vector<unsigned char> builtin_data(int index, bool transparent);
// Colour index 0..3 (background, frame, drawing, highlight) of pixel x, y of a built-in
// picture of w by h pixels: the buttons show a house and arrows, the others a hatch.
int builtin_pixel(int index, unsigned x, unsigned y, unsigned w, unsigned h);
// The makers of the three kinds, for any size.
std::vector<unsigned char> img_html(unsigned width, unsigned height, bool gif89a,
                                    bool transparent, int pattern);
std::vector<unsigned char> img_win(unsigned width, unsigned height, int pattern);
std::vector<unsigned char> img_stg(unsigned width, unsigned height, int pattern);

struct ImageState {
    bool written[kBuiltinCount] = {};  // the run created the file (listed in the log)
    // Sizes of the built-in GIFs after pass 1 (html, hh); 0 when not known.
    unsigned gif_width[kBuiltinCount] = {}, gif_height[kBuiltinCount] = {};
    std::string main_directory;  // drive and directory of the first output file
    bool main_directory_set = false;
    bool force_centre = false;  // a chapter image is being written: always centred
};
extern ImageState image_state;
void image_reset();

// Writes one built-in file unless a file of that path exists; records it in the project file.
void write_image_file(const std::string& path, const std::vector<unsigned char>& data,
                      bool& written);
void write_builtin_gifs();
void write_builtin_bmps();
void write_builtin_rtf_bmp();
void write_builtin_imgs();
// html, hh after pass 1: writes the built-in GIFs and records their sizes.
void builtin_gif_sizes();
// The size of a built-in GIF as recorded by builtin_gif_sizes; false when not known.
bool builtin_gif_size(int index, unsigned& width, unsigned& height);

// ---- Picture references per format -------------------------------------------------------

// !image (numbered) and !image*.
void image_command(bool numbered);
void cmd_image();
void cmd_image_unnumbered();

bool write_img_image(std::string name, std::string_view caption, bool numbered);
void write_html_image(std::string name, std::string_view caption, std::string_view suffix,
                      int border);
void write_bmp_image(std::string name, std::string_view caption, bool numbered);
bool write_msp_image(std::string name, std::string_view caption);
bool write_pcx_image(std::string name, std::string_view caption);
void write_pdf_image(std::string name, std::string_view caption, std::string_view suffix);
void write_lyx_image(std::string name, std::string_view caption, std::string_view suffix);

// The RTF bitmap of !kivlink: the file of that name, or the built-in logo when it is the
// built-in name and no such file exists yet.
void rtf_bitmap(std::string_view name);
// The size of "kiv_mw.gif" for HTML, when known.
bool made_with_image_size(unsigned& width, unsigned& height);
// !kivlink with parameters: a forced link to the text in the image form of the references.
std::string image_link(std::string_view text);
// A node's chapter image, centred, for the formats that write it in place of the heading.
bool write_chapter_image(std::string_view path);
// Size of an HTML chapter image or icon: GIF header, or JPEG (0 by 0).
bool read_image_size(std::string_view path, unsigned& width, unsigned& height);

// Replaces the suffix of a name (native separators in the directory); empty removes it.
std::string replace_suffix(std::string_view name, std::string_view suffix);

}  // namespace img
