// The conversion run and the collect run, and the names of every file a run writes.
#pragma once

#include <cstdio>
#include <string>

#include "file/file.h"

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

// ---- Files the run writes and reads ------------------------------------------------------
//
// Every file a run writes (output, HTML pages, log, tree, project, hyphenation, map, help
// project and image files) is opened with open_output_file. It is written under a temporary
// name in its own folder and renamed into place when the run ends, so a file the run reads
// is never emptied or read back while it is written. Writes and the close are checked: a file
// whose writing failed is reported ("couldn't write <name>: <reason>", exit status 1) and
// does not replace what was there. A name that is a device (/dev/null) is written in place.
//
// A file the run reads back itself (the generated about page) is not an output file: create
// it with file::open_write_text.

// Opens a file the run writes; the stream is binary either way (no line-end translation).
// On failure reports the error and sets the error flag, and returns nullptr: error_fmt with
// the name plus the system's reason (like msg_open_error, for example
// "couldn't open destination file <%s>"), or a clash with a file the run has read or
// already writes. Do not fclose the stream: use close_output_file, or leave it to the end
// of the run.
std::FILE* open_output_file(const std::string& name, bool binary, const char* error_fmt);
// The same for a file written only through the line primitives (an HTML page): they write it
// in whole blocks, so its stream keeps no buffer of its own.
std::FILE* open_block_output_file(const std::string& name, const char* error_fmt);
// Makes room for `count` more files written (the pages of an HTML document), so that the
// lists and indexes of written files are not grown step by step.
void expect_output_files(size_t count);
// Finishes a file of open_output_file before the run ends (an HTML page done): checks the
// writes and the close. False (reported, error flag set) when they failed. The file is put
// in place at the end of the run.
bool close_output_file(std::FILE* fp);
// Notes a failed write to a stream of open_output_file (or stdout), keeping the first reason.
void note_write_failure(std::FILE* fp);

// Checks a file that was just opened for reading against every file the run writes. On a
// clash returns false and sets `clash` to the name written; that file will not be put in
// place, so the file read stays as it was. Otherwise records the file as read.
bool admit_input_file(const std::string& name, const file::FileId& id, std::string& clash);

// True while the main output (run.out or standard output) has neither failed nor clashed.
bool output_intact();

// End of the run: finishes every file but the log (errors still reach the log), and then,
// after the information block, the log, and puts every intact file in place.
void finish_output_files();
void commit_output_files();
// Closes and removes every file still open without putting it in place (reset).
void discard_output_files();

}  // namespace kiv
