// The word list of pass 2: the words of the paragraph being collected, or the words of the
// command line whose handler runs (word 0 is the command).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/byte_buffer.h"

namespace kiv {

constexpr size_t kMaxWords = 800;

// What the bytes of a word hold beyond ordinary text, found while the line is split: the
// paragraph writer measures only the words that hold such bytes and skips the conversions of
// a finished line whose words hold none of the bytes they look for.
enum WordBytes : uint8_t {
    kWordEsc = 1,             // ESC: an internal marker
    kWordBang = 2,            // "!": an escape such as "!/" or "!-"
    kWordSoftHyphen = 4,      // a hyphenation point
    kWordProtectedSpace = 8,  // a blank that never splits a word
    kWordTildeMark = 16,      // a non-breaking space or literal tilde
    kWordOtherControl = 32,   // any other byte below the blank but the tab
};
// The classes of the bytes of a text (the writer uses it for the texts it adds itself).
uint8_t word_bytes(std::string_view text);

// The words, each a view into one buffer that holds the lines they were split from. Reading a
// word gives a view, valid until the list next changes; the few places that change a word
// name the change (set, insert, erase). A word longer than 128 characters is kept whole.
//
// A line of words parted by single blanks (the common paragraph line) is only counted when it
// is added: it joins the deferred text at the end of the buffer, which the paragraph writer
// fills from as it stands. The first read of one of its words splits it (settle).
class Words {
public:
    struct Word {
        size_t begin = 0;  // offset in the buffer
        size_t size = 0;
        uint8_t bytes = 0;           // WordBytes of its bytes
        bool blank_follows = false;  // the buffer holds a single blank right behind it
    };

    class iterator {
    public:
        iterator(const Words* w, size_t i) : w_(w), i_(i) {}
        std::string_view operator*() const { return (*w_)[i_]; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const iterator& o) const { return i_ != o.i_; }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        const Words* w_;
        size_t i_;
    };

    Words() = default;
    Words(std::initializer_list<std::string_view> words) {
        for (std::string_view w : words) push_back(w);
    }

    size_t size() const { return count_ + deferred_count_; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](size_t i) const {
        const Word& w = info(i);
        return std::string_view(text_.data() + w.begin, w.size);
    }
    std::string_view front() const;
    std::string_view back() const { return (*this)[size() - 1]; }
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }
    const Word& info(size_t i) const {
        if (i >= count_) settle();
        return words_[i];
    }

    // The words split so far come first; the deferred text holds the others, joined by single
    // blanks with a blank behind the last, and the WordBytes of all its bytes.
    size_t split_count() const { return count_; }
    std::string_view deferred_text() const {
        return deferred_count_ > 0 ? text_.view().substr(deferred_begin_)
                                   : std::string_view();
    }
    uint8_t deferred_bytes() const { return deferred_bytes_; }
    // Splits the deferred text into words.
    void settle() const;

    void push_back(std::string_view word);
    // Replaces word i, inserts a word before position i, removes words [first, last).
    void set(size_t i, std::string_view word);
    void insert(size_t i, std::string_view word);
    void erase(size_t first, size_t last);
    // Empties the list; the room of the buffer and the word table stays for the next use.
    void clear();
    void swap(Words& other) noexcept {
        text_.swap(other.text_);
        words_.swap(other.words_);
        std::swap(count_, other.count_);
        std::swap(deferred_begin_, other.deferred_begin_);
        std::swap(deferred_count_, other.deferred_count_);
        std::swap(deferred_bytes_, other.deferred_bytes_);
    }
    size_t capacity() const { return text_.capacity(); }
    std::vector<std::string> strings() const;
    // Words `first` onwards joined by single blanks: a view of the buffer where they stand
    // there one blank apart (a command line typed that way), else built in `room`.
    std::string_view joined(size_t first, std::string& room) const;

    // Splits the line at blanks and tabs and appends up to `room` of its words; true when
    // words were left over.
    bool split_line(std::string_view line, size_t room);

private:
    Word stored(std::string_view word);
    void split_padded(const char* p, const char* end, size_t room, bool& lost) const;
    bool defer(size_t base, size_t length, size_t room);

    // Settling the deferred text is a read: it fills the word table, and the buffer keeps
    // room for the padding it needs, so the views read before stay valid.
    mutable ByteBuffer text_;          // the lines added so far, each followed by a blank
    mutable std::vector<Word> words_;  // the words are its first count_ entries; the rest is room
    mutable size_t count_ = 0;
    // The deferred text is text_ from deferred_begin_ on, when deferred_count_ > 0.
    mutable size_t deferred_begin_ = 0;
    mutable size_t deferred_count_ = 0;
    mutable uint8_t deferred_bytes_ = 0;
};

struct WordList {
    Words words;
    bool item_begins = false;  // set by !item, cleared whenever the list is emptied
};
extern WordList word_list;
void reset_words();

// Splits the line at blanks and tabs and appends the words, up to kMaxWords; words that do
// not fit are dropped with "too many words used inside paragraph".
void add_words(std::string_view line);
void clear_words();
// The parameters of the current command line: words 1 onwards joined by single blanks.
std::string parameters();
// The same text as a view: of the word buffer where the words already stand joined there,
// else of `room`, where it is built. Valid until the list or `room` next changes.
std::string_view parameters(std::string& room);
// Word n of the list, or an empty text.
std::string_view word_at(size_t n);

}  // namespace kiv
