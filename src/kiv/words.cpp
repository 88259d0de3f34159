#include "kiv/words.h"

namespace kiv {

WordList word_list;

void reset_words() { word_list = WordList{}; }

void add_words(std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > b) word_list.words.emplace_back(line.substr(b, i - b));
    }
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

}  // namespace kiv
