#include "kiv/words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "msg/msg.h"

namespace kiv {

WordList word_list;

void reset_words() { word_list = WordList{}; }

namespace {

// The class of each byte: the separators end a word, the bytes below "\"" other than them
// are the WordBytes a word can hold; every other byte is ordinary text (0).
constexpr uint8_t kSeparator = 0x80;
constexpr std::array<uint8_t, 256> make_byte_classes() {
    std::array<uint8_t, 256> c{};
    for (int b = 0; b < 0x20; ++b) c[b] = kWordOtherControl;
    c[0x1B] = kWordEsc;
    c[0x1A] = kWordSoftHyphen;
    c[0x19] = kWordProtectedSpace;
    c[0x17] = kWordTildeMark;
    c[0x18] = kWordTildeMark;
    c['!'] = kWordBang;
    c[' '] = kSeparator;
    c['\t'] = kSeparator;
    return c;
}
constexpr std::array<uint8_t, 256> kByteClasses = make_byte_classes();

uint8_t byte_class(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

// The end of the word at `p`: the first blank or tab. The classes of the bytes before it are
// added to `bytes`. Takes eight bytes at a time (a blank and seven more bytes pad the buffer
// behind the line, and the blank ends the last word): every byte of interest lies below "\""
// (0x22), and the lowest such byte of a step is found exactly with the borrow test, so a step
// of ordinary text costs one test.
const char* word_end(const char* p, uint8_t& bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
        for (;;) {
            uint64_t x;
            std::memcpy(&x, p, 8);
            const uint64_t low = (x - kOnes * 0x22) & ~x & kHighs;
            if (low == 0) {
                p += 8;
                continue;
            }
            p += std::countr_zero(low) >> 3;
            const uint8_t c = byte_class(*p);
            if (c == kSeparator) return p;
            bytes |= c;
            ++p;
        }
    }
    for (uint8_t c = byte_class(*p); c != kSeparator; c = byte_class(*++p)) bytes |= c;
    return p;
}

// The padding behind a line while it is looked at: sixteen ordinary bytes.
constexpr std::string_view kPaddingBytes = "xxxxxxxxxxxxxxxx";

// What a text tells at a glance: how many blanks it holds, whether every blank stands alone
// between two other bytes, and the WordBytes of its other bytes.
struct TextFacts {
    size_t blanks = 0;
    bool single_blanks = true;  // no blank at either end, no two in a row, no tab
    uint8_t bytes = 0;
};

// Adds the facts of one byte; `blank_before` tells whether the byte before was a blank.
void add_byte_facts(TextFacts& facts, char c, bool& blank_before) {
    const bool blank = c == ' ';
    if (blank) {
        ++facts.blanks;
        if (blank_before) facts.single_blanks = false;
    } else {
        const uint8_t k = byte_class(c);
        if (k == kSeparator) facts.single_blanks = false;  // a tab
        facts.bytes |= k;
    }
    blank_before = blank;
}

// The facts of the classed bytes (below "\"", 0x22, other than blanks) at the set bits of
// `others`, which are rare, one by one.
void add_other_bytes(TextFacts& facts, const char* p, unsigned others) {
    for (; others != 0; others &= others - 1) {
        const uint8_t k = byte_class(p[std::countr_zero(others)]);
        if (k == kSeparator) facts.single_blanks = false;  // a tab
        facts.bytes |= k;
    }
}

// Takes sixteen bytes a step; with `padded`, sixteen bytes behind the text may be read, and
// they are ordinary bytes (kPaddingBytes), else the last bytes are taken one by one. Per byte
// exactly: the blanks, counted in byte lanes, and the other bytes below "\"".
TextFacts text_facts(const char* p, size_t n, bool padded) {
    TextFacts facts;
    if (n == 0 || p[0] == ' ' || p[n - 1] == ' ') facts.single_blanks = false;
    size_t i = 0;
    bool blank_before = false;
#if defined(__SSE2__)
    const __m128i blank_bytes = _mm_set1_epi8(' ');
    const __m128i highest_low = _mm_set1_epi8(0x21);
    const size_t steps_end = padded ? n : n & ~size_t{15};
    unsigned carry = 0;  // bit 0 set when the step before ended in a blank
    while (i < steps_end) {
        // Each byte lane counts up to 255 blanks: a sum is taken every 255 steps at most.
        __m128i lane_counts = _mm_setzero_si128();
        const size_t part_end = std::min(steps_end, i + 255 * 16);
        for (; i < part_end; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i is_blank = _mm_cmpeq_epi8(x, blank_bytes);
            const auto blank = static_cast<unsigned>(_mm_movemask_epi8(is_blank));
            const auto low = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, highest_low), x)));
            lane_counts = _mm_sub_epi8(lane_counts, is_blank);
            if ((((blank << 1) | carry) & blank) != 0) facts.single_blanks = false;
            carry = blank >> 15;
            if (low != blank) add_other_bytes(facts, p + i, low & ~blank);
        }
        const __m128i sums = _mm_sad_epu8(lane_counts, _mm_setzero_si128());
        facts.blanks += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                        static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    blank_before = carry != 0;
    i = steps_end;
#else
    (void)padded;
#endif
    for (; i < n; ++i) add_byte_facts(facts, p[i], blank_before);
    facts.bytes &= static_cast<uint8_t>(~kSeparator);
    return facts;
}

}  // namespace

// Splits [p, end) into words; a blank at `end` and seven more bytes follow in the buffer. The
// words are written in place into the room of the word table, which keeps its size between
// uses and so grows only for longer lines (a word and its separator take two bytes at least).
void Words::split_padded(const char* p, const char* const end, size_t room, bool& lost) const {
    const char* const buf = text_.data();
    size_t left = room > count_ ? room - count_ : 0;
    const size_t most = std::min(left, (static_cast<size_t>(end - p) + 1) / 2);
    if (words_.size() < count_ + most) words_.resize(count_ + most);
    Word* next = words_.data() + count_;
    while (p < end && byte_class(*p) == kSeparator) ++p;
    while (p < end) {
        if (left == 0) {
            lost = true;
            break;
        }
        --left;
        const char* const b = p;
        uint8_t bytes = 0;
        p = word_end(p, bytes);
        next->begin = static_cast<size_t>(b - buf);
        next->size = static_cast<size_t>(p - b);
        next->bytes = bytes;
        next->blank_follows = *p == ' ';  // the blank appended behind the line counts
        ++next;
        // The separator that ended the word, then any more before the next word.
        ++p;
        while (p < end && byte_class(*p) == kSeparator) ++p;
    }
    count_ = static_cast<size_t>(next - words_.data());
}

uint8_t word_bytes(std::string_view text) {
    if (text.size() < 16) {
        uint8_t bytes = 0;
        for (char c : text) bytes |= byte_class(c);
        return bytes & static_cast<uint8_t>(~kSeparator);
    }
    return text_facts(text.data(), text.size(), false).bytes;
}

Words::Word Words::stored(std::string_view word) {
    Word w;
    w.begin = text_.size();
    w.size = word.size();
    w.bytes = word_bytes(word);
    w.blank_follows = true;
    text_.append(word);  // may be a view into text_ itself: append copies it first
    text_.push_back(' ');
    return w;
}

std::string_view Words::front() const {
    if (count_ > 0 || deferred_count_ == 0) return (*this)[0];
    const std::string_view text = deferred_text();
    return text.substr(0, text.find(' '));
}

void Words::settle() const {
    if (deferred_count_ == 0) return;
    // The blank behind the last line and seven more pad the text; they fit in the room the
    // buffer keeps since that line was added (see defer), so the buffer does not move.
    const size_t size = text_.size();
    text_.append(7, ' ');
    bool lost = false;
    split_padded(text_.data() + deferred_begin_, text_.data() + size - 1, count_ + deferred_count_,
                 lost);
    text_.resize(size);
    deferred_count_ = 0;
    deferred_bytes_ = 0;
}

// The line at `base` in the buffer, `length` bytes long and padded by sixteen more, joins the
// deferred text when its blanks stand alone and all of its words fit in the room. The
// padding stays in the room of the buffer for settle.
bool Words::defer(size_t base, size_t length, size_t room) {
    // A line that starts with "!" is most often a command line, whose words are read at once.
    if (length == 0 || text_[base] == '!') return false;
    const TextFacts facts = text_facts(text_.data() + base, length, true);
    if (!facts.single_blanks || size() + facts.blanks + 1 > room) return false;
    if (deferred_count_ == 0) deferred_begin_ = base;
    deferred_count_ += facts.blanks + 1;
    deferred_bytes_ |= facts.bytes;
    text_.resize(base + length + 1);
    text_.back() = ' ';
    return true;
}

void Words::push_back(std::string_view word) {
    settle();
    const Word w = stored(word);
    if (count_ < words_.size())
        words_[count_] = w;
    else
        words_.push_back(w);
    ++count_;
}
void Words::set(size_t i, std::string_view word) {
    settle();
    words_[i] = stored(word);
}
void Words::insert(size_t i, std::string_view word) {
    settle();
    const Word w = stored(word);
    words_.insert(words_.begin() + static_cast<long>(i), w);
    ++count_;
}
void Words::erase(size_t first, size_t last) {
    settle();
    words_.erase(words_.begin() + static_cast<long>(first),
                 words_.begin() + static_cast<long>(last));
    count_ -= last - first;
}

void Words::clear() {
    text_.clear();
    count_ = 0;
    deferred_count_ = 0;
    deferred_bytes_ = 0;
}

std::vector<std::string> Words::strings() const {
    settle();
    std::vector<std::string> out;
    out.reserve(size());
    for (std::string_view w : *this) out.emplace_back(w);
    return out;
}

bool Words::split_line(std::string_view line, size_t room) {
    if (size() >= room)  // a full list takes nothing more; say whether it lost words
        return line.find_first_not_of(" \t") != std::string_view::npos;
    // The line is copied once, followed by a blank; its words are views into the copy. While
    // it is looked at, sixteen padding bytes (the first becomes that blank) let every step of
    // up to sixteen bytes stay inside the buffer.
    const size_t base = text_.size();
    text_.append(line);
    text_.append(kPaddingBytes);
    if (defer(base, line.size(), room)) return false;
    // The blank ends the last word of the line for split_padded.
    text_[base + line.size()] = ' ';
    if (deferred_count_ > 0) {
        // The deferred text before this line is split first, in the padding of this line.
        bool none_lost = false;
        split_padded(text_.data() + deferred_begin_, text_.data() + base - 1,
                     count_ + deferred_count_, none_lost);
        deferred_count_ = 0;
        deferred_bytes_ = 0;
    }
    bool lost = false;
    split_padded(text_.data() + base, text_.data() + base + line.size(), room, lost);
    text_.resize(base + line.size() + 1);
    return lost;
}

void add_words(std::string_view line) {
    // Reported for every line that loses words, also when the limit is reached inside it.
    if (word_list.words.split_line(line, kMaxWords))
        msg::msg_error("too many words used inside paragraph");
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

std::string_view parameters(std::string& room) { return word_list.words.joined(1, room); }

std::string_view Words::joined(size_t first, std::string& room) const {
    const size_t n = size();
    if (first >= n) return {};
    info(n - 1);  // settles the deferred text before the buffer is read
    const char* const text = text_.data();
    const size_t begin = info(first).begin;
    size_t end = begin + info(first).size;
    for (size_t i = first + 1; i < n; ++i) {
        const Word& w = info(i);
        if (end >= text_.size() || text[end] != ' ' || w.begin != end + 1) {
            room.clear();
            for (size_t j = first; j < n; ++j) {
                if (j > first) room += ' ';
                room += (*this)[j];
            }
            return room;
        }
        end = w.begin + w.size;
    }
    return std::string_view(text + begin, end - begin);
}

std::string_view word_at(size_t n) {
    return n < word_list.words.size() ? word_list.words[n] : std::string_view();
}

}  // namespace kiv
