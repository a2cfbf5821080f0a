// The key table and both passes over the language file.
#include "screen/key_table.h"
#include "screen/seiten_objekt.h"
#include "screen/texts.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

// Fills only the table from key to slot number, one "KEY,number" per line. Slots and collection
// stay empty, so whatever a test finds there came from the language pass.
TextTabellen withSlots(std::vector<std::string> keyTable)
{
    TextTabellen t;
    readKeyTable(keyTable, t.TextNummern);
    return t;
}

// Commas and line ends both separate fields, and quotes protect a comma inside a key. The blanks
// around the comma after M_PLAIN are dropped.
TEST(ScreenKeyTable, RecordsOfTwoFieldsQuotedOrNot)
{
    TextNummernTabelle table;
    readKeyTable({"\"M_OK\",5", "M_PLAIN , 7.6", "\"M_COMMA, IN KEY\",9", "\"M_SPLIT\"", "11", "\"M_OK\",99",
                  "", "\"M_UNFINISHED\""},
                 table);
    // The four are M_OK, M_PLAIN, the key with the comma and M_SPLIT. The repeated M_OK, the empty
    // line and the key without a number add nothing.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.at("M_OK"), 5) << "a key already present keeps its first number";
    EXPECT_EQ(table.at("m_plain"), 7.6) << "keys ignore case; the number keeps its fraction";
    EXPECT_EQ(table.at("M_COMMA, IN KEY"), 9);
    EXPECT_EQ(table.at("M_SPLIT"), 11) << "records also split at line ends";
    EXPECT_EQ(table.count("M_UNFINISHED"), 0u);
}

// A second reading changes nothing, because a key that is present keeps its number.
TEST(ScreenKeyTable, ReadTwiceGivesTheSameTable)
{
    const std::vector<std::string> lines{"\"A_X\",1", "\"A_Y\",2"};
    TextNummernTabelle once, twice;
    readKeyTable(lines, once);
    readKeyTable(lines, twice);
    readKeyTable(lines, twice);
    EXPECT_EQ(once, twice);
}

// A key line closes the entry before it, and the lines between two keys are its text. Slot lookup
// ignores case, so "m_two" finds M_TWO.
TEST(ScreenLanguageFirstPass, EntriesGoToCollectionAndSlots)
{
    auto t = withSlots({"M_OK,5", "M_TWO,6", "M_HALF,2.5", "M_LAST,30", "H_HELP,40", "DLG_OPEN,41"});
    readLanguageFirstPass({"M_OK", "OK", "m_two", "line one", "", "line three", "M_HALF", "rounded", "H_HELP",
                           "help", "DLG_OPEN", "Open", "M_NOSLOT", "x", "M_LAST", "the end"},
                          t);
    EXPECT_EQ(t.text(5), "OK");
    EXPECT_EQ(t.text(6), "line one\r\n\r\nline three") << "text lines joined with CR LF as they stand";
    // A half goes to the even neighbour, so 2.5 becomes 2 and not 3.
    EXPECT_EQ(t.text(2), "rounded") << "slot 2.5 rounds to the even 2";
    EXPECT_EQ(t.text(40), "") << "H_ entries fill no slot";
    EXPECT_EQ(t.text(41), "") << "DLG entries fill no slot";
    EXPECT_EQ(t.text(30), "the end") << "the last entry still fills its slot";
    EXPECT_FALSE(t.hasKey("M_LAST")) << "the entry the end of file closes is not collected";
    EXPECT_EQ(t.textByKey("M_TWO"), "line one\r\n\r\nline three");
    EXPECT_EQ(t.textByKey("h_help"), "help");
    EXPECT_EQ(t.textByKey("M_NOSLOT"), "x");
    // Counted are M_OK, m_two, M_HALF, H_HELP, DLG_OPEN and M_NOSLOT; entries without a slot count
    // too. M_LAST is closed by the end of the file and does not.
    EXPECT_EQ(t.TextZaehler, 6);
}

TEST(ScreenLanguageFirstPass, PlaceholderPiecesAndProductMarker)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::string>> slots;  // slot 20 and on
    };
    // The text outside each pair of ## goes piece by piece into the key's slot and the ones after
    // it; the name inside the pair is dropped. For "Hello ##name## World" that is "Hello " in slot
    // 20 and " World" in slot 21. If the closing ## is missing, the rest of the text is dropped.
    const std::vector<Case> cases{
        {"##PRODUCT##Zelo", {{20, "Zelo"}, {21, ""}}},
        {"Hello ##name## World", {{20, "Hello "}, {21, " World"}, {22, ""}}},
        {"A##x##B##y##C", {{20, "A"}, {21, "B"}, {22, "C"}}},
        {"only A##x", {{20, "only A"}, {21, ""}}},
        {"A##x##B##y", {{20, "A"}, {21, "B"}, {22, ""}}},
        {"no marks at all", {{20, "no marks at all"}, {21, ""}}},
    };
    for (const auto& c : cases) {
        auto t = withSlots({"M_T,20"});
        // The M_END line closes M_T in the ordinary way, so these cases do not rely on the
        // handling at the end of the file.
        readLanguageFirstPass({"M_T", c.text, "M_END", ""}, t);
        for (const auto& [slot, expected] : c.slots) EXPECT_EQ(t.text(slot), expected) << c.text << " slot " << slot;
    }
}

// Slot 75 is copied to 100 whenever slot 74's entry is stored, even if that has no second piece:
// "plain" leaves "old 75" in both. With more pieces the last one is what stays in 75, so A, B, C
// ends with C there.
TEST(ScreenLanguageFirstPass, Slot74MovesSlot75To100)
{
    struct Case {
        const char* text74;
        const char* expect74;
        const char* expect75;
    };
    for (const Case& c : {Case{"A##x##B##y##C", "A", "C"}, Case{"A##x##B", "A", "B"}, Case{"plain", "plain", "old 75"}}) {
        auto t = withSlots({"M_75,75", "M_74,74"});
        // M_75 comes first on purpose: the copy takes what slot 75 holds at the moment M_74 is
        // stored.
        readLanguageFirstPass({"M_75", "old 75", "M_74", c.text74, "M_END", ""}, t);
        EXPECT_EQ(t.text(74), c.expect74) << c.text74;
        EXPECT_EQ(t.text(75), c.expect75) << c.text74;
        EXPECT_EQ(t.text(76), "") << c.text74 << ": C goes to 75, not 76";
        EXPECT_EQ(t.text(100), "old 75") << c.text74;
    }
}

TEST(ScreenLanguageFirstPass, FirstLineStartsAnEntryAndCommentKeysFindNoSlot)
{
    // "Zelo language" has no key prefix, yet it gets a slot, because the first line of the file is
    // taken as a key whatever it looks like.
    auto t = withSlots({"Zelo language,1", "M_OK,5"});
    readLanguageFirstPass({"Zelo language", "header text", "M_OK (button caption)", "OK", "M_END", ""}, t);
    EXPECT_EQ(t.text(1), "header text");
    EXPECT_EQ(t.text(5), "") << "the key with its comment is a key of its own";
    EXPECT_EQ(t.textByKey("M_OK (button caption)"), "OK");
    EXPECT_FALSE(t.hasKey("M_OK"));
}

// Covers a slot past the end, a negative one, the last valid one and 1e300. The last does not fit
// into an int, so the range has to be checked before the number is converted. For 1999 the pieces
// "e" and "f" would fall behind the array.
TEST(ScreenLanguageFirstPass, SlotsOutsideTheArrayAreIgnored)
{
    auto t = withSlots({"M_BIG,5000", "M_NEG,-3", "M_EDGE,1999", "M_HUGE,1e300"});
    readLanguageFirstPass({"M_BIG", "a##x##b", "M_NEG", "c", "M_EDGE", "d##x##e##y##f", "M_HUGE", "g", "M_END", ""}, t);
    EXPECT_EQ(t.text(1999), "d") << "pieces past the last slot are dropped";
    EXPECT_EQ(t.text(-3), "");
    EXPECT_EQ(t.text(5000), "");
}

// The limit cuts by file order: M_K0 to M_K1199 are 1200 entries, and later ones are read but not
// collected.
TEST(ScreenLanguageFirstPass, CollectionStopsAt1200Entries)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 1300; ++i) {
        lines.push_back("M_K" + std::to_string(i));
        lines.push_back("t");
    }
    TextTabellen t;
    readLanguageFirstPass(lines, t);
    EXPECT_EQ(t.TextZaehler, 1200);
    EXPECT_TRUE(t.hasKey("M_K1199"));
    EXPECT_FALSE(t.hasKey("M_K1200"));
}

TEST(ScreenLanguageSecondPass, KeysWithoutCommentsTrimmedTextsHelpAndDialogs)
{
    TextTabellen t;
    ObjektTabelle objekte;
    // Help texts find their object by name, without regard to case: the entry "h_play" below
    // belongs to "H_Play". The names must be set before the pass runs.
    objekte.objekt(15)->Name = "H_Play";
    objekte.objekt(16)->Name = "H_LASTHELP";
    std::vector<std::pair<std::string, std::string>> dialogs;
    // The filter entry holds one pattern with a blank after the comma and one in capitals without
    // it. Both must come out in the same widened form.
    const std::vector<std::string> lines{
        "M_OK (button caption)", "", "", "  OK  ",                       // comment off; leading empty lines dropped
        "M_TWO", " first ", "second  ",                                  // trimmed after every appended line
        "h_play", "Starts playing",                                      // help text to the object of that name
        "B_PLAYBUTTON", "not a text of M_TWO",                           // second character "_" ends a text
        "DLG_LI_FILEFILTER", "Sounds (*.zsf, *.wav)|*.zsf;*.wav|Old (*.ZSF,*.WAV)|*.zsf;*.wav",
        "DLG_TITLE", "Open",
        "H_LASTHELP", "last help"};
    readLanguageSecondPass(lines, t, objekte, [&](const std::string& k, const std::string& v) { dialogs.emplace_back(k, v); });

    EXPECT_EQ(t.textByKey("M_OK"), "OK");
    EXPECT_EQ(t.textByKey("M_TWO"), "first\r\nsecond");
    EXPECT_EQ(t.textByKey("B_PLAYBUTTON"), "not a text of M_TWO");
    EXPECT_EQ(objekte.objekt(15)->Text, "Starts playing");
    EXPECT_EQ(objekte.objekt(16)->Text, "last help") << "the last entry still gives its help text";
    // At the end of the file the help text is still delivered, but the entry is not put into the
    // collection.
    EXPECT_FALSE(t.hasKey("H_LASTHELP"));
    const std::string wide = "(*.zsf, *.wav, *.mp3)|*.zsf;*.wav;*.mp3";
    // Only the two DLG entries reach the callback, in file order, and the filter arrives already
    // widened.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].first, "DLG_LI_FILEFILTER");
    EXPECT_EQ(dialogs[0].second, "Sounds " + wide + "|Old " + wide);
    EXPECT_EQ(dialogs[1], (std::pair<std::string, std::string>("DLG_TITLE", "Open")));
    EXPECT_EQ(t.DialogTexte.at("dlg_title"), "Open");
}

TEST(ScreenLanguageSecondPass, LastDialogEntryIsHandedOverButNotCollected)
{
    TextTabellen t;
    ObjektTabelle objekte;
    // The expectations inside the callback prove nothing if it is never called, so the calls are
    // counted as well.
    int calls = 0;
    readLanguageSecondPass({"M_A", "a", "DLG_SAVE", "Save as"}, t, objekte, [&](const std::string& k, const std::string& v) {
        ++calls;
        EXPECT_EQ(k, "DLG_SAVE");
        EXPECT_EQ(v, "Save as");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.hasKey("DLG_SAVE"));
    EXPECT_TRUE(t.hasKey("M_A"));
}

// The limit covers both passes together. M_OK from the first pass is entry 1 and its repetition is
// not counted, so S_K0 to S_K2198 are the remaining 2199 of the 2200.
TEST(ScreenLanguageSecondPass, PresentEntriesStayAndCollectionStopsAt2200)
{
    TextTabellen t;
    ObjektTabelle objekte;
    readLanguageFirstPass({"M_OK", "first pass text", "M_END", ""}, t);
    std::vector<std::string> lines{"M_OK", "second pass text"};
    for (int i = 0; i < 2300; ++i) {
        lines.push_back("S_K" + std::to_string(i));
        lines.push_back("t");
    }
    readLanguageSecondPass(lines, t, objekte);
    EXPECT_EQ(t.textByKey("M_OK"), "first pass text");
    EXPECT_EQ(t.TextZaehler, 2200);
    EXPECT_TRUE(t.hasKey("S_K2198"));
    EXPECT_FALSE(t.hasKey("S_K2199"));
}

TEST(ScreenTexts, FileFilterWideningAndRasterLabels)
{
    // The match ignores case and accepts the list with or without a blank after the comma. The
    // whole pattern is replaced, so the result has one spelling, and several filters in one string
    // are each widened.
    EXPECT_EQ(widenFileFilter("a (*.ZSF, *.Wav)|*.zsf;*.WAV b (*.zsf,*.wav)|*.zsf;*.wav"),
              "a (*.zsf, *.wav, *.mp3)|*.zsf;*.wav;*.mp3 b (*.zsf, *.wav, *.mp3)|*.zsf;*.wav;*.mp3");
    // A filter with other extensions is returned unchanged.
    EXPECT_EQ(widenFileFilter("(*.mix)|*.mix"), "(*.mix)|*.mix");
    const auto labels = rasterTexte();
    // Index i stands for step i + 1. Odd steps carry a reduced fraction: index 0 gives 1/4, and
    // index 14 gives 14 / 2 + 1 = 8, thus 8/8. Even steps have blanks in its place.
    EXPECT_EQ(labels[0], "   1/16 (1/4)");
    EXPECT_EQ(labels[1], "   2/16        ");
    EXPECT_EQ(labels[9], " 10/16        ");
    EXPECT_EQ(labels[14], " 15/16 (8/8)");
    // The lengths follow from the parts: "   1/16" has 7 characters and " (1/4)" has 6, together
    // 13, while eight blanks make it 15. From index 9 the number has two digits but two fewer
    // leading blanks, so the label is one shorter.
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i].size(), (i % 2 == 0 ? 13u : 15u) - (i >= 9 ? 1u : 0u)) << i;
}

}  // namespace
}  // namespace zelo
