// Malformed documents never crash kiv: generated sources with unbalanced commands, stray
// placeholders and random bytes are converted to every format (the sanitizer build of the
// suite checks the memory accesses of these runs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace {

const char* const kCommands[] = {
    // No command that would stop the run before pass 2: node commands that never leave a
    // structure gap (a fatal error), and no conditional that could stay open (an
    // interruption); stray !else and !endif only give errors.
    "!node", "!subnode", "!node*", "!subnode*", "!pnode", "!begin_node",
    "!end_node", "!begin_itemize", "!end_itemize", "!item", "!item [x]", "!begin_enumerate",
    "!end_enumerate", "!begin_description", "!end_description", "!begin_xlist [abc]",
    "!end_xlist", "!begin_quote", "!end_quote", "!begin_center", "!end_center",
    "!begin_flushright", "!end_flushright", "!begin_flushleft", "!end_flushleft",
    "!begin_appendix", "!end_appendix", "!else", "!endif",
    "!set x", "!unset x", "!code utf-8", "!code latin1", "!code mac", "!universal_charset on",
    "!universal_charset off", "!hline", "!newpage", "!bigskip", "!label foo", "!alias bar",
    "!autoref off", "!tabwidth 3", "!sloppy", "!fussy", "!use_justification [all]",
    "!language german", "!language french", "!parwidth 20", "!man_lpp 10", "!include nothere",
    "!nop", "!endnode", "!toc_offset 3", "!kivlink", "!toplink", "!end_document",
};
const char* const kWords[] = {
    "(!B)", "(!b)", "(!I)", "(!i)", "(!V)", "(!v)", "(!N)", "(!n)", "(!T)", "(!t)", "(!U)",
    "(!u)", "~", "!~", "!-", "!/", "\\", "{", "}", "$", "%", "#", "&", "<", ">", "\"", "@",
    "*/", "*)", ".x", "'y", "(!\"a)", "(!link [a] [b])", "Zuc!-ker", "(!nl)", "word", "-",
    "a-b", "(!", "!", "%s%n", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghij",
};

// A small deterministic generator, so that a failure can be reproduced.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    size_t below(size_t n) { return (next() >> 8) % n; }
};

std::string nasty_document(std::uint32_t seed) {
    Lcg r{seed};
    std::string doc = "!begin_document\n!node Start\n";
    for (int line = 0; line < 150; ++line) {
        switch (r.below(10)) {
        case 0: case 1: case 2:
            doc += kCommands[r.below(std::size(kCommands))];
            // Every command gets an argument, so node commands have a title.
            for (size_t k = 1 + r.below(3); k > 0; --k) {
                doc += ' ';
                doc += kWords[r.below(std::size(kWords))];
            }
            break;
        case 3: break;  // empty line
        case 4:
            for (size_t k = r.below(40); k > 0; --k) doc += static_cast<char>(1 + r.below(255));
            break;
        default:
            for (size_t k = 1 + r.below(20); k > 0; --k) {
                doc += kWords[r.below(std::size(kWords))];
                doc += ' ';
            }
        }
        doc += '\n';
    }
    if (r.below(2)) doc += "!end_document\n";
    return doc;
}

TEST(Robustness, GeneratedDocumentsConvertInEveryFormat) {
    namespace fs = std::filesystem;
    // A folder of this process's own: other test runs on the machine use the same temp dir.
    const fs::path dir =
        fs::path(testing::TempDir()) / ("kiv_robustness_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string source = (dir / "nasty.ki").string();
    const std::string output = (dir / "out.x").string();
    const char* const formats[] = {"--asc", "--man", "--stg", "--tex", "--rtf", "--pchelp",
                                   "--html", "--win", "--info", "--vision", "--linuxdoc",
                                   "--quickview", "--lyx", "--nroff", "--c", "--pascal",
                                   "--ipf", "--drc", "--htmlhelp", "--pdflatex", "--win4",
                                   "--kiv", "--ps", "--amg"};
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        std::FILE* fp = std::fopen(source.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        const std::string doc = nasty_document(seed);
        std::fwrite(doc.data(), 1, doc.size(), fp);
        std::fclose(fp);
        for (const char* format : formats) {
            std::vector<std::string> args = {"kiv", "-q", format, "-o", output, source};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            const int status = cli::kiv_main(static_cast<int>(argv.size()), argv.data());
            // A missing include sets the error flag: 1 is a normal outcome here.
            EXPECT_TRUE(status == 0 || status == 1) << format << " seed " << seed;
            EXPECT_TRUE(fs::exists(output)) << format << " seed " << seed;
            EXPECT_GT(fs::file_size(output), 0u) << format << " seed " << seed;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
