// Each edition's demo song in the product tree: it must load in that edition without a message,
// last 32 to 64 bars, use only samples of the library it ships with, and have the shape of a song.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "arrangement/meldung.h"
#include "arrangement/song.h"
#include "arrangement/tracks.h"
#include "composition.h"
#include "library/catalog.h"
#include "mixfile/mixfile.h"
#include "sample_pick.h"

namespace zelo {
namespace {

// Each edition's demo song (its start mix) and the library catalog it is composed from.
struct Ausgabe {
    // titel selects the edition through profileForTitle and also becomes the suffix of the test
    // name. mix is a file name below the product's mix folder. katalog is a bare name, to which
    // the fixture adds the folder and the ending ".inf".
    const char* titel;
    const char* mix;
    const char* katalog;
};
// Titles must stay distinct once everything but letters and digits is dropped, because the suite's
// test names are built that way and GoogleTest rejects duplicates.
const Ausgabe kAusgaben[] = {
    {"Brixa Zelo3", "Demo.mix", "brixa30"},
    {"Brixa Zelo4", "Brixa4 Demo.mix", "brixa40"},
    {"Calvo Zelo", "Calvo Demo.mix", "volta30"},
    {"Norvik Style Zelo", "NorvikStyle Demo.mix", "krumo30"},
    {"Zelo Special Edition2", "Dance.mix", "szelo20"},
};

// GoogleTest finds this overload by argument-dependent lookup and names the edition in its output.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Ausgabe& a, std::ostream* os) { *os << a.titel; }

// Splits a part's name at each '|' into the names that may stand for it. "Kick|Snare" gives "Kick"
// and "Snare"; a text without a bar comes back as the only element, and so does an empty one.
std::vector<std::string> alternativen(const std::string& namen)
{
    std::vector<std::string> out;
    std::size_t a = 0;
    // For "Kick|Snare" the search from 0 finds the bar at 4, stores four characters and moves on
    // to 5. The remainder has no bar, so it is added after the loop.
    for (std::size_t b; (b = namen.find('|', a)) != std::string::npos; a = b + 1) out.push_back(namen.substr(a, b - a));
    out.push_back(namen.substr(a));
    return out;
}

// Stands in for the message window: it stores what would have been shown and answers at once, so
// reading a mix never waits for a user and the tests can look at the messages afterwards.
class MerkendeMeldungen : public Meldungen {
public:
    int Zeigen(const Meldung& m) override
    {
        gezeigt.push_back(m);
        return kMeldungOk;
    }
    std::vector<Meldung> gezeigt;
};

// The program's view of an edition's demo: the edition with its generated catalog, the mix
// read by the same reader that opens it at start.
class DemoSong : public ::testing::TestWithParam<Ausgabe> {
protected:
    // GetParam is already valid here, because GoogleTest sets the parameter before it constructs
    // the fixture. The members left out of the initialiser list are still constructed in
    // declaration order, before those that take them as arguments.
    DemoSong()
        : profil(profileForTitle(GetParam().titel)), bib(profil, einstellungen, dienste), kontext(profil, bib, meldungen),
          song(profil)
    {
        // The number ranges come from the edition's sample limit and are set before SetUp reads
        // the catalog into the same library.
        BereicheSetzen(bib.bereiche, profil.MaxSamples);
        kontext.ProgrammTitel = profil.title;
    }
    void SetUp() override
    {
        // Checked first so that a missing file is reported by its path and not as a failed read. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(std::filesystem::exists(kMix)) << kMix;
        // The catalog is filled before the mix is read, so the reader, which is given the library
        // through kontext, meets a loaded one.
        const KatalogLeseBericht bericht = KatalogLesen(kKatalog, bib.kopf, einstellungen, bib.katalog);
        ASSERT_TRUE(bericht.geoeffnet) << kKatalog;
        ASSERT_GT(bericht.eintraege, 0);
        // The result is only stored here. One test checks it together with the messages, and those
        // that need the song stop early when it is false.
        gelesen = MixLesen(kMix, std::string(ZELO_PRODUCT_DIR) + "/mix/", song, kontext);
    }

    // Tracks with a block sounding somewhere in bar `takt`.
    int SpurenImTakt(int takt) const
    {
        KatalogLaengen laengen(bib.katalog);
        // Bar numbers count from 0 and the bar is the half-open range from von up to but not
        // including bis. The cast makes the multiplication 64 bits wide.
        const std::int64_t von = static_cast<std::int64_t>(takt) * TicksProTakt;
        const std::int64_t bis = von + TicksProTakt;
        int n = 0;
        // The bound is inclusive, so the track with the index SpurZahlNutzbar is looked at too.
        for (int t = 0; t <= profil.SpurZahlNutzbar; ++t) {
            const SpurDaten& s = song.spuren[t];
            for (int i = 0; i < s.Anzahl; ++i) {
                const std::int64_t start = s.Eintrag[static_cast<std::size_t>(i)].Position;
                // A block that ends exactly on the bar line belongs only to the bar before it, and
                // one that starts at bis only to the next. A block over bars 2 and 3 therefore
                // counts in 2 and 3, but not in 4.
                if (start < bis && song.spuren.BlockEnde(t, i, laengen) > von) {
                    ++n;
                    // A track counts once per bar, however many of its blocks sound there.
                    break;
                }
            }
        }
        return n;
    }

    // Gives the latest block end over the usable tracks in ticks, or 0 for an empty song. Every
    // block is compared, so the result does not depend on the order of the entries.
    std::int64_t LetztesEnde() const
    {
        KatalogLaengen laengen(bib.katalog);
        std::int64_t ende = 0;
        for (int t = 0; t <= profil.SpurZahlNutzbar; ++t)
            for (int i = 0; i < song.spuren[t].Anzahl; ++i) ende = std::max(ende, song.spuren.BlockEnde(t, i, laengen));
        return ende;
    }

    const std::string kMix = std::string(ZELO_PRODUCT_DIR) + "/mix/" + GetParam().mix;
    const std::string kKatalog = std::string(ZELO_PRODUCT_DIR) + "/zelo/zsf/" + GetParam().katalog + ".inf";
    // The order of these declarations is the order of construction. bib is built from profil,
    // einstellungen and dienste, and kontext from profil, bib and meldungen, so each has to stand
    // below what it is given.
    EditionProfile profil;
    Einstellungen einstellungen;
    BibliothekDienste dienste;
    Bibliothek bib;
    MerkendeMeldungen meldungen;
    MixKontext kontext;
    Song song;
    bool gelesen = false;
};

TEST_P(DemoSong, ReadsBackWithoutAMessage)
{
    // Not fatal, so that a failed read still reports the messages that came with it.
    EXPECT_TRUE(gelesen);
    EXPECT_TRUE(meldungen.gezeigt.empty()) << meldungen.gezeigt.size() << " message(s), first title "
                                           << (meldungen.gezeigt.empty() ? 0 : meldungen.gezeigt[0].titelSlot);
    EXPECT_EQ(song.AktuellesTempo, profil.Tempo);
    // The Special Edition's mix carries its style, the first one, whose tempo it has.
    EXPECT_EQ(song.mixEinstellungen.MixWertLesen("Style"), profil.IstSE2 ? "1" : "");
}

TEST_P(DemoSong, LastsThirtyTwoToSixtyFourBars)
{
    ASSERT_TRUE(gelesen);
    const std::int64_t ende = LetztesEnde();
    EXPECT_EQ(ende % TicksProTakt, 0) << "the song ends on a bar line";
    EXPECT_GE(ende, 32 * TicksProTakt);
    EXPECT_LE(ende, 64 * TicksProTakt);

    // The duration the program shows, in seconds, agrees with that bar count.
    KatalogLaengen laengen(bib.katalog);
    // At 88200 samples a bar lasts 2.0 seconds, which makes the bounds 64 and 129. The extra
    // second leaves room for a duration rounded up. The bar length is the profile's, so the bounds
    // fit only a song at the profile's tempo, which ReadsBackWithoutAMessage checks.
    const double taktSekunden = static_cast<double>(profil.TaktSamples) / 44100.0;
    const std::int32_t sekunden = song.spuren.MixDauer(laengen, song.AktuellesTempo);
    EXPECT_GE(sekunden, static_cast<std::int32_t>(32 * taktSekunden));
    EXPECT_LE(sekunden, static_cast<std::int32_t>(64 * taktSekunden) + 1);
}

TEST_P(DemoSong, UsesAtLeastFiveSoundGroupsOfTheLibrary)
{
    ASSERT_TRUE(gelesen);
    std::set<int> gruppen;
    int bloecke = 0;
    for (int t = 0; t <= profil.SpurZahlNutzbar; ++t) {
        const SpurDaten& s = song.spuren[t];
        for (int i = 0; i < s.Anzahl; ++i) {
            const int nr = s.Eintrag[static_cast<std::size_t>(i)].SampleNr;
            ++bloecke;
            // Fatal, because the number is used as an index into the catalog right after.
            ASSERT_TRUE(bib.katalog.gueltig(nr)) << "track " << t << " block " << i << " sample " << nr;
            const SampleInfo& info = bib.katalog[nr];
            EXPECT_TRUE(info.belegt()) << "sample " << nr << " is not in the catalog";
            // The drum machine's patterns travel in the mix itself.
            if (IstDrumMuster(nr) && t == profil.LetzteSpur) continue;
            // Only patterns on the drum track have been skipped by now. A pattern number on
            // another track arrives here and has to pass the range check like a sample.
            EXPECT_GE(nr, kBibliothekVon);
            EXPECT_LE(nr, kBibliothekBis) << "only library samples ship with the demo";
            EXPECT_GT(info.Takte, 0) << "sample " << nr;
            gruppen.insert(info.Gruppe);
        }
    }
    // The block count includes the drum patterns, while the groups come from library samples
    // alone.
    EXPECT_GE(bloecke, 32);
    EXPECT_GE(gruppen.size(), 5u);
}

// Where the drum machine plays, a new user hears it: the intro's last bars hold drum patterns
// on the drum track, for pads that hold library pad sounds at an audible level. Elsewhere the
// drum track stays empty.
TEST_P(DemoSong, HasAShortDrumPatternWhereTheDrumMachinePlays)
{
    ASSERT_TRUE(gelesen);
    const SpurDaten& drum = song.spuren[profil.LetzteSpur];
    // For these editions an empty drum track is the whole requirement, so the test ends here as
    // passed.
    if (profil.IstCalvo || profil.IstSE2 || !profil.drumTrackPlays()) {
        EXPECT_EQ(drum.Anzahl, 0);
        return;
    }
    // Fatal, because the loop uses one index for both lists. Block i must be entry i of the plan,
    // so the order counts as well as the number.
    ASSERT_EQ(drum.Anzahl, static_cast<int>(demosong::demoDrums().size()));
    for (int i = 0; i < drum.Anzahl; ++i) {
        const SpurEintrag& b = drum.Eintrag[static_cast<std::size_t>(i)];
        const demosong::DrumTeil& teil = demosong::demoDrums()[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.Position, teil.takt * TicksProTakt);
        ASSERT_TRUE(IstDrumMuster(b.SampleNr)) << "block " << i;
        const auto& worte = bib.katalog[b.SampleNr].DrumMuster;
        // A pattern holds one word per pad. Words count from 0 and pads from 1, so word 0 belongs
        // to DrumPads[1] and word 15 to DrumPads[16]. A word of 0 leaves its pad silent, and that
        // pad needs no sound.
        for (std::size_t p = 0; p < 16; ++p) {
            if (worte[p] == 0) continue;
            const DrumPad& pad = song.DrumPads[p + 1];
            EXPECT_GT(pad.SampleNr, 0) << "pad " << p + 1 << " plays in block " << i;
            EXPECT_GE(bib.katalog[pad.SampleNr].Gruppe, 13) << "a pad sound";
            EXPECT_GT(pad.Volume, 8000);
        }
    }
    EXPECT_GT(song.DrumMaster.Volume, 0);
}

TEST_P(DemoSong, BlocksDoNotOverlapOnATrack)
{
    ASSERT_TRUE(gelesen);
    for (int t = 0; t <= profil.SpurZahlNutzbar; ++t) {
        const SpurDaten& s = song.spuren[t];
        for (int i = 0; i < s.Anzahl; ++i) {
            const SpurEintrag& b = s.Eintrag[static_cast<std::size_t>(i)];
            EXPECT_GE(b.Position, 0);
            // A sixteenth is 8 ticks, so position 24 passes and 20 fails with a remainder of 4.
            EXPECT_EQ(b.Position % 8, 0) << "on the sixteenth grid";
            if (i + 1 < s.Anzahl) {
                // The catalog's length in bars less what is trimmed from both ends. A sample of 2
                // bars with offsets of 8 and 8 ends 16 ticks short of two bars after its position.
                // The next block may start exactly there. Only neighbours are compared, so the
                // entries must also be in order of position.
                const std::int64_t nominalEnde = static_cast<std::int64_t>(b.Position) +
                                                 static_cast<std::int64_t>(bib.katalog[b.SampleNr].Takte) * TicksProTakt -
                                                 b.AnfangsOffset - b.EndOffset;
                EXPECT_LE(nominalEnde, s.Eintrag[static_cast<std::size_t>(i) + 1].Position)
                    << "track " << t << " block " << i;
            }
        }
    }
}

TEST_P(DemoSong, StartsQuietAndBuildsToAFullerDrop)
{
    ASSERT_TRUE(gelesen);
    const int takte = static_cast<int>(LetztesEnde() / TicksProTakt);
    // Fatal, because the first and last elements are read below and the ending is counted back
    // from this number.
    ASSERT_GE(takte, 32);
    std::vector<int> anzahl;
    for (int takt = 0; takt < takte; ++takt) anzahl.push_back(SpurenImTakt(takt));
    // max_element returns the first of equal maxima, so spitzeTakt is the earliest of the fullest
    // bars and a later repeat of the drop does not move it.
    const auto spitze = std::max_element(anzahl.begin(), anzahl.end());
    const int spitzeTakt = static_cast<int>(spitze - anzahl.begin());

    EXPECT_GE(anzahl[0], 1) << "the song plays from its first bar";
    EXPECT_LT(anzahl[0], *spitze);
    // With 6 tracks in the fullest bar, the first bar may hold at most 3.
    EXPECT_LE(2 * anzahl[0], *spitze) << "the intro holds at most half of the drop's tracks";
    EXPECT_GE(*spitze, 6);
    // The fullest bar lies after the intro and before the ending.
    EXPECT_GE(spitzeTakt, 8);
    // In a song of 32 bars the fullest one must have an index from 8 to 27; the last four bars are
    // the ending.
    EXPECT_LT(spitzeTakt, takte - 4);
    // The last bar is thinner than the drop.
    EXPECT_LT(anzahl[static_cast<std::size_t>(takte - 1)], *spitze);
}

TEST_P(DemoSong, MixerBalancesTheTracksInUse)
{
    ASSERT_TRUE(gelesen);
    std::set<int> volumen, pans;
    for (int t = 0; t <= profil.SpurZahlNutzbar; ++t) {
        // Unused tracks are left out, so their levels can neither fail the limits nor add to the
        // variety counted at the end.
        if (song.spuren[t].Anzahl == 0) continue;
        const auto u = static_cast<std::size_t>(t);
        EXPECT_GT(song.spuren.SpurVolumen[u], 8000) << "track " << t << " would be inaudible";
        EXPECT_LE(song.spuren.SpurVolumen[u], 32767);
        EXPECT_GE(song.spuren.SpurPan[u], 0);
        EXPECT_LE(song.spuren.SpurPan[u], 255);
        EXPECT_EQ(song.spuren.SpurStumm[u], 0) << "track " << t;
        EXPECT_EQ(song.spuren.SpurSolo[u], 0) << "track " << t;
        volumen.insert(song.spuren.SpurVolumen[u]);
        pans.insert(song.spuren.SpurPan[u]);
    }
    EXPECT_GE(volumen.size(), 3u) << "tracks are levelled, not left at one value";
    EXPECT_GE(pans.size(), 3u) << "parts are spread across the stereo field";
}

TEST_P(DemoSong, EveryPartFindsItsNamedSampleInTheLibrary)
{
    // This needs the catalog but not the mix, so it does not depend on gelesen.
    for (const demosong::Part& p : demosong::demoParts()) {
        // The last argument is the part's length in bars: a part from bar 8 to bar 16 asks for 8.
        const int nr = demosong::pickNamedSample(bib.katalog, p.gruppe, p.name, p.bisTakt - p.vonTakt);
        // The number 0 stands for no match, and stopping here keeps it from being looked up as a
        // sample.
        ASSERT_NE(nr, 0) << "\"" << p.name << "\" in group " << p.gruppe;
        EXPECT_EQ(bib.katalog[nr].Gruppe, p.gruppe);
        bool passt = false;
        // rfind from position 0 compares only the start of the name. "Bass 01" fits "Bass" and
        // "Sub Bass" does not. One fitting alternative is enough.
        for (const std::string& name : alternativen(p.name)) passt = passt || bib.katalog[nr].Name.rfind(name, 0) == 0;
        EXPECT_TRUE(passt) << bib.katalog[nr].Name << " for " << p.name;
    }
}

// The file in the product tree is the plan applied to the library it ships with: a stale file
// from an older library or plan would show here.
TEST_P(DemoSong, IsTheCurrentPlanOverTheCurrentLibrary)
{
    ASSERT_TRUE(gelesen);
    Song frisch(profil);
    std::string fehler;
    std::vector<std::string> hinweise;
    ASSERT_TRUE(demosong::composeDemo(bib.katalog, frisch, fehler, &hinweise)) << fehler;
    // The text after the check is evaluated only when it fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(hinweise.empty()) << hinweise.front();
    // Runs to SpurZahl, where the other tests stop at SpurZahlNutzbar.
    for (int t = 0; t <= profil.SpurZahl; ++t) {
        // Fatal, because the blocks are then compared pairwise under one index.
        ASSERT_EQ(song.spuren[t].Anzahl, frisch.spuren[t].Anzahl) << "track " << t;
        for (int i = 0; i < song.spuren[t].Anzahl; ++i)
            EXPECT_EQ(song.spuren[t].Eintrag[static_cast<std::size_t>(i)], frisch.spuren[t].Eintrag[static_cast<std::size_t>(i)])
                << "track " << t << " block " << i;
    }
    EXPECT_EQ(song.spuren.SpurVolumen, frisch.spuren.SpurVolumen);
    EXPECT_EQ(song.spuren.SpurPan, frisch.spuren.SpurPan);
    EXPECT_EQ(song.SongName, frisch.SongName);
}

// GoogleTest does not accept spaces in parameter names, so "Brixa Zelo3" becomes "BrixaZelo3".
INSTANTIATE_TEST_SUITE_P(Editions, DemoSong, ::testing::ValuesIn(kAusgaben), [](const auto& param) {
    std::string n;
    for (const char* c = param.param.titel; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
    return n;
});

}  // namespace
}  // namespace zelo
