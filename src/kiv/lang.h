// Language texts and dates of the document language: the words the converter writes into the
// documents it produces ("Contents", "Chapter", month names ...), the two date texts of the run
// and the clock texts of the log. Diagnostics stay English whatever the language.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace kiv {

// Language codes; 6 is not used.
constexpr int kLangGerman = 0;
constexpr int kLangEnglish = 1;
constexpr int kLangFrench = 2;
constexpr int kLangItalian = 3;
constexpr int kLangSpanish = 4;
constexpr int kLangSwedish = 5;
constexpr int kLangDutch = 7;

// The words of one language, plain text in the internal character set (code page 437 bytes
// for accented letters). `today` is the exception: it is ready for the output file.
struct LangWords {
    std::string preface;          // the preface heading
    std::string chapter;          // the word before a chapter number
    std::string appendix;         // appendix heading and numbering
    std::string contents;         // tables of contents and contents files
    std::string title;            // the title page
    std::string figure;           // image captions
    std::string table;            // table captions
    std::string index;            // the index heading
    std::string list_of_figures;  // heading of the list of figures
    std::string list_of_tables;   // heading of the list of tables
    std::string page;             // page references in printed formats
    std::string see;              // "see" references in printed formats
    std::string see_also;         // "see also" references
    std::string by;               // the author line of the title page
    std::string up_button;        // WinHelp button label ("&" marks the access key)
    std::string exit_button;      // WinHelp button label
    std::string today;            // long date of the run, recoded for the output format
    std::string short_today;      // short date of the run, internal set
    std::string last_updated;     // text before the date in HTML page footers
    std::string unknown;          // placeholder for missing document information
    std::string html_home, html_up, html_prev, html_next;  // HTML navigation texts
    std::string help_language;    // the LCID line of the WinHelp 4 project file
};

struct LangState {
    int code = kLangGerman;  // the document language of the run (German at reset)
    LangWords words;         // filled for `code`; German words (without dates) at reset
    // Numeric parts of the run's date and time, for document properties.
    int day = 0;     // 1 to 31
    int month = 0;   // 1 to 12
    int year = 0;    // four digits
    int hour = 0, minute = 0, second = 0;
};
extern LangState lang_state;
void reset_lang();

// The words of a language with empty date fields; an unused code gives German.
LangWords language_words(int code);
// Month name (month 1 to 12) in the internal set; empty outside 1 to 12.
std::string_view month_name(int code, int month);

// Fills the record for lang_state.code; every field is cleared first, the dates included,
// so set_dates must follow.
void set_language_strings();

// The long and the short date of a day in a language, both in the internal set.
struct DateTexts {
    std::string today;
    std::string short_today;
};
DateTexts date_texts(int code, const std::tm& t);

// Reads the run's clock once (run_clock) and calls set_dates_at.
void set_dates();
// Stores the numeric parts of `t` and builds the two date fields for lang_state.code; the long
// date goes through the date recoder with the input character set taken as the internal one.
void set_dates_at(const std::tm& t);

// The run's clock: the local time now; when SOURCE_DATE_EPOCH holds a number of seconds,
// that instant in UTC instead (reproducible output).
std::tm run_clock();
// "%02d:%02d:%02d" of hours, minutes and seconds: the start and finish times of the log.
std::string clock_text(const std::tm& t);
inline std::string clock_now() { return clock_text(run_clock()); }

// Turns an internal-set text into the output format's form. The run installs the character
// module's recode (command check off) here once at program start; resets leave it in place.
// Without one the long date stays in the internal set.
using TextRecoder = void (*)(std::string& text);
void set_date_recoder(TextRecoder fn);

// `!language` in pass 1, with its parameters joined by single blanks: the first language of
// the table (dutch, english, french, german, italian, spanish, swedish) whose name occurs in
// the text becomes the document language and words and dates are rebuilt. Without one the
// error "language %s not supported" is given and nothing changes. True on success.
bool language_command(std::string_view parameters);

}  // namespace kiv
