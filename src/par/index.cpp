// The output of the inline index placeholders (!idx) and (!index) per format. The text forms
// go into the line; ST-Guide, AmigaGuide, Texinfo and HTML Help get lines of their own,
// written at once in the document body.
#include "chr/chr.h"
#include "kiv/format.h"
#include "kiv/index.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "par/par.h"

namespace par {

using kiv::Format;

namespace {

// The keys joined by `sep`, each after `prepare` (when given).
std::string joined(const std::vector<std::string>& keys, std::string_view sep,
                   void (*prepare)(std::string&) = nullptr) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += sep;
        std::string key = keys[i];
        if (prepare) prepare(key);
        out += key;
    }
    return out;
}

// The entries one placeholder makes: the keys, and with two keys and mirrored indices the
// swapped pair too.
std::vector<std::vector<std::string>> entries(const std::vector<std::string>& keys,
                                              bool mirror_allowed) {
    std::vector<std::vector<std::string>> e{keys};
    if (mirror_allowed && keys.size() == 2 && kiv::switches.use_mirrored_indices)
        e.push_back({keys[1], keys[0]});
    return e;
}

// Key i of the placeholder, empty when it has fewer.
std::string_view key(const std::vector<std::string>& keys, size_t i) {
    return i < keys.size() ? std::string_view(keys[i]) : std::string_view();
}

bool lines_now() { return kiv::run.pass == kiv::Pass::pass2 && kiv::run.document_body; }

}  // namespace

std::string par_index_output(std::string_view text, const std::vector<std::string>& keys,
                             bool shown, bool& direct) {
    direct = true;
    kiv::settings.index_used = true;
    std::vector<std::string> k(keys.begin(), keys.begin() + std::min<size_t>(keys.size(), 3));
    const std::string t(shown ? text : std::string_view());
    // The converter's own index (asc, info) collects the entries of pass 2.
    if (kiv::run.pass == kiv::Pass::pass2)
        for (const auto& e : entries(k, shown))
            kiv::index_add_entry(key(e, 0), key(e, 1), key(e, 2));
    std::string out;
    switch (kiv::fmt()) {
    case Format::tex: case Format::pdf:
        out = t;
        // An escaped "!/" gets its makeindex quote too; the paragraph writer makes it "!".
        for (const auto& e : entries(k, shown))
            out += "\\index{" + joined(e, "!", chr::makeindex_quote) + "}";
        return out;
    case Format::rtf:
        for (const auto& e : entries(k, shown)) out += "{\\xe\\v " + joined(e, "\\:") + "}";
        return out + t;
    case Format::win: case Format::wh4: case Format::aqv:
        direct = false;
        for (const auto& e : entries(k, shown))
            out += "{K{\\footnote K " + joined(e, ", ", chr::rtf_keyword_clean) + "}}";
        return out + t;
    case Format::stg: case Format::amg:
        if (lines_now())
            for (const auto& e : entries(k, shown))
                kiv::out_line("@index \"" + joined(e, ", ", chr::stg_quote) + "\"");
        return t;
    case Format::info:
        if (lines_now())
            for (const auto& e : entries(k, shown))
                kiv::out_line("@cindex " + joined(e, ", "));
        return t;
    case Format::hh:
        if (lines_now())
            kiv::index_write_text(kiv::index_keyword_object(static_cast<int>(k.size()), key(k, 0),
                                                            key(k, 1), key(k, 2)));
        return t;
    default: return t;
    }
}

}  // namespace par
