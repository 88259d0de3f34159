// The help compilers' project files: Pure C command file, WinHelp and WinHelp 4 projects and
// the HTML Help project. Each is written once at the end of a run; one that cannot be created
// is left out without a message.
#include "kiv/help_projects.h"

#include <cstdio>
#include <string>

#include "chr/chr.h"
#include "file/file.h"
#include "img/img.h"
#include "kiv/lang.h"
#include "kiv/project_file.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "str/str.h"
#include "toc/toc.h"
#include "tp/tp.h"

namespace kiv {

namespace {

// Writes the control files the help compilers need beside the converted text. write_closing_files
// picks the steps by output format and also triggers the built-in pictures, contents files and map
// files. Each project function builds a ProjectWriter from a name in run.aux, gives up at once if
// ok() is false, and then emits its sections line by line. Leaving the function closes the file
// and records it. The two WinHelp projects share the helpers that clean the texts, build the
// macros and write the closing sections.
constexpr const char* kRelease = "6";

// A project file being written: lines go to the stream, the file is recorded on close.
class ProjectWriter {
public:
    // In test mode, or without a name, nothing is opened and ok() stays false. project_outfile is
    // told of the name only after the file has been opened.
    ProjectWriter(const std::string& name, Written kind) : name_(name), kind_(kind) {
        if (options.test || name.empty()) return;
        fp_ = open_output_file(name, false, "couldn't open destination file <%s>");
        if (fp_) project_outfile(name);
    }
    ~ProjectWriter() {
        if (!fp_) return;
        // The file is recorded as written only if closing it succeeds.
        if (close_output_file(fp_)) record_written(kind_, name_);
    }
    // The object owns the stream; a copy would close the same FILE a second time.
    ProjectWriter(const ProjectWriter&) = delete;
    ProjectWriter& operator=(const ProjectWriter&) = delete;
    bool ok() const { return fp_ != nullptr; }
    // Call this only after ok() has returned true, since the stream is used without a test. A
    // short write or a failed line end is passed to note_write_failure, and later lines are still
    // attempted.
    void line(const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), fp_) != text.size() ||
            std::fputc('\n', fp_) == EOF)
            note_write_failure(fp_);
    }

private:
    std::string name_;
    Written kind_;
    std::FILE* fp_ = nullptr;
};

// The callers add their own extensions to this name, such as ".hlp", ".rtf" and ".err", so the
// files of one project share a base.
std::string base_name(const std::string& project_name) { return file::fsplit(project_name).name; }

// Title and author texts of the WinHelp projects.
struct HelpTexts {
    std::string title, author;
};
HelpTexts winhelp_texts(bool cut_title) {
    HelpTexts t;
    t.title = tp::combined_title();
    str::del_trailing_blanks(t.title);
    chr::rtf_to_plain(t.title);
    t.author = tp::docinfo().author;
    chr::rtf_to_plain(t.author);
    for (std::string* s : {&t.title, &t.author}) {
        if (fmt() == Format::win && settings.input_charset != 1) chr::ansi_to_dos(*s);
        // The two-character form has to go first. Deleting "~" beforehand would turn "\~" into a
        // lone backslash that this call no longer finds.
        str::delete_all(*s, "\\~");
        str::delete_all(*s, "~");
    }
    // The cut comes last, so characters removed above do not use up any of the 50.
    if (cut_title) str::cut(t.title, 50);
    return t;
}

// The result goes unquoted into the macros: for aqv it is the variable qchPath, otherwise a file
// name already inside WinHelp's ` and ' quotes.
std::string help_file_reference(const std::string& base) {
    if (fmt() == Format::aqv) return "qchPath";
    return "`" + base + ".hlp'";
}

bool about_page_added() { return switches.use_about_kiv; }

// The WinHelp macros of the projects' buttons and menu items.
std::string jump_id(const std::string& file, std::string_view id) {
    // With the file "`manual.hlp'" and the id "KIVN0000" this gives JumpID(`manual.hlp',
    // `KIVN0000'). The file argument must bring its own quotes; the id gets them here.
    return "JumpID(" + file + ", `" + std::string(id) + "')";
}
// The macro is nested in double quotes. That works because jump_id quotes its strings with ` and '
// instead.
std::string create_button(std::string_view name, const std::string& text,
                          const std::string& macro) {
    return "CreateButton(\"" + std::string(name) + "\", \"" + text + "\", \"" + macro + "\")";
}
// The help menu's item that opens the about page with `jump`.
std::string about_menu_item(const std::string& jump) {
    return "AppendItem(\"mnu_help\", \"item_kivinfo\", \"&KIV" + std::string(kRelease) +
           "...\", \"" + jump + "\")";
}
// The about page's button text.
std::string about_text() { return std::string("KIV") + kRelease; }
// The help file's window "win1", where the about page opens.
std::string about_window(const std::string& base) { return "`" + base + ".hlp>win1'"; }

// The sections both WinHelp projects end with: the windows, the topic file and, with
// !map C, the map of context numbers.
void write_windows_and_files(ProjectWriter& w, const std::string& base,
                             const std::string& main_window, const std::string& about_window) {
    w.line("");
    w.line("[WINDOWS]");
    w.line(main_window);
    w.line(about_window);
    w.line("");
    w.line("[FILES]");
    w.line(base + ".rtf");
    // The section includes a file with the project's base name, so the map file has to carry the
    // same base.
    if (options.map_c) {
        w.line("");
        w.line("[MAP]");
        w.line("#include <" + base + ".hpc>");
    }
}

// A language without a case here yields an empty string, which leaves the project's "Language="
// line without a value.
std::string_view htmlhelp_language(int code) {
    switch (code) {
    case kLangGerman: return "0x407";
    case kLangEnglish: return "0x409";
    case kLangFrench: return "0x40c";
    case kLangItalian: return "0x410";
    case kLangSpanish: return "0xc0a";
    case kLangSwedish: return "0x41d";
    case kLangDutch: return "0x413";
    default: return "";
    }
}

}  // namespace

void write_pch_command_file() {
    ProjectWriter w(run.aux.pch_cmd, Written::pch_command);
    if (!w.ok()) return;
    const std::string base = base_name(run.aux.pch_cmd);
    w.line("-V");
    w.line("");
    w.line(base + ".HLP");
    w.line("");
    w.line(base + ".SCR");
}

// Serves both win and aqv. The aqv flag selects the standard menus and buttons, a fixed "&Up"
// label and the form of the help file reference.
void write_winhelp_project() {
    ProjectWriter w(run.aux.win_project, Written::win_project);
    if (!w.ok()) return;
    const bool aqv = fmt() == Format::aqv;
    const std::string base = base_name(run.aux.win_project);
    const std::string r = help_file_reference(base);
    const HelpTexts t = winhelp_texts(true);
    w.line("[OPTIONS]");
    // An empty title or author drops its line altogether.
    if (!t.title.empty()) w.line("Title=" + t.title);
    if (!t.author.empty()) w.line("Copyright=(c) by " + t.author);
    w.line("ErrorLog= " + base + ".err");
    w.line("Warning=3");
    w.line("Report=TRUE");
    // High compression wins when both settings are on; with neither, no Compress line is written.
    if (settings.win_high_compression) w.line("Compress=HIGH");
    else if (settings.win_medium_compression) w.line("Compress=MEDIUM");
    w.line("");
    w.line("[CONFIG]");
    // With no_buttons the [CONFIG] heading still appears, but without macros beneath it.
    if (!switches.no_buttons) {
        if (aqv) {
            w.line("Std20Menus()");
            w.line("Std20Buttons()");
        } else {
            w.line("BrowseButtons()");
        }
        const std::string up = aqv ? "&Up" : lang_state.words.up_button;
        w.line(create_button("BTN_UP", up, jump_id(r, "KIVN0000")));
        if (about_page_added())
            w.line(create_button("BTN_KIV", about_text(), jump_id(r, "KIVNFFFF")));
        // The contents button is bound to the help id of node 0, and only when a table of contents
        // is in use.
        if (settings.toc_used)
            w.line("ChangeButtonBinding(\"BTN_CONTENTS\", \"" +
                   jump_id(r, toc::node_help_id(toc::node(0).label_number)) + "\")");
        // For win the about page opens in the second window, win1, defined below; aqv uses the
        // plain file reference.
        if (about_page_added())
            w.line(about_menu_item(jump_id(aqv ? r : about_window(base), "KIVNFFFF")));
    }
    // The background colour is appended directly to the window definition, so the setting has to
    // be empty or start with its own separator.
    write_windows_and_files(w, base, "main=,(20,20,708,960)" + settings.win_backcolor,
                            str::strf("win1=\"KIV%s\",(200,200,800,800)%s", kRelease,
                                      settings.win_backcolor.c_str()));
}

void write_winhelp4_project() {
    ProjectWriter w(run.aux.win_project, Written::win_project);
    if (!w.ok()) return;
    const std::string base = base_name(run.aux.win_project);
    const std::string r = help_file_reference(base);
    // Unlike the older project, this one keeps the full title without the 50-character cut.
    const HelpTexts t = winhelp_texts(false);
    w.line("; This file is maintained by KIV. Do not modify this file directly.");
    w.line("");
    w.line("[OPTIONS]");
    w.line("HCW=0");
    w.line("HLP=.\\" + base + ".hlp");
    w.line("CNT=.\\" + base + ".cnt");
    // The language words supply this complete line, keyword included.
    w.line(lang_state.words.help_language);
    if (!t.title.empty()) w.line("TITLE=" + t.title);
    if (!t.author.empty()) w.line("COPYRIGHT=(c) by " + t.author);
    w.line("ERRORLOG= " + base + ".err");
    w.line("REPORT=TRUE");
    if (settings.win_high_compression) w.line("COMPRESS=12 Hall Zeck");
    w.line("");
    w.line("[CONFIG]");
    if (!switches.no_buttons) {
        w.line("BrowseButtons()");
        w.line(create_button("BTN_UP", lang_state.words.up_button, jump_id(r, "KIVN0000")));
        if (about_page_added()) {
            // Button and menu item share this one jump, so both open the about page in win1.
            const std::string jump = jump_id(about_window(base), "KIVNFFFF");
            w.line(create_button("BTN_KIV", about_text(), jump));
            w.line(about_menu_item(jump));
        }
    }
    write_windows_and_files(
        w, base, "main=\"\",(20,20,540,880),0" + settings.win_backcolor,
        str::strf("win1=\"KIV%s\",(573,71,437,462),4,(r15204351),(r15204351),1", kRelease));
}

void write_htmlhelp_project() {
    ProjectWriter w(run.aux.hh_project, Written::hh_project);
    if (!w.ok()) return;
    const std::string base = base_name(run.aux.hh_project);
    // The main page as the output was named (the run's output moves on to each page).
    const std::string main_page = toc::html_main_file();
    // The combined title may hold HTML markup, so it is turned into plain text for the project
    // file.
    std::string title = tp::combined_title();
    chr::html_to_plain(title);
    w.line("[OPTIONS]");
    w.line("Title=" + title);
    w.line("Compiled file=" + base + ".chm");
    w.line("Error log file=" + base + ".log");
    w.line("Contents file=" + base + ".hhc");
    w.line("Default topic=" + main_page);
    w.line("Display compile progress=Yes");
    w.line("Flat=Yes");
    w.line("Auto Index=Yes");
    w.line("Language=" + std::string(htmlhelp_language(lang_state.code)));
    w.line("");
    w.line("[FILES]");
    w.line(main_page);
}

// Formats without a case need no closing files. wh4 shares the pictures and map files with win and
// aqv but has its own project and an additional contents file.
void write_closing_files() {
    switch (fmt()) {
    case Format::stg:
    case Format::amg: img::write_builtin_imgs(); break;
    case Format::rtf: img::write_builtin_rtf_bmp(); break;
    case Format::pch: write_pch_command_file(); break;
    case Format::html: img::write_builtin_gifs(); break;
    case Format::win:
    case Format::aqv:
    case Format::wh4:
        if (fmt() == Format::wh4) {
            write_winhelp4_project();
            toc::write_cnt(run.aux.wh4_contents);
        } else {
            write_winhelp_project();
        }
        img::write_builtin_bmps();
        toc::write_map_files();
        break;
    case Format::hh:
        write_htmlhelp_project();
        toc::write_hhc(run.aux.hh_contents);
        img::write_builtin_gifs();
        break;
    default: break;
    }
}

}  // namespace kiv
