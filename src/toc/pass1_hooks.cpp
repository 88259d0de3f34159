// Do-nothing stand-ins for the operations of pass1_hooks.h; a strong definition elsewhere wins.
#include "toc/pass1_hooks.h"

#define KIV_WEAK __attribute__((weak))

namespace toc {

KIV_WEAK int add_label(std::string_view, bool, bool) { return 0; }
KIV_WEAK bool add_alias(std::string_view, bool) { return false; }
KIV_WEAK void set_help_id(std::string_view) {}
KIV_WEAK void set_mapping(std::string_view) {}
KIV_WEAK void set_html_name(std::string_view) {}
KIV_WEAK void set_html_dirname(std::string_view) {}
KIV_WEAK void add_html_keywords(std::string_view) {}
KIV_WEAK void add_html_description(std::string_view) {}
KIV_WEAK void set_html_counter_command(std::string_view) {}
KIV_WEAK void set_chapter_image(std::string_view) {}
KIV_WEAK void set_chapter_icon(std::string_view) {}
KIV_WEAK void set_chapter_icon_active(std::string_view) {}
KIV_WEAK void set_chapter_icon_text(std::string_view) {}
KIV_WEAK void set_ignore_subtoc() {}
KIV_WEAK void set_ignore_links() {}
KIV_WEAK void set_ignore_index() {}
KIV_WEAK void set_ignore_title() {}
KIV_WEAK void set_ignore_headline() {}
KIV_WEAK void set_ignore_bottomline() {}
KIV_WEAK void set_ignore_raw_header() {}
KIV_WEAK void set_ignore_raw_footer() {}
KIV_WEAK void set_raw_header(std::string_view) {}
KIV_WEAK void set_raw_footer(std::string_view) {}
KIV_WEAK void set_page_colour(int, std::string_view) {}
KIV_WEAK void set_page_backimage(std::string_view) {}

}  // namespace toc

namespace kiv::pass1_hooks {

KIV_WEAK void add_macro() {}
KIV_WEAK void add_definition() {}
KIV_WEAK void add_hyphen_pattern() {}
KIV_WEAK void docinfo(std::string_view) {}
KIV_WEAK void code_command() {}
KIV_WEAK void universal_charset_command() {}
KIV_WEAK bool colour_html(std::string_view, std::string&) { return false; }
KIV_WEAK std::string colour_drc(std::string_view) { return {}; }
KIV_WEAK std::string colour_winhelp(std::string_view) { return {}; }
KIV_WEAK std::string colour_wh4(std::string_view) { return {}; }

}  // namespace kiv::pass1_hooks
