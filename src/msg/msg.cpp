/*
 * Turns diagnostics into log lines and counter updates, with msg_state holding the counters and
 * the stream. The located forms pack their arguments through KIV_LOCATED and hand them to
 * located(), which asks the reader for file and line; error, warning and fatal texts without a
 * location go through global(). Both helpers end in count(), whether or not a line was written.
 * Output goes through msg_log_line(), so a stream set with msg_set_log() has to stay open until it
 * is replaced or reset.
 */
#include "msg/msg.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "kiv/reader.h"
#include "kiv/state.h"
#include "str/str.h"

namespace msg {

MsgState msg_state;

// Only forgets the log stream, without closing it, and leaves kiv::run.fatal as it is.
void msg_reset() { msg_state = MsgState{}; }

void msg_set_log(std::FILE* fp) { msg_state.log = fp; }

// Keeps the fatal flag and the log stream, unlike msg_reset().
void msg_reset_counters() {
    msg_state.errors = 0;
    msg_state.warnings = 0;
    msg_state.notes = 0;
}

void msg_log_line(std::string_view text) {
    if (kiv::options.no_logfile && kiv::options.quiet) return;
    std::FILE* fp = msg_state.log ? msg_state.log : stderr;
    std::fwrite(text.data(), 1, text.size(), fp);
    std::fputc('\n', fp);
}

void msg_log_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = str::vstrf(fmt, ap);
    va_end(ap);
    msg_log_line(text);
}

namespace {

enum class Severity { error, fatal, warning, note };

const char* severity_word(Severity s) {
    switch (s) {
    case Severity::error: return "Error";
    case Severity::fatal: return "Fatal Error";
    case Severity::warning: return "Warning";
    case Severity::note: return "Note";
    }
    return "";
}

// A fatal error also counts as an error, so one msg_fatal() call raises errors by 1 and sets the
// flag both here and in kiv::run.
void count(Severity s) {
    switch (s) {
    case Severity::error: ++msg_state.errors; break;
    case Severity::fatal:
        ++msg_state.errors;
        msg_state.fatal = true;
        kiv::run.fatal = true;
        break;
    case Severity::warning: ++msg_state.warnings; break;
    case Severity::note: ++msg_state.notes; break;
    }
}

bool suppressed(Severity s) {
    return (s == Severity::warning || s == Severity::note) && kiv::options.no_warnings;
}

void located(Severity s, const char* fmt, va_list ap) {
    // The arguments are formatted only when the line is written; a suppressed message goes
    // straight to the count below.
    if (!suppressed(s)) {
        std::string text = str::vstrf(fmt, ap);
        std::string_view name = kiv::current_file_name();
        if (name.empty()) {
            // No source file is open (the run's own file checks): there is no location.
            msg_log_line(str::strf("%s: %s", severity_word(s), text.c_str()));
            count(s);
            return;
        }
        msg_log_line(str::strf("%s: %.*s %u: %s", severity_word(s), static_cast<int>(name.size()),
                               name.data(), kiv::current_line_number(), text.c_str()));
    }
    count(s);
}

void global(Severity s, std::string_view text) {
    if (!suppressed(s))
        msg_log_line(str::strf("%s: %.*s", severity_word(s), static_cast<int>(text.size()),
                               text.data()));
    count(s);
}

}  // namespace

// A macro because va_start must run in the function that owns the "..." and its fmt parameter. It
// expands to a declaration and several statements without braces, so it can't be the body of an
// unbraced if.
#define KIV_LOCATED(sev)          \
    va_list ap;                   \
    va_start(ap, fmt);            \
    located(sev, fmt, ap);        \
    va_end(ap)

void msg_error(const char* fmt, ...) { KIV_LOCATED(Severity::error); }
void msg_warning(const char* fmt, ...) { KIV_LOCATED(Severity::warning); }
void msg_note(const char* fmt, ...) { KIV_LOCATED(Severity::note); }
void msg_fatal(const char* fmt, ...) { KIV_LOCATED(Severity::fatal); }

void msg_conversion_warning(const char* fmt, ...) {
    // Outside pass 2 the warning is not counted either, unlike one hidden by the no-warnings
    // option.
    if (kiv::run.pass != kiv::Pass::pass2) return;
    KIV_LOCATED(Severity::warning);
}
#undef KIV_LOCATED

void msg_error_global(std::string_view text) { global(Severity::error, text); }
void msg_warning_global(std::string_view text) { global(Severity::warning, text); }
// The global note is not suppressed by --no-warnings.
void msg_note_global(std::string_view text) {
    msg_log_line(str::strf("Note: %.*s", static_cast<int>(text.size()), text.data()));
    count(Severity::note);
}
void msg_fatal_global(std::string_view text) { global(Severity::fatal, text); }

void msg_link_undefined(std::string_view target) {
    if (!kiv::run.document_body) return;
    // The copy supplies the terminating zero that "%s" needs and a view does not promise.
    std::string t(target);
    msg_error("link destination undefined: %s", t.c_str());
}

void msg_line_warning(std::string_view line) {
    if (!kiv::options.no_warnings) msg_log_line(line);
    ++msg_state.warnings;
}

void msg_system_error_line(const std::string& name) {
    // Reads errno before anything else can change it; the caller must not let another library call
    // come between the failure and this one.
    std::string sys = std::strerror(errno);
    if (name.empty())
        msg_log_line(sys);
    else
        msg_log_line(str::strf("%s: %s", name.c_str(), sys.c_str()));
}

void msg_open_error(const char* error_fmt, const std::string& name) {
    // Building and logging the error may overwrite errno, so it is put back before the system's
    // text is looked up.
    int saved = errno;
    // The format is copied as plain text and its "%s" replaced by hand, since it isn't a literal
    // the compiler can check.
    std::string text = str::strf("%s", error_fmt);
    str::replace_once(text, "%s", name);
    errno = saved;
    msg_error("%s", text.c_str());
    errno = saved;
    msg_system_error_line(name);
}

void msg_log_begin_messages() {
    msg_log_line("######## errors, warnings and notes:");
    msg_log_line("");
}

void msg_log_begin_information() {
    msg_log_line("");
    msg_log_line("######## information:");
    msg_log_line("");
}

void msg_log_interruption() { msg_log_line("interruption"); }

void msg_log_written(std::string_view kind, std::string_view name) {
    msg_log_line(str::strf("%.*s written to %.*s", static_cast<int>(kind.size()), kind.data(),
                           static_cast<int>(name.size()), name.data()));
}

}  // namespace msg
