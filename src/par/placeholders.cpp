// The placeholders with bracketed parameters in running text: links, URLs, cross-file links,
// image links, page references, unlinked text, comments, index entries, images and raw
// output. Each is replaced by a protected text (or, where the format needs it, by plain
// text put into the line directly).
#include <cctype>
#include <cstdio>

#include "chr/chr.h"
#include "file/file.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "par/par.h"
#include "par/par_internal.h"
#include "str/str.h"
#include "sty/sty.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace par {

using kiv::Format;

namespace {

bool identifier_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The first "(!" + name at or after `from` that is not the start of a longer name, so a macro
// "(!linkbar)" is not taken for a link.
size_t find_placeholder(std::string_view line, std::string_view name, size_t from) {
    std::string key = "(!";
    key += name;
    for (size_t pos = line.find(key, from); pos != std::string_view::npos;
         pos = line.find(key, pos + 1)) {
        size_t after = pos + key.size();
        if (after >= line.size() || !identifier_char(line[after])) return pos;
    }
    return std::string_view::npos;
}

void trim(std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    size_t e = s.find_last_not_of(" \t");
    s = s.substr(b, e - b + 1);
}

// The conversions the first round gives a parameter. The formats whose line recoding only
// escapes a few bytes (stg, info, tvh) escape them in the whole line, placeholders included:
// on such a line a second recoding would double "@" or "{". stg parameters are never
// recoded (its rows in tables are recoded whole when they are written).
void recode_param(std::string& p) {
    const Format f = kiv::fmt();
    if (f == Format::stg) return;
    if (parse_state.line_recoded && (f == Format::info || f == Format::tvh)) return;
    chr::recode(p, 1);
}
void preprocess_param(std::string& p) {
    expand_macros(p);
    chr::soft_hyphen_forms(p);
    sty::sty_placeholders_to_markers(p);
}

// Addresses keep the tilde the author typed, even when the line's tilde marks reached them.
void tilde_marks_back(std::string& s) {
    for (char& c : s)
        if (c == chr::kNbspMark || c == chr::kTildeMark) c = '~';
}

// An address inside a double-quoted attribute: an "&" of a query string is written as
// "&amp;", so that neither an SGML parser nor a browser takes it for an entity.
std::string href(std::string address) {
    tilde_marks_back(address);
    str::replace_all(address, "&", "&amp;");
    str::replace_all(address, "\"", "%22");
    return address;
}

std::string frame_target() {
    return kiv::settings.html_frames_layout ? " target=\"_top\"" : "";
}

// A name inside the double quotes of an ST-Guide or AmigaGuide command.
std::string guide_quoted(std::string s) {
    str::replace_all(s, "@@", "@");
    str::replace_all(s, "\"", "\\\"");
    return s;
}

std::string word_see() { return kiv::lang_state.words.see; }
std::string word_page() { return kiv::lang_state.words.page; }

void undefined(std::string_view target) {
    if (kiv::run.document_body) {
        std::string t(target);
        msg::msg_error("link destination undefined: %s", t.c_str());
    }
}

// How a handler's result goes into the line.
enum class Mode { protect, direct, remove };

struct Result {
    Mode mode = Mode::protect;
    std::string finished;
    std::string visible;
};

Result direct(std::string text) { return {Mode::direct, std::move(text), {}}; }
Result protect(std::string finished, std::string visible) {
    return {Mode::protect, std::move(finished), std::move(visible)};
}

// The target's text in the result of the automatic references is replaced by `shown`: after
// the end of the opening tag (html, hh), after the hot-spot group (win, wh4, aqv), after the
// name attribute's quote (Linuxdoc).
std::string linked_text(std::string_view target, std::string_view shown) {
    std::string r(target);
    toc::auto_references(r, true);
    size_t start = std::string::npos;
    const Format f = kiv::fmt();
    if (kiv::is_html(f)) {
        size_t a = r.find("<a");
        if (a != std::string::npos) start = r.find('>', a);
        if (start != std::string::npos) ++start;
    } else if (kiv::is_help_rtf(f)) {
        start = r.find("{\\uldb");
        if (start != std::string::npos) start += 6;
        else if ((start = r.find("{\\ul")) != std::string::npos) start += 4;
    } else {
        start = r.find("name=\"");
        if (start != std::string::npos) start += 6;
    }
    if (start == std::string::npos) start = 0;
    size_t at = r.find(target, start);
    if (at != std::string::npos) r.replace(at, target.size(), shown);
    return r;
}

// The "see" form of the formats without links of their own.
std::string see_form(const std::string& text, const std::string& target) {
    const bool rtf = kiv::fmt() == Format::rtf;
    // The blank ends the RTF control word so that the target cannot run into it.
    return str::strf("%s (%s %s%s%s)", text.c_str(), word_see().c_str(),
                     rtf ? "\\ldblquote " : "\"", target.c_str(), rtf ? "\\rdblquote" : "\"");
}

// (!link): `shown` is what stands for the target in html and the WinHelp formats (the text,
// or an image for (!ilink)).
// Text that goes into the line directly keeps its "!/" escapes for the paragraph writer; the
// target is looked up (and written in protected texts) as label names are stored.
Result link_form(const std::string& text, const std::string& written, const std::string& shown) {
    const Format f = kiv::fmt();
    std::string target = written;
    chr::bang_unescape(target);
    chr::tilde_marks(target);
    switch (f) {
    case Format::tex:
        return protect(str::strf("%s (%s \\ref{%s})", text.c_str(), word_see().c_str(),
                                 chr::tex_label_name(target).c_str()),
                       text);
    case Format::tvh:
        return protect(
            str::strf("{%s:%s}", text.c_str(), toc::detail::tvh_identifier(target).c_str()),
            text);
    case Format::lyx:
        return protect(str::strf("%s (%s \n\\begin_inset LatexDel \\ref{%s}\n\n\\end_inset\n\n)",
                                 text.c_str(), word_see().c_str(), target.c_str()),
                       text);
    default: break;
    }
    if (!kiv::is_html(f) && !kiv::is_help_rtf(f) && f != Format::ldoc && !kiv::is_guide(f) &&
        f != Format::pdf && f != Format::pch && f != Format::info && f != Format::ipf &&
        kiv::switches.no_links)
        return direct(text);

    const toc::LabelLookup l = toc::find_label(target);
    if (!l.found) {
        undefined(target);
        return direct(text);
    }
    switch (f) {
    case Format::html: case Format::hh: case Format::win: case Format::wh4: case Format::aqv:
    case Format::ldoc:
        return protect(linked_text(target, shown), text);
    case Format::stg: case Format::amg:
        if (l.is_node)
            return protect(str::strf("@{\"%s\" link \"%s\"}", guide_quoted(text).c_str(),
                                     guide_quoted(target).c_str()),
                           text);
        return protect(str::strf("@{\"%s\" link \"%s\" \"%s\"}", guide_quoted(text).c_str(),
                                 guide_quoted(l.node_title).c_str(),
                                 guide_quoted(target).c_str()),
                       text);
    case Format::pdf: {
        const int num = l.is_node ? toc::node_label_number(l.node_index) : l.number;
        return protect(str::strf("{\\leavevmode\\pdfstartlink goto num %d\n%s\\pdfendlink}",
                                 num, text.c_str()),
                       text);
    }
    case Format::pch: {
        std::string t = target;
        str::replace_all(t, "\"", "_0x20_");
        return protect(str::strf("\\link(\"%s\")%s\\#", t.c_str(), text.c_str()), text);
    }
    case Format::info:
        return protect(str::strf("%s (@xref{%s})", text.c_str(),
                                 chr::info_node_name(l.is_node ? target : l.node_title)
                                     .c_str()),
                       text);
    case Format::ipf:
        return protect(str::strf(":link reftype=hd refid=%s.%s:elink.",
                                 toc::node_help_id(toc::node_label_number(l.node_index)).c_str(),
                                 text.c_str()),
                       text);
    default: return direct(see_form(text, written));
    }
}

// Drive, directory and name of an image file, its own suffix dropped.
std::string image_base(std::string_view file) {
    file::PathParts p = file::fsplit(file);
    return p.drive + p.directory + p.name;
}

std::string html_image_path(std::string_view file) {
    std::string path = image_base(file) + kiv::settings.img_suffix;
    str::string_replace_char(path, '\\', '/');
    return path;
}

// Pixel size of a GIF file, read relative to the output directory.
bool gif_size(const std::string& path, unsigned& width, unsigned& height) {
    const std::string full =
        kiv::run.output.parts.drive + kiv::run.output.parts.directory + path;
    std::FILE* fp = std::fopen(full.c_str(), "rb");
    unsigned char b[10];
    bool ok = fp && std::fread(b, 1, sizeof b, fp) == sizeof b && b[0] == 'G' && b[1] == 'I' &&
              b[2] == 'F';
    if (fp) std::fclose(fp);
    if (!ok) {
        msg::msg_error("couldn't read GIF header of <%s>", full.c_str());
        return false;
    }
    width = b[6] | (b[7] << 8);
    height = b[8] | (b[9] << 8);
    return true;
}

// ---- Handlers ---------------------------------------------------------------------------

using Params = std::vector<std::string>;

Result do_link(Params& p) {
    trim(p[0]);
    trim(p[1]);
    return link_form(p[0], p[1], p[0]);
}

Result do_url(Params& p) {
    trim(p[0]);
    std::string address = p[1].empty() ? p[0] : p[1];
    const std::string& text = p[0];
    if (kiv::switches.no_urls) return direct(text);
    std::string shown = text;
    chr::tilde_marks(shown);
    if (kiv::is_html(kiv::fmt()))
        return protect(str::strf("<a href=\"%s\"%s>%s</a>", href(address).c_str(),
                                 frame_target().c_str(), shown.c_str()),
                       text);
    return protect(shown, text);
}

Result do_xlink(Params& p) {
    trim(p[0]);
    const Format f = kiv::fmt();
    std::string text = p[0];
    std::string target = p[1];
    if (!kiv::is_html(f) && target.empty()) target = text;
    if (kiv::switches.no_xlinks) return direct(text);
    switch (f) {
    case Format::stg: case Format::amg:
        return protect(str::strf("@{\"%s\" link \"%s\"}", guide_quoted(text).c_str(),
                                 guide_quoted(target).c_str()),
                       text);
    case Format::html: case Format::hh:
        return protect(str::strf("<a href=\"%s\"%s>%s</a>",
                                 href(target.empty() ? text : target).c_str(),
                                 frame_target().c_str(), text.c_str()),
                       text);
    case Format::ldoc:
        return protect(str::strf("<htmlurl url=\"%s\" name=\"%s\">", href(target).c_str(),
                                 text.c_str()),
                       text);
    case Format::pch: return protect(str::strf("\\#%s\\#", text.c_str()), text);
    case Format::win: case Format::wh4: case Format::aqv: {
        size_t at = target.find('@');
        if (at == std::string::npos) {
            msg::msg_error("use (!xlink [text] [user@example.com])");
            return direct(text);
        }
        std::string topic = target.substr(0, at);
        std::string file = target.substr(at + 1);
        if (topic.empty()) {
            msg::msg_error("xlink needs WinHelp destination topic");
            return direct(text);
        }
        if (file.empty()) {
            msg::msg_error("xlinks needs WinHelp destination file");
            return direct(text);
        }
        return protect(str::strf("{\\uldb %s}{\\v %s@%s}", text.c_str(),
                                 chr::winhelp_topic_name(topic).c_str(), file.c_str()),
                       text);
    }
    default: return protect(text, text);
    }
}

Result do_ilink(Params& p) {
    for (std::string& s : p) trim(s);
    const Format f = kiv::fmt();
    const std::string& text = p[1];
    switch (f) {
    case Format::html: case Format::hh: {
        if (kiv::switches.no_images) return link_form(text, p[2], text);
        std::string img = str::strf("<img src=\"%s\" alt=\"%s\" border=0>",
                                    html_image_path(p[0]).c_str(), text.c_str());
        return link_form(text, p[2], img);
    }
    case Format::win: case Format::wh4: case Format::aqv:
        return link_form(text, p[2], str::strf("\\{bmc %s.bmp\\}", image_base(p[0]).c_str()));
    case Format::stg: case Format::amg: case Format::tex: case Format::pdf: case Format::tvh:
    case Format::ldoc: case Format::lyx:
        if (f == Format::pdf) {
            // pdf writes the LaTeX form here.
            return protect(str::strf("%s (%s \\ref{%s})", text.c_str(), word_see().c_str(),
                                     chr::tex_label_name(p[2]).c_str()),
                           text);
        }
        return link_form(text, p[2], text);
    default: {
        if (kiv::switches.no_links) return direct(text);
        std::string target = p[2];
        chr::bang_unescape(target);
        chr::tilde_marks(target);
        if (!toc::find_label(target).found) {
            undefined(target);
            return direct(text);
        }
        return direct(see_form(text, p[2]));
    }
    }
}

Result do_plink(Params& p) {
    const Format f = kiv::fmt();
    const std::string& text = p[0];
    if (kiv::is_tex(f))
        return direct(str::strf("%s (%s %s \\pageref{%s})", text.c_str(), word_see().c_str(),
                                word_page().c_str(), chr::tex_label_name(p[1]).c_str()));
    if (f == Format::lyx)
        return protect(
            str::strf("%s (%s %s \n\\begin_inset LatexDel \\pageref{%s}\n\n\\end_inset\n\n)",
                      text.c_str(), word_see().c_str(), word_page().c_str(), p[1].c_str()),
            text);
    return direct(text);
}

Result do_nolink(Params& p) {
    if (kiv::is_guide(kiv::fmt()))
        return protect(str::strf("@{\"%s\" ignore}", guide_quoted(p[0]).c_str()), p[0]);
    return protect(p[0], p[0]);
}

Result do_comment(Params& p) {
    const Format f = kiv::fmt();
    const std::string& t = p[0];
    if (kiv::is_rtf_family(f)) return protect(str::strf("{\\*\\%s}", t.c_str()), "");
    if (kiv::is_html(f)) return protect(str::strf("<!-- %s -->", t.c_str()), "");
    // The text of src and pas is a comment already: the opener gets a blank so that it does
    // not open a nested comment (the paragraph writer breaks the closer the same way).
    if (f == Format::src) return protect(str::strf("/ * %s */", t.c_str()), "");
    if (f == Format::pas) return protect(str::strf("( * %s *)", t.c_str()), "");
    if (kiv::switches.use_comments) return direct(str::strf("(%s)", t.c_str()));
    return {Mode::remove, {}, {}};
}

Result do_img(Params& p) {
    const Format f = kiv::fmt();
    const std::string& text = p[1];
    if (kiv::switches.no_images) return protect(text, text);
    switch (f) {
    case Format::html: case Format::hh: {
        std::string path = html_image_path(p[0]);
        std::string size;
        unsigned w = 0, h = 0;
        if (!kiv::switches.no_img_size && kiv::settings.img_suffix == ".gif" &&
            gif_size(path, w, h) && w > 0 && h > 0)
            size = str::strf(" width=\"%u\" height=\"%u\"", w, h);
        return protect(str::strf("<img src=\"%s\" alt=\"%s\"%s>", path.c_str(), text.c_str(),
                                 size.c_str()),
                       text);
    }
    case Format::win: case Format::wh4: case Format::aqv:
        return protect(str::strf(" \\{bmc %s.bmp\\}", image_base(p[0]).c_str()), text);
    case Format::ipf:
        return protect(str::strf("\n:artwork runin name='%s.bmp'.\n", image_base(p[0]).c_str()),
                       text);
    default: return protect(text, text);
    }
}

// ---- The handler loop -------------------------------------------------------------------

struct Handler {
    std::string_view name;     // without "(!"
    std::string_view message;  // the name in "couldn't replace (%s ...)"
    int count;
    unsigned recoded;       // bit i: parameter i is recoded in the first round
    unsigned preprocessed;  // bit i: parameter i gets macros, soft hyphens and styles
    size_t text_param;      // the parameter that stands in when the result cannot go in
    Result (*build)(Params&);
};

constexpr Handler kHandlers[] = {
    {"link", "!link", 2, 0b11, 0b11, 0, do_link},
    {"url", "!url", 2, 0b01, 0b01, 0, do_url},
    {"xlink", "!xlink", 2, 0b01, 0b01, 0, do_xlink},
    {"ilink", "!ilink", 3, 0b110, 0b111, 1, do_ilink},
    {"plink", "!plink", 2, 0b11, 0b11, 0, do_plink},
    {"nolink", "!nolink", 1, 0b1, 0b1, 0, do_nolink},
    {"comment", "comment", 1, 0b1, 0b1, 0, do_comment},
};
constexpr Handler kImgHandler = {"img", "!img", 2, 0b10, 0b11, 1, do_img};

// Puts a result in place of the placeholder at `pos` (length `length`); returns the length
// of what went in.
// Protected texts are past the point where the paragraph writer turns "!/" into "!", so that
// happens here (not for raw text); text that goes in directly keeps its escapes until then.
size_t put(std::string& line, size_t pos, size_t length, Result r, std::string_view fallback,
           std::string_view message, bool unescape = true) {
    std::string in;
    switch (r.mode) {
    case Mode::remove: break;
    case Mode::direct: in = r.finished; break;
    case Mode::protect:
        if (unescape) {
            chr::bang_unescape(r.finished);
            chr::bang_unescape(r.visible);
        }
        in = par_store(r.finished, r.visible);
        if (in.empty()) {
            std::string m(message);
            msg::msg_error("couldn't replace (%s ...)", m.c_str());
            in = fallback;
        }
        break;
    }
    line.replace(pos, length, in);
    return in.size();
}

// A placeholder that stays as written: its "(!" is protected, so that the second round and
// the macros do not take it up again and report it twice. Returns where the search goes on.
size_t keep_as_written(std::string& line, size_t pos) {
    std::string m = par_store("(!", "(!");
    if (m.empty()) return pos + 2;
    line.replace(pos, 2, m);
    return pos + m.size();
}

void prepare(Params& p, unsigned recoded, unsigned preprocessed, bool preprocess) {
    if (!preprocess) return;
    for (size_t i = 0; i < p.size(); ++i) {
        if (recoded & (1u << i)) recode_param(p[i]);
        if (preprocessed & (1u << i)) preprocess_param(p[i]);
        // Texts and targets are protected before the line's tilde marks are made.
        if (recoded & (1u << i)) chr::tilde_marks(p[i]);
    }
}

void run_handler(std::string& line, const Handler& h, bool preprocess) {
    size_t from = 0;
    for (;;) {
        const size_t pos = find_placeholder(line, h.name, from);
        if (pos == std::string::npos) return;
        from = pos + 2;
        const int n = count_params_at(line, pos, h.name.size());
        if (n < h.count) {
            if (n >= 0) {
                std::string m = "!" + std::string(h.name);
                msg::msg_error("wrong number of parameters: %s", m.c_str());
            }
            from = keep_as_written(line, pos);
            continue;
        }
        if (par_parse_rebuild(line, h.name, h.count, pos) == 0) {
            from = keep_as_written(line, pos);
            continue;
        }
        Params p = parse_state.params;
        const size_t length = parse_state.whole.size();
        prepare(p, h.recoded, h.preprocessed, preprocess);
        Result r = h.build(p);
        from = pos + put(line, pos, length, r, p[h.text_param], h.message);
    }
}

void run_raw(std::string& line) {
    size_t from = 0;
    for (;;) {
        const size_t pos = find_placeholder(line, "raw", from);
        if (pos == std::string::npos) return;
        from = pos + 2;
        const int n = count_params_at(line, pos, 3);
        if (n != 1 && n != 2) {
            if (n >= 0) msg::msg_error("wrong number of parameters: %s", "!raw");
            from = keep_as_written(line, pos);
            continue;
        }
        if (par_parse_rebuild(line, "raw", n, pos) == 0) {
            from = keep_as_written(line, pos);
            continue;
        }
        const size_t length = parse_state.whole.size();
        std::string text = parse_state.params[static_cast<size_t>(n) - 1];
        for (char& c : text) {
            // Raw text reaches the file as typed, even after the line's tilde marks.
            if (c == chr::kNbspMark) c = '~';
        }
        str::replace_all(text, std::string(1, chr::kTildeMark), "!~");
        Result r;
        if (n == 2 && !kiv::format_list_matches(parse_state.params[0])) {
            r.mode = Mode::remove;
        } else {
            r = protect(text, kiv::is_plain(kiv::fmt()) ? text : std::string());
        }
        from = pos + put(line, pos, length, r, n == 2 ? std::string_view() : text, "!raw", false);
    }
}

void run_index(std::string& line, std::string_view name, bool preprocess) {
    const bool idx = name == "idx";
    const char* message = idx ? "!idx" : "!index";
    // Pass 1 keeps no protected texts.
    const bool pass2 = kiv::run.pass == kiv::Pass::pass2;
    size_t from = 0;
    for (;;) {
        const size_t pos = find_placeholder(line, name, from);
        if (pos == std::string::npos) return;
        from = pos + 2;
        const int n = count_params_at(line, pos, name.size());
        if (idx ? (n < 1 || n > 4) : n != 1) {
            if (n >= 0) msg::msg_error("wrong number of parameters: %s", message);
            if (pass2) from = keep_as_written(line, pos);
            continue;
        }
        if (par_parse_rebuild(line, name, n, pos) == 0) {
            if (pass2) from = keep_as_written(line, pos);
            continue;
        }
        const size_t length = parse_state.whole.size();
        Params p = parse_state.params;
        prepare(p, 0b1111, 0b1111, preprocess);
        for (std::string& s : p) trim(s);
        std::string text = idx ? p[0] : std::string();
        std::vector<std::string> keys;
        if (idx && n == 1) keys.push_back(p[0]);
        else keys.assign(p.begin() + (idx ? 1 : 0), p.end());

        Result r;
        if (kiv::switches.no_index) {
            r = direct(p[0]);
        } else if (kiv::run.pass != kiv::Pass::pass2) {
            kiv::settings.index_used = true;
            r = direct(text);
        } else {
            bool is_direct = false;
            std::string out = par_index_output(text, keys, idx, is_direct);
            if (is_direct) r = direct(out);
            else if (out.empty()) r.mode = Mode::remove;
            else r = protect(out, text);
        }
        from = pos + put(line, pos, length, r, text, message);
    }
}

// The names the handlers above take after "(!".
constexpr std::string_view kPlaceholderNames[] = {"link", "url",  "xlink", "ilink",
                                                  "plink", "nolink", "comment", "idx",
                                                  "index", "img",  "raw"};

// Whether some "(!" of the line starts a placeholder name; a line without one is left as it
// is by every handler, so the eleven searches for the names are skipped.
bool has_placeholder_name(std::string_view line) {
    for (size_t pos = line.find("(!"); pos != std::string_view::npos;
         pos = line.find("(!", pos + 2)) {
        const std::string_view rest = line.substr(pos + 2);
        for (std::string_view name : kPlaceholderNames)
            if (rest.substr(0, name.size()) == name) return true;
    }
    return false;
}

}  // namespace

void par_placeholders_recoded_line(std::string& line) {
    parse_state.line_recoded = true;
    par_placeholders(line, true);
    parse_state.line_recoded = false;
}

void par_placeholders(std::string& line, bool preprocess) {
    if (!has_placeholder_name(line)) return;
    for (const Handler& h : kHandlers) run_handler(line, h, preprocess);
    run_index(line, "idx", preprocess);
    run_index(line, "index", preprocess);
    run_handler(line, kImgHandler, preprocess);
    run_raw(line);
}

void par_index_pass1(std::string& line) {
    if (line.find("(!") == std::string::npos) return;
    run_index(line, "idx", false);
    run_index(line, "index", false);
}

}  // namespace par
