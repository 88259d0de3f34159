// Block lines: tab expansion and the comment lines of the formats the end-to-end cases miss.
#include <gtest/gtest.h>

#include <string>

#include "kiv/verbatim.h"
#include "para_capture.h"

namespace {

using kiv::Format;

TEST(ExpandTabs, ToTheNextMultipleOfTheWidthAndNeverCut) {
    struct Case {
        std::string in;
        int width;
        std::string want;
    };
    const Case cases[] = {
        {"\tx", 4, "    x"},
        {"ab\tc", 4, "ab  c"},
        {"abcd\tc", 4, "abcd    c"},
        {"a\tb", 0, "a\tb"},  // width 0 leaves tabs alone
        {std::string(2000, 'v') + "\tw", 8, std::string(2000, 'v') + std::string(8, ' ') + "w"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        kiv::expand_tabs(s, c.width);
        EXPECT_EQ(s, c.want) << c.in.substr(0, 10) << " width " << c.width;
    }
}

TEST(CommentLine, FormatsWithoutAnEndToEndCase) {
    struct Case {
        Format format;
        std::string want;  // empty: nothing written
    };
    const Case cases[] = {
        {Format::drc, "%%* a */ b\n"},
        {Format::amg, "@REM a */ b\n"},
        {Format::rtf, ""},
    };
    for (const Case& c : cases) {
        para_test::Capture cap(c.format);
        kiv::write_comment_line("a */ b");
        EXPECT_EQ(cap.output(), c.want) << static_cast<int>(c.format);
    }
}

}  // namespace
