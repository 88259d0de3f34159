// Diagnostics: errors, fatal errors, warnings and notes with their location, the counters,
// and the log stream with its message and information sections.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace msg {

struct MsgState {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    bool fatal = false;
    std::FILE* log = nullptr;  // the log file while one is open; nullptr means standard error
};
extern MsgState msg_state;
void msg_reset();  // counters and fatal flag to 0, log stream back to standard error

void msg_set_log(std::FILE* fp);  // nullptr: standard error

// Writes the text and a line feed to the log stream unless --no-logfile and --quiet are both
// set.
void msg_log_line(std::string_view text);
void msg_log_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Located messages: "<severity>: <file> <line>: <text>". Warnings and notes are counted but
// not written under --no-warnings.
void msg_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void msg_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void msg_note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void msg_fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Location-less forms for the document as a whole.
void msg_error_global(std::string_view text);
void msg_warning_global(std::string_view text);
void msg_note_global(std::string_view text);
void msg_fatal_global(std::string_view text);

// The character-conversion warnings: given only in pass 2.
void msg_conversion_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "link destination undefined: %s", only inside the document body.
void msg_link_undefined(std::string_view target);
// The paragraph writer's line-length warnings: the whole line is composed by the caller
// (it names the output file and line instead of the source); counted as a warning.
void msg_line_warning(std::string_view line);

// A failure to open a file: the counted error "couldn't open <kind> <%s>" text given by the
// caller, then the uncounted line "<name>: <system error>".
void msg_open_error(const char* error_fmt, const std::string& name);
// The uncounted "%s: %s" line with the name and the system's text for the last failure.
void msg_system_error_line(const std::string& name);

void msg_log_begin_messages();
void msg_log_begin_information();
void msg_log_interruption();
void msg_log_written(std::string_view kind, std::string_view name);

inline int msg_get_errors() { return msg_state.errors; }
inline int msg_get_warnings() { return msg_state.warnings; }
inline int msg_get_notes() { return msg_state.notes; }
void msg_reset_counters();

}  // namespace msg
