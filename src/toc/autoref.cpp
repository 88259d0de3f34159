// Automatic references: names of targets found in running text become links to them.
//
// The result is that of the plain rule "repeatedly take the longest name that occurs (the
// earlier target on ties) at its first occurrence standing between word boundaries, protect
// it behind a marker, and at the end put the links in place of the markers". Instead of
// searching the text for every target name in turn, one trie over all names is followed from
// every position where a name may start (the text's start and every byte behind a boundary),
// so a scan costs the length of the text and not the number of targets times it. Where no
// replacement can change what the other occurrences allow (nearly always), the occurrences
// the rule takes are picked from those found and the links put in place in one pass over the
// text. Otherwise the occurrences found are kept while the text's names are replaced one by
// one; after each replacement only the few bytes around the marker are looked at again. The
// trie is built at the first scan after the label table has changed (in practice once, at the
// start of pass 2). In a format that forms no links a scan leaves every text as it is; it is
// made only where the check of unreferenced labels asks which targets the texts name.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chr/byte_search.h"
#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "kiv/format.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "toc/refs_internal.h"
#include "toc/toc.h"

namespace toc {

namespace {

constexpr char kEsc = '\x1B';
constexpr char kMarkerCode = '\x02';
// Marker bytes 0x21 + slot for slots 0..200; 93 and 94 would give "~" and DEL.
constexpr int kSlots = 201;
constexpr int kUsableSlots = kSlots - 2;

struct Node {
    int first_child = 0;  // children are consecutive nodes, sorted by their byte
    int pattern = -1;     // the distinct name ending here, -1 for none
    // A node with a single child starts a chain: the bytes down to the first node below that
    // ends a name or branches (`chain_end`), compared with the text at once.
    int chain_end = -1;
    int chain_from = 0;  // where the chain's bytes lie in `ReferenceIndex::chain_bytes`
    unsigned short chain_length = 0;
    unsigned short child_count = 0;
    unsigned char byte = 0;
    // The first child's byte, and whether the children's bytes follow each other without a
    // gap (a single child, the digits of numbered names): such a child is found by its
    // distance from the first.
    unsigned char low_byte = 0;
    bool dense = true;
};

enum class MarkupKind { none, sgml, rtf, tex, ipf, guide };

// The bytes that may open markup of a kind (or an internal code, ESC); every other byte is
// stepped over by the mask scan without a look.
constexpr chr::ByteSet make_openers(MarkupKind kind) {
    chr::ByteSet o{};
    o[static_cast<unsigned char>(kEsc)] = true;
    switch (kind) {
    case MarkupKind::sgml: o['<'] = o['&'] = true; break;
    case MarkupKind::rtf: case MarkupKind::tex: o['\\'] = true; break;
    case MarkupKind::ipf: o[':'] = o['&'] = true; break;
    case MarkupKind::guide: o['@'] = true; break;
    case MarkupKind::none: break;
    }
    return o;
}

// The trie of the distinct target names; rebuilt whenever the number of targets differs from
// the one it was built for.
struct ReferenceIndex {
    int built_for = -1;
    std::vector<Node> nodes;  // nodes[0] is the root
    std::vector<int> length;  // pattern -> length of its name
    int longest = 0;          // the longest name's length
    std::array<int, 256> root_next{};
    chr::ByteSet starts_name{};            // the bytes some name starts with
    std::string chain_bytes;               // the bytes of all chains, one after the other
    chr::ByteSet ends_name{};              // the bytes some name ends with
    bool names_hold_marker_bytes = false;  // some name holds an ESC or a marker's code byte
    bool names_hold_tilde_bytes = false;   // some name holds a byte that tilde forms change
    // The searches of a scan, made with the trie, so that a run without automatic references
    // does not make them: the bytes that start a name, and those that may open markup.
    struct Searches {
        chr::ByteSearch starts;
        std::array<chr::ByteSearch, 6> openers;  // by MarkupKind
    };
    std::optional<Searches> search;
    // Whether the scans are needed at all (see `ready_index`), known for a number of targets,
    // an output format and the check switch.
    int needed_for = -1;
    kiv::Format needed_format = kiv::Format::asc;
    bool needed_check = false;
    bool scans_needed = true;
};

ReferenceIndex index_state;

// The word-boundary bytes allowed before and after a name.
constexpr std::array<bool, 256> make_boundaries() {
    std::array<bool, 256> b{};
    for (int c = 0x21; c <= 0x2F; ++c) b[c] = true;
    for (int c = 0x3A; c <= 0x40; ++c) b[c] = true;
    for (int c = 0x5B; c <= 0x60; ++c) b[c] = true;
    for (int c = 0x7B; c <= 0x7E; ++c) b[c] = true;
    b[0x1B] = b[' '] = b[0x17] = b[0x18] = b[0x19] = true;
    return b;
}
constexpr std::array<bool, 256> kBoundary = make_boundaries();

unsigned char byte_at(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// The child of node `n` (not the root) for byte `c`, -1 for none.
int child_of(const Node* nodes, const Node& n, unsigned char c) {
    if (n.dense) {
        // A byte below the first child's wraps to a large distance.
        const unsigned distance = static_cast<unsigned>(c - n.low_byte);
        return distance < n.child_count ? n.first_child + static_cast<int>(distance) : -1;
    }
    int lo = n.first_child, hi = n.first_child + n.child_count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        unsigned char b = nodes[mid].byte;
        if (b == c) return mid;
        if (b < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

// A run of names sharing the prefix that trie node `node` stands for: run[lo, hi) of the
// build, names of `depth` bytes and more.
struct Range {
    int node;
    size_t lo, hi, depth;
};

// Where every name of a run goes on with the same bytes for a while (names share long
// prefixes: "Widget 17", "Widget 18"), makes those bytes a chain of single-child nodes at once,
// found by comparing each name with the first, and moves the run to the chain's end.
void descend_shared_bytes(ReferenceIndex& x, const std::vector<std::string_view>& name,
                          const std::vector<int>& run, Range& r) {
    if (r.lo == r.hi) return;
    const std::string_view first = name[static_cast<size_t>(run[r.lo])];
    size_t shared = first.size() - r.depth;
    for (size_t i = r.lo + 1; i < r.hi && shared > 0; ++i) {
        const std::string_view n = name[static_cast<size_t>(run[i])];
        const size_t limit = std::min(shared, n.size() - r.depth);
        size_t k = 0;
        while (k < limit && n[r.depth + k] == first[r.depth + k]) ++k;
        shared = k;
    }
    int parent = r.node;
    for (size_t k = 0; k < shared; ++k) {
        const unsigned char c = byte_at(first, r.depth + k);
        const int id = static_cast<int>(x.nodes.size());
        Node child;
        child.byte = c;
        x.nodes.push_back(child);
        if (parent == 0) {
            x.root_next[c] = id;
            x.starts_name[c] = true;
        }
        Node& p = x.nodes[static_cast<size_t>(parent)];
        p.first_child = id;
        p.child_count = 1;
        p.low_byte = c;
        parent = id;
    }
    r.node = parent;
    r.depth += shared;
}

// Gives node `at`, which stands for the first `depth` bytes of `name` and has no other name
// below it, the rest of that name as single children, the last of them ending `pattern`.
void complete_single_name(ReferenceIndex& x, int at, std::string_view name, size_t depth,
                          int pattern) {
    for (size_t k = depth; k < name.size(); ++k) {
        const unsigned char c = byte_at(name, k);
        const int id = static_cast<int>(x.nodes.size());
        Node child;
        child.byte = c;
        x.nodes.push_back(child);
        Node& p = x.nodes[static_cast<size_t>(at)];
        p.first_child = id;
        p.child_count = 1;
        p.low_byte = c;
        at = id;
    }
    x.nodes[static_cast<size_t>(at)].pattern = pattern;
}

// Gives every node with a single child its chain. The nodes of a chain below its top (a single
// child each, ending no name) hold the rest of the same chain, so the bytes of a chain are
// stored once. Parents come before their children in the list, so a chain is met at its top.
void link_chains(ReferenceIndex& x) {
    constexpr size_t kLongestChain = 0xFFFF;
    x.chain_bytes.clear();
    std::vector<int> path;
    for (size_t top = 0; top < x.nodes.size(); ++top) {
        if (x.nodes[top].child_count != 1 || x.nodes[top].chain_end >= 0) continue;
        path.assign(1, static_cast<int>(top));
        const int from = static_cast<int>(x.chain_bytes.size());
        int at = x.nodes[top].first_child;
        while (true) {
            const Node& n = x.nodes[static_cast<size_t>(at)];
            x.chain_bytes += static_cast<char>(n.byte);
            if (n.pattern >= 0 || n.child_count != 1 || path.size() == kLongestChain) break;
            path.push_back(at);
            at = n.first_child;
        }
        for (size_t k = 0; k < path.size(); ++k) {
            Node& n = x.nodes[static_cast<size_t>(path[k])];
            n.chain_end = at;
            n.chain_from = from + static_cast<int>(k);
            n.chain_length = static_cast<unsigned short>(path.size() - k);
        }
    }
}

// Builds the trie breadth first. Each node stands for the run of names sharing its prefix;
// the run is split by the byte behind the prefix with a counting pass, so the names are never
// sorted as whole strings, and a run whose names all go on with the same byte (the common
// case: names share long prefixes) is passed down unchanged. Children come out in byte order.
void build_trie(ReferenceIndex& x) {
    const detail::LabelNames& names = detail::label_names;
    const size_t count = names.first_entry.size();
    std::vector<std::string_view> name(count);  // pattern -> its name
    std::vector<int> run(count);                // pattern numbers, grouped run by run
    x.length.resize(count);
    x.longest = 0;
    x.ends_name.fill(false);
    x.names_hold_marker_bytes = false;
    size_t name_bytes = 0;
    for (size_t p = 0; p < count; ++p) {
        name[p] = label(names.first_entry[p]).name();
        name_bytes += name[p].size();
        run[p] = static_cast<int>(p);
        x.length[p] = static_cast<int>(name[p].size());
        x.longest = std::max(x.longest, x.length[p]);
        if (!name[p].empty()) x.ends_name[byte_at(name[p], name[p].size() - 1)] = true;
    }
    auto byte_of = [&](size_t i, size_t depth) {
        return byte_at(name[static_cast<size_t>(run[i])], depth);
    };

    // No trie has more nodes than its names have bytes, and one: room made at once is touched
    // only as far as the nodes go, instead of the whole table being copied as it grows.
    x.nodes.clear();
    x.nodes.reserve(name_bytes + 1);
    x.nodes.emplace_back();
    x.root_next.fill(-1);
    x.starts_name.fill(false);
    std::vector<Range> queue{{0, 0, count, 0}};
    std::vector<int> scratch(count);
    std::array<size_t, 256> bucket{};  // byte -> names going on with it, then where they go
    std::vector<unsigned char> present;
    std::array<uint64_t, 4> seen{};  // the bytes met in a run, a bit each
    struct Single {
        int node, pattern;
    };
    std::vector<Single> singles;  // children below which only one name lies
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        Range r = queue[qi];
        descend_shared_bytes(x, name, run, r);
        // One pass: the name that ends here (names are distinct: at most one) and the bytes
        // the others go on with.
        present.clear();
        size_t lo = r.lo;
        for (size_t i = r.lo; i < r.hi; ++i) {
            if (name[static_cast<size_t>(run[i])].size() == r.depth) {
                x.nodes[static_cast<size_t>(r.node)].pattern = run[i];
                std::swap(run[i], run[lo++]);
                continue;
            }
            const unsigned char c = byte_of(i, r.depth);
            if (bucket[c]++ == 0) seen[c >> 6] |= uint64_t{1} << (c & 63);
        }
        // The bytes met, in byte order.
        for (size_t w = 0; w < seen.size(); ++w) {
            for (uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
                present.push_back(static_cast<unsigned char>(64 * w + std::countr_zero(bits)));
            seen[w] = 0;
        }
        // Group the rest by that byte, in byte order (nothing to move when all go on alike).
        size_t at = lo;
        for (unsigned char c : present) {
            const size_t n = bucket[c];
            bucket[c] = at;
            at += n;
        }
        const int first = static_cast<int>(x.nodes.size());
        if (present.size() > 1) {
            for (size_t i = lo; i < r.hi; ++i) scratch[bucket[byte_of(i, r.depth)]++] = run[i];
            std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(lo),
                      scratch.begin() + static_cast<std::ptrdiff_t>(r.hi),
                      run.begin() + static_cast<std::ptrdiff_t>(lo));
        } else if (!present.empty()) {
            bucket[present[0]] = r.hi;
        }
        // Each bucket now holds the end of its group. A group of one name gets the rest of its
        // bytes at once (once all children stand side by side), without a run of its own.
        size_t from = lo;
        singles.clear();
        for (unsigned char c : present) {
            Node child;
            child.byte = c;
            const int id = static_cast<int>(x.nodes.size());
            x.nodes.push_back(child);
            if (r.node == 0) {
                x.root_next[c] = id;
                x.starts_name[c] = true;
            }
            if (bucket[c] - from == 1)
                singles.push_back({id, run[from]});
            else
                queue.push_back({id, from, bucket[c], r.depth + 1});
            from = bucket[c];
            bucket[c] = 0;
        }
        Node& n = x.nodes[static_cast<size_t>(r.node)];
        n.first_child = first;
        n.child_count = static_cast<unsigned short>(present.size());
        if (!present.empty()) {
            n.low_byte = present.front();
            n.dense = present.back() - present.front() + 1 == static_cast<int>(present.size());
        }
        for (const Single& one : singles)
            complete_single_name(x, one.node, name[static_cast<size_t>(one.pattern)],
                                 r.depth + 1, one.pattern);
    }
    x.names_hold_tilde_bytes = false;
    for (const Node& n : x.nodes) {
        if (n.byte == static_cast<unsigned char>(kEsc) || n.byte == kMarkerCode)
            x.names_hold_marker_bytes = true;
        if (n.byte == '~' || n.byte == chr::kNbspMark || n.byte == chr::kTildeMark)
            x.names_hold_tilde_bytes = true;
    }
    using chr::ByteSearch;
    x.search.emplace(ReferenceIndex::Searches{
        ByteSearch(x.starts_name),
        {ByteSearch(make_openers(MarkupKind::none)), ByteSearch(make_openers(MarkupKind::sgml)),
         ByteSearch(make_openers(MarkupKind::rtf)), ByteSearch(make_openers(MarkupKind::tex)),
         ByteSearch(make_openers(MarkupKind::ipf)),
         ByteSearch(make_openers(MarkupKind::guide))}});
    link_chains(x);
}

// Whether a scan may change a text. In a format that forms no links every link is the name
// as it stands in the text, so the text stays as it is (a replaced name is put back as it
// was), unless a name holds a byte that tilde forms change, or an ESC or a marker's code byte
// that could meet the markers of the marker-by-marker rule.
bool scan_may_change_text() {
    if (!detail::links_are_shown_names()) return true;
    constexpr chr::ByteSet kChanging = chr::byte_set(
        {'~', chr::kNbspMark, chr::kTildeMark, static_cast<unsigned char>(kEsc), kMarkerCode});
    const detail::LabelNames& names = detail::label_names;
    for (size_t p = 0; p < names.first_entry.size(); ++p) {
        const std::string_view name = label(names.first_entry[p]).name();
        if (chr::find_byte_in(name, 0, kChanging) < name.size()) return true;
    }
    return false;
}

// The trie for the scans, built at the first scan after the label table has changed (it holds
// `labels` targets now); null
// where the scans are not needed: a scan that leaves the text as it is only notes which
// targets are named, and only the check of unreferenced labels asks.
const ReferenceIndex* ready_index(int labels) {
    ReferenceIndex& x = index_state;
    // HTML links every name it finds: only the other formats are asked.
    if (!kiv::is_html(kiv::fmt())) {
        if (x.needed_for != labels || x.needed_format != kiv::fmt() ||
            x.needed_check != kiv::options.check) {
            x.needed_for = labels;
            x.needed_format = kiv::fmt();
            x.needed_check = kiv::options.check;
            x.scans_needed = kiv::options.check || scan_may_change_text();
        }
        if (!x.scans_needed) return nullptr;
    }
    if (x.built_for != labels) {
        x.built_for = labels;
        build_trie(x);
    }
    return &x;
}

// The first entry of the pattern that the scan may link: every entry when forced, else the
// first one whose node does not refuse automatic links.
int eligible_entry(int pattern, bool forced) {
    const detail::LabelNames& names = detail::label_names;
    int e = names.first_entry[static_cast<size_t>(pattern)];
    if (forced) return e;
    while (e != 0 && label(e).ignore_links) e = names.next_same[static_cast<size_t>(e)];
    return e;
}

// An occurrence at `pos` starts behind ESC and a code byte: the start of an internal code or
// of a protection marker, where no name may begin.
bool inside_code(std::string_view t, size_t pos) {
    if (pos < 2 || t[pos - 2] != kEsc) return false;
    unsigned char c = byte_at(t, pos - 1);
    return c < 8 || c >= 128;
}

// The kind of markup the output format writes.
MarkupKind markup_kind() {
    switch (kiv::fmt()) {
    case kiv::Format::html: case kiv::Format::hh: case kiv::Format::ldoc: return MarkupKind::sgml;
    case kiv::Format::rtf: case kiv::Format::win: case kiv::Format::aqv: case kiv::Format::wh4:
        return MarkupKind::rtf;
    case kiv::Format::tex: case kiv::Format::pdf: return MarkupKind::tex;
    case kiv::Format::ipf: return MarkupKind::ipf;
    case kiv::Format::stg: case kiv::Format::amg: return MarkupKind::guide;
    default: return MarkupKind::none;
    }
}

// The bytes of the line that belong to the output format's own markup, which a name must not
// overlap: HTML and SGML tags and entities, RTF and TeX control words, IPF tags and symbols,
// ST-Guide and AmigaGuide commands. The text's own special characters are escaped by then
// ("<" is "&lt;", "\\" a control symbol, ":" in IPF "&colon."), so every such start byte
// that is left opens markup. Internal codes (ESC, code, byte, ESC) are stepped over whole.
//
// The bytes [from, end) of one piece of markup.
struct Span {
    size_t from, end;
};

// Adds to `spans` (in text order) the markup of the kind that the scan meets from `from`, a
// point where it stands, until it reaches `until`, and returns where it then stands. The scan
// runs left to right and what it finds depends only on where it stands, so it may stop at any
// point and go on later: it needs to go only as far as the last occurrence looked at.
size_t markup_mask(std::string_view t, std::vector<Span>& spans, MarkupKind kind,
                   const chr::ByteSearch& opens, size_t from, size_t until) {
    using Kind = MarkupKind;
    if (kind == Kind::none) return t.size();
    auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto is_alnum = [&](char c) { return is_alpha(c) || (c >= '0' && c <= '9'); };
    auto mark = [&](size_t first, size_t end) {
        spans.push_back({first, std::min(end, t.size())});
    };
    const size_t n = t.size();
    until = std::min(until, n);
    size_t i = from;
    while (i < until) {
        // The bytes stepped over open nothing: the scan stands at each of them in turn.
        i = opens.find(t.substr(0, until), i);
        if (i >= until) break;
        const char c = t[i];
        if (c == kEsc && i + 3 < n && t[i + 3] == kEsc) {
            i += 4;
            continue;
        }
        size_t end = i;
        switch (kind) {
        case Kind::sgml:
            if (c == '<') {
                end = t.find('>', i);
                end = end == std::string_view::npos ? n : end + 1;
            } else if (c == '&') {
                size_t k = i + 1;
                while (k < n && (is_alnum(t[k]) || t[k] == '#')) ++k;
                if (k < n && t[k] == ';') end = k + 1;
            }
            break;
        case Kind::rtf:
        case Kind::tex:
            if (c == '\\' && i + 1 < n) {
                size_t k = i + 1;
                if (is_alpha(t[k])) {
                    while (k < n && is_alpha(t[k])) ++k;
                    if (kind == Kind::rtf) {
                        if (k < n && t[k] == '-') ++k;
                        while (k < n && t[k] >= '0' && t[k] <= '9') ++k;
                    }
                    end = k;
                } else if (kind == Kind::rtf && t[k] == '\'' && k + 2 < n) {
                    end = k + 3;
                } else {
                    end = k + 1;
                }
            }
            break;
        case Kind::ipf:
            if ((c == ':' || c == '&') && i + 1 < n && is_alpha(t[i + 1])) {
                size_t k = t.find('.', i);
                end = k == std::string_view::npos ? n : k + 1;
            }
            break;
        case Kind::guide:
            if (c == '@' && i + 1 < n && t[i + 1] == '{') {
                size_t k = t.find('}', i);
                end = k == std::string_view::npos ? n : k + 1;
            }
            break;
        case Kind::none: break;
        }
        if (end > i) {
            mark(i, end);
            i = end;
        } else {
            ++i;
        }
    }
    return i;
}

// Whether t[pos, pos + len) meets a piece of markup; most texts have none.
bool overlaps(const std::vector<Span>& spans, size_t pos, size_t len) {
    const auto after = std::upper_bound(spans.begin(), spans.end(), pos,
                                        [](size_t p, const Span& s) { return p < s.end; });
    return after != spans.end() && after->from < pos + len;
}

// Whether an occurrence of entry `e`'s name at `pos` (length `len`) stands between word
// boundaries outside internal codes. An occurrence inside a code is passed over together with
// the byte behind its start, so an occurrence of the same name one byte later does not count
// either. Reads the text from pos - 3 to pos + len.
bool stands_alone(std::string_view t, size_t pos, size_t len, int e) {
    if (inside_code(t, pos)) return false;
    if (pos >= 1 && inside_code(t, pos - 1) && t.compare(pos - 1, len, label(e).name()) == 0)
        return false;
    if (pos > 0 && !kBoundary[byte_at(t, pos - 1)]) return false;
    if (pos + len < t.size() && !kBoundary[byte_at(t, pos + len)]) return false;
    return true;
}

struct Candidate {
    size_t pos = 0;
    int length = 0;
    int entry = 0;
};

// The longest name (the earliest entry on ties, then the earliest position); entry 0 for none.
Candidate best_of(const std::vector<Candidate>& list) {
    Candidate b;
    for (const Candidate& c : list)
        if (b.entry == 0 || c.length > b.length ||
            (c.length == b.length && (c.entry < b.entry || (c.entry == b.entry && c.pos < b.pos))))
            b = c;
    return b;
}

// A link put in place of an occurrence (`length` bytes at `pos`) by `link_in_one_pass`; its
// text lies in the scan's buffer of replacements.
struct PlacedLink {
    size_t pos, length;
    size_t link_from, link_size;
};

// A replaced name: its marker in the text, what takes the marker's place at the end, and
// where the marker stands.
// A marker standing for a link; the link's text lies in the scan's buffer of replacements.
struct Slot {
    std::string marker;
    size_t replacement_from, replacement_size;
    size_t pos;
};

// The occurrences of names in one text that the scan may link, kept from one link to the
// next. Replacing a name by its marker changes only the bytes it covered, and whether an
// occurrence may be linked depends only on the bytes from three before it to one behind it,
// so after a replacement only the occurrences near the marker are looked for again; the text
// is walked in full once (and again only when the markup mask cannot be patched, see
// `replaced`).
class Candidates {
public:
    // The lists of a scan (and its slots) are kept between texts, so that their room is
    // reused.
    struct Storage {
        std::vector<Candidate> list;
        std::vector<Span> markup;
        std::vector<Slot> slots;
        std::string replacements;  // the links of the slots, one after the other
        std::vector<Candidate> remaining, chosen;  // for `choose_in_place`
        std::vector<PlacedLink> placed;            // for `link_in_one_pass`
        std::string result;                        // the linked text of `link_in_one_pass`
    };

    const std::vector<Candidate>& list() const { return list_; }

    Candidates(const ReferenceIndex& x, bool forced, Storage& storage)
        : x_(x), forced_(forced), list_(storage.list), markup_(storage.markup) {}

    // Walks the whole text.
    void collect_all(std::string_view t) {
        list_.clear();
        have_markup_ = false;
        collect(t, 0, t.size(), 0);
    }

    // The longest name (the earliest entry on ties) at its first occurrence; entry 0 for none.
    Candidate best() const { return best_of(list_); }

    // The name at `pos` (`len` bytes) of the text before has been replaced by a marker of
    // `marker_len` bytes; `t` is the text after. `covered_esc` tells whether an ESC lay in the
    // replaced bytes or in the three before them.
    void replaced(std::string_view t, size_t pos, size_t len, size_t marker_len,
                  bool covered_esc) {
        const size_t old_end = pos + len;
        if (have_markup_ && !patch_markup(t, pos, len, marker_len, covered_esc)) {
            collect_all(t);
            return;
        }
        // Drop the occurrences whose bytes, or the bytes their test reads, were replaced;
        // move the later ones.
        size_t kept = 0;
        for (const Candidate& c : list_) {
            const size_t c_end = c.pos + static_cast<size_t>(c.length);
            if (c.pos <= old_end + 2 && c_end >= pos) continue;
            Candidate moved = c;
            if (moved.pos > pos) moved.pos = moved.pos - len + marker_len;
            list_[kept++] = moved;
        }
        list_.resize(kept);
        // Look again at every occurrence whose tested bytes meet the marker.
        const size_t first_start = pos - std::min(pos, static_cast<size_t>(x_.longest));
        collect(t, first_start, pos + marker_len + 2, pos);
    }

private:
    // Adds the occurrences that start from `first_start` to `last_start`, end at or after
    // `first_end` and may be linked. A name may start only at the text's start or behind a
    // boundary byte, so only those positions are looked at; from each, the trie is followed
    // along the text for as long as some name continues it.
    void collect(std::string_view t, size_t first_start, size_t last_start, size_t first_end) {
        const size_t n = t.size();
        last_start = std::min(last_start, n - 1);
        if (first_start > last_start) return;
        // The bytes that start no name are passed over by blocks.
        const std::string_view part = t.substr(first_start, last_start + 1 - first_start);
        x_.search->starts.for_each(part, [&](size_t j) {
            follow(t, first_start + j, first_end);
            return true;
        });
    }

    // Follows the trie along the text from `s`, a byte some name starts with, and adds the
    // names found there that end at or after `first_end`. Kept out of the search loop, which
    // then keeps its tables in registers.
    [[gnu::noinline]] void follow(std::string_view t, size_t s, size_t first_end) {
        if (s > 0 && !kBoundary[byte_at(t, s - 1)]) return;
        const size_t n = t.size();
        const Node* const nodes = x_.nodes.data();
        int node = x_.root_next[byte_at(t, s)];
        for (size_t i = s; node >= 0;) {
            const Node& at = nodes[node];
            // Most names found end inside a longer word ("Widget 1" in "Widget 12"): only a
            // name that ends before a boundary is looked at further.
            if (at.pattern >= 0 && i + 1 >= first_end &&
                (i + 1 == n || kBoundary[byte_at(t, i + 1)]))
                consider(t, s, at.pattern);
            if (at.chain_length > 0) {
                // No name ends inside a chain: the text goes on with all of it or stops here.
                const size_t len = at.chain_length;
                if (n - (i + 1) < len ||
                    std::memcmp(t.data() + i + 1, x_.chain_bytes.data() + at.chain_from, len) != 0)
                    break;
                i += len;
                node = at.chain_end;
                continue;
            }
            if (++i == n) break;
            node = child_of(nodes, at, byte_at(t, i));
        }
    }

    // Adds the occurrence of pattern `p` at `pos`, followed by a boundary or the text's end,
    // if it may be linked. Kept out of the walk, which it would crowd.
    [[gnu::noinline]] void consider(std::string_view t, size_t pos, int p) {
        const size_t len = static_cast<size_t>(x_.length[static_cast<size_t>(p)]);
        const int e = eligible_entry(p, forced_);
        if (e == 0 || !stands_alone(t, pos, len, e)) return;
        if (!have_markup_) {
            markup_.clear();
            markup_kind_ = markup_kind();
            markup_scanned_ = 0;
            have_markup_ = true;
        }
        if (markup_scanned_ < pos + len) {
            const chr::ByteSearch& opens = x_.search->openers[static_cast<size_t>(markup_kind_)];
            markup_scanned_ =
                markup_mask(t, markup_, markup_kind_, opens, markup_scanned_, pos + len);
        }
        if (overlaps(markup_, pos, len)) return;
        list_.push_back({pos, static_cast<int>(len), e});
    }

    // Brings the markup mask up to the text after a replacement. The name was outside all
    // markup, so the mask scan passed over its bytes without marking and leaves the marker
    // (an internal code, stepped over whole) at the same point; the mask of the rest stays
    // as it was. That holds unless an ESC in or just before the name changes where a code
    // is taken to start, or an RTF hex escape right before a name at the text's end now
    // finds its two bytes. Returns false in those cases: the mask must be built anew.
    bool patch_markup(std::string_view t, size_t pos, size_t len, size_t marker_len,
                      bool covered_esc) {
        if (covered_esc) return false;
        if (pos + marker_len == t.size() && pos >= 1 && t[pos - 1] == '\'') return false;
        // The marker lies outside all markup, as the name did: the markup behind it moves.
        for (Span& m : markup_)
            if (m.from >= pos + len) {
                m.from = m.from + marker_len - len;
                m.end = m.end + marker_len - len;
            }
        // The scan got past the name (its occurrence was looked at), so it stands behind the
        // marker now.
        markup_scanned_ = markup_scanned_ + marker_len - len;
        return true;
    }

    const ReferenceIndex& x_;
    const bool forced_;
    std::vector<Candidate>& list_;
    // The format markup, found only once an occurrence passes every other test: most texts
    // name no target.
    std::vector<Span>& markup_;
    bool have_markup_ = false;
    MarkupKind markup_kind_ = MarkupKind::none;
    size_t markup_scanned_ = 0;  // where the mask scan stands: the mask is final before it
};

std::string slot_marker(int slot) {
    int s = slot >= 93 ? slot + 2 : slot;
    return std::string{kEsc, kMarkerCode, static_cast<char>(0x21 + s), kEsc};
}

// Whether an ESC lies in t[pos, pos + len) or in the three bytes before.
bool esc_near(std::string_view t, size_t pos, size_t len) {
    const size_t from = pos - std::min<size_t>(pos, 3);
    return std::memchr(t.data() + from, kEsc, pos + len - from) != nullptr;
}

// Whether replacing the occurrence `c` by a marker leaves every other occurrence of the text
// as it was: those that share no byte with it may still be linked, no others may be, and the
// format markup stays where it was. Replacing it changes only its own bytes, so that holds
// unless
// - an ESC lies in it or in the three bytes before (an internal code could then be taken to
//   start elsewhere, or the markup scan step over the marker together with the ESC and take
//   the marker's index byte for the start of markup),
// - a name could end right before it or start right behind it: the byte there (a boundary)
//   now borders on an ESC, a boundary too, where it bordered on a byte of the name.
// (Behind an RTF "\'" at the text's end the marker gives the escape its two hex bytes, but
// nothing follows there that the longer escape could cover.)
// Markers left by earlier choices stand where names stood, so reading the bytes of the
// original text is as strict: a name ending or starting there is refused.
bool leaves_the_rest_alone(const ReferenceIndex& x, std::string_view t, const Candidate& c) {
    const size_t pos = c.pos, len = static_cast<size_t>(c.length), end = pos + len;
    if (esc_near(t, pos, len)) return false;
    if (pos > 0 && x.ends_name[byte_at(t, pos - 1)]) return false;
    if (end < t.size() && x.starts_name[byte_at(t, end)]) return false;
    return true;
}

// The occurrences the rule links, in the order it takes them, found without touching the
// text: while each one taken leaves the others alone (`leaves_the_rest_alone`), taking it
// only drops the occurrences that share bytes with it. Returns false, with `chosen` in any
// state, where some taken occurrence does not: the text must then be scanned marker by
// marker. Names that hold a marker's bytes could match across a marker: never here.
bool choose_in_place(const ReferenceIndex& x, std::string_view t,
                     const std::vector<Candidate>& found, std::vector<Candidate>& remaining,
                     std::vector<Candidate>& chosen) {
    if (x.names_hold_marker_bytes) return false;
    chosen.clear();
    // A single occurrence is the only pick (most texts that name a target name one).
    if (found.size() == 1) {
        if (!leaves_the_rest_alone(x, t, found[0])) return false;
        chosen.push_back(found[0]);
        return true;
    }
    remaining = found;
    while (!remaining.empty() && static_cast<int>(chosen.size()) < kUsableSlots) {
        const Candidate m = best_of(remaining);
        if (!leaves_the_rest_alone(x, t, m)) return false;
        chosen.push_back(m);
        const size_t end = m.pos + static_cast<size_t>(m.length);
        std::erase_if(remaining, [&](const Candidate& c) {
            return c.pos < end && c.pos + static_cast<size_t>(c.length) > m.pos;
        });
    }
    return true;
}

// What takes the place of the occurrence of `entry`: its link, or its name alone in its own
// node (unless links are forced).
void append_replacement(std::string& out, int entry, bool forced, std::string_view image,
                        unsigned width, unsigned height) {
    label_entry& e = label_table.labels[static_cast<size_t>(entry)];
    e.referenced = true;
    if (!forced && e.node == current_node())
        out += e.name();
    else if (!index_state.names_hold_tilde_bytes)  // the names of the scan's trie
        detail::append_link_of_plain_name(out, e, forced, image, width, height);
    else
        append_link(out, entry, forced, image, width, height);
}

// Whether the format's links may be made in any order: an HTML link is built from its target
// alone, while other formats may number their links in the protection table as they are made.
bool links_need_no_order() {
    return kiv::fmt() == kiv::Format::html || kiv::fmt() == kiv::Format::hh;
}

// Puts the links of the `chosen` occurrences (which share no bytes) in their places in one
// pass over the text, each written straight behind the plain run before it.
void link_in_text_order(std::string& text, Candidates::Storage& st, bool forced,
                        std::string_view image, unsigned width, unsigned height) {
    std::vector<Candidate>& chosen = st.chosen;
    if (chosen.size() > 1)  // most texts name one target
        std::sort(chosen.begin(), chosen.end(),
                  [](const Candidate& a, const Candidate& b) { return a.pos < b.pos; });
    std::string& out = st.result;
    out.clear();
    const std::string_view plain = text;
    size_t copied = 0;
    for (const Candidate& c : chosen) {
        out += plain.substr(copied, c.pos - copied);
        append_replacement(out, c.entry, forced, image, width, height);
        copied = c.pos + static_cast<size_t>(c.length);
    }
    out += plain.substr(copied);
    text.swap(out);
}

// Puts the links of the `chosen` occurrences (which share no bytes) in their places in one
// pass over the text, copying the plain runs between them. The links are made in the order
// the rule takes them: a format that stores its links in the protection table numbers them
// in that order.
void link_in_one_pass(std::string& text, Candidates::Storage& st, bool forced,
                      std::string_view image, unsigned width, unsigned height) {
    std::string& links = st.replacements;
    links.clear();
    std::vector<PlacedLink>& placed = st.placed;
    placed.clear();
    for (const Candidate& c : st.chosen) {
        const size_t from = links.size();
        append_replacement(links, c.entry, forced, image, width, height);
        placed.push_back({c.pos, static_cast<size_t>(c.length), from, links.size() - from});
    }
    std::sort(placed.begin(), placed.end(),
              [](const PlacedLink& a, const PlacedLink& b) { return a.pos < b.pos; });
    std::string& out = st.result;
    out.clear();
    const std::string_view plain = text, made = links;
    size_t copied = 0;
    for (const PlacedLink& l : placed) {
        out += plain.substr(copied, l.pos - copied);
        out += made.substr(l.link_from, l.link_size);
        copied = l.pos + l.length;
    }
    out += plain.substr(copied);
    text.swap(out);
}

}  // namespace

void auto_references(std::string& text, bool forced, std::string_view image, unsigned width,
                     unsigned height) {
    if (!kiv::settings.autoref) return;
    if (kiv::fmt() == kiv::Format::info && !forced) return;
    const int labels = label_count();
    if (labels == 0 || text.empty()) return;
    const ReferenceIndex* const ready = ready_index(labels);
    if (ready == nullptr) return;
    const ReferenceIndex& x = *ready;

    static Candidates::Storage storage;
    Candidates candidates(x, forced, storage);
    candidates.collect_all(text);
    if (candidates.list().empty()) return;
    if (choose_in_place(x, text, candidates.list(), storage.remaining, storage.chosen)) {
        if (links_need_no_order()) {
            link_in_text_order(text, storage, forced, image, width, height);
            return;
        }
        // Where every link is the name as it stands in the text, the text stays as it is:
        // its targets are only noted as referenced.
        if (!x.names_hold_tilde_bytes && detail::links_are_shown_names()) {
            for (const Candidate& c : storage.chosen)
                label_table.labels[static_cast<size_t>(c.entry)].referenced = true;
            return;
        }
        link_in_one_pass(text, storage, forced, image, width, height);
        return;
    }
    std::vector<Slot>& slots = storage.slots;
    slots.clear();
    std::string& replacements = storage.replacements;
    replacements.clear();
    while (static_cast<int>(slots.size()) < kUsableSlots) {
        const Candidate m = candidates.best();
        if (m.entry == 0) break;
        Slot s;
        s.marker = slot_marker(static_cast<int>(slots.size()));
        s.replacement_from = replacements.size();
        append_replacement(replacements, m.entry, forced, image, width, height);
        s.replacement_size = replacements.size() - s.replacement_from;
        s.pos = m.pos;
        const size_t len = static_cast<size_t>(m.length);
        const bool covered_esc = esc_near(text, m.pos, len);
        text.replace(m.pos, len, s.marker);
        candidates.replaced(text, m.pos, len, s.marker.size(), covered_esc);
        for (Slot& earlier : slots)
            if (earlier.pos >= m.pos + len) earlier.pos = earlier.pos + s.marker.size() - len;
        slots.push_back(std::move(s));
    }
    // Markers from the last in the text to the first, so that the positions still hold.
    std::sort(slots.begin(), slots.end(),
              [](const Slot& a, const Slot& b) { return a.pos > b.pos; });
    for (const Slot& s : slots) {
        size_t at = s.pos;
        if (at > text.size() || text.compare(at, s.marker.size(), s.marker) != 0)
            at = text.find(s.marker);
        if (at != std::string::npos)
            text.replace(at, s.marker.size(), replacements, s.replacement_from,
                         s.replacement_size);
    }
}

// Each scan keeps its protection table to itself, so there is nothing left to empty between
// commands.
void reset_references() {}

void detail::reset_reference_index() {
    index_state = ReferenceIndex{};
    forget_page_hrefs();
}

}  // namespace toc
