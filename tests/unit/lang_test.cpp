/*
 * Checks the language module from fixed words to finished dates. A language code selects a set of
 * words, and the date functions add a long and a short date to the set held in the global
 * lang_state. Loading the words empties both dates, so dates have to be set after the words; the
 * language command does both in one go. Since state, settings, message log and the
 * SOURCE_DATE_EPOCH variable are shared by the whole process, the fixture puts them back around
 * each test. Expected texts are code page 437 bytes unless a recoder is installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "kiv/lang.h"
#include "kiv/settings.h"
#include "msg/msg.h"

namespace {

using kiv::lang_state;
using kiv::LangWords;

// Takes calendar values and converts them to what std::tm holds: years count from 1900 and months
// from 0, so 1999 and 3 become 99 and 2. The weekday and day of the year stay 0, as nothing here
// calls mktime.
std::tm make_tm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Reads back what the message module wrote to the log stream.
std::string read_all(std::FILE* fp) {
    std::string s;
    // rewind also writes out what is still buffered, so the text just logged is there to be read.
    std::rewind(fp);
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(fp)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
}

// Gives each test German words without dates, default settings, an error count of zero and a log
// stream of its own.
class Lang : public ::testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the calling shell would freeze the clock and upset the tests that
        // expect the real one.
        unsetenv("SOURCE_DATE_EPOCH");
        kiv::reset_lang();
        kiv::reset_settings();
        msg::msg_reset();
        log_ = std::tmpfile();
        ASSERT_NE(log_, nullptr);
        msg::msg_set_log(log_);
    }
    void TearDown() override {
        msg::msg_reset();
        std::fclose(log_);
        // Has to be done by hand: reset_lang keeps the recoder, so without this line later tests
        // would get their dates recoded.
        kiv::set_date_recoder(nullptr);
        unsetenv("SOURCE_DATE_EPOCH");
        kiv::reset_lang();
        kiv::reset_settings();
    }
    std::FILE* log_ = nullptr;
};

// The fields in record order, without the dates and the HTML navigation texts.
struct Row {
    // Codes run from 0 to 5 and then jump to 7, so a row is identified by this field and not by
    // its place in the table.
    int code;
    std::string_view preface, chapter, appendix, contents, title, figure, table, index,
        list_of_figures, list_of_tables, page, see, see_also, by, up_button, exit_button,
        last_updated, unknown, help_language;
};

// Accented letters as code page 437 bytes: 82 e acute, 84 a umlaut, 85 a grave, 86 a ring,
// 89 e diaeresis, 8A e grave, 8D i grave, 94 o umlaut.
const Row kRows[] = {
    {0, "Vorwort", "Kapitel", "Anhang", "Inhaltsverzeichnis", "Titel", "Abbildung", "Tabelle",
     "Index", "Abbildungsverzeichnis", "Tabellenverzeichnis", "Seite", "siehe", "siehe auch",
     "von", "&Hoch", "Bee&nden", "Letzte Aktualisierung am", "Unbekannt",
     "LCID=0x407 0x0 0x0 ;German (Germany)"},
    {1, "Preface", "Chapter", "Appendix", "Contents", "Title", "Figure", "Table", "Index",
     "List of Figures", "List of Tables", "page", "see", "see also", "by", "&Up", "E&xit",
     "Last updated on", "Unknown", "LCID=0x409 0x0 0x0 ;English (USA)"},
    {2, "Pr\x82"
        "face",
     "Chapitre", "Annexe", "Sommaire", "Titre", "Figure", "Tableau", "Index", "Table des figures",
     "Liste des tableaux", "page", "voir", "voir aussi", "de", "&Haut", "&Fin",
     "Derni\x8Are mise \x85 jour le", "Inconnu", "LCID=0x40c 0x0 0x0 ;Frensh (France)"},
    {3, "Prefazione", "Capitolo", "Appendice", "Contenuto", "Titolo", "Figura", "Tabella", "Index",
     "Lista di Figure", "Lista di Tabelle", "pagina", "vedere", "vedere anche", "da", "S&u",
     "Uscita", "Last updated on", "Ignoto", "LCID=0x410 0x0 0x0 ;Italian (Italy)"},
    {4, "Prefacio", "Cap\x8Dtulo", "Ap\x8Andice", "Contenido", "T\x8Dtulo", "Grabado", "Tabla",
     "Indice", "Lista de grabados", "Lista de tablas", "p\x85gina", "ver", "ver tambi\x8An", "de",
     "Elevado", "Terminar", "Last updated on", "Desconocido",
     "LCID=0x40a 0x0 0x0 ;Spanish (Traditional)"},
    {5, "F\x94rord", "Kapitel", "Appendix", "Inneh\x86ll", "Titel", "Figurer", "Tabeller", "Index",
     "Lista av Figurer", "Lista av Tabeller", "Sida", "se", "se \x84ven", "av", "&Upp", "Avsluta",
     "Last updated on", "Unknown", "LCID=0x41d 0x0 0x0 ;Swedish (Sweden)"},
    {7, "Voorwoord", "Hoofdstuk", "Bijlage", "Inhoud", "Titel", "Afbeelding", "Tabel", "Index",
     "Afbeeldingenlijst", "Tabellenlijst", "bladzijde", "zie", "zie ook", "door", "&Omhoog",
     "Be\x89i&ndigen", "Last updated on", "Onbekend", "LCID=0x407 0x0 0x0 ;German (Germany)"},
};

TEST_F(Lang, WordsOfEveryLanguage) {
    for (const Row& r : kRows) {
        // Adds the language code to each failure message, as the comparisons below look alike for
        // all rows.
        SCOPED_TRACE(r.code);
        const LangWords w = kiv::language_words(r.code);
        EXPECT_EQ(w.preface, r.preface);
        EXPECT_EQ(w.chapter, r.chapter);
        EXPECT_EQ(w.appendix, r.appendix);
        EXPECT_EQ(w.contents, r.contents);
        EXPECT_EQ(w.title, r.title);
        EXPECT_EQ(w.figure, r.figure);
        EXPECT_EQ(w.table, r.table);
        EXPECT_EQ(w.index, r.index);
        EXPECT_EQ(w.list_of_figures, r.list_of_figures);
        EXPECT_EQ(w.list_of_tables, r.list_of_tables);
        EXPECT_EQ(w.page, r.page);
        EXPECT_EQ(w.see, r.see);
        EXPECT_EQ(w.see_also, r.see_also);
        EXPECT_EQ(w.by, r.by);
        EXPECT_EQ(w.up_button, r.up_button);
        EXPECT_EQ(w.exit_button, r.exit_button);
        EXPECT_EQ(w.last_updated, r.last_updated);
        EXPECT_EQ(w.unknown, r.unknown);
        EXPECT_EQ(w.help_language, r.help_language);
        // The HTML navigation texts are the same English words in each of these languages.
        EXPECT_EQ(w.html_home, "Home");
        EXPECT_EQ(w.html_up, "Up");
        EXPECT_EQ(w.html_prev, "Prev");
        EXPECT_EQ(w.html_next, "Next");
        // Words looked up by code carry no dates; these are filled in only by the calls that set
        // them in lang_state.
        EXPECT_TRUE(w.today.empty());
        EXPECT_TRUE(w.short_today.empty());
    }
}

TEST_F(Lang, MonthNames) {
    struct Case {
        int code;
        std::string_view jan, mar, aug, dec;
    };
    // "d\x82" and "cembre" are separate literals because a hex escape takes in every hex digit
    // that follows: the "c" and "e" would become part of the number.
    const Case cases[] = {
        {0, "Januar", "M\x84rz", "August", "Dezember"},
        {1, "January", "March", "August", "December"},
        {2, "janvier", "mars", "ao\x96t", "d\x82"
                                         "cembre"},
        {3, "Gennaio", "Marzo", "Agosto", "Dicembre"},
        {4, "Enero", "Marzo", "Agosto", "Diciembre"},
        {5, "Januari", "Mars", "Augusti", "December"},
        {7, "januari", "maart", "augustus", "december"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(kiv::month_name(c.code, 1), c.jan);
        EXPECT_EQ(kiv::month_name(c.code, 3), c.mar);
        EXPECT_EQ(kiv::month_name(c.code, 8), c.aug);
        EXPECT_EQ(kiv::month_name(c.code, 12), c.dec);
    }
    EXPECT_EQ(kiv::month_name(2, 2), "f\x82vrier");
    EXPECT_EQ(kiv::month_name(5, 5), "Maj");
    // Months count from 1 here, unlike in std::tm. Numbers just outside 1 to 12 give an empty text
    // rather than a neighbouring month.
    EXPECT_EQ(kiv::month_name(0, 0), "");
    EXPECT_EQ(kiv::month_name(0, 13), "");
}

TEST_F(Lang, DatesOfFifthMarch1999) {
    struct Case {
        int code;
        std::string_view today, short_today;
    };
    // The long date writes the day without a leading zero, the short one pads day and month to two
    // digits. Order and separators belong to the language: Swedish puts the month first like
    // English, but its short date has dashes instead of slashes.
    const Case cases[] = {
        {0, "5. M\x84rz 1999", "05.03.1999"},     {1, "March 5, 1999", "1999/03/05"},
        {2, "5 mars 1999", "05.03.1999"},         {3, "5. Marzo 1999", "05.03.1999"},
        {4, "5. Marzo 1999", "05.03.1999"},       {5, "Mars 5, 1999", "1999-03-05"},
        {7, "5 maart 1999", "05-03-1999"},
    };
    // The time of day is set as well, to show that it does not get into either date.
    const std::tm t = make_tm(1999, 3, 5, 14, 7, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const kiv::DateTexts d = kiv::date_texts(c.code, t);
        EXPECT_EQ(d.today, c.today);
        EXPECT_EQ(d.short_today, c.short_today);
    }
}

TEST_F(Lang, TwoDigitDayAndFourDigitYear) {
    EXPECT_EQ(kiv::date_texts(2, make_tm(2024, 12, 25)).today,
              "25 d\x82"
              "cembre 2024");
    EXPECT_EQ(kiv::date_texts(1, make_tm(2024, 12, 25)).short_today, "2024/12/25");
    // Years before 1000 still take four digits.
    EXPECT_EQ(kiv::date_texts(0, make_tm(999, 1, 2)).today, "2. Januar 0999");
    // make_tm stores the year 999 as -901, so 1900 has to be added before the number is padded to
    // "0999".
    EXPECT_EQ(kiv::date_texts(5, make_tm(999, 1, 2)).short_today, "0999-01-02");
}

TEST_F(Lang, SetDatesStoresPartsAndBothFields) {
    // Setting the code alone changes no words. set_language_strings loads them for the code and
    // must run before the dates are set, because it clears both.
    lang_state.code = 7;
    kiv::set_language_strings();
    kiv::set_dates_at(make_tm(1999, 3, 5, 14, 7, 9));
    EXPECT_EQ(lang_state.words.today, "5 maart 1999");
    EXPECT_EQ(lang_state.words.short_today, "05-03-1999");
    EXPECT_EQ(lang_state.words.contents, "Inhoud");
    EXPECT_EQ(lang_state.day, 5);
    // The stored parts are calendar values, so March is 3 and the year 1999, not the 2 and 99
    // found in std::tm.
    EXPECT_EQ(lang_state.month, 3);
    EXPECT_EQ(lang_state.year, 1999);
    EXPECT_EQ(lang_state.hour, 14);
    EXPECT_EQ(lang_state.minute, 7);
    EXPECT_EQ(lang_state.second, 9);
}

// Stands in for the character module: writes the a umlaut as HTML does and notes the input
// character set it was called with.
int g_seen_charset = -1;
// Replaces the text in place, so the caller's string grows: the four bytes of "M\x84rz" become
// "M&auml;rz". The character set is read at the time of the call, which catches a value that is
// switched only for its duration.
void fake_html_recode(std::string& text) {
    g_seen_charset = kiv::settings.input_charset;
    std::string out;
    for (char c : text) {
        if (c == '\x84')
            out += "&auml;";
        else
            out += c;
    }
    text = out;
}

TEST_F(Lang, LongDateIsRecodedAsInternalTextShortDateIsNot) {
    kiv::set_date_recoder(fake_html_recode);
    kiv::settings.input_charset = 0;  // the source is Latin-1; the date is not
    // Starts from a value that is no character set used here, so the 1 found below proves that the
    // recoder ran in this test.
    g_seen_charset = -1;
    kiv::set_dates_at(make_tm(1999, 3, 5));
    EXPECT_EQ(lang_state.words.today, "5. M&auml;rz 1999");
    EXPECT_EQ(lang_state.words.short_today, "05.03.1999");
    // The date is internal text, so the input character set is switched to 1 around the call.
    // Afterwards the document's own setting of 0 has to be back, or the rest of the source would
    // be read wrongly.
    EXPECT_EQ(g_seen_charset, 1);
    EXPECT_EQ(kiv::settings.input_charset, 0);
}

TEST_F(Lang, RecoderSurvivesReset) {
    kiv::set_date_recoder(fake_html_recode);
    // The recoder is a hook and not part of the language state: a reset clears words and dates but
    // leaves it installed, so it need not be registered again.
    kiv::reset_lang();
    kiv::set_dates_at(make_tm(1999, 3, 5));
    EXPECT_EQ(lang_state.words.today, "5. M&auml;rz 1999");
}

TEST_F(Lang, ResetGivesGermanWithoutDates) {
    lang_state.code = 1;
    kiv::set_language_strings();
    kiv::set_dates_at(make_tm(1999, 3, 5));
    // A reset does more than empty the state: it goes back to code 0 with the German words loaded,
    // and the date parts return to 0.
    kiv::reset_lang();
    EXPECT_EQ(lang_state.code, 0);
    EXPECT_EQ(lang_state.words.contents, "Inhaltsverzeichnis");
    EXPECT_EQ(lang_state.words.chapter, "Kapitel");
    EXPECT_TRUE(lang_state.words.today.empty());
    EXPECT_EQ(lang_state.year, 0);
}

TEST_F(Lang, SetLanguageStringsClearsTheDates) {
    kiv::set_dates_at(make_tm(1999, 3, 5));
    lang_state.code = 2;
    // The dates set before were built for German. Clearing them keeps a French word set from
    // carrying a German date until the dates are set again.
    kiv::set_language_strings();
    EXPECT_EQ(lang_state.words.contents, "Sommaire");
    EXPECT_TRUE(lang_state.words.today.empty());
    EXPECT_TRUE(lang_state.words.short_today.empty());
}

// Each part is padded to two digits, and hours run from 00 to 23.
TEST_F(Lang, ClockText) {
    EXPECT_EQ(kiv::clock_text(make_tm(1999, 3, 5, 9, 5, 7)), "09:05:07");
    EXPECT_EQ(kiv::clock_text(make_tm(1999, 3, 5, 23, 59, 59)), "23:59:59");
    EXPECT_EQ(kiv::clock_text(make_tm(1999, 3, 5, 0, 0, 0)), "00:00:00");
}

TEST_F(Lang, FixedClockFromSourceDateEpoch) {
    // The last argument makes setenv replace an existing value. The number is 10655 days and 45296
    // seconds after 1970 began, and 45296 seconds are 12:34:56.
    setenv("SOURCE_DATE_EPOCH", "920637296", 1);  // 1999-03-05 12:34:56 UTC
    kiv::set_dates();
    EXPECT_EQ(lang_state.words.today, "5. M\x84rz 1999");
    EXPECT_EQ(lang_state.words.short_today, "05.03.1999");
    // The clock follows the same variable and reads it as UTC, so the result does not depend on
    // the time zone of the machine.
    EXPECT_EQ(kiv::clock_now(), "12:34:56");

    // Not a plain number: the real clock is used.
    for (const char* bad : {"", "abc", "12x", "-5"}) {
        SCOPED_TRACE(bad);
        setenv("SOURCE_DATE_EPOCH", bad, 1);
        kiv::set_dates();
        // Taking "12x" as 12 or the empty text as 0 would give 1970, and "-5" would give 1969. Any
        // year from 2020 on therefore shows that the value was refused as a whole.
        EXPECT_GE(lang_state.year, 2020);
    }
}

TEST_F(Lang, LanguageCommandPicksFirstNameOfTheTable) {
    struct Case {
        std::string_view args;
        int code;
        std::string_view contents;
    };
    const Case cases[] = {
        {"english", 1, "Contents"},
        {"british english", 1, "Contents"},
        {"french", 2, "Sommaire"},
        {"italian", 3, "Contenuto"},
        {"spanish", 4, "Contenido"},
        {"swedish", 5, "Inneh\x86ll"},
        {"dutch", 7, "Inhoud"},
        {"german", 0, "Inhaltsverzeichnis"},
        {"swissgerman", 0, "Inhaltsverzeichnis"},  // a name anywhere in the text
        {"german dutch", 7, "Inhoud"},             // table order, not text order
        {"englishfrench", 1, "Contents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        kiv::reset_lang();
        // Set to Spanish while the words are still German, so most cases must change the code, and
        // "spanish" must still load its words.
        lang_state.code = 4;
        EXPECT_TRUE(kiv::language_command(c.args));
        EXPECT_EQ(lang_state.code, c.code);
        EXPECT_EQ(lang_state.words.contents, c.contents);
        // The command fills in the dates too; after the reset above they were empty.
        EXPECT_FALSE(lang_state.words.short_today.empty());
    }
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

TEST_F(Lang, LanguageCommandRebuildsTheDates) {
    setenv("SOURCE_DATE_EPOCH", "920637296", 1);
    ASSERT_TRUE(kiv::language_command("english"));
    EXPECT_EQ(lang_state.words.today, "March 5, 1999");
    EXPECT_EQ(lang_state.words.short_today, "1999/03/05");
    // A second command replaces the words and both dates, so nothing of the English forms is left.
    ASSERT_TRUE(kiv::language_command("swedish"));
    EXPECT_EQ(lang_state.words.today, "Mars 5, 1999");
    EXPECT_EQ(lang_state.words.short_today, "1999-03-05");
}

TEST_F(Lang, UnknownLanguageKeepsTheCurrentOne) {
    setenv("SOURCE_DATE_EPOCH", "920637296", 1);
    ASSERT_TRUE(kiv::language_command("english"));
    EXPECT_FALSE(kiv::language_command("klingon"));
    EXPECT_FALSE(kiv::language_command("English"));  // names are case-sensitive
    // An empty text contains no name from the table and is an error like any unknown one.
    EXPECT_FALSE(kiv::language_command(""));
    EXPECT_EQ(lang_state.code, 1);
    EXPECT_EQ(lang_state.words.contents, "Contents");
    EXPECT_EQ(lang_state.words.today, "March 5, 1999");
    // One error for each refused call; the accepted "english" adds none. Code, words and dates
    // stay as that call left them.
    EXPECT_EQ(msg::msg_get_errors(), 3);
    const std::string log = read_all(log_);
    EXPECT_NE(log.find("language klingon not supported\n"), std::string::npos) << log;
    EXPECT_NE(log.find("language English not supported\n"), std::string::npos) << log;
    // Searching backwards from position 0 can match only there, so this checks that the log begins
    // with "Error: ".
    EXPECT_EQ(log.rfind("Error: ", 0), 0u) << log;
}

TEST_F(Lang, ArgumentIsNeverAFormat) {
    // The name must reach the log as data. Used as a format, "%s" and "%n" would make the printing
    // function read and write through arguments that were not passed.
    EXPECT_FALSE(kiv::language_command("%s%n%d"));
    const std::string log = read_all(log_);
    EXPECT_NE(log.find("language %s%n%d not supported"), std::string::npos) << log;
}

}  // namespace
