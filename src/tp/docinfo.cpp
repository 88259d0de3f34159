// !docinfo: the document information of the preamble, kept for the whole run.
#include <cstdio>

#include "chr/chr.h"
#include "file/file.h"
#include "kiv/format.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/strip_styles.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"
#include "tp/tp.h"

namespace tp {

// Turns "[key] value" entries into the fields of title_state, which the title page code reads
// later. docinfo_command looks the key up in kKeys, and the kind found there decides the
// conversion: texts lose their markup, paths take the separators of the output format, and icons
// also get its image suffix and, for GIF, a size. The output format must therefore be set before
// entries are read. docinfo_reset discards what was stored.
TitleState title_state;

void docinfo_reset() { title_state = TitleState{}; }

// The result is empty when both fields are absent; drc_title tests for that and puts a word of the
// document language in its place.
std::string combined_title() {
    const DocInfo& d = title_state.info;
    std::string t = d.title;
    if (!d.program.empty()) {
        if (!t.empty()) t += ' ';
        t += d.program;
    }
    str::trim(t);
    return t;
}

namespace {

enum class Kind { text, address, path, icon, url };

// The member pointer lets one assignment in docinfo_command serve the text and url keys, so a new
// key of these kinds needs a DocInfo member and a row in kKeys.
struct Key {
    std::string_view name;
    Kind kind;
    std::string DocInfo::*field;  // unused for addresses
};

constexpr Key kKeys[] = {
    {"title", Kind::text, &DocInfo::title},
    {"program", Kind::text, &DocInfo::program},
    {"version", Kind::text, &DocInfo::version},
    {"date", Kind::text, &DocInfo::date},
    {"author", Kind::text, &DocInfo::author},
    {"address", Kind::address, nullptr},
    {"stgdatabase", Kind::text, &DocInfo::stgdatabase},
    {"drcstatusline", Kind::text, &DocInfo::drcstatusline},
    {"htmltitle", Kind::text, &DocInfo::htmltitle},
    {"webmastername", Kind::text, &DocInfo::webmastername},
    {"webmasteremail", Kind::text, &DocInfo::webmasteremail},
    {"webmastermailurl", Kind::text, &DocInfo::webmastermailurl},
    {"webmasterurl", Kind::url, &DocInfo::webmasterurl},
    {"programimage", Kind::path, &DocInfo::programimage},
    {"authorimage", Kind::path, &DocInfo::authorimage},
    {"authoricon", Kind::icon, &DocInfo::authoricon},
    {"authoricon_active", Kind::icon, &DocInfo::authoricon_active},
};

// The text chain of pass 1 has recoded the value and applied soft hyphens, quotes and tilde
// marks; what is left is the finish for a plain text.
std::string text_value(std::string_view raw) {
    std::string v(raw);
    str::trim(v);
    sty::sty_placeholders_to_markers(v);
    kiv::strip_all_styles(v);
    chr::tilde_marker_forms(v);
    chr::bang_unescape(v);
    chr::remove_soft_hyphen_marks(v);
    return v;
}

void native_path(std::string& v) {
    file::path_to_native(v);
    // Runs after the native conversion because HTML references take forward slashes: "img\me.gif"
    // becomes "img/me.gif".
    if (kiv::is_html(kiv::fmt())) str::string_replace_char(v, '\\', '/');
}

// The image suffix of the output format for icons.
std::string_view image_suffix() {
    kiv::Format f = kiv::fmt();
    if (kiv::is_html(f)) return kiv::settings.img_suffix;
    if (kiv::is_rtf_family(f)) return ".bmp";
    return ".img";
}

// Width and height from the logical screen descriptor of a GIF file.
bool gif_size(const std::string& name, unsigned& width, unsigned& height) {
    std::FILE* fp = std::fopen(name.c_str(), "rb");
    if (!fp) return false;
    unsigned char h[10];
    // The length is tested first, so a file shorter than 10 bytes fails before its bytes are
    // compared.
    bool ok = std::fread(h, 1, sizeof h, fp) == sizeof h && (h[0] == 'G' && h[1] == 'I' &&
                                                             h[2] == 'F');
    std::fclose(fp);
    if (!ok) return false;
    // The low byte comes first: 0x40 followed by 0x01 gives 0x140, a width of 320. A failed call
    // returns earlier and leaves the caller's values alone.
    width = h[6] | (h[7] << 8);
    height = h[8] | (h[9] << 8);
    return true;
}

void set_icon(std::string& field, unsigned& width, unsigned& height, std::string value) {
    file::PathParts p = file::fsplit(value);
    std::string_view suffix = image_suffix();
    // The suffix of the given value is dropped: with ".gif", "img/me.png" is stored as
    // "img/me.gif".
    field = p.drive + p.directory + p.name + std::string(suffix);
    native_path(field);
    // Zero means an unknown size. It stays for other suffixes and after a failed read, while the
    // path is kept in both cases.
    width = height = 0;
    if (suffix == ".gif") {
        const file::PathParts& out = kiv::run.output.parts;
        std::string name = out.drive + out.directory + field;
        if (!gif_size(name, width, height))
            msg::msg_error("couldn't read GIF header of <%s>", name.c_str());
    }
}

}  // namespace

void docinfo_command(std::string_view argument) {
    // The key is between the first "]" and the last "[" before it.
    size_t close = argument.find(']');
    // Searching backwards from the first "]" keeps brackets in the value out of the key: "[title]
    // My [new] book" has close 6 and open 0, which gives "title".
    size_t open = close == std::string_view::npos ? close : argument.rfind('[', close);
    if (open == std::string_view::npos) {
        msg::msg_error("syntax error");
        return;
    }
    std::string key(argument.substr(open + 1, close - open - 1));
    str::trim(key);
    std::string_view raw = argument.substr(close + 1);

    const Key* k = nullptr;
    for (const Key& candidate : kKeys)
        if (candidate.name == key) k = &candidate;
    if (!k) {
        msg::msg_error("unknown docinfo: %s", key.c_str());
        return;
    }

    DocInfo& d = title_state.info;
    std::string v;
    if (k->kind == Kind::text || k->kind == Kind::address) {
        v = text_value(raw);
    } else {
        v = std::string(raw);
        str::trim(v);
        if (k->kind == Kind::url) chr::tilde_marker_forms(v);
    }
    // Tested after the conversion, so a text that consists of nothing but removed markup is
    // refused too, and the earlier value of the field remains.
    if (v.empty()) {
        msg::msg_error("empty !docinfo");
        return;
    }
    switch (k->kind) {
    case Kind::text: case Kind::url: d.*(k->field) = std::move(v); break;
    case Kind::address:
        // Addresses add up in input order where a repeated text key overwrites; one beyond
        // kMaxAddresses is dropped without a message.
        if (d.addresses.size() < kMaxAddresses) d.addresses.push_back(std::move(v));
        break;
    case Kind::path:
        native_path(v);
        d.*(k->field) = std::move(v);
        break;
    case Kind::icon:
        // Both icons have the same kind, so the member pointer tells which pair of sizes belongs
        // to the field.
        if (k->field == &DocInfo::authoricon)
            set_icon(d.authoricon, d.authoricon_width, d.authoricon_height, std::move(v));
        else
            set_icon(d.authoricon_active, d.authoricon_active_width, d.authoricon_active_height,
                     std::move(v));
        break;
    }
}

}  // namespace tp
