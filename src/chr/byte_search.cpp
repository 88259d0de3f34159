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
    if (__builtin_cpu_supports("avx2"))
        width_ = Width::blocks32;
    else if (__builtin_cpu_supports("ssse3"))
        width_ = Width::blocks16;
#endif
}

}  // namespace chr
