// Every developer message about a broken data file: the text exactly, the file and the line.
#include "screen/constants_file.h"
#include "screen/fonts_file.h"
#include "screen/layout_file.h"
#include "screen/line_reader.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// Selects the reader that run calls. The two layout values share one reader and differ in file
// name and factor, 20 and 32.
enum class Reader { Pkonst, Layout640, Layout1024, Fonts, Seiten };

struct BrokenFixture {
    const char* what;
    Reader reader;
    std::vector<std::string> lines;
    std::vector<DataMessage> expected;
};

// Each fixture gets a fresh object table that knows just B_PLAY and B_STOP, so no case can see
// names left by another and any other name counts as missing unless the fixture defines it.
std::vector<DataMessage> run(const BrokenFixture& f)
{
    std::vector<DataMessage> got;
    const DataMessageSink sink = [&](const DataMessage& m) { got.push_back(m); };
    ObjektTabelle objekte;
    // These lines are valid pairs, so the empty sink has nothing to receive.
    readConstantsFile({"B_PLAY", "61", "B_STOP", "62"}, objekte, {});
    switch (f.reader) {
    case Reader::Pkonst: readConstantsFile(f.lines, objekte, sink); break;
    case Reader::Layout640: readLayoutFile(f.lines, "k_640", 20, objekte, sink); break;
    case Reader::Layout1024: readLayoutFile(f.lines, "k_1024", 32, objekte, sink); break;
    case Reader::Fonts: {
        SchriftTabelle fonts;
        readFontsFile(f.lines, fonts, objekte, sink);
        break;
    }
    case Reader::Seiten: {
        LineReader reader(f.lines, "seiten", objekte, sink);
        std::string line;
        int nummer = 0;
        // The lines themselves are not needed: ReadLine makes the check and reports while the loop
        // drains the file.
        while (reader.ReadLine(line, nummer)) {}
        break;
    }
    }
    return got;
}

// Appends 10, 20 and so on up to 100, which completes one layout block of eleven lines when head
// is a single name.
std::vector<std::string> tenValues(std::vector<std::string> head)
{
    for (int i = 1; i <= 10; ++i) head.push_back(std::to_string(i * 10));
    return head;
}

TEST(ScreenDataMessages, EveryBrokenFixtureReportsFileAndLine)
{
    const std::string missing = " kann nicht in pkonst gefunden werden";
    std::vector<std::string> shifted = tenValues({"B_PLAY"});
    shifted.insert(shifted.begin() + 3, "55");  // one value too many: the next name line is a number
    std::vector<std::string> shifted2 = shifted;
    for (auto& l : tenValues({"B_STOP"})) shifted2.push_back(l);

    // In the second case the pairs after the gap are 31/B_B and 8/B_C. The 8 is also a number in a
    // name's place, but small numbers pass, so there is one message. In the last case the blanks
    // around the bracketed name are ignored, while "x]" and "[y" have only one bracket and are not
    // looked up.
    const std::vector<BrokenFixture> table{
        {"pkonst: a number where a name belongs", Reader::Pkonst,
         {"B_A", "7", "B_B", "8", "123", "9"},
         {{"Fehler in pkonst: 123 8", "pkonst", 5}}},
        {"pkonst: a missing name shifts every later pair", Reader::Pkonst,
         {"B_A", "7", "31", "B_B", "8", "B_C"},
         {{"Fehler in pkonst: 31 7", "pkonst", 3}}},
        {"pkonst: the first pair has no previous number", Reader::Pkonst,
         {"4711", "B_A"},
         {{"Fehler in pkonst: 4711 ", "pkonst", 1}}},
        {"pkonst: small numbers pass unreported", Reader::Pkonst, {"10", "5", "B_A", "7"}, {}},
        {"k_640: a number where a name belongs", Reader::Layout640, tenValues({"123"}),
         {{"Fehler in k_640:     123", "k_640", 1}}},
        {"k_1024: an extra value shifts the next block", Reader::Layout1024, shifted2,
         {{"Fehler in k_1024:     100", "k_1024", 12}, {"Fehler in k_1024:     100", "k_1024", 23}}},
        {"k_640: bracketed name missing in pkonst", Reader::Layout640, tenValues({"[B_GONE] (comment)"}),
         {{"Eintrag in Seitendatei: [B_GONE]" + missing, "k_640", 1}}},
        {"k_640: brackets after a known name are part of the looked-up name", Reader::Layout640, tenValues({"B_PLAY [x]"}),
         {{"Eintrag in Seitendatei: B_PLAY [x]" + missing, "k_640", 1}}},
        {"fonts: bracketed name missing in pkonst", Reader::Fonts,
         {"", "Sans", "bold", "[10]", "0", "0", "0"},
         {{"Eintrag in Seitendatei: [10]" + missing, "fonts", 4}}},
        {"seiten: bracketed name missing in pkonst", Reader::Seiten,
         {":Hauptbild", "B_PLAY", "Button", "  [B_NOTTHERE]  ", "x]", "[y"},
         {{"Eintrag in Seitendatei: [B_NOTTHERE]" + missing, "seiten", 4}}},
    };
    for (const auto& f : table) {
        const auto got = run(f);
        // The sizes must match before the loop indexes both lists. A mismatch ends the whole test,
        // so later fixtures are then not run.
        ASSERT_EQ(got.size(), f.expected.size()) << f.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, f.expected[i].text) << f.what;
            EXPECT_EQ(got[i].file, f.expected[i].file) << f.what;
            EXPECT_EQ(got[i].line, f.expected[i].line) << f.what;
        }
    }
}

// A message is only a report: the reader keeps the odd data and goes on with the next pair or
// block. Both calls append to the same list, so the layout message is got[1].
TEST(ScreenDataMessages, ReadingGoesOnAfterAMessage)
{
    std::vector<DataMessage> got;
    ObjektTabelle objekte;
    readConstantsFile({"B_A", "7", "123", "9", "B_B", "8"}, objekte, [&](const DataMessage& m) { got.push_back(m); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(objekte.nummer("123"), 9) << "the odd pair is still taken";
    EXPECT_EQ(objekte.nummer("B_B"), 8);

    // The name 456 is not in the table, so it resolves to object 0, which takes the values.
    readLayoutFile(tenValues({"456"}), "k_640", 20, objekte, [&](const DataMessage& m) { got.push_back(m); });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(objekte.objekt(0)->Koordinaten[0], 5) << "the ten values go to object 0: (10 x 20 + 18) \\ 40";
    EXPECT_EQ(objekte.objekt(0)->Koordinaten[9], 50);
    EXPECT_EQ(got[1].display(), "Fehler in k_640:     456\nk_640, Zeile 1");
}

}  // namespace
}  // namespace zelo
