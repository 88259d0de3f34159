#include <gtest/gtest.h>

#include "str/str.h"

TEST(Str, Placeholder) { EXPECT_EQ(str::itoroman(1999), "mcmxcix"); }
