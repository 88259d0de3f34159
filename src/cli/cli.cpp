/*
 * Parses the program's command line, fills the shared kiv::options from it and starts the
 * conversion run. kiv_main resets the global state, picks the message language, then hands its
 * arguments one by one to single_option, which looks them up in a table and can pull further
 * arguments from an option file through the same function. Two results travel back: a false return
 * ends the parsing, while cli_state.stop_status also ends the program with that exit status. The
 * language must be settled before parsing, because --help and --version print while the arguments
 * are still being read.
 */
#include "cli/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "chr/chr.h"
#include "file/file.h"
#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/reset.h"
#include "kiv/run.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"

namespace cli {

namespace {

using kiv::Format;
using kiv::Options;
using kiv::options;

// How an option record acts: store a format code, set a flag, or take a text.
enum class OptKind { format, flag, text };

// `kind` decides which of the last three members single_option reads; the others hold fillers. The
// member pointers name a field of Options rather than an address, so the table can stay constant
// and is applied to the global options object at parse time.
struct OptionRecord {
    std::string_view long_name;
    std::string_view short_name;
    OptKind kind;
    Format format;           // OptKind::format
    bool Options::*flag;     // OptKind::flag
    std::string Options::*text;  // OptKind::text (takes the next argument)
};

// Both member pointers are null here, which is harmless because the format case does not touch
// them.
constexpr OptionRecord fmt_opt(std::string_view l, std::string_view s, Format f) {
    return {l, s, OptKind::format, f, nullptr, nullptr};
}
// Format::asc is just a filler: the flag case leaves options.format alone, so "-h --tree" still
// ends with Format::html.
constexpr OptionRecord flag_opt(std::string_view l, std::string_view s, bool Options::*flag) {
    return {l, s, OptKind::flag, Format::asc, flag, nullptr};
}

// The option table, searched in this order; every record that matches takes effect.
const OptionRecord kOptionTable[] = {
    fmt_opt("--asc", "-a", Format::asc),
    fmt_opt("--amg", "", Format::amg),
    flag_opt("--argv", "", &Options::argv_dump),
    flag_opt("--check", "", &Options::check),
    fmt_opt("--c", "-c", Format::src),
    fmt_opt("--drc", "", Format::drc),
    flag_opt("--force-long", "", &Options::force_long),
    flag_opt("--force-short", "", &Options::force_short),
    flag_opt("--hold", "-H", &Options::hold),
    fmt_opt("--html", "-h", Format::html),
    fmt_opt("--htmlhelp", "-hh", Format::hh),
    fmt_opt("--info", "-i", Format::info),
    fmt_opt("--ipf", "", Format::ipf),
    fmt_opt("--linuxdoc", "-x", Format::ldoc),
    fmt_opt("--lyx", "", Format::lyx),
    fmt_opt("--man", "-m", Format::man),
    flag_opt("--map", "", &Options::map_c),
    flag_opt("--map-pas", "", &Options::map_pas),
    flag_opt("--map-vb", "", &Options::map_vb),
    flag_opt("--map-gfa", "", &Options::map_gfa),
    flag_opt("--no-hypfile", "-y", &Options::no_hypfile),
    flag_opt("--no-idxfile", "-d", &Options::no_idxfile),
    flag_opt("--no-logfile", "-l", &Options::no_logfile),
    flag_opt("--no-warnings", "-W", &Options::no_warnings),
    fmt_opt("--nroff", "-n", Format::nroff),
    {"--outfile", "-o", OptKind::text, Format::asc, nullptr, &Options::output_name},
    fmt_opt("--pascal", "-P", Format::pas),
    fmt_opt("--pdflatex", "-f", Format::pdf),
    fmt_opt("--ps", "", Format::ps),
    fmt_opt("--pchelp", "-p", Format::pch),
    flag_opt("--quiet", "-q", &Options::quiet),
    fmt_opt("--quickview", "--aqv", Format::aqv),
    fmt_opt("--rtf", "-r", Format::rtf),
    fmt_opt("--stg", "-s", Format::stg),
    flag_opt("--save-upr", "", &Options::save_upr),
    flag_opt("--test", "", &Options::test),
    fmt_opt("--tex", "-t", Format::tex),
    fmt_opt("--txt", "-a", Format::asc),
    flag_opt("--tree", "", &Options::tree),
    fmt_opt("--kiv", "-u", Format::kiv),
    flag_opt("--utf8", "", &Options::utf8),
    flag_opt("--verbose", "", &Options::verbose),
    fmt_opt("--vision", "-v", Format::tvh),
    fmt_opt("--win", "-w", Format::win),
    fmt_opt("--win4", "-4", Format::wh4),
};

// These limits are passed to str::cut and to the line reader. An option file counts against
// kOptionFileLines only with its non-blank lines; once 256 are collected, the rest of the file is
// not read.
constexpr size_t kProgramNameLimit = 35;
constexpr size_t kFileNameLimit = 512;
constexpr size_t kOptionLineLimit = 255;
constexpr size_t kOptionFileLines = 256;

// State of one kiv_main call. It is global so that the print helpers and both parsing functions
// reach it, and kiv_main assigns a fresh object first, so a second call in the same process does
// not inherit a stop status or an option file error.
struct CliState {
    std::string program_name = "kiv";
    bool english = true;
    bool option_file_error = false;  // an option file was not a regular file: exit status 1
    // 0 or more: the program ends now with this status (--help, --version, --ident, an
    // unknown option). kiv_main returns it instead of exiting, so an in-process caller lives on.
    int stop_status = -1;
};
CliState cli_state;

// Writes by length, so the view needs no terminating null and a percent sign in the text has no
// special meaning.
void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void print_line(std::string_view text) {
    print(text);
    print("\n");
}

// Both texts are evaluated by the caller and one pointer is returned. Where the result serves as a
// format, as in print_usage, the two languages must have the same placeholders in the same order.
const char* tr(const char* english, const char* german) {
    return cli_state.english ? english : german;
}

void print_version() {
    print_line("");
    print_line(cli_state.program_name);
    print_line(str::strf("Release %s Patchlevel %s, %s", "6", "13", "Jul 10 1999"));
    print_line(tr("Copyright (c) the kiv developers. Free software, without warranty.",
                  "Copyright (c) die kiv-Entwickler. Freie Software, ohne Gewaehrleistung."));
}

void print_usage() {
    print_line(str::strf(tr("usage: %s [-acdDghHilmnpPqrstvwWxy@] [-o outfile] file",
                            "Gebrauch: %s [-acdDghHilmnpPqrstvwWxy@] [-o outfile] file"),
                         cli_state.program_name.c_str()));
}

void print_hint() {
    print_line(tr("          use --help for more information", "          Mehr Hilfe mit --help"));
}

// `option` is the text of the printed column and also the key by which print_help finds its German
// exceptions, so changing its spelling or its blanks means changing the comparisons there too.
struct HelpEntry {
    const char* option;
    const char* english;
    const char* german;
};

// The help entries in the English order; the German text moves --verbose before --kiv and
// spells two option columns differently.
const HelpEntry kHelp[] = {
    {"-a,    --asc", "convert to ASCII", "ins ASCII-Format konvertieren"},
    {"       --amg", "convert to AmigaGuide", "ins AmigaGuide-Format konvertieren"},
    {"--aqv, --quickview", "convert to Apple QuickView", "ins Apple-QuickView-Format konvertieren"},
    {"-c,    --c", "generate C sourcecode", "C-Sourcecode erzeugen"},
    {"       --check", "activate checkings", "Ueberpruefungen aktivieren"},
    {"       --drc", "convert to David's Readme Compiler format",
     "ins David's-Readme-Compiler-Format konvertieren"},
    {"-d,    --no-idxfile", "don't generate index file (.kx?)", "kein Indexfile (.kx?) anlegen"},
    {"-D sym", "set symbol <sym>", "Symbol <sym> setzen"},
    {"       --force-long", "save always long filenames", "immer lange Dateinamen erzeugen"},
    {"-f     --pdflatex", "generate PDFLaTeX sourcecode", "ins PDFLaTeX-Format konvertieren"},
    {"-h,    --html", "convert to HTML", "ins HTML-Format konvertieren"},
    {"-hh,   --htmlhelp", "convert to HTML-Help", "ins HTML-Help-Format konvertieren"},
    {"-H,    --hold", "press key when kiv finishs", "am Ende auf Tastendruck warten"},
    {"-i,    --info", "convert to GNU Texinfo", "ins GNU-Texinfo-Format konvertieren"},
    {"       --ipf", "convert to OS/2 IPF format", "ins OS/2-IPF-Format konvertieren"},
    {"       --lyx", "convert to LyX", "ins LyX-Format konvertieren"},
    {"-l,    --no-logfile", "don't generate logfile (.kl?)", "kein Logfile (.kl?) anlegen"},
    {"-m,    --man", "convert to a manualpage", "in eine Manualpage konvertieren"},
    {"       --map", "generate C header file with jump id's for WinHelp",
     "C-Headerfile mit WinHelp-Jump-IDs erzeugen"},
    {"-n,    --nroff", "convert to nroff", "ins nroff-Format konvertieren"},
    {"-o F,  --outfile F", "write to file F", "Ausgaben in die Datei F schreiben"},
    {"-p,    --pchelp", "convert to Pure C Help", "ins Pure-C-Help-Quelltextformat konvertieren"},
    {"-P,    --pascal", "generate Pascal sourcecode", "Pascal-Sourcecode erzeugen"},
    {"       --ps", "convert to PostScript", "ins PostScript-Format konvertieren"},
    {"-q,    --quiet", "suppress output to stdout and stderr",
     "Ausgaben auf stdout und stderr unterdruecken"},
    {"-r,    --rtf", "convert to RTF", "ins Rich Text Format konvertieren"},
    {"-s,    --stg", "convert to ST-Guide", "ins ST-Guide-Quelltextformat konvertieren"},
    {"       --test", "use test mode (no outfile will be saved)", "Testmodus (kein Outfile erzeugen)"},
    {"-t,    --tex", "convert to LaTeX", "ins LaTeX-Format konvertieren"},
    {"       --tree", "generate tree file (.kt?)", "Include-Baum (.kt?) ausgeben"},
    {"-u,    --kiv", "collect all files and save in KIV format",
     "Dateien sammeln und in einer KIV-Datei sichern"},
    {"       --utf8", "write the text formats in UTF-8", "Textformate in UTF-8 ausgeben"},
    {"       --verbose", "verbose mode", "ausfuehrliche Konvertierungs-Infos anzeigen"},
    {"-v,    --vision", "convert to Turbo Vision Help", "ins Turbo-Vision-Help-Format konvertieren"},
    {"-w,    --win", "convert to WinHelp", "ins WinHelp-Quelltextformat konvertieren"},
    {"-w4,   --win4", "convert to WinHelp4", "ins WinHelp4-Quelltextformat konvertieren"},
    {"-W,    --no-warnings", "suppress warnings", "Warnungen unterdruecken"},
    {"-x,    --linuxdoc", "convert to Linuxdoc SGML", "ins Linuxdoc-SGML-Format konvertieren"},
    {"-y,    --no-hypfile", "don't generate hyphen file (.kh?)", "kein Hyphenfile (.kh?) anlegen"},
    {"-@ F", "read options from file F", "Optionen aus der Datei F lesen"},
    {"       --help", "show this helppage and exit", "diese Informationen anzeigen und beenden"},
    {"       --version", "show version of KIV and exit", "Versionsinformationen anzeigen und beenden"},
};

// The option column is padded to 23 characters: "-c,    --c" has 10, so 13 blanks follow. An entry
// of 23 or more would run straight into its description.
void print_help_entry(const char* option, const char* text) {
    print_line(str::strf("%-23s%s", option, text));
}

void print_help() {
    print_version();
    print_usage();
    print_line("");
    if (cli_state.english) {
        for (const HelpEntry& e : kHelp) print_help_entry(e.option, e.english);
        print_line("");
        return;
    }
    // German is printed from the same table with exceptions: --verbose is skipped at its own place
    // and printed just before --kiv instead. If the --kiv entry were renamed in the table alone,
    // --verbose would vanish from the German help.
    for (const HelpEntry& e : kHelp) {
        std::string_view opt = e.option;
        if (opt == "       --verbose") continue;
        if (opt == "-u,    --kiv") {
            print_help_entry("       --verbose", "ausfuehrliche Konvertierungs-Infos anzeigen");
        }
        if (opt == "-d,    --no-idxfile")
            print_help_entry("-d,    --noidxfile", e.german);
        else if (opt == "-l,    --no-logfile")
            print_help_entry("-l,    --nologfile", e.german);
        else
            print_help_entry(e.option, e.german);
    }
}

void print_ident() {
    static const char* const kModules[][2] = {
        {"abo", "04.01.1999"}, {"cfg", "17.04.1998"}, {"chr", "22.04.1999"},
        {"cli", "21.08.1998"}, {"env", "16.07.1998"}, {"file", "02.09.1998"},
        {"img", "22.04.1999"}, {"msg", "01.01.1999"}, {"str", "10.03.1997"},
        {"sty", "31.07.1998"}, {"toc", "12.06.1999"}, {"tab", "10.07.1999"},
        {"tp", "11.02.1999"},  {"kiv", "16.05.1999"},
    };
    static const char* const kTables[][2] = {
        {"chr_437", "05.08.1998"}, {"img_html", "05.01.1999"}, {"img_win", "16.07.1997"},
        {"img_stg", "16.07.1997"}, {"hp82iso", "26.06.1996"}, {"mac2iso", "26.06.1996"},
    };
    print_version();
    print_line("");
    for (const auto& m : kModules) print_line(str::strf("%-12s%s", m[0], m[1]));
    print_line("");
    for (const auto& t : kTables) print_line(str::strf("%-12s%s", t[0], t[1]));
}

// Only records the failure; the caller still has to stop. The "%.*s" takes an explicit length
// because a string_view need not end in a null.
void unknown_option(std::string_view arg) {
    print_line(str::strf("%s: %s %.*s", cli_state.program_name.c_str(),
                         tr("unknown option!", "Unbekannte Option!"), static_cast<int>(arg.size()),
                         arg.data()));
    cli_state.stop_status = 1;
}

// Declared ahead because the two functions call each other: "-@" opens a file, and each of its
// lines goes back through single_option. That call passes from_file as true, which keeps the
// nesting to one level.
bool process_option_file(const std::string& name);

// One argument A with its parameter candidate P (null when there is none). Sets `consumed`
// when P was taken. Returns false when parsing must stop.
bool single_option(const std::string& a, const std::string* p, bool from_file, bool& consumed) {
    consumed = false;
    bool matched = false;
    // The loop does not stop at a match, since a name may stand in more than one record: "-a"
    // belongs to both --asc and --txt, which store the same format.
    for (const OptionRecord& rec : kOptionTable) {
        // Without the test for an empty short name, an empty argument would equal the short name
        // of every record that has none and would switch on all those options at once.
        if (a != rec.long_name && (rec.short_name.empty() || a != rec.short_name)) continue;
        matched = true;
        switch (rec.kind) {
        // The last format given wins: "-h -t" ends with Format::tex. Flags, in contrast, can be
        // set here but not cleared.
        case OptKind::format: options.format = rec.format; break;
        case OptKind::flag: options.*rec.flag = true; break;
        case OptKind::text:
            (options.*rec.text).clear();
            // The next argument is taken whatever it looks like, so "-o -h" writes to a file named
            // "-h". With no argument left, the text stays empty from the clear above.
            if (p && !consumed) {
                options.*rec.text = *p;
                str::cut(options.*rec.text, kFileNameLimit);
                consumed = true;
            }
            break;
        }
    }
    // Arguments found in the table are finished here; the special options below are compared only
    // when no record matched.
    if (matched) return true;

    // These print at once and end the program with status 0, so arguments after them are not
    // looked at.
    if (a == "--help" || a == "--version" || a == "--ident") {
        if (a == "--help") print_help();
        if (a == "--version") print_version();
        if (a == "--ident") print_ident();
        cli_state.stop_status = 0;
        return false;
    }
    if (!a.empty() && a[0] == '-') {
        // Inside an option file this test fails and "-@" falls through to unknown_option, which
        // ends the program with status 1.
        if (a == "-@" && !from_file) {
            // False without a stop status ends just the parsing; kiv_main then goes on with the
            // options gathered so far.
            if (!p) return false;
            consumed = true;
            return process_option_file(*p);
        }
        if (a == "-D") {
            if (!p) return false;
            consumed = true;
            kiv::set_symbol(*p);
            return true;
        }
        unknown_option(a);
        return false;
    }
    // Anything without a leading dash is the source name, from an option file as well. A later one
    // replaces an earlier one, and an empty argument leaves the name empty, which makes kiv_main
    // show the usage text.
    options.source_name = a;
    str::cut(options.source_name, kFileNameLimit);
    return true;
}

bool process_option_file(const std::string& name) {
    file::TextReader reader;
    if (!reader.open(name)) {
        // A missing file stops the parsing silently; a folder, device or FIFO is a mistake
        // worth saying (reading /dev/zero would never end).
        if (errno != ENOENT) {
            msg::msg_error("couldn't read option file <%s>: %s", name.c_str(),
                           reader.error_text().c_str());
            // Parsing stops but the run still takes place with what was read before; kiv_main
            // turns this flag into exit status 1 at its end.
            cli_state.option_file_error = true;
        }
        return false;
    }
    std::vector<std::string> lines;
    std::string line;
    // The count is tested first, so no further line is fetched once the list is full.
    while (lines.size() < kOptionFileLines && reader.getline(line, kOptionLineLimit)) {
        // Control characters (below the blank) go from the end, blanks and tabs from the start.
        while (!line.empty() && static_cast<unsigned char>(line.back()) < 32) line.pop_back();
        // Blanks at the end stay part of the argument; tabs there are already gone as control
        // characters. For example, "  -o\r" becomes "-o".
        size_t b = line.find_first_not_of(" \t");
        // Blank lines are dropped here; substr with npos as its start would throw.
        if (b == std::string::npos) continue;
        lines.push_back(line.substr(b));
    }
    // A line longer than the limit arrives in pieces; they are taken as further lines.
    for (size_t i = 0; i < lines.size(); ++i) {
        // A whole line is one argument, so a parameter stands on the line after its option: with
        // "-o", "out.txt", "-h", the first takes the second and the loop goes on at "-h". The
        // pointer stays valid because the list no longer changes.
        const std::string* p = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
        bool consumed = false;
        // The result can be ignored: with from_file set, false comes either with a stop status,
        // tested next, or from "-D" without a parameter, which can only be the last line.
        single_option(lines[i], p, true, consumed);
        if (cli_state.stop_status >= 0) break;
        if (consumed) ++i;
    }
    // True even when a line set a stop status; kiv_main tests that status separately after each
    // argument.
    return true;
}

// The variable's value must contain the word "german"; one such as "de_DE" leaves the messages in
// English. An unset variable counts as no.
bool env_says_german(const char* var) {
    const char* v = std::getenv(var);
    return v && str::contains(v, "german");
}

void wait_for_enter() {
    print("\n");
    print(tr("Press <RETURN>...", "<RETURN> druecken..."));
    // The prompt has no newline at its end, so without the flush it could stay in the buffer while
    // fgets already waits.
    std::fflush(stdout);
    char buf[256];
    // At end of input fgets returns null at once, so the program does not hang when there is no
    // one to press the key.
    if (!std::fgets(buf, sizeof buf, stdin)) buf[0] = '\0';
}

}  // namespace

int kiv_main(int argc, char** argv) {
    cli_state = CliState{};
    // argc may be 0 and argv[0] may be null or empty; the default name "kiv" then stays.
    if (argc > 0 && argv[0] && argv[0][0]) {
        cli_state.program_name = argv[0];
        str::cut(cli_state.program_name, kProgramNameLimit);
    }
    kiv::set_date_recoder(chr::recode_internal);
    kiv::reset_all();
    // Must come before the arguments are parsed, or the reset would discard what they stored in
    // the options.
    kiv::reset_options();
    kiv::read_configuration();
    cli_state.english = !(env_says_german("LANG") || env_says_german("LC_ALL") ||
                          env_says_german("LC_MESSAGES"));

    // With argc 0 both iterators equal argv and the list is empty, instead of starting one past
    // its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string* p = i + 1 < args.size() ? &args[i + 1] : nullptr;
        bool consumed = false;
        bool ok = single_option(args[i], p, false, consumed);
        if (consumed) ++i;
        // Both tests are needed: false may come without a stop status, and an option file may set
        // a status yet return true.
        if (!ok || cli_state.stop_status >= 0) break;
    }
    // Comes before the argv dump and the hold prompt, so --help or an unknown option ends the call
    // without waiting for a key.
    if (cli_state.stop_status >= 0) {
        std::fflush(stdout);
        return cli_state.stop_status;
    }

    if (options.argv_dump) {
        // Lists the arguments as given, numbered from 1, including those after the point where
        // parsing stopped; lines read from an option file do not appear.
        for (size_t i = 0; i < args.size(); ++i)
            print_line(str::strf("%2d: %s", static_cast<int>(i + 1), args[i].c_str()));
        std::fflush(stdout);
        return 0;
    }

    bool error = false;
    // An empty argument list shows the usage text even if a source name is already set. This path
    // leaves `error` false, so on its own it gives exit status 0.
    if (args.empty() || options.source_name.empty()) {
        print_version();
        print_usage();
        print_hint();
    } else {
        error = !kiv::start_run();
    }

    if (options.hold) wait_for_enter();
    std::fflush(stdout);
    // The conditional binds weaker than ||, so either failure gives 1.
    return error || cli_state.option_file_error ? 1 : 0;
}

// Lists names in table order, the long one before the short one, so "-a" appears twice. The extra
// names at the end are those single_option compares by hand; an option added there has to be added
// here as well.
std::vector<std::string> accepted_options() {
    std::vector<std::string> names;
    for (const OptionRecord& r : kOptionTable) {
        names.emplace_back(r.long_name);
        if (!r.short_name.empty()) names.emplace_back(r.short_name);
    }
    for (const char* extra : {"--help", "--version", "--ident", "-@", "-D"}) names.emplace_back(extra);
    return names;
}

}  // namespace cli
