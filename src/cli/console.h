// Console output of a run: progress and statistics. Everything prints to standard output, and
// only when the output goes to a named file or --test is set, and --quiet is not set.
#pragma once

#include <string_view>

namespace cli {

bool console_active();
void show_status(std::string_view text);
// Like show_status; also written to the log when it was not printed or a log file is kept.
void show_status_and_log(std::string_view text);
void show_reading(std::string_view name);
void show_node(std::string_view text);
void show_file(std::string_view name);
void show_percent(int percent);

}  // namespace cli
