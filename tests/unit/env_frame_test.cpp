// Block environments, the appendix, the verbatim-like block literals and the document frame
// (output header, document start and document end) of every format.
#include "env_fixture.h"

#include "kiv/lang.h"
#include "toc/toc.h"

using kiv::Format;
using Lines = std::vector<std::string>;

namespace {

using Frame = EnvTest;

// ---- block environments -------------------------------------------------------------------

TEST_F(Frame, BlockBeginAndEndLines) {
    // The expected lines cover the whole run of eight commands, so a format that writes nothing
    // for some of them simply has fewer entries, and an empty list demands no output at all.
    struct Case {
        Format format;
        Lines want;
    };
    // TeX puts a blank line after an \end but none after a \begin, which is why the empty strings
    // follow the end lines. HTML writes tags for the quote alone, info has no line for center, and
    // ipf ends the three alignments with the same ":elines.".
    const Case cases[] = {
        {Format::tex,
         {"\\begin{quote}", "\\begin{center}", "\\begin{flushright}", "\\begin{flushleft}",
          "\\end{flushleft}", "", "\\end{flushright}", "", "\\end{center}", "", "\\end{quote}",
          ""}},
        {Format::html, {"<blockquote>", "</blockquote>"}},
        {Format::info,
         {"@quotation", "@flushright", "", "@flushleft", "", "@end flushleft", "",
          "@end flushright", "", "@end quotation"}},
        {Format::ipf,
         {":lm margin=6.", ":lines align=center.", ":lines align=right.", ":lines align=left.",
          ":elines.", ":elines.", ":elines.", ":lm margin=1."}},
        {Format::asc, {}},
    };
    for (const Case& c : cases) {
        env::env_reset();
        use(c.format);
        // Four different kinds are nested and then ended strictly in reverse order. An end command
        // of the wrong kind would raise an error message, which the check after the loop would
        // catch.
        cmd(env::cmd_begin_quote, "!bq");
        cmd(env::cmd_begin_center, "!bc");
        cmd(env::cmd_begin_flushright, "!bfr");
        cmd(env::cmd_begin_flushleft, "!bfl");
        EXPECT_EQ(env::env_depth(), 4);
        cmd(env::cmd_end_flushleft, "!efl");
        cmd(env::cmd_end_flushright, "!efr");
        cmd(env::cmd_end_center, "!ec");
        cmd(env::cmd_end_quote, "!eq");
        // Reading the output also consumes it, so the next pass compares just its own text. The
        // format keyword in the failure message tells which row of the table broke.
        EXPECT_EQ(output_lines(), c.want) << kiv::format_keyword(c.format);
        EXPECT_EQ(env::env_depth(), 0);
    }
    EXPECT_TRUE(messages().empty());
}

// The ipf margin is absolute, not relative: it is 1 plus 5 for each open quote. Depths 1, 2, 1, 0
// therefore give 6, 11, 6, 1, and an end command has to restate the margin of the level it returns
// to.
TEST_F(Frame, NestedQuotesInIpfMoveTheMargin) {
    use(Format::ipf);
    cmd(env::cmd_begin_quote, "!bq");
    cmd(env::cmd_begin_quote, "!bq");
    cmd(env::cmd_end_quote, "!eq");
    cmd(env::cmd_end_quote, "!eq");
    EXPECT_EQ(output_lines(),
              (Lines{":lm margin=6.", ":lm margin=11.", ":lm margin=6.", ":lm margin=1."}));
}

TEST_F(Frame, QuoteIndentation) {
    // The indent is the amount one quote adds, in whatever unit the format uses, so text formats
    // have small values and the RTF-based ones have values in the hundreds.
    struct Case {
        Format format;
        int indent;
    };
    const Case cases[] = {{Format::asc, 5}, {Format::tex, 5},  {Format::rtf, 567},
                          {Format::win, 454}, {Format::wh4, 454}, {Format::aqv, 454}};
    for (const Case& c : cases) {
        env::env_reset();
        use(c.format);
        // The center block between the two quotes must add nothing. For rtf the sum is 2 * 567 =
        // 1134, both as quote indentation and as total indentation, because no list is open to add
        // to the total.
        cmd(env::cmd_begin_quote, "!bq");
        cmd(env::cmd_begin_center, "!bc");
        cmd(env::cmd_begin_quote, "!bq");
        EXPECT_EQ(env::env_quote_indent(), 2 * c.indent) << kiv::format_keyword(c.format);
        EXPECT_EQ(env::env_total_indent(), 2 * c.indent);
    }
}

TEST_F(Frame, RtfResetsTheMarginsWhenTheLastQuoteEnds) {
    use(Format::rtf);
    // Two quotes are opened so that the inner end can be told from the outer one. The first end
    // leaves a quote open and writes nothing; the second brings the quote count to zero and writes
    // the margin reset.
    cmd(env::cmd_begin_quote, "!bq");
    cmd(env::cmd_begin_quote, "!bq");
    cmd(env::cmd_end_quote, "!eq");
    EXPECT_EQ(output(), "");
    cmd(env::cmd_end_quote, "!eq");
    EXPECT_EQ(output(), "\\li0\\ri0\\fi0 \n");
}

TEST_F(Frame, AlignmentBlocksInHtmlAreNeverCompact) {
    use(Format::html);
    // The list is opened with !short and becomes compact at level 1. The center block then sits at
    // level 2 and asks for !short as well, yet HTML must report that level as not compact.
    cmd(env::cmd_begin_itemize, "!bi !short");
    cmd(env::cmd_begin_center, "!bc !short");
    EXPECT_FALSE(env::env_is_compact(2));
    cmd(env::cmd_end_center, "!ec");
    // The quote takes over level 2 from the center block just closed. The flag must be worked out
    // afresh when a level is opened, otherwise the false value of the center block would still be
    // seen here.
    cmd(env::cmd_begin_quote, "!bq");
    EXPECT_TRUE(env::env_is_compact(2));  // a quote inherits the enclosing list's flag
    env::env_reset();
    use(Format::asc);
    // The same command in a plain text format keeps its !short, which shows that the exception
    // above depends on the format and not on the kind of environment.
    cmd(env::cmd_begin_center, "!bc !short");
    EXPECT_TRUE(env::env_is_compact(1));
}

TEST_F(Frame, MisplacedBlockEnds) {
    use(Format::tex);
    // With an empty stack an end command may only report the error. It must not write closing text
    // or take the depth below zero.
    cmd(env::cmd_end_quote, "!eq");
    EXPECT_EQ(messages(), (Lines{"Error|'!end_quote' without '!begin_quote'"}));
    EXPECT_EQ(output(), "");  // nothing open, nothing to end
    cmd(env::cmd_begin_itemize, "!bi");
    // The result is dropped on purpose: reading the output empties it, so the check further down
    // sees just what the mismatched end command writes.
    output();
    // The closing text comes from the environment that is really open, not from the command given.
    // The list's own counter must drop with it, or later code would still believe that an itemize
    // is open.
    cmd(env::cmd_end_flushleft, "!efl");  // ends the itemize all the same
    EXPECT_EQ(messages(), (Lines{"Error|'!end_flushleft' without '!begin_flushleft'"}));
    EXPECT_EQ(output(), "\\end{itemize}\n\n");
    EXPECT_EQ(env::env_depth(), 0);
    EXPECT_EQ(env::env_stack.itemize, 0);

    // Nine levels are the most that can be open. The depth is zero before this loop, so it fills
    // the stack exactly, and the quote that follows is the tenth.
    for (int i = 0; i < 9; ++i) cmd(env::cmd_begin_center, "!bc");
    output();
    // A refused environment must leave no trace: no begin line, and no increase of the quote
    // counter. A stray count would keep the quote indentation switched on for text that is not in
    // a quote.
    cmd(env::cmd_begin_quote, "!bq");
    EXPECT_EQ(messages(), (Lines{"Error|too many environments used"}));
    EXPECT_EQ(output(), "");
    EXPECT_EQ(env::env_stack.quote, 0);
}

// ---- appendix -----------------------------------------------------------------------------

TEST_F(Frame, AppendixLastsToTheEndOfTheDocument) {
    use(Format::tex);
    cmd(env::cmd_begin_appendix, "!begin_appendix");
    EXPECT_TRUE(env::env_in_appendix());
    // The end command does not leave the appendix and writes nothing. The flag stays set until
    // env_end_document, which writes \end{appendix} ahead of \end{document}.
    cmd(env::cmd_end_appendix, "!end_appendix");
    EXPECT_TRUE(env::env_in_appendix());
    EXPECT_EQ(output(), "\\begin{appendix}\n");
    env::env_end_document();
    EXPECT_FALSE(env::env_in_appendix());
    EXPECT_EQ(output_lines(), (Lines{"\\end{appendix}", "", "\\end{document}", ""}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Frame, AppendixInOtherFormats) {
    use(Format::asc);
    cmd(env::cmd_begin_appendix, "!begin_appendix");
    // No !end_appendix is given here and no message is checked; the two newlines are what the
    // begin command and the document end write together in plain text.
    env::env_end_document();
    EXPECT_EQ(output(), "\n\n");
    env::env_reset();
    // env_end_document sets this flag, and a second document end is answered with an error and no
    // output. It has to be cleared by hand before the test can end another document.
    kiv::run.end_document_seen = false;
    use(Format::lyx);
    cmd(env::cmd_begin_appendix, "!begin_appendix");
    env::env_end_document();
    EXPECT_EQ(output(), "");
}

TEST_F(Frame, AppendixCommandsGivenTwiceOrOutOfOrder) {
    use(Format::asc);
    // The commands come in the wrong order and twice each. The first end lacks its begin, the
    // second is a repeat, the first begin is still accepted, and the second begin is a repeat,
    // which makes three messages for four commands.
    cmd(env::cmd_end_appendix, "!end_appendix");
    cmd(env::cmd_end_appendix, "!end_appendix");
    cmd(env::cmd_begin_appendix, "!begin_appendix");
    cmd(env::cmd_begin_appendix, "!begin_appendix");
    EXPECT_EQ(messages(), (Lines{"Error|'!end_appendix' without '!begin_appendix'",
                                 "Error|'!end_appendix' called twice",
                                 "Error|'!begin_appendix' called twice"}));
    // One newline for four commands: the rejected ones add nothing to the output.
    EXPECT_EQ(output(), "\n");
}

// ---- verbatim-like blocks -----------------------------------------------------------------

TEST_F(Frame, VerbatimLiterals) {
    // The begin and end texts are compared character by character, including trailing newlines,
    // because a stray line break inside a verbatim block would show up in the document. The size
    // is the value given to verbatimsize, with 0 for the format's normal size.
    struct Case {
        Format format;
        int size;
        const char* begin;
        const char* end;
    };
    // TeX and pdf wrap a size environment around verbatim, HTML a relative font tag, and RTF adds
    // a second \fs after that of the style: size 3 gives \fs22 followed by \fs26. The help formats
    // write a single \fs, so wh4 goes from 16 at size 0 to 24 at size 4. Info and plain text
    // ignore the size.
    const Case cases[] = {
        {Format::tex, 0, "\\begin{verbatim}\n", "\\end{verbatim}\n\n"},
        {Format::pdf, 1, "\\begin{scriptsize}\n\\begin{verbatim}\n",
         "\\end{verbatim}\n\\end{scriptsize}\n\n"},
        {Format::tex, 4, "\\begin{huge}\n\\begin{verbatim}\n", "\\end{verbatim}\n\\end{huge}\n\n"},
        {Format::rtf, 3, "\\pard\\plain\n\\s2\\ql\\f1\\fs22 \\fs26 ",
         "\\pard\\plain\n\\s1\\qj\\f0\\fs22 \n\\par\n"},
        {Format::rtf, 0, "\\pard\\plain\n\\s2\\ql\\f1\\fs22 ",
         "\\pard\\plain\n\\s1\\qj\\f0\\fs22 \n\\par\n"},
        {Format::html, 2, "<font size=-2>\n<pre>", "</pre>\n</font>\n"},
        {Format::hh, 0, "<pre>", "</pre>\n"},
        {Format::win, 0, "{\\f1\\keep\\fs20 ", "}\\pard\n\\par\n"},
        {Format::aqv, 2, "{\\f1\\keep\\fs12 ", "}\\pard\n\\par\n"},
        {Format::wh4, 0, "{\\f1\\keep\\fs16 ", "}\\pard\n\\par\n"},
        {Format::wh4, 4, "{\\f1\\keep\\fs24 ", "}\\pard\n\\par\n"},
        {Format::info, 1, "@example\n", "@end example\n\n"},
        {Format::ldoc, 0, "<verb>\n", "</verb>\n\n"},
        {Format::ipf, 0, ":xmp.\n", ":exmp.\n"},
        {Format::asc, 3, "", "\n"},
    };
    for (const Case& c : cases) {
        env::env_reset();
        use(c.format);
        kiv::settings.verbatimsize = c.size;
        env::env_verbatim_begin();
        EXPECT_EQ(output(), c.begin) << kiv::format_keyword(c.format) << c.size;
        // The end text depends on the size too, since a \begin{huge} or a font tag needs its
        // counterpart. The setting must therefore still hold the value it had when the block was
        // begun.
        env::env_verbatim_end();
        EXPECT_EQ(output(), c.end) << kiv::format_keyword(c.format) << c.size;
    }
}

TEST_F(Frame, HtmlVerbatimWithBackgroundColour) {
    use(Format::html);
    // A background colour turns the block into a one-cell table, because the colour is an
    // attribute of the table. The font tag goes inside the cell and the pre tag inside the font
    // tag, so they are closed in the reverse order: pre, font, cell, row, table.
    kiv::settings.verbatim_backcolor = "#c0c0c0";
    kiv::settings.html_monofont_name = "Courier";
    env::env_verbatim_begin();
    env::env_verbatim_end();
    EXPECT_EQ(output(),
              "<table width=\"100%\" bgcolor=\"#c0c0c0\"><tr><td><font face=\"Courier\">\n"
              "<pre></pre>\n</font></td></tr></table>\n");
}

TEST_F(Frame, BlankLineAfterVerbatimOnlyOutsideCompactEnvironments) {
    use(Format::asc);
    // In a compact list the blank line after the block is left out. Plain text has no begin or end
    // marker for verbatim either, so nothing at all remains to be written.
    cmd(env::cmd_begin_itemize, "!bi !short");
    env::env_verbatim_begin();
    env::env_verbatim_end();
    EXPECT_EQ(output(), "");
    env::env_reset();
    cmd(env::cmd_begin_itemize, "!bi");
    // The end is called without a begin, which is enough here: in plain text the begin writes
    // nothing, and the newline under test comes from the end.
    env::env_verbatim_end();
    EXPECT_EQ(output(), "\n");
}

TEST_F(Frame, LineDrawingSwitchesTheInputSetForTheBlock) {
    use(Format::rtf);
    // The input set is given an unusual value, 7, so that the restore can be recognised. The block
    // switches it to 1 and has to bring back the 7 afterwards, not some fixed default.
    kiv::settings.input_charset = 7;
    kiv::settings.linedrawsize = 1;
    env::env_linedraw_begin();
    EXPECT_EQ(kiv::settings.input_charset, 1);
    // Line drawing has a style and a font of its own, \s13 and \f2, and follows linedrawsize
    // instead of verbatimsize: size 1 adds \fs18 after the \fs22 of the style. The closing text is
    // the one verbatim uses.
    EXPECT_EQ(output(), "\\pard\\plain\n\\s13\\ql\\f2\\fs22 \\fs18 ");
    env::env_linedraw_end();
    EXPECT_EQ(kiv::settings.input_charset, 7);
    EXPECT_EQ(output(), "\\pard\\plain\n\\s1\\qj\\f0\\fs22 \n\\par\n");

    // The second round starts from 0. Together with the 7 above it proves that the value put back
    // is the one saved at the beginning of this block, and that a saved value of 0 is restored
    // like any other.
    env::env_reset();
    use(Format::tex);
    kiv::settings.input_charset = 0;
    env::env_linedraw_begin();
    EXPECT_EQ(kiv::settings.input_charset, 1);
    env::env_linedraw_end();
    EXPECT_EQ(kiv::settings.input_charset, 0);
    EXPECT_EQ(output(), "\\begin{verbatim}\n\\end{verbatim}\n\n");
}

TEST_F(Frame, SourceCodeBlocks) {
    use(Format::tex);
    env::env_sourcecode_begin();
    // A source code block is a quote with a verbatim block inside, and the quote is a real entry
    // on the environment stack. The end has to remove it again, after closing the verbatim part.
    EXPECT_EQ(env::env_kind(env::env_depth()), env::kQuote);
    env::env_sourcecode_end();
    EXPECT_EQ(env::env_depth(), 0);
    EXPECT_EQ(output_lines(),
              (Lines{"\\begin{quote}", "\\begin{verbatim}", "\\end{verbatim}", "",
                     "\\end{quote}", ""}));

    // When source code is suppressed, begin and end must both skip the quote. If just one of them
    // did, the depth would be wrong for everything that follows.
    kiv::switches.no_sourcecode = true;
    env::env_sourcecode_begin();
    env::env_sourcecode_end();
    EXPECT_EQ(output(), "");
    EXPECT_EQ(env::env_depth(), 0);

    // In the source formats the code is the document itself, so it gets no quote and no verbatim
    // marks. What remains is a single newline for the pair of calls.
    for (Format f : {Format::src, Format::pas}) {
        use(f);
        env::env_sourcecode_begin();
        EXPECT_EQ(env::env_depth(), 0);
        env::env_sourcecode_end();
        EXPECT_EQ(output(), "\n");
    }
    // The format is still pas, the last one of the loop. Comment blocks add no text of their own
    // there.
    env::env_comment_begin();
    env::env_comment_end();
    EXPECT_EQ(output(), "");
}

TEST_F(Frame, SourceCodeBlockAtTheDepthLimitLeavesTheOpenEnvironments) {
    use(Format::tex);
    // The stack is filled to its limit of nine, so the quote that a source code block wants to
    // open will be refused.
    for (int i = 0; i < 9; ++i) cmd(env::cmd_begin_itemize, "!bi");
    output();
    env::env_sourcecode_begin();
    // The end must remember that its quote was never opened. If it removed the top entry
    // regardless, it would close the innermost itemize of the user; the depth of 9 and the missing
    // \end{itemize} check this. The verbatim part is still written in full.
    env::env_sourcecode_end();
    EXPECT_EQ(messages(), (Lines{"Error|too many environments used"}));
    EXPECT_EQ(env::env_depth(), 9);
    EXPECT_EQ(output_lines(), (Lines{"\\begin{verbatim}", "\\end{verbatim}", ""}));
}

TEST_F(Frame, PostScriptTextLinesAreStrings) {
    use(Format::ps);
    // A PostScript string is delimited by parentheses and uses the backslash as its escape
    // character, so these three characters need a backslash in front. The double space must
    // survive, and an empty line still becomes an empty string so that newline is executed for it.
    env::env_ps_text_line("a (b) c\\d  e");
    env::env_ps_text_line("");
    EXPECT_EQ(output(), "(a \\(b\\) c\\\\d  e) show newline\n() show newline\n");
}

// ---- document frame -----------------------------------------------------------------------

// The first and the last non-empty line of the whole frame of a format: header, document start
// and document end with the document information "Manual" / "kiv".
TEST_F(Frame, FirstAndLastLinesPerFormat) {
    // man: the page header, the bold program name (overstruck) at both margins of 70 columns.
    static const std::string man_head =
        " k\bki\biv\bv" + std::string(64, ' ') + "k\bki\biv\bv";
    // The pointers refer to string literals, or to the static man_head string, which outlives the
    // table.
    struct Case {
        Format format;
        const char* first;  // empty: the frame writes nothing
        const char* last;
    };
    // Equal first and last lines mean different things: man prints its page header at both ends,
    // nroff has just the .TH line. For the guide formats and lyx the last line still belongs to
    // the start of the document, since their end adds no visible text. Pdf uses \documentclass
    // even where tex falls back to \documentstyle.
    const Case cases[] = {
        {Format::asc, "", ""},
        {Format::man, man_head.c_str(), man_head.c_str()},
        {Format::stg, "@database \"Manual kiv\"", "@width 70"},
        {Format::amg, "@database \"Manual kiv\"", "@width 70"},
        {Format::tex, "\\documentstyle[11pt,german]{article}", "\\end{document}"},
        {Format::pdf, "\\documentclass[11pt]{article}", "\\end{document}"},
        {Format::rtf,
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Courier New;}"
         "{\\f2\\fmodern MS LineDraw;}}",
         "}"},
        {Format::pch, "", ""},
        {Format::html, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">", "</body></html>"},
        {Format::win, "{\\rtf1\\ansi \\deff0", "}"},
        {Format::info, "\\input texinfo @c-*-texinfo-*-", "@bye"},
        {Format::tvh, "", ""},
        {Format::ldoc, "<!doctype linuxdoc system>", "</article>"},
        {Format::aqv, "{\\rtf1\\ansi \\deff0", "}"},
        {Format::lyx, "# This file was created by KIV Release 6 Patchlevel 13",
         "\\paperpagestyle headings"},
        {Format::nroff, ".TH kiv 1 \"\"", ".TH kiv 1 \"\""},
        {Format::src, "", ""},
        {Format::pas, "", ""},
        {Format::ipf, ":userdoc.", ":euserdoc."},
        {Format::drc, "%%Title 0, Manual kiv", "%%"},
        {Format::hh, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">", "</body></html>"},
        {Format::wh4, "{\\rtf1\\ansi \\deff0", "}"},
        {Format::kiv, "", ""},
        {Format::ps, "%!PS-Adobe-2.0", "newpage"},
    };
    for (const Case& c : cases) {
        env::env_reset();
        // The previous pass ended its document and left this flag set; without the reset the next
        // env_end_document would count as a second call.
        kiv::run.end_document_seen = false;
        use(c.format);
        // Cleared after the format is chosen, so that the check below shows that !begin_document
        // is what sets it.
        kiv::run.document_body = false;
        tp::title_state.info.title = "Manual";
        tp::title_state.info.program = "kiv";
        // Both calls are needed to cover the formats: tex, pdf, lyx and drc write their preamble
        // in env_output_header, while others such as rtf, ipf and nroff write theirs at
        // !begin_document.
        env::env_output_header();
        cmd(env::cmd_begin_document, "!begin_document");
        EXPECT_TRUE(kiv::run.document_body);
        env::env_end_document();
        EXPECT_FALSE(kiv::run.document_body);
        EXPECT_TRUE(kiv::run.end_document_seen);
        // Trailing blank lines are dropped next, so back() is the last line with text. Leading
        // ones are kept, which means that a blank line before the header makes the comparison
        // fail.
        Lines lines = output_lines();
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        std::string name(kiv::format_keyword(c.format));
        // An empty entry stands for a silent frame. Since the blank lines are already gone,
        // newlines alone still count as silence.
        if (*c.first == '\0') {
            EXPECT_TRUE(lines.empty()) << name;
            continue;
        }
        // The assertion stops the test here, because front() and back() on an empty vector are
        // undefined.
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_EQ(lines.front(), c.first) << name;
        EXPECT_EQ(lines.back(), c.last) << name;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Frame, DocumentCommandsGivenTwice) {
    use(Format::tex);
    cmd(env::cmd_begin_document, "!begin_document");
    output();
    // The repeated begin is reported but must not prevent the regular end from working. The second
    // end then writes nothing, and both errors are read together in the order in which they arose.
    cmd(env::cmd_begin_document, "!begin_document");
    env::env_end_document();
    output();
    env::env_end_document();
    EXPECT_EQ(output(), "");
    EXPECT_EQ(messages(), (Lines{"Error|'!begin_document' called twice",
                                 "Error|'!end_document' called twice"}));
}

TEST_F(Frame, ForcedEndClosesOpenEnvironments) {
    use(Format::tex);
    cmd(env::cmd_begin_document, "!begin_document");
    cmd(env::cmd_begin_itemize, "!bi");
    cmd(env::cmd_begin_quote, "!bq");
    output();
    // Environments still open are closed from the innermost outwards, with one message and one
    // closing text for each. This happens before \end{document}, as LaTeX requires proper nesting.
    env::env_end_document();
    EXPECT_EQ(messages(), (Lines{"Error|'!end_quote' expected", "Error|'!end_itemize' expected"}));
    EXPECT_EQ(output_lines(),
              (Lines{"\\end{quote}", "", "\\end{itemize}", "", "\\end{document}", ""}));
    EXPECT_EQ(env::env_depth(), 0);
}

TEST_F(Frame, NoPreambleSuppressesTheHeader) {
    for (Format f : {Format::tex, Format::pdf, Format::lyx, Format::drc}) {
        use(f);
        // The switch is set again in each pass after the format has been chosen, so the check does
        // not depend on what selecting a format does to the switches.
        kiv::switches.no_preamble = true;
        env::env_output_header();
        EXPECT_EQ(output(), "") << kiv::format_keyword(f);
    }
}

TEST_F(Frame, LatexHeaders) {
    // The index flag says that the document uses an index, and no_index overrides it. The flavour
    // value matters for how the German language package is loaded.
    struct Case {
        Format format;
        bool latex2e, book, index, no_index;
        int language, flavour;
        Lines want;
    };
    const Case cases[] = {
        {Format::tex, false, false, true, false, kiv::kLangGerman, 0,
         {"\\documentstyle[11pt,german,makeidx]{article}", "\\makeindex"}},
        {Format::tex, false, true, true, true, kiv::kLangGerman, 0,
         {"\\documentstyle[11pt,german]{book}"}},
        {Format::tex, false, false, false, false, kiv::kLangEnglish, 0,
         {"\\documentstyle[11pt]{article}"}},
        {Format::tex, true, true, true, false, kiv::kLangEnglish, 0,
         {"\\documentclass[11pt]{book}", "\\usepackage{makeidx}", "\\makeindex"}},
        {Format::tex, true, false, true, false, kiv::kLangGerman, 1,
         {"\\documentclass[11pt]{article}", "\\usepackage{german,a4,makeidx}", "\\makeindex"}},
        {Format::tex, true, false, true, false, kiv::kLangGerman, 4,
         {"\\documentclass[11pt]{article}", "\\usepackage[german]{babel}",
          "\\usepackage{makeidx}", "\\makeindex"}},
        {Format::tex, true, false, false, false, kiv::kLangFrench, 4,
         {"\\documentclass[11pt]{article}"}},
        {Format::pdf, false, false, false, false, kiv::kLangEnglish, 0,
         {"\\documentclass[11pt]{article}", "\\pdfoutput=1\\relax", "\\pdfpagewidth=\\paperwidth",
          "\\pdfpageheight=\\paperheight"}},
    };
    for (const Case& c : cases) {
        use(c.format);
        // All the fields are assigned in each pass, so no row inherits a setting from the one
        // before it. A new setting that affects the LaTeX header should be added to the table and
        // assigned here as well.
        kiv::settings.tex_2e = c.latex2e;
        kiv::settings.tex_flavour = c.flavour;
        kiv::switches.use_style_book = c.book;
        kiv::settings.index_used = c.index;
        kiv::switches.no_index = c.no_index;
        kiv::lang_state.code = c.language;
        env::env_output_header();
        EXPECT_EQ(output_lines(), c.want) << c.want[0];
    }
}

TEST_F(Frame, PdfCompressionAndDocumentInformation) {
    use(Format::pdf);
    kiv::settings.pdf_high_compression = true;
    // Flavour 4 with the language in force here, German, adds the babel line. That puts the
    // compression line at index 3, which the medium compression check below relies on.
    kiv::settings.tex_flavour = 4;
    env::env_output_header();
    EXPECT_EQ(output_lines(),
              (Lines{"\\documentclass[11pt]{article}", "\\usepackage[german]{babel}",
                     "\\pdfoutput=1\\relax", "\\pdfcompresslevel=9", "\\pdfpagewidth=\\paperwidth",
                     "\\pdfpageheight=\\paperheight"}));
    // High compression is switched off before medium is switched on, so the level of 1 is tested
    // by itself and not in competition with the level of 9.
    kiv::settings.pdf_high_compression = false;
    kiv::settings.pdf_medium_compression = true;
    env::env_output_header();
    EXPECT_EQ(output_lines()[3], "\\pdfcompresslevel=1");

    tp::title_state.info.title = "Manual";
    tp::title_state.info.author = "Me";
    tp::title_state.info.program = "kiv";
    cmd(env::cmd_begin_document, "!begin_document");
    Lines lines = output_lines();
    ASSERT_EQ(lines.size(), 29u);
    // The program name ends up as /Subject. The information block is the first thing written at
    // !begin_document, and an empty line separates it from \begin{document}.
    EXPECT_EQ(lines[0], "\\pdfinfo{/Title (Manual) /Author (Me) /Subject (kiv)}");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "\\begin{document}");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "\\newenvironment{xlist}[1]{\\begin{list}{}{\\settowidth{\\labelwidth}{#1}");
    EXPECT_EQ(lines[5],
              "  \\setlength{\\leftmargin}{\\labelwidth} \\addtolength{\\leftmargin}{\\labelsep}");
    EXPECT_EQ(lines[6], "  \\setlength{\\parsep}{0.5ex plus0.2ex minus0.2ex}");
    EXPECT_EQ(lines[7], "  \\setlength{\\itemsep}{0.3ex}");
    // Each list environment takes five lines and a blank one, so they start at 4, 10, 16 and 22
    // and their label lines are 8, 14, 20 and 26. The parameter is written ##1 because this
    // \renewcommand stands inside another definition, where a single # would mean the argument of
    // the outer one.
    EXPECT_EQ(lines[8], "  \\renewcommand{\\makelabel}[1]{##1\\hfill}}}{\\end{list}}");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10],
              "\\newenvironment{blist}[1]{\\begin{list}{}{\\settowidth{\\labelwidth}{{\\bf #1}}");
    EXPECT_EQ(lines[20], "  \\renewcommand{\\makelabel}[1]{{\\it ##1}\\hfill}}}{\\end{list}}");
    EXPECT_EQ(lines[26], "  \\renewcommand{\\makelabel}[1]{{\\tt ##1}\\hfill}}}{\\end{list}}");
    EXPECT_EQ(lines[27], "");
    EXPECT_EQ(lines[28], "");

    env::env_reset();
    use(Format::pdf);
    // With the title and program gone, the block must contain the author entry alone, without
    // empty /Title or /Subject entries and without leftover spaces.
    tp::title_state.info = {};
    tp::title_state.info.author = "Me";
    cmd(env::cmd_begin_document, "!begin_document");
    EXPECT_EQ(output_lines()[0], "\\pdfinfo{/Author (Me)}");
    env::env_reset();
    use(Format::tex);
    cmd(env::cmd_begin_document, "!begin_document");
    EXPECT_EQ(output_lines()[0], "");  // tex has no document information block
}

TEST_F(Frame, RtfHeader) {
    use(Format::rtf);
    tp::title_state.info.title = "Manual";
    tp::title_state.info.program = "kiv";
    tp::title_state.info.author = "Me";
    // The word for "page" comes from the language table and is set here, so the page headers do
    // not depend on the language module.
    kiv::lang_state.words.page = "Seite";
    // A fixed date and time make the \creatim entry predictable. The numbers are written without
    // leading zeros: month 5 becomes \mo5, minute 8 becomes \min8.
    kiv::lang_state.year = 2024;
    kiv::lang_state.month = 5;
    kiv::lang_state.day = 6;
    kiv::lang_state.hour = 7;
    kiv::lang_state.minute = 8;
    cmd(env::cmd_begin_document, "!begin_document");
    // The right tab stop of the page headers is the text width: 11904 of paper less two margins of
    // 1134 gives 9636. Changing a margin means changing the tab too. The two headers mirror each
    // other, with the page number at the left on left pages and at the right on right pages.
    EXPECT_EQ(output_lines(),
              (Lines{
                  "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Courier "
                  "New;}{\\f2\\fmodern MS LineDraw;}}",
                  "{\\stylesheet{\\s1\\qj\\f0\\fs22 \\snext0 Normal;}",
                  "{\\s2\\ql\\f1\\fs22 \\snext1 Verbatim;}",
                  "{\\s3\\ql\\b\\f0\\fs50 \\snext2 Chapter;}",
                  "{\\s4\\ql\\b\\f0\\fs36\\li567\\fi-567 \\snext3 Node1;}",
                  "{\\s5\\ql\\b\\f0\\fs28\\li907\\fi-907 \\snext4 Node2;}",
                  "{\\s6\\ql\\b\\f0\\fs22\\li1134\\fi-1134 \\snext5 Node3;}",
                  "{\\s7\\ql\\b\\f0\\fs22\\li1248\\fi-1248 \\snext6 Node4;}",
                  "{\\s8\\ql\\b\\f0\\fs50 \\snext7 Chapter*;}",
                  "{\\s9\\ql\\b\\f0\\fs36 \\snext8 Node1*;}",
                  "{\\s10\\ql\\b\\f0\\fs28 \\snext9 Node2*;}",
                  "{\\s11\\ql\\b\\f0\\fs22 \\snext10 Node3*;}",
                  "{\\s12\\ql\\b\\f0\\fs22 \\snext12 Node4*;}",
                  "{\\s13\\ql\\f2\\fs22 \\snext13 LineDraw;}",
                  "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green192\\blue192;"
                  "\\red128\\green128\\blue128;\\red255\\green255\\blue255;",
                  "\\red128\\green0\\blue0;\\red255\\green0\\blue0;\\red128\\green0\\blue128;"
                  "\\red255\\green0\\blue255;",
                  "\\red0\\green128\\blue0;\\red0\\green255\\blue0;\\red128\\green128\\blue0;"
                  "\\red255\\green255\\blue0;",
                  "\\red0\\green0\\blue128;\\red0\\green0\\blue255;\\red0\\green128\\blue128;"
                  "\\red0\\green255\\blue255;",
                  "}",
                  "}",
                  "\\paperw11904\\paperh16836",
                  "\\margl1134\\margr1134\\margt1984\\margb1984",
                  "\\pgnstart1\\ftnbj\\ftnrestart\\facingp\\margmirror\\makeback",
                  "\\sectd\\pgndec\\headery1134\\footery1134\\cols1\\colsx567\\pgndec",
                  "{\\headerl\\pard\\plain\\pard\\tqr\\tx9636\\f0\\fs22 {\\i Seite \\chpgn\\tab "
                  "Manual kiv}\\par}",
                  "{\\headerr\\pard\\plain\\pard\\tqr\\tx9636\\f0\\fs22 {\\i Manual kiv\\tab Seite "
                  "\\chpgn}\\par}",
                  "{\\info",
                  "  {\\author Me}",
                  "  {\\title Manual kiv}",
                  "  {\\doccomm KIV Release 6 Patchlevel 13}",
                  "  {\\creatim\\yr2024\\mo5\\dy6\\hr7\\min8}",
                  "  {\\version1}{\\nofpages0}{\\nofwords0}{\\nofchars0}{\\edmins0}",
                  "}",
                  "\\pard\\plain",
                  "\\s1\\qj\\f0\\fs22 ",
              }));
}

TEST_F(Frame, RtfHeaderFontsAndMissingTitle) {
    use(Format::rtf);
    // The proportional font replaces \f0 and the monospaced one \f1. The line drawing font \f2 is
    // not affected by either setting.
    kiv::settings.rtf_propfont = "Arial";
    kiv::settings.rtf_monofont = "Lucida Console";
    cmd(env::cmd_begin_document, "!begin_document");
    Lines lines = output_lines();
    EXPECT_EQ(lines[0], "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Arial;}{\\f1\\fswiss Lucida "
                        "Console;}{\\f2\\fmodern MS LineDraw;}}");
    // Without a title there are no page headers and no title entry.
    EXPECT_EQ(lines[24], "{\\info");
    // In the full header the info group is at index 26; without the two page header lines it moves
    // up to 24. No author is set either, so the program note follows directly.
    EXPECT_EQ(lines[25], "  {\\doccomm KIV Release 6 Patchlevel 13}");
}

TEST_F(Frame, WinHelpHeader) {
    use(Format::wh4);
    // The colour is stored as a finished RTF command and appended unchanged to the last line of
    // the header, behind font and size.
    kiv::settings.win_textcolor = "\\cf2";
    cmd(env::cmd_begin_document, "!begin_document");
    Lines want = {"{\\rtf1\\ansi \\deff0", "{\\fonttbl", " {\\f0\\fswiss MS Sans Serif;}",
                  " {\\f1\\fswiss Courier New;}{\\f2\\ftech Symbol;}", "}", "{\\colortbl;",
                  "\\red0\\green0\\blue0;", "\\red192\\green192\\blue192;",
                  "\\red128\\green128\\blue128;", "\\red255\\green255\\blue255;",
                  "\\red128\\green0\\blue0;", "\\red255\\green0\\blue0;",
                  "\\red128\\green0\\blue128;", "\\red255\\green0\\blue255;",
                  "\\red0\\green128\\blue0;", "\\red0\\green255\\blue0;",
                  "\\red128\\green128\\blue0;", "\\red255\\green255\\blue0;",
                  "\\red0\\green0\\blue128;", "\\red0\\green0\\blue255;",
                  "\\red0\\green128\\blue128;", "\\red0\\green255\\blue255;", "}",
                  "\\f0\\fs16\\cf2"};
    EXPECT_EQ(output_lines(), want);
    env::env_end_document();
    // This brace closes the group opened by the very first line of the header. Without it the RTF
    // file would be incomplete.
    EXPECT_EQ(output(), "}\n\n");

    env::env_reset();
    use(Format::win);
    // An empty colour adds nothing, so the last line ends with the size. The win format also
    // differs from wh4 in its font and size: Times New Roman with \fs22 against MS Sans Serif with
    // \fs16.
    kiv::settings.win_textcolor.clear();
    cmd(env::cmd_begin_document, "!begin_document");
    Lines lines = output_lines();
    EXPECT_EQ(lines[2], " {\\f0\\fswiss Times New Roman;}");
    EXPECT_EQ(lines.back(), "\\f0\\fs22");
}

TEST_F(Frame, LyxHeader) {
    use(Format::lyx);
    kiv::lang_state.code = kiv::kLangEnglish;
    env::env_output_header();
    Lines lines = output_lines();
    ASSERT_EQ(lines.size(), 21u);
    // The second line is checked just for being a comment and is then removed, so that its wording
    // is not fixed by this test. The remaining 20 of the 21 lines are compared exactly.
    EXPECT_EQ(lines[1].substr(0, 2), "# ");
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(lines, (Lines{"# This file was created by KIV Release 6 Patchlevel 13",
                            "\\lyxformat 2.10", "\\textclass article", "\\inputencoding latin1",
                            "\\fontscheme default", "\\epsfig dvips", "\\papersize default",
                            "\\paperfontsize 11", "\\baselinestretch 1.0", "\\secnumdepth 3",
                            "\\tocdepth 3", "\\paragraph_separation indent", "\\language english",
                            "\\quotes_language english", "\\quotes_times 2",
                            "\\paperorientation portrait", "\\papercolumns 0", "\\papersides 1",
                            "\\paperpagestyle headings", ""}));
    // The expected text is the complete language line, not just the name of the language.
    struct Case {
        int language;
        const char* want;
    };
    // French has a name of its own in the header, whereas Dutch falls back to german. The indexes
    // 3 and 13 count the comment line that was erased above, because the header is read anew here.
    for (Case c : {Case{kiv::kLangFrench, "\\language french"},
                   Case{kiv::kLangDutch, "\\language german"}}) {
        kiv::lang_state.code = c.language;
        kiv::switches.use_style_book = true;
        env::env_output_header();
        lines = output_lines();
        EXPECT_EQ(lines[3], "\\textclass book");
        EXPECT_EQ(lines[13], c.want);
    }
}

TEST_F(Frame, DrcHeader) {
    use(Format::drc);
    tp::title_state.info.title = "Manual";
    tp::title_state.info.author = "Me";
    kiv::settings.title_page_used = true;
    env::env_output_header();
    EXPECT_EQ(output_lines(),
              (Lines{"%%Title 0, Manual", "%%Status_line 3", "%%*", "%% 3, 0, 7, Status line",
                     "Copyright (c) by Me", "%%Opening_screen 1", "%%Default_flags 7"}));
    tp::title_state.info.drcstatusline = "My status";
    env::env_output_header();
    EXPECT_EQ(output_lines()[4], "My status");
    // With neither a status text nor an author, the program's own line is used. The missing title
    // leaves "%%Title 0, " with its trailing blank, and the opening screen entry goes away
    // together with the title page.
    tp::title_state.info = {};
    kiv::settings.title_page_used = false;
    env::env_output_header();
    EXPECT_EQ(output_lines(),
              (Lines{"%%Title 0, ", "%%Status_line 3", "%%*", "%% 3, 0, 7, Status line",
                     "Made with KIV Release 6 Patchlevel 13", "%%Default_flags 7"}));
}

TEST_F(Frame, GuideDocumentStart) {
    use(Format::stg);
    tp::title_state.info.title = "Manual";
    tp::title_state.info.author = "Me";
    tp::title_state.info.version = "1.0";
    tp::title_state.info.date = "2000";
    // Both a title page and a table of contents are in use. The title page wins, so the default
    // node is "Titel" and not "Main".
    kiv::settings.title_page_used = true;
    kiv::settings.toc_used = true;
    kiv::settings.parwidth = 60;
    cmd(env::cmd_begin_document, "!begin_document");
    EXPECT_EQ(output_lines(), (Lines{"@database \"Manual\"", "@author \"Me\"", "@$VER: 1.0 (2000)",
                                     "@width 60", "@default Titel"}));

    // The version column decides between two inputs: a non-empty text is used as the version, an
    // empty one makes the test set a date instead.
    struct Case {
        const char* database;
        const char* version;
        bool title_page, toc;
        Lines want;
    };
    // The first row names the database explicitly and has just a date, which then stands in the
    // version line without parentheses. The second has neither database nor title and falls back
    // to "Unbekannt"; without title page and contents it gets no @default line.
    const Case cases[] = {
        {"kiv.hyp", "", false, true,
         {"@database \"kiv.hyp\"", "@$VER: 2000", "@width 70", "@default Main"}},
        {"", "1.0", false, false, {"@database \"Unbekannt\"", "@$VER: 1.0", "@width 70"}},
    };
    for (const Case& c : cases) {
        env::env_reset();
        use(Format::amg);
        tp::title_state.info = {};
        tp::title_state.info.stgdatabase = c.database;
        if (*c.version) tp::title_state.info.version = c.version;
        else tp::title_state.info.date = "2000";
        kiv::settings.title_page_used = c.title_page;
        kiv::settings.toc_used = c.toc;
        // Set explicitly because the first part of the test changed the width to 60, and the
        // @width line follows this setting.
        kiv::settings.parwidth = 70;
        cmd(env::cmd_begin_document, "!begin_document");
        EXPECT_EQ(output_lines(), c.want) << c.want[0];
    }
}

TEST_F(Frame, LinuxdocFrame) {
    use(Format::ldoc);
    kiv::switches.use_style_book = true;
    tp::title_state.info.title = "Manual";
    tp::title_state.info.author = "Me";
    // The author element holds the name and the addresses in one line, joined by commas. The style
    // switch selects the outer element, which has to be the same in the opening and the closing
    // tag.
    tp::title_state.info.addresses = {"Street 1", "Town"};
    tp::title_state.info.date = "2000";
    cmd(env::cmd_begin_document, "!begin_document");
    env::env_end_document();
    EXPECT_EQ(output_lines(),
              (Lines{"<!doctype linuxdoc system>", "", "<book>", "", "<title>Manual",
                     "<author>Me, Street 1, Town", "<date>2000", "</book>", ""}));

    env::env_reset();
    kiv::run.end_document_seen = false;
    use(Format::ldoc);
    kiv::switches.use_style_book = false;
    tp::title_state.info = {};
    // Without an author the address fills the author line by itself, with no leading comma. Title
    // and date are empty and get no line.
    tp::title_state.info.addresses = {"Town"};
    cmd(env::cmd_begin_document, "!begin_document");
    EXPECT_EQ(output_lines(),
              (Lines{"<!doctype linuxdoc system>", "", "<article>", "", "<author>Town"}));
}

TEST_F(Frame, NroffTitleLine) {
    use(Format::nroff);
    tp::title_state.info.program = "kiv";
    tp::title_state.info.date = "2000";
    tp::title_state.info.author = "Me";
    kiv::settings.nroff_type = "8";
    cmd(env::cmd_begin_document, "!begin_document");
    // The fields of .TH are positional: name, section, date, author. The section comes from
    // nroff_type and is not quoted.
    EXPECT_EQ(output(), ".TH kiv 8 \"2000\" \"Me\"\n");

    env::env_reset();
    use(Format::nroff);
    tp::title_state.info = {};
    // Missing fields must not shift the others, so the name falls back to "Unbekannt", the section
    // to 1 and the date to the text for today. The author is last and can be left out entirely.
    kiv::settings.nroff_type.clear();
    kiv::lang_state.words.today = "6. Mai 2024";
    cmd(env::cmd_begin_document, "!begin_document");
    EXPECT_EQ(output(), ".TH Unbekannt 1 \"6. Mai 2024\"\n");
}

TEST_F(Frame, TexinfoFrame) {
    use(Format::info);
    // The info file name is derived from the output file: the directory is dropped and the
    // extension replaced, so docs/manual.texi gives manual.info.
    kiv::run.output.set("docs/manual.texi");
    // The contents commands stand between @iftex and @end iftex, so they take effect just for the
    // printed manual, and they appear here because a table of contents is in use.
    kiv::settings.toc_used = true;
    cmd(env::cmd_begin_document, "!begin_document");
    env::env_end_document();
    EXPECT_EQ(output_lines(),
              (Lines{"\\input texinfo @c-*-texinfo-*-", "@c %**start of header",
                     "@setfilename manual.info", "@settitle Unbekannt", "@c %**end of header",
                     "@iftex", "@shortcontents", "@contents", "@end iftex", "@bye"}));
}

TEST_F(Frame, IpfAndPostScriptFrames) {
    use(Format::ipf);
    cmd(env::cmd_begin_document, "!begin_document");
    EXPECT_EQ(output_lines(), (Lines{":userdoc.", ":docprof toc=1234.", ":title.Unbekannt"}));

    env::env_reset();
    use(Format::ps);
    cmd(env::cmd_begin_document, "!begin_document");
    Lines lines = output_lines();
    // The checks count back seven lines from the end. With fewer lines the unsigned subtraction
    // would wrap around and the iterators would leave the vector, so the test stops here instead.
    ASSERT_GT(lines.size(), 7u);
    EXPECT_EQ(lines[0], "%!PS-Adobe-2.0");
    EXPECT_EQ(lines[lines.size() - 7], "%%--- This part is generated by KIV:");
    // The definitions have to precede "setup", which is the last line of the prologue and runs
    // with these margins already known.
    EXPECT_EQ(Lines(lines.end() - 6, lines.end()),
              (Lines{"/topmargin    792 def", "/lowermargin   72 def", "/rightmargin  540 def",
                     "/leftmargin    90 def", "/linespacing  1.5 def", "setup"}));
    // Every comment line of the prologue is a "%%" line, and the procedures the other writers
    // call are all defined.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i][0] == '%') {
            EXPECT_EQ(lines[i].substr(0, 2), "%%") << lines[i];
        }
    }
    // The lines are joined again so that a name can be searched with a newline in front. That way
    // it must stand at the start of a line, as a definition does, and a mere use inside a
    // procedure does not count.
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    // Some entries include the initial value, as in "/fontsize 11". The blank after
    // "/addStrSpaceLeft " keeps it from matching "/addStrSpaceLeftList", which has an entry of its
    // own.
    for (const char* name :
         {"/wordlen", "/strlen", "/linelen", "/spacecounter", "/spacewidth", "/localvar",
          "/fontsize 11", "/basefont 1", "/actualfont 0", "/actx", "/acty", "/underline false",
          "/KivFonts", "/makeisomap", "/setup", "/newpage", "/newline", "/calcwordlen",
          "/showout", "/wordout", "/kivshow", "/setKivFont", "/Ion", "/Ioff", "/Bon", "/Boff",
          "/Uon", "/Uoff", "/Von", "/Voff", "/changeBaseFont", "/changeFontSize",
          "/addStrSpaceLeft ", "/addStrSpaceLeftList", "/subOffFromLeft", "/writeBeforeLeft",
          "/writeBulletLeft", "/hline"})
        EXPECT_NE(all.find(std::string("\n") + name), std::string::npos) << name;
}

TEST_F(Frame, HtmlDocumentEnd) {
    use(Format::html);
    // A configured font means that the page body runs inside a font tag, so the document end must
    // close that tag before the body. The opening tag is built from the same name and size, as the
    // last check shows.
    kiv::settings.html_propfont_name = "Arial";
    kiv::settings.html_propfont_size = "2";
    kiv::switches.no_bottomlines = true;  // the page's bottom bar is the page module's
    env::env_end_document();
    EXPECT_EQ(output_lines(), (Lines{"</font>", "</body></html>"}));
    EXPECT_EQ(toc::html_font_open(), "<font face=\"Arial\" size=\"2\">");
}

TEST_F(Frame, SourceFormatsEndWithTheMadeWithBlockOnRequest) {
    // The open and close texts are the comment delimiters of the language, since the block has to
    // be a comment in the generated source.
    struct Case {
        Format format;
        const char* name;
        const char* open;
        const char* close;
    };
    const Case cases[] = {{Format::src, "prog.c", "/*", "*/"},
                          {Format::pas, "prog.pas", "(*", "*)"}};
    // The bar is indented so that it lines up: the opening line has two delimiter characters and
    // two blanks, the closing line four blanks.
    const std::string hashes(62, '#');
    for (const Case& c : cases) {
        env::env_reset();
        kiv::run.end_document_seen = false;
        use(c.format);
        kiv::run.output.set(c.name);
        kiv::switches.use_about_kiv = false;
        // The first end is made with the switch off and must stay silent. It still ends the
        // document, so the flag is cleared once more before the second end with the switch on.
        env::env_end_document();
        EXPECT_EQ(output(), "");
        kiv::run.end_document_seen = false;
        kiv::switches.use_about_kiv = true;
        env::env_end_document();
        // The block starts with an empty line to set it off from the code above, and the file name
        // in it is taken from the output file set earlier in this pass.
        EXPECT_EQ(output_lines(),
                  (Lines{"", std::string(c.open) + "  " + hashes,
                         std::string("    # @(#) ") + c.name +
                             " - made with KIV Release 6 Patchlevel 13 for DOS",
                         "    " + hashes + " " + c.close}));
    }
}

}  // namespace
