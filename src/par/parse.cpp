// Finding placeholders with bracketed parameters and taking them apart.
#include "msg/msg.h"
#include "par/par.h"
#include "par/par_internal.h"

namespace par {

ParseState parse_state;

namespace {

// Position of the first "(!" + name at or after `from`, or npos.
size_t find_name(std::string_view line, std::string_view name, size_t from) {
    std::string key = "(!";
    key += name;
    return line.find(key, from);
}

void unescape(std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '!' && i + 1 < s.size() && (s[i + 1] == ')' || s[i + 1] == ']')) continue;
        out += s[i];
    }
    s.swap(out);
}

}  // namespace

// -1 when the line ends before the closing parenthesis.
int count_params_at(std::string_view line, size_t pos, size_t name_length) {
    int n = 0;
    for (size_t i = pos + 2 + name_length; i < line.size(); ++i) {
        const char c = line[i];
        if (line[i - 1] == '!') continue;
        if (c == ']') ++n;
        else if (c == ')') return n;
    }
    msg::msg_error("unexpected end of line in command");
    return -1;
}

int par_count_params(std::string_view name, std::string_view line, size_t from) {
    size_t pos = find_name(line, name, from);
    if (pos == std::string_view::npos) return 0;
    int n = count_params_at(line, pos, name.size());
    return n < 0 ? 0 : n;
}

int par_parse(std::string_view line, std::string_view name, int count, size_t from) {
    ParseState& ps = parse_state;
    ps = ParseState{};
    size_t pos = find_name(line, name, from);
    if (pos == std::string_view::npos || count < 0) return 0;
    ps.start = pos;
    ps.separators.resize(static_cast<size_t>(count) + 1);
    ps.params.resize(static_cast<size_t>(count));
    size_t i = pos + 2 + name.size();
    const size_t n = line.size();
    auto fail = [&ps] {
        msg::msg_error("unexpected end of line in command");
        ps = ParseState{};
        return 0;
    };
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
        size_t open = line.find('[', i);
        if (open == std::string_view::npos) return fail();
        ps.separators[k].assign(line.substr(i, open - i));
        i = open + 1;
        size_t close = i;
        while (close < n && !(line[close] == ']' && line[close - 1] != '!')) ++close;
        if (close >= n) return fail();
        ps.params[k].assign(line.substr(i, close - i));
        i = close + 1;
    }
    size_t close = i;
    while (close < n && !(line[close] == ')' && line[close - 1] != '!')) ++close;
    if (close >= n) return fail();
    ps.separators[static_cast<size_t>(count)].assign(line.substr(i, close - i));
    ps.whole.assign(line.substr(pos, close + 1 - pos));
    return count;
}

int par_parse_rebuild(std::string_view line, std::string_view name, int count, size_t from) {
    if (par_parse(line, name, count, from) == 0) return 0;
    for (std::string& p : parse_state.params) unescape(p);
    return count;
}

}  // namespace par
