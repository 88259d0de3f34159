// Sets of bytes as tables of 256 entries, and the search for the next byte of a set: a
// line is passed over in runs of the bytes a step leaves alone.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace chr {

// 1 for each byte of the set, 0 for the others.
using ByteSet = std::array<unsigned char, 256>;

constexpr ByteSet byte_set(std::initializer_list<unsigned char> members) {
    ByteSet s{};
    for (unsigned char c : members) s[c] = 1;
    return s;
}

// The bytes for which `member(c)` holds.
template <typename Member>
constexpr ByteSet byte_set_where(Member member) {
    ByteSet s{};
    for (int c = 0; c < 256; ++c) s[static_cast<size_t>(c)] = member(c) ? 1 : 0;
    return s;
}

// The first byte at or after `i` that is in `set`, or text.size(). The bytes sought are rare
// in most lines, so eight table entries are tested together while none of them is set.
inline size_t find_byte_in(std::string_view text, size_t i, const ByteSet& set) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    while (i + 8 <= n && (set[p[i]] | set[p[i + 1]] | set[p[i + 2]] | set[p[i + 3]] |
                          set[p[i + 4]] | set[p[i + 5]] | set[p[i + 6]] | set[p[i + 7]]) == 0)
        i += 8;
    while (i < n && set[p[i]] == 0) ++i;
    return i;
}

}  // namespace chr
