// The search for the next byte of a set, thirty-two or sixteen bytes at a time where the
// machine allows it. A line is looked at as blocks: each byte is split into its two halves (nibbles), and two
// sixteen-entry tables, one per half, give the groups of set members that byte could belong
// to; a byte whose two lookups share a group is a candidate. Up to eight groups describe most
// sets exactly; a set that needs more is covered by a larger one, and every candidate is
// checked against the set itself, so the search finds exactly what find_byte_in finds.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chr/byte_sets.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KIV_BYTE_SEARCH_BLOCKS 1
#include <cstring>
#include <immintrin.h>
#elif defined(__SSE2__)
#include <cstring>
#include <emmintrin.h>
#endif

namespace chr {

class ByteSearch {
public:
    // How the search goes: a byte at a time, or in blocks of 16 or 32 bytes.
    enum class Width { bytes, blocks16, blocks32 };

    explicit ByteSearch(const ByteSet& set);

    // The first byte at or after `i` that is in the set, or text.size().
    size_t find(std::string_view text, size_t i) const {
        if (i >= text.size()) return text.size();
        size_t at = text.size();
        for_each(text.substr(i), [&at, i](size_t j) {
            at = i + j;
            return false;
        });
        return at;
    }
    // Calls visit(i) for each byte of the set in the text, in order, while it returns true.
    template <typename Visit>
    void for_each(std::string_view text, Visit visit) const {
#if KIV_BYTE_SEARCH_BLOCKS
        if (width_ == Width::blocks32) return for_each_32(text, visit);
        if (width_ == Width::blocks16) return for_each_16(text, visit);
#endif
        for_each_byte(text, visit);
    }

    bool operator[](unsigned char c) const { return set_[c] != 0; }
    const ByteSet& set() const { return set_; }
    Width width() const { return width_; }
    // A narrower search than the machine allows (for the tests of each kind).
    void limit_width(Width w) {
        if (w < width_) width_ = w;
    }

private:
    template <typename Visit>
    void for_each_byte(std::string_view text, Visit& visit) const {
        for (size_t i = find_byte_in(text, 0, set_); i < text.size();
             i = find_byte_in(text, i + 1, set_))
            if (!visit(i)) return;
    }

    // Visits the members among the candidates of the block that starts at `base`; false once
    // the visit asked to stop.
    template <typename Visit>
    bool visit_block(const unsigned char* p, size_t base, unsigned found, Visit& visit) const {
        for (; found != 0; found &= found - 1) {
            const size_t j = base + static_cast<size_t>(std::countr_zero(found));
            if (set_[p[j]] && !visit(j)) return false;
        }
        return true;
    }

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
    [[gnu::target("avx2"), gnu::always_inline]] static unsigned candidates(__m256i bytes,
                                                                          __m256i low,
                                                                          __m256i high) {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i lo = _mm256_and_si256(bytes, nibble);
        const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
        const __m256i groups =
            _mm256_and_si256(_mm256_shuffle_epi8(low, lo), _mm256_shuffle_epi8(high, hi));
        const unsigned none = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(groups, _mm256_setzero_si256())));
        return ~none;
    }

    // Whole blocks, then the block that ends at the text's end with the bytes already seen
    // masked off, or, in a text shorter than a block, a copy of it.
    template <typename Visit>
    [[gnu::target("ssse3"), gnu::flatten]] void for_each_16(std::string_view text,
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

    // As for_each_16 with blocks of 32 bytes; a text shorter than that goes by 16.
    template <typename Visit>
    [[gnu::target("avx2"), gnu::flatten]] void for_each_32(std::string_view text,
                                                           Visit& visit) const {
        const size_t n = text.size();
        if (n < 32) return for_each_16(text, visit);
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const __m256i low = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(low_groups_.data())));
        const __m256i high = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(high_groups_.data())));
        size_t i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            const unsigned found = candidates(block, low, high);
            if (found != 0 && !visit_block(p, i, found, visit)) return;
        }
        if (i == n) return;
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 32));
        const unsigned seen = (1u << (i - (n - 32))) - 1;
        visit_block(p, n - 32, candidates(block, low, high) & ~seen, visit);
    }
#endif

    ByteSet set_;
    // Per low and high half of a byte, the groups (one bit each) of members with that half.
    alignas(16) std::array<uint8_t, 16> low_groups_{};
    alignas(16) std::array<uint8_t, 16> high_groups_{};
    Width width_ = Width::bytes;
};

// Whether the text holds a byte from `lo` to `hi` (a range of a few control bytes, such as the
// tilde markers) or the byte `also`: sixteen bytes at a time, each block compared with the
// range and the byte at once.
inline bool has_byte_between(std::string_view text, unsigned char lo, unsigned char hi,
                             unsigned char also) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
#if defined(__SSE2__)
    // A byte is in the range when its distance above `lo` (wrapping) is at most the width.
    const __m128i low = _mm_set1_epi8(static_cast<char>(lo));
    const __m128i width = _mm_set1_epi8(static_cast<char>(hi - lo));
    const __m128i other = _mm_set1_epi8(static_cast<char>(also));
    auto in_range = [&](const unsigned char* block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i d = _mm_sub_epi8(bytes, low);
        const __m128i found =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(d, width), d), _mm_cmpeq_epi8(bytes, other));
        return static_cast<unsigned>(_mm_movemask_epi8(found));
    };
    if (n < 16) {
        unsigned char copy[16] = {};
        std::memcpy(copy, p, n);
        return (in_range(copy) & ((1u << n) - 1)) != 0;
    }
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        if (in_range(p + i) != 0) return true;
    return i < n && in_range(p + n - 16) != 0;
#else
    for (size_t i = 0; i < n; ++i)
        if ((p[i] >= lo && p[i] <= hi) || p[i] == also) return true;
    return false;
#endif
}

}  // namespace chr
