/*
 * Drives the command layer from single input lines up to finished output. A line goes through the
 * command lookup and its scope check to a handler, and the tests then read what came of it:
 * messages, output text, and the shared globals for settings, run state and the word list. Because
 * that state is global, the table-driven tests build a new Capture for each case, and their
 * expected error counts of 0 or 1 hold only if each Capture starts the count again. The remaining
 * tests check the name index, the colour table and the on/off parameters by calling them directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kiv/colours.h"
#include "kiv/name_index.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/words.h"
#include "para_capture.h"

using kiv::Format;
using para_test::Capture;

// More names than the index was sized for: it grows and still finds each; names that share a
// prefix with one it holds, or are empty, are not found.
TEST(NameIndex, GrowsAndFindsOnlyWholeNames) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("!w" + std::to_string(i));
    kiv::NameIndex<int> index(1);
    // Values start at 1, so an entry left at int's zero could not pass for a stored one; "!w7"
    // gets 8.
    for (size_t i = 0; i < names.size(); ++i) index.at(names[i]) = static_cast<int>(i) + 1;
    for (size_t i = 0; i < names.size(); ++i) {
        const int* v = index.find(names[i]);
        // Stops the test here, because the next line dereferences the pointer.
        ASSERT_NE(v, nullptr) << names[i];
        EXPECT_EQ(*v, static_cast<int>(i) + 1) << names[i];
    }
    EXPECT_EQ(index.at("!w7"), 8);  // an existing name keeps its value
    // Besides prefixes, these try one number past the last name, a leading zero, a missing "!" and
    // a capital letter, so matching has to be exact and case-sensitive.
    for (std::string_view w : {"!w", "!w100", "!w07", "w7", "", "!W7"})
        EXPECT_EQ(index.find(w), nullptr) << w;
}

// Checks the table against the lookup in both directions: each record must be reachable by its
// names, and selected words must lead to the right record and scope.
TEST(CommandTable, EveryNameFindsItsRecord) {
    const auto table = kiv::command_table();
    // A fixed count, so adding or removing a command means changing this number too.
    EXPECT_EQ(table.size(), 234u);
    std::set<std::string_view> names;
    for (const kiv::CommandRecord& r : table) {
        EXPECT_EQ(r.name[0], '!') << r.name;
        // insert() reports false in second when the name is already in the set, which exposes a
        // duplicate long name.
        EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
        // Compares addresses, not contents: the lookup has to return the very record that
        // command_table() shows, and a copy of the table would fail.
        EXPECT_EQ(kiv::find_command(r.name), &r) << r.name;
        if (!r.short_name.empty()) {
            // This also catches a short name used twice, since one lookup result cannot equal the
            // addresses of two records.
            EXPECT_EQ(kiv::find_command(r.short_name), &r) << r.short_name;
        }
        // Only "!item" may leave its words in the word list after its handler, because they are
        // the start of the item's text.
        EXPECT_EQ(r.keeps_words, r.name == "!item") << r.name;
        EXPECT_NE(r.handler, nullptr) << r.name;
    }
    struct Case {
        std::string_view word, name;
        kiv::Scope scope;
    };
    // Short names resolve to the long one, and a trailing star belongs to the name: "!sssn*" must
    // give "!subsubsubnode*".
    const Case cases[] = {
        {"!n", "!node", kiv::Scope::doc},        {"!sssn*", "!subsubsubnode*", kiv::Scope::doc},
        {"!bi", "!begin_itemize", kiv::Scope::doc}, {"!x", "!index", kiv::Scope::doc},
        {"!begin_document", "!begin_document", kiv::Scope::pre},
        {"!include", "!include", kiv::Scope::any}, {"!vinclude", "!vinclude", kiv::Scope::doc},
        {"!html_backcolor", "!html_backcolor", kiv::Scope::any},
        {"!use_raw_header", "!use_raw_header", kiv::Scope::pre},
        {"!language", "!language", kiv::Scope::pre}, {"!hyphen", "!hyphen", kiv::Scope::pre},
        {"!docinfo", "!docinfo", kiv::Scope::pre}, {"!maketitle", "!maketitle", kiv::Scope::doc},
        {"!tabwidth", "!tabwidth", kiv::Scope::any}, {"!image*", "!image*", kiv::Scope::doc},
    };
    for (const Case& k : cases) {
        const kiv::CommandRecord* r = kiv::find_command(k.word);
        ASSERT_NE(r, nullptr) << k.word;
        EXPECT_EQ(r->name, k.name);
        EXPECT_EQ(r->scope, k.scope) << k.word;
    }
    // None of these may match loosely: a longer word, a trailing underscore, the capital of the
    // short name "!n", the bare mark, and a name without its mark.
    for (std::string_view w : {"!nodes", "!node_", "!N", "!", "node", "!use_justification"})
        EXPECT_EQ(kiv::find_command(w), nullptr) << w;
}

// Each line must give exactly the listed message or none, whether the document body is open or the
// run is still in the preamble.
TEST(Dispatch, MessagesOfTheScopesAndUnknownCommands) {
    struct Case {
        bool document;
        std::string_view line;
        std::string_view message;  // empty: no message at all
    };
    // Scope messages quote the word as typed, so "!n Title" in the preamble complains about "!n"
    // and not "!node". An unknown command is named by the first word of the line, as with "!foo
    // !bar".
    const Case cases[] = {
        {true, "!nodee", "Error: unknown command: !nodee\n"},
        {true, "!nodex Title", "Error: unknown command: !nodex\n"},
        {true, "!foo !bar", "Error: unknown command: !foo\n"},
        {true, "!foo !/bar", "Error: unknown command: !foo\n"},
        {true, "!node Title", ""},
        {true, "!n Title", ""},
        {true, "!foo !node Title", ""},  // the first word that is a command decides
        {false, "!node Title", "Error: !node ignored inside preamble\n"},
        {false, "!n Title", "Error: !n ignored inside preamble\n"},
        {true, "!begin_document", "Error: !begin_document ignored outside preamble\n"},
        {true, "!macro x y", "Error: !macro ignored outside preamble\n"},
        {true, "!toc_offset 2", "Error: !toc_offset ignored outside preamble\n"},
        {false, "!toc_offset 2", ""},
        {true, "!no_table_lines [asc]", "Error: !no_table_lines ignored outside preamble\n"},
        {false, "!no_table_lines [asc]", ""},
        {true, "!nop", ""},
        {false, "!nop", ""},
        {true, "!html_javascript x", ""},
        {false, "!wh4_helpid 7", "Error: !wh4_helpid ignored inside preamble\n"},
        {true, "!win_helpid x", ""},
        {true, "!Node Title", ""},  // a capital letter: text
        {true, "!-foo", ""},
        {true, "!/nop", ""},
    };
    for (const Case& k : cases) {
        Capture c(Format::asc, k.document);
        c.command(k.line);
        EXPECT_EQ(c.messages(), k.message) << k.line;
        // Checks the counter as well as the text, so a message that is printed but not counted as
        // an error would fail.
        EXPECT_EQ(msg::msg_get_errors(), k.message.empty() ? 0 : 1) << k.line;
    }
}

// Follows the word list across lines: text words collect in it, a command leaves it empty, and
// "!item" is the exception.
TEST(Dispatch, TextStaysCommandsEmptyTheListItemKeepsItsWords) {
    Capture c(Format::asc);
    c.command("!Node is text");
    EXPECT_EQ(kiv::word_list.words.size(), 3u);
    c.command("!tabwidth 3");  // ends the paragraph, then its own words go
    EXPECT_TRUE(kiv::word_list.words.empty());
    // The paragraph is written with its closing empty line, and "!tabwidth" adds nothing of its
    // own.
    EXPECT_EQ(c.output(), "!Node is text\n\n");
    c.command("!begin_itemize");
    c.command("!item first point");  // word 0 becomes the item's label
    // Guards the indexing below, which reads words 1 and 2.
    ASSERT_EQ(kiv::word_list.words.size(), 3u);
    EXPECT_EQ(kiv::word_list.words[1], "first");
    EXPECT_EQ(kiv::word_list.words[2], "point");
    EXPECT_TRUE(kiv::word_list.item_begins);
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST(Dispatch, FirstCommandWordRunsItsHandler) {
    Capture c(Format::asc);
    // "!foo" alone would be reported as unknown, but a later word in the line is a command, so
    // that one runs and no error is counted.
    c.command("!foo !sloppy");
    EXPECT_TRUE(kiv::settings.sloppy);
    // The handler reads the line as it stands: word 1 is "!tabwidth", which holds no digits.
    c.command("!foo !tabwidth 3");
    EXPECT_EQ(kiv::settings.tabwidth, 0);
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

// Starts in the preamble and passes through the whole document. Once the body is closed, "!hline"
// gets the preamble's refusal and writes no rule, so the output ends with the text.
TEST(Dispatch, AfterTheDocumentEndsBodyCommandsAreRefused) {
    Capture c(Format::asc, false);
    c.feed({"!begin_document", "text", "!end_document", "!hline"});
    EXPECT_FALSE(kiv::run.document_body);
    EXPECT_EQ(c.output(), "text\n\n");
    EXPECT_EQ(c.messages(), "Error: !hline ignored inside preamble\n");
}

TEST(SmallCommands, Settings) {
    using kiv::settings;
    struct Case {
        std::string_view line;
        // Captures nothing and reads the global settings when called, so it must run after the
        // command and not while the table is built.
        std::function<bool()> holds;
        std::string_view message;
    };
    // Covers clamping, fallbacks and bad input. Tab width 12 becomes 8, -1 becomes 0, and "5x"
    // gives 5 from its leading digits; node size is held between 1 and 3. An image suffix gets a
    // dot if it lacks one and is cut to 16 letters after it, so the 20 letters a to t end at p.
    const Case cases[] = {
        {"!tabwidth 12", [] { return settings.tabwidth == 8; }, ""},
        {"!tabwidth -1", [] { return settings.tabwidth == 0; }, ""},
        {"!tabwidth 5x", [] { return settings.tabwidth == 5; }, ""},
        {"!tabwidth", [] { return settings.tabwidth == 0; }, ""},
        {"!html_nodesize 0", [] { return settings.html_nodesize == 1; }, ""},
        {"!html_nodesize 7", [] { return settings.html_nodesize == 3; }, ""},
        {"!html_nodesize 2", [] { return settings.html_nodesize == 2; }, ""},
        {"!verbatimsize smaller", [] { return settings.verbatimsize == 1; }, ""},
        {"!linedrawsize huge",
         [] { return settings.linedrawsize == 4 && settings.verbatimsize == 0; }, ""},
        {"!verbatimsize big", [] { return settings.verbatimsize == 0; },
         "missing parameter(s) at !verbatimsize"},
        {"!linedrawsize", [] { return true; }, "missing parameter(s) at !linedrawsize"},
        {"!html_verbatim_backcolor #123456",
         [] { return settings.verbatim_backcolor == "#123456"; }, ""},
        {"!hh_verbatim_backcolor red", [] { return settings.verbatim_backcolor == "#FF0000"; }, ""},
        {"!html_verbatim_backcolor orange", [] { return settings.verbatim_backcolor.empty(); },
         "unknown color: orange"},
        {"!html_verbatim_backcolor", [] { return settings.verbatim_backcolor.empty(); }, ""},
        {"!code latin1", [] { return settings.input_charset == 0; }, ""},
        {"!code utf-8", [] { return settings.input_charset == 7; }, ""},
        {"!code [cp850]", [] { return settings.input_charset == 6; }, ""},
        {"!code", [] { return settings.input_charset == 1; }, "missing parameter(s) at !code"},
        {"!code ebcdic", [] { return settings.input_charset == 1; },
         "charset ebcdic not supported"},
        {"!tex_dpi 0", [] { return settings.tex_dpi == 100; }, ""},
        {"!tex_dpi 300", [] { return settings.tex_dpi == 300; }, ""},
        {"!tex_verb |", [] { return settings.tex_verb == '|'; }, ""},
        {"!tex_verb", [] { return settings.tex_verb == '+'; }, ""},
        {"!rtf_charwidth -5", [] { return settings.char_width == 150; }, ""},
        {"!wh4_charwidth 200", [] { return settings.char_width == 200; }, ""},
        {"!html_img_suffix png", [] { return settings.img_suffix == ".png"; }, ""},
        {"!htag_img_suffix .jpeg", [] { return settings.img_suffix == ".jpeg"; }, ""},
        {"!html_img_suffix", [] { return settings.img_suffix.empty(); }, ""},
        {"!html_img_suffix abcdefghijklmnopqrst",
         [] { return settings.img_suffix == ".abcdefghijklmnop"; }, ""},
        {"!drc_bcolor [red]", [] { return settings.drc_bcolor == "\x03L"; }, ""},
        {"!drc_icolor none", [] { return settings.drc_icolor.empty(); }, ""},
        {"!drc_ucolor blue", [] { return settings.drc_ucolor == "\x03I"; }, ""},
        {"!rtf_keep_tables on", [] { return settings.rtf_keep_tables; }, ""},
        {"!rtf_keep_tables", [] { return !settings.rtf_keep_tables; },
         "missing parameter(s) at !rtf_keep_tables"},
        {"!sloppy", [] { return settings.sloppy; }, ""},
        {"!autoref_items off", [] { return !settings.autoref_items; }, ""},
    };
    for (const Case& k : cases) {
        // A new Capture per case keeps one setting from leaking into the next: "!linedrawsize
        // huge" expects verbatimsize 0 although the case before it set 1.
        Capture c(Format::asc);
        c.command(k.line);
        EXPECT_TRUE(k.holds()) << k.line;
        const std::string m = c.messages();
        // The table leaves out the "Error: " prefix and the line feed, so an empty entry needs its
        // own branch or it would demand an empty error line.
        if (k.message.empty())
            EXPECT_EQ(m, "") << k.line;
        else
            EXPECT_EQ(m, "Error: " + std::string(k.message) + "\n") << k.line;
    }
}

// Switching something to the state it already has is reported for some settings and passes
// silently for others, so the order of these commands decides the expected messages.
TEST(SmallCommands, OnOffSettingsReportRepeats) {
    Capture c(Format::stg);
    c.command("!universal_charset on");
    EXPECT_TRUE(kiv::settings.universal_charset);
    c.command("!universal_charset on");
    c.command("!universal_charset off");
    c.command("!universal_charset off");
    EXPECT_FALSE(kiv::settings.universal_charset);
    c.command("!universal_charset");
    c.command("!autoref off");
    // The repeat is reported as not active, yet the command is still written, which is why
    // "@autorefoff" appears twice in the output.
    c.command("!autoref off");
    // "yes" counts as on here.
    c.command("!autoref yes");
    c.command("!sloppy");
    c.command("!fussy");
    EXPECT_TRUE(kiv::settings.autoref);
    EXPECT_FALSE(kiv::settings.sloppy);
    EXPECT_EQ(c.messages(),
              "Error: !universal_charset still active\n"
              "Error: !universal_charset not active\n"
              "Error: missing parameter(s) at !universal_charset\n"
              "Error: !autoref not active\n");
    EXPECT_EQ(c.output(), "@autorefoff\n@autorefoff\n@autorefon\n");
}

TEST(SmallCommands, OutputPerFormat) {
    const std::string dashes70(70, '-');
    struct Case {
        Format f;
        std::string_view line;
        // An owning string, because some entries are joined from pieces and a view would point at
        // a temporary that is already gone.
        std::string out;
    };
    // The skips stand for 3, 2 and 1 lines, big to small, in the formats that write them line by
    // line. Rules keep to 70 columns even when indented: 1 blank plus 69 characters, or 4 blanks
    // plus 66 dashes. An empty entry means the command is accepted but writes nothing.
    const Case cases[] = {
        {Format::asc, "!newpage", ""},
        {Format::tex, "!newpage", "\n\\newpage\n"},
        {Format::pdf, "!newpage", "\n\\newpage\n"},
        {Format::rtf, "!newpage", "\\page "},
        {Format::info, "!newpage", "@page\n"},
        {Format::ps, "!newpage", "newpage\n"},
        {Format::html, "!newpage", ""},
        {Format::asc, "!bigskip", "\n\n\n"},
        {Format::html, "!medskip", "<br>\n<br>\n"},
        {Format::rtf, "!smallskip", "\\par\n"},
        {Format::wh4, "!medskip", "\\par\n\\par\n"},
        {Format::tex, "!medskip", "\\medskip\n"},
        {Format::info, "!bigskip", "@sp 3\n"},
        {Format::lyx, "!bigskip", ""},
        {Format::ipf, "!smallskip", ""},
        {Format::asc, "!hline", dashes70 + "\n\n"},
        {Format::drc, "!hline", dashes70 + "\n\n"},
        {Format::tvh, "!hline", " " + std::string(69, '\xC4') + "\n\n"},
        {Format::src, "!hline", "    " + std::string(66, '-') + "\n"},
        {Format::stg, "!hline", "@line 1 70 0 0 7\n\n"},
        {Format::html, "!hline", "<hr>\n"},
        {Format::win, "!hline", "\\sl30\\brdrt\\brdrs \\par\\pard\\par\n"},
        {Format::ps, "!hline", "hline\n"},
        {Format::tex, "!hline", ""},
        {Format::stg, "!kivlink", "@limage kiv_mw.img 0\n"},
        {Format::html, "!kivlink",
         "<p><a href=\"https://kiv.example.org/\"><img src=\"kiv_mw.gif\" alt=\"Made with KIV\" "
         "border=0></a>\n</p>\n"},
        {Format::win, "!kivlink", "\\ql{\\{bmc kiv_mw.bmp\\}}\\par\\par\\pard\n"},
        {Format::asc, "!kivlink", ""},
        {Format::hh, "!toplink",
         "<p><a href=\"#\"><img src=\"kiv_tp.gif\" border=0 width=32 height=32></a></p>\n"},
        {Format::asc, "!toplink", ""},
    };
    for (const Case& k : cases) {
        Capture c(k.f);
        c.command(k.line);
        // The format is printed as a number so that a failure shows which row of the table it came
        // from.
        EXPECT_EQ(c.output(), k.out) << static_cast<int>(k.f) << " " << k.line;
        EXPECT_EQ(c.messages(), "") << k.line;
    }
}

TEST(SmallCommands, NewpageFormFeedAndManPage) {
    {
        Capture c(Format::asc);
        // Without this switch the same command writes nothing in this format.
        kiv::switches.use_formfeed = true;
        c.command("!newpage");
        EXPECT_EQ(c.output(), "\f");
    }
    {
        Capture c(Format::man);
        // A page of 10 lines: "a", "b" and six empty lines make 8, then the line with the page
        // number and a last empty line complete it.
        kiv::settings.man_lpp = 10;
        kiv::out_line("a");
        kiv::out_line("b");
        c.command("!newpage");  // empty lines up to 7 on the page, then the page break
        EXPECT_EQ(c.output(), "a\nb\n\n\n\n\n\n\n" + std::string(32, ' ') + "- 1 -\n\n");
        EXPECT_EQ(kiv::output_state.man_page, 1);
    }
}

// The used marks must be set even in a format where both commands write nothing, so they cannot
// depend on output.
TEST(SmallCommands, LinksMarkTheirImages) {
    Capture c(Format::asc);
    c.command("!kivlink");
    c.command("!toplink");
    EXPECT_TRUE(kiv::settings.kivlink_used);
    EXPECT_TRUE(kiv::settings.toplink_used);
}

// Both commands stop the run, but only "!error" marks it as fatal, and it also works in the
// preamble.
TEST(SmallCommands, BreakAndError) {
    {
        Capture c(Format::asc);
        c.command("!break");
        EXPECT_TRUE(kiv::run.stop);
        EXPECT_FALSE(kiv::run.document_body);  // the document is ended
        EXPECT_FALSE(kiv::run.fatal);
    }
    {
        Capture c(Format::asc, false);
        // The "%s" has to come out unchanged, which shows that the user's text is not taken as a
        // format string.
        c.command("!error Stop %s here");
        EXPECT_TRUE(kiv::run.stop);
        EXPECT_TRUE(kiv::run.fatal);
        EXPECT_EQ(c.messages(), "Error: Stop %s here\n");
    }
}

// An unknown name has a different result in each lookup: the index falls back to white, the HTML
// value is absent, and the other string is empty.
TEST(Colours, Lookups) {
    EXPECT_EQ(kiv::colour_index("dark blue"), 13);
    EXPECT_EQ(kiv::colour_index("orange"), kiv::kColourWhite);
    EXPECT_EQ(kiv::colour_index("[none]"), kiv::kColourNone);
    EXPECT_EQ(kiv::colour_html("navyblue").value_or("?"), "#000080");  // table order decides
    EXPECT_EQ(kiv::colour_html("orange").value_or("?"), "?");
    // "none" is a known colour with an empty value, unlike "orange", which has no value;
    // value_or("?") keeps the two apart.
    EXPECT_EQ(kiv::colour_html("none").value_or("?"), "");
    // The literal is split because B is a hex digit and would otherwise be read as part of the \x
    // escape.
    EXPECT_EQ(kiv::colour_drc("teal"), "\x03" "B");
    EXPECT_EQ(kiv::colour_drc("orange"), "");
    EXPECT_EQ(kiv::colour_at(0).wh4, ",(r0),(r0)");
    EXPECT_EQ(kiv::colour_at(13).wh4, ",(r16711680),(r16711680)");
    EXPECT_EQ(kiv::colour_at(kiv::kColourWhite).win, "");
    EXPECT_EQ(kiv::colour_at(kiv::kColourWhite).wh4, "");
    EXPECT_EQ(kiv::colour_at(0).rtf, "");
    EXPECT_EQ(kiv::colour_at(1).rtf, "\\cf2");
    // An index as high as 99 must still give a usable record, the one named "none".
    EXPECT_EQ(kiv::colour_at(99).name, "none");
}

// Fills the word list by hand, without running a handler, because the two functions take their
// parameter from that global list.
TEST(OnOff, Parameters) {
    Capture c(Format::asc);
    c.command("!nop");
    // The "on" stands last, so the parameter is found beyond word 1.
    kiv::add_words("!x turn it on");
    EXPECT_TRUE(kiv::on_off_value());
    EXPECT_FALSE(kiv::off_value());
    // The list must be emptied between the lines, or the "on" of the first would still be there
    // when "off" is tested.
    kiv::clear_words();
    kiv::add_words("!x off");
    EXPECT_FALSE(kiv::on_off_value());
    EXPECT_TRUE(kiv::off_value());
    kiv::clear_words();
}
