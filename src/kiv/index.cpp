// Index entries per format and the converter's own index.
#include "kiv/index.h"

#include <algorithm>
#include <cctype>

#include "chr/chr.h"
#include "cli/console.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/strip_styles.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"
#include "toc/toc.h"

namespace kiv {

// Turns index commands into the index markup of the output format and, for asc and info, also
// gathers entries for an index the converter prints itself. Keys come from cmd_index, which splits
// its parameter, or directly through index_entry and index_entry_text; all of them pass through
// process, which prepares the keys, builds the markup and stores the entries here. index_write
// runs after the text, sorts the entries and prints them. It does nothing unless process has set
// settings.index_used.
IndexState index_state;

// This drops the gathered entries but leaves settings.index_used as it is.
void reset_index() { index_state = IndexState{}; }

namespace {

// Slots from count onward stay empty, so code may pass all three keys along without testing count.
struct Keys {
    std::string k[3];
    int count = 0;  // non-empty keys; they come first
};

// Cuts to `limit` bytes without leaving half of an internal marker at the end.
void cut_key(std::string& s, size_t limit) {
    if (s.size() <= limit) return;
    s.resize(limit);
    // With a limit of 10 and a marker starting at byte 8, only two of its bytes survive the first
    // cut. The last ESC is then 2 bytes from the end and the count is odd, so the key shrinks to 8
    // bytes.
    size_t esc = s.rfind('\x1b');
    if (esc != std::string::npos && s.size() - esc < 4) {
        // An odd count of ESC bytes means the last marker was opened but not closed.
        size_t n = static_cast<size_t>(std::count(s.begin(), s.end(), '\x1b'));
        if (n % 2 == 1) s.resize(esc);
    }
}

// The empty keys are dropped, so the keys given are always keys 1, 2, 3 in that order.
Keys make_keys(std::string_view k1, std::string_view k2, std::string_view k3) {
    Keys keys;
    for (std::string_view raw : {k1, k2, k3}) {
        std::string k(raw);
        cut_key(k, kIndexKeyLength);
        str::trim(k);
        // Filling by count closes the gaps: keys "", "b" and "c" become keys 1 and 2 with a count
        // of 2.
        if (!k.empty()) keys.k[keys.count++] = std::move(k);
    }
    return keys;
}

// Splits at "!!"; whatever stands behind a third "!!" is dropped.
Keys split_keys(std::string_view text) {
    std::string_view part[3];
    for (int i = 0; i < 3; ++i) {
        // Without a further separator substr takes the whole rest and the loop ends. "a!!!!b"
        // gives "a", an empty part and "b", which make_keys reduces to two keys.
        size_t sep = text.find("!!");
        part[i] = text.substr(0, sep);
        if (sep == std::string_view::npos) break;
        text.remove_prefix(sep + 2);
        if (i == 2) break;
    }
    return make_keys(part[0], part[1], part[2]);
}

// Soft hyphens can appear as the source form "!-", as TeX's "\-" or as internal marks. Each would
// make equal words look like different keys.
void remove_soft_hyphens(std::string& key) {
    str::delete_all(key, "!-");
    if (is_tex(fmt())) str::delete_all(key, "\\-");
    chr::remove_soft_hyphen_marks(key);
}

// Prepares a key of the current line for the output format.
void prepare(std::string& key) {
    // The first group keeps styles and converts them into format codes; the second strips them to
    // plain text. The remaining formats leave the key untouched.
    const Format f = fmt();
    switch (f) {
    case Format::tex: case Format::pdf: case Format::info: case Format::hh:
        remove_soft_hyphens(key);
        // Quoting for makeindex comes before sty_convert, so the codes added by the conversion are
        // not quoted themselves.
        if (is_tex(f)) chr::makeindex_quote(key);
        sty::sty_placeholders_to_markers(key);
        sty::sty_convert(key);
        chr::bang_unescape(key);
        chr::tilde_forms(key);
        break;
    case Format::rtf: case Format::win: case Format::wh4: case Format::aqv: case Format::stg:
    case Format::amg: case Format::ipf: case Format::asc:
        sty::sty_placeholders_to_markers(key);
        strip_all_styles(key);
        chr::bang_unescape(key);
        chr::tilde_forms(key);
        remove_soft_hyphens(key);
        if (is_help_rtf(f)) chr::rtf_keyword_clean(key);
        if (is_guide(f)) chr::stg_quote(key);
        break;
    default: break;
    }
}

// The keys joined by `sep`.
std::string joined(const std::string* k, int count, std::string_view sep) {
    // For "file" and "open" with "!" the result is "file!open"; a single key is returned without a
    // separator.
    std::string s = k[0];
    for (int i = 1; i < count; ++i) {
        s += sep;
        s += k[i];
    }
    return s;
}

// The format's form of one entry; empty where the format has none.
std::string entry_form(const std::string* k, int count) {
    // An empty result is a normal case: index_write_text writes nothing for it.
    switch (fmt()) {
    case Format::tex: case Format::pdf: return "\\index{" + joined(k, count, "!") + "}";
    case Format::info: return "@cindex " + joined(k, count, ", ");
    case Format::rtf: return "{\\xe\\v " + joined(k, count, "\\:") + "}";
    case Format::win: case Format::wh4: case Format::aqv:
        return "K{\\footnote K " + joined(k, count, ", ") + "}";
    case Format::stg: case Format::amg: return "@index \"" + joined(k, count, ", ") + "\"";
    case Format::ipf: return ":i1." + joined(k, count, ", ");
    case Format::hh: return index_keyword_object(count, k[0], k[1], k[2]);
    default: return {};
    }
}

// The place of an entry in the own index.
std::string place() {
    // asc names the current section by number, or by title when numbering is off or the number is
    // empty. info uses the node title, with "Top" standing in while no node is open.
    const toc::NodeTable& t = toc::node_table;
    std::string where;
    if (fmt() == Format::asc) {
        where = switches.no_numbers || t.current_number.empty() ? t.current_title
                                                                 : t.current_number;
    } else if (fmt() == Format::info) {
        where = toc::current_node() > 0 ? toc::info_node_title(toc::current_node()) : "Top";
    }
    str::trim(where);
    return where;
}

// The text of an entry in the current format, mirrored when asked for, and the entries of
// the own index. Lines are joined by line feeds.
std::string process(Keys keys) {
    for (int i = 0; i < keys.count; ++i) prepare(keys.k[i]);
    std::string text = entry_form(keys.k, keys.count);
    // Mirroring applies to exactly two keys. In TeX, "file" and "open" then give \index{file!open}
    // and, after a line feed, \index{open!file}.
    const bool mirror = keys.count == 2 && switches.use_mirrored_indices;
    if (mirror && fmt() != Format::hh && !text.empty()) {
        const std::string swapped[3] = {keys.k[1], keys.k[0], {}};
        // RTF entries run on without a break, because index_write_text sends them out as running
        // text.
        text += is_rtf_family(fmt()) ? "" : "\n";
        text += entry_form(swapped, 2);
    }
    if (fmt() == Format::asc || fmt() == Format::info) {
        // The keys stored here have already been prepared, so in info they may contain Texinfo
        // escapes; texinfo_cut allows for that when the menu is written.
        index_add_entry(keys.k[0], keys.k[1], keys.k[2]);
        if (mirror) index_add_entry(keys.k[1], keys.k[0], "");
    }
    // The flag is set for each processed entry, even if the format has no markup for it.
    settings.index_used = true;
    return text;
}

// The place is part of the key, so entries with equal words are ordered by where they occur:
// "file, open, 2.1".
std::string sort_key(const IndexEntry& e) {
    std::string s = e.key1;
    if (e.depth >= 1) s += ", " + e.key2;
    if (e.depth == 2) s += ", " + e.key3;
    s += ", ";
    s += e.where;
    return s;
}

std::string index_word() {
    std::string w = lang_state.words.index;
    chr::recode(w, 1, chr::kSystem);
    return w;
}

// Cuts a Texinfo text to at most `limit` bytes without splitting an "@" escape or leaving a
// braced command open, either of which makeinfo would reject.
void texinfo_cut(std::string& text, size_t limit) {
    if (text.size() <= limit) return;
    size_t keep = limit;
    // Works as a stack: a closing brace removes the latest entry, so the front is always the
    // outermost command still open.
    std::vector<size_t> open;  // where each unclosed "@command{" starts
    const size_t n = text.size();
    for (size_t i = 0; i < limit;) {
        if (text[i] == '@') {
            if (i + 1 < n && (text[i + 1] == '@' || text[i + 1] == '{' || text[i + 1] == '}')) {
                // "@@", "@{" and "@}" count as one unit. With a limit of 34, an escape starting at
                // byte 33 would end at 35, so the text is cut to 33.
                if (i + 2 > limit) {
                    keep = i;
                    break;
                }
                i += 2;
                continue;
            }
            size_t j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
            const bool braced = j < n && text[j] == '{';
            // The opening brace belongs to the command. "@code{" starting at byte 30 would end at
            // 36, past a limit of 34, so the whole command is dropped.
            const size_t end = braced ? j + 1 : j;
            if (end > limit) {
                keep = i;
                break;
            }
            if (braced) open.push_back(i);
            i = end;
            continue;
        }
        if (text[i] == '}' && !open.empty()) open.pop_back();
        ++i;
    }
    // A command whose closing brace lies behind the cut is removed from its "@" on. If "@code{"
    // starts at byte 20 and is still open at the limit, 20 bytes remain.
    if (!open.empty()) keep = std::min(keep, open.front());
    text.resize(keep);
}

void write_info_menu() {
    out_line("@ifinfo");
    const std::string word = index_word();
    out_line("@node " + word + ", , , Top");
    out_line("@chapter " + word);
    out_line("");
    out_line("@menu");
    std::string previous;
    int repeat = 1;
    for (const IndexEntry& e : index_state.entries) {
        const std::string k[3] = {e.key1, e.key2, e.key3};
        std::string text = joined(k, e.depth + 1, ", ");
        // A colon ends the entry name in an Info menu, so the text itself must not contain one.
        str::delete_all(text, ":");
        texinfo_cut(text, 34);
        std::string shown = text;
        // The comparison uses the cut text, so different long entries that shrink to the same 34
        // bytes are numbered too. It looks only at the previous entry and therefore relies on the
        // sorting. The first repeat gets " (2)", which just fills the 38 columns below.
        if (text == previous) {
            shown += str::strf(" (%d)", ++repeat);
        } else {
            repeat = 1;
            previous = text;
        }
        out_line(str::strf("* %-38s:%s.", shown.c_str(), e.where.c_str()));
    }
    out_line("@end menu");
    out_line("@end ifinfo");
    out_line("");
}

void write_ascii_listing() {
    out_line("");
    const std::string word = index_word();
    if (switches.use_style_book) {
        out_char_line('=', settings.parwidth);
        out_line(word);
        out_char_line('=', settings.parwidth);
    } else {
        out_line(word);
        out_char_line('*', static_cast<int>(word.size()));
    }
    // The line is held back because the next entry may only add another place to it. "file" in 1,
    // then "file, open" in 2 and in 3, print as "file, 1" and an indented "open, 2, 3".
    std::string pending;  // the last text, still without its line end
    bool open = false;
    auto end_pending = [&] {
        if (open) out_line(pending);
        pending.clear();
        open = false;
    };
    auto start_pending = [&](const std::string& text) {
        end_pending();
        pending = text;
        open = true;
    };
    const IndexEntry* prev = nullptr;
    for (const IndexEntry& e : index_state.entries) {
        if (!prev || e.letter != prev->letter) {
            end_pending();
            out_line("");
            // Clearing prev makes the comparisons below fail, so the first entry of a letter group
            // prints its keys in full.
            prev = nullptr;
        }
        // Each test includes the one before it, and the depth checks keep a key from matching a
        // level the previous entry did not have.
        const bool same1 = prev && e.key1 == prev->key1;
        const bool same2 = same1 && prev->depth >= 1 && e.key2 == prev->key2;
        const bool same3 = same2 && prev->depth >= 2 && e.key3 == prev->key3;
        const std::string at = ", " + e.where;
        switch (e.depth) {
        case 0:
            // Places are added only to a line of the same depth. If the previous entry had
            // subkeys, the pending line belongs to a subkey and the word starts a new line.
            if (same1 && prev->depth == 0) pending += at;
            else start_pending(e.key1 + at);
            break;
        case 1:
            if (same2 && prev->depth == 1) {
                pending += at;
            } else if (same1) {
                start_pending("     " + e.key2 + at);
            } else {
                // The main key has no line yet, so it is printed without a place, as a head for
                // the indented subkey.
                end_pending();
                out_line(e.key1);
                start_pending("     " + e.key2 + at);
            }
            break;
        default:
            if (same3) {
                pending += at;
            } else if (same2) {
                start_pending("        " + e.key3 + at);
            } else if (same1) {
                end_pending();
                out_line("     " + e.key2);
                start_pending("        " + e.key3 + at);
            } else {
                end_pending();
                out_line(e.key1);
                out_line("     " + e.key2);
                start_pending("        " + e.key3 + at);
            }
            break;
        }
        prev = &e;
    }
    // The last line is still pending when the loop ends and would otherwise be lost.
    end_pending();
}

}  // namespace

void index_write_text(const std::string& text) {
    if (text.empty()) return;
    // RTF entries go into the running text without a line end; the other formats get one output
    // line for each line feed-separated part.
    if (is_rtf_family(fmt())) {
        out_text(text);
        return;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out_line(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
}

void cmd_index() {
    if (switches.no_index) return;
    std::string argument = parameters();
    Keys keys = split_keys(argument);
    // A parameter made up only of separators or blanks also ends here, since empty keys are not
    // counted.
    if (keys.count == 0) {
        msg::msg_error("missing parameter(s) at %s", "!index");
        return;
    }
    index_write_text(process(std::move(keys)));
}

void index_entry(std::string_view k1, std::string_view k2, std::string_view k3) {
    index_write_text(index_entry_text(k1, k2, k3));
}

// Returns the markup for the caller to place, but the entry is recorded during the call, so call
// it once per entry. Without usable keys it returns an empty text and reports nothing, unlike
// cmd_index.
std::string index_entry_text(std::string_view k1, std::string_view k2, std::string_view k3) {
    if (switches.no_index) return {};
    Keys keys = make_keys(k1, k2, k3);
    if (keys.count == 0) return {};
    return process(std::move(keys));
}

void index_add_entry(std::string_view k1, std::string_view k2, std::string_view k3) {
    if (switches.no_index || !switches.use_kiv_index || k1.empty()) return;
    IndexEntry e;
    e.key1 = k1;
    e.key2 = k2;
    e.key3 = k3;
    // Styles are stripped before the cut, so markers do not use up the key length.
    for (std::string* k : {&e.key1, &e.key2, &e.key3}) {
        strip_all_styles(*k);
        cut_key(*k, kIndexKeyLength);
    }
    // If stripping leaves the key empty, index 0 of a std::string still yields a zero byte, and
    // the entry lands in the "*" group.
    unsigned char c = static_cast<unsigned char>(e.key1[0]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    e.letter = (c >= 'A' && c <= 'Z') ? static_cast<char>(c) : '*';
    e.depth = e.key2.empty() ? 0 : (e.key3.empty() ? 1 : 2);
    // A third key without a second one is dropped, so depth describes exactly the keys in use.
    if (e.depth == 0) e.key3.clear();
    // The place is taken at the moment of the call, so an entry must be added while its section is
    // still the current one.
    e.where = place();
    index_state.entries.push_back(std::move(e));
}

// Keys beyond count are ignored. The result spans three lines, which index_write_text later
// separates.
std::string index_keyword_object(int count, std::string_view k1, std::string_view k2,
                                 std::string_view k3) {
    std::string value(k1);
    if (count >= 2) value += ", " + std::string(k2);
    if (count >= 3) value += ", " + std::string(k3);
    return "<OBJECT type=\"application/x-oleobject\" "
           "classid=\"clsid:1e2a7bd0-dab9-11d0-b93a-00c04fc99f9e\">\n"
           "\t<param name=\"Keyword\" value=\"" +
           value + "\">\n</OBJECT>";
}

void index_sort() {
    if (!switches.use_kiv_index || index_state.entries.empty()) return;
    cli::show_status("");
    cli::show_status("");
    cli::show_status("Sorting index...");
    std::vector<IndexEntry>& v = index_state.entries;
    // The keys are built once; comparing std::string compares bytes as unsigned characters.
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) order.emplace_back(sort_key(v[i]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<IndexEntry> sorted;
    sorted.reserve(v.size());
    // Each position occurs once in order, so every entry is moved exactly once. The sort keys are
    // separate copies and do not suffer from the moves.
    for (const auto& o : order) sorted.push_back(std::move(v[o.second]));
    v.swap(sorted);
}

void index_write() {
    if (switches.no_index || !settings.index_used) return;
    switch (fmt()) {
    case Format::tex: case Format::pdf: out_line("\\printindex"); break;
    case Format::info:
        // Sorting has to come before the menu is written, because the numbering of repeats
        // compares neighbours only. The listing for asc depends on it in the same way.
        index_sort();
        out_line("");
        out_line("@iftex");
        out_line("@unnumbered Index");
        out_line("@printindex cp");
        out_line("@end iftex");
        out_line("");
        if (switches.use_kiv_index && !index_state.entries.empty()) write_info_menu();
        break;
    case Format::asc:
        index_sort();
        if (switches.use_kiv_index && !index_state.entries.empty()) write_ascii_listing();
        break;
    default: break;
    }
}

}  // namespace kiv
