#include "kiv/line_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "str/str.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kiv {

namespace {

// True when `tail` begins with the name of a block kind.
bool names_block_kind(std::string_view tail) {
    for (std::string_view name : kBlockKindNames)
        if (tail.starts_with(name)) return true;
    return false;
}

// Notes what the "!" at `i` starts; false once nothing later can add to `found`.
bool note_bang(std::string_view line, size_t i, BangStarts& found) {
    if (i + 2 >= line.size()) return false;
    const char second = line[i + 1], third = line[i + 2];
    if (second == 'i' && (third == 'd' || third == 'n') && i > 0 && line[i - 1] == '(')
        found.index_placeholder = true;
    if (second == 'i' && third == 'f') {
        found.conditional = true;
        return true;
    }
    if (second != 'b' && second != 'e') return true;
    const std::string_view rest = line.substr(i + 1);
    if (rest.starts_with("else") || rest.starts_with("endif")) {
        found.conditional = true;
    } else if (rest.starts_with("begin_") || rest.starts_with("end_")) {
        const std::string_view kind = rest.substr(rest[0] == 'b' ? 6 : 4);
        if (kind.starts_with("ignore")) {
            found.conditional = true;
        } else if (names_block_kind(kind)) {
            found.block_marker = true;
            return false;
        }
    }
    return true;
}

}  // namespace

LineScan scan_line(std::string_view line, const file::LineFacts& facts) {
    LineScan scan;
    scan.has_8bit = facts.has_8bit;
    scan.has_bang = facts.first_bang != file::LineFacts::kNone;
    for (size_t i = facts.first_bang; i != file::LineFacts::kNone; i = facts.next_bang(i, line.size())) {
        // Everything a "!" may start goes on with "i", "e" or "b"; the style placeholders and
        // most commands do not.
        const char second = i + 1 < line.size() ? line[i + 1] : '\0';
        if (second != 'i' && second != 'e' && second != 'b') continue;
        if (!note_bang(line, i, scan.bangs)) break;
    }
    return scan;
}

#if defined(__SSE2__)

// Sixteen bytes at a time: one compare gives the "!" of a block as a bit mask, and the high
// bits of its bytes give the 8-bit ones. The last block ends at the line's end, the bytes it
// shares with the block before shifted out; a line shorter than a block is copied into one.
LineScan scan_line(std::string_view line) {
    LineScan scan;
    const __m128i bang = _mm_set1_epi8('!');
    const size_t n = line.size();
    unsigned high = 0;
    bool looking = true;  // still looking at the "!"
    char short_line[16] = {};
    for (size_t base = 0; base < n; base += 16) {
        const char* block = line.data() + base;
        unsigned skip = 0;
        if (base + 16 > n) {
            if (n >= 16) {
                skip = static_cast<unsigned>(base + 16 - n);
                block = line.data() + n - 16;
            } else {
                std::memcpy(short_line, line.data(), n);
                block = short_line;
            }
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        high |= static_cast<unsigned>(_mm_movemask_epi8(bytes)) >> skip;
        if (!looking) continue;
        unsigned bangs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, bang))) >> skip;
        if (bangs != 0) scan.has_bang = true;
        for (; bangs != 0; bangs &= bangs - 1) {
            const size_t i = base + static_cast<size_t>(std::countr_zero(bangs));
            if (!note_bang(line, i, scan.bangs)) {
                looking = false;
                break;
            }
        }
    }
    scan.has_8bit = high != 0;
    return scan;
}

#else

// Without SSE2: the library's search for each "!", and the 8-bit search of the input
// conversion.
LineScan scan_line(std::string_view line) {
    LineScan scan;
    for (size_t i = line.find('!'); i != std::string_view::npos; i = line.find('!', i + 1))
        if (!note_bang(line, i, scan.bangs)) break;
    scan.has_bang = line.find('!') != std::string_view::npos;
    scan.has_8bit = str::find_8bit(line) != std::string_view::npos;
    return scan;
}

#endif

}  // namespace kiv
