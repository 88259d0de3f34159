// Free headings and the list headings of the HTML label lists.
#pragma once

namespace kiv {

// !heading, !subheading, !subsubheading, !subsubsubheading (level 1 to 4).
void free_heading(int level);
// !listheading ... !listsubsubsubheading (level 1 to 4): a heading row of an HTML label list.
void list_heading(int level);

}  // namespace kiv
