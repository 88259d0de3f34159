#include "chr/byte_search.h"


namespace chr {

ByteSearch::ByteSearch(const ByteSet& set) : set_(set) {
    // Per high half, the low halves of the members: each distinct row is one group. A ninth
    // distinct row and any after it join the eighth group, which then covers more than the
    // set (the check of each candidate against the set keeps the result exact).
    std::array<uint16_t, 16> rows{};
    for (int c = 0; c < 256; ++c)
        if (set_[c]) rows[c >> 4] = static_cast<uint16_t>(rows[c >> 4] | (1u << (c & 15)));
    std::array<uint16_t, 8> groups{};
    size_t used = 0;
    for (int h = 0; h < 16; ++h) {
        if (rows[h] == 0) continue;
        size_t g = 0;
        while (g < used && groups[g] != rows[h]) ++g;
        if (g == used) {
            if (used < groups.size()) {
                ++used;
            } else {
                g = groups.size() - 1;
            }
        }
        groups[g] = static_cast<uint16_t>(groups[g] | rows[h]);
        high_groups_[h] = static_cast<uint8_t>(high_groups_[h] | (1u << g));
    }
    for (size_t g = 0; g < used; ++g)
        for (int l = 0; l < 16; ++l)
            if (groups[g] & (1u << l))
                low_groups_[l] = static_cast<uint8_t>(low_groups_[l] | (1u << g));
#if KIV_BYTE_SEARCH_BLOCKS
    __builtin_cpu_init();  // the set may be made before the library's own start-up code ran
    vector_ = __builtin_cpu_supports("ssse3");
#endif
}

#if KIV_BYTE_SEARCH_BLOCKS

// As for_each_in_blocks, stopping at the first member from `i`.
[[gnu::target("ssse3")]] size_t ByteSearch::find_blocks(std::string_view text, size_t i) const {
    const size_t n = text.size();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(low_groups_.data()));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(high_groups_.data()));
    size_t at = n;
    auto stop = [&at](size_t j) {
        at = j;
        return false;
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (!visit_block(p, i, candidates(block, low, high), stop)) return at;
    }
    if (i >= n) return n;
    if (n >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        const unsigned seen = (1u << (i - (n - 16))) - 1;
        visit_block(p, n - 16, candidates(block, low, high) & ~seen, stop);
        return at;
    }
    alignas(16) unsigned char copy[16] = {};
    std::memcpy(copy, p, n);
    const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
    visit_block(p, 0, candidates(block, low, high) & ((1u << n) - 1) & ~((1u << i) - 1), stop);
    return at;
}

#else

size_t ByteSearch::find_blocks(std::string_view text, size_t i) const {
    return find_byte_in(text, i, set_);
}

#endif

}  // namespace chr
