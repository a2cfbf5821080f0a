// "pkonst", ReadLine, the layout files and the font table.
#include "screen/constants_file.h"
#include "screen/fonts_file.h"
#include "screen/layout_file.h"
#include "screen/line_reader.h"
#include "screen/number_text.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// Shared by all tests that use collector(), which only appends. A test that expects an empty list
// has to clear it first, or it sees messages left by an earlier one.
std::vector<DataMessage> collected;
DataMessageSink collector() { return [](const DataMessage& m) { collected.push_back(m); }; }

// Builds a name and number table from alternating name and number lines. The empty sink means that
// messages about bad lines are dropped here.
ObjektTabelle tableFrom(std::vector<std::string> pkonst)
{
    ObjektTabelle objekte;
    readConstantsFile(pkonst, objekte, {});
    return objekte;
}

TEST(ScreenNumberValue, NumberAtTheStartOfAText)
{
    EXPECT_EQ(numberValue("12"), 12);
    EXPECT_EQ(numberValue("  -3.5xyz"), -3.5);
    EXPECT_EQ(numberValue("+7"), 7);
    EXPECT_EQ(numberValue("1e2"), 100);
    // An exponent sign without digits is not part of the number, so the 12 before it still counts.
    EXPECT_EQ(numberValue("12e"), 12);
    EXPECT_EQ(numberValue(".5"), 0.5);
    EXPECT_EQ(numberValue("B_PLAY"), 0);
    EXPECT_EQ(numberValue(""), 0);
    EXPECT_EQ(numberValue("1e999"), 0) << "out of range reads as no number";
}

TEST(ScreenPkonst, PairsFillBothTablesAndTheObjects)
{
    // The pairs overlap on purpose: B_PLAY comes with two numbers, and 61 with two names. Each
    // direction of the lookup keeps its own first entry, so B_PLAY gives 61 while both 61 and 70
    // give B_PLAY.
    const auto objekte = tableFrom({"B_PLAY", "61", "  b_stop  ", "62.4", "B_PLAY", "70", "B_OTHER", "61", "H_INFO", "9"});
    EXPECT_EQ(objekte.nummer("b_play"), 61) << "names ignore case; the first number stays";
    EXPECT_EQ(objekte.nummer("B_STOP"), 62) << "name lines are trimmed, numbers rounded";
    EXPECT_EQ(objekte.name(61), "B_PLAY") << "the first name of a number stays";
    EXPECT_EQ(objekte.name(70), "B_PLAY");
    EXPECT_EQ(objekte.nummer("B_OTHER"), 61);
    EXPECT_EQ(objekte.objekt(62)->Name, "b_stop");
    // Unlike the two lookups, the object is overwritten by each pair. After the fourth pair object
    // 61 is called B_OTHER although name(61) is still B_PLAY.
    EXPECT_EQ(objekte.objekt(61)->Name, "B_OTHER") << "the object takes the name of its last pair";
    EXPECT_EQ(objekte.HoechsteObjektnummer, 70);
}

TEST(ScreenPkonst, NumbersOutsideTheObjectTableAreIgnored)
{
    // 2000 is the last number accepted. The pairs with 5000 and -4 leave no name behind and don't
    // raise the highest number, and reading goes on after them.
    const auto objekte = tableFrom({"B_FAR", "5000", "B_NEG", "-4", "B_LAST", "2000", "B_OK", "12"});
    EXPECT_FALSE(objekte.nummer("B_FAR"));
    EXPECT_FALSE(objekte.nummer("B_NEG"));
    EXPECT_EQ(objekte.nummer("B_LAST"), 2000);
    EXPECT_EQ(objekte.HoechsteObjektnummer, 2000);
}

TEST(ScreenReadLine, CommentsBlanksAndObjectNumbers)
{
    const auto objekte = tableFrom({"B_PLAY", "61", "B_STOP", "62"});
    collected.clear();
    LineReader reader({"B_PLAY (the play button)", "", "   ", "(only a comment)", "  42  ", "b_stop", "unknown"}, "seiten",
                      objekte, collector());
    std::string line;
    int nummer = -1;
    ASSERT_TRUE(reader.ReadLine(line, nummer));
    EXPECT_EQ(line, "B_PLAY");
    EXPECT_EQ(nummer, 61);
    EXPECT_EQ(reader.lineNumber(), 1);
    ASSERT_TRUE(reader.ReadLine(line, nummer));
    EXPECT_EQ(line, "42");
    // ReadLine writes the number only when the line names an object. A caller that needs to know
    // whether this line named one has to reset the number before the call.
    EXPECT_EQ(nummer, 61) << "a line that names no object keeps the number";
    EXPECT_EQ(reader.lineNumber(), 5);
    ASSERT_TRUE(reader.ReadLine(line, nummer));
    EXPECT_EQ(nummer, 62);
    ASSERT_TRUE(reader.ReadLine(line, nummer));
    EXPECT_EQ(line, "unknown");
    // The end is reported as soon as the last line with content has been read. One more call
    // returns false and also empties the text.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.ReadLine(line, nummer));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(collected.empty()) << "only bracketed names must be found";
}

TEST(ScreenLayout, FileNamesAndScaling)
{
    // A width that isn't in the list, whether 1600 or 0, falls back to the largest layout.
    for (const auto& [width, name] : std::vector<std::pair<int, std::string>>{
             {640, "k_640"}, {800, "k_800"}, {1024, "k_1024"}, {1152, "k_1152"}, {1280, "k_1280"}, {1600, "k_1280"}, {0, "k_1280"}})
        EXPECT_EQ(layoutFileName(width), name);
    struct Case { long long f; int factor; long long expected; };
    // The rule is (value x factor + 18) divided by 40, cut toward zero. 101 x 25 + 18 = 2543 gives
    // 63; -7 x 20 + 18 = -122 gives -3. Adding 18 and not 20 makes an exact half round down: 1 x
    // 20 + 18 = 38 gives 0, and 3 gives 1.
    for (const Case& c : {Case{101, 20, 50}, Case{101, 40, 101}, Case{101, 25, 63}, Case{1279, 32, 1023},
                          Case{0, 20, 0}, Case{-7, 20, -3}, Case{1, 20, 0}, Case{3, 20, 1}})
        EXPECT_EQ(scaleLayoutValue(c.f, c.factor), c.expected) << c.f << " x " << c.factor;
}

TEST(ScreenLayout, BlocksOfTenScaledCoordinates)
{
    auto objekte = tableFrom({"B_PLAY", "61", "B_TRACK", "3"});
    collected.clear();
    // A block is a name line and ten values. The blank line inside the first block is skipped and
    // takes no place, and 303.6 is rounded to 304 before scaling. B_TRACK has only four values, so
    // reading runs on into the lines of B_UNKNOWN.
    readLayoutFile({"B_PLAY (play)", "101", "202", "", "303.6", "4", "5", "6", "7", "8", "90", "100",
                    "B_TRACK", "40", "-7", "99999999", "12",
                    "B_UNKNOWN", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                   "k_640", 20, objekte, collector());
    EXPECT_TRUE(collected.empty());
    const auto& k = objekte.objekt(61)->Koordinaten;
    EXPECT_EQ(k[ZielX], 50);
    EXPECT_EQ(k[ZielY], 101);
    EXPECT_EQ(k[AusschnittPassivX], 152) << "304 x 20 + 18 = 6098, \\ 40";
    // Width and height are the last two of the ten values: 90 x 20 + 18 = 1818 gives 45, and 100
    // gives 50. The eleventh coordinate isn't in the file and stays 0.
    EXPECT_EQ(k[Breite], 45);
    EXPECT_EQ(k[Hoehe], 50);
    EXPECT_EQ(k[10], 0);
    const auto& t = objekte.objekt(3)->Koordinaten;
    EXPECT_EQ(t[0], 20);
    EXPECT_EQ(t[1], -3);
    EXPECT_EQ(t[2], 0) << "a value too large for a coordinate is skipped";
    // The skipped value still uses up its place: 12 lands in index 3, where 258 / 40 gives 6, and
    // index 2 keeps its 0.
    EXPECT_EQ(t[3], 6);
    EXPECT_EQ(t[9], 2) << "the short block took the next name line and four of its values";
    // After the overlong block a plain number stands where a name is expected. It names no object,
    // so the values behind it go to object 0, without a message.
    EXPECT_EQ(objekte.objekt(0)->Koordinaten[0], 3) << "the rest form a block of the unnamed object 0";
    EXPECT_EQ(objekte.HoechsteObjektnummer, 61);
}

TEST(ScreenLayout, The1280LayoutKeepsValues)
{
    auto objekte = tableFrom({"B_PLAY", "61"});
    // With factor 40 the rule gives (40 x v + 18) / 40, which is v again for these values, so
    // nothing is lost in the largest layout.
    readLayoutFile({"B_PLAY", "101", "202", "303", "404", "505", "606", "707", "808", "909", "1010"}, "k_1280", 40,
                   objekte, {});
    const std::array<std::int16_t, 11> expected{101, 202, 303, 404, 505, 606, 707, 808, 909, 1010, 0};
    EXPECT_EQ(objekte.objekt(61)->Koordinaten, expected);
}

TEST(ScreenFonts, GroupsFillTheTableColumnByColumn)
{
    std::vector<std::string> lines;
    for (int g = 0; g < 11; ++g) {
        // A group is six lines: name, weight, size, two offsets and a further value. The weight is
        // recognised in capitals as well, and the comment behind the name is cut off.
        for (const std::string& l : {std::string("Font") + std::to_string(g) + " (comment)", std::string(g % 2 ? "BOLD" : "normal"),
                                     std::to_string(8 + g) + ".5", std::to_string(g), "-" + std::to_string(g), std::string("7")})
            lines.push_back(l);
        lines.push_back("");
    }
    lines.insert(lines.end(), {"Broken", "bold", "9"});  // cut off by the end of the file
    SchriftTabelle table;
    readFontsFile(lines, table, ObjektTabelle{}, {});
    // Group g lands in schrift(g / 10, g % 10): ten groups fill the first row and the eleventh
    // opens the second, which makes two rows.
    ASSERT_EQ(table.Schriften.size(), 2u);
    const Schrift& a = table.schrift(0, 0);
    EXPECT_EQ(a.Name, "Font0");
    EXPECT_FALSE(a.Fett);
    EXPECT_EQ(a.Groesse, 8) << "8.5 rounds to the even 8";
    const Schrift& b = table.schrift(0, 9);
    EXPECT_EQ(b.Name, "Font9");
    EXPECT_TRUE(b.Fett);
    EXPECT_EQ(b.Groesse, 18) << "17.5 rounds to the even 18";
    EXPECT_EQ(b.VersatzX, 9);
    EXPECT_EQ(b.VersatzY, -9);
    EXPECT_EQ(b.Wert3, 7);
    EXPECT_EQ(table.schrift(1, 0).Name, "Font10");
    EXPECT_EQ(table.schrift(1, 1).Name, "") << "the cut-off group is dropped";
    // An index outside the table, below or above, returns an empty font, so callers may ask
    // without checking the range.
    EXPECT_EQ(table.schrift(5, 0).Name, "");
    EXPECT_EQ(table.schrift(0, 10).Name, "");
    EXPECT_EQ(table.schrift(-1, 0).Name, "");
}

TEST(ScreenFonts, ValuesBeyond16BitsReadAsZero)
{
    SchriftTabelle table;
    // 70000 and -40000 don't fit and become 0 rather than being clipped to the nearest limit.
    // 32767 and -32768 are the limits themselves and are kept.
    readFontsFile({"Sans", "bold", "70000", "-40000", "32767", "-32768"}, table, ObjektTabelle{}, {});
    const Schrift& s = table.schrift(0, 0);
    EXPECT_EQ(s.Groesse, 0);
    EXPECT_EQ(s.VersatzX, 0);
    EXPECT_EQ(s.VersatzY, 32767);
    EXPECT_EQ(s.Wert3, -32768);
}

}  // namespace
}  // namespace zelo
