// Test fixture for the paragraph writer and the commands: a fresh run in one output format,
// with the output and the messages captured in temporary files, and a small stand-in for the
// pass-2 reader that feeds source lines.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/commands.h"
#include "kiv/paragraph.h"
#include "kiv/reset.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"
#include "stream_text.h"

namespace para_test {


inline std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < s.size()) {
        size_t nl = s.find('\n', from);
        if (nl == std::string::npos) {
            lines.push_back(s.substr(from));
            break;
        }
        lines.push_back(s.substr(from, nl - from));
        from = nl + 1;
    }
    return lines;
}

struct Capture {
    std::FILE* out = nullptr;
    std::FILE* log = nullptr;

    explicit Capture(kiv::Format f, bool in_document = true) {
        kiv::reset_options();
        kiv::reset_all();
        kiv::options.format = f;
        kiv::run.pass = kiv::Pass::pass2;
        out = std::tmpfile();
        log = std::tmpfile();
        kiv::run.out = out;
        msg::msg_set_log(log);
        kiv::run.document_body = in_document;
    }
    ~Capture() {
        kiv::run.out = nullptr;
        msg::msg_set_log(nullptr);
        if (kiv::run.hyphen.fp) std::fclose(kiv::run.hyphen.fp);
        kiv::run.hyphen.fp = nullptr;
        std::fclose(out);
        std::fclose(log);
        kiv::reset_all();
        kiv::reset_options();
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::string output() const { return read_all(out); }
    std::vector<std::string> lines() const { return split_lines(output()); }
    std::string messages() const { return read_all(log); }

    // The pass-2 reader in short: an empty line ends the paragraph, "#" lines are comments,
    // every other line is trimmed and dispatched; the end of the input ends the paragraph.
    void feed(std::initializer_list<std::string_view> source) {
        for (std::string_view l : source) {
            std::string line(l);
            str::trim_trailing_controls(line);
            if (line.empty()) {
                kiv::end_paragraph(true);
                continue;
            }
            if (line[0] == '#') continue;
            str::trim(line);
            kiv::dispatch_line(line);
        }
        kiv::end_paragraph(true);
    }
    void command(std::string_view l) {
        std::string line(l);
        kiv::dispatch_line(line);
    }
};

}  // namespace para_test
