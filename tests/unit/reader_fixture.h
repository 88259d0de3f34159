// A fresh reader for a test, with its messages in a temporary log; shared by the reader's
// and the conditional lines' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/reader.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "stream_text.h"

class ReaderFixture : public ::testing::Test {
protected:
    std::FILE* log = nullptr;

    void SetUp() override {
        reset();
        log = std::tmpfile();
        msg::msg_set_log(log);
    }
    void TearDown() override {
        msg::msg_set_log(nullptr);
        std::fclose(log);
        reset();
    }
    static void reset() {
        msg::msg_reset();
        kiv::reset_run_state();
        kiv::reset_reader();
        kiv::reset_symbols();
        kiv::reset_lang();
        kiv::options = kiv::Options{};
    }
    // Everything the log holds so far.
    std::string log_text() const { return read_all(log); }
};
