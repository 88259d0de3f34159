// Checks the HTML pages of one folder as a reader's browser would meet them: every local href
// and src names a file of the folder and, after a "#", an anchor (name="...") of that file; and
// the paired tags of every page balance. Exit status 0 when all is well, 1 otherwise.
//   kiv_html_check FOLDER
// The built-in button images are written by the image module; while no "kiv_*.gif" is in the
// folder at all, references to them are not checked.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Raised by report for all pages together; main derives the exit status from it.
int problems = 0;

void report(const std::string& page, const std::string& what) {
    std::cerr << page << ": " << what << "\n";
    ++problems;
}

// Changes ASCII letters only and keeps the length, so a position found in the result also fits the
// original string. attribute depends on this.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Tag {
    std::string name;  // lower case, without "/"
    bool closing = false;
    std::string text;  // the whole tag
};

// Scans from one "<" to the next ">" and returns the tags in page order, which check_balance
// needs. An unfinished tag or comment ends the scan, keeping the tags found so far.
std::vector<Tag> tags_of(const std::string& html) {
    std::vector<Tag> tags;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string::npos) {
        // Comments are skipped whole, so tags written inside them count neither for balance nor as
        // links.
        if (html.compare(i, 4, "<!--") == 0) {
            size_t end = html.find("-->", i);
            if (end == std::string::npos) break;
            i = end + 3;
            continue;
        }
        size_t end = html.find('>', i);
        if (end == std::string::npos) break;
        Tag t;
        t.text = html.substr(i, end - i + 1);
        size_t p = i + 1;
        if (p < end && html[p] == '/') {
            t.closing = true;
            ++p;
        }
        size_t q = p;
        // Accepting "!" gives a doctype line the name "!doctype", which is not a paired tag and so
        // is ignored by the balance check.
        while (q < end && (std::isalnum(static_cast<unsigned char>(html[q])) || html[q] == '!'))
            ++q;
        t.name = lower(html.substr(p, q - p));
        tags.push_back(t);
        i = end + 1;
    }
    return tags;
}

// The value of an attribute in a tag, or nothing.
bool attribute(const std::string& tag, const std::string& name, std::string& value) {
    // The name is searched in the lowered copy, but the value is cut from the original tag,
    // because file names and anchors are compared with their case.
    std::string low = lower(tag);
    size_t at = 0;
    while ((at = low.find(name + "=\"", at)) != std::string::npos) {
        // Only a match after white space is a whole attribute name. Looking for href in <a
        // data-href="x" href="y"> passes over the first hit and returns y.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(low[at - 1]))) {
            ++at;
            continue;
        }
        // The 2 skips the equals sign and the opening quote. In <a href="b.htm"> the name is at 3,
        // so the value starts at 9 and ends before the quote at 14.
        size_t start = at + name.size() + 2;
        size_t end = tag.find('"', start);
        if (end == std::string::npos) return false;
        value = tag.substr(start, end - start);
        return true;
    }
    return false;
}

// Tags that need their closing tag in the pages kiv writes.
const std::set<std::string> kPaired = {
    "html", "head", "title", "body", "table", "tr", "td", "ul", "ol", "dl", "a", "h1", "h2",
    "h3", "h4", "h5", "h6", "address", "frameset", "font", "blockquote", "pre", "div", "tt",
    "b", "i", "u", "center", "sup", "sub"};

// Keeps a stack of the open paired tags; each closing tag must match the top one. For <b><i></b>
// the top is i, so </b> is reported as unbalanced.
void check_balance(const std::string& page, const std::vector<Tag>& tags) {
    std::vector<std::string> open;
    for (const Tag& t : tags) {
        if (!kPaired.count(t.name)) continue;
        if (!t.closing) {
            open.push_back(t.name);
            continue;
        }
        if (open.empty() || open.back() != t.name) {
            std::string inner = open.empty() ? "" : " (open: <" + open.back() + ">)";
            report(page, "unbalanced " + t.text + inner);
            // One mismatch leaves the stack out of step, and later reports would mostly be its
            // consequences, so the page is given up here.
            return;
        }
        open.pop_back();
    }
    if (!open.empty()) report(page, "<" + open.back() + "> never closed");
}

// A search with rfind from position 0 tests for a prefix, while "://" counts anywhere in the
// reference.
bool local(const std::string& ref) {
    return ref.find("://") == std::string::npos && ref.rfind("mailto:", 0) != 0 &&
           ref.rfind("javascript:", 0) != 0;
}

}  // namespace

// Works in two passes: the first collects the tags and anchors of all pages, the second checks the
// links, since a page may point to one that the folder listing delivers later.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kiv_html_check FOLDER\n";
        return 2;
    }
    fs::path folder = argv[1];
    std::map<std::string, std::vector<Tag>> pages;
    std::map<std::string, std::set<std::string>> anchors;
    bool builtin_images = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("kiv_", 0) == 0 && entry.path().extension() == ".gif") builtin_images = true;
        std::string ext = entry.path().extension().string();
        if (ext != ".htm" && ext != ".html") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        pages[name] = tags_of(ss.str());
        for (const Tag& t : pages[name]) {
            std::string value;
            if (t.name == "a" && !t.closing && attribute(t.text, "name", value))
                anchors[name].insert(value);
        }
    }
    // A folder without pages is a failure, so that a conversion that wrote nothing does not pass.
    if (pages.empty()) {
        std::cerr << "no pages in " << folder << "\n";
        return 1;
    }
    for (const auto& [page, tags] : pages) {
        check_balance(page, tags);
        for (const Tag& t : tags) {
            if (t.closing) continue;
            for (const char* attr : {"href", "src"}) {
                std::string ref;
                if (!attribute(t.text, attr, ref) || !local(ref)) continue;
                // "b.htm#x" splits into the file b.htm and the anchor x. Without a "#" the find
                // gives npos, and substr then takes the whole reference as the file.
                std::string file = ref.substr(0, ref.find('#'));
                std::string anchor = ref.find('#') == std::string::npos
                                         ? std::string()
                                         : ref.substr(ref.find('#') + 1);
                // A reference such as "#x" points into the page that holds it.
                if (file.empty()) file = page;
                if (!builtin_images && file.rfind("kiv_", 0) == 0) continue;
                if (!fs::exists(folder / file)) {
                    report(page, "missing file in " + t.text);
                    continue;
                }
                // Indexing the map creates an empty set for a file with no anchors, so an anchor
                // into such a file, even one that is not a page, is reported as missing.
                if (!anchor.empty() && !anchors[file].count(anchor))
                    report(page, "missing anchor in " + t.text);
            }
        }
    }
    if (problems == 0) std::cout << pages.size() << " pages checked\n";
    return problems == 0 ? 0 : 1;
}
