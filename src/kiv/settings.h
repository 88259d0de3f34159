// The switches and the document-wide settings of a run: set in pass 1 (preamble) and by the
// settings commands, read by every writer. All are reset to their defaults at the start and
// end of a run (reset_settings).
#pragma once

#include <string>

namespace kiv {

// The 41 switches; each flag can only be set to 1 by pass 1.
struct Switches {
    bool use_auto_subtocs = false;
    int subtocs_depth = 0;
    bool use_auto_subsubtocs = false;
    int subsubtocs_depth = 0;
    bool use_auto_subsubsubtocs = false;
    int subsubsubtocs_depth = 0;
    bool use_auto_toptocs = false;
    bool toptocs_no_icons = false;
    bool use_short_envs = false;
    bool use_short_tocs = false;
    bool use_formfeed = false;
    bool use_chapter_images = false;
    bool use_about_kiv = false;
    bool use_ansi_tables = false;
    bool use_style_book = false;
    bool use_justification = false;
    bool use_output_buffer = false;
    bool use_nodes_inside_index = false;
    bool use_alias_inside_index = false;
    bool use_label_inside_index = false;
    bool use_kiv_index = false;
    bool use_mirrored_indices = false;
    bool use_comments = false;
    bool use_auto_helpids = false;
    bool no_index = false;
    bool no_images = false;
    bool no_img_size = false;
    bool no_numbers = false;
    bool no_umlaute = false;  // also !no_8bit
    bool no_xlinks = false;
    bool no_urls = false;
    bool no_links = false;
    bool no_verbatim_umlaute = false;
    bool no_effects = false;
    bool no_quotes = false;
    bool no_preamble = false;
    bool no_titles = false;
    bool no_headlines = false;
    bool no_bottomlines = false;
    bool no_popup_headlines = false;
    bool no_footers = false;
    bool no_buttons = false;
    bool no_sourcecode = false;
    bool no_table_lines = false;
};

// Settings of the preamble and of the small commands, with their reset values.
struct Settings {
    // Small commands, valid anywhere.
    bool sloppy = false;
    int tex_dpi = 100;
    char tex_verb = '+';
    int char_width = 150;  // !win_charwidth, !wh4_charwidth, !rtf_charwidth
    bool rtf_keep_tables = false;
    std::string img_suffix = ".gif";  // !html_img_suffix, !htag_img_suffix
    int html_nodesize = 1;
    int tabwidth = 8;
    int verbatimsize = 0;  // 0 normal, 1 small, 2 tiny, 3 large, 4 huge
    int linedrawsize = 0;
    std::string verbatim_backcolor;  // !html_verbatim_backcolor, !hh_verbatim_backcolor
    bool autoref = true;
    bool autoref_items = true;
    bool universal_charset = false;
    int input_charset = 1;  // !code; 1 is the system set (code page 437)
    std::string drc_bcolor, drc_icolor, drc_ucolor;
    bool kivlink_used = false;  // the "made with" image must be written
    bool toplink_used = false;  // the "top" image must be written

    // Preamble settings for every format.
    int toc_offset = 0, subtoc_offset = 0, subsubtoc_offset = 0, subsubsubtoc_offset = 0;
    int table_counter = 0;
    int image_counter = 0;
    int parwidth = 70;
    bool sort_hyphen_file = false;
    std::string image_alignment;
    std::string table_alignment;

    // Per-format preamble settings.
    int man_lpp = 0;
    std::string man_type;
    int tex_flavour = 0;  // 1 lindner, 2 strunk, 3 emtex, 4 miktex
    bool tex_2e = false;
    bool rtf_no_tables = false;
    std::string rtf_monofont, rtf_propfont;  // !win_propfont and !wh4_propfont share propfont
    bool html_merge[5] = {false, false, false, false, false};  // index 1..4: node levels
    bool html_no_xlist = false;
    bool html_ignore_8bit = false;
    bool html_modern_layout = false;
    bool html_transparent_buttons = false;
    bool html_use_folders = false;
    bool html_frames_layout = false;
    std::string html_backpage, html_propfont_name, html_propfont_size, html_monofont_name,
        html_monofont_size;
    std::string html_name_prefix, html_switch_language;
    std::string win_backcolor, win_textcolor, win_linkcolor;
    bool win_inline_bitmaps = false;
    bool win_old_keywords = false;
    bool win_high_compression = false, win_medium_compression = false;
    std::string win_prefix_helpids;
    std::string nroff_type;
    int drc_flags = 0;
    bool pdf_high_compression = false, pdf_medium_compression = false;

    // Alignment codes of !image_alignment and !table_alignment: 0 centre, 1 left, 2 right.
    int image_align = 1;
    int table_align = 0;
    // !html_switch_language: 0 German, 1 English, -1 none; the URL is html_switch_language.
    int html_switch_language_code = -1;

    // HTML layouts. Alignment codes as above; frame positions 0 left, 1 right, 2 top, 3 bottom.
    std::string html_modern_width = "128";
    int html_modern_alignment = 0;
    std::string html_modern_backcolor, html_modern_backimage;
    bool html_frames_noresize = false, html_frames_noborder = false,
         html_frames_noscrolling = false;
    std::string html_frames_width = "128", html_frames_height = "64";
    int html_frames_position = 0;
    int html_frames_alignment = 0;
    std::string html_frames_backcolor, html_frames_textcolor, html_frames_linkcolor,
        html_frames_alinkcolor, html_frames_vlinkcolor, html_frames_backimage;
    int html_button_alignment = 0;

    // Usage flags of pass 1.
    bool title_page_used = false;
    bool toc_used = false;
    bool index_used = false;
    bool appendix_present = false;

    // Forced settings: the comment frame of src and pas.
    std::string comment_start, comment_end;
};

extern Switches switches;
extern Settings settings;
void reset_settings();

}  // namespace kiv
