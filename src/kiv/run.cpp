// The conversion run and the collect run: the order of everything a run does.
#include "kiv/run.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "abo/abo.h"
#include "chr/chr.h"
#include "cli/console.h"
#include "env/env.h"
#include "file/file.h"
#include "img/img.h"
#include "kiv/help_projects.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/paragraph.h"
#include "kiv/pass1.h"
#include "kiv/project_file.h"
#include "kiv/reader.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/verbatim.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"
#include "toc/toc.h"

namespace kiv {

namespace {

struct WrittenFiles {
    std::vector<std::pair<Written, std::string>> files;
};
WrittenFiles written_files;

// The resets at the start of a run. Symbols set on the command line (-D) survive them.
void reset_for_run() {
    msg::msg_reset();
    env::env_reset();
    reset_words();
    reset_paragraph();
    reset_output();
    sty::sty_reset();
    par::reset_protected();
    par::reset_macros();
    chr::reset_recode_state();
    toc::reset_nodes();
    toc::reset_html_pages();
    written_files = WrittenFiles{};
}

// Settings each format forces on, over the source's switches.
void apply_forced_settings() {
    switch (options.format) {
    case Format::nroff:
        if (!options.utf8) switches.no_umlaute = true;  // with --utf8 the letters stay
        switches.no_numbers = true;
        break;
    case Format::info:
        if (!options.utf8) switches.no_umlaute = true;
        switches.use_auto_subtocs = switches.use_auto_subsubtocs =
            switches.use_auto_subsubsubtocs = true;
        switches.subtocs_depth = switches.subsubtocs_depth = switches.subsubsubtocs_depth = 1;
        switches.no_numbers = true;
        break;
    case Format::hh:
        switches.no_headlines = true;
        switches.no_bottomlines = true;
        switches.no_footers = true;
        break;
    case Format::pdf:
        settings.tex_2e = true;
        settings.tex_flavour = 4;
        break;
    default:
        break;
    }
    switch (options.format) {
    case Format::src:
        settings.comment_start = "/*";
        settings.comment_end = "*/";
        break;
    case Format::pas:
        settings.comment_start = "(*";
        settings.comment_end = "*)";
        break;
    default:
        settings.comment_start.clear();
        settings.comment_end.clear();
        break;
    }
}

void clear_run_flags() {
    run.error = run.fatal = run.interruption = run.stop = false;
    run.document_body = false;
    run.end_document_seen = false;
    run.output_open = false;
    run.pass = Pass::pass1;
    run.lines_pass1 = run.lines_pass2 = 0;
    output_state.lines = 0;
    run.log = run.hyphen = run.tree = run.project = AuxStream{};
}

bool has_output_name() { return !options.output_name.empty(); }

// Ends a run before pass 1: the files opened so far are closed and kept (the log holds the
// error that ended the run).
void end_run_early() { commit_output_files(); }

// Creates an auxiliary file; on failure gives the error, sets the error flag, returns false.
bool create_aux(AuxStream& s, const std::string& name, const char* error_fmt) {
    s.fp = open_output_file(name, false, error_fmt);
    if (!s.fp) return false;
    s.open = true;
    return true;
}

// A closed standard stream would be reused by the next file opened, and the console texts or
// messages would land in it. Standard output that is the document must be writable.
bool guard_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFL) >= 0) continue;
        if (fd == 1 && output_to_stdout() && !options.test) {
            ::open("/dev/null", O_RDONLY);  // keeps descriptor 1 taken: writes to it fail
            errno = EBADF;
            msg::msg_error("couldn't write <%s>: %s", "standard output", std::strerror(errno));
            run.error = true;
            return false;
        }
        ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
    return true;
}

// Steps 4 to 10: source check, log, tree, project and output files. False ends the run.
bool open_run_files(const std::string& source, bool collect) {
    if (!guard_standard_streams()) return false;
    std::string resolved = resolve_main_source_name(source);
    {
        file::TextReader in;
        if (!in.open(resolved)) {
            msg::msg_error("couldn't open source file <%s>", resolved.c_str());
            msg::msg_log_line(str::strf("%s: %s", resolved.c_str(), in.error_text().c_str()));
            run.error = true;
            return false;
        }
        std::string clash;
        admit_input_file(resolved, in.id(), clash);
    }
    if (!options.no_logfile && has_output_name()) {
        if (!create_aux(run.log, run.aux.log, "couldn't open logfile <%s>")) return false;
        msg::msg_set_log(run.log.fp);
    }
    if (options.tree && has_output_name() && !run.aux.tree.empty()) {
        if (!create_aux(run.tree, run.aux.tree, "couldn't open treefile <%s>")) {
            end_run_early();
            return false;
        }
    }
    if (!collect && options.save_upr && has_output_name() && !run.aux.project.empty()) {
        if (!create_aux(run.project, run.aux.project, "couldn't open project file <%s>")) {
            end_run_early();
            return false;
        }
        project_outfile(run.aux.project);
    }
    if (!has_output_name()) return true;
    if (options.output_name == "~" || options.output_name == "!") derive_destination();
    if (options.test) return true;
    // The same text, or another name of the very file being read: creating the output would
    // wipe the source before it is read.
    if (run.output.full == source || file::same_file(run.output.full, resolved)) {
        msg::msg_error("source and destination file are equal: <%s>", run.output.full.c_str());
        run.error = true;
        end_run_early();
        return false;
    }
    run.out = open_block_output_file(run.output.full, "couldn't open destination file <%s>");
    if (!run.out) {
        end_run_early();
        return false;
    }
    run.output_open = true;
    project_outfile(run.output.full);
    return true;
}

void banner() {
    cli::show_status("");
    cli::show_status_and_log(str::strf("This is KIV Release %s Patchlevel %s for %s", "6", "13", "DOS"));
    cli::show_status_and_log("Copyright (c) the kiv developers");
    cli::show_status_and_log("");
}

// Step 12 and the settings between the passes that every pass starts from.
void prepare_pass_state() {
    pass1_state.popup = false;
    run.stop = false;
    run.document_body = false;
    settings.input_charset = 1;
    settings.universal_charset = false;
    chr::reset_quote_state();
}

// Between the passes: the line buffer width and the paragraph width.
void settle_widths() {
    run.buffer_width = (is_markup(options.format) && switches.use_output_buffer) ? 3200 : 200;
    int& w = settings.parwidth;
    if (w == 0) w = run.buffer_width;
    if (w < 20) w = 70;
    if (options.format == Format::man || options.format == Format::tvh) w = 70;
    if (w > run.buffer_width) w = run.buffer_width;
}

const char* written_kind_text(Written k) {
    switch (k) {
    case Written::gif: return "GIF";
    case Written::bmp: return "BMP";
    case Written::img: return "IMG";
    case Written::pch_command: return "Pure C command file";
    case Written::win_project: return "WinHelp project";
    case Written::wh4_contents: return "WinHelp4 contents";
    case Written::win_map: return "WinHelp map";
    case Written::win_map_pas: return "WinHelp map for Pascal";
    case Written::win_map_vb: return "WinHelp map for Visual Basic";
    case Written::win_map_gfa: return "WinHelp map for GFA Basic";
    case Written::hh_project: return "HTML Help project";
    case Written::hh_contents: return "HTML Help contents";
    case Written::hyphen: return "Hyphen file";
    case Written::tree: return "Tree file";
    case Written::project: return "Project file";
    default: return "";
    }
}

void information_block(bool collect) {
    using msg::msg_log_line;
    using msg::msg_log_printf;
    if (run.finish_time.empty()) run.finish_time = clock_now();
    msg::msg_log_begin_information();
    msg_log_printf("source file: %s", options.source_name.c_str());
    msg_log_line("");
    msg_log_printf("Warnings:       %d", msg::msg_get_warnings());
    msg_log_printf("Notes:          %d", msg::msg_get_notes());
    msg_log_printf("Errors:         %d", msg::msg_get_errors());
    msg_log_line("");
    toc::NodeStatistics st = toc::node_statistics();
    msg_log_printf("Nodes:          %d", st.nodes);
    msg_log_printf("Subnodes:       %d", st.subnodes);
    msg_log_printf("Subsubnodes:    %d", st.subsubnodes);
    msg_log_printf("Subsubsubnodes: %d", st.subsubsubnodes);
    msg_log_printf("Macros:         %d", static_cast<int>(par::macro_state.macros.size()));
    msg_log_printf("Defines:        %d", static_cast<int>(par::macro_state.definitions.size()));
    msg_log_printf("Hyphens:        %d", static_cast<int>(par::macro_state.hyphens.size()));
    msg_log_line("");
    msg_log_printf("started:  %s", run.start_time.c_str());
    msg_log_printf("finished: %s", run.finish_time.c_str());
    msg_log_line("");
    if (run.hyphen.written) record_written(Written::hyphen, run.aux.hyphen);
    if (run.tree.open) record_written(Written::tree, run.aux.tree);
    if (run.project.written && !collect) record_written(Written::project, run.aux.project);
    for (int k = 0; k < static_cast<int>(Written::count); ++k) {
        if (collect && static_cast<Written>(k) != Written::tree) continue;
        for (const auto& [kind, name] : written_files.files)
            if (static_cast<int>(kind) == k) msg::msg_log_written(written_kind_text(kind), name);
    }
    if (has_output_name()) {
        if (run.interruption)
            msg::msg_log_interruption();
        else if (!options.test && output_intact())
            msg::msg_log_written("Output", run.output.full);
    }
    if (msg::msg_state.fatal) msg_log_line("KIV stopped because of fatal error(s)");
}

void console_summary(bool collect) {
    bool show_output = collect ? !options.test : (!options.test && !msg::msg_state.fatal);
    show_output = show_output && output_intact();
    if (show_output) {
        cli::show_status("");
        cli::show_status("");
        cli::show_status(str::strf("Output written to %s", run.output.full.c_str()));
    }
    cli::show_status("");
    cli::show_status("");
    if (msg::msg_get_warnings() > 0) cli::show_status(str::strf("Warnings: %d", msg::msg_get_warnings()));
    if (msg::msg_get_notes() > 0) cli::show_status(str::strf("Notes:    %d", msg::msg_get_notes()));
    if (msg::msg_get_errors() > 0) cli::show_status(str::strf("Errors:   %d", msg::msg_get_errors()));
    if (run.log.open) cli::show_status("see " + run.aux.log);  // where the messages are
}

// The closing steps of the output format, after pass 2, for an output file of its own.
void closing_steps() { write_closing_files(); }

// Ends the run: information block, summary, files closed, tables reset.
bool finish_run(bool result, bool collect) {
    // Every file but the log is finished first, so that a failed write reaches the log and
    // the information block and summary no longer say the output was written.
    finish_output_files();
    if (!options.no_logfile) information_block(collect);
    console_summary(collect);
    std::fflush(stdout);
    commit_output_files();
    if (!collect && !options.no_hypfile && settings.sort_hyphen_file && run.hyphen.written)
        sort_hyphen_file(run.aux.hyphen);
    bool error = run.error;
    reset_all();
    run.error = error;
    return result;
}

}  // namespace

void record_written(Written kind, const std::string& name) {
    written_files.files.emplace_back(kind, name);
}

namespace {

// Steps 1 to 15, shared by both runs: reset, files, banner and pass 1. False when the run
// ended before pass 1 (a file could not be opened).
bool open_and_read_pass1(const std::string& source, const std::string& resolved, bool collect) {
    reset_for_run();
    run.start_time = clock_now();
    sty::sty_init();
    apply_forced_settings();
    clear_run_flags();
    if (!open_run_files(source, collect)) return false;
    apply_forced_settings();
    lang_state.code = 0;
    set_language_strings();
    set_dates();
    prepare_pass_state();
    banner();
    msg::msg_log_begin_messages();
    cli::show_status(collect ? "Pass 1..." : "Pass 1:");
    reset_conditionals();
    run.pass = Pass::pass1;
    read_source(resolved);
    return true;
}

}  // namespace

bool conversion_run(const std::string& source) {
    const std::string resolved = resolve_main_source_name(source);
    if (!open_and_read_pass1(source, resolved, false)) return false;
    // html and hh switch the output record from page to page; it is put back at the end.
    FileRecord kept_output = run.output;

    bool result = false;
    if (options.check && !msg::msg_state.fatal) toc::check_targets();
    if (!msg::msg_state.fatal) {
        abo::about_register();
        set_dates();
        settle_widths();
        env::env_reset();
        prepare_pass_state();
        apply_forced_settings();
        if (!run.interruption && conditionals_open()) {
            msg::msg_error("'!endif' expected");
            msg::msg_error("last '!if': <%s> line %d", innermost_conditional_file().c_str(),
                           static_cast<int>(innermost_conditional_line()));
            run.interruption = true;
        }
        toc::begin_pass2();
        img::builtin_gif_sizes();
        env::env_init_bullets();
        if (!run.interruption) {
            cli::show_status("Pass 2...");
            reset_conditionals();
            env::env_output_header();
            run.pass = Pass::pass2;
            toc::write_frameset();
            read_source(resolved);
            if (!msg::msg_state.fatal) {
                close_open_block();
                if (run.document_body && !run.end_document_seen) {
                    msg::msg_error("'%s' expected", "!end_document");
                    env::env_end_document();
                }
                if (options.check) toc::check_unreferenced();
                out_line("");
                out_line("");
                result = true;
                if (run.output_open) closing_steps();
                run.finish_time = clock_now();
            }
        }
    }
    if (is_html(options.format)) {
        run.output = kept_output;
        run.output.full = run.output.parts.joined();
    }
    return finish_run(result, false);
}

bool collect_run(const std::string& source) {
    const std::string resolved = resolve_main_source_name(source);
    if (!open_and_read_pass1(source, resolved, true)) return false;
    bool result = false;
    if (!msg::msg_state.fatal) {
        prepare_pass_state();
        cli::show_status("kiv2kiv...");
        reset_conditionals();
        run.pass = Pass::collect;
        result = read_source(resolved);
        if (result) run.finish_time = clock_now();
    }
    return finish_run(result, true);
}

bool start_run() {
    run.source.set(options.source_name);
    if (options.output_name.empty()) {
        options.no_logfile = true;
        options.no_hypfile = true;
    } else {
        run.output.set(options.output_name);
        if (run.output.parts.name == "!")
            derive_destination();
        else
            derive_auxiliary_names();
    }
    if (options.format == Format::kiv)
        collect_run(options.source_name);
    else
        conversion_run(options.source_name);
    return !run.error;
}

}  // namespace kiv
