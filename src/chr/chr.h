// Character sets and recoding: source lines are converted from their input character set
// into the internal set (code page 437 with a few codes of its own), and text of the internal
// set is recoded for the output format: escapes for the characters a format reserves and a
// per-format form for every 8-bit character. Also the character placeholders such as (!"a)
// and the marker bytes that carry a non-breaking space, a literal tilde and a soft hyphen
// through the text until it is written.
//
// Every operation works in place on a std::string of any length, in one pass over the text.
#pragma once

#include <string>
#include <string_view>

#include "chr/byte_sets.h"
#include "kiv/format.h"
#include "kiv/state.h"

namespace chr {

// Input character set codes, chosen by !code.
enum Charset : int {
    kLatin1 = 0,  // ISO 8859-1 / Windows code page 1252
    kSystem = 1,  // code page 437, the default: no conversion
    kTos = 2,
    kHpRoman8 = 3,
    kMac = 4,
    kNext = 5,
    kCp850 = 6,
    kUtf8 = 7,
};

// Marker bytes inside the internal set.
constexpr char kSectionSign = 0x15;     // input section sign
constexpr char kNbspMark = 0x17;        // "~": non-breaking space
constexpr char kTildeMark = 0x18;       // "!~": literal tilde
constexpr char kProtectedSpace = 0x19;  // a blank that never breaks a line
constexpr char kSoftHyphenMark = 0x1A;  // "!-" in the plain formats

// The recoding state: the TeX verbatim state lives across the lines of pass 2.
struct RecodeState {
    bool tex_verbatim = false;  // between (!V) and (!v) in tex and pdf
};
extern RecodeState recode_state;
// Clears the recoding state; called when a run resets its tables.
void reset_recode_state();

// The !code name table: the code of the first name contained in the text, or -1.
int charset_code_in(std::string_view text);

// Converts a source line from the input set to the internal set. Comment lines ("#") and
// empty lines stay. Set 0 stays in Windows-1252 for rtf, win, wh4, aqv and lyx.
void convert_input_line(std::string& line, int input_set);

// Recodes text of the internal set for the output format (kiv::options.format). With command
// flag 0 a command line is left alone unless it is one of the commands whose text is written
// (node titles, items, index entries ...), and then only the part behind the command.
// `input_set` -1 means the current !code setting; pass kSystem for texts made inside the
// converter (the date).
void recode(std::string& text, int command_flag, int input_set = -1);
// The bytes recode(text, 0) acts on in the current format and settings: a text without any
// of them, and without the verbatim placeholders "(!V)" and "(!v)" that switch the LaTeX
// recoder's state, comes out unchanged. nullptr when no such set holds (character
// placeholders are recoded, or LaTeX is inside inline verbatim text). The set stays the same
// for the same format and settings.
const ByteSet* recode_stop_bytes();
// The same for the lines of verbatim blocks: no command check, and placeholders are
// recoded like any other text.
void recode_verbatim(std::string& text);
// For texts the converter makes itself (the date): placeholders to internal bytes, then
// recode with the command check off and the text taken as internal whatever !code says.
void recode_internal(std::string& text);

// Every character placeholder becomes its internal byte; then, with !no_umlaute,
// transcribe_8bit.
void placeholders_to_internal(std::string& text);
// Every character placeholder becomes its form for the output format.
void placeholders_to_format(std::string& text);
// Every 8-bit byte with an ASCII transcription becomes that transcription.
void transcribe_8bit(std::string& text);

// "!~" becomes the literal-tilde mark, "~" the non-breaking-space mark.
void tilde_marks(std::string& text);
// The two marks become their output forms.
void tilde_marker_forms(std::string& text, kiv::Format f = kiv::fmt());
// tilde_marks, then tilde_marker_forms.
void tilde_forms(std::string& text, kiv::Format f = kiv::fmt());
// "!-" becomes the format's soft hyphen (the soft-hyphen mark in the plain formats).
void soft_hyphen_forms(std::string& text);
// Deletes every soft-hyphen mark.
void remove_soft_hyphen_marks(std::string& text);
// Every "!/" becomes "!".
void bang_unescape(std::string& text);

// For raw RTF text: 8-bit bytes become "\'XX" of their own value; the 7-bit RTF escapes.
void rtf_escape_raw(std::string& text);
// The RTF forms of 8-bit characters become internal bytes again; other "\'XX" are dropped.
void rtf_to_plain(std::string& text);
// The HTML entity forms become internal bytes (and "&", "<", ">", the double quote) again.
void html_to_plain(std::string& text);
// Windows-1252 to code page 437 for the help project files; bytes without entry stay.
void ansi_to_dos(std::string& text);

// --utf8: true when the format writes its characters as UTF-8 in this run (the text formats
// that otherwise write the internal 8-bit bytes as they are, and nroff and info).
bool writes_utf8(kiv::Format f = kiv::fmt());
// True when the text holds a byte that internal_to_utf8 changes.
bool needs_utf8(std::string_view text);
// The text with every internal 8-bit byte, the section sign and the arrows 0x10, 0x11 and
// 0x1E as UTF-8 sequences; all other bytes are copied.
void internal_to_utf8(std::string_view text, std::string& out);

// The output forms of an internal 8-bit byte; an empty view means none.
std::string_view ascii_form(unsigned char byte);
std::string_view rtf_form(unsigned char byte);
std::string_view tex_form(unsigned char byte);
std::string_view html_form(unsigned char byte);
std::string_view ps_form(unsigned char byte);

// Quotes, dashes and special words. The quote states say whether the next pair of double
// quotes, and of apostrophes, opens (true) or closes; they live across the lines and files of
// a pass and are set to open before each pass and before each included file.
struct QuoteState {
    bool double_open = true;
    bool single_open = true;
};
extern QuoteState quote_state;
void reset_quote_state();
// The dates, quote pairs, dashes, ellipsis and special words of the text in the forms of the
// output format; the text is already recoded.
void typographic_forms(std::string& text);
// pch: "Copyright" becomes "Copy-Right", a word that help compiler reserves.
void pch_copyright_word(std::string& text);
// At the end of a source file of pass 2 (when a log is written): an unclosed quote pair is
// an error.
void quote_balance_check();
// ---- Names of link targets per format ------------------------------------------------------

// The LaTeX label form: TeX umlauts transcribed, reserved characters as "NNN-", no backslash.
std::string tex_label_name(std::string_view name);
// The same, appended to `out`.
void append_tex_label_name(std::string& out, std::string_view name);
// The HTML anchor form: bytes outside [A-Za-z0-9-_:.] as "_%X", "KIV_" before a non-letter.
std::string html_anchor_name(std::string_view name);
// The same, appended to `out`.
void append_html_anchor_name(std::string& out, std::string_view name);
// WinHelp context strings from label names (cut to 80) and topic names from node and link
// texts: letters and digits, "_" for blank and "_", "_%X" for every other byte.
std::string winhelp_context_name(std::string_view name);
std::string winhelp_topic_name(std::string_view name);
// Only the letters, digits and "_" of the plain form of an RTF text.
std::string plain_id_name(std::string_view source);
// A Texinfo node name: without the bytes Texinfo reserves in node names.
std::string info_node_name(std::string_view name);
// In place: the double quote of a pch link target as "_0x20_"; as a backslash and a double
// quote in stg; "@" doubled or "@@" single in stg.
void pch_name_quote(std::string& text);
void stg_quote(std::string& text);
void stg_at_double(std::string& text);
void stg_at_single(std::string& text);
// An index key for makeindex, in place: '"' before "!", "@" and "|", and before a '"' that a
// "`" or "'" follows.
void makeindex_quote(std::string& text);
// Index keywords of the WinHelp formats: RTF forms of dots, dashes and quotes made plain.
void rtf_keyword_clean(std::string& text);
// A blank behind the RTF quote and dash control words, so the next letter cannot join them.
void rtf_control_spacing(std::string& text);
// The RTF and WinHelp quote, dash and ellipsis forms back to plain characters (index entries
// and keywords of node titles).
void rtf_plain_quotes(std::string& text);

}  // namespace chr
