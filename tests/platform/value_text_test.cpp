/*
 * Tests IsTrueText and TextToInteger, which turn settings text into a flag and a number.
 */
#include "platform/value_text.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace ks {
namespace {

TEST(ValueText, TrueTextIsUpperCaseTrueOnly) {
    // Any letter case of "true" counts, but a surrounding blank, another word or a digit does not.
    for (const char* yes : {"true", "True", "TRUE", "tRuE"}) EXPECT_TRUE(IsTrueText(yes)) << yes;
    for (const char* no : {"", "yes", "1", " true", "true ", "truex", "FALSE"})
        EXPECT_FALSE(IsTrueText(no)) << no;
}

TEST(ValueText, IntegersAreDecimal32BitOrAConversionErrorNamingTheText) {
    EXPECT_EQ(TextToInteger("0"), 0);
    EXPECT_EQ(TextToInteger("-15"), -15);
    EXPECT_EQ(TextToInteger("+7"), 7);
    EXPECT_EQ(TextToInteger("2147483647"), 2147483647);
    EXPECT_EQ(TextToInteger("-2147483648"), -2147483647 - 1);
    // One past the 32-bit maximum, a doubled sign, hex, a fraction and blanks are all refused. The
    // message quotes the text as given, even when it is empty.
    for (const char* bad : {"", "abc", "12a", " 1", "1 ", "2147483648", "+-1", "0x10", "1.5"}) {
        try {
            TextToInteger(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace ks
