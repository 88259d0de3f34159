#include "kiv/words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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
// added to `bytes`. Takes eight bytes at a time (eight blanks pad the buffer behind the line,
// and the first of them ends the last word): every byte of interest lies below "\"" (0x22),
// and the lowest such byte of a step is found exactly with the borrow test, so a step of
// ordinary text costs one test.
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

}  // namespace

// Splits [p, end) into words; eight blanks follow `end` in the buffer. The words are
// written in place into the room of the word table, which keeps its size between uses and so
// grows only for longer lines (a word and its separator take two bytes at least).
void Words::split_padded(const char* p, const char* const end, size_t room, bool& lost) {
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
    uint8_t bytes = 0;
    for (char c : text) bytes |= byte_class(c) & ~kSeparator;
    return bytes;
}

Words::Word Words::stored(std::string_view word) {
    Word w;
    w.begin = text_.size();
    w.size = word.size();
    w.bytes = word_bytes(word);
    w.blank_follows = true;
    text_.append(word);  // may be a view into text_ itself: append copies it first
    text_ += ' ';
    return w;
}

void Words::push_back(std::string_view word) {
    const Word w = stored(word);
    if (count_ < words_.size())
        words_[count_] = w;
    else
        words_.push_back(w);
    ++count_;
}
void Words::set(size_t i, std::string_view word) { words_[i] = stored(word); }
void Words::insert(size_t i, std::string_view word) {
    const Word w = stored(word);
    words_.insert(words_.begin() + static_cast<long>(i), w);
    ++count_;
}
void Words::erase(size_t first, size_t last) {
    words_.erase(words_.begin() + static_cast<long>(first),
                 words_.begin() + static_cast<long>(last));
    count_ -= last - first;
}

void Words::clear() {
    text_.clear();
    count_ = 0;
}

std::vector<std::string> Words::strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::string_view w : *this) out.emplace_back(w);
    return out;
}

bool Words::split_line(std::string_view line, size_t room) {
    if (count_ >= room)  // a full list takes nothing more; say whether it lost words
        return line.find_first_not_of(" \t") != std::string_view::npos;
    // The line is copied once, followed by a blank; its words are views into the copy. While
    // it is split, seven more blanks let every step of eight bytes stay inside the buffer.
    const size_t base = text_.size();
    text_.append(line);
    text_.append(8, ' ');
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

std::string_view word_at(size_t n) {
    return n < word_list.words.size() ? word_list.words[n] : std::string_view();
}

}  // namespace kiv
