/*
 * Checks how catalog entries are distributed over group lists and in what order they appear there.
 * A test fills the catalog, calls GruppenListenBauen to build the import order, and then sorts the
 * separate display order, which leaves the import order as it was. Both orders are read by slot,
 * and slots are not numbered like groups. The last test adds the list position and the redraw
 * requests, captured by recording services.
 */
#include "library/group_lists.h"
#include "test_support.h"

namespace zelo {
namespace {

using testing::RecordingDienste;

// The edition has to be declared first, since the catalog size and the lists are initialised from
// it.
struct ListFixture : ::testing::Test {
    EditionProfile edition = profileForTitle("Brixa Zelo3");
    Katalog k{edition.MaxSamples};
    GruppenListen listen{edition};

    // Changes the catalog but not the lists, so GruppenListenBauen must run before import or
    // anzeige can show the entry. An empty name becomes "S" plus the number, and a stamm of 0
    // means no source.
    void eintrag(int n, int gruppe, const std::string& name = "", int stamm = 0, int takte = 1, const std::string& name2 = "")
    {
        k[n].Quelle = 2;
        k[n].Gruppe = static_cast<std::int16_t>(gruppe);
        k[n].Name = name.empty() ? "S" + std::to_string(n) : name;
        k[n].Name2 = name2;
        k[n].Stamm = static_cast<std::int16_t>(stamm);
        k[n].Takte = takte;
    }
    std::vector<int> import(int gruppe) const { return listen.Import(SlotFuerGruppe(gruppe)); }
    std::vector<int> anzeige(int gruppe) const { return listen.Anzeige(SlotFuerGruppe(gruppe)); }
};

TEST(GroupSlots, OrderOfSlotsAndPages)
{
    // Group 11 takes the last slot, 18, and groups 12 to 18 move down by one to 11 to 17. Pages
    // follow the group number instead: page 10 shows group 11 and so slot 18. Index 0 is just
    // filler.
    const int erwartet[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 11, 12, 13, 14, 15, 16, 17};
    for (int g = 1; g <= 18; ++g) {
        EXPECT_EQ(SlotFuerGruppe(g), erwartet[g]) << g;
        EXPECT_EQ(GruppeFuerSlot(erwartet[g]), g);
        EXPECT_EQ(SlotFuerSeite(g - 1), erwartet[g]);
    }
    EXPECT_EQ(SlotFuerGruppe(0), 0);
    EXPECT_EQ(SlotFuerGruppe(19), 0);
}

TEST_F(ListFixture, ImportOrderUserThenUpperThenLibrary)
{
    // Numbers are entered out of order on purpose, as each of the three blocks must come out
    // ascending.
    eintrag(5, 3);
    eintrag(2, 3);
    eintrag(13500, 3);
    eintrag(10210, 3);
    eintrag(10205, 3);
    eintrag(7, 4);
    eintrag(8, 19);  // group numbers out of range are in no list
    eintrag(9, -3);
    eintrag(10, 0);
    GruppenListenBauen(listen, k);
    EXPECT_EQ(import(3), (std::vector<int>{10205, 10210, 13500, 2, 5}));
    EXPECT_EQ(import(4), (std::vector<int>{7}));
    // Empty groups keep empty slices.
    EXPECT_EQ(listen.SliceLaenge(SlotFuerGruppe(1)), 0);
    // The end of the last slot is the total of listed entries: five in group 3 and one in group 4.
    EXPECT_EQ(listen.GruppenEnde[18], 6);
}

TEST_F(ListFixture, DerivedSamplesStandBesideTheirSource)
{
    struct Fall {
        const char* was;
        std::vector<std::pair<int, int>> eintraege;  // number, Stamm (all group 5)
        std::vector<int> erwartet;
    };
    // A derived sample leaves its own place by number and moves next to its source. It goes right
    // after a source from the library, as 10200 does behind 3, but right before a source from the
    // user range or above, as 10207 does before 10203.
    const std::vector<Fall> faelle = {
        {"stretch result after its library sample", {{3, 0}, {4, 0}, {10200, 3}, {10201, 0}}, {10201, 3, 10200, 4}},
        {"user sample from a lower user sample sorts before it", {{10203, 0}, {10207, 10203}, {10210, 0}},
         {10207, 10203, 10210}},
        {"from the first user number", {{10200, 0}, {10300, 0}, {9, 10200}}, {9, 10200, 10300}},
        {"from a sample above the border", {{13001, 0}, {13002, 0}, {10250, 13001}, {1, 0}}, {10250, 13001, 13002, 1}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // The catalog is shared by the cases, so entries of the previous one have to go first.
        k.leeren();
        for (auto [n, stamm] : f.eintraege) eintrag(n, 5, "", stamm);
        GruppenListenBauen(listen, k);
        EXPECT_EQ(import(5), f.erwartet);
    }
}

TEST_F(ListFixture, DerivedSampleInAnotherGroupIsListedInBoth)
{
    eintrag(3, 2);
    eintrag(10220, 6, "", 3);
    GruppenListenBauen(listen, k);
    // The copy appears behind its source in group 2 although its own Gruppe is 6, so the lists
    // together can hold more items than the catalog has entries.
    EXPECT_EQ(import(2), (std::vector<int>{3, 10220}));
    EXPECT_EQ(import(6), (std::vector<int>{10220}));
    // A source number outside the catalog counts as no source.
    eintrag(10230, 6, "", -5);
    eintrag(10231, 6, "", 30000);
    GruppenListenBauen(listen, k);
    EXPECT_EQ(import(6), (std::vector<int>{10220, 10230, 10231}));
}

TEST_F(ListFixture, CalvoLibraryAboveUserRangeSortsAfterUserSamples)
{
    const EditionProfile calvo = profileForTitle("Calvo Zelo");
    GruppenListen calvoListen(calvo);
    EXPECT_EQ(calvoListen.Grenze, 17249);
    eintrag(13000, 8);
    eintrag(17300, 8);
    eintrag(10400, 8);
    eintrag(12, 8);
    GruppenListenBauen(calvoListen, k);
    // With a Grenze of 17249, 13000 counts as library and lines up behind 12, while 17300 still
    // belongs to the upper block. The other edition puts the same 13000 ahead of the library.
    EXPECT_EQ(calvoListen.Import(8), (std::vector<int>{10400, 17300, 12, 13000}));
    GruppenListenBauen(listen, k);
    EXPECT_EQ(import(8), (std::vector<int>{10400, 13000, 17300, 12}));
}

TEST_F(ListFixture, SortModes)
{
    eintrag(1, 9, "beta", 0, 4);
    eintrag(2, 9, "Alpha", 0, 2, "b");
    eintrag(3, 9, "Loop 10", 0, 1);
    eintrag(4, 9, "Loop 2", 0, 1);
    eintrag(5, 9, "alpha", 0, 2, "a");
    eintrag(6, 9, "gamma", 0, 3);
    eintrag(7, 11, "pattern b");
    eintrag(8, 11, "pattern a");
    GruppenListenBauen(listen, k);
    struct Fall {
        int mode;
        std::vector<int> erwartet;
    };
    // Case is ignored, and equal names are decided by Name2, so 5 ("a") precedes 2 ("b"). The
    // plain mode compares character by character and puts "Loop 10" before "Loop 2"; the second
    // mode compares the numbers and swaps them. By length, entries with equal Takte stand in the
    // plain alphabetical order: 3, 4, then 5, 2.
    const Fall faelle[] = {{kSortImport, {1, 2, 3, 4, 5, 6}},
                           {kSortAlphabetisch, {5, 2, 1, 6, 3, 4}},
                           {kSortAlphabetisch2, {5, 2, 1, 6, 4, 3}},
                           {kSortLaenge, {3, 4, 5, 2, 6, 1}}};
    for (const auto& f : faelle) {
        GruppenSortieren(listen, k, f.mode);
        EXPECT_EQ(anzeige(9), f.erwartet) << "mode " << f.mode;
        EXPECT_EQ(import(9), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
    // An unknown mode changes nothing.
    const auto vorher = listen.AnzeigeListe;
    GruppenSortieren(listen, k, 3);
    EXPECT_EQ(listen.AnzeigeListe, vorher);

    // The drum group alone: other slots keep their order.
    GruppenSortieren(listen, k, kSortImport);
    DrumGruppeSortieren(listen, k, kSortAlphabetisch);
    EXPECT_EQ(anzeige(11), (std::vector<int>{8, 7}));
    EXPECT_EQ(anzeige(9), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ListFixture, SortingResetsAndRedrawsTheShownPage)
{
    RecordingDienste d;
    eintrag(1, 11, "b");
    eintrag(2, 11, "a");
    GruppenListenBauen(listen, k);
    listen.SortModus = kSortAlphabetisch;
    // The first value is the top row and the last is the shown page, 4, which is the page expected
    // to be redrawn.
    listen.liste = {5, 3, 7, 4};
    sorting(listen, k, d, false);
    EXPECT_EQ(listen.liste.ErsteZeile, 5);
    EXPECT_TRUE(d.gezeichnet.empty());
    sorting(listen, k, d, true);
    EXPECT_EQ(listen.liste.ErsteZeile, 0);
    EXPECT_EQ(listen.liste.Markiert, 0);
    EXPECT_EQ(listen.liste.ScrollPos, 0);
    EXPECT_EQ(d.regler, 32767);
    EXPECT_EQ(d.gezeichnet, std::vector<int>{4});

    // sortingDrum clears the pressed sample only while the drum group's page is shown.
    sortingDrum(listen, k, d);
    EXPECT_EQ(d.drumAuswahlGeleert, 0);
    // Page 10 is the page of group 11, the drum group.
    listen.liste.Seite = 10;
    sortingDrum(listen, k, d);
    EXPECT_EQ(d.drumAuswahlGeleert, 1);
    EXPECT_EQ(anzeige(11), (std::vector<int>{2, 1}));
    SButt(d, 20);
    EXPECT_EQ(d.gezeichnet.back(), 10);
}

}  // namespace
}  // namespace zelo
