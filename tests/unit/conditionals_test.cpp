#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/reader.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "reader_fixture.h"

namespace {

using kiv::Format;
using kiv::Pass;
using Lines = std::vector<std::string>;

class ConditionalKeywords : public ReaderFixture {
protected:
    // The lines that are neither conditional lines nor suppressed, after pass 1's test.
    static Lines shown(const Lines& lines) {
        kiv::reset_conditionals();
        Lines out;
        for (std::string line : lines) {
            kiv::check_conditional(line, Pass::pass1);
            if (!line.empty() && !kiv::pass_state(Pass::pass1).ignoring) out.push_back(line);
        }
        return out;
    }
};

// Of several keywords in one line the one first in the keyword order decides, wherever it
// stands in the line; style placeholders with lower-case letters are no keywords.
TEST_F(ConditionalKeywords, TheFirstInKeywordOrderDecides) {
    struct Case {
        Lines lines, want;
    };
    const Case cases[] = {
        {{"!endif, then !ifdest [html]", "a", "!endif", "b"}, {"b"}},
        {{"!begin_ignore !if [asc]", "a", "!endif"}, {"a"}},
        {{"!else or !ifndest [asc]", "a", "!endif", "b"}, {"b"}},
        {{"(!i)x(!b) !ifdest [asc]", "a", "(!b)(!i) !endif", "b"}, {"a", "b"}},
        {{"(!b) (!i) (!e) !", "(!be)"}, {"(!b) (!i) (!e) !", "(!be)"}},
    };
    kiv::options.format = Format::asc;
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.lines), c.want) << c.lines[0];
        EXPECT_FALSE(kiv::conditionals_open()) << c.lines[0];
    }
    EXPECT_EQ(msg::msg_get_errors(), 0);
}

}  // namespace
