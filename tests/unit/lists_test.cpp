/*
 * Checks how the bracketed lists of conditional commands are matched and how the symbol table is
 * kept. The list functions take the text of a command and look in it for a name that fits global
 * state: the output format, the language code, the system or the symbols set so far. Names are
 * found as substrings, "all" fits everything and "none" overrules whatever else the list holds.
 * The fixture resets that state and the error count before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/state.h"
#include "msg/msg.h"

namespace {

using kiv::Format;

// Both format tests loop over this table, so a new format is covered only once it is added here.
constexpr Format kAllFormats[] = {
    Format::asc, Format::man,  Format::stg,   Format::tex, Format::rtf, Format::pch,
    Format::html, Format::win, Format::info,  Format::tvh, Format::ldoc, Format::aqv,
    Format::lyx, Format::nroff, Format::src,  Format::pas, Format::ipf, Format::drc,
    Format::hh,  Format::pdf,  Format::wh4,   Format::kiv, Format::ps,  Format::amg,
};

// Captures the message lines of the test in a temporary log.
struct LogCapture {
    // The stream becomes the log of the whole message module, so create the object before the call
    // whose message is wanted.
    std::FILE* fp = std::tmpfile();
    LogCapture() { msg::msg_set_log(fp); }
    ~LogCapture() {
        // The module has to let go of the stream before it is closed, or the next message would go
        // to a closed file.
        msg::msg_set_log(nullptr);
        std::fclose(fp);
    }
    // Returns everything logged so far. Reading leaves the position at the end, so later messages
    // are appended and a second call returns old and new text together.
    std::string text() {
        std::fflush(fp);
        std::rewind(fp);
        std::string s;
        int c;
        while ((c = std::getc(fp)) != EOF) s.push_back(static_cast<char>(c));
        return s;
    }
};

class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        msg::msg_reset();
        kiv::reset_symbols();
        kiv::reset_lang();
        kiv::options.format = Format::asc;
    }
    void TearDown() override {
        kiv::reset_symbols();
        kiv::reset_lang();
        kiv::options.format = Format::asc;
        msg::msg_reset();
    }
};

TEST_F(Lists, FormatListOverEveryFormat) {
    struct Case {
        std::string_view text;
        std::set<Format> matching;
    };
    const std::vector<Case> cases = {
        {"[asc,html]", {Format::asc, Format::html}},
        // Substring test: htmlhelp names html but not hh; latex names tex; pdflatex both.
        {"[htmlhelp]", {Format::html}},
        {"[latex]", {Format::tex}},
        {"[pdflatex]", {Format::pdf, Format::tex}},
        {"[win]", {Format::win}},
        {"[stg,amg]", {Format::stg, Format::amg}},
        {"!ifdest [ps]", {Format::ps}},
        {"[none]", {}},
        {"[html,none]", {}},
        {"[all,none]", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Each text is tried with every format, so the test also catches a format that matches
        // without being in the expected set.
        for (Format f : kAllFormats) {
            kiv::options.format = f;
            bool want = c.matching.count(f) > 0;
            EXPECT_EQ(kiv::format_list_matches(c.text), want)
                << "text " << c.text << " format " << static_cast<int>(f);
        }
    }
}

TEST_F(Lists, AllMatchesEveryFormatIncludingLinuxdoc) {
    for (Format f : kAllFormats) {
        kiv::options.format = f;
        EXPECT_TRUE(kiv::format_list_matches("[all]")) << static_cast<int>(f);
    }
    // Linuxdoc SGML has no keyword: only "all" names it.
    kiv::options.format = Format::ldoc;
    // All the other 23 keywords are listed, and none of them may match by accident as a part of
    // the text.
    EXPECT_FALSE(kiv::format_list_matches("[asc,man,stg,tex,rtf,pch,html,win,info,tvh,aqv,lyx,"
                                          "nroff,src,pas,ipf,drc,hh,pdf,wh4,kiv,ps,amg]"));
}

TEST_F(Lists, LanguageList) {
    struct Case {
        int code;
        std::string_view text;
        bool want;
    };
    // A name counts only if it belongs to the current code. "[italian,none]" fails with code 3
    // although Italian is named, because "none" wins.
    const Case cases[] = {
        {0, "[german]", true},          {0, "[english]", false},
        {1, "[english,french]", true},  {2, "!iflang [french]", true},
        {7, "[dutch]", true},           {5, "[swedish]", true},
        {3, "[all]", true},             {3, "[italian,none]", false},
        {4, "[spanish]", true},         {4, "[german]", false},
    };
    for (const Case& c : cases) {
        kiv::lang_state.code = c.code;
        EXPECT_EQ(kiv::language_list_matches(c.text), c.want) << c.code << " " << c.text;
    }
}

TEST_F(Lists, LanguageTable) {
    EXPECT_EQ(kiv::language_code_in("english"), 1);
    EXPECT_EQ(kiv::language_code_in("!language dutch"), 7);
    // The table order decides, not the position in the text.
    EXPECT_EQ(kiv::language_code_in("german french"), 2);
    // -1 says that no name was found, which 0 could not, being German. Code 6 is not in use and
    // has an empty name.
    EXPECT_EQ(kiv::language_code_in("klingon"), -1);
    EXPECT_EQ(kiv::language_name(0), "german");
    EXPECT_EQ(kiv::language_name(5), "swedish");
    EXPECT_EQ(kiv::language_name(6), "");
}

TEST_F(Lists, SystemList) {
    // "dos" is the system name that fits. "tos" and "linux" do not, so the second list passes only
    // through "all".
    EXPECT_TRUE(kiv::system_list_matches("[dos]"));
    EXPECT_TRUE(kiv::system_list_matches("[tos,all]"));
    EXPECT_FALSE(kiv::system_list_matches("[tos,linux]"));
    EXPECT_FALSE(kiv::system_list_matches("[dos,none]"));
}

TEST_F(Lists, SymbolsMatchAsSubstrings) {
    kiv::set_symbol("foo");
    EXPECT_TRUE(kiv::symbol_matches("!ifset [foo]"));
    EXPECT_TRUE(kiv::symbol_matches("[xfoox]"));
    // The symbol is looked for in the text and not the other way round: "foo" is inside "xfoox"
    // but not inside "fo".
    EXPECT_FALSE(kiv::symbol_matches("[fo]"));
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST_F(Lists, UnsetRemovesEverySymbolInTheText) {
    LogCapture log;
    kiv::set_symbol("foo");
    kiv::set_symbol("bar");
    kiv::set_symbol("baz");
    kiv::set_symbol("foo");  // duplicates are allowed
    // "foobar" contains both "foo" and "bar", so one call removes three entries, the two copies of
    // "foo" among them. "baz" is not in the text and stays.
    kiv::unset_symbol("foobar");
    EXPECT_EQ(kiv::symbol_table.symbols, std::vector<std::string>{"baz"});
    EXPECT_EQ(msg::msg_get_errors(), 0);

    // The same call now finds nothing to remove, which is an error that quotes the whole text.
    kiv::unset_symbol("foobar");
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_NE(log.text().find("symbol foobar not set"), std::string::npos);
}

TEST_F(Lists, SetSymbolLimits) {
    LogCapture log;
    kiv::set_symbol("");
    EXPECT_EQ(msg::msg_get_errors(), 1);
    EXPECT_NE(log.text().find("missing parameter(s) at !set"), std::string::npos);
    EXPECT_TRUE(kiv::symbol_table.symbols.empty());

    // A name is kept to 32 characters.
    kiv::set_symbol(std::string(40, 'x') + "tail");
    ASSERT_EQ(kiv::symbol_table.symbols.size(), 1u);
    EXPECT_EQ(kiv::symbol_table.symbols[0], std::string(32, 'x'));

    // Adds 127 names to the one already there and so fills the table to exactly 128 without a
    // further error.
    for (int i = 1; i < 128; ++i) kiv::set_symbol("s" + std::to_string(i));
    EXPECT_EQ(kiv::symbol_table.symbols.size(), 128u);
    EXPECT_EQ(msg::msg_get_errors(), 1);
    // The 129th name is refused with an error, and the table keeps its 128 entries.
    kiv::set_symbol("onemore");
    EXPECT_EQ(kiv::symbol_table.symbols.size(), 128u);
    EXPECT_EQ(msg::msg_get_errors(), 2);
    EXPECT_NE(log.text().find("too many symbols used"), std::string::npos);
}

}  // namespace
