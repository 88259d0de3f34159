// The search for the next byte of a set, sixteen bytes at a time where the machine allows it.
// A line is looked at as blocks: each byte is split into its two halves (nibbles), and two
// sixteen-entry tables, one per half, give the groups of set members that byte could belong
// to; a byte whose two lookups share a group is a candidate. Up to eight groups describe most
// sets exactly; a set that needs more is covered by a larger one, and every candidate is
// checked against the set itself, so the search finds exactly what find_byte_in finds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chr/byte_sets.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KIV_BYTE_SEARCH_BLOCKS 1
#include <bit>
#include <cstring>
#include <tmmintrin.h>
#endif

namespace chr {

class ByteSearch {
public:
    explicit ByteSearch(const ByteSet& set);

    // The first byte at or after `i` that is in the set, or text.size().
    size_t find(std::string_view text, size_t i) const {
        return vector_ ? find_blocks(text, i) : find_byte_in(text, i, set_);
    }
    // The same without the block search, for machines without it (and for the tests).
    size_t find_portable(std::string_view text, size_t i) const {
        return find_byte_in(text, i, set_);
    }
    // Calls visit(i) for each byte of the set in the text, in order, while it returns true.
    template <typename Visit>
    void for_each(std::string_view text, Visit visit) const {
#if KIV_BYTE_SEARCH_BLOCKS
        if (vector_) return for_each_in_blocks(text, visit);
#endif
        for_each_portable(text, visit);
    }
    template <typename Visit>
    void for_each_portable(std::string_view text, Visit visit) const {
        for (size_t i = find_byte_in(text, 0, set_); i < text.size();
             i = find_byte_in(text, i + 1, set_))
            if (!visit(i)) return;
    }

    bool operator[](unsigned char c) const { return set_[c] != 0; }
    const ByteSet& set() const { return set_; }

private:
    size_t find_blocks(std::string_view text, size_t i) const;
#if KIV_BYTE_SEARCH_BLOCKS
    // One bit per byte of the block whose two halves share a group.
    [[gnu::target("ssse3"), gnu::always_inline]] static unsigned candidates(__m128i bytes,
                                                                           __m128i low,
                                                                           __m128i high) {
        const __m128i nibble = _mm_set1_epi8(0x0F);
        const __m128i lo = _mm_and_si128(bytes, nibble);
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
        const __m128i groups =
            _mm_and_si128(_mm_shuffle_epi8(low, lo), _mm_shuffle_epi8(high, hi));
        const unsigned none = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(groups, _mm_setzero_si128())));
        return ~none & 0xFFFFu;
    }

    // Visits the members among the candidates of one block that starts at `base`; false
    // once the visit asked to stop.
    template <typename Visit>
    bool visit_block(const unsigned char* p, size_t base, unsigned found, Visit& visit) const {
        for (; found != 0; found &= found - 1) {
            const size_t j = base + static_cast<size_t>(std::countr_zero(found));
            if (set_[p[j]] && !visit(j)) return false;
        }
        return true;
    }

    // Whole blocks, then the block that ends at the text's end with the bytes already seen
    // masked off, or, in a text shorter than a block, a copy of it.
    template <typename Visit>
    [[gnu::target("ssse3"), gnu::flatten]] void for_each_in_blocks(std::string_view text,
                                                                  Visit& visit) const {
        const size_t n = text.size();
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(low_groups_.data()));
        const __m128i high =
            _mm_load_si128(reinterpret_cast<const __m128i*>(high_groups_.data()));
        size_t i = 0;
        for (; i + 16 <= n; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const unsigned found = candidates(block, low, high);
            if (found != 0 && !visit_block(p, i, found, visit)) return;
        }
        if (i == n) return;
        if (n >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
            const unsigned seen = (1u << (i - (n - 16))) - 1;
            visit_block(p, n - 16, candidates(block, low, high) & ~seen, visit);
            return;
        }
        alignas(16) unsigned char copy[16] = {};
        std::memcpy(copy, p, n);
        const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
        visit_block(p, 0, candidates(block, low, high) & ((1u << n) - 1), visit);
    }
#endif

    ByteSet set_;
    // Per low and high half of a byte, the groups (one bit each) of members with that half.
    alignas(16) std::array<uint8_t, 16> low_groups_{};
    alignas(16) std::array<uint8_t, 16> high_groups_{};
    bool vector_ = false;  // the machine has the block search
};

}  // namespace chr
