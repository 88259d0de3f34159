// Document information (!docinfo) and the title page of !maketitle.
#include <string>
#include <vector>

#include "env_fixture.h"
#include "tp/tp.h"

namespace {

using kiv::Format;
using Lines = std::vector<std::string>;

class TitlePage : public EnvTest {};

// Seven well-formed and rejected commands share one run, so the message list at the end also shows
// that a rejected command doesn't stop the ones after it.
TEST_F(TitlePage, DocinfoKeysAndErrors) {
    use(Format::asc);
    tp::docinfo_command(" [title]   My Manual  ");
    tp::docinfo_command(" [ program ] kiv");
    // The literal is split before "Doe" because D is a hex digit and would otherwise be read as
    // part of the \x1b escape.
    tp::docinfo_command(" [author] Jane \x1b\x01\x01\x1b" "Doe\x1b\x01\x02\x1b");
    tp::docinfo_command(" [version] 1!/0");
    tp::docinfo_command(" [Title] x");
    tp::docinfo_command(" title x");
    tp::docinfo_command(" [date]   ");
    tp::docinfo_command(" [webmasterurl] http://a.example/");
    // Held by reference: the address checks below read through d after more commands have run, so
    // a copy taken here would still have no addresses.
    const tp::DocInfo& d = tp::docinfo();
    EXPECT_EQ(d.title, "My Manual");
    EXPECT_EQ(d.program, "kiv");
    EXPECT_EQ(d.author, "Jane Doe");  // the styles are removed
    EXPECT_EQ(d.version, "1!0");
    EXPECT_EQ(d.date, "");
    EXPECT_EQ(d.webmasterurl, "http://a.example/");
    EXPECT_EQ(tp::combined_title(), "My Manual kiv");
    // One error per rejected command, in call order: keys are case-sensitive, the brackets are
    // required, and a value of blanks counts as empty.
    EXPECT_EQ(messages(), (Lines{"Error|unknown docinfo: Title", "Error|syntax error",
                                 "Error|empty !docinfo"}));

    // One more than the 20 that are kept: the 21st is dropped and the earlier lines stay.
    for (int i = 1; i <= 21; ++i) tp::docinfo_command(" [address] Line " + std::to_string(i));
    ASSERT_EQ(d.addresses.size(), 20u);
    EXPECT_EQ(d.addresses.back(), "Line 20");

    // Without the reset, the title set above would still stand before the program name.
    tp::docinfo_reset();
    tp::docinfo_command(" [program] kiv");
    EXPECT_EQ(tp::combined_title(), "kiv");
}

TEST_F(TitlePage, HtmlPathsUseSlashes) {
    use(Format::html);
    tp::docinfo_command(" [programimage] img\\logo");
    EXPECT_EQ(tp::docinfo().programimage, "img/logo");
}

TEST_F(TitlePage, MissingDataAndSecondCall) {
    use(Format::asc);
    // A call that fails for lack of data still counts, so the next one is reported as the second.
    tp::maketitle();
    EXPECT_EQ(output(), "");
    tp::maketitle();
    EXPECT_EQ(messages(), (Lines{"Error|no title data available",
                                 "Error|'!maketitle' called twice"}));

    // The reset also clears the record of the earlier calls, so !maketitle works again.
    tp::docinfo_reset();
    tp::docinfo_command(" [date] 2000");
    kiv::settings.parwidth = 10;
    tp::maketitle();
    // Centred in 10 columns: (10 - 4) / 2 = 3 blanks before "2000".
    EXPECT_EQ(output_lines(), (Lines{"   2000", "", ""}));
    tp::maketitle();
    EXPECT_EQ(output(), "");
    EXPECT_EQ(messages(), (Lines{"Error|'!maketitle' called twice"}));
}

// Author and three addresses: 22 "\par" before the author block.
TEST_F(TitlePage, RtfPushesTheAuthorBlockDown) {
    use(Format::rtf);
    tp::title_state.info.title = "T";
    tp::title_state.info.author = "A";
    tp::title_state.info.addresses = {"x", "y", "z"};
    tp::maketitle();
    // All 22 are expected on a single output line, hence one string and not 22 list entries.
    std::string pars;
    for (int i = 0; i < 22; ++i) pars += "\\par";
    EXPECT_EQ(output_lines(), (Lines{"\\par", "\\qc ", "{\\fs36 T}\\par\\par", pars, "\\par",
                                     "von\\par\\par", "A\\par", "x\\par", "y\\par", "z\\par",
                                     "\\ql", "\\page"}));
}

TEST_F(TitlePage, CentredTitleLinesOfTheTables) {
    use(Format::asc);
    kiv::settings.parwidth = 12;
    tp::title_state.info.title = "Title";
    tp::title_state.info.version = "v1";
    tp::title_state.info.author = "Me";
    tp::title_state.info.addresses = {"Here"};
    tp::write_title_lines();
    // Indent is half the free width, rounded down: "Title" gets (12 - 5) / 2 = 3 blanks, "von" (12
    // - 3) / 2 = 4.
    EXPECT_EQ(output_lines(),
              (Lines{"   Title", "", "     v1", "", "    von", "", "     Me", "    Here", ""}));
}

}  // namespace
