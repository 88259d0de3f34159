// The conditional commands: !ifdest, !ifndest, !iflang, !ifnlang, !ifos, !ifnos, !ifset,
// !ifnset, !if, !begin_ignore, !else, !endif, !end_ignore. A keyword anywhere in a line makes
// it a conditional line; the whole line is the list that is tested.
#include <iterator>
#include <string_view>

#include "kiv/lists.h"
#include "kiv/paragraph.h"
#include "kiv/reader.h"
#include "msg/msg.h"

namespace kiv {

namespace {

enum class Cond { ifdest, ifndest, iflang, ifnlang, ifos, ifnos, ifset, ifnset, if_any, ignore,
                  else_, endif };

struct Keyword {
    std::string_view word;
    Cond cond;
};

// Searched in this order and the first found decides, so "!if" also catches every other word
// that begins with it.
constexpr Keyword kKeywords[] = {
    {"!ifdest", Cond::ifdest},   {"!ifndest", Cond::ifndest},
    {"!iflang", Cond::iflang},   {"!ifnlang", Cond::ifnlang},
    {"!ifos", Cond::ifos},       {"!ifnos", Cond::ifnos},
    {"!ifset", Cond::ifset},     {"!ifnset", Cond::ifnset},
    {"!if", Cond::if_any},       {"!begin_ignore", Cond::ignore},
    {"!else", Cond::else_},      {"!endif", Cond::endif},
    {"!end_ignore", Cond::endif},
};

static_assert(kKeywords[8].cond == Cond::if_any && kKeywords[9].cond == Cond::ignore &&
              kKeywords[10].cond == Cond::else_ && std::size(kKeywords) == 13);

// Whether the lines of a level opened by this line are suppressed.
bool suppresses(Cond c, std::string_view line) {
    switch (c) {
    case Cond::ifdest: return !format_list_matches(line);
    case Cond::ifndest: return format_list_matches(line);
    case Cond::iflang: return !language_list_matches(line);
    case Cond::ifnlang: return language_list_matches(line);
    case Cond::ifos: return !system_list_matches(line);
    case Cond::ifnos: return system_list_matches(line);
    case Cond::ifset: return !symbol_matches(line);
    case Cond::ifnset: return symbol_matches(line);
    case Cond::if_any:
        return !(format_list_matches(line) || language_list_matches(line) ||
                 system_list_matches(line) || symbol_matches(line));
    default: return true;
    }
}

void open_level(bool ignore) {
    ReaderState& r = reader_state;
    if (r.refused_conditionals > 0 || r.conditionals.size() >= kMaxConditionals) {
        // Refused: its lines stay suppressed up to its own !endif, so the outer levels keep
        // their pairing.
        if (r.refused_conditionals == 0) msg::msg_error("too many conditional levels used");
        ++r.refused_conditionals;
        return;
    }
    r.conditionals.push_back({ignore, std::string(current_file_name()), current_line_number()});
}

void else_level() {
    ReaderState& r = reader_state;
    if (r.refused_conditionals > 0) return;
    if (r.conditionals.empty()) {
        msg::msg_error("!else without !if...");
        return;
    }
    r.conditionals.back().ignore = !r.conditionals.back().ignore;
}

void close_level() {
    ReaderState& r = reader_state;
    if (r.refused_conditionals > 0) {
        --r.refused_conditionals;
        return;
    }
    if (r.conditionals.empty()) {
        msg::msg_error("!endif without !if...");
        return;
    }
    r.conditionals.pop_back();
}

bool any_suppressing() {
    if (reader_state.refused_conditionals > 0) return true;
    for (const ConditionalLevel& l : reader_state.conditionals)
        if (l.ignore) return true;
    return false;
}

// The keywords that can begin at a "!" followed by these two bytes, as a range of the table:
// every keyword begins with "!if", "!be", "!el" or "!en".
struct KeywordRange {
    size_t first = 0, end = 0;
};

KeywordRange keywords_starting(char second, char third) {
    if (second == 'i' && third == 'f') return {0, 9};     // !ifdest ... !if
    if (second == 'b' && third == 'e') return {9, 10};    // !begin_ignore
    if (second == 'e' && third == 'l') return {10, 11};   // !else
    if (second == 'e' && third == 'n') return {11, 13};   // !endif, !end_ignore
    return {};
}

// The keyword that decides the line: of all keywords found anywhere in it, the one first in
// the table. One scan visits each "!" once and tries only the keywords that can begin there.
const Keyword* deciding_keyword(std::string_view line) {
    const Keyword* best = nullptr;
    for (size_t i = line.find('!'); i != std::string_view::npos; i = line.find('!', i + 1)) {
        if (i + 2 >= line.size()) break;
        const KeywordRange range = keywords_starting(line[i + 1], line[i + 2]);
        const std::string_view rest = line.substr(i);
        for (size_t k = range.first; k < range.end; ++k) {
            if (best && &kKeywords[k] >= best) break;
            if (rest.starts_with(kKeywords[k].word)) {
                best = &kKeywords[k];
                break;
            }
        }
        if (best == &kKeywords[0]) break;
    }
    return best;
}

}  // namespace

void check_conditional(std::string& line, Pass pass) {
    const Keyword* found = deciding_keyword(line);
    if (!found) return;

    switch (found->cond) {
    case Cond::else_: else_level(); break;
    case Cond::endif: close_level(); break;
    default: open_level(suppresses(found->cond, line)); break;
    }
    pass_state(pass).ignoring = any_suppressing();
    if (pass == Pass::pass2) end_paragraph(true);
    line.clear();
}

void reset_conditionals() {
    reader_state.conditionals.clear();
    reader_state.refused_conditionals = 0;
    for (PassState& p : reader_state.passes) p.ignoring = false;
}

bool conditionals_open() { return !reader_state.conditionals.empty(); }

std::string innermost_conditional_file() {
    const auto& levels = reader_state.conditionals;
    return levels.empty() ? std::string() : levels.back().file;
}

unsigned innermost_conditional_line() {
    return reader_state.conditionals.empty() ? 0 : reader_state.conditionals.back().line;
}

}  // namespace kiv
