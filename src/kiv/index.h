// The index: entries of !index, !x and the inline index placeholders, written at their place
// in each format's own index syntax, and the converter's own index (!use_kiv_index) that is
// collected in pass 2, sorted and written at the end of the document for asc and info.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiv {

constexpr size_t kIndexKeyLength = 127;

struct IndexEntry {
    char letter = '*';  // first letter of key 1 in upper case, "*" when it is no letter A-Z
    int depth = 0;      // number of keys minus 1
    std::string where;  // the place: node number or title (asc), node name (info)
    std::string key1, key2, key3;
};

struct IndexState {
    std::vector<IndexEntry> entries;  // in source order until index_sort
};
extern IndexState index_state;
// Empties the own index. Called by reset_all().
void reset_index();

// The !index and !x handler: the keys of the parameters separated by "!!".
void cmd_index();

// One entry with up to three keys (empty keys stand for none), as the inline index
// placeholders give it: written at its place in the current format and collected for the
// own index. index_entry_text returns the text instead of writing it (for a placeholder that
// stands inside a line); it may hold line feeds in the formats whose entries are lines.
void index_entry(std::string_view k1, std::string_view k2, std::string_view k3);
std::string index_entry_text(std::string_view k1, std::string_view k2, std::string_view k3);

// Writes an entry text of index_entry_text or index_keyword_object: into the line in the RTF
// formats, elsewhere as lines (one per line feed).
void index_write_text(const std::string& text);
// Adds an own-index entry; nothing without !use_kiv_index, with !no_index or without key 1.
void index_add_entry(std::string_view k1, std::string_view k2, std::string_view k3);
// The HTML Help keyword object of `count` keys, as lines.
std::string index_keyword_object(int count, std::string_view k1, std::string_view k2,
                                 std::string_view k3);
// Sorts the own index: byte by byte on key 1, key 2, key 3 and place; equal entries keep
// their source order.
void index_sort();
// The index at the end of the document.
void index_write();

}  // namespace kiv
