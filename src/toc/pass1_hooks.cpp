// What pass 1 calls in modules that do not hold these tables yet: they do nothing until then.
#include "toc/pass1_hooks.h"

#include <optional>

#include "chr/chr.h"
#include "kiv/colours.h"
#include "kiv/commands.h"
#include "kiv/settings.h"
#include "kiv/words.h"
#include "tp/tp.h"

namespace kiv::pass1_hooks {

void docinfo(std::string_view argument) { tp::docinfo_command(argument); }
// Pass 1 reads the input set and the universal set too, so that node titles, labels and the
// other texts it collects are converted like the text of pass 2. Unknown names are reported
// by pass 2 only.
void code_command() {
    int c = chr::charset_code_in(kiv::parameters());
    if (c >= 0) kiv::settings.input_charset = c;
}
void universal_charset_command() {
    if (kiv::word_list.words.size() > 1) kiv::settings.universal_charset = kiv::on_off_value();
}
bool colour_html(std::string_view text, std::string& value) {
    std::optional<std::string_view> v = kiv::colour_html(text);
    if (!v) return false;
    value = std::string(*v);
    return true;
}
std::string colour_drc(std::string_view text) { return std::string(kiv::colour_drc(text)); }
std::string colour_winhelp(std::string_view text) {
    return std::string(kiv::colour_at(kiv::colour_index(text)).win);
}
std::string colour_wh4(std::string_view text) {
    return std::string(kiv::colour_at(kiv::colour_index(text)).wh4);
}

}  // namespace kiv::pass1_hooks
