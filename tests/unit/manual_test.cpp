// The manual documents exactly the options the program accepts: every spelling in the option
// table (also those --help leaves out) has an item in the manual's command-line chapter, and
// the chapter names no option the program does not know.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli/cli.h"

namespace {

// The options named in the labels of the chapter's description items: "!item [(--)asc, -a]"
// names --asc and -a; "(--)" is how the manual writes a literal double dash.
std::set<std::string> documented_options(const std::string& path) {
    std::ifstream in(path);
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("!item [", 0) != 0) continue;
        size_t close = line.find(']');
        std::string label = line.substr(7, close == std::string::npos ? std::string::npos : close - 7);
        std::istringstream words(label);
        std::string w;
        while (words >> w) {
            if (!w.empty() && w.back() == ',') w.pop_back();
            if (w.rfind("(--)", 0) == 0) w = "--" + w.substr(4);
            if (w.size() > 1 && w[0] == '-') names.insert(w);
        }
    }
    return names;
}

}  // namespace

TEST(Manual, DocumentsEveryAcceptedOption) {
    std::set<std::string> documented =
        documented_options(std::string(KIV_SOURCE_DIR) + "/doc/chapters/cli.ki");
    ASSERT_FALSE(documented.empty());
    std::set<std::string> accepted;
    for (const std::string& name : cli::accepted_options()) accepted.insert(name);
    for (const std::string& name : accepted)
        EXPECT_TRUE(documented.count(name)) << "the manual does not document " << name;
    for (const std::string& name : documented)
        EXPECT_TRUE(accepted.count(name)) << "the manual documents an unknown option " << name;
}
