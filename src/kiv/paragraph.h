// The paragraph writer: writes the collected words as one paragraph of the output format,
// filling lines to the line width, hyphenating, aligning and justifying them. Also the
// underfull-line warnings and the hyphenation-suggestion file they feed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiv {

struct ParagraphState {
    bool hyphen_file_failed = false;  // creating it failed: suggestions go to standard error
};
extern ParagraphState paragraph_state;
void reset_paragraph();

// reset: also clear the placeholder and reference tables of the paragraph (the reader's
// paragraph ends); a command line passes false.
void end_paragraph(bool reset);

// The markup a list item begins with in HTML and RTF, written ahead of the first line of the
// paragraph that the item's words (word 0 left empty for it) begin, where it takes the room
// of one word: kept out of the line, the line's conversions leave it alone.
void set_item_markup(std::string_view markup);
// The markup set for the paragraph being collected; empty when none is.
std::string_view item_markup();

// The line width of the paragraph writer in the current environment.
int paragraph_line_width();

// The parts of a word split after its soft hyphens and after every "-" or "/" that is neither
// its first character nor followed by a digit, ",", ")", "]" or "}". A word without such a
// point, or the word "-", gives a single part.
std::vector<std::string> hyphen_parts(std::string_view word);

// The word of an underfull line reduced to a "!hyphen" suggestion (cut at its first "-" and
// blank, trailing punctuation removed); empty when it holds no lower-case vowel.
std::string hyphen_suggestion_word(std::string_view word);

// Hyphenation-suggestion file (".kh?"): on unless --no-hypfile, when an output file is named
// and the format has such a file.
bool hyphen_file_on();
// Writes "!hyphen %s"; the file is created on the first suggestion of the run.
void hyphen_suggestion(std::string_view word);
void close_hyphen_file();
// Sorts the file in place and keeps each distinct line once (the run calls it at its end
// when !sort_hyphen_file was given).
void sort_hyphen_file(const std::string& name);

}  // namespace kiv
