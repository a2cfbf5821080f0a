/*
 * Runs fixed inputs through case-blind text search and comparison, the UTF-8 check with its
 * Windows-1252 conversion, and the number helpers; the tests share no state.
 */
#include "base/arith.h"
#include "base/text.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(Text, CaseInsensitiveSearch)
{
    EXPECT_EQ(findIgnoreCase("Hello World", "WORLD"), 6u);
    // The start offset skips the match at 0, yet the result still counts from the beginning of the
    // text.
    EXPECT_EQ(findIgnoreCase("abcabc", "ABC", 1), 3u);
    EXPECT_EQ(findIgnoreCase("abc", "abcd"), std::string_view::npos);
    EXPECT_TRUE(equalsIgnoreCase("Hauptbild", "HAUPTBILD"));
    EXPECT_FALSE(equalsIgnoreCase("Hauptbild", "Hauptbil"));
}

TEST(Text, Windows1252TextsBecomeUtf8)
{
    EXPECT_TRUE(isValidUtf8("Grüße"));
    // Split after \xDF because a hex escape takes in every hex digit that follows, and the e would
    // become part of it.
    const std::string cp1252 = "Gr\xFC\xDF" "e \x80";
    EXPECT_FALSE(isValidUtf8(cp1252));
    EXPECT_EQ(textFromFile(cp1252), "Grüße €");
    EXPECT_EQ(textFromFile("plain"), "plain");
    EXPECT_FALSE(isValidUtf8("\xC0\x80")) << "overlong form";
}

TEST(Arith, RoundsHalvesToEven)
{
    EXPECT_EQ(roundEven(2.5), 2);
    EXPECT_EQ(roundEven(3.5), 4);
    EXPECT_EQ(roundEven(-2.5), -2);
    EXPECT_EQ(roundEven(1920.5), 1920);
    EXPECT_EQ(leadingNumber("12abc"), 12);
    EXPECT_EQ(leadingNumber(" -3"), -3);
    EXPECT_EQ(leadingNumber("abc"), 0);
}

}  // namespace
}  // namespace zelo
