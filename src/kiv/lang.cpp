/*
 * Supplies the fixed words and the dates that go into the produced documents, in one of seven
 * languages. Two constant tables, one of words and one of month names, share a row order, and a
 * language code is turned into a row before either is read. The chosen code, its words and the
 * run's date parts live in the shared lang_state. A language change goes through in a fixed order:
 * store the code, replace the whole word record, which empties its date fields, then build the
 * dates again. The clock comes from the environment when a usable value is set there, otherwise
 * from local time.
 */
#include "kiv/lang.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "kiv/settings.h"
#include "msg/msg.h"
#include "str/str.h"

namespace kiv {

LangState lang_state;

namespace {

// Accented letters are code page 437 bytes: 0x82 e acute, 0x84 a umlaut, 0x85 a grave,
// 0x86 a ring, 0x89 e diaeresis, 0x8A e grave, 0x8D i grave, 0x94 o umlaut, 0x96 u circumflex.
// The internal set has no accented capital I, so the Spanish index word starts with a plain I.
// Adjacent literals keep a hex escape from swallowing the letters behind it.

struct WordRow {
    // The rows of kWords are filled by position, so the member order here must match the column
    // order there. Swapping two members still compiles, since all have the same type, and would
    // exchange the words in every language.
    std::string_view preface, chapter, appendix, contents, title, figure, table, index,
        list_of_figures, list_of_tables, page, see, see_also, by, up_button, exit_button,
        last_updated, unknown, help_language;
};

// Shared by the German and the Dutch row.
constexpr std::string_view kLcidGerman = "LCID=0x407 0x0 0x0 ;German (Germany)";

// Rows in the order German, English, French, Italian, Spanish, Swedish, Dutch.
constexpr WordRow kWords[7] = {
    {"Vorwort", "Kapitel", "Anhang", "Inhaltsverzeichnis", "Titel", "Abbildung", "Tabelle",
     "Index", "Abbildungsverzeichnis", "Tabellenverzeichnis", "Seite", "siehe", "siehe auch",
     "von", "&Hoch", "Bee&nden", "Letzte Aktualisierung am", "Unbekannt", kLcidGerman},
    {"Preface", "Chapter", "Appendix", "Contents", "Title", "Figure", "Table", "Index",
     "List of Figures", "List of Tables", "page", "see", "see also", "by", "&Up", "E&xit",
     "Last updated on", "Unknown", "LCID=0x409 0x0 0x0 ;English (USA)"},
    {"Pr\x82"
     "face",
     "Chapitre", "Annexe", "Sommaire", "Titre", "Figure", "Tableau", "Index",
     "Table des figures", "Liste des tableaux", "page", "voir", "voir aussi", "de", "&Haut",
     "&Fin", "Derni\x8Are mise \x85 jour le", "Inconnu", "LCID=0x40c 0x0 0x0 ;Frensh (France)"},
    {"Prefazione", "Capitolo", "Appendice", "Contenuto", "Titolo", "Figura", "Tabella", "Index",
     "Lista di Figure", "Lista di Tabelle", "pagina", "vedere", "vedere anche", "da", "S&u",
     "Uscita", "Last updated on", "Ignoto", "LCID=0x410 0x0 0x0 ;Italian (Italy)"},
    {"Prefacio", "Cap\x8Dtulo", "Ap\x8Andice", "Contenido", "T\x8Dtulo", "Grabado", "Tabla",
     "Indice", "Lista de grabados", "Lista de tablas", "p\x85gina", "ver", "ver tambi\x8An",
     "de", "Elevado", "Terminar", "Last updated on", "Desconocido",
     "LCID=0x40a 0x0 0x0 ;Spanish (Traditional)"},
    {"F\x94rord", "Kapitel", "Appendix", "Inneh\x86ll", "Titel", "Figurer", "Tabeller", "Index",
     "Lista av Figurer", "Lista av Tabeller", "Sida", "se", "se \x84ven", "av", "&Upp",
     "Avsluta", "Last updated on", "Unknown", "LCID=0x41d 0x0 0x0 ;Swedish (Sweden)"},
    // Dutch "Beeindigen" with e diaeresis; WinHelp 4 has no Dutch line of its own here.
    {"Voorwoord", "Hoofdstuk", "Bijlage", "Inhoud", "Titel", "Afbeelding", "Tabel", "Index",
     "Afbeeldingenlijst", "Tabellenlijst", "bladzijde", "zie", "zie ook", "door", "&Omhoog",
     "Be\x89i&ndigen", "Last updated on", "Onbekend", kLcidGerman},
};

// Same row order as kWords, because row_of gives the index for both; columns run from January at 0
// to December at 11.
constexpr std::string_view kMonths[7][12] = {
    {"Januar", "Februar", "M\x84rz", "April", "Mai", "Juni", "Juli", "August", "September",
     "Oktober", "November", "Dezember"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"janvier", "f\x82vrier", "mars", "avril", "mai", "juin", "juillet", "ao\x96t", "septembre",
     "octobre", "novembre",
     "d\x82"
     "cembre"},
    {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
     "Settembre", "Ottobre", "Novembre", "Dicembre"},
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
     "Octubre", "Noviembre", "Diciembre"},
    {"Januari", "Februari", "Mars", "April", "Maj", "Juni", "Juli", "Augusti", "September",
     "Oktober", "November", "December"},
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
     "oktober", "november", "december"},
};

// Searched in this order; the first name that occurs anywhere in the argument wins.
struct LanguageName {
    std::string_view name;
    int code;
};
constexpr LanguageName kLanguageTable[] = {
    {"dutch", kLangDutch},     {"english", kLangEnglish}, {"french", kLangFrench},
    {"german", kLangGerman},   {"italian", kLangItalian}, {"spanish", kLangSpanish},
    {"swedish", kLangSwedish},
};

// Table order decides, not the position in the text: "german english" gives English, since that
// entry is tested first. The result is -1 when no name occurs; 0 is a valid code (German), so
// callers must test for a negative value.
int find_language(std::string_view text) {
    for (const auto& l : kLanguageTable)
        if (str::contains(text, l.name)) return l.code;
    return -1;
}

// Codes and table rows differ: German is code 0 and row 0, but Dutch is code 7 and row 6. The
// unused code 6 and any unknown value fall to the German row, so the result is always a valid
// index.
int row_of(int code) {
    switch (code) {
    case kLangEnglish: return 1;
    case kLangFrench: return 2;
    case kLangItalian: return 3;
    case kLangSpanish: return 4;
    case kLangSwedish: return 5;
    case kLangDutch: return 6;
    default: return 0;
    }
}

// Program-wide wiring, not run state: set once at program start, untouched by reset_lang.
TextRecoder date_recoder = nullptr;

}  // namespace

// Clears the numeric date parts to 0 and leaves both date texts empty until set_dates or
// set_dates_at runs.
void reset_lang() {
    lang_state = LangState{};
    lang_state.words = language_words(kLangGerman);
}

// Copies the row into owned strings, so a caller may change its record without touching the
// tables. The fields today and short_today stay empty, as they depend on the day and not just the
// language.
LangWords language_words(int code) {
    const WordRow& r = kWords[row_of(code)];
    LangWords w;
    w.preface = r.preface;
    w.chapter = r.chapter;
    w.appendix = r.appendix;
    w.contents = r.contents;
    w.title = r.title;
    w.figure = r.figure;
    w.table = r.table;
    w.index = r.index;
    w.list_of_figures = r.list_of_figures;
    w.list_of_tables = r.list_of_tables;
    w.page = r.page;
    w.see = r.see;
    w.see_also = r.see_also;
    w.by = r.by;
    w.up_button = r.up_button;
    w.exit_button = r.exit_button;
    w.last_updated = r.last_updated;
    w.unknown = r.unknown;
    // The HTML navigation texts are the same in every language and so have no table column.
    w.html_home = "Home";
    w.html_up = "Up";
    w.html_prev = "Prev";
    w.html_next = "Next";
    w.help_language = r.help_language;
    return w;
}

// The range check comes before the table access, as month - 1 would otherwise index outside the
// row.
std::string_view month_name(int code, int month) {
    if (month < 1 || month > 12) return {};
    return kMonths[row_of(code)][month - 1];
}

void set_language_strings() { lang_state.words = language_words(lang_state.code); }

// For 5 March 2024 English gives "March 5, 2024" and "2024/03/05", French "5 mars 2024" and
// "05.03.2024", Dutch "5 maart 2024" and "05-03-2024". Only the short date pads day and month to
// two digits.
DateTexts date_texts(int code, const std::tm& t) {
    const int day = t.tm_mday;
    // std::tm counts months from 0 and years from 1900, so tm_mon 2 and tm_year 124 mean March
    // 2024.
    const int month = t.tm_mon + 1;
    const int year = t.tm_year + 1900;
    const std::string m(month_name(code, month));
    DateTexts d;
    switch (code) {
    case kLangEnglish:
        d.today = str::strf("%s %d, %04d", m.c_str(), day, year);
        d.short_today = str::strf("%04d/%02d/%02d", year, month, day);
        break;
    case kLangSwedish:
        d.today = str::strf("%s %d, %04d", m.c_str(), day, year);
        d.short_today = str::strf("%04d-%02d-%02d", year, month, day);
        break;
    case kLangFrench:
        d.today = str::strf("%d %s %04d", day, m.c_str(), year);
        d.short_today = str::strf("%02d.%02d.%04d", day, month, year);
        break;
    case kLangDutch:
        d.today = str::strf("%d %s %04d", day, m.c_str(), year);
        d.short_today = str::strf("%02d-%02d-%04d", day, month, year);
        break;
    default:  // German, Italian, Spanish
        d.today = str::strf("%d. %s %04d", day, m.c_str(), year);
        d.short_today = str::strf("%02d.%02d.%04d", day, month, year);
        break;
    }
    return d;
}

// Reads lang_state.code, so the language must be set before this call.
void set_dates_at(const std::tm& t) {
    lang_state.day = t.tm_mday;
    lang_state.month = t.tm_mon + 1;
    lang_state.year = t.tm_year + 1900;
    lang_state.hour = t.tm_hour;
    lang_state.minute = t.tm_min;
    lang_state.second = t.tm_sec;

    DateTexts d = date_texts(lang_state.code, t);
    // Only the long date is recoded; the short one holds nothing but digits and separators.
    if (date_recoder) {
        // The month name is internal text whatever the source's character set.
        const int saved = settings.input_charset;
        // The setting is global, so it is switched just around the call and put back before other
        // code can read it.
        settings.input_charset = 1;
        date_recoder(d.today);
        settings.input_charset = saved;
    }
    lang_state.words.today = std::move(d.today);
    lang_state.words.short_today = std::move(d.short_today);
}

void set_dates() { set_dates_at(run_clock()); }

std::tm run_clock() {
    std::tm t{};
    // An unset or empty variable goes straight to the local time.
    if (const char* env = std::getenv("SOURCE_DATE_EPOCH"); env && *env) {
        char* end = nullptr;
        // strtoll reports overflow through errno but never clears it, so an old error would
        // otherwise reject a good value.
        errno = 0;
        const long long secs = std::strtoll(env, &end, 10);
        // The whole text must be a number: "123abc" stops at "a" and is refused. Negative values
        // and those too large for time_t are refused too, and all of these fall through to the
        // local time without a message.
        if (errno == 0 && *end == '\0' && secs >= 0 &&
            secs <= static_cast<long long>(std::numeric_limits<std::time_t>::max())) {
            const std::time_t when = static_cast<std::time_t>(secs);
            if (gmtime_r(&when, &t)) return t;
        }
    }
    const std::time_t now = std::time(nullptr);
    if (!localtime_r(&now, &t)) t = std::tm{};
    return t;
}

std::string clock_text(const std::tm& t) {
    return str::strf("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

// Affects only dates built afterwards; texts already stored in lang_state are not recoded again.
void set_date_recoder(TextRecoder fn) { date_recoder = fn; }

bool language_command(std::string_view parameters) {
    const int code = find_language(parameters);
    if (code < 0) {
        // The "%s" of the message needs a terminated string, which a string_view does not promise.
        const std::string arg(parameters);
        msg::msg_error("language %s not supported", arg.c_str());
        return false;
    }
    // The code comes first because both calls below read it, and set_dates comes last because
    // set_language_strings empties the date texts.
    lang_state.code = code;
    set_language_strings();
    set_dates();
    return true;
}

}  // namespace kiv
