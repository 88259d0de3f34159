// A fresh run for the environment tests: output and log captured in temporary files, the
// output format chosen by the test, the document body open.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "env/env.h"
#include "tp/tp.h"
#include "kiv/format.h"
#include "kiv/paragraph.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "par/par.h"
#include "msg/msg.h"
#include "stream_text.h"

class EnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::reset_all();
        kiv::reset_options();
        tp::title_state.info = {};
        log_ = std::tmpfile();
        out_ = std::tmpfile();
        msg::msg_set_log(log_);
        kiv::run.out = out_;
    }
    void TearDown() override {
        msg::msg_set_log(nullptr);
        kiv::run.out = nullptr;
        std::fclose(log_);
        std::fclose(out_);
        tp::title_state.info = {};
        kiv::reset_options();
        kiv::reset_all();
    }

    // Chooses the output format as the run does before pass 2, inside the document body.
    static void use(kiv::Format f) {
        kiv::options.format = f;
        env::env_init_bullets();
        kiv::run.document_body = true;
    }
    // A command line: its words go into the word list, then the handler runs.
    static void cmd(void (*handler)(), std::string_view line) {
        kiv::clear_words();
        kiv::add_words(line);
        handler();
    }
    // An !item line; returns the item word that replaced "!item".
    // The item's label word, with a protected label read back as its finished text; in HTML
    // the markup handed to the paragraph writer, which leaves word 0 empty.
    static std::string item(std::string_view line) {
        cmd(env::cmd_item, line);
        std::string word(kiv::word_list.words[0]);
        if (word.empty()) word = kiv::item_markup();
        par::par_expand(word);
        return word;
    }
    static std::vector<std::string> words() { return kiv::word_list.words.strings(); }

    static std::string slurp(std::FILE* fp) { return read_all(fp); }
    // Everything written so far; the output is emptied for the next check.
    std::string output() {
        std::string s = slurp(out_);
        std::fclose(out_);
        out_ = std::tmpfile();
        kiv::run.out = out_;
        return s;
    }
    // The output split into lines (the last line feed ends the last line).
    std::vector<std::string> output_lines() {
        std::string all = output();
        std::vector<std::string> v;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            v.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return v;
    }
    // The messages as "Severity|text"; the log is emptied for the next check.
    std::vector<std::string> messages() {
        std::string all = slurp(log_);
        std::fclose(log_);
        log_ = std::tmpfile();
        msg::msg_set_log(log_);
        std::vector<std::string> v;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(start, end - start);
            size_t colon = line.find(": ");
            v.push_back(line.substr(0, colon) + "|" + line.substr(colon + 2));
            start = end + 1;
        }
        return v;
    }

    std::FILE* log_ = nullptr;
    std::FILE* out_ = nullptr;
};

// Style markers as the item texts carry them.
inline std::string marker(unsigned char code) { return std::string("\x1b\x01") + char(code) + "\x1b"; }
inline std::string bold(std::string_view s) { return marker(1) + std::string(s) + marker(2); }
inline std::string italic(std::string_view s) { return marker(3) + std::string(s) + marker(4); }
inline std::string typewriter(std::string_view s) {
    return marker(13) + std::string(s) + marker(14);
}
inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
