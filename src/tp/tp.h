// Document information and the title page: the fields of !docinfo, collected in pass 1 and
// read by the file headers, page heads, navigation bars and help projects, and the title page
// that !maketitle writes in every format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tp {

constexpr size_t kMaxAddresses = 20;

// The fields of !docinfo; an empty text means not given. Texts are in the output format's
// form already (they were recoded when read).
struct DocInfo {
    std::string title, program, version, date, author;
    std::vector<std::string> addresses;  // at most kMaxAddresses
    std::string stgdatabase, drcstatusline, htmltitle;
    std::string webmastername, webmasteremail, webmastermailurl, webmasterurl;
    std::string programimage, authorimage;  // paths
    std::string authoricon, authoricon_active;  // paths with the format's image suffix
    unsigned authoricon_width = 0, authoricon_height = 0;
    unsigned authoricon_active_width = 0, authoricon_active_height = 0;
};

struct TitleState {
    DocInfo info;
    bool title_written = false;  // the first !maketitle of pass 2 has written the page
};
extern TitleState title_state;
// All fields absent, the title flag clear. Called by reset_all().
void docinfo_reset();

inline const DocInfo& docinfo() { return title_state.info; }
// The title, a blank and the program, trimmed (only one of them when the other is absent).
std::string combined_title();

// !docinfo in pass 1 with the rest of its line ("[key] value").
void docinfo_command(std::string_view argument);

// The !maketitle handler of pass 2.
void maketitle();
// The centred plain-text block of title, program, version, date, author and addresses that
// the tables of contents of the plain formats use.
void write_title_lines();

}  // namespace tp
