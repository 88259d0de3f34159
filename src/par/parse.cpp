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

// The structure of the placeholder at `pos`: "(!" name, then separators and bracketed
// parameters, then ")". A placeholder inside a parameter or separator ("(!B)", a nested link)
// is skipped as a unit, so its brackets and parenthesis do not end the outer one; a byte after
// "!" never counts. Inside brackets a ")" is text. Fills `out` when given; returns the number
// of parameters and sets `end` to the closing ")", or -1 when the line ends first.
int scan(std::string_view line, size_t pos, size_t name_length, ParseState* out, size_t& end) {
    int params = 0;
    int depth = 0;          // nested placeholders open
    bool inside = false;    // within the brackets of a parameter
    size_t part = pos + 2 + name_length;  // start of the current separator or parameter
    for (size_t i = part; i < line.size(); ++i) {
        const char c = line[i];
        if (line[i - 1] == '!' && (c == ')' || c == ']' || c == '[')) continue;
        if (c == '(' && i + 1 < line.size() && line[i + 1] == '!') {
            ++depth;
            ++i;
            continue;
        }
        if (depth > 0) {
            if (c == ')') --depth;
            continue;
        }
        if (!inside && c == '[') {
            if (out) out->separators.emplace_back(line.substr(part, i - part));
            inside = true;
            part = i + 1;
        } else if (inside && c == ']') {
            if (out) out->params.emplace_back(line.substr(part, i - part));
            ++params;
            inside = false;
            part = i + 1;
        } else if (!inside && c == ')') {
            if (out) {
                out->separators.emplace_back(line.substr(part, i - part));
                out->whole.assign(line.substr(pos, i + 1 - pos));
                out->start = pos;
            }
            end = i;
            return params;
        }
    }
    msg::msg_error("unexpected end of line in command");
    return -1;
}

int count_params_at(std::string_view line, size_t pos, size_t name_length) {
    size_t end = 0;
    return scan(line, pos, name_length, nullptr, end);
}

int par_count_params(std::string_view name, std::string_view line, size_t from) {
    size_t pos = find_name(line, name, from);
    if (pos == std::string_view::npos) return 0;
    int n = count_params_at(line, pos, name.size());
    return n < 0 ? 0 : n;
}

// Parameters beyond `count` stay in the last separator.
int par_parse(std::string_view line, std::string_view name, int count, size_t from) {
    ParseState& ps = parse_state;
    const bool line_recoded = ps.line_recoded;  // belongs to the line, not to one placeholder
    ps = ParseState{};
    ps.line_recoded = line_recoded;
    size_t pos = find_name(line, name, from);
    if (pos == std::string_view::npos || count < 1) return 0;
    size_t end = 0;
    const int n = scan(line, pos, name.size(), &ps, end);
    if (n < count) {
        ps = ParseState{};
        ps.line_recoded = line_recoded;
        return 0;
    }
    if (n > count) {
        // The text from the end of parameter `count` to the ")" is the last separator.
        size_t at = pos + 2 + name.size();
        for (size_t k = 0; k < static_cast<size_t>(count); ++k)
            at += ps.separators[k].size() + ps.params[k].size() + 2;
        ps.params.resize(static_cast<size_t>(count));
        ps.separators.resize(static_cast<size_t>(count));
        ps.separators.emplace_back(line.substr(at, end - at));
    }
    return count;
}

int par_parse_rebuild(std::string_view line, std::string_view name, int count, size_t from) {
    if (par_parse(line, name, count, from) == 0) return 0;
    for (std::string& p : parse_state.params) unescape(p);
    return count;
}

}  // namespace par
