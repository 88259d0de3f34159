// The conversion run and the collect run, and the names of every file a run writes.
#pragma once

#include <string>

namespace kiv {

// Program start, after the options: names the files and starts the collect run (format kiv)
// or the conversion run. False when the run set its error flag (exit status 1).
bool start_run();

// One run each. True when pass 2 (or the collect pass) was completed.
bool conversion_run(const std::string& source);
bool collect_run(const std::string& source);

// Builds the output name from the source name ("!" or "~" as output name).
void derive_destination();
// Builds every auxiliary name from the output name.
void derive_auxiliary_names();
// The log suffix letter of the output format (0 for a code outside the table).
char log_letter();
// The suffix of a derived output name.
std::string destination_suffix();

// Reads the configuration file at program start.
void read_configuration();

// Kinds of auxiliary files listed in the log's information block, in its order.
enum class Written : int {
    gif, bmp, img, pch_command, win_project, wh4_contents, win_map, win_map_pas, win_map_vb,
    win_map_gfa, hh_project, hh_contents, hyphen, tree, project, count
};
// Notes that an auxiliary file was written, for the information block.
void record_written(Written kind, const std::string& name);

}  // namespace kiv
