// The list environments: stack, indentation, item texts, numbering and the begin and end
// output of each format family.
#include "env_fixture.h"

#include "sty/sty.h"

using kiv::Format;
using Lines = std::vector<std::string>;

namespace {

using Env = EnvTest;

// ---- text formats -------------------------------------------------------------------------

TEST_F(Env, NestedItemizeInAscPutsBulletsTwoColumnsLeftOfTheText) {
    // The expected word is one column shorter than the indentation: 3 blanks and "." make 4
    // characters, and the blank that joins it to the next word brings the text to column 5.
    use(Format::asc);
    cmd(env::cmd_begin_itemize, "!begin_itemize");
    EXPECT_EQ(env::env_total_indent(), 5);
    EXPECT_EQ(item("!item outer text"), "   .");  // "." at column 3, text at column 5
    // The label takes the place of the command word, and the rest of the line follows as separate
    // words.
    EXPECT_EQ(words(), (Lines{"   .", "outer", "text"}));
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item inner"), blanks(8) + "-");  // "-" at column 8, text at 10
    cmd(env::cmd_end_itemize, "!ei");
    cmd(env::cmd_end_itemize, "!ei");
    EXPECT_EQ(env::env_depth(), 0);
    EXPECT_EQ(env::env_total_indent(), 0);
    EXPECT_EQ(output(), "");  // asc lists write no begin or end lines
    EXPECT_TRUE(messages().empty());
}

// Each itemize level adds 5 columns, so the bullet word of level n has 5n - 1 characters. At level
// 7 the length still holds (34), but the last character is a blank, which is why the collected
// string ends in one.
TEST_F(Env, BulletsPerItemizeNestingAndNoneBeyondSix) {
    use(Format::asc);
    std::string seen;
    for (int level = 1; level <= 7; ++level) {
        cmd(env::cmd_begin_itemize, "!bi");
        std::string word = item("!item x");
        // This must be a fatal check: back() on an empty string is undefined, so the loop may not
        // go on with a word of the wrong size.
        ASSERT_EQ(word.size(), static_cast<size_t>(5 * level - 1));
        seen += word.back();
    }
    EXPECT_EQ(seen, ".-*..- ");  // levels 5 and 6 repeat 1 and 2; level 7 has no bullet
}

TEST_F(Env, EnumerateLabelsAreRightAlignedBeforeTheText) {
    use(Format::asc);
    cmd(env::cmd_begin_enumerate, "!be");
    EXPECT_EQ(item("!item a"), "  1.");
    EXPECT_EQ(item("!item b"), "  2.");
    cmd(env::cmd_begin_enumerate, "!be");
    EXPECT_EQ(item("!item c"), blanks(6) + "(a)");
    cmd(env::cmd_begin_enumerate, "!be");
    EXPECT_EQ(env::env_stack.levels[3].indent, 9);  // room for roman numbers
    // Seven items use up i to vii, so the next one is the eighth. The three levels indent by 19
    // columns in all: 13 blanks and the 5 characters of "viii." fill columns 0 to 17, and the
    // joining blank takes column 18.
    for (int i = 1; i < 8; ++i) item("!item d");
    EXPECT_EQ(item("!item e"), blanks(13) + "viii.");  // last character at column 17
    cmd(env::cmd_end_enumerate, "!ee");
    EXPECT_EQ(item("!item f"), blanks(6) + "(b)");  // the outer counter goes on
}

// The nesting picks the form: digits at 1 and 5, letters in parentheses at 2 and 6, small roman at
// 3, capital letters at 4, and digits again at 7. Roman numbers use the subtractive pairs, so 1994
// is m + cm + xc + iv.
TEST_F(Env, EnumerateLabelForms) {
    struct Case {
        int counter, nesting;
        const char* want;
    };
    const Case cases[] = {{3, 1, "3."},    {3, 5, "3."},   {3, 2, "(c)"},  {3, 6, "(c)"},
                          {3, 3, "iii."},  {400, 3, "cd."}, {90, 3, "xc."}, {9, 3, "ix."},
                          {1994, 3, "mcmxciv."}, {3, 4, "C."},   {26, 4, "Z."}, {12, 7, "12."}};
    for (const Case& c : cases) {
        // The label function takes the counter by reference and may reset it, so it gets a copy
        // that it can change.
        int counter = c.counter;
        EXPECT_EQ(env::env_enumerate_label(counter, c.nesting), c.want) << c.counter;
    }
    EXPECT_TRUE(messages().empty());
}

// The letter forms end at 26. A counter of 27 is set back to 1 in the caller's variable, gives the
// first letter again and reports one error per call. Capital letters at nesting 4 follow the same
// rule as small ones at nesting 2.
TEST_F(Env, LetterNumberingRestartsAfterTwentySixItems) {
    int counter = 27;
    EXPECT_EQ(env::env_enumerate_label(counter, 2), "(a)");
    EXPECT_EQ(counter, 1);
    counter = 27;
    EXPECT_EQ(env::env_enumerate_label(counter, 4), "A.");
    EXPECT_EQ(messages(), (Lines{"Error|too many items inside enumeration",
                                 "Error|too many items inside enumeration"}));
}

TEST_F(Env, DescriptionLabelIsBoldBehindTheParentIndentation) {
    use(Format::asc);
    cmd(env::cmd_begin_description, "!bd");
    EXPECT_EQ(item("!item [Foo bar] text"), " " + bold("Foo bar"));
    // A label with a blank in it stays one word, so "Foo bar" and "text" make two words and not
    // three.
    EXPECT_EQ(words().size(), 2u);
    EXPECT_EQ(words()[1], "text");
    // Without a label the word is empty: neither indentation nor empty bold markup is written.
    EXPECT_EQ(item("!item no label"), "");
    cmd(env::cmd_begin_description, "!bd");
    // The inner label stands behind the 5 columns of the outer description, not behind the
    // indentation of its own list.
    EXPECT_EQ(item("!item [x]"), " " + blanks(5) + bold("x"));
}

TEST_F(Env, LabelListPadsTheLabelToTheWidthText) {
    use(Format::asc);
    cmd(env::cmd_begin_itemize, "!bi");
    cmd(env::cmd_begin_xlist, "!begin_xlist [123456789]");
    // The indentation of a label list is the length of its width text plus 3, here 9 + 3 = 12.
    EXPECT_EQ(env::env_stack.levels[2].indent, 12);
    // Text starts 12 columns right of the parent indentation: " " + 5 + "x" + 9 + blank.
    EXPECT_EQ(item("!item [x] text"), " " + blanks(5) + "x" + blanks(9));
    // The filler is the indentation less 2 less the label's length: 12 - 2 - 10 = 0 here. One
    // character more would make it negative; the label is then kept whole without filler and
    // pushes the text to the right.
    EXPECT_EQ(item("!item [abcdefghij]"), " " + blanks(5) + "abcdefghij");
    EXPECT_EQ(item("!item [abcdefghijk]"), " " + blanks(5) + "abcdefghijk");
    cmd(env::cmd_end_xlist, "!exl");
    cmd(env::cmd_begin_blist, "!bbl [123]");
    // The width text now has 3 characters, so the indentation is 6 and the filler 6 - 2 - 1 = 3.
    // The bold codes around the label do not count towards its length. The italic, typewriter and
    // plain lists pad in the same way and differ only in the font.
    EXPECT_EQ(item("!item [a]"), " " + blanks(5) + bold("a") + blanks(3));
    cmd(env::cmd_end_blist, "!ebl");
    cmd(env::cmd_begin_ilist, "!bil [123]");
    EXPECT_EQ(item("!item [a]"), " " + blanks(5) + italic("a") + blanks(3));
    cmd(env::cmd_end_ilist, "!eil");
    cmd(env::cmd_begin_tlist, "!btl [123]");
    EXPECT_EQ(item("!item [a]"), " " + blanks(5) + "a" + blanks(3));
    cmd(env::cmd_end_tlist, "!etl");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Env, WidthText) {
    struct Case {
        const char* argument;
        const char* want;
        bool is_short;
    };
    // The width text runs to the bracket that matches the first one, so inner pairs stay in it.
    // "!-" disappears, "!/" leaves a "!", and the sequences framed by \x1b are dropped. The
    // literal with "bold" is split because "b" is a hex digit and would otherwise become part of
    // the escape before it.
    const Case cases[] = {
        {"[Width]", "Width", false},
        {"[Width] !short", "Width", true},
        {"!short [Width]", "Width", true},
        {"[a [b] c]", "a [b] c", false},
        {"[Hy!-phen!/]", "Hyphen!", false},
        {"[\x1b\x01\x01\x1b"
         "bold\x1b\x01\x02\x1b]",
         "bold", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected value, so the case fails if the function
        // sets it only when "!short" is present and never clears it.
        bool is_short = !c.is_short;
        EXPECT_EQ(env::env_width_text(c.argument, is_short), c.want) << c.argument;
        EXPECT_EQ(is_short, c.is_short) << c.argument;
    }
}

TEST_F(Env, ItemLabelsSpanWordsAndUnescapeBrackets) {
    use(Format::asc);
    cmd(env::cmd_begin_description, "!bd");
    // "!]" stands for a bracket inside the label, so the label ends at the second "]" and is still
    // a single word despite its blanks.
    EXPECT_EQ(item("!item [a!]b c] rest of line"), " " + bold("a]b c"));
    EXPECT_EQ(words(), (Lines{" " + bold("a]b c"), "rest", "of", "line"}));
    // Text that follows the closing bracket without a blank becomes a word of its own.
    EXPECT_EQ(item("!item [a]b"), " " + bold("a"));
    EXPECT_EQ(words(), (Lines{" " + bold("a"), "b"}));
    // The only bracket is escaped, so the label never closes. It takes the rest of the line as its
    // text, and one error is reported.
    EXPECT_EQ(item("!item [one!] two"), " " + bold("one] two"));
    EXPECT_EQ(messages(), (Lines{"Error|unexpected end of line in command"}));
}

TEST_F(Env, JustificationProtectsTheBlanksOfIndentsAndItems) {
    use(Format::asc);
    kiv::switches.use_justification = true;
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item x"), std::string(3, sty::kProtectedSpace) + ".");
    // The string starts with a character of its own to show that the indentation is appended to
    // what is already there.
    std::string indent = "[";
    env::env_indent_string(indent);
    EXPECT_EQ(indent, "[" + std::string(5, sty::kProtectedSpace));
}

TEST_F(Env, CompactListsAreFollowedByOneEmptyLine) {
    use(Format::asc);
    cmd(env::cmd_begin_itemize, "!begin_itemize !short");
    EXPECT_TRUE(env::env_is_compact(1));
    cmd(env::cmd_begin_enumerate, "!be");
    EXPECT_TRUE(env::env_is_compact(2));  // inherited from the compact enclosing list
    cmd(env::cmd_end_enumerate, "!ee");
    EXPECT_EQ(output(), "");  // its enclosing level is compact too
    // No compact list encloses this one any more, so its end writes the single empty line for the
    // whole nest.
    cmd(env::cmd_end_itemize, "!ei");
    EXPECT_EQ(output(), "\n");

    // Here only the inner list is compact. Its enclosing level is not, so the empty line comes at
    // the inner end.
    cmd(env::cmd_begin_itemize, "!bi");
    cmd(env::cmd_begin_itemize, "!bi !short");
    cmd(env::cmd_end_itemize, "!ei");
    EXPECT_EQ(output(), "\n");
    cmd(env::cmd_end_itemize, "!ei");
    EXPECT_EQ(output(), "");  // a list that is not compact gets no separating line

    // The switch makes a list compact although its command has no "!short".
    kiv::switches.use_short_envs = true;
    cmd(env::cmd_begin_description, "!bd");
    EXPECT_TRUE(env::env_is_compact(1));
}

TEST_F(Env, IndentationStrings) {
    use(Format::stg);
    std::string s = "x";
    env::env_indent_string(s);
    // With nothing open the string is left as it was.
    EXPECT_EQ(s, "x");
    cmd(env::cmd_begin_itemize, "!bi");
    cmd(env::cmd_begin_quote, "!bq");
    env::env_indent_string(s);
    EXPECT_EQ(s, "x" + blanks(10));
    // Unlike the call before it, this one replaces the string: the "x" and the 10 blanks give way
    // to the 5 columns of the enclosing itemize.
    env::env_parent_indent_string(s);
    EXPECT_EQ(s, blanks(5));
    EXPECT_EQ(env::env_quote_indent(), 5);

    // The itemize and the quote are still open; without the reset they would count in the RTF
    // indentation below.
    env::env_reset();
    use(Format::rtf);
    cmd(env::cmd_begin_itemize, "!bi");
    cmd(env::cmd_begin_center, "!bc");
    s.clear();
    env::env_indent_string(s);
    // Centring changes the alignment but adds no indentation, so the value is still the 567 of the
    // itemize. The final blank ends the RTF control word.
    EXPECT_EQ(s, "\\li567\\qc ");
    cmd(env::cmd_begin_quote, "!bq");
    s.clear();
    env::env_indent_string(s);
    // The quote adds 567 to the itemize's 567, while the centre block between them adds nothing.
    // The innermost environment decides the alignment, so \qj replaces \qc.
    EXPECT_EQ(s, "\\li1134\\qj ");
    env::env_parent_indent_string(s);
    EXPECT_EQ(s, "\\li567");

    env::env_reset();
    use(Format::html);
    cmd(env::cmd_begin_itemize, "!bi");
    s.clear();
    env::env_indent_string(s);
    // HTML nests its list elements instead of indenting the source text, so nothing is added.
    EXPECT_EQ(s, "");
}

TEST_F(Env, StgLabelsWithoutAutomaticReferences) {
    use(Format::stg);
    kiv::settings.autoref_items = false;
    cmd(env::cmd_begin_description, "!bd");
    // Inside the quoted string of the link a quotation mark needs a backslash, and the doubled
    // "@@" of normal text becomes a single "@".
    EXPECT_EQ(item("!item [Say \"hi\" @@ home]"), " @{B}@{\"Say \\\"hi\\\" @ home\" ignore}@{b}");
    cmd(env::cmd_end_description, "!ed");
    cmd(env::cmd_begin_blist, "!bbl [12345]");
    // Filler measured on "a@b": 8 - 2 - 3 = 3 blanks.
    EXPECT_EQ(item("!item [a@@b]"), " @{B}@{\"a@b\" ignore}@{b}" + blanks(3));
}

// ---- misplaced and unbalanced commands ----------------------------------------------------

TEST_F(Env, TenthNestedListIsIgnored) {
    use(Format::tex);
    // Nine levels can be open. The tenth begin is reported and changes neither the depth nor the
    // itemize counter, and it writes no begin line.
    for (int i = 0; i < 10; ++i) cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(env::env_depth(), 9);
    EXPECT_EQ(env::env_stack.itemize, 9);
    EXPECT_EQ(messages(), (Lines{"Error|too many environments used"}));
    Lines begins(9, "\\begin{itemize}");
    EXPECT_EQ(output_lines(), begins);
    // The first nine ends close the open levels; the tenth finds the itemize counter at zero and
    // is reported.
    for (int i = 0; i < 10; ++i) cmd(env::cmd_end_itemize, "!ei");
    EXPECT_EQ(env::env_depth(), 0);
    EXPECT_EQ(messages(), (Lines{"Error|'!end_itemize' without '!begin_itemize'"}));
    // The end without an open list writes nothing, so begins and ends stay balanced.
    std::string ends;
    for (int i = 0; i < 9; ++i) ends += "\\end{itemize}\n\n";
    EXPECT_EQ(output(), ends);
}

TEST_F(Env, MisplacedItemAndEnds) {
    use(Format::asc);
    EXPECT_EQ(item("!item text"), "");
    EXPECT_EQ(messages(), (Lines{"Error|'!item' outside environment"}));
    cmd(env::cmd_end_itemize, "!ei");
    cmd(env::cmd_end_tlist, "!etl");
    // With nothing open, an end is reported once as lacking its begin, and the depth stays at 0
    // instead of going negative.
    EXPECT_EQ(messages(), (Lines{"Error|'!end_itemize' without '!begin_itemize'",
                                 "Error|'!end_tlist' without '!begin_tlist'"}));
    EXPECT_EQ(env::env_depth(), 0);

    // Without a list innermost no format writes list markup for the item; a label stays text.
    for (Format f : {Format::tex, Format::nroff, Format::info, Format::html, Format::rtf}) {
        use(f);
        EXPECT_EQ(item("!item [Label] text"), "Label") << kiv::format_keyword(f);
        cmd(env::cmd_begin_itemize, "!bi");
        cmd(env::cmd_begin_quote, "!bq");
        // The quote is innermost here, so the itemize around it does not make this a list item. No
        // message is given either, which the final count of five relies on.
        EXPECT_EQ(item("!item text"), "") << kiv::format_keyword(f);
        cmd(env::cmd_end_quote, "!eq");
        cmd(env::cmd_end_itemize, "!ei");
        output();
    }
    EXPECT_EQ(messages().size(), 5u);  // the five items outside every list
}

TEST_F(Env, MismatchedEndClosesTheInnermostWithItsOwnEndLine) {
    use(Format::tex);
    cmd(env::cmd_begin_enumerate, "!be");
    cmd(env::cmd_begin_itemize, "!bi");
    // Reading the output also empties it, so the comparison below sees only what the next end
    // writes.
    output();
    cmd(env::cmd_end_enumerate, "!ee");
    EXPECT_EQ(messages(), (Lines{"Error|'!begin_itemize' followed by '!end_enumerate'"}));
    // The itemize is what ends, so the LaTeX environments stay nested properly.
    EXPECT_EQ(output(), "\\end{itemize}\n\n");
    EXPECT_EQ(env::env_depth(), 1);
    EXPECT_EQ(env::env_kind(1), env::kEnumerate);
    EXPECT_EQ(env::env_stack.itemize, 0);
    EXPECT_EQ(env::env_stack.enumerate, 1);
    // The mismatched end above already took the itemize counter to 0, so this end fails both
    // checks: no itemize is open, and the innermost list is an enumerate. It still closes that
    // enumerate.
    cmd(env::cmd_end_itemize, "!ei");
    EXPECT_EQ(messages(), (Lines{"Error|'!end_itemize' without '!begin_itemize'",
                                 "Error|'!begin_enumerate' followed by '!end_itemize'"}));
    EXPECT_EQ(output(), "\\end{enumerate}\n\n");
    EXPECT_EQ(env::env_depth(), 0);

    cmd(env::cmd_begin_xlist, "!bxl [a]");
    output();
    cmd(env::cmd_end_blist, "!ebl");
    // Label lists share one nesting counter, so only the mismatch is reported.
    EXPECT_EQ(messages(), (Lines{"Error|'!begin_xlist' followed by '!end_blist'"}));
    EXPECT_EQ(output(), "\\end{xlist}\n\n");

    // A list innermost is closed by a block end without a mismatch report; the block stays.
    cmd(env::cmd_begin_center, "!bc");
    cmd(env::cmd_begin_itemize, "!bi");
    output();
    cmd(env::cmd_end_center, "!ec");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(output(), "\\end{itemize}\n\n");
    EXPECT_EQ(env::env_depth(), 1);
    EXPECT_EQ(env::env_kind(1), env::kCenter);
    EXPECT_EQ(env::env_stack.center, 1);
    // The list end that follows finds no itemize open and closes the centre block.
    cmd(env::cmd_end_itemize, "!ei");
    // Only the missing begin is reported. A list end that meets a block gets no mismatch message,
    // unlike the one that met the enumerate above.
    EXPECT_EQ(messages(), (Lines{"Error|'!end_itemize' without '!begin_itemize'"}));
    EXPECT_EQ(output(), "\\end{center}\n\n");
    EXPECT_EQ(env::env_depth(), 0);
    EXPECT_EQ(env::env_stack.center, 0);
}

TEST_F(Env, CloseAllReportsEveryOpenEnvironmentAndEndsThem) {
    use(Format::tex);
    cmd(env::cmd_begin_quote, "!bq");
    cmd(env::cmd_begin_blist, "!bbl [x]");
    cmd(env::cmd_begin_enumerate, "!be");
    output();
    env::env_close_all();
    // Environments close from the innermost outwards, so the messages and the end lines run in the
    // reverse order of the begins.
    EXPECT_EQ(messages(), (Lines{"Error|'!end_enumerate' expected", "Error|'!end_blist' expected",
                                 "Error|'!end_quote' expected"}));
    EXPECT_EQ(output(), "\\end{enumerate}\n\n\\end{blist}\n\n\\end{quote}\n\n");
    EXPECT_EQ(env::env_depth(), 0);
    // The counters per kind are kept apart from the depth and must fall with it; one left above
    // zero would let a later stray end pass as matched.
    EXPECT_EQ(env::env_stack.quote + env::env_stack.label_lists + env::env_stack.enumerate, 0);
}

// ---- other formats ------------------------------------------------------------------------

TEST_F(Env, Latex) {
    use(Format::tex);
    cmd(env::cmd_begin_itemize, "!bi !short");
    EXPECT_EQ(item("!item [*] x"), "\\item[*]");
    cmd(env::cmd_begin_description, "!bd");
    EXPECT_EQ(item("!item [Foo bar] x"), "\\item[Foo bar]");
    // LaTeX ends an optional argument at the first "]", so a label that contains one is put in
    // braces.
    EXPECT_EQ(item("!item [a!]b]"), "\\item[{a]b}]");
    EXPECT_EQ(item("!item x"), "\\item");
    cmd(env::cmd_end_description, "!ed");
    cmd(env::cmd_end_itemize, "!ei");
    cmd(env::cmd_begin_tlist, "!btl [Width!/]");
    cmd(env::cmd_end_tlist, "!etl");
    // The description has no "!short" but inherits it, so it writes the three spacing lines too.
    // The end of the outer itemize is followed by two empty lines: the usual one and the
    // separating line of a compact list.
    EXPECT_EQ(output_lines(),
              (Lines{"\\begin{itemize}", "\\itemsep 0pt", "\\parsep 0pt", "\\parskip 0pt",
                     "\\begin{description}", "\\itemsep 0pt", "\\parsep 0pt", "\\parskip 0pt",
                     "\\end{description}", "", "\\end{itemize}", "", "",
                     "\\begin{tlist}{Width!}", "\\end{tlist}", ""}));
}

TEST_F(Env, Html) {
    use(Format::html);
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item a"), "<li>");
    EXPECT_EQ(item("!item b"), "<li>");
    cmd(env::cmd_begin_enumerate, "!be");
    cmd(env::cmd_begin_enumerate, "!be");
    cmd(env::cmd_end_enumerate, "!ee");
    cmd(env::cmd_end_enumerate, "!ee");
    cmd(env::cmd_end_itemize, "!ei");
    // The word returned for an item holds only the opening tag. The "</li>" of the item before it
    // goes to the output when the next item starts.
    EXPECT_EQ(output_lines(), (Lines{"<ul>", "</li>", "<ol>", "<ol type=a", ">", "</li>",
                                     "</ol>", "</li>", "</ol>", "</li>", "</ul>"}));

    cmd(env::cmd_begin_description, "!bd");
    EXPECT_EQ(item("!item [A!/B] x"), "<dt><b>A!B</b></dt><dd>");
    EXPECT_EQ(item("!item x"), "<dt>&nbsp;</dt><dd>");
    cmd(env::cmd_end_description, "!ed");
    EXPECT_EQ(output_lines(), (Lines{"<dl>", "</dl>"}));

    kiv::settings.html_propfont_name = "Arial";
    cmd(env::cmd_begin_blist, "!bbl [Width]");
    // The query is true only while a table cell is open: not yet after the begin, from the first
    // item on, and no longer after the end.
    EXPECT_FALSE(env::env_html_list_table());
    EXPECT_EQ(item("!item [x] text"), "<tr><td nowrap valign=top><font face=\"Arial\"><b>x</b>"
                                      "</font></td><td valign=top><font face=\"Arial\">");
    EXPECT_TRUE(env::env_html_list_table());
    EXPECT_EQ(item("!item text"), "<tr><td>&nbsp;</td><td><font face=\"Arial\">");
    cmd(env::cmd_end_blist, "!ebl");
    EXPECT_FALSE(env::env_html_list_table());
    // A row stays open until something closes it. The second item closes the first row, and the
    // end of the list closes the last row together with the table.
    EXPECT_EQ(output_lines(),
              (Lines{"<table>", "</font></td></tr>", "</font></td></tr></table>"}));

    kiv::settings.html_no_xlist = true;
    cmd(env::cmd_begin_tlist, "!btl [Width]");
    // With this setting a label list is written as a definition list, and its label is bold even
    // for a typewriter list.
    EXPECT_EQ(item("!item [x] text"), "<dt><b>x</b></dt><dd>");
    cmd(env::cmd_end_tlist, "!etl");
    EXPECT_EQ(output_lines(), (Lines{"<dl>", "</dl>"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Env, HtmlOrderedListTypes) {
    use(Format::hh);
    for (int i = 0; i < 7; ++i) cmd(env::cmd_begin_enumerate, "!be");
    // The types follow the label forms of the text formats: digits at levels 1, 5 and 7 need no
    // attribute, 2 and 6 take "a", 3 takes "i" and 4 takes "A".
    EXPECT_EQ(output(),
              "<ol>\n<ol type=a\n>\n<ol type=i\n>\n<ol type=A\n>\n<ol>\n<ol type=a\n>\n<ol>\n");
}

TEST_F(Env, Texinfo) {
    use(Format::info);
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item x"), "@item ");
    cmd(env::cmd_begin_itemize, "!bi");
    cmd(env::cmd_begin_enumerate, "!be");
    cmd(env::cmd_begin_enumerate, "!be");
    cmd(env::cmd_begin_description, "!bd");
    EXPECT_EQ(item("!item [Foo bar] x"), "@item Foo bar\n");
    // A table item needs an argument, so an item without a label gets an empty one.
    EXPECT_EQ(item("!item x"), "@item @w{}\n");
    EXPECT_EQ(item("!item [] x"), "@item @w{}\n");
    cmd(env::cmd_end_description, "!ed");
    cmd(env::cmd_end_enumerate, "!ee");
    cmd(env::cmd_end_enumerate, "!ee");
    // This ends the inner itemize only. The outer one stays open around the label list below, so
    // the expected output has a single "@end itemize".
    cmd(env::cmd_end_itemize, "!ei");
    cmd(env::cmd_begin_xlist, "!bxl [w]");
    cmd(env::cmd_end_xlist, "!exl");
    EXPECT_EQ(output_lines(),
              (Lines{"@itemize @bullet", "@itemize @minus", "@enumerate 1", "@enumerate a",
                     "@table @strong", "@end table", "@end enumerate", "", "@end enumerate", "",
                     "@end itemize", "", "@table @asis", "@end table"}));
}

TEST_F(Env, LinuxdocAndNroffWriteLabelListsAsDescriptions) {
    use(Format::ldoc);
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item x"), "<item>");
    cmd(env::cmd_end_itemize, "!ei");
    cmd(env::cmd_begin_blist, "!bbl [Width]");
    // The list is stored under the kind it is written as, yet "!end_blist" still closes it without
    // a message.
    EXPECT_EQ(env::env_kind(1), env::kDescription);
    EXPECT_EQ(item("!item [Foo] x"), "<tag>Foo</tag>");
    EXPECT_EQ(item("!item x"), "<tag> </tag>");
    cmd(env::cmd_end_blist, "!ebl");
    EXPECT_EQ(output_lines(), (Lines{"<itemize>", "</itemize>", "<descrip>", "</descrip>"}));
    EXPECT_TRUE(messages().empty());

    env::env_reset();
    use(Format::nroff);
    // The requests of an item are lines of their own, written by the item; its word is empty.
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item x"), "");
    EXPECT_EQ(words(), (std::vector<std::string>{"", "x"}));
    cmd(env::cmd_begin_enumerate, "!be");
    item("!item x");
    EXPECT_EQ(item("!item x"), "");
    cmd(env::cmd_begin_xlist, "!bxl [w]");
    // A request line takes plain text: the bold codes are dropped, "!/" becomes "!" and the \x17
    // byte becomes a blank, giving "Foo! bar". The literal is split because "ba" would be read as
    // more hex digits.
    EXPECT_EQ(item("!item [" + bold("Foo") + "!/\x17" "bar] x"), "");
    EXPECT_EQ(item("!item x"), "");
    cmd(env::cmd_end_xlist, "!exl");
    cmd(env::cmd_end_enumerate, "!ee");
    cmd(env::cmd_end_itemize, "!ei");
    // Nested lists move in with ".RS" and back with ".RE"; the outermost end returns to the
    // page's margin with ".PP".
    EXPECT_EQ(output(), ".TP\n.B o\n.RS\n.TP\n.B 1.\n.TP\n.B 2.\n.RS\n.TP\n.B Foo! bar\n.TP\n"
                        ".RE\n.RE\n.PP\n");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Env, Lyx) {
    use(Format::lyx);
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item x"), "");
    cmd(env::cmd_begin_description, "!bd");
    // LyX takes the first word of a Description paragraph as its label, so the blank inside the
    // label becomes \x17 to hold it together.
    EXPECT_EQ(item("!item [Foo bar] x"), "Foo\x17" "bar");
    cmd(env::cmd_end_description, "!ed");
    cmd(env::cmd_begin_blist, "!bbl [w]");
    EXPECT_EQ(item("!item [a b] x"), "\\series bold a\x17" "b\\series default ");
    cmd(env::cmd_end_blist, "!ebl");
    cmd(env::cmd_end_itemize, "!ei");
    // Only the two nested lists are wrapped in a deeper pair; the outermost list needs none.
    EXPECT_EQ(output_lines(), (Lines{"\\layout Itemize", "", "\\begin_deeper",
                                     "\\layout Description", "", "\\end_deeper", "\\begin_deeper",
                                     "\\layout List", "", "\\end_deeper"}));
}

TEST_F(Env, Ipf) {
    use(Format::ipf);
    cmd(env::cmd_begin_itemize, "!bi");
    EXPECT_EQ(item("!item x"), ":li.");
    cmd(env::cmd_begin_enumerate, "!be !short");
    cmd(env::cmd_begin_description, "!bd");
    EXPECT_EQ(item("!item [Foo] x"), ":dt." + bold("Foo") + "\n:dd.");
    cmd(env::cmd_end_description, "!ed");
    cmd(env::cmd_begin_tlist, "!btl [abc]");
    EXPECT_EQ(item("!item [Foo] x"), ":dt." + typewriter("Foo") + "\n:dd.");
    cmd(env::cmd_end_tlist, "!etl");
    cmd(env::cmd_begin_xlist, "!bxl [abc]");
    EXPECT_EQ(item("!item [Foo] x"), ":dt.Foo\n:dd.");
    cmd(env::cmd_end_xlist, "!exl");
    cmd(env::cmd_end_enumerate, "!ee");
    cmd(env::cmd_end_itemize, "!ei");
    // Only the enumerate has "!short"; the three lists inside it inherit "compact". The
    // description has no width text and gets tsize 4, while both lists with [abc] get 7.
    EXPECT_EQ(output_lines(),
              (Lines{":ul.", ":ol compact.", ":dl compact break=none tsize=4.", ":edl.",
                     ":dl compact break=none tsize=7.", ":edl.", ":dl compact break=none tsize=7.",
                     ":edl.", ":eol.", ":eul."}));
}

TEST_F(Env, PostScriptListsUseTheOffsetOfTheirLevel) {
    use(Format::ps);
    cmd(env::cmd_begin_itemize, "!bi");
    // The text of a page sits in PostScript strings, so the item closes the current string, calls
    // its procedure and opens a new string for the words that follow.
    EXPECT_EQ(item("!item x"), ")\n/bullet off1 writeBulletLeft\n(");
    cmd(env::cmd_begin_quote, "!bq");
    cmd(env::cmd_begin_itemize, "!bi");
    // The offset counts all open levels, the quote included, so this is off3. The bullet goes by
    // itemize nesting, which is 2, and so it is the dagger.
    EXPECT_EQ(item("!item x"), ")\n/dagger off3 writeBulletLeft\n(");
    cmd(env::cmd_begin_enumerate, "!be");
    item("!item x");
    EXPECT_EQ(item("!item x"), ")\n(2.) off4 writeBeforeLeft\n(");
    cmd(env::cmd_end_enumerate, "!ee");
    cmd(env::cmd_end_itemize, "!ei");
    cmd(env::cmd_end_quote, "!eq");
    // Description and label-list items begin a line, with the label in the list's style.
    cmd(env::cmd_begin_description, "!bd");
    EXPECT_EQ(item("!item [Foo] x"), ") kivshow newline\n(" + bold("Foo"));
    EXPECT_EQ(item("!item x"), ") kivshow newline\n(");
    cmd(env::cmd_end_description, "!ed");
    cmd(env::cmd_begin_tlist, "!btl [abc]");
    EXPECT_EQ(item("!item [Foo] x"), ") kivshow newline\n(" + typewriter("Foo"));
    cmd(env::cmd_end_tlist, "!etl");
    cmd(env::cmd_end_itemize, "!ei");
    // The quote, the description and the typewriter list leave no lines here: only itemize and
    // enumerate define an offset and take it back.
    EXPECT_EQ(output_lines(),
              (Lines{"/off1 (000) addStrSpaceLeft", "/off3 (000) addStrSpaceLeft",
                     "/off4 (000) addStrSpaceLeft", "off4 subOffFromLeft", "newline",
                     "off3 subOffFromLeft", "newline", "off1 subOffFromLeft", "newline"}));

    // After a compact list the separating line is a new line of the page.
    env::env_reset();
    use(Format::ps);
    cmd(env::cmd_begin_description, "!bd !short");
    cmd(env::cmd_end_description, "!ed");
    EXPECT_EQ(output_lines(), (Lines{"newline"}));
}

TEST_F(Env, RtfItems) {
    use(Format::rtf);
    cmd(env::cmd_begin_itemize, "!bi");
    // The first line hangs back to the margin. One tab leads to the right-aligned stop at 400 for
    // the bullet, the next to the text at 567.
    EXPECT_EQ(item("!item x"), "\\pard\\ \\tqr\\tx400\\tx567\\li567\\fi-567\\qj\\tab \\bullet\\tab");
    cmd(env::cmd_begin_enumerate, "!be");
    // Both stops move by the 567 of the outer list: 567 + 400 = 967 for the number and 2 * 567 =
    // 1134 for the text.
    EXPECT_EQ(item("!item x"),
              "\\pard\\tqr\\tx967\\tx1134\\li1134\\fi-1134\\qj\\tab 1.\\tab");
    cmd(env::cmd_end_enumerate, "!ee");
    cmd(env::cmd_begin_description, "!bd");
    // The text stands at 1134 and the first line hangs back by 567, so the label starts at the
    // indentation of the enclosing itemize.
    EXPECT_EQ(item("!item [Foo] x"), "\\pard\\li1134\\fi-567\\qj {\\b Foo}");
    cmd(env::cmd_end_description, "!ed");
    cmd(env::cmd_end_itemize, "!ei");
    EXPECT_EQ(output_lines(), (Lines{"\\pard\\"}));  // only when the last list ends

    kiv::settings.char_width = 0;  // values below 1 stand for 150
    cmd(env::cmd_begin_xlist, "!bxl [\\'e4bc]");
    // The escape \'e4 counts as one character, so the width text has 3 characters and the
    // indentation is 3 * 150 = 450.
    EXPECT_EQ(env::env_stack.levels[1].indent, 450);
    EXPECT_EQ(item("!item [x] y"), "\\pard\\li450\\fi-450\\tx450\\qj x\\tab");
    cmd(env::cmd_end_xlist, "!exl");
    kiv::settings.char_width = 100;
    const char* forms[] = {"{\\b x}", "{\\i x}", "{\\f1 x}"};
    // The three arrays run in parallel: index i pairs a begin command with its end and with the
    // font its label must get.
    void (*begins[])() = {env::cmd_begin_blist, env::cmd_begin_ilist, env::cmd_begin_tlist};
    void (*ends[])() = {env::cmd_end_blist, env::cmd_end_ilist, env::cmd_end_tlist};
    for (int i = 0; i < 3; ++i) {
        cmd(begins[i], "!b [ab]");
        EXPECT_EQ(item("!item [x]"), std::string("\\pard\\li200\\fi-200\\tx200\\qj ") + forms[i] +
                                         "\\tab");
        cmd(ends[i], "!e");
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Env, WinHelpBullets) {
    struct Case {
        Format format;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{Format::win, "{\\f2 \\'B7}", "\\'96"},
                          {Format::aqv, "{\\f2 \\'B7}", "\\'96"},
                          {Format::wh4, "{\\f2 \\'B7}", "-"}};
    for (const Case& c : cases) {
        // The lists of a case are never ended, so each round has to drop the levels left by the
        // one before, or the indentation would keep growing.
        env::env_reset();
        use(c.format);
        cmd(env::cmd_begin_itemize, "!bi");
        EXPECT_EQ(item("!item x"),
                  std::string("\\pard\\ \\tqr\\tx400\\tx567\\li567\\fi-567\\qj\\tab ") + c.first +
                      "\\tab");
        // At the second level wh4 parts from the other two formats and uses a plain "-"; the tab
        // stops are the same for all three.
        cmd(env::cmd_begin_itemize, "!bi");
        EXPECT_EQ(item("!item x"),
                  std::string("\\pard\\ \\tqr\\tx967\\tx1134\\li1134\\fi-1134\\qj\\tab ") +
                      c.second + "\\tab");
    }
}

}  // namespace
