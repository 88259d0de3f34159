// The distinct target names mapped to their pattern numbers without a copy of each name: a
// chained hash whose names the caller reads from the label table. Patterns are numbered 0, 1,
// 2, ... in the order they are added; each keeps the low half of its name's hash and the next
// pattern of its bucket in one array that only grows at its end, so that adding a target
// touches little memory and never moves a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace toc::detail {

class PatternTable {
public:
    // A hash of all the name's bytes, eight at a time, each word mixed in by a multiplication:
    // label names often share long beginnings and ends ("Setting 12.3").
    static uint64_t hash(std::string_view name) {
        constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
        const size_t n = name.size();
        uint64_t h = n * kMul;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, name.data() + i, 8);
            h = (h ^ w) * kMul;
            h ^= h >> 29;
        }
        if (i < n) {
            // The last eight bytes when there are as many (a load of fixed size), else the
            // bytes one by one.
            uint64_t w = 0;
            if (n >= 8)
                std::memcpy(&w, name.data() + n - 8, 8);
            else
                for (size_t j = 0; j < n; ++j)
                    w |= uint64_t{static_cast<unsigned char>(name[j])} << (8 * j);
            h = (h ^ w) * kMul;
            h ^= h >> 29;
        }
        h *= 0xC2B2AE3D27D4EB4FULL;
        return h ^ (h >> 32);
    }

    // Room for `patterns` patterns, so that the per-pattern array never moves.
    void reserve(size_t patterns) { links_.reserve(patterns); }

    // The pattern whose name (as `name_of` gives it) is `name`; -1 when there is none.
    template <typename NameOf>
    int find(std::string_view name, uint64_t h, const NameOf& name_of) const {
        if (heads_.empty()) return -1;
        const uint32_t sh = short_hash(h);
        for (int p = heads_[sh & mask_]; p >= 0; p = links_[static_cast<size_t>(p)].next) {
            if (links_[static_cast<size_t>(p)].hash == sh && name_of(p) == name) return p;
        }
        return -1;
    }

    // Adds the next pattern (numbered as many as there are already); its name is not in the
    // table yet.
    void insert(uint64_t h) {
        if (links_.size() + 1 > heads_.size()) grow();
        const uint32_t sh = short_hash(h);
        const int p = static_cast<int>(links_.size());
        links_.push_back({sh, heads_[sh & mask_]});
        heads_[sh & mask_] = p;
    }

private:
    struct Link {
        uint32_t hash;  // the low half of the name's hash
        int next;       // the next pattern in the same bucket, -1 for none
    };
    static uint32_t short_hash(uint64_t h) { return static_cast<uint32_t>(h); }

    // Doubles the buckets (at most one pattern a bucket on average) and threads the patterns
    // again by their kept hashes, without reading a name.
    void grow() {
        heads_.assign(heads_.empty() ? 64 : 2 * heads_.size(), -1);
        mask_ = heads_.size() - 1;
        for (size_t p = 0; p < links_.size(); ++p) {
            int& head = heads_[links_[p].hash & mask_];
            links_[p].next = head;
            head = static_cast<int>(p);
        }
    }

    std::vector<int> heads_;  // bucket -> its latest pattern, -1 for none
    std::vector<Link> links_;  // pattern -> its hash and the next pattern of its bucket
    size_t mask_ = 0;
};

}  // namespace toc::detail
