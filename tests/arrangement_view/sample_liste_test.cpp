// The sample list: layout like words in a paragraph, selection, scrolling, deleting, renaming,
// sorting and the drags onto group buttons.
#include <gtest/gtest.h>

#include <fstream>

#include <QWheelEvent>

#include "arrangement_view/fixture.h"

namespace zelo::testing {
namespace {

// w must stay the first member, since an and sp are references into it.
struct Liste : ::testing::Test {
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    Spuren& sp = w.song.spuren;
    int gruppe = 13;  // holds only the test's own samples

    void SetUp() override
    {
        // Moves whatever the library put into this group to group 0, so the item counts below
        // depend only on what nutzer() adds.
        for (int i = 1; i <= w.bib.katalog.MaxSamples(); ++i)
            if (w.bib.katalog[i].Gruppe == gruppe) w.bib.katalog[i].Gruppe = 0;
    }
    // Writes an own-file sample straight into catalog slot kNutzerVon + i; the list shows it only
    // after zeigen(). With g left at 0 it joins the test's group. The file need not exist unless a
    // test is about deleting it.
    int nutzer(int i, int takte, const std::string& datei = "/nirgends/x.wav", int g = 0)
    {
        const int nr = kNutzerVon + i;
        SampleInfo& s = w.bib.katalog[nr];
        s.Quelle = kQuelleDatei;
        s.Datei = datei;
        s.Name = "Eigen" + std::to_string(i);
        s.Name2 = "Zeile";
        s.Gruppe = static_cast<std::int16_t>(g ? g : gruppe);
        s.Takte = takte;
        // The full width, without the cap that the list applies when it draws.
        s.Breite = takte * an.a.PixelProTakt;
        return nr;
    }
    // Call this after changing the catalog. It rebuilds and sorts the lists and sets both the
    // current and the target row to 0, so each drawing starts at the top with no scroll pending.
    void zeigen()
    {
        GruppenListenBauen(*w.listen, w.bib.katalog);
        GruppenSortieren(*w.listen, w.bib.katalog, kSortImport);
        an.l.ListeZeile = an.l.ListeZielZeile = 0;
        an.ListeZeichnen(gruppe);
    }
    int zeileLinks() const { return w.data.objekt(2)->Koordinaten[ZielX]; }
    int zeileBreite() const { return w.data.objekt(2)->Koordinaten[Breite]; }
    // In object 3 the ZielY entry serves as the gap between items, both sideways and between rows.
    int luecke() const { return w.data.objekt(3)->Koordinaten[ZielY]; }
};

TEST_F(Liste, ZeilenWieWoerterImAbsatz)
{
    const int w2 = 2 * an.a.PixelProTakt;
    // n items need n widths but only n - 1 gaps, hence the extra gap in the dividend. With a row
    // of 1000, items of 100 and a gap of 10 this is 1010 / 110 = 9; nine items take 980, a tenth
    // would need 1090. Two more than that make a second row with exactly two items.
    const int proZeile = (zeileBreite() + luecke()) / (w2 + luecke());
    const int n = proZeile + 2;
    for (int i = 0; i < n; ++i) nutzer(i, 2);
    zeigen();
    ASSERT_EQ(an.l.ListeAnzahl, n);
    EXPECT_EQ(an.l.ListeZeilen, 2);
    // Each row is centred in the row width.
    // Offset: (row right end - x after the last item - gap) / 2, at least 0.
    const int rest0 = zeileBreite() - proZeile * (w2 + luecke()) - luecke();
    // With the same numbers the second row has 1000 - 2 * 110 - 10 = 770 left over, so it starts
    // 385 pixels in. The full first row has 0 left; in a tighter row the value can turn negative,
    // which is why only that one is clamped.
    const int rest1 = zeileBreite() - 2 * (w2 + luecke()) - luecke();
    EXPECT_EQ(an.l.ListeX[0], zeileLinks() + std::max(0, rest0 / 2));
    EXPECT_EQ(an.l.ListeX[static_cast<std::size_t>(proZeile)], zeileLinks() + rest1 / 2);
    EXPECT_EQ(an.l.ListeY[static_cast<std::size_t>(proZeile)] - an.l.ListeY[0], an.a.ZeilenHoehe + luecke());
    // Drawn: the item's pixels are its block picture.
    const QImage& bild = an.SampleToHdc(an.l.ListeSample[1], false);
    EXPECT_EQ(w.pixel(an.l.ListeX[1] + 20, an.l.ListeY[1] + 1), bild.pixel(20, 1));
}

TEST_F(Liste, LangesSampleGekapptGezeigtVollGezogen)
{
    // 30 bars is meant to exceed MaxBlockTakte, so that list width and catalog width differ.
    const int lang = nutzer(0, 30);
    nutzer(1, 30);
    zeigen();
    ASSERT_EQ(an.l.ListeAnzahl, 2);
    const int kappe = w.profil.MaxBlockTakte * an.a.PixelProTakt;
    EXPECT_EQ(an.ListenBreite(lang), kappe);
    EXPECT_EQ(an.l.ListeZeilen, 2) << "two capped items do not share a row";
    EXPECT_EQ(w.bib.katalog[lang].Breite, 30 * an.a.PixelProTakt) << "the cap is for drawing only";
    // The press alone already sets up the dragged picture, so its frame can be measured without a
    // move. The release at the same point ends the drag.
    w.druck(an.l.ListeX[0] + 5, an.l.ListeY[0] + 5);
    EXPECT_EQ(an.Sampi.rahmen.width(), 30 * an.a.PixelProTakt) << "dragged at its full width";
    w.los(an.l.ListeX[0] + 5, an.l.ListeY[0] + 5);
}

TEST_F(Liste, HilfeTextNenntDasSampleUnterDemZeiger)
{
    const int eigen = nutzer(0, 2);
    const int bibliothek = nutzer(1, 2);
    // The slot number stays in the user range; only Quelle makes this entry count as a library
    // sample. The help text therefore has to go by Quelle.
    w.bib.katalog[bibliothek].Quelle = 1;
    w.bib.katalog[bibliothek].Name = "Warm Pad 01";
    w.bib.katalog[bibliothek].Name2 = "Held chords";
    zeigen();
    ASSERT_EQ(an.l.ListeAnzahl, 2);
    // Looks the item up by its number, because its position depends on sorting and centring. The
    // fallback text matches neither expected value, so a sample missing from the list fails the
    // test.
    auto text = [&](int sample) {
        for (int i = 0; i < an.l.ListeAnzahl; ++i)
            if (an.l.ListeSample[static_cast<std::size_t>(i)] == sample)
                return an.ListenHilfeText(an.l.ListeX[static_cast<std::size_t>(i)] + 5,
                                          an.l.ListeY[static_cast<std::size_t>(i)] + 5);
        return std::optional<std::string>("nicht gezeigt");
    };
    EXPECT_EQ(text(bibliothek), std::optional<std::string>("Warm Pad 01\rHeld chords"));
    EXPECT_EQ(text(eigen), std::optional<std::string>("")) << "an own file shows no name help";
    // No item under the pointer gives nullopt, which differs from the empty text of an own file.
    // Two short items centred in the row leave its right end free.
    EXPECT_EQ(an.ListenHilfeText(zeileLinks() + zeileBreite() - 2, an.l.ListeY[0] + 5), std::nullopt)
        << "beside the items";
}

TEST_F(Liste, ScrollenMitAuswahlHebtSieAuf)
{
    for (int i = 0; i < 70; ++i) nutzer(i, 4);
    zeigen();
    ASSERT_GT(an.l.ListeZeilen, 5);
    EXPECT_TRUE(an.l.ListeMehr);
    // The band starts one pixel above and left of the first item, so it catches that item.
    an.SelSa(0, an.l.ListeX[0] - 1, an.l.ListeY[0] - 1, 30, 30);
    ASSERT_TRUE(an.l.ListeAuswahl);
    const int erstes = an.l.ListeSample[0];
    // Scrolling changes which sample each list index stands for, so the selection must not survive
    // it. Scrolling back brings the same first sample to index 0 again.
    an.ListeRunter();
    EXPECT_EQ(an.l.ListeZeile, 1);
    EXPECT_FALSE(an.l.ListeAuswahl);
    EXPECT_NE(an.l.ListeSample[0], erstes);
    an.ListeHoch();
    EXPECT_EQ(an.l.ListeZeile, 0);
    EXPECT_EQ(an.l.ListeSample[0], erstes);
}

TEST_F(Liste, RadScrolltDieListeZeilenweise)
{
    for (int i = 0; i < 70; ++i) nutzer(i, 4);
    zeigen();
    ASSERT_GT(an.l.ListeZeilen, 5);
    // The highest row that may stand at the top: with 14 rows it is row 11, which leaves rows 11,
    // 12 and 13 to show.
    const int letzte = an.l.ListeZeilen - 3;
    const SeitenObjekt* liste = w.data.objekt(1);
    // Layout coordinates plus the layout offset give the position on the surface.
    const QPointF mitte(liste->Koordinaten[ZielX] + liste->Koordinaten[Breite] / 2 + w.data.layout.OffsetX,
                        liste->Koordinaten[ZielY] + liste->Koordinaten[Hoehe] / 2 + w.data.layout.OffsetY);
    struct Fall {
        const char* name;
        int winkel, mal;
        Qt::KeyboardModifiers mod;
        int zeile;
    };
    // Qt reports one wheel notch as an angle of 120, negative towards the user. The 70 samples
    // fill at most 70 rows, so 200 notches run past the end in any layout.
    const Fall faelle[] = {
        {"one notch down", -120, 1, Qt::NoModifier, 1},
        {"three notches down", -120, 3, Qt::NoModifier, 3},
        {"up at the top", 120, 1, Qt::NoModifier, 0},
        {"far down stops at the last row", -120, 200, Qt::NoModifier, letzte},
        {"shift moves no list", -120, 1, Qt::ShiftModifier, 0},
    };
    for (const Fall& f : faelle) {
        // Puts the list back to row 0, so the cases do not build on each other.
        zeigen();
        const int erstes = an.l.ListeSample[0];
        for (int i = 0; i < f.mal; ++i) {
            QWheelEvent e(mitte, mitte, QPoint(), QPoint(0, f.winkel), Qt::NoButton, f.mod, Qt::NoScrollPhase, false);
            w.b->eingabe(&e);
        }
        EXPECT_EQ(an.l.ListeZeile, f.zeile) << f.name;
        // Current and target row agree as soon as the events are handled, so no scrolling is left
        // to finish later.
        EXPECT_EQ(an.l.ListeZielZeile, f.zeile) << f.name;
        // Compares two yes/no values: the first sample must differ exactly when the list has left
        // row 0. This also catches a row number that changed without a redraw.
        EXPECT_EQ(an.l.ListeSample[0] != erstes, f.zeile != 0) << f.name << ": the list is drawn from its new row";
    }
    EXPECT_EQ(w.b->z.SpurOffset, 0) << "the tracks stay where they were";
}

TEST_F(Liste, NutzerSampleLoeschenEntferntAlleBloeckeUndNurEigeneDateien)
{
    // The second folder's name begins with the first one's, so a plain comparison of path
    // beginnings without the separator would take it for a save folder.
    const std::filesystem::path sav = w.ordner / "RECSAV";
    const std::filesystem::path fremd = w.ordner / "RECSAV2";
    std::filesystem::create_directories(sav);
    std::filesystem::create_directories(fremd);
    std::ofstream(sav / "a.wav") << "x";
    std::ofstream(fremd / "b.wav") << "x";
    an.dienste.SavOrdner = {sav.string() + "/"};
    const int eigen = nutzer(0, 1, (sav / "a.wav").string());
    const int anders = nutzer(1, 1, (fremd / "b.wav").string());
    // A bar has 128 ticks, so the four one-bar blocks lie end to end at ticks 0, 128, 256 and 384.
    for (int t = 0; t < 4; ++t) sp.BlockSetzen(2, t * 128, eigen);
    sp.BlockSetzen(3, 0, anders);
    zeigen();
    ASSERT_EQ(an.l.ListeAnzahl, 2);
    w.antwort = kMeldungJa;
    // The own file: its question names the file; the file goes with the entry.
    an.l.ListeGedrueckt = eigen;
    an.imloe();
    EXPECT_EQ(sp[2].Anzahl, 0) << "all four blocks are removed";
    EXPECT_FALSE(std::filesystem::exists(sav / "a.wav"));
    // A Quelle of 0 marks the catalog slot as free again.
    EXPECT_EQ(w.bib.katalog[eigen].Quelle, 0);
    EXPECT_NE(w.meldungen.back().find("a.wav"), std::string::npos);
    // A file outside the save folders (a name merely starting like one) stays.
    an.l.ListeGedrueckt = anders;
    an.imloe();
    EXPECT_EQ(sp[3].Anzahl, 0);
    EXPECT_TRUE(std::filesystem::exists(fremd / "b.wav"));
    // There is no zeigen() in between: imloe() itself has to rebuild the list.
    EXPECT_EQ(an.l.ListeAnzahl, 0);
}

// A path that only starts with a save folder ("RECSAV/../draussen/...") and a link inside a
// save folder that points outside both lead out of it: the file outside is never deleted.
TEST_F(Liste, NutzerSampleLoeschenVerlaesstDenSpeicherordnerNieUeberPunkteOderLinks)
{
    const std::filesystem::path sav = w.ordner / "RECSAV";
    const std::filesystem::path draussen = w.ordner / "draussen";
    std::filesystem::create_directories(sav);
    std::filesystem::create_directories(draussen);
    std::ofstream(draussen / "c.wav") << "x";
    std::ofstream(draussen / "d.wav") << "x";
    std::filesystem::create_symlink(draussen / "d.wav", sav / "link.wav");
    an.dienste.SavOrdner = {sav.string() + "/"};
    // Joined as text so that the dots stay in the stored path. It begins with the save folder but
    // resolves to the folder beside it.
    const int ueberPunkte = nutzer(0, 1, sav.string() + "/../draussen/c.wav");
    const int ueberLink = nutzer(1, 1, (sav / "link.wav").string());
    zeigen();
    ASSERT_EQ(an.l.ListeAnzahl, 2);
    w.antwort = kMeldungJa;
    an.l.ListeGedrueckt = ueberPunkte;
    an.imloe();
    an.l.ListeGedrueckt = ueberLink;
    an.imloe();
    EXPECT_EQ(an.l.ListeAnzahl, 0) << "both entries are removed from the list";
    EXPECT_TRUE(std::filesystem::exists(draussen / "c.wav"));
    EXPECT_TRUE(std::filesystem::exists(draussen / "d.wav"));
}

TEST_F(Liste, BibliotheksLoopWirdNichtGeloescht)
{
    const int s = w.loop(1, 2);
    sp.BlockSetzen(1, 0, s);
    // Counted before the call, so the check does not depend on messages shown earlier.
    const std::size_t vorher = w.meldungen.size();
    an.l.ListeGedrueckt = s;
    an.imloe();
    EXPECT_EQ(w.meldungen.size(), vorher) << "no question";
    EXPECT_EQ(sp[1].Anzahl, 1);
    EXPECT_GT(w.bib.katalog[s].Quelle, 0);
}

TEST_F(Liste, NutzerSampleAufFuenftenGruppenknopf)
{
    const int s = nutzer(0, 2);
    // The block on the track makes the group change visible outside the list: its colours come
    // from the sample's group.
    sp.BlockSetzen(0, 0, s);
    zeigen();
    an.ZSpuren();
    const QRgb vorher = w.pixel(an.a.Links + 20, w.zeileY(0) + 1);
    const SeitenObjekt* knopf = w.data.objekt(75);
    const int zx = knopf->Koordinaten[ZielX] + knopf->Koordinaten[Breite] / 2;
    const int zy = knopf->Koordinaten[ZielY] + knopf->Koordinaten[Hoehe] / 2;
    // Grab the item at its centre and carry the picture's centre onto the button.
    const int gx = an.l.ListeX[0] + 10, gy = an.l.ListeY[0] + an.a.ZeilenHoehe / 2;
    // The picture hangs 10 pixels left of the pointer. With a width of 200 and the button's centre
    // at 500 the release is at 440, the left edge at 430 and the picture's centre at 530, so it
    // lands 30 pixels right of the button's centre.
    w.ziehe(gx, gy, zx - an.ListenBreite(s) / 2 + 10 + 30, zy);
    EXPECT_EQ(w.bib.katalog[s].Gruppe, 5);
    EXPECT_TRUE(w.einstellungen.GeaendertFlag);
    EXPECT_NE(w.pixel(an.a.Links + 20, w.zeileY(0) + 1), vorher) << "the block shows the new group's look";
    EXPECT_EQ(sp[0].Anzahl, 1) << "nothing was placed";
}

TEST_F(Liste, KontextMenueSortiertUndBenennt)
{
    nutzer(0, 2);
    const int b = nutzer(1, 2);
    // Sorts before the other sample by name, though it has the higher slot. Import order still
    // puts it second, so the two sort modes give different first items.
    w.bib.katalog[b].Name = "Aaa";
    zeigen();
    ASSERT_EQ(an.l.ListeSample[0], kNutzerVon);
    std::vector<std::string> angeboten;
    std::string wahl = "sortalpha";
    // Captures wahl and angeboten by reference: changing wahl later changes what the same hook
    // picks, and angeboten holds the names from the latest menu only.
    an.dienste.KontextMenue = [&](int, int, const std::vector<MenueEintrag>& m) {
        angeboten.clear();
        for (const auto& e : m) angeboten.push_back(e.name);
        return wahl;
    };
    w.klick(an.l.ListeX[0] + 5, an.l.ListeY[0] + 5, Qt::RightButton);
    EXPECT_EQ(w.listen->SortModus, kSortAlphabetisch);
    EXPECT_EQ(an.l.ListeSample[0], b);
    EXPECT_NE(std::find(angeboten.begin(), angeboten.end(), "samplename"), angeboten.end())
        << "a user sample can be renamed";
    // Rename: quotes and line breaks cannot enter the catalog.
    wahl = "samplename";
    an.dienste.NamenFragen = [](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::pair<std::string, std::string>>({"Neu\"er", "Zwei\nte"});
    };
    // After the sorting the first position shows b, so the same click now renames that sample.
    w.klick(an.l.ListeX[0] + 5, an.l.ListeY[0] + 5, Qt::RightButton);
    EXPECT_EQ(w.bib.katalog[b].Name, "Neu'er");
    EXPECT_EQ(w.bib.katalog[b].Name2, "Zwei te");
    // A library loop offers no rename or delete.
    w.gruppeOeffnen(1);
    w.klick(an.l.ListeX[0] + 5, an.l.ListeY[0] + 5, Qt::RightButton);
    // Until the hook runs again angeboten keeps the names of the previous menu, so this check also
    // relies on the click opening a new one.
    EXPECT_EQ(std::find(angeboten.begin(), angeboten.end(), "samplename"), angeboten.end());
}

TEST(ListeOrdner, NurInnerhalbDerSicherungsordner)
{
    const std::filesystem::path basis = std::filesystem::temp_directory_path() / "zelo_inordner";
    std::filesystem::create_directories(basis / "recsav");
    // The save folders are given with a closing separator, as in SavOrdner above.
    const std::vector<std::string> ordner = {(basis / "recsav").string() + "/"};
    // Only recsav exists on disk, so InOrdner must also judge paths whose file is missing. The
    // false cases are a sibling with a longer name, a way out over dots, a folder of the same name
    // elsewhere, the save folder itself and an empty path.
    struct Fall {
        std::string datei;
        bool drin;
    } const faelle[] = {
        {(basis / "recsav" / "a.wav").string(), true},
        {(basis / "recsav2" / "a.wav").string(), false},
        {(basis / "recsav" / ".." / "a.wav").string(), false},
        {(basis / "x" / "recsav" / "a.wav").string(), false},
        {(basis / "recsav").string(), false},
        {"", false},
    };
    for (const Fall& f : faelle) EXPECT_EQ(InOrdner(f.datei, ordner), f.drin) << f.datei;
    std::filesystem::remove_all(basis);
}

}  // namespace
}  // namespace zelo::testing
