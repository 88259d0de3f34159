#include "kiv/words.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "msg/msg.h"

namespace kiv {

WordList word_list;

void reset_words() { word_list = WordList{}; }

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t'; }

// The first blank or tab at or after `p`, or `end`. Takes eight bytes at a time: a byte equal
// to a blank or tab becomes zero under the xor, and the lowest flagged zero byte is the first.
const char* word_end(const char* p, const char* const end) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    constexpr uint64_t kBlanks = 0x2020202020202020ULL, kTabs = 0x0909090909090909ULL;
    while (end - p >= 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        const uint64_t b = x ^ kBlanks, t = x ^ kTabs;
        const uint64_t zero = (((b - kOnes) & ~b) | ((t - kOnes) & ~t)) & kHighs;
        if (zero != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return p + (std::countr_zero(zero) >> 3);
            break;  // the bytes are found one by one below
        }
        p += 8;
    }
    while (p < end && !is_separator(*p)) ++p;
    return p;
}

}  // namespace

void add_words(std::string_view line) {
    bool dropped = false;
    const char* p = line.data();
    const char* const end = p + line.size();
    std::vector<std::string>& words = word_list.words;
    while (p < end) {
        while (p < end && is_separator(*p)) ++p;
        const char* const b = p;
        p = word_end(p, end);
        if (p == b) continue;
        if (words.size() >= kMaxWords) {
            dropped = true;
            break;
        }
        words.emplace_back(b, p);
    }
    // Reported for every line that loses words, also when the limit is reached inside it.
    if (dropped) msg::msg_error("too many words used inside paragraph");
}

void clear_words() {
    word_list.words.clear();
    word_list.item_begins = false;
}

std::string parameters() {
    std::string out;
    for (size_t i = 1; i < word_list.words.size(); ++i) {
        if (i > 1) out += ' ';
        out += word_list.words[i];
    }
    return out;
}

std::string_view word_at(size_t n) {
    return n < word_list.words.size() ? std::string_view(word_list.words[n]) : std::string_view();
}

}  // namespace kiv
