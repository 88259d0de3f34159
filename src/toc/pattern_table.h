// The distinct target names mapped to their pattern numbers without a copy of each name: an
// open-addressed table of (hash, pattern) pairs whose names the caller reads from the label
// table, so that adding a target allocates nothing but the table's occasional growth.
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

    // The pattern whose name (as `name_of` gives it) is `name`; -1 when there is none.
    template <typename NameOf>
    int find(std::string_view name, uint64_t h, const NameOf& name_of) const {
        if (slots_.empty()) return -1;
        const uint32_t sh = short_hash(h);
        for (size_t i = sh & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.pattern < 0) return -1;
            if (s.hash == sh && name_of(s.pattern) == name) return s.pattern;
        }
    }

    // Adds a pattern whose name is not in the table yet.
    void insert(uint64_t h, int pattern) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(short_hash(h), pattern);
        ++count_;
    }

private:
    // Eight bytes a slot: the low half of the name's hash, which also gives the slot's place,
    // so that a growth places the patterns again without reading their names.
    struct Slot {
        uint32_t hash = 0;
        int pattern = -1;  // -1: free
    };
    static uint32_t short_hash(uint64_t h) { return static_cast<uint32_t>(h); }

    void place(uint32_t h, int pattern) {
        size_t i = h & mask_;
        while (slots_[i].pattern >= 0) i = (i + 1) & mask_;
        slots_[i] = {h, pattern};
    }

    void grow() {
        std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& s : old)
            if (s.pattern >= 0) place(s.hash, s.pattern);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace toc::detail
