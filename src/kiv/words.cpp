#include "kiv/words.h"

#include "msg/msg.h"

namespace kiv {

WordList word_list;

void reset_words() { word_list = WordList{}; }

void add_words(std::string_view line) {
    bool dropped = false;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i == b) continue;
        if (word_list.words.size() >= kMaxWords) {
            dropped = true;
            break;
        }
        word_list.words.emplace_back(line.substr(b, i - b));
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
