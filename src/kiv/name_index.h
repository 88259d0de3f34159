// A fixed set of command names mapped to values: an open-addressed table whose size is a power
// of two, found through a hash of the name's bytes, so that a lookup is one hash and mostly one
// comparison. The names are views of constant tables and must outlive the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kiv {

template <typename Value>
class NameIndex {
public:
    // Room for up to `names` distinct names; the table is kept at most half full.
    explicit NameIndex(size_t names) {
        size_t size = 8;
        while (size < 2 * names) size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
    }

    // The value of the name, added with its default value when the name is new.
    Value& at(std::string_view name) {
        Slot& s = slots_[position(name)];
        if (!s.used) {
            s.used = true;
            s.name = name;
            ++count_;
            if (2 * count_ > slots_.size()) grow();
            return slots_[position(name)].value;
        }
        return s.value;
    }

    // The value of the name, or null when it was never added.
    const Value* find(std::string_view name) const {
        const Slot& s = slots_[position(name)];
        return s.used ? &s.value : nullptr;
    }

    // A hash of the name's length and of its first and last eight bytes (all of a shorter
    // name), mixed by multiplication; names that differ elsewhere are told apart by the
    // comparison in the probe.
    static uint64_t hash(std::string_view name) {
        const size_t n = name.size();
        uint64_t head = 0, tail = 0;
        if (n >= 8) {
            std::memcpy(&head, name.data(), 8);
            std::memcpy(&tail, name.data() + n - 8, 8);
        } else {
            head = short_name_bits(name);
        }
        uint64_t h = (head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL) ^ n;
        h *= 0x165667B19E3779F9ULL;
        return h ^ (h >> 32);
    }

private:
    // All bytes of a name shorter than eight bytes, read with loads of a fixed size (a copy of
    // a variable length would be a library call): two four-byte loads that may overlap, or
    // the first, middle and last byte.
    static uint64_t short_name_bits(std::string_view name) {
        const size_t n = name.size();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
        if (n >= 4) {
            uint32_t lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            return lo | (uint64_t{hi} << 32);
        }
        if (n == 0) return 0;
        return p[0] | (uint64_t{p[n / 2]} << 8) | (uint64_t{p[n - 1]} << 16);
    }

    struct Slot {
        std::string_view name;
        Value value{};
        bool used = false;
    };

    // The slot that holds the name, or the free slot where it would go.
    size_t position(std::string_view name) const {
        size_t i = static_cast<size_t>(hash(name)) & mask_;
        while (slots_[i].used && slots_[i].name != name) i = (i + 1) & mask_;
        return i;
    }

    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (Slot& s : old)
            if (s.used) slots_[position(s.name)] = std::move(s);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace kiv
