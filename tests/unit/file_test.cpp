#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file/file.h"

namespace {

TEST(FileSplit, Parts) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* suffix;
    };
    const Case cases[] = {
        {"c:\\docs\\manual.ki", "c:", "\\docs\\", "manual", ".ki"},
        {"readme", "", "", "readme", ""},
        {"a.b/c", "", "a.b/", "c", ""},
        {"docs/sub/manual.ki", "", "docs/sub/", "manual", ".ki"},
        {"/abs/x.tar.gz", "", "/abs/", "x.tar", ".gz"},
        {"", "", "", "", ""},
        {"!", "", "", "!", ""},
    };
    for (const Case& c : cases) {
        file::PathParts p = file::fsplit(c.path);
        EXPECT_EQ(p.drive, c.drive) << c.path;
        EXPECT_EQ(p.directory, c.dir) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
        EXPECT_EQ(p.suffix, c.suffix) << c.path;
        EXPECT_EQ(p.joined(), c.path);
    }
}

TEST(FilePath, BackslashesBecomeSlashes) {
    std::string p = "sub\\dir\\file.ki";
    file::path_to_native(p);
    EXPECT_EQ(p, "sub/dir/file.ki");
}

constexpr file::BangOpeners kOpeners("ifbe");

// A "!" that begins the line's text, or that "if" or "be" follow.
bool has_loud_bang(std::string_view line) {
    for (size_t i = line.find('!'); i != std::string_view::npos; i = line.find('!', i + 1)) {
        if (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t') return true;
        if (i + 2 < line.size() && kOpeners.open(line[i + 1], line[i + 2])) return true;
    }
    return false;
}

std::vector<std::string> read_all(const std::string& content, size_t limit) {
    // Tests run in parallel processes: each needs a file of its own.
    std::string name = testing::TempDir() + "kiv_file_test_" + std::to_string(::getpid()) + "_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::FILE* fp = std::fopen(name.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), fp);
    std::fclose(fp);
    file::TextReader r;
    EXPECT_TRUE(r.open(name));
    std::vector<std::string> lines;
    std::string line;
    while (r.getline(line, limit)) lines.push_back(line);
    // The lines as views into the reader's blocks are the same lines.
    EXPECT_TRUE(r.open(name));
    std::vector<std::string> views;
    std::string_view view;
    while (r.next_line(view, limit)) {
        views.emplace_back(view);
        // The block scan's facts are those of the line itself.
        const file::LineFacts& f = r.line_facts();
        if (!f.known) continue;
        const size_t bang = view.find('!');
        EXPECT_EQ(f.first_bang, bang == std::string_view::npos ? file::LineFacts::kNone : bang)
            << view;
        const bool high = std::any_of(view.begin(), view.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        EXPECT_EQ(f.has_8bit, high) << view;
    }
    EXPECT_EQ(views, lines);
    // Skipping lines takes each skipped line as one line: the lines that remain are the same
    // lines at the same numbers, and every line `kept` names is among them.
    auto check_skipping = [&](const file::BangOpeners* openers, auto kept) {
        EXPECT_TRUE(r.open(name));
        size_t number = 0;
        std::vector<size_t> seen;
        for (;;) {
            number += r.skip_lines_without_bang(limit, openers);
            if (!r.next_line(view, limit)) break;
            if (number >= lines.size()) {
                ADD_FAILURE() << "more lines than getline gave: " << view;
                break;
            }
            EXPECT_EQ(view, lines[number]);
            seen.push_back(number++);
        }
        EXPECT_EQ(number, lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!kept(lines[i])) continue;
            EXPECT_TRUE(std::find(seen.begin(), seen.end(), i) != seen.end()) << lines[i];
        }
    };
    // The lines without "!" are skipped: every line with "!" is handed out.
    check_skipping(nullptr,
                   [](const std::string& l) { return l.find('!') != std::string::npos; });
    // The lines whose "!" are all quiet are skipped as well: every line with a "!" that is not
    // quiet (it begins the line's text, or two bytes of the openers follow it) is handed out.
    check_skipping(&kOpeners, [](const std::string& l) { return has_loud_bang(l); });
    std::remove(name.c_str());
    return lines;
}

// The lines handed out when the quiet ones are skipped too.
std::vector<std::string> loud_lines(const std::string& content) {
    const std::string name = testing::TempDir() + "kiv_file_test_" + std::to_string(::getpid()) +
                             "_loud.txt";
    std::FILE* fp = std::fopen(name.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), fp);
    std::fclose(fp);
    file::TextReader r;
    EXPECT_TRUE(r.open(name));
    std::vector<std::string> out;
    std::string_view view;
    for (;;) {
        r.skip_lines_without_bang(100, &kOpeners);
        if (!r.next_line(view, 100)) break;
        out.emplace_back(view);
    }
    std::remove(name.c_str());
    return out;
}

TEST(FileReader, LineEndsAndLimits) {
    EXPECT_EQ(read_all("a\r\nb\n", 100), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read_all("no final line feed", 100), (std::vector<std::string>{"no final line feed"}));
    EXPECT_EQ(read_all("\n\n", 100), (std::vector<std::string>{"", ""}));
    // A physical line longer than the limit arrives as several lines.
    EXPECT_EQ(read_all("abcdefg\nh\n", 3), (std::vector<std::string>{"abc", "def", "g", "h"}));
    // Exactly at the limit, the line feed belongs to the line (no empty line follows).
    EXPECT_EQ(read_all("abc\nd\n", 3), (std::vector<std::string>{"abc", "d"}));
    EXPECT_EQ(read_all("abc\r\nd\n", 3), (std::vector<std::string>{"abc", "d"}));
    // Lines just below, at and above a limit of more than one 64-byte mask, among short ones
    // without "!": the runs of lines the reader passes over stop before a line it must cut.
    const std::string at99(99, 'a'), at100(100, 'b'), at101(101, 'c');
    EXPECT_EQ(read_all("x\n" + at99 + "\ny\n" + at100 + "\n" + at101 + "\nz!\n", 100),
              (std::vector<std::string>{"x", at99, "y", at100, at101.substr(0, 100), "c", "z!"}));
    std::string with_nul("a\0b\n", 4);
    EXPECT_EQ(read_all(with_nul, 100), (std::vector<std::string>{std::string("a\0b", 3)}));
}

// A lone CR ends a line like LF (classic Mac text); CR LF stays one line end.
TEST(FileReader, CarriageReturnLineEnds) {
    struct Case {
        std::string in;
        size_t limit;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a\rb\r", 100, {"a", "b"}},
        {"a\rb", 100, {"a", "b"}},
        {"a\r\rb\n", 100, {"a", "", "b"}},
        {"a\r\r\nb", 100, {"a", "", "b"}},  // CR, then CR LF
        {"a\n\rb", 100, {"a", "", "b"}},     // LF CR is two line ends
        {"\r", 100, {""}},
        {"abc\rd", 3, {"abc", "d"}},  // a CR right at the limit belongs to the line
        {"abcd\re", 3, {"abc", "d", "e"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_all(c.in, c.limit), c.want) << c.in;
    // A CR LF split between two blocks of the reader is still one line end.
    std::string big(65535, 'x');
    EXPECT_EQ(read_all(big + "\r\ny\r", 1 << 20), (std::vector<std::string>{big, "y"}));
    // A lone CR as the last byte of a block, and a CR in a block after one that had none: each
    // block is searched for CR on its own.
    EXPECT_EQ(read_all(big + "\rz\n", 1 << 20), (std::vector<std::string>{big, "z"}));
    const std::string first(65536, 'x');  // exactly one block, no CR in it
    EXPECT_EQ(read_all(first + "\ru\rv", 1 << 20), (std::vector<std::string>{first, "u", "v"}));
    EXPECT_EQ(read_all("a\n" + std::string(65533, 'x') + "\nb\rc\n", 1 << 20),
              (std::vector<std::string>{"a", std::string(65533, 'x'), "b", "c"}));
}

// With the openers, a line whose every "!" is quiet is passed over like one without "!". A
// piece of a line cut at the limit, and a last line without a line end, are still handed out.
TEST(FileReader, QuietBangsArePassedOver) {
    const std::string cut(100, 'q');
    const std::string content = "plain\n"
                                "a (!B)bold(!b) text!\n"
                                "  !cmd\n"
                                "x!if y\n"
                                "tab\t!z\n"
                                "w(!be)\n"
                                "(!i) and (!e)\n" +
                                cut + "!x\n" + "last (!i) line!";
    EXPECT_EQ(loud_lines(content), (std::vector<std::string>{"  !cmd", "x!if y", "tab\t!z",
                                                             "w(!be)", cut, "!x",
                                                             "last (!i) line!"}));
}

// Devices and FIFOs are not read: /dev/zero would never end, a FIFO would block in open.
TEST(FileReader, OnlyRegularFilesAreRead) {
    std::string fifo = testing::TempDir() + "kiv_file_test_" + std::to_string(::getpid()) + ".fifo";
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {std::string("/dev/zero"), fifo}) {
        file::TextReader r;
        EXPECT_FALSE(r.open(name)) << name;
        EXPECT_EQ(r.error_text(), file::kNotRegular) << name;
        EXPECT_FALSE(file::readable_file(name)) << name;
    }
    std::remove(fifo.c_str());
}

TEST(FileReader, FolderIsNotReadable) {
    file::TextReader r;
    EXPECT_FALSE(r.open(testing::TempDir()));
    EXPECT_FALSE(file::readable_file(testing::TempDir()));
}

}  // namespace

// The block scan, in each of its forms: "!" and 8-bit bytes on both sides of the 64-byte
// masks and of the blocks, lines with and without "!" among long ones (a "!" only in a later
// piece of a line that the limit cuts), CR LF and lone CR line ends.
TEST(FileReader, BangsAndHighBytesOfEachLine) {
    for (const file::detail::BlockScan scan :
         {file::detail::BlockScan::widest, file::detail::BlockScan::sse2,
          file::detail::BlockScan::bytes}) {
        SCOPED_TRACE(static_cast<int>(scan));
        file::detail::set_block_scan(scan);
        // With CR line ends among the LF ones, and with LF only (the scan then compares no
        // byte with CR), lines at, above and far above the limit among them.
        for (const bool with_cr : {true, false}) {
            std::string content;
            for (int i = 0; i < 3000; ++i) {
                const int kind = i % 7;
                std::string line(static_cast<size_t>(i % 97), 'x');
                if (kind == 1) line += '!';
                if (kind == 2) line = "!" + line;
                if (kind == 3) line += "\xe4!";
                if (kind == 4 && i % 3 == 0) line = std::string(4100, 'y') + "!if";
                if (kind == 5 && i % 5 == 0) line = std::string(4091 + static_cast<size_t>(i % 3), 'w');
                if (kind == 6 && i % 4 == 0) line = std::string(9000, 'v');
                content += line;
                content += !with_cr ? "\n" : i % 11 == 0 ? "\r\n" : i % 13 == 0 ? "\r" : "\n";
            }
            const std::vector<std::string> lines = read_all(content, 4091);
            EXPECT_GT(lines.size(), 3000u);  // the long lines arrive in pieces
        }
        EXPECT_EQ(read_all("a\n!b\n\xc3\n", 100), (std::vector<std::string>{"a", "!b", "\xc3"}));
        // A "!" as the first and the last byte of a block, and a line of "!" at the limit.
        const std::string block_end = std::string(65535, 'q') + "!\n!" + std::string(10, 'r');
        EXPECT_EQ(read_all(block_end, 1 << 20).size(), 2u);
        EXPECT_EQ(read_all(std::string(8, '!') + "\nz\n", 4),
                  (std::vector<std::string>{"!!!!", "!!!!", "z"}));
    }
    file::detail::set_block_scan(file::detail::BlockScan::widest);
}

// Lines and pieces that straddle the reader's internal blocks come out whole and in order.
TEST(FileReader, LongLinesAcrossBlocks) {
    std::string content;
    for (int i = 0; i < 30; ++i) content += std::string(5000, static_cast<char>('a' + i % 26)) + "\r\n";
    content += std::string(100000, 'z');  // no final line feed
    std::vector<std::string> lines = read_all(content, 4091);
    size_t total = 0;
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 4091u);
        EXPECT_EQ(l.find('\r'), std::string::npos);
        total += l.size();
    }
    EXPECT_EQ(total, 30u * 5000u + 100000u);
    EXPECT_EQ(lines[0], std::string(4091, 'a'));
    EXPECT_EQ(lines[1], std::string(909, 'a'));
    EXPECT_EQ(lines[2], std::string(4091, 'b'));
    EXPECT_EQ(lines.size(), 30u * 2u + 25u);  // 100000 = 24 * 4091 + 1816
}

// Names reach one resolved text through linked folders, linked files and "." or "..", also
// when their folder has been resolved before.
TEST(ResolvedName, LinksDotsAndFoldersSeenBefore) {
    char tmpl[] = "/tmp/kiv_resolve_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::filesystem::canonical(tmpl).string();
    ASSERT_EQ(::mkdir((root + "/real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real", (root + "/link").c_str()), 0);
    std::FILE* fp = std::fopen((root + "/real/t.htm").c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    ASSERT_EQ(::symlink("t.htm", (root + "/real/l.htm").c_str()), 0);
    file::reset_resolve_state();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(file::resolved_name(root + "/link/new.htm"), root + "/real/new.htm");
        EXPECT_EQ(file::resolved_name(root + "/real/t.htm"), root + "/real/t.htm");
        EXPECT_EQ(file::resolved_name(root + "/real/l.htm"), root + "/real/t.htm");
        EXPECT_EQ(file::resolved_name(root + "/link/./x/../y.htm"), root + "/real/y.htm");
        EXPECT_EQ(file::resolved_name(root + "/none/a.htm"), root + "/none/a.htm");
        EXPECT_EQ(file::resolved_name(root + "/link/.."), root);
    }
    // Names relative to the working folder.
    const std::filesystem::path cwd = std::filesystem::current_path();
    ASSERT_EQ(::chdir((root + "/link").c_str()), 0);
    file::reset_resolve_state();
    EXPECT_EQ(file::resolved_name("n.htm"), root + "/real/n.htm");
    EXPECT_EQ(file::resolved_name("../real/l.htm"), root + "/real/t.htm");
    EXPECT_EQ(file::resolved_name("./n.htm"), root + "/real/n.htm");
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    file::reset_resolve_state();
    ::unlink((root + "/real/l.htm").c_str());
    ::unlink((root + "/real/t.htm").c_str());
    ::unlink((root + "/link").c_str());
    ::rmdir((root + "/real").c_str());
    ::rmdir(root.c_str());
}
