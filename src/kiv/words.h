// The word list of pass 2: the words of the paragraph being collected, or the words of the
// command line whose handler runs (word 0 is the command).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiv {

constexpr size_t kMaxWords = 800;

struct WordList {
    std::vector<std::string> words;  // a word longer than 128 characters is kept whole
    bool item_begins = false;        // set by !item, cleared whenever the list is emptied
};
extern WordList word_list;
void reset_words();

// Splits the line at blanks and tabs and appends the words, up to kMaxWords; words that do
// not fit are dropped with "too many words used inside paragraph".
void add_words(std::string_view line);
void clear_words();
// The parameters of the current command line: words 1 onwards joined by single blanks.
std::string parameters();
// Word n of the list, or an empty text.
std::string_view word_at(size_t n);

}  // namespace kiv
