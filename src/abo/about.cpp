// The about page: its source lines, their registration after pass 1 and their reading at the
// end of the document.
#include <unistd.h>

#include <cstdio>

#include "abo/abo.h"
#include "chr/chr.h"
#include "kiv/commands.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/pass1.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "str/str.h"
#include "toc/toc.h"

namespace abo {

AboutState about_state;

namespace {

constexpr const char* kRelease = "6";
constexpr const char* kPatchlevel = "13";
constexpr const char* kPlatform = "DOS";

// Registration and writing both ask this, so they agree as long as the switch and the format stay
// the same between the two calls.
bool wanted() {
    return kiv::switches.use_about_kiv && !kiv::is_source(kiv::fmt());
}

}  // namespace

// Assigning a fresh AboutState clears the added flag, so the next run can write the page again.
// The switch goes off too, so a request made before this call is lost. The node title comes out as
// "KIV6".
void about_reset() {
    about_state = AboutState{};
    kiv::switches.use_about_kiv = false;
    about_state.node_title = str::strf("KIV%s", kRelease);
    about_state.html_name = "aboutkiv";
    about_state.help_id = "KIVNFFFF";
}

void about_register() {
    if (!wanted()) return;
    // The node lines are document commands of pass 1.
    const bool body = kiv::run.document_body;
    // The body flag is forced on for these lines, whatever its value was, and the saved value is
    // put back after the loop so that later code sees no change.
    kiv::run.document_body = true;
    // These values come from the same fields that about_source prints; if the two differed, links
    // would name another node than the one written.
    for (std::string line : {"!node* " + about_state.node_title,
                             "!html_name " + about_state.html_name,
                             "!win_helpid " + about_state.help_id}) {
        kiv::pass1_line(line);
    }
    kiv::run.document_body = body;
}

std::string about_source() {
    const bool german = kiv::lang_state.code == kiv::kLangGerman;
    std::string s;
    auto line = [&s](const std::string& text) {
        s += text;
        s += '\n';
    };
    line("!newpage");
    line("!code [sys]");
    line("!sloppy");
    line("");
    line("!node* " + about_state.node_title);
    line("!html_name " + about_state.html_name);
    line("!jumpid " + about_state.help_id);
    line("");
    if (kiv::settings.autoref) line("!autoref [off]");
    line("!begin_center");
    line(german ? "Dieser Text wurde erzeugt mit" : "This text was made with");
    line("");
    line("(!B)KIV(!b) (!nl)");
    line(str::strf("Release %s Patchlevel %s (!nl)", kRelease, kPatchlevel));
    line(kPlatform);
    line("");
    line("Copyright (!copyright) the kiv developers\t(!nl)");
    line("The kiv developers\t(!nl)");
    line(german ? "Beispielweg 1, 12345 Beispielstadt\t(!nl)"
                : "Beispielweg 1, 12345 Beispielstadt, Germany\t(!nl)");
    line("kiv@example.org");
    line("");
    line("!kivlink");
    line("");
    if (german) {
        line("KIV wandelt Textdateien, die in seiner eigenen Auszeichnungssprache geschrieben");
        line("sind, in die Formate ASCII, ST-Guide, LaTeX, Rich Text Format, Pure C Help,");
        line("Manualpage, HTML, WinHelp, Texinfo, Linuxdoc-SGML, LyX, Apple QuickView und");
        line("Turbo Vision Help.");
    } else {
        line("KIV converts text files written in its own markup into the formats ASCII,");
        line("ST-Guide, LaTeX, Rich Text Format, Pure C Help, manual page, HTML, WinHelp,");
        line("Texinfo, Linuxdoc-SGML, LyX, Apple QuickView and Turbo Vision Help.");
    }
    line("");
    const std::string url(kiv::kMakerAddress);
    if (german) {
        line("Weitere Informationen sowie die aktuellen Versionen findet man im World Wide Web "
             "unter\t(!nl)");
        line("(!url [" + url + "][])");
    } else {
        line("Further information and the current versions can be found at\t(!nl)");
        line("(!url [" + url + "] [])");
    }
    line("!end_center");
    line("");
    return s;
}

void about_write() {
    if (about_state.added || !wanted()) return;
    // The platform's temporary name; the fixed name when it gives none.
    char name_buf[] = "/tmp/kivXXXXXX.ki";
    std::string name = "_kivinfo.tmp";
    std::FILE* fp = nullptr;
    // The 3 is the length of the suffix ".ki", which mkstemps keeps while it replaces the six X
    // characters before it. A different suffix length needs a different number here.
    int fd = mkstemps(name_buf, 3);
    if (fd >= 0) {
        name = name_buf;
        fp = fdopen(fd, "w");
        // A failed fdopen does not take over the descriptor, so it is closed by hand.
        if (!fp) close(fd);
    } else {
        fp = std::fopen(name.c_str(), "w");
    }
    if (!fp) return;
    const std::string text = about_source();
    // Buffered output may fail only when it is flushed, so the result of fclose counts as well as
    // that of fwrite. The file must also be closed before read_source opens it by name, or the end
    // of the text could still sit in the buffer.
    const bool written = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    const bool closed = std::fclose(fp) == 0;
    if (written && closed) {
        // An unclosed double quote in the document would otherwise make the next one count as
        // closing.
        kiv::clear_words();
        chr::reset_quote_state();
        kiv::read_source(name);
    }
    std::remove(name.c_str());
    about_state.added = true;
    toc::end_node();
}

}  // namespace abo
