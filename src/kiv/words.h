// The word list of pass 2: the words of the paragraph being collected, or the words of the
// command line whose handler runs (word 0 is the command).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiv {

struct WordList {
    std::vector<std::string> words;
    bool item_begins = false;  // set by !item, cleared whenever the list is emptied
};
extern WordList word_list;
void reset_words();

void add_words(std::string_view line);
void clear_words();
// The parameters of the current command line: words 1 onwards joined by single blanks.
std::string parameters();

}  // namespace kiv
