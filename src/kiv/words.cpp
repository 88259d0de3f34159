#include "kiv/words.h"

#include "msg/msg.h"

namespace kiv {

WordList word_list;

void reset_words() { word_list = WordList{}; }

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void add_words(std::string_view line) {
    bool dropped = false;
    const char* p = line.data();
    const char* const end = p + line.size();
    std::vector<std::string>& words = word_list.words;
    while (p < end) {
        while (p < end && is_separator(*p)) ++p;
        const char* const b = p;
        while (p < end && !is_separator(*p)) ++p;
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
