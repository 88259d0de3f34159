// The picture commands and the reference form of a picture in every output format.
#include <cstdio>

#include "chr/chr.h"
#include "env/env.h"
#include "tp/tp.h"
#include "file/file.h"
#include "img/img.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/project_file.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"
#include "toc/toc.h"

namespace img {

using kiv::Format;
using kiv::out_line;
using kiv::out_text;
using str::strf;

namespace {

// The image_align setting uses the same three codes, since alignment() hands it back unchanged.
// The writers test for centre and right, so other values come out as left.
constexpr int kCentre = 0, kLeft = 1, kRight = 2;




// A forced centre comes first, then the innermost environment, then the image_align setting. Just
// the innermost level is looked at: a picture in some other environment nested in a centred one
// falls through to the setting and does not inherit the centring.
int alignment() {
    if (image_state.force_centre) return kCentre;
    const int depth = env::env_depth();
    if (depth > 0) {
        switch (env::env_kind(depth)) {
        case env::kCenter: return kCentre;
        case env::kFlushRight: return kRight;
        case env::kFlushLeft: return kLeft;
        default: break;
        }
    }
    return kiv::settings.image_align;
}

std::string output_directory() {
    return kiv::run.output.parts.drive + kiv::run.output.parts.directory;
}

std::string slashes(std::string name) {
    str::string_replace_char(name, '\\', '/');
    return name;
}

std::string native(std::string name) {
    file::path_to_native(name);
    return name;
}

const std::string& figure_word() { return kiv::lang_state.words.figure; }

// The counter is raised before it is read, so a counter of 0 gives figure 1. Calling this has a
// lasting effect, so call it once for a captioned picture, and not merely to look at the number.
int next_figure() { return ++kiv::settings.image_counter; }

// A picture file that cannot be read gets the system's reason; one that is there but too
// short or malformed gets none, since no system call failed.
void header_error(const char* fmt, const std::string& name) {
    if (file::readable_file(name)) {
        std::string text = fmt;
        // The name is put in by hand and the finished text goes out through "%s", so a percent
        // sign in a file name is not taken for a format.
        str::replace_once(text, "%s", name);
        msg::msg_error("%s", text.c_str());
    } else {
        msg::msg_open_error(fmt, name);
    }
}

// For a picture the output cannot do without. Writers that can still put out a reference without
// the size call header_error alone, which leaves the run's error flag as it is.
void error_with_flag(const char* fmt, const std::string& name) {
    header_error(fmt, name);
    kiv::run.error = true;
}

}  // namespace

// Whatever suffix the name had is exchanged, so "pics/logo.gif" with ".img" gives the file
// logo.img in the same folder. The directory comes back in native form, so a caller that needs
// forward slashes has to convert the result afterwards.
std::string replace_suffix(std::string_view name, std::string_view suffix) {
    file::PathParts p = file::fsplit(name);
    file::path_to_native(p.directory);
    return p.drive + p.directory + p.name + std::string(suffix);
}

// ---- ST-Guide, AmigaGuide and the TeX drivers with GEM IMG ---------------------------------

bool write_img_image(std::string name, std::string_view caption, bool numbered) {
    // The result is false only if no header could be read. Pictures switched off, a TeX driver
    // other than 1 and 2, or a format that is not a guide count as success with nothing written.
    if (kiv::switches.no_images) return true;
    name = replace_suffix(name, ".img");
    // The folder of the output file is tried first, then the name as resolve_source_name finds it,
    // and last the bare name. From here on path is the file whose header was read, while name is
    // what the output refers to.
    std::string path = native(output_directory() + name);
    ImgHeader h;
    if (!read_img_header(path, h)) {
        path = kiv::resolve_source_name(name, ".img");
        bool ok = read_img_header(path, h);
        // The TeX form passes a name resolved already; resolving it again would not find it.
        if (!ok && read_img_header(name, h)) {
            ok = true;
            path = name;
        }
        if (!ok) {
            error_with_flag("couldn't read IMG header of <%s>", path);
            return false;
        }
    }
    kiv::project_image(name);
    const Format f = kiv::fmt();
    const int align = alignment();
    if (f == Format::tex) {
        const int driver = kiv::settings.tex_flavour;
        // Just drivers 1 and 2 get the "graphic img" special below. The header has been read by
        // now, so a missing picture is reported for the other drivers too.
        if (driver != 1 && driver != 2) return true;
        if (!caption.empty()) out_line("\\begin{figure}[hbt]");
        const int dpi = kiv::settings.tex_dpi > 0 ? kiv::settings.tex_dpi : 100;
        // IMG headers give the pixel size in micrometres, and an inch has 25400 of them. The
        // division drops the fraction: 300 dpi gives 84, the fallback of 100 dpi gives 254.
        const unsigned p = static_cast<unsigned>(25400 / dpi);
        // The picture file itself is changed here, so that its pixel size agrees with the
        // resolution set and with the box computed below. If the file cannot be written, the run
        // is marked as failed, but the reference still goes out with the new size.
        if (h.pixel_width != p || h.pixel_height != h.pixel_width) {
            h.pixel_width = h.pixel_height = static_cast<std::uint16_t>(p);
            if (!write_img_header(path, h)) {
                msg::msg_open_error("couldn't write IMG header of <%s>", path);
                kiv::run.error = true;
            }
        }
        // Micrometres per pixel times pixels, divided by 1000, gives millimetres: 640 pixels of 84
        // make 53.76 mm.
        const double w = h.pixel_width * static_cast<double>(h.width) / 1000.0;
        const double ht = h.pixel_height * static_cast<double>(h.height) / 1000.0;
        out_line("");
        out_line("\\newdimen\\grwd \\newdimen\\grht");
        out_line(strf("\\centerline{\\hbox to %.2f mm{\\vbox to %.2f mm{\\vfil\\special{graphic "
                      "img %s}}\\hfil}}",
                      w, ht, slashes(name).c_str()));
        if (!caption.empty()) {
            out_line("\\caption{" + std::string(caption) + "}");
            out_line("");
            out_line("\\end{figure}");
        }
        out_line("");
        return true;
    }
    if (!kiv::is_guide(f)) return true;
    // The division rounds down, so a picture 100 pixels wide counts as 12 columns.
    const int c = h.width / 8;  // one text column holds 8 pixels
    const int indent = env::env_total_indent();
    const int width = kiv::settings.parwidth - indent;
    int column = indent + 1;
    // Columns count from 1. With parwidth 70, indent 4 and a picture of 20 columns, width is 66:
    // centred it starts at 4 + 46 / 2 + 1 = 28, and flush right at 70 - 20 + 1 = 51. Without an
    // indent a centred picture gets column 0 and no position is worked out here.
    if (align == kCentre)
        column = indent == 0 ? 0 : (c <= width ? indent + (width - c) / 2 + 1 : indent + 1);
    else if (align == kRight)
        // A picture wider than the paragraph starts at the indentation like a centred one.
        column = c <= width ? kiv::settings.parwidth - c + 1 : indent + 1;
    out_line("");
    kiv::out_line_printf("@limage %s %d", native(name).c_str(), column);
    if (!caption.empty()) {
        // The number is taken even if the caption is written without one, so an unnumbered picture
        // with a caption still moves the count on for those that follow.
        const int n = next_figure();
        std::string ind;
        env::env_indent_string(ind);
        // The indent string can carry the internal character \x19 in place of a blank. It has to
        // become a real blank before the string is put out.
        str::string_replace_char(ind, '\x19', ' ');
        out_text(ind);
        std::string text = numbered ? strf("(%s %d:%s)", figure_word().c_str(), n,
                                           std::string(caption).c_str())
                                    : "(" + std::string(caption) + ")";
        // The indent is already in the output line, so the text is fitted to the width left over
        // and not to the whole paragraph width.
        if (align == kCentre)
            text = kiv::fit_centered(text, width);
        else if (align == kRight)
            text = kiv::fit_right(text, width);
        out_line(text);
    }
    out_line("");
    return true;
}

// ---- HTML ---------------------------------------------------------------------------------

void write_html_image(std::string name, std::string_view caption, std::string_view suffix,
                      int border) {
    if (kiv::switches.no_images) return;
    // The order matters: replace_suffix turns the directory into native form, and the address in
    // the tag needs forward slashes, so slashes has to come last.
    name = slashes(replace_suffix(name, suffix));
    const int align = alignment();
    const char* start = align == kCentre ? "<p align=center>"
                        : align == kRight ? "<p align=right>"
                                          : "<p>";
    std::string size;
    // The size is looked up for GIF files alone. With another suffix, or with sizes switched off,
    // size stays empty and the tag simply lacks both attributes.
    if (!kiv::switches.no_img_size && suffix == ".gif") {
        // The main directory, once set, takes the place of the output directory as the first
        // folder to look in. The resolved source name is the second try.
        const std::string dir =
            image_state.main_directory_set ? image_state.main_directory : output_directory();
        std::string path = native(dir + name);
        unsigned w = 0, h = 0;
        bool ok = read_gif_header(path, w, h);
        if (!ok) {
            path = kiv::resolve_source_name(name, std::string(suffix));
            ok = read_gif_header(path, w, h);
        }
        if (!ok) {
            // An unreadable header costs only the size attributes: the message goes out, the run's
            // error flag is not set here, and the tag is still written.
            header_error("couldn't read GIF header of <%s>", path);
        } else {
            kiv::project_image(path);
            size = strf(" width=\"%u\" height=\"%u\"", w, h);
        }
    }
    if (caption.empty()) {
        out_line(strf("%s<img src=\"%s\" border=%d%s></p><br>", start, name.c_str(), border,
                      size.c_str()));
    } else {
        // The number does not appear in the HTML text. The call keeps the figure count in step
        // with the captions.
        next_figure();
        out_line(strf("%s<img src=\"%s\" alt=\"%s\" border=%d%s></p><br>", start, name.c_str(),
                      std::string(caption).c_str(), border, size.c_str()));
    }
}

// ---- RTF, WinHelp, IPF --------------------------------------------------------------------

namespace {

// The picture data of an RTF bitmap: every byte behind the 14-byte file header as two
// lowercase hexadecimal digits, 64 bytes to a line.
struct HexWriter {
    // Digits of a line not yet full. They stay here between calls of add, so the line breaks do
    // not depend on how the data is cut into blocks.
    std::string line;
    void add(const unsigned char* data, size_t n) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (size_t i = 0; i < n; ++i) {
            // The high half of the byte goes first: 0x4D becomes "4d".
            line += kDigits[data[i] >> 4];
            line += kDigits[data[i] & 0x0F];
            // Two digits are added at a time, so the length meets 128 exactly.
            if (line.size() == 128) {
                out_line(line);
                line.clear();
            }
        }
    }
    // Call this once, after the last add: it puts out the digits still held and closes the three
    // groups that rtf_picture_start opened. Without it the end of the picture is lost and the
    // braces no longer balance.
    void finish() {
        if (!line.empty()) out_text(line);
        out_line("}}\\par\\par\\pard}");
    }
};

// Leaves three groups open for the hexadecimal data, and HexWriter::finish closes them. Nothing
// else may be written between the two but that data.
void rtf_picture_start(const BmpHeader& h) {
    const int align = alignment();
    const char* q = align == kCentre ? "qc" : align == kRight ? "qr" : "ql";
    out_line(strf("{\\%s{\\apoanchor\\pard\\phmrg\\posxc\\pvpara\\posyc\\nowrap", q));
    out_text("{\\pict\\dibitmap\\picscalex100\\picscaley100");
    out_line(strf("\\wbmwidthbytes2\\wbmbitspixel%u\\wbmplanes%u\\picw%u\\pich%u", h.bits,
                  h.planes, static_cast<unsigned>(h.width), static_cast<unsigned>(h.height)));
}

// The RTF bitmap of a file; false when its header cannot be read.
bool rtf_bitmap_file(const std::string& name) {
    BmpHeader h;
    if (!read_bmp_header(name, h)) {
        error_with_flag("couldn't read BMP header of <%s>", name);
        return false;
    }
    std::FILE* fp = std::fopen(name.c_str(), "rb");
    if (!fp) return false;
    rtf_picture_start(h);
    HexWriter hex;
    unsigned char buf[4096];
    // The data of a \dibitmap begins with the info header, so the file header in front of it must
    // not be copied.
    size_t skip = 14;
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) {
        // The count still to skip is carried over from read to read. A full first block of 4096
        // bytes gives from = 14 and 4082 bytes to convert, and later blocks are taken whole. This
        // holds even if the first read brings fewer than 14 bytes.
        size_t from = skip < got ? skip : got;
        skip -= from;
        hex.add(buf + from, got - from);
    }
    std::fclose(fp);
    hex.finish();
    return true;
}

}  // namespace

void write_bmp_image(std::string name, std::string_view caption, bool numbered) {
    if (kiv::switches.no_images) return;
    name = replace_suffix(name, ".bmp");
    kiv::project_image(name);
    const Format f = kiv::fmt();
    const int align = alignment();
    const std::string cap(caption);
    if (f == Format::rtf) {
        // A picture that fails gets neither a caption nor a figure number, so the count goes on
        // without a gap.
        if (!rtf_bitmap_file(name)) return;
        if (!caption.empty()) {
            const int n = next_figure();
            const char* q = align == kCentre ? "\\qc " : align == kRight ? "\\qr " : "";
            std::string text = numbered ? strf("(%s %d: %s)", figure_word().c_str(), n, cap.c_str())
                                        : "(" + cap + ")";
            out_line(q + text + "\\par\\pard\\par");
        }
        return;
    }
    if (kiv::is_help_rtf(f)) {
        name = slashes(name);
        const int total = env::env_total_indent();
        const std::string indent = total > 0 ? strf("\\li%d", total) : std::string();
        // Centred and right-aligned pictures are enclosed in a group that close ends. The two
        // strings belong together and frame the caption line in the same way.
        const char* open = align == kCentre ? "\\qc{" : align == kRight ? "\\qr{" : "";
        const char* close = align == kCentre || align == kRight ? "}" : "";
        const char* bmc = kiv::settings.win_inline_bitmaps ? "bmcwd" : "bmc";
        // The escaped braces are meant for the help compiler, which reads {bmc name} as a bitmap
        // reference. Plain braces would only open an RTF group.
        out_line(strf("%s%s\\{%s %s\\}%s\\par\\pard", indent.c_str(), open, bmc, name.c_str(),
                      close));
        out_line("\\par");
        if (!caption.empty()) {
            const int n = next_figure();
            if (numbered)
                out_line(strf("%s%s(%s %d: %s)%s\\par\\pard", indent.c_str(), open,
                              figure_word().c_str(), n, cap.c_str(), close));
            else
                out_line(strf("%s%s(%s)%s\\par\\pard", indent.c_str(), open, cap.c_str(), close));
            out_line("\\par");
        }
        return;
    }
    if (f == Format::ipf) {
        // Each string has a blank at both ends, as it stands directly between ":artwork" and
        // "name=".
        const char* a = align == kCentre  ? " align=center "
                        : align == kRight ? " align=right "
                                          : " align=left ";
        out_line(strf(":artwork%sname='%s'.", a, native(name).c_str()));
    }
}

// The built-in name is special only while no file of that name can be read. A file of that name,
// like a picture with another name, takes the ordinary way through write_bmp_image.
void rtf_bitmap(std::string_view name) {
    if (kiv::switches.no_images) return;
    const std::string path = kiv::run.aux.images[kMwBmp];
    if (name != builtin_name(kMwBmp) || file::readable_file(std::string(name))) {
        write_bmp_image(std::string(name), {}, false);
        return;
    }
    // The built-in logo is written beside the output only at the end of the run.
    kiv::project_image(std::string(name));
    BmpHeader h;
    // If the auxiliary file is there with a good header, it is embedded like any other bitmap.
    // Otherwise the picture comes from memory, and h is filled by hand with the four values that
    // rtf_picture_start reads.
    if (!file::readable_file(path) || !read_bmp_header(path, h)) {
        const std::vector<unsigned char> data = builtin_data(kMwBmp, false);
        const PixelSize s = builtin_size(kMwBmp, false);
        h.width = s.width;
        h.height = s.height;
        h.planes = 1;
        h.bits = 4;
        rtf_picture_start(h);
        HexWriter hex;
        // The built-in data is a whole bitmap file, so its 14-byte file header is left out here
        // just as rtf_bitmap_file does.
        hex.add(data.data() + 14, data.size() - 14);
        hex.finish();
        return;
    }
    rtf_bitmap_file(path);
}

// ---- emTeX: MSP and PCX -------------------------------------------------------------------

namespace {

void write_emtex_picture(const std::string& name, std::string_view caption, int w, int h) {
    const int align = alignment();
    const int dpi = kiv::settings.tex_dpi > 0 ? kiv::settings.tex_dpi : 100;
    // One unit is the width of a dot at the set resolution, 0.254 mm at 100 dpi.
    out_line(strf("\\setlength{\\unitlength}{%fmm}", 25.4 / dpi));
    out_line("\\begin{figure}[htb]");
    if (align == kCentre) out_line("\\begin{center}");
    if (align == kRight) out_line("\\begin{flushright}");
    out_line(strf("\\begin{picture}(%d,%d)", w, h));
    // emTeX hangs the picture from the given point by its top left corner, so the point is the
    // upper edge of the picture box at height h, not its origin.
    out_line(strf("    \\put(%d,%d){\\special{em:graph %s}}", 0, h, name.c_str()));
    out_line("\\end{picture}");
    if (align == kCentre) out_line("\\end{center}");
    if (align == kRight) out_line("\\end{flushright}");
    if (!caption.empty()) out_line("\\caption{" + std::string(caption) + "}");
    out_line("\\end{figure}");
    out_line("");
}

int dpi_units(long pixels) {
    const int dpi = kiv::settings.tex_dpi > 0 ? kiv::settings.tex_dpi : 100;
    // Multiplying before dividing keeps the precision, and the fraction is dropped at the end: 640
    // pixels at 300 dpi give 46080 / 300 = 153.
    return static_cast<int>(pixels * 72 / dpi);
}

}  // namespace

// The caller takes false as the sign to try the PCX form, so return true only once the picture has
// been written.
bool write_msp_image(std::string name, std::string_view caption) {
    if (kiv::switches.no_images) return false;
    name = replace_suffix(name, ".msp");
    kiv::project_image(name);
    unsigned w = 0, h = 0;
    if (!read_msp_header(name, w, h)) {
        error_with_flag("couldn't read MSP header of <%s>", name);
        return false;
    }
    // The slashes are changed only after the header was read, because the file is opened under its
    // native name.
    name = slashes(name);
    out_line("");
    out_line("% Bitmap: " + name);
    // This line passes through strf, where a percent sign has to be doubled. The line above does
    // not, and so it has a single one.
    out_line(strf("%%  width: %u", w));
    out_line(strf("%% height: %u", h));
    out_line("");
    write_emtex_picture(name, caption, dpi_units(w), dpi_units(h));
    return true;
}

bool write_pcx_image(std::string name, std::string_view caption) {
    if (kiv::switches.no_images) return false;
    name = replace_suffix(name, ".pcx");
    kiv::project_image(name);
    PcxHeader p;
    if (!read_pcx_header(name, p)) {
        error_with_flag("couldn't read PCX header of <%s>", name);
        return false;
    }
    name = slashes(name);
    out_line("");
    out_line("% Bitmap: " + name);
    out_line(strf("%%   left: %u", p.left));
    out_line(strf("%%  upper: %u", p.upper));
    out_line(strf("%%  right: %u", p.right));
    out_line(strf("%%  lower: %u", p.lower));
    out_line("");
    // Both edges belong to the picture, hence the + 1: left 0 and right 639 make 640 pixels. The
    // values are widened to a signed type first, so a right edge smaller than the left gives a
    // negative number and does not wrap around.
    const long w = static_cast<long>(p.right) - static_cast<long>(p.left) + 1;
    const long h = static_cast<long>(p.lower) - static_cast<long>(p.upper) + 1;
    write_emtex_picture(name, caption, dpi_units(w), dpi_units(h));
    return true;
}

// ---- PDFLaTeX and LyX ---------------------------------------------------------------------

void write_pdf_image(std::string name, std::string_view caption, std::string_view suffix) {
    if (kiv::switches.no_images) return;
    name = slashes(replace_suffix(name, suffix));
    const int align = alignment();
    // The figure is opened before the alignment and closed after it, and only for a picture with a
    // caption. The tests at the end must match these in reverse order, or the LaTeX environments
    // overlap.
    if (!caption.empty()) out_line("\\begin{figure}[hbt]");
    if (align == kCentre) out_line("\\begin{center}");
    if (align == kRight) out_line("\\begin{flushright}");
    unsigned w = 0, h = 0;
    if (suffix == ".png") {
        std::string path = native(name);
        bool ok = read_png_header(path, w, h);
        if (!ok) {
            path = kiv::resolve_source_name(name, std::string(suffix));
            ok = read_png_header(path, w, h);
        }
        if (!ok) {
            header_error("couldn't read PNG header of <%s>", path);
            // The size serves only the comment lines below. After a failed read they show 0, as
            // they do for a suffix other than ".png", and the picture is still placed.
            w = h = 0;
        }
    }
    out_line("% PNG information of " + name);
    out_line(strf("%%     width:  %u", w));
    out_line(strf("%%     height: %u", h));
    kiv::project_image(native(name));
    out_line("\\mbox{");
    // Current pdfTeX places an external picture with these three primitives.
    out_line("\\pdfximage{" + name + "}\\pdfrefximage\\pdflastximage");
    out_line("}");
    if (!caption.empty()) {
        // \caption numbers the figure by itself, so the result is dropped. The call only keeps the
        // program's own count going.
        next_figure();
        out_line("\\caption{" + std::string(caption) + "}");
    }
    if (align == kCentre) out_line("\\end{center}");
    if (align == kRight) out_line("\\end{flushright}");
    if (!caption.empty()) out_line("\\end{figure}");
}

void write_lyx_image(std::string name, std::string_view caption, std::string_view suffix) {
    if (kiv::switches.no_images) return;
    name = slashes(replace_suffix(name, suffix));
    // The \epsfig command is put together from two LaTeX insets with the file name as text between
    // them: this part ends after the opening brace, and the tail supplies the closing one. The
    // centring is fixed here, so the alignment in force plays no part.
    static constexpr std::string_view kHead[] = {
        "\\begin_float fig", "\\layout LaTeX", "\\align center", "",
        "\\begin_inset Latex \\epsfig{", "", "\\end_inset", ""};
    for (std::string_view l : kHead) out_line(l);
    out_line("file=" + name);
    static constexpr std::string_view kTail[] = {"\\begin_inset Latex }", "", "\\end_inset", "",
                                                 ""};
    for (std::string_view l : kTail) out_line(l);
    if (!caption.empty()) {
        out_line("\\layout Caption");
        out_line("");
        out_line(caption);
        out_line("");
    }
    out_line("\\end_float");
    out_line("");
}

// ---- The commands -------------------------------------------------------------------------

namespace {

// Name and caption of the command's parameters: a name in double quotes may hold blanks.
// The line has been recoded already: the quote arrives in its output form ("&quot;" in
// HTML).
void split_arguments(std::string& name, std::string& caption) {
    const std::string joined = kiv::parameters();
    const std::string_view first = kiv::word_at(1);
    std::string quote = "\"";
    // The comparison needs the quote as it looks in the line, and its length can differ from 1.
    // All positions below are therefore counted with quote.size().
    chr::recode(quote, 1, chr::kSystem);
    if (str::starts_with(first, quote)) {
        // The search starts behind the opening quote, which would otherwise be found as its own
        // end. If there is no second quote, the whole text counts as the name.
        const size_t q = joined.find(quote, quote.size());
        if (q == std::string::npos) {
            name = joined;
            caption.clear();
        } else {
            // For "my pic" A house with a one-character quote, q is 7: the name is the 6
            // characters from position 1, and the caption starts at position 8. Its leading blank
            // is trimmed at the end.
            name = joined.substr(quote.size(), q - quote.size());
            caption = joined.substr(q + quote.size());
        }
    } else {
        name = std::string(first);
        // One separator behind the name is passed over. The test of the length keeps substr within
        // the text when there is a name and nothing else.
        caption = joined.size() > name.size() ? joined.substr(name.size() + 1) : std::string();
    }
    str::trim(caption);
}

}  // namespace

// Both picture commands arrive here. Name and caption are split, the escapes that earlier recoding
// put into the name are undone, the style markers in the caption are converted or removed, and
// then the writer for the format is called.
void image_command(bool numbered) {
    if (kiv::switches.no_images) return;
    const Format f = kiv::fmt();
    switch (f) {
    case Format::asc: case Format::man: case Format::pch: case Format::info: case Format::tvh:
    case Format::nroff: case Format::src: case Format::pas: case Format::drc: case Format::ps:
        return;
    default: break;
    }
    std::string name, caption;
    split_arguments(name, caption);
    if (name.empty()) return;
    // The balance is checked while the caption still holds its style markers, before the branches
    // below convert or strip them.
    sty::sty_check_balance(caption);
    switch (f) {
    case Format::stg:
    case Format::amg:
        sty::sty_convert(caption);
        write_img_image(name, caption, numbered);
        break;
    case Format::tex: {
        // The backslash of a path has already become TeX code. It must be turned back before the
        // name is used to look for a file.
        str::replace_all(name, "$\\backslash$", "\\");
        name = kiv::resolve_source_name(name, ".img");
        sty::sty_convert(caption);
        const int driver = kiv::settings.tex_flavour;
        if (driver == 1 || driver == 2) {
            write_img_image(name, caption, numbered);
        } else if (driver == 3) {
            // With this driver an MSP file is preferred, and PCX is tried when the MSP writer
            // returns false.
            if (!write_msp_image(name, caption)) write_pcx_image(name, caption);
        }
        break;
    }
    case Format::pdf:
        sty::sty_convert(caption);
        write_pdf_image(name, caption, ".png");
        break;
    case Format::lyx:
        str::replace_all(name, "\\backslash", "\\");
        sty::sty_convert(caption);
        str::string_replace_char(caption, '\x19', ' ');
        write_lyx_image(name, caption, ".eps");
        break;
    case Format::html:
    case Format::hh:
        // The caption ends up inside the alt attribute, where tags cannot stand, so the markers
        // are removed and not converted.
        sty::sty_strip_markers(caption);
        write_html_image(name, caption, kiv::settings.img_suffix, 0);
        break;
    case Format::rtf:
        str::replace_all(name, "\\\\", "\\");
        chr::rtf_control_spacing(caption);
        sty::sty_convert_win(caption);
        write_bmp_image(name, caption, numbered);
        break;
    case Format::win:
    case Format::aqv:
    case Format::wh4:
        str::replace_all(name, "\\\\", "\\");
        sty::sty_convert_win(caption);
        write_bmp_image(name, caption, numbered);
        break;
    case Format::ipf:
        // IPF source writes a full stop as the symbol "&per.", so "logo&per.bmp" has to become
        // "logo.bmp" again.
        str::replace_all(name, "&per.", ".");
        write_bmp_image(name, caption, numbered);
        break;
    default: break;
    }
}

void cmd_image() { image_command(true); }
void cmd_image_unnumbered() { image_command(false); }

// ---- Chapter images, icons and the "made with" logo ----------------------------------------

bool write_chapter_image(std::string_view path) {
    // The flag makes alignment() return centre whatever the environment or setting. It is shared
    // state, so a return added between here and the reset would leave later pictures centred as
    // well. The empty captions keep the figure count unchanged.
    image_state.force_centre = true;
    bool ok = true;
    const Format f = kiv::fmt();
    if (kiv::is_guide(f))
        ok = write_img_image(std::string(path), {}, false);
    else if (kiv::is_help_rtf(f))
        write_bmp_image(std::string(path), {}, false);
    else
        ok = false;
    image_state.force_centre = false;
    return ok;
}

bool read_image_size(std::string_view path, unsigned& width, unsigned& height) {
    std::string suffix = file::fsplit(path).suffix;
    // Lower case lets ".JPG" match too. Names without a JPEG suffix are read as GIF.
    str::string_lower(suffix);
    std::string name(path);
    auto read = [&](const std::string& p) {
        return suffix == ".jpg" || suffix == ".jpeg" ? jpeg_size(p, width, height)
                                                     : gif_size(p, width, height);
    };
    if (read(name)) return true;
    // Relative names are looked up under the source file's folder.
    if (!name.empty() && name[0] != '/') {
        const file::PathParts& src = kiv::run.source.parts;
        if (read(src.drive + src.directory + name)) return true;
    }
    // After a failure both sizes are 0, whatever the attempts may have left in them.
    width = height = 0;
    return false;
}

bool made_with_image_size(unsigned& width, unsigned& height) {
    return builtin_gif_size(kMwGif, width, height);
}

std::string image_link(std::string_view text) {
    std::string s(text);
    unsigned w = 0, h = 0;
    made_with_image_size(w, h);
    // The text is changed in place, which is why the function works on its own copy.
    toc::auto_references(s, true, builtin_name(kMwGif), w, h);
    return s;
}

}  // namespace img
