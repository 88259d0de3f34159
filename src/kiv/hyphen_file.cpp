// The hyphenation-suggestion file (".kh?"): words of underfull lines as "!hyphen" lines that
// the author can complete and include.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "file/file.h"
#include "kiv/paragraph.h"
#include "cli/console.h"
#include "kiv/project_file.h"
#include "kiv/run.h"
#include "kiv/state.h"
#include "msg/msg.h"

namespace kiv {

namespace {

// Collects words as "!hyphen" lines in a file that is created when the first suggestion arrives.
// hyphen_suggestion opens and writes it, close_hyphen_file ends the stream, and sort_hyphen_file
// then rereads the closed file by name to sort it and drop duplicates. The stream and its flags
// live in run.hyphen, while a failed creation is remembered in paragraph_state.
bool is_ascii_punctuation(unsigned char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126);
}

}  // namespace

// Keeps the part before the first hyphen or blank and strips punctuation from its end:
// "Donau-Ufer" gives "Donau". A part without a lower-case vowel, such as "HTML", gives an empty
// string.
std::string hyphen_suggestion_word(std::string_view word) {
    std::string s(word.substr(0, word.find_first_of("- ")));
    if (s.find_first_of("aeiou") == std::string::npos) return std::string();
    auto trailing = [](char c) {
        return c == ' ' || is_ascii_punctuation(static_cast<unsigned char>(c));
    };
    while (!s.empty() && trailing(s.back())) s.pop_back();
    return s;
}

bool hyphen_file_on() {
    return !options.no_hypfile && !options.output_name.empty() && !run.aux.hyphen.empty();
}

void hyphen_suggestion(std::string_view word) {
    if (options.no_hypfile) return;
    // A failed creation is not tried again; later words go straight to the fallback stream.
    if (!run.hyphen.open && !paragraph_state.hyphen_file_failed) {
        if (options.output_name.empty() || run.aux.hyphen.empty()) return;
        std::FILE* fp = open_output_file(run.aux.hyphen, false, "couldn't open hypfile <%s>");
        if (fp) {
            run.hyphen.fp = fp;
            run.hyphen.open = true;
        } else {
            paragraph_state.hyphen_file_failed = true;
        }
        project_outfile(run.aux.hyphen);
    }
    std::FILE* fp = run.hyphen.stream();  // standard error after a failed creation
    std::fputs("!hyphen ", fp);
    std::fwrite(word.data(), 1, word.size(), fp);
    std::fputc('\n', fp);
    // Only output to the real file counts, not words sent to standard error.
    if (run.hyphen.fp) run.hyphen.written = true;
}

// Calling this twice does no harm, since the stream pointer is cleared after closing.
void close_hyphen_file() {
    if (run.hyphen.fp) close_output_file(run.hyphen.fp);
    run.hyphen.fp = nullptr;
    run.hyphen.open = false;
}

void sort_hyphen_file(const std::string& name) {
    if (name.empty()) return;
    std::vector<std::string> lines;
    {
        // The inner block ends the reader's life before the same file is opened for writing.
        file::TextReader in;
        if (!in.open(name)) return;
        cli::show_status("Reading hyphen file...");
        std::string line;
        while (in.getline(line, 1 << 20)) lines.push_back(line);
    }
    if (lines.empty()) return;
    cli::show_status("Sorting hyphen file...");
    std::stable_sort(lines.begin(), lines.end());
    // std::unique removes adjacent duplicates only, so it depends on the sort before it.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    cli::show_status("Writing hyphen file...");
    std::FILE* fp = file::open_write_text(name);
    if (!fp) return;
    for (const std::string& l : lines) {
        std::fwrite(l.data(), 1, l.size(), fp);
        std::fputc('\n', fp);
    }
    std::fclose(fp);
}

}  // namespace kiv
