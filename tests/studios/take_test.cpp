// The animator's take file: written and read back, merged as a sorted union, and damaged files
// refused with a message that says what is wrong.
#include "studios/animator/take.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace zelo::studios {
namespace {

// Reads the file in binary, byte for byte; a file that cannot be opened gives an empty string.
std::string bytesVon(const std::string& pfad)
{
    std::ifstream ein(pfad, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(ein)), {});
}

// Replaces whatever the file held. The stream is a temporary, so the file is closed at the end of
// the statement and can be read at once.
void schreibeBytes(const std::string& pfad, const std::string& bytes)
{
    std::ofstream(pfad, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(Take, WrittenTakesReadBackAsTheyWere)
{
    QTemporaryDir dir;
    // Covers an empty take, two events at the same time whose order must survive, and a time above
    // 2147483647, which a signed 32-bit field could not hold.
    const Take faelle[] = {
        {},
        {{0, Ereignis::Taste, 'Q'}},
        {{10, Ereignis::Taste, 'W'}, {10, Ereignis::Wert1, 700}, {2500, Ereignis::Wert2, 0}, {4000000000u, Ereignis::Taste, 113}},
    };
    for (const Take& t : faelle) {
        const std::string pfad = dir.filePath("t.qza").toStdString();
        ASSERT_TRUE(TakeSchreiben(pfad, t));
        const TakeGelesen g = TakeLesen(pfad);
        ASSERT_TRUE(g.ok) << g.fehler;
        EXPECT_EQ(g.take, t);
        // The format is a header of 12 bytes and 12 bytes per event: 12 for the empty take, 60 for
        // the one with four events.
        EXPECT_EQ(bytesVon(pfad).size(), 12 + 12 * t.size());
    }
}

TEST(Take, MergeIsTheSortedUnion)
{
    struct Fall {
        const char* name;
        Take neu, alt, ergebnis;
    };
    // b and d share their time but differ in value, so they are two events and not a duplicate.
    const Ereignis a{100, Ereignis::Taste, 'Q'}, b{200, Ereignis::Taste, 'W'}, c{300, Ereignis::Wert1, 5},
        d{200, Ereignis::Taste, 'X'};
    // Only an event equal in all its parts is merged into one. For different events at the same
    // time the order of the result depends on which argument is the old take, so the two arguments
    // must not be swapped.
    const Fall faelle[] = {
        {"both empty", {}, {}, {}},
        {"only the new take", {a, c}, {}, {a, c}},
        {"only the old take", {}, {b}, {b}},
        {"interleaved by time", {a, c}, {b}, {a, b, c}},
        {"an event both hold appears once", {a, b}, {b, c}, {a, b, c}},
        {"same time: the old take's event first", {b}, {d}, {d, b}},
    };
    QTemporaryDir dir;
    for (const Fall& f : faelle) {
        EXPECT_EQ(TakeMischen(f.neu, f.alt), f.ergebnis) << f.name;
        // Through the files as the animator merges them.
        const std::string n = dir.filePath("n").toStdString(), o = dir.filePath("o").toStdString(),
                          e = dir.filePath("e").toStdString();
        ASSERT_TRUE(TakeSchreiben(n, f.neu));
        ASSERT_TRUE(TakeSchreiben(o, f.alt));
        ASSERT_TRUE(TakeSchreiben(e, TakeMischen(TakeLesen(n).take, TakeLesen(o).take)));
        EXPECT_EQ(TakeLesen(e).take, f.ergebnis) << f.name;
    }
}

TEST(Take, DamagedFilesGiveAClearMessage)
{
    QTemporaryDir dir;
    const std::string pfad = dir.filePath("t.qza").toStdString();
    ASSERT_TRUE(TakeSchreiben(pfad, {{1, Ereignis::Taste, 'Q'}, {2, Ereignis::Taste, 'W'}}));
    const std::string gut = bytesVon(pfad);
    std::string riesig = gut;
    // Bytes 8 to 11 of the header hold the number of events. All bits set claim 4294967295 events
    // in a file that has two, and the reader must refuse this instead of believing it.
    riesig[8] = riesig[9] = riesig[10] = riesig[11] = char(0xFF);
    struct Fall {
        const char* name;
        std::string bytes;
        const char* meldung;
    };
    // The good file is 12 + 2 * 12 = 36 bytes long. Without its last 5 bytes it ends inside the
    // second event; 10 bytes are less than a header.
    const Fall faelle[] = {
        {"empty", "", "not an animator take file"},
        {"other file", "RIFF....WAVEfmt ", "not an animator take file"},
        {"truncated inside an event", gut.substr(0, gut.size() - 5), "cut short"},
        {"truncated header", gut.substr(0, 10), "not an animator take file"},
        {"huge count", riesig, "cut short"},
        {"bytes after the last event", gut + "xx", "after its last event"},
    };
    for (const Fall& f : faelle) {
        schreibeBytes(pfad, f.bytes);
        const TakeGelesen g = TakeLesen(pfad);
        EXPECT_FALSE(g.ok) << f.name;
        // A refused file gives no partial take, even where its first event is still whole.
        EXPECT_TRUE(g.take.empty()) << f.name;
        EXPECT_NE(g.fehler.find(f.meldung), std::string::npos) << f.name << ": " << g.fehler;
        EXPECT_NE(g.fehler.find(pfad), std::string::npos) << f.name << ": the message names the file";
    }
    // A missing file has a message of its own, apart from those for damaged content.
    const TakeGelesen fehlt = TakeLesen(dir.filePath("fehlt.qza").toStdString());
    EXPECT_FALSE(fehlt.ok);
    EXPECT_NE(fehlt.fehler.find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace zelo::studios
