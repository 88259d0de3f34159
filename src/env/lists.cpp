// The list environments: itemize, enumerate, description and the label lists (xlist, blist,
// ilist, tlist), with their begin, item and end texts in every output format.
#include "env/env.h"
#include "env/env_internal.h"
#include "chr/chr.h"
#include "par/par.h"
#include "kiv/output.h"
#include "kiv/paragraph.h"
#include "kiv/settings.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"
#include "toc/toc.h"

namespace env {

using kiv::Format;

namespace {

// The nesting counter of a list kind (kinds 1 to 4).
int& nesting_counter(int kind) {
    switch (kind) {
    case kEnumerate: return env_stack.enumerate;
    case kDescription: return env_stack.description;
    case kLabelList: return env_stack.label_lists;
    default: return env_stack.itemize;
    }
}

const char* list_command(int kind, int list_kind, bool begin) {
    switch (kind) {
    case kItemize: return begin ? "!begin_itemize" : "!end_itemize";
    case kEnumerate: return begin ? "!begin_enumerate" : "!end_enumerate";
    case kDescription: return begin ? "!begin_description" : "!end_description";
    case kLabelList:
        switch (list_kind) {
        case kBlist: return begin ? "!begin_blist" : "!end_blist";
        case kIlist: return begin ? "!begin_ilist" : "!end_ilist";
        case kTlist: return begin ? "!begin_tlist" : "!end_tlist";
        default: return begin ? "!begin_xlist" : "!end_xlist";
        }
    default: return "";
    }
}

// The begin command of the innermost environment, for "'%s' followed by '%s'".
const char* begin_command_of(const Level& lv) {
    switch (lv.kind) {
    case kCenter: return "!begin_center";
    case kQuote: return "!begin_quote";
    case kFlushRight: return "!begin_flushright";
    case kFlushLeft: return "!begin_flushleft";
    default: return list_command(lv.kind, lv.list_kind, true);
    }
}

bool short_in_first_argument() {
    const auto& words = kiv::word_list.words;
    return words.size() > 1 && str::contains(words[1], "!short");
}

// Label lists are written as description lists in these formats.
bool label_lists_as_description() {
    return format() == Format::ldoc || format() == Format::nroff ||
           (kiv::is_html(format()) && kiv::settings.html_no_xlist);
}

int char_width() { return kiv::settings.char_width < 1 ? 150 : kiv::settings.char_width; }

void remove_style_markers(std::string& text) {
    size_t pos = 0;
    while ((pos = text.find(sty::kMarkerPrefix, pos)) != std::string::npos) {
        if (sty::sty_marker_at(text, pos) != 0)
            text.erase(pos, sty::kMarkerLength);
        else
            ++pos;
    }
}

// The number of characters an RTF text shows: "\'hh", an escaped symbol and a control word
// (with its delimiting blank) count one each.
int rtf_visible_width(std::string_view text) {
    int width = 0;
    size_t i = 0;
    while (i < text.size()) {
        ++width;
        if (text[i] != '\\' || i + 1 >= text.size()) {
            ++i;
            continue;
        }
        char next = text[i + 1];
        if (next == '\'') {
            i += 4;
        } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
            i += 2;
            while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') ||
                                       (text[i] >= 'A' && text[i] <= 'Z')))
                ++i;
            if (i < text.size() && text[i] == '-') ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            if (i < text.size() && text[i] == ' ') ++i;
        } else {
            i += 2;
        }
    }
    return width;
}

void write_compact_tex_lines() {
    kiv::out_line("\\itemsep 0pt");
    kiv::out_line("\\parsep 0pt");
    kiv::out_line("\\parskip 0pt");
}

// A list is open on one of the levels below `depth`.
bool list_open_below(int depth) {
    for (int i = 1; i < depth; ++i)
        if (env_stack.levels[i].kind >= kItemize && env_stack.levels[i].kind <= kLabelList)
            return true;
    return false;
}

// Itemize, enumerate and description.
void begin_list(int kind, bool short_argument) {
    if (!env_push(kind, 0, short_argument)) return;
    int nesting = ++nesting_counter(kind);
    int depth = env_stack.depth;
    Level& lv = env_stack.levels[depth];
    static constexpr const char* kTex[] = {"", "\\begin{itemize}", "\\begin{enumerate}",
                                           "\\begin{description}"};
    switch (format()) {
    case Format::nroff:
        // A list inside a list item moves its items in to the item's text.
        if (list_open_below(depth)) kiv::out_line(".RS");
        break;
    case Format::tex: case Format::pdf:
        kiv::out_line(kTex[kind]);
        if (lv.compact) write_compact_tex_lines();
        break;
    case Format::html: case Format::hh:
        if (kind == kItemize) {
            kiv::out_line("<ul>");
        } else if (kind == kEnumerate) {
            kiv::out_text("<ol");
            switch (nesting) {
            case 2: case 6: kiv::out_line(" type=a"); break;
            case 3: kiv::out_line(" type=i"); break;
            case 4: kiv::out_line(" type=A"); break;
            default: break;
            }
            kiv::out_line(">");
        } else {
            kiv::out_line("<dl>");
        }
        break;
    case Format::info: {
        // Deeper nestings repeat the forms of levels 1 to 4.
        int form = (nesting - 1) % 4 + 1;
        if (kind == kItemize) {
            kiv::out_text("@itemize ");
            kiv::out_line(form % 2 == 1 ? "@bullet" : "@minus");
        } else if (kind == kEnumerate) {
            kiv::out_text("@enumerate ");
            kiv::out_line(form == 2 ? "a" : form == 4 ? "A" : "1");
        } else {
            kiv::out_line("@table @strong");
        }
        break;
    }
    case Format::ldoc:
        kiv::out_line(kind == kItemize ? "<itemize>" : kind == kEnumerate ? "<enum>" : "<descrip>");
        break;
    case Format::lyx:
        if (depth > 1) kiv::out_line("\\begin_deeper");
        break;
    case Format::ipf:
        if (kind == kItemize)
            kiv::out_line(lv.compact ? ":ul compact." : ":ul.");
        else if (kind == kEnumerate)
            kiv::out_line(lv.compact ? ":ol compact." : ":ol.");
        else
            kiv::out_line(lv.compact ? ":dl compact break=none tsize=4." : ":dl break=none tsize=4.");
        break;
    case Format::ps:
        if (kind != kDescription) kiv::out_line_printf("/off%d (000) addStrSpaceLeft", depth);
        break;
    default:
        break;
    }
    if (kiv::is_rtf_family(format()))
        lv.indent = 567;
    else
        lv.indent = (kind == kEnumerate && nesting == 3) ? 9 : 5;
}

void begin_label_list(int list_kind) {
    bool short_flag = false;
    std::string width = env_width_text(kiv::parameters(), short_flag);
    if (label_lists_as_description()) {
        begin_list(kDescription, short_flag);
        return;
    }
    if (!env_push(kLabelList, list_kind, short_flag)) return;
    ++env_stack.label_lists;
    int depth = env_stack.depth;
    Level& lv = env_stack.levels[depth];
    static constexpr const char* kTex[] = {"\\begin{xlist}", "\\begin{blist}", "\\begin{ilist}",
                                           "\\begin{tlist}"};
    switch (format()) {
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::tvh:
    case Format::drc: case Format::amg:
        lv.indent = static_cast<int>(width.size()) + 3;
        break;
    case Format::tex: case Format::pdf:
        kiv::out_text(kTex[list_kind]);
        kiv::out_line("{" + width + "}");
        if (lv.compact) write_compact_tex_lines();
        break;
    case Format::rtf: case Format::win: case Format::wh4: case Format::aqv:
        lv.indent = rtf_visible_width(width) * char_width();
        break;
    case Format::html: case Format::hh:
        kiv::out_line("<table>");
        break;
    case Format::info:
        kiv::out_line("@table @asis");
        break;
    case Format::lyx:
        if (depth > 1) kiv::out_line("\\begin_deeper");
        break;
    case Format::ipf:
        kiv::out_line_printf(lv.compact ? ":dl compact break=none tsize=%d."
                                        : ":dl break=none tsize=%d.",
                             static_cast<int>(width.size()) + 4);
        break;
    default:
        break;
    }
}

// The label of an !item line.
struct ItemLabel {
    bool present = false;
    std::string text;  // without its brackets, "!]" turned into "]"
};

// Position of the first "]" not preceded by "!", from `from`; npos when there is none.
size_t closing_bracket(std::string_view word, size_t from) {
    for (size_t i = from; i < word.size(); ++i)
        if (word[i] == ']' && (i == 0 || word[i - 1] != '!')) return i;
    return std::string_view::npos;
}

// Reads the bracketed label that follows "!item" and removes its words from the list. Text
// behind the closing bracket of the label's last word stays as the first word of the item.
ItemLabel read_label(kiv::Words& words) {
    ItemLabel label;
    if (words.size() < 2 || words[1].empty() || words[1][0] != '[') return label;
    label.present = true;
    std::string collected;
    std::string rest;
    size_t last = 1;
    size_t from = 1;  // skip the opening bracket
    for (;;) {
        size_t close = closing_bracket(words[last], from);
        if (close != std::string::npos) {
            collected += words[last].substr(0, close);
            rest = words[last].substr(close + 1);
            break;
        }
        collected += words[last];
        if (last + 1 >= words.size()) {
            msg::msg_error("unexpected end of line in command");
            break;
        }
        collected += ' ';
        ++last;
        from = 0;
    }
    words.erase(1, last + 1);
    if (!rest.empty()) words.insert(1, rest);
    label.text = collected.substr(1);
    str::replace_all(label.text, "!]", "]");
    return label;
}

std::string wrapped(std::string_view text, unsigned char on, unsigned char off) {
    return str::concat({sty::sty_marker(on), text, sty::sty_marker(off)});
}

std::string bold(std::string_view text) { return wrapped(text, sty::bold_on, sty::bold_off); }

// The label in the style of its label list (xlist plain, tlist plain unless `typewriter`).
std::string list_styled(std::string_view text, int list_kind, bool typewriter) {
    switch (list_kind) {
    case kBlist: return bold(text);
    case kIlist: return wrapped(text, sty::italic_on, sty::italic_off);
    case kTlist:
        return typewriter ? wrapped(text, sty::typewriter_on, sty::typewriter_off)
                          : std::string(text);
    default: return std::string(text);
    }
}

void unescape(std::string& text) { str::replace_all(text, "!/", "!"); }

const std::string& bullet(int nesting) {
    static const std::string none;
    if (nesting < 1 || nesting > kBullets) return none;
    return env_stack.bullets[nesting];
}

// The form of an ST-Guide label that must not be auto-linked.
std::string stg_ignore_label(std::string_view text) {
    std::string cooked(text);
    remove_style_markers(cooked);
    str::replace_all(cooked, "\"", "\\\"");
    str::replace_all(cooked, "@@", "@");
    return str::strf("@{\"%s\" ignore}", cooked.c_str());
}

std::string stg_visible(std::string_view text) {
    std::string v(text);
    remove_style_markers(v);
    str::replace_all(v, "@@", "@");
    return v;
}

std::string protected_word(std::string_view finished, std::string_view visible) {
    std::string word;
    word = par::par_store(finished, visible);  // empty when the table is full
    return word;
}

// n blanks at the end of the word; none for n of 0 or less.
void append_blanks(std::string& word, int n) {
    if (n > 0) word.append(static_cast<size_t>(n), ' ');
}

std::string text_item(const Level& lv, const ItemLabel& label, const std::string& number) {
    int n = env_total_indent();
    bool stg_plain = format() == Format::stg && !kiv::settings.autoref_items;
    std::string word;
    // A label stands one blank in from the margin of the enclosing levels.
    auto start_label = [&word] {
        word += ' ';
        append_blanks(word, env_parent_indent());
    };
    switch (lv.kind) {
    case kItemize:
        if (n > 1) {
            const std::string& b = bullet(env_stack.itemize);
            append_blanks(word, n - 2);
            word += b.empty() ? ' ' : b[0];
        }
        break;
    case kEnumerate: {
        // A number too long to stand in front of the text pushes the text right.
        append_blanks(word, n - 1 - static_cast<int>(number.size()));
        word += number;
        break;
    }
    case kDescription:
        if (!label.present) break;
        start_label();
        if (stg_plain) {
            std::string finished = "@{B}" + stg_ignore_label(label.text) + "@{b}";
            word += protected_word(finished, stg_visible(label.text));
        } else {
            word += bold(label.text);
        }
        break;
    case kLabelList: {
        std::string measured = format() == Format::stg ? stg_visible(label.text) : label.text;
        int filler = lv.indent - 2 - kiv::visible_length(measured);
        start_label();
        if (stg_plain) {
            std::string finished = stg_ignore_label(label.text);
            if (lv.list_kind == kBlist) finished = "@{B}" + finished + "@{b}";
            if (lv.list_kind == kIlist) finished = "@{I}" + finished + "@{i}";
            word += protected_word(finished, measured);
        } else {
            word += list_styled(label.text, lv.list_kind, false);
        }
        append_blanks(word, filler);
        break;
    }
    default:
        word = label.text;
        break;
    }
    if (kiv::switches.use_justification) str::string_replace_char(word, ' ', sty::kProtectedSpace);
    return word;
}

void convert_rtf_label(std::string& text) {
    if (format() == Format::rtf) {
        sty::sty_convert_rtf(text);
        chr::rtf_control_spacing(text);
        unescape(text);
    } else {
        sty::sty_convert_win(text);
        unescape(text);
        if (kiv::settings.autoref_items) toc::auto_references(text);
    }
}

// The part of an item text that is written: a NUL byte ends it.
std::string_view up_to_nul(const std::string& text) { return std::string_view(text.c_str()); }

// "\tx<n>" and the like: a control word with its number.
void append_control(std::string& out, std::string_view word, int number) {
    out += word;
    str::append_int(out, number);
}

// The paragraph start of an itemize or enumerate item at total indent n: a right tab for the
// bullet or number, a tab to the text, and the hanging indent.
void append_rtf_listed_start(std::string& out, bool itemize, int n) {
    out += itemize ? "\\pard\\ \\tqr" : "\\pard\\tqr";
    append_control(out, "\\tx", n - 167);
    append_control(out, "\\tx", n);
    append_control(out, "\\li", n);
    append_control(out, "\\fi-", n);
    out += "\\qj\\tab ";
}

// Whether the text holds a byte from 0x17 to 0x1B: the tilde marks, the protected space, the
// soft hyphen, ESC.
bool holds_marker_byte(std::string_view text) {
    for (char c : text)
        if (c >= 0x17 && c <= 0x1B) return true;
    return false;
}

// The markup an item begins with in HTML and RTF, written by the paragraph writer ahead of the
// item's first line, where word 0, left empty, stood. A text holding a marker byte (a tilde
// mark of the label, ...), which the steps of a finished line change, stands in the line as
// a protected word instead; so does one ending in a blank outside RTF, which those steps
// would cut at the end of a line.
std::string handed_markup(std::string_view finished, std::string_view visible) {
    kiv::set_item_markup({});  // an item before, whose paragraph was not written, may have left one
    if (!holds_marker_byte(finished) &&
        (kiv::is_rtf_family(format()) || finished.empty() || finished.back() != ' ')) {
        kiv::set_item_markup(finished);
        return {};
    }
    return protected_word(finished, visible);
}

std::string rtf_item(Level& lv, const ItemLabel& label, const std::string& number) {
    int n = env_total_indent();
    // Built in one buffer kept from item to item: the protected word takes its own copy.
    static std::string finished;
    finished.clear();
    switch (lv.kind) {
    case kItemize:
        // Every item of the level looks the same: its start holds the bullet too.
        if (lv.item_start.empty()) {
            append_rtf_listed_start(lv.item_start, true, n);
            lv.item_start += up_to_nul(bullet(env_stack.itemize));
            lv.item_start += "\\tab";
        }
        return handed_markup(lv.item_start, label.text);
    case kEnumerate:
        if (lv.item_start.empty()) append_rtf_listed_start(lv.item_start, false, n);
        finished += lv.item_start;
        finished += up_to_nul(number);
        finished += "\\tab";
        break;
    case kDescription: {
        std::string text = label.present ? bold(label.text) : "";
        convert_rtf_label(text);
        append_control(finished, "\\pard\\li", n);
        finished += "\\fi-567\\qj ";
        finished += up_to_nul(text);
        break;
    }
    case kLabelList: {
        std::string text = label.text;
        convert_rtf_label(text);
        append_control(finished, "\\pard\\li", n);
        append_control(finished, "\\fi-", lv.indent);
        append_control(finished, "\\tx", n);
        finished += "\\qj ";
        if (lv.list_kind == kBlist) text = "{\\b " + text + "}";
        if (lv.list_kind == kIlist) text = "{\\i " + text + "}";
        if (lv.list_kind == kTlist) text = "{\\f1 " + text + "}";
        finished += up_to_nul(text);
        finished += "\\tab";
        break;
    }
    default:
        return label.text;
    }
    return handed_markup(finished, label.text);
}

void convert_html_label(std::string& text) {
    unescape(text);
    if (kiv::settings.autoref_items) toc::auto_references(text);
    sty::sty_convert(text);
}

std::string html_item(Level& lv, const ItemLabel& label) {
    std::string finished;
    switch (lv.kind) {
    case kItemize: case kEnumerate:
        if (!lv.first_item) kiv::out_line("</li>");
        finished = "<li>";
        break;
    case kDescription:
        if (label.present) {
            std::string text = bold(label.text);
            convert_html_label(text);
            finished = "<dt>" + text + "</dt><dd>";
        } else {
            finished = "<dt>&nbsp;</dt><dd>";
        }
        break;
    case kLabelList: {
        std::string open = toc::html_font_open();
        std::string close = toc::html_font_close();
        if (!lv.first_item) kiv::out_line(close + "</td></tr>");
        if (label.present) {
            std::string text = list_styled(label.text, lv.list_kind, true);
            convert_html_label(text);
            finished = "<tr><td nowrap valign=top>" + open + text + close +
                       "</td><td valign=top>" + open;
        } else {
            finished = "<tr><td>&nbsp;</td><td>" + open;
        }
        env_stack.html_list_table = true;
        break;
    }
    default:
        return label.text;
    }
    return handed_markup(finished, label.text);
}

// A label on a ".B" request line: the request makes it bold, so its own style markers go;
// what the paragraph writer would do to a word is done here.
std::string nroff_label(std::string text) {
    remove_style_markers(text);
    unescape(text);
    str::delete_all(text, std::string(1, kiv::kSoftHyphen));
    str::string_replace_char(text, kiv::kProtectedSpace, ' ');
    chr::tilde_forms(text);
    return text;
}

std::string lyx_label(std::string text) {
    str::string_replace_char(text, ' ', '\x17');  // non-breaking spaces
    return text;
}

std::string other_item(const Level& lv, const ItemLabel& label, const std::string& number) {
    bool listed = lv.kind == kItemize || lv.kind == kEnumerate;
    bool labelled = lv.kind == kDescription || lv.kind == kLabelList;
    switch (format()) {
    case Format::tex: case Format::pdf: {
        if (!label.present) return "\\item";
        // A closing bracket inside the label must not end LaTeX's optional argument.
        if (label.text.find(']') != std::string::npos) return "\\item[{" + label.text + "}]";
        return "\\item[" + label.text + "]";
    }
    case Format::info:
        if (listed) return "@item ";
        // A table item needs an argument: an empty label is written as an empty @w{}.
        if (labelled) return "@item " + (label.text.empty() ? "@w{}" : label.text) + "\n";
        break;
    case Format::ldoc:
        if (listed) return "<item>";
        if (labelled) return label.present ? "<tag>" + label.text + "</tag>" : "<tag> </tag>";
        break;
    case Format::lyx:
        if (lv.kind == kItemize || lv.kind == kEnumerate) {
            kiv::out_line(lv.kind == kItemize ? "\\layout Itemize" : "\\layout Enumerate");
            kiv::out_line("");
            return "";
        }
        if (lv.kind == kDescription) {
            kiv::out_line("\\layout Description");
            kiv::out_line("");
            return lyx_label(label.text);
        }
        if (lv.kind == kLabelList) {
            kiv::out_line("\\layout List");
            kiv::out_line("");
            std::string text = lyx_label(label.text);
            if (lv.list_kind == kBlist) return "\\series bold " + text + "\\series default ";
            if (lv.list_kind == kIlist) return "\\shape italic " + text + "\\shape default ";
            return text;
        }
        break;
    case Format::nroff:
        // The requests go out as lines of their own here: inside the paragraph they would
        // get the protection that keeps text lines from reading as requests.
        kiv::out_line(".TP");
        if (lv.kind == kItemize) kiv::out_line(".B o");
        if (lv.kind == kEnumerate) kiv::out_line(".B " + number);
        if (labelled && label.present) kiv::out_line(".B " + nroff_label(label.text));
        return "";
    case Format::ipf:
        if (listed) return ":li.";
        if (lv.kind == kDescription) return ":dt." + bold(label.text) + "\n:dd.";
        if (lv.kind == kLabelList)
            return ":dt." + list_styled(label.text, lv.list_kind, true) + "\n:dd.";
        break;
    case Format::ps:
        if (lv.kind == kItemize) {
            // The offset name is that of the list's own level, as its begin line defined it.
            int nesting = env_stack.itemize;
            if (nesting < 1 || nesting > kBullets) return "";
            std::string item = (nesting == 2 || nesting == 6) ? ")\n/dagger off" : ")\n/bullet off";
            str::append_int(item, env_stack.depth);
            item += " writeBulletLeft\n(";
            return item;
        }
        if (lv.kind == kEnumerate) {
            std::string item = ")\n(";
            str::append_int(item, lv.counter);
            item += ".) off";
            str::append_int(item, env_stack.depth);
            item += " writeBeforeLeft\n(";
            return item;
        }
        // Description and label-list items begin a line of their own, as a forced line
        // break does, with the label in the list's style; without that, compact items run
        // into each other.
        if (labelled) {
            std::string styled;
            if (label.present)
                styled = lv.kind == kDescription ? bold(label.text)
                                                 : list_styled(label.text, lv.list_kind, true);
            return ") kivshow newline\n(" + styled;
        }
        break;
    default:
        break;
    }
    return label.text;
}

bool uses_number_label() {
    return is_text_format(format()) || kiv::is_rtf_family(format()) || format() == Format::nroff;
}

}  // namespace

std::string env_enumerate_label(int& counter, int nesting) {
    auto letter = [&counter](char first) {
        if (counter > 26) {
            msg::msg_error("too many items inside enumeration");
            counter = 1;
        }
        return static_cast<char>(first + counter - 1);
    };
    std::string label;
    switch (nesting) {
    case 2: case 6:
        label += '(';
        label += letter('a');
        label += ')';
        break;
    case 3: label = str::itoroman(counter) + "."; break;
    case 4:
        label += letter('A');
        label += '.';
        break;
    default:
        str::append_int(label, counter);
        label += '.';
        break;
    }
    return label;
}

std::string env_width_text(std::string_view argument, bool& short_flag) {
    std::string text(argument);
    str::delete_once(text, "[");
    str::delete_last(text, "]");
    short_flag = str::contains(text, "!short");
    if (short_flag) {
        if (text == "!short" || str::starts_with(text, "!short "))
            text.erase(0, text.size() > 6 ? 7 : 6);
        else
            str::delete_once(text, " !short");
    }
    remove_style_markers(text);
    str::delete_all(text, "!-");
    str::replace_all(text, "!/", "!");
    return text;
}

void end_list(int kind, int list_kind) {
    if (nesting_counter(kind) == 0)
        msg::msg_error("'%s' without '%s'", list_command(kind, list_kind, false),
                       list_command(kind, list_kind, true));
    if (env_stack.depth == 0) return;
    const Level& lv = env_stack.levels[env_stack.depth];
    bool is_list = lv.kind >= kItemize && lv.kind <= kLabelList;
    if (is_list && (lv.kind != kind || (kind == kLabelList && lv.list_kind != list_kind)))
        msg::msg_error("'%s' followed by '%s'", begin_command_of(lv),
                       list_command(kind, list_kind, false));
    close_innermost();
}

void finish_list(int kind, int list_kind) {
    int& counter = nesting_counter(kind);
    if (counter > 0) --counter;
    int closed = env_stack.depth + 1;

    static constexpr const char* kTex[] = {"\\end{xlist}\n", "\\end{blist}\n", "\\end{ilist}\n",
                                           "\\end{tlist}\n"};
    switch (format()) {
    case Format::tex: case Format::pdf:
        if (kind == kItemize) kiv::out_line("\\end{itemize}\n");
        if (kind == kEnumerate) kiv::out_line("\\end{enumerate}\n");
        if (kind == kDescription) kiv::out_line("\\end{description}\n");
        if (kind == kLabelList) kiv::out_line(kTex[list_kind >= 0 && list_kind <= 3 ? list_kind : 0]);
        break;
    case Format::rtf: case Format::win: case Format::wh4: case Format::aqv:
        if (env_stack.depth == 0) kiv::out_line("\\pard\\");
        break;
    case Format::html: case Format::hh:
        if (kind == kItemize) kiv::out_line("</li>\n</ul>");
        if (kind == kEnumerate) kiv::out_line("</li>\n</ol>");
        if (kind == kDescription) kiv::out_line("</dl>");
        if (kind == kLabelList) {
            kiv::out_line(toc::html_font_close() + "</td></tr></table>");
            // An enclosing label list keeps its table open.
            env_stack.html_list_table = false;
            for (int i = 1; i <= env_stack.depth; ++i)
                if (env_stack.levels[i].kind == kLabelList) env_stack.html_list_table = true;
        }
        break;
    case Format::info:
        if (kind == kItemize) kiv::out_line("@end itemize\n");
        if (kind == kEnumerate) kiv::out_line("@end enumerate\n");
        if (kind == kDescription || kind == kLabelList) kiv::out_line("@end table");
        break;
    case Format::ldoc:
        if (kind == kItemize) kiv::out_line("</itemize>");
        if (kind == kEnumerate) kiv::out_line("</enum>");
        if (kind == kDescription) kiv::out_line("</descrip>");
        break;
    case Format::lyx:
        if (env_stack.depth >= 1) kiv::out_line("\\end_deeper");
        break;
    // The text after a list goes back to the margin of the enclosing item, or to the page's.
    case Format::nroff: kiv::out_line(list_open_below(env_stack.depth + 1) ? ".RE" : ".PP"); break;
    case Format::ipf:
        if (kind == kItemize) kiv::out_line(":eul.");
        if (kind == kEnumerate) kiv::out_line(":eol.");
        if (kind == kDescription || kind == kLabelList) kiv::out_line(":edl.");
        break;
    case Format::ps:
        if (kind == kItemize || kind == kEnumerate) {
            kiv::out_line_printf("off%d subOffFromLeft", closed);
            kiv::out_line("newline");
        }
        break;
    default:
        break;
    }
    env_blank_after(closed);
}

void cmd_begin_itemize() { begin_list(kItemize, short_in_first_argument()); }
void cmd_begin_enumerate() { begin_list(kEnumerate, short_in_first_argument()); }
void cmd_begin_description() { begin_list(kDescription, short_in_first_argument()); }
void cmd_end_itemize() { end_list(kItemize, 0); }
void cmd_end_enumerate() { end_list(kEnumerate, 0); }
void cmd_end_description() { end_list(kDescription, 0); }

void cmd_begin_xlist() { begin_label_list(kXlist); }
void cmd_begin_blist() { begin_label_list(kBlist); }
void cmd_begin_ilist() { begin_label_list(kIlist); }
void cmd_begin_tlist() { begin_label_list(kTlist); }

namespace {
void end_label_list(int list_kind) {
    if (label_lists_as_description())
        end_list(kDescription, 0);
    else
        end_list(kLabelList, list_kind);
}
}  // namespace

void cmd_end_xlist() { end_label_list(kXlist); }
void cmd_end_blist() { end_label_list(kBlist); }
void cmd_end_ilist() { end_label_list(kIlist); }
void cmd_end_tlist() { end_label_list(kTlist); }

void cmd_item() {
    auto& words = kiv::word_list.words;
    if (words.empty()) words.push_back({});
    if (!env_in_list()) msg::msg_error("'!item' outside environment");
    Level& lv = env_stack.levels[env_stack.depth];
    lv.first_paragraph = true;
    kiv::word_list.item_begins = true;
    ItemLabel label = read_label(words);

    std::string number;
    if (lv.kind == kEnumerate) {
        ++lv.counter;
        if (uses_number_label()) number = env_enumerate_label(lv.counter, env_stack.enumerate);
    }
    // Without a list innermost (outside every list, or a block innermost) nothing gives the
    // item its form: the label stays as text, and no list markup is written to stand alone.
    if (lv.kind < kItemize || lv.kind > kLabelList) {
        kiv::set_item_markup({});
        words.set(0, label.text);
    }
    else if (is_text_format(format()))
        words.set(0, text_item(lv, label, number));
    else if (kiv::is_rtf_family(format()))
        words.set(0, rtf_item(lv, label, number));
    else if (kiv::is_html(format()))
        words.set(0, html_item(lv, label));
    else
        words.set(0, other_item(lv, label, number));
    lv.first_item = false;
}

}  // namespace env
