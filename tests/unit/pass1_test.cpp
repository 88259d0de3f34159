/*
 * Feeds single source lines to kiv::pass1_line and checks what they leave in the program's global
 * state: settings, switches, symbols, language, labels, run flags and message counts. The fixture
 * resets that state around every test, and the table-driven tests reset it again before each row,
 * then choose the output format, then feed the line. Place matters as much as format: lines count
 * as preamble until !begin_document is fed, and many commands act in only one of the two places.
 * Where a command must do nothing, the tests often also check that no error was counted, because
 * pass 1 leaves such lines to pass 2 silently.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "chr/chr.h"
#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/pass1.h"
#include "kiv/reset.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "toc/pass1_hooks.h"
#include "toc/toc.h"

// Format lists are matched by the list module; without it these tests cannot run.
#define REQUIRE_FORMAT_LISTS() \
    if (!kiv::format_list_matches("[all]")) GTEST_SKIP() << "format lists not available"

namespace {

using kiv::Format;
using kiv::settings;
using kiv::switches;

// Holds no data of its own, since everything under test lives in the kiv, msg, chr and toc
// globals. A test therefore sees exactly what the lines fed since the last reset_all have
// produced.
class Pass1Test : public ::testing::Test {
protected:
    // The format is set after the reset, so a test starts as asc whatever reset_all leaves in the
    // options.
    void SetUp() override {
        kiv::reset_all();
        kiv::options.format = Format::asc;
    }
    // Tests end in whichever format they chose last; going back to asc first makes the closing
    // reset run under the same format for all of them.
    void TearDown() override {
        kiv::options.format = Format::asc;
        kiv::reset_all();
    }
    // Elements of an initializer list are const, so the loop copies each line to hand pass1_line a
    // modifiable string. Nothing is reset between lines or between calls, so several feeds in a
    // row act like one continuous input.
    static void feed(std::initializer_list<std::string> lines) {
        for (std::string line : lines) kiv::pass1_line(line);
    }
    // Moves from the preamble to the document. The tests go back to the preamble only through
    // reset_all, so a loop that resets per row must call this again in each row.
    static void in_document() { feed({"!begin_document"}); }
};

// ---- Switches -----------------------------------------------------------------------------

TEST_F(Pass1Test, SwitchFormatListsAcrossFormats) {
    // The check is a macro because GTEST_SKIP returns from the function it stands in; inside a
    // helper function it would leave only the helper and the test would go on.
    REQUIRE_FORMAT_LISTS();
    struct Case {
        const char* line;
        Format format;
        bool on;
    };
    // A word in the brackets need not be the name of one format: htmlhelp selects html but not hh,
    // and pdflatex selects both tex and pdf. The word none wins over formats beside it, so
    // [asc,none] leaves the switch off for asc.
    const Case cases[] = {
        {"!use_justification [asc]", Format::asc, true},
        {"!use_justification [asc]", Format::html, false},
        {"!use_justification [all]", Format::html, true},
        {"!use_justification [all]", Format::ps, true},
        {"!use_justification [none]", Format::asc, false},
        {"!use_justification [asc,none]", Format::asc, false},
        {"!use_justification [asc,html]", Format::html, true},
        {"!use_justification [htmlhelp]", Format::html, true},
        {"!use_justification [htmlhelp]", Format::hh, false},
        {"!use_justification [pdflatex]", Format::tex, true},
        {"!use_justification [pdflatex]", Format::pdf, true},
        {"!use_justification [stg]", Format::amg, false},
        // Every word of the line is tested, not only the first one after the switch.
        {"!use_justification [stg] [amg]", Format::amg, true},
    };
    for (const Case& c : cases) {
        // The first row turns the switch on and the second expects it off, so a row must not
        // inherit the result of the one before.
        kiv::reset_all();
        kiv::options.format = c.format;
        feed({c.line});
        // Several lines occur under two formats, so the message needs the format number as well to
        // identify the row.
        EXPECT_EQ(switches.use_justification, c.on)
            << c.line << " format " << static_cast<int>(c.format);
    }
}

// The depth belongs to the switch: it is stored only when the format list matches. The same line
// gives true and 2 for html, but false and 0 for asc.
TEST_F(Pass1Test, SwitchWithDepthParameter) {
    REQUIRE_FORMAT_LISTS();
    kiv::options.format = Format::html;
    feed({"!use_auto_subtocs [html] !depth 2"});
    EXPECT_TRUE(switches.use_auto_subtocs);
    EXPECT_EQ(switches.subtocs_depth, 2);

    // Without this reset the depth of 2 stored for html could still be there when the asc half
    // expects 0.
    kiv::reset_all();
    kiv::options.format = Format::asc;
    feed({"!use_auto_subtocs [html] !depth 2"});
    EXPECT_FALSE(switches.use_auto_subtocs);
    EXPECT_EQ(switches.subtocs_depth, 0);
}

// A switch with no format list is not taken to mean all formats: it stays off and counts as one
// error.
TEST_F(Pass1Test, SwitchWithoutParameterIsAnError) {
    feed({"!no_table_lines"});
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_FALSE(switches.no_table_lines);
}

TEST_F(Pass1Test, SwitchesActOnlyInThePreamble) {
    REQUIRE_FORMAT_LISTS();
    // Both switches carry [all], so the format cannot be the reason for the different results;
    // only the !begin_document between them is.
    feed({"!no_table_lines [all]", "!begin_document", "!no_numbers [all]"});
    EXPECT_TRUE(switches.no_table_lines);
    EXPECT_FALSE(switches.no_numbers);
    EXPECT_EQ(msg::msg_get_errors(), 0);  // pass 2 reports the misplaced switch
}

// ---- Preamble settings ---------------------------------------------------------------------

TEST_F(Pass1Test, TexFlavours) {
    struct Case {
        const char* line;
        Format format;
        int flavour;
        bool latex2e;
    };
    // Flavour 0 stands for no flavour chosen, which is why !tex_2e sets the LaTeX2e flag and
    // leaves the number at 0, while !tex_miktex sets both. These commands act for tex alone:
    // !tex_emtex does nothing under pdf, unlike the list word pdflatex, which covers both.
    const Case cases[] = {
        {"!tex_lindner", Format::tex, 1, false}, {"!tex_strunk", Format::tex, 2, false},
        {"!tex_emtex", Format::tex, 3, false},   {"!tex_miktex", Format::tex, 4, true},
        {"!tex_2e", Format::tex, 0, true},       {"!tex_miktex", Format::html, 0, false},
        {"!tex_emtex", Format::pdf, 0, false},
    };
    for (const Case& c : cases) {
        kiv::reset_all();
        kiv::options.format = c.format;
        feed({c.line});
        EXPECT_EQ(settings.tex_flavour, c.flavour) << c.line;
        EXPECT_EQ(settings.tex_2e, c.latex2e) << c.line;
    }
}

TEST_F(Pass1Test, HtmlMergeSetsItsLevelAndTheDeeperOnes) {
    struct Case {
        const char* line;
        Format format;
        // Indexed by node level from 1 to 4. Entry 0 is only a filler that keeps the indexes equal
        // to the levels, and the loop below skips it.
        bool merge[5];
    };
    const Case cases[] = {
        {"!html_merge_nodes", Format::html, {false, true, true, true, true}},
        {"!html_merge_subnodes", Format::html, {false, false, true, true, true}},
        {"!html_merge_subsubnodes", Format::html, {false, false, false, true, true}},
        {"!html_merge_subsubsubnodes", Format::html, {false, false, false, false, true}},
        {"!html_merge_nodes", Format::hh, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        kiv::reset_all();
        kiv::options.format = c.format;
        feed({c.line});
        // The level is printed straight after the command, so a failure at level 3 of the first
        // row reads !html_merge_nodes3.
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(settings.html_merge[k], c.merge[k]) << c.line << k;
    }
}

// A per-format setting does nothing, and says nothing, for the other formats.
TEST_F(Pass1Test, PerFormatSettingsActOnlyForTheirFormats) {
    struct Case {
        const char* line;
        Format format;
        // Points into the global settings object, which outlives the loop, so the pointer stays
        // valid across the reset in each row.
        std::string* field;
        bool changes;
    };
    // The prefix of a command and that of its field often differ, because related formats share
    // storage: !wh4_linkcolor writes win_linkcolor, and !win_propfont writes rtf_propfont. The
    // prefix decides which formats obey: win_ commands act here for win and aqv but not for wh4,
    // which has its own wh4_ forms.
    const Case cases[] = {
        {"!win_backcolor red", Format::rtf, &settings.win_backcolor, false},
        {"!win_backcolor red", Format::win, &settings.win_backcolor, true},
        {"!win_background red", Format::aqv, &settings.win_backcolor, true},
        {"!win_backcolor red", Format::wh4, &settings.win_backcolor, false},
        {"!wh4_linkcolor blue", Format::wh4, &settings.win_linkcolor, true},
        {"!wh4_linkcolor blue", Format::win, &settings.win_linkcolor, false},
        {"!win_textcolor blue", Format::win, &settings.win_textcolor, true},
        {"!win_propfont Arial", Format::rtf, &settings.rtf_propfont, false},
        {"!win_propfont Arial", Format::win, &settings.rtf_propfont, true},
        {"!wh4_propfont Arial", Format::wh4, &settings.rtf_propfont, true},
        {"!rtf_propfont Arial", Format::win, &settings.rtf_propfont, false},
        {"!rtf_monofont Courier", Format::rtf, &settings.rtf_monofont, true},
        {"!man_type 1", Format::man, &settings.man_type, true},
        {"!man_type 1", Format::nroff, &settings.man_type, false},
        {"!nroff_type 1", Format::nroff, &settings.nroff_type, true},
        {"!html_backpage index.htm", Format::hh, &settings.html_backpage, false},
        {"!html_name_prefix p_", Format::html, &settings.html_name_prefix, true},
        {"!wh4_prefix_helpids X_", Format::wh4, &settings.win_prefix_helpids, true},
        {"!win_prefix_helpids X_", Format::wh4, &settings.win_prefix_helpids, false},
    };
    for (const Case& c : cases) {
        // Has to come before the marker text is written to the field, or the reset could wipe the
        // marker and the row would look changed.
        kiv::reset_all();
        kiv::options.format = c.format;
        *c.field = "unset";
        feed({c.line});
        // Asks only whether the field was written, not with what. Since no line contains the
        // marker, even an empty result, such as a colour without a value, counts as a change.
        EXPECT_EQ(*c.field != "unset", c.changes) << c.line;
        EXPECT_EQ(msg::msg_get_errors(), 0) << c.line;
    }
}

TEST_F(Pass1Test, ParametersAsText) {
    kiv::options.format = Format::rtf;
    // Runs of blanks inside a parameter shrink to one, so the three blanks after Times come out as
    // a single blank.
    feed({"!rtf_propfont Times   New Roman"});
    EXPECT_EQ(settings.rtf_propfont, "Times New Roman");
    kiv::options.format = Format::html;
    feed({"!html_propfont_name Helvetica", "!html_propfont_size -1"});
    EXPECT_EQ(settings.html_propfont_name, "Helvetica");
    // The size is kept as text, sign included, and not turned into a number.
    EXPECT_EQ(settings.html_propfont_size, "-1");
}

TEST_F(Pass1Test, WinHelpColoursFromTheColourTable) {
    // Red serves as the probe because its value is not empty when the table is there; white would
    // not do, as its value is empty anyway.
    if (kiv::pass1_hooks::colour_winhelp("red").empty())
        GTEST_SKIP() << "colour table not available";
    kiv::options.format = Format::win;
    feed({"!win_backcolor red", "!win_textcolor nothing"});
    EXPECT_EQ(settings.win_backcolor, ",0,(255,0,0),(255,0,0)");
    EXPECT_EQ(settings.win_textcolor, "");  // white, whose value is empty
    kiv::options.format = Format::wh4;
    feed({"!wh4_linkcolor blue"});
    // A link colour is one number instead of the triples used for the background: blue gives
    // 16711680, which is 255 * 65536, so blue sits in the highest of the three bytes.
    EXPECT_EQ(settings.win_linkcolor, ",(r16711680),(r16711680)");
}

TEST_F(Pass1Test, Compression) {
    kiv::options.format = Format::win;
    feed({"!win_high_compression"});
    EXPECT_TRUE(settings.win_high_compression);
    EXPECT_FALSE(settings.win_medium_compression);
    // High and medium exclude each other, so the later command also clears the flag set by the
    // earlier one.
    feed({"!win_medium_compression"});
    EXPECT_FALSE(settings.win_high_compression);
    EXPECT_TRUE(settings.win_medium_compression);

    kiv::reset_all();
    kiv::options.format = Format::pdf;
    // Under pdf the second command is ignored. If it acted, it would clear the high setting that
    // the first one has just made.
    feed({"!pdf_high_compression", "!win_medium_compression"});
    EXPECT_TRUE(settings.pdf_high_compression);
    EXPECT_TRUE(settings.win_high_compression);  // one setting for both
    EXPECT_FALSE(settings.pdf_medium_compression);
}

TEST_F(Pass1Test, NumericSettings) {
    struct Case {
        const char* line;
        Format format;
        // What a number means depends on the field. For images 1 is middle and 2 is right, whereas
        // for tables 1 is left. A word the command does not know gives 0, as center does for
        // images and middle for tables.
        int* field;
        int want;
    };
    // A missing or non-numeric parameter gives 0. The counters store one less than the number
    // written, so 5 becomes 4, and -3 ends at 0 instead of going negative. !drc_flags takes 64 but
    // turns 65 into 0. In "right left" the table alignment is still left, although another word
    // comes first.
    const Case cases[] = {
        {"!toc_offset 4", Format::asc, &settings.toc_offset, 4},
        {"!subtoc_offset", Format::asc, &settings.subtoc_offset, 0},
        {"!subsubsubtoc_offset x", Format::asc, &settings.subsubsubtoc_offset, 0},
        {"!parwidth 60", Format::asc, &settings.parwidth, 60},
        {"!table_counter 5", Format::asc, &settings.table_counter, 4},
        {"!table_counter -3", Format::asc, &settings.table_counter, 0},
        {"!image_counter 5", Format::asc, &settings.image_counter, 4},
        {"!image_counter", Format::asc, &settings.image_counter, 0},
        {"!man_lpp 60", Format::man, &settings.man_lpp, 60},
        {"!man_lpp -5", Format::man, &settings.man_lpp, 0},
        {"!man_lpp 60", Format::nroff, &settings.man_lpp, 0},
        {"!drc_flags 64", Format::drc, &settings.drc_flags, 64},
        {"!drc_flags 65", Format::drc, &settings.drc_flags, 0},
        {"!drc_flags 12", Format::asc, &settings.drc_flags, 0},
        {"!image_alignment right", Format::asc, &settings.image_align, 2},
        {"!image_alignment center", Format::asc, &settings.image_align, 0},
        {"!image_alignment middle", Format::asc, &settings.image_align, 1},
        {"!table_alignment left", Format::asc, &settings.table_align, 1},
        {"!table_alignment right left", Format::asc, &settings.table_align, 1},
        {"!table_alignment middle", Format::asc, &settings.table_align, 0},
    };
    for (const Case& c : cases) {
        kiv::reset_all();
        kiv::options.format = c.format;
        feed({c.line});
        EXPECT_EQ(*c.field, c.want) << c.line;
    }
}

TEST_F(Pass1Test, FlagSettings) {
    struct Case {
        const char* line;
        Format format;
        bool* field;
        bool want;
    };
    // Rows that expect false pair a command with a format it does not serve, such as
    // !rtf_no_tables under win. !wh4_inline_bitmaps shares its field with the win_ command, yet
    // leaves it alone under win.
    const Case cases[] = {
        {"!sort_hyphen_file", Format::asc, &settings.sort_hyphen_file, true},
        {"!rtf_no_tables", Format::rtf, &settings.rtf_no_tables, true},
        {"!rtf_no_tables", Format::win, &settings.rtf_no_tables, false},
        {"!html_no_xlist", Format::html, &settings.html_no_xlist, true},
        {"!html_ignore_8bit", Format::html, &settings.html_ignore_8bit, true},
        {"!html_ignore_8bit", Format::hh, &settings.html_ignore_8bit, false},
        {"!html_modern_layout", Format::html, &settings.html_modern_layout, true},
        {"!html_transparent_buttons", Format::html, &settings.html_transparent_buttons, true},
        {"!html_use_folders", Format::html, &settings.html_use_folders, true},
        {"!win_inline_bitmaps", Format::aqv, &settings.win_inline_bitmaps, true},
        {"!wh4_inline_bitmaps", Format::win, &settings.win_inline_bitmaps, false},
        {"!wh4_old_keywords", Format::wh4, &settings.win_old_keywords, true},
    };
    for (const Case& c : cases) {
        kiv::reset_all();
        kiv::options.format = c.format;
        feed({c.line});
        EXPECT_EQ(*c.field, c.want) << c.line;
    }
}

TEST_F(Pass1Test, HtmlLayoutSettings) {
    kiv::options.format = Format::html;
    // A negative frame size is replaced by a default, 128 for the width and 64 for the height.
    // Alignment words are searched for along the line, so "x right" passes over x and gives 2.
    feed({"!html_modern_width 25%", "!html_frames_width -3", "!html_frames_height -3",
          "!html_frames_position bottom", "!html_frames_alignment left",
          "!html_button_alignment somewhere", "!html_modern_alignment x right"});
    EXPECT_EQ(settings.html_modern_width, "25%");
    EXPECT_EQ(settings.html_frames_width, "128");
    EXPECT_EQ(settings.html_frames_height, "64");
    EXPECT_EQ(settings.html_frames_position, 3);
    EXPECT_EQ(settings.html_frames_alignment, 1);
    EXPECT_EQ(settings.html_button_alignment, 0);  // nothing named: unchanged
    EXPECT_EQ(settings.html_modern_alignment, 2);

    // The frame width keeps only its number, so 200px becomes 200, whereas the modern width above
    // kept its percent sign. The word middle names no frame position, so the 3 from bottom stays.
    feed({"!html_frames_width 200px", "!html_modern_width", "!html_frames_position middle"});
    EXPECT_EQ(settings.html_frames_width, "200");
    EXPECT_EQ(settings.html_modern_width, "25%");  // no parameter: unchanged
    EXPECT_EQ(settings.html_frames_position, 3);

    // One comma-separated list sets several flags: the layout flag itself and one for each word
    // named. Scrolling is not named, so its flag stays false.
    feed({"!html_frames_layout noborder,noresize"});
    EXPECT_TRUE(settings.html_frames_layout);
    EXPECT_TRUE(settings.html_frames_noborder);
    EXPECT_TRUE(settings.html_frames_noresize);
    EXPECT_FALSE(settings.html_frames_noscrolling);
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST_F(Pass1Test, HtmlLayoutColoursAndImages) {
    kiv::options.format = Format::html;
    // Square brackets around a colour are dropped. A quoted image name may contain blanks and ends
    // at the closing quote, so tail is ignored, and backslashes become slashes with or without
    // quotes.
    feed({"!html_modern_backcolor #FF0000", "!html_frames_backcolor [#00FF00]",
          "!html_frames_textcolor #0123456789abcdefXYZ",
          "!html_frames_backimage \"my images\\back.gif\" tail",
          "!html_modern_backimage img\\left.gif"});
    EXPECT_EQ(settings.html_modern_backcolor, "#FF0000");
    EXPECT_EQ(settings.html_frames_backcolor, "#00FF00");
    EXPECT_EQ(settings.html_frames_textcolor, "#0123456789abcde");  // at most 16 characters
    EXPECT_EQ(settings.html_frames_backimage, "my images/back.gif");
    EXPECT_EQ(settings.html_modern_backimage, "img/left.gif");
    EXPECT_EQ(msg::msg_get_errors(), 0);

    // Starts from a valid colour to show that a failed lookup keeps the old value instead of
    // emptying it.
    settings.html_frames_linkcolor = "#000080";
    feed({"!html_frames_linkcolor orange"});
    EXPECT_EQ(msg::msg_get_errors(), 1);  // unknown color: orange
    EXPECT_EQ(settings.html_frames_linkcolor, "#000080");

    // An image name opened by a quote and never closed takes the rest of the line.
    feed({"!html_frames_backimage \"a b"});
    EXPECT_EQ(settings.html_frames_backimage, "a b");
}

TEST_F(Pass1Test, HtmlSwitchLanguage) {
    kiv::options.format = Format::html;
    // The code stays at its unset value of -1, because a language name without a URL is not
    // stored.
    feed({"!html_switch_language german"});  // no URL follows
    EXPECT_EQ(settings.html_switch_language_code, -1);
    feed({"!html_switch_language english http://example.org/en/"});
    EXPECT_EQ(settings.html_switch_language_code, 1);
    EXPECT_EQ(settings.html_switch_language, "http://example.org/en/");
}

TEST_F(Pass1Test, LanguageRebuildsTheWords) {
    feed({"!language french"});
    EXPECT_EQ(kiv::lang_state.code, kiv::kLangFrench);
    // Changing the language also exchanges the table of fixed words; the contents heading stands
    // for the whole table here.
    EXPECT_EQ(kiv::lang_state.words.contents, kiv::language_words(kiv::kLangFrench).contents);
    // Two words after the command are accepted, and the result is English without an error.
    feed({"!language british english"});
    EXPECT_EQ(kiv::lang_state.code, kiv::kLangEnglish);

    // An unknown language counts one error and keeps the English chosen just before.
    feed({"!language klingon"});
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_EQ(kiv::lang_state.code, kiv::kLangEnglish);
}

// ---- Lines recognised by their beginning --------------------------------------------------

TEST_F(Pass1Test, SetIsRecognisedByTheStartOfThePreambleLine) {
    // !settings begins with !set and is therefore treated as !set. The rest of its first word is
    // dropped, and all the text after it becomes a single symbol, "beta gamma".
    feed({"!set alpha", "!settings beta gamma"});
    EXPECT_EQ(kiv::symbol_table.symbols, (std::vector<std::string>{"alpha", "beta gamma"}));

    // In the document !set is left to pass 2.
    in_document();
    feed({"!set delta"});
    EXPECT_EQ(kiv::symbol_table.symbols.size(), 2u);
}

// ---- The document branch ------------------------------------------------------------------

TEST_F(Pass1Test, UsageFlagsOnlyInTheDocument) {
    feed({"!maketitle", "!tableofcontents", "!index", "!begin_appendix"});
    EXPECT_FALSE(settings.title_page_used);
    EXPECT_FALSE(settings.toc_used);
    EXPECT_FALSE(settings.index_used);
    EXPECT_FALSE(settings.appendix_present);
    EXPECT_FALSE(kiv::run.document_body);

    in_document();
    EXPECT_TRUE(kiv::run.document_body);
    // No reset lies between the two halves, so the flags found false above can only have been set
    // by these lines. !x counts as use of the index.
    feed({"!maketitle", "!tableofcontents", "!x", "!begin_appendix", "!end_appendix"});
    EXPECT_TRUE(settings.title_page_used);
    EXPECT_TRUE(settings.toc_used);
    EXPECT_TRUE(settings.index_used);
    EXPECT_TRUE(settings.appendix_present);
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST_F(Pass1Test, PreambleSettingsIgnoredInTheDocument) {
    kiv::options.format = Format::tex;
    in_document();
    // Each line would matter in the preamble under tex. Here the flavour stays 0, the paragraph
    // width keeps its initial 70, and a second !begin_document changes nothing.
    feed({"!tex_miktex", "!parwidth 40", "!begin_document"});
    EXPECT_EQ(settings.tex_flavour, 0);
    EXPECT_EQ(settings.parwidth, 70);
    EXPECT_TRUE(kiv::run.document_body);
}

// A command pass 1 does not know still has its line converted where the conversion leaves a
// trace: quote pairs flip the quote state for the command lines after it, and an index
// placeholder asks for the index.
TEST_F(Pass1Test, CommandsPassOneDoesNotKnowKeepTheTracesOfTheirText) {
    in_document();
    feed({"!item plain text, with [brackets] and -- dashes", "!end_itemize"});
    // single_open is true when the next '' pair will be an opening quote, which is also the state
    // at the start.
    EXPECT_TRUE(chr::quote_state.single_open);
    EXPECT_FALSE(settings.index_used);
    EXPECT_TRUE(kiv::word_list.words.empty());

    feed({"!item ''opened"});
    EXPECT_FALSE(chr::quote_state.single_open);
    // Two pairs flip the state twice, from false to true and back to false, so it ends where the
    // previous line left it.
    feed({"!begin_itemize ''closed''"});
    EXPECT_FALSE(chr::quote_state.single_open);

    feed({"!item see (!idx [Apple])"});
    EXPECT_TRUE(settings.index_used);
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

// Label names are stored as pass 1 converts them for the format. A name of letters, digits,
// blanks and dots needs no conversion except in IPF, whose dot is an entity; any other byte
// sends the line through the conversions.
TEST_F(Pass1Test, LabelNamesAreStoredInTheFormsOfTheFormat) {
    struct Case {
        Format format;
        const char* line;
        const char* name;
    };
    // Blanks around the name are removed and inner runs shrink to one. The short form !l stores a
    // name just as !label does, and "Part 2" stays as it is in IPF because it has no dot.
    const Case cases[] = {
        {Format::asc, "!label Setting 1.1", "Setting 1.1"},
        {Format::asc, "!label  Two   blanks ", "Two blanks"},
        {Format::html, "!label Setting 1.1", "Setting 1.1"},
        {Format::ipf, "!label Setting 1.1", "Setting 1&per.1"},
        {Format::ipf, "!l Part 2", "Part 2"},
        {Format::html, "!label A&B", "A&amp;B"},
        {Format::tex, "!label a_b 2", "a\\_b 2"},
        {Format::tex, "!label Plain 2", "Plain 2"},
        {Format::asc, "!label x!/y", "x!y"},
    };
    for (const Case& c : cases) {
        kiv::reset_all();
        kiv::options.format = c.format;
        in_document();
        feed({c.line});
        // Has to be an ASSERT: label(1), the first label, may only be read once it is known to
        // exist.
        ASSERT_EQ(toc::label_count(), 1) << c.line;
        EXPECT_EQ(toc::label(1).name(), c.name) << c.line;
    }
}

TEST_F(Pass1Test, PopupFlagFollowsTheNodeCommands) {
    in_document();
    struct Step {
        const char* line;
        bool popup;
    };
    // The steps run in order without a reset. Every step but the last flips the flag, so a command
    // that failed to act would show at once. The last one, !label, must leave alone the true set
    // by !psubnode*.
    const Step steps[] = {
        {"!pnode A", true},        {"!node B", false},       {"!p* C", true},
        {"!sn D", false},          {"!bp E", true},          {"!en", false},
        {"!begin_pnode* F", true}, {"!begin_node G", false}, {"!psss H", true},
        {"!end_node", false},      {"!psubnode* I", true},   {"!label here", true},
    };
    for (const Step& s : steps) {
        feed({s.line});
        EXPECT_EQ(kiv::pass1_state.popup, s.popup) << s.line;
    }
    // The last step left the flag true, so it is this reset that clears it.
    kiv::reset_pass1();
    EXPECT_FALSE(kiv::pass1_state.popup);
}

TEST_F(Pass1Test, NodeCommandsNeedTheDocument) {
    feed({"!pnode A"});
    EXPECT_FALSE(kiv::pass1_state.popup);
}

TEST_F(Pass1Test, ImageSuffix) {
    kiv::options.format = Format::html;
    // A suffix given without a dot gets one, while .jpg further down is stored as written.
    feed({"!html_img_suffix png"});
    EXPECT_EQ(settings.img_suffix, ".png");

    // In the preamble only html evaluates it; in the document every format does.
    kiv::reset_all();
    kiv::options.format = Format::asc;
    feed({"!html_img_suffix png"});
    EXPECT_EQ(settings.img_suffix, ".gif");
    in_document();
    feed({"!html_img_suffix .jpg"});
    EXPECT_EQ(settings.img_suffix, ".jpg");
    // Without a parameter the suffix becomes empty; it neither returns to .gif nor turns into a
    // lone dot.
    feed({"!html_img_suffix"});
    EXPECT_EQ(settings.img_suffix, "");
}

TEST_F(Pass1Test, DrcColoursOnlyForDrc) {
    settings.drc_bcolor = "unset";
    feed({"!drc_bcolor red"});
    EXPECT_EQ(settings.drc_bcolor, "unset");
    kiv::options.format = Format::drc;
    in_document();
    feed({"!drc_bcolor red"});
    // Checks only that the field was written, since the text stored for red is not the concern
    // here.
    EXPECT_NE(settings.drc_bcolor, "unset");
}

TEST_F(Pass1Test, BreakAndError) {
    feed({"!break"});
    EXPECT_TRUE(kiv::run.stop);
    EXPECT_FALSE(kiv::run.fatal);
    EXPECT_EQ(msg::msg_get_errors(), 0);

    // !break has already set the stop flag, so the check of !error would prove nothing without a
    // reset.
    kiv::reset_all();
    in_document();
    feed({"!error stop here"});
    EXPECT_TRUE(kiv::run.stop);
    EXPECT_TRUE(kiv::run.fatal);
    EXPECT_TRUE(msg::msg_state.fatal);
    EXPECT_EQ(msg::msg_get_errors(), 1);
}

TEST_F(Pass1Test, UnknownCommandsAreLeftToPass2) {
    feed({"!no_such_command x", "!Node A", "!"});
    in_document();
    // Near misses of real commands and commands meant for pass 2 go through in both places without
    // an error or a warning.
    feed({"!no_such_command", "!nodes A", "!wh4_helpid X", "!html_javascript"});
    EXPECT_EQ(msg::msg_get_errors(), 0);
    EXPECT_EQ(msg::msg_get_warnings(), 0);
    EXPECT_FALSE(kiv::pass1_state.popup);
}

}  // namespace
