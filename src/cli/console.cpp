/*
 * Writes the run's progress and status texts to standard output, each function dropping its text
 * when console_active() refuses.
 */
#include "cli/console.h"

#include <cstdio>
#include <string>

#include "kiv/state.h"
#include "msg/msg.h"

namespace cli {

bool console_active() {
    return (!kiv::output_to_stdout() || kiv::options.test) && !kiv::options.quiet;
}

namespace {
void print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}
}  // namespace

void show_status(std::string_view text) {
    if (!console_active()) return;
    print(text);
    print("\n");
    std::fflush(stdout);
}

void show_status_and_log(std::string_view text) {
    // Asked before printing, so that a text kept off the console still reaches msg_log_line even
    // with no log file open.
    bool printed = console_active();
    show_status(text);
    if (!printed || kiv::run.log.open) msg::msg_log_line(text);
}

void show_reading(std::string_view name) {
    if (!console_active()) return;
    print("Reading ");
    print(name);
    print("\n");
}

void show_node(std::string_view text) {
    if (!console_active()) return;
    print(text);
    std::fflush(stdout);
}

void show_file(std::string_view name) {
    if (!console_active()) return;
    print("(");
    print(name);
    print(") ");
}

void show_percent(int percent) {
    if (!console_active()) return;
    char buf[32];
    // Without --verbose the four backspaces put the cursor back over the four characters just
    // printed ("  7%" or "100%"), so the next number overwrites them.
    if (kiv::options.verbose)
        std::snprintf(buf, sizeof buf, "\n%3d%% ", percent);
    else
        std::snprintf(buf, sizeof buf, "%3d%%\b\b\b\b", percent);
    print(buf);
    std::fflush(stdout);
}

}  // namespace cli
