/*
 * Runs the converter inside the calling process, so one process serves many inputs and whatever a
 * run leaves behind would reach the next. enter_scratch has to come first, because write_file
 * builds its paths from the folder set there. convert then turns two bytes into a command line,
 * runs it, tests descriptors, global state and leftover files, and empties the folder for the next
 * input.
 */
#include "harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/cli.h"
#include "kiv/reader.h"
#include "kiv/state.h"
#include "msg/msg.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// One option per output format, in the order of the format codes.
constexpr const char* kFormats[] = {
    "--asc", "--man", "--stg", "--tex", "--rtf", "--pchelp", "--html", "--win",
    "--info", "--vision", "--linuxdoc", "--quickview", "--lyx", "--nroff", "--c", "--pascal",
    "--ipf", "--drc", "--htmlhelp", "--pdflatex", "--win4", "--kiv", "--ps", "--amg",
};

// Options switched on by the bits of the option byte.
constexpr const char* kOptions[] = {
    "--tree", "--save-upr", "--check", "--test", "--no-warnings", "--force-long", "--map",
    "--verbose",
};

// Empty until enter_scratch has run, which also serves as the mark that the setup is still to be
// done.
fs::path scratch;

// The descriptor that reads the folder is itself among the entries, but it adds the same one to
// both counts, so comparing them for equality still works.
size_t open_descriptors() {
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::end(it);
         it.increment(ec))
        ++n;
    return n;
}

void expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "kiv fuzz: the run left state behind: %s\n", what);
    std::abort();
}

}  // namespace

void enter_scratch() {
    if (!scratch.empty()) return;
    // The process id keeps fuzzers running side by side apart; the removal below clears a folder
    // left by an earlier process that had the same id.
    scratch = fs::temp_directory_path() / ("kiv_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::current_path(scratch);
    // Moves out of the folder before deleting it. The error_code overloads keep file system errors
    // from being thrown out of an exit handler.
    std::atexit([] {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(scratch, ec);
    });
    ::setenv("HOME", scratch.c_str(), 1);
    ::setenv("KIVINPUTPATH", scratch.c_str(), 1);
    ::unsetenv("KIVPATH");
    // --hold in an option file waits for a line of standard input.
    if (!std::freopen("/dev/null", "r", stdin)) std::abort();
}

void write_file(const std::string& name, std::string_view bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before convert opens it.
    std::ofstream(scratch / name, std::ios::binary).write(bytes.data(),
                                                           static_cast<std::streamsize>(bytes.size()));
}

void convert(std::uint8_t format_byte, std::uint8_t option_byte,
             const std::vector<std::string>& first) {
    std::vector<std::string> args = {"kiv"};
    args.insert(args.end(), first.begin(), first.end());
    args.push_back("-q");
    // The remainder makes every byte value a valid choice: with 24 formats, 24 gives --asc again
    // and 255 gives index 15, --pascal.
    args.push_back(kFormats[format_byte % std::size(kFormats)]);
    // Bit 0 belongs to the first option: an option byte of 0x05 adds --tree and --check.
    for (size_t bit = 0; bit < std::size(kOptions); ++bit)
        if (option_byte & (1u << bit)) args.push_back(kOptions[bit]);
    args.push_back("-o");
    args.push_back("out");
    args.push_back("doc.ki");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the run
    // is over.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Counted before the run, so that descriptors the process already holds are not blamed on it.
    const size_t fds = open_descriptors();
    cli::kiv_main(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);

    expect(open_descriptors() == fds, "a file descriptor is still open");
    expect(kiv::run.out == nullptr && kiv::run.files.written.empty(), "an output file is open");
    expect(msg::msg_state.log == nullptr, "the log stream is still set");
    expect(kiv::reader_state.files.empty(), "the include stack is not empty");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scratch, ec)) {
        expect(e.path().filename().string().find(".kiv-") == std::string::npos,
               "a temporary file is left");
        fs::remove_all(e.path(), ec);
    }
}

}  // namespace fuzz
