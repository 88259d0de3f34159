// Writing the built-in pictures beside the output and recording their sizes.
#include <cstdio>

#include "file/file.h"
#include "img/img.h"
#include "kiv/project_file.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"

namespace img {

// Writes the built-in pictures an output format needs, each at most once per run, and keeps the
// GIF sizes for later lookup. The write_builtin_* functions choose pictures by the settings and
// switches, and write_builtin passes each one's path, bytes and flag to write_image_file. The
// flags and sizes live in image_state, so builtin_gif_size finds sizes only after
// builtin_gif_sizes has stored them.
ImageState image_state;

void image_reset() { image_state = ImageState{}; }

namespace {

// Relies on the order of the Builtin enum: 0 to 14 are GIF, 15 to 17 BMP and the rest IMG, so
// kMwBmp (17) gives bmp and kFoImg (18) gives img.
kiv::Written written_kind(int index) {
    if (index <= kEng) return kiv::Written::gif;
    if (index <= kMwBmp) return kiv::Written::bmp;
    return kiv::Written::img;
}

bool transparent() { return kiv::settings.html_transparent_buttons; }

void write_builtin(int index) {
    bool& flag = image_state.written[index];
    const bool before = flag;
    write_image_file(kiv::run.aux.images[index], builtin_data(index, transparent()), flag);
    // Only a change from false to true is recorded, so a repeated call or a picture that was
    // already there adds no entry.
    if (flag && !before) kiv::record_written(written_kind(index), kiv::run.aux.images[index]);
}

}  // namespace

void write_image_file(const std::string& path, const std::vector<unsigned char>& data,
                      bool& written) {
    if (kiv::options.test || kiv::options.output_name.empty()) return;
    if (written) return;  // already written by this run (it reaches its place at the end)
    if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
        // An author's own picture of that name stays in place.
        std::fclose(existing);
    } else if (std::FILE* fp =
                   kiv::open_output_file(path, true, "couldn't open destination file <%s>")) {
        if (std::fwrite(data.data(), 1, data.size(), fp) != data.size())
            kiv::note_write_failure(fp);
        if (kiv::close_output_file(fp)) written = true;
    }
    // Reached for an existing picture and after a failed write too; only the early returns above
    // skip it.
    kiv::project_image(path);
}

void write_builtin_gifs() {
    using kiv::settings;
    using kiv::switches;
    // The buttons are left out only when both switches are set; either bar alone still needs them.
    if (!(switches.no_headlines && switches.no_bottomlines)) {
        write_builtin(kHm);
        write_builtin(kNoHm);
        if (!settings.html_merge[1]) {
            write_builtin(kUp);
            write_builtin(kLf);
            write_builtin(kRg);
        }
        write_builtin(kNoUp);
        write_builtin(kNoLf);
        write_builtin(kNoRg);
        if (settings.html_switch_language_code == 0) write_builtin(kGer);
        if (settings.html_switch_language_code == 1) write_builtin(kEng);
    }
    if (settings.kivlink_used) write_builtin(kMwGif);
    if (settings.toplink_used) write_builtin(kTp);
    if (switches.use_auto_toptocs) {
        write_builtin(kFcGif);
        write_builtin(kFoGif);
        write_builtin(kFsGif);
    }
}

void write_builtin_bmps() {
    if (kiv::settings.kivlink_used) write_builtin(kMwBmp);
    if (kiv::switches.use_auto_toptocs) {
        write_builtin(kFcBmp);
        write_builtin(kFoBmp);
    }
}

void write_builtin_rtf_bmp() {
    if (kiv::settings.kivlink_used) write_builtin(kMwBmp);
}

void write_builtin_imgs() {
    if (kiv::settings.kivlink_used) write_builtin(kMwImg);
    if (kiv::switches.use_auto_toptocs) {
        write_builtin(kFcImg);
        write_builtin(kFoImg);
    }
}

void builtin_gif_sizes() {
    if (!kiv::is_html(kiv::fmt())) return;
    image_state.main_directory = kiv::run.output.parts.drive + kiv::run.output.parts.directory;
    image_state.main_directory_set = true;
    write_builtin_gifs();
    for (int i = 0; i <= kEng; ++i) {
        if (i == kTp) continue;
        unsigned w = 0, h = 0;
        const std::string& path = kiv::run.aux.images[i];
        // A picture of the author's own counts with its own size. Without a readable header the
        // size comes from bytes 6 to 9 of the built-in GIF, low byte first: 0x28 0x00 gives 40.
        if (path.empty() || !read_gif_header(path, w, h)) {
            const std::vector<unsigned char> data = builtin_data(i, transparent());
            w = data[6] | (data[7] << 8u);
            h = data[8] | (data[9] << 8u);
        }
        image_state.gif_width[i] = w;
        image_state.gif_height[i] = h;
    }
}

bool builtin_gif_size(int index, unsigned& width, unsigned& height) {
    width = height = 0;
    if (index < 0 || index > kEng) return false;
    width = image_state.gif_width[index];
    height = image_state.gif_height[index];
    // kTp is skipped when sizes are stored, so its entry stays 0 and the result is false.
    return width != 0 && height != 0;
}

}  // namespace img
