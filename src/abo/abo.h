// The about page of !use_about_kiv: a node about the converter, generated in the converter's
// own markup and read like an included file, so that every format gets it.
#pragma once

#include <string>

namespace abo {

struct AboutState {
    bool added = false;          // the page has been written in this run
    std::string node_title;      // "KIV" and the release
    std::string html_name;       // the page's HTML file name
    std::string help_id;         // its help identifier
};
extern AboutState about_state;
// Clears the flag and sets the node title, file name and help identifier.
void about_reset();

// After pass 1 with !use_about_kiv: enters the about node as pass 1 would, so that links,
// tables of contents and map files know it.
void about_register();
// At the end of the document with !use_about_kiv: writes the page into a temporary file and
// reads it as an include in pass 2, then closes the about node.
void about_write();

// The lines of the page, as about_write writes them.
std::string about_source();

}  // namespace abo
