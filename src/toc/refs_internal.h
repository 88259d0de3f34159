// Shared by the label table, the link maker and the automatic references: the distinct names
// of the targets, kept up to date as targets are added.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toc/pattern_table.h"

namespace toc {
struct label_entry;
}

namespace toc::detail {

struct LabelNames {
    PatternTable pattern_of;       // distinct name -> its pattern number
    std::vector<int> first_entry;  // pattern -> first entry with that name
    std::vector<int> last_entry;   // pattern -> last entry with that name
    std::vector<int> next_same;    // entry -> next entry with the same name, 0 for none
};
extern LabelNames label_names;

// The first label-table entry with exactly this name, 0 when there is none.
int first_label_named(const std::string& name);

// Appends the link of `entry` (as append_link does) for the automatic references, which know
// that the entry's name holds no byte that tilde forms change.
void append_link_of_plain_name(std::string& out, const label_entry& e, bool forced,
                               std::string_view image, unsigned width, unsigned height);

// Whether the output format forms no links: the link of a target is its name as shown.
bool links_are_shown_names();

// Forgets the starts of the HTML links to each page that the automatic references keep.
void forget_page_hrefs();

// Forgets the name trie of the automatic references (with the label table).
void reset_reference_index();

}  // namespace toc::detail
