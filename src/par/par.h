// Protected texts: finished output (format markup such as RTF groups or HTML tags) kept out of
// word wrapping, recoding and references. A short marker stands in the line until the
// paragraph writer puts the finished text back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace par {

// Markers: ESC, 0x03 (text table) or 0x04 (prefix table), the entry's index character, ESC.
constexpr char kEsc = '\x1B';
constexpr char kTextCode = '\x03';
constexpr char kPrefixCode = '\x04';
constexpr int kTableEntries = 201;  // indices 0 to 200

struct ProtectedEntry {
    std::string finished;
    std::string visible;
    bool used = false;
};

struct ProtectTable {
    std::vector<ProtectedEntry> entries;  // entry i has the index character 0x21 + i
    size_t used_count = 0;
};

struct ProtectState {
    ProtectTable text;    // placeholders, list item labels, table cells
    ProtectTable prefix;  // line prefixes of the paragraph writer
};
extern ProtectState protect_state;
void reset_protected();  // both tables empty

// Stores a text-table entry and returns its marker; empty when the table is full.
std::string par_store(std::string_view finished, std::string_view visible);
// Stores an entry and replaces the first occurrence of `replace` in the line by its marker;
// false when the table is full or the text is not found.
bool par_protect(std::string& line, std::string_view replace, std::string_view finished,
                 std::string_view visible);
// The same with the prefix table: the first `length` bytes of the line become one entry.
bool par_protect_prefix(std::string& line, size_t length);

// Each marker not yet used becomes its finished text (its visible text for par_visible).
void par_expand(std::string& line);
void par_expand_prefix(std::string& line);
void par_visible(std::string& line);

// Byte length of the entry's visible text; 0 for an index outside the table.
int par_marker_width(char index);

void par_reset();
void par_reset_prefix();

}  // namespace par
