/*
 * Checks how archive files are opened into slots, how a sample's source code is resolved to one of
 * them, and how the library starts and shuts down around them. The catalog header supplies the kit
 * paths and the edition decides the predecessor's names; ArchiveOeffnen turns these into open
 * slots, which HandleFuer then picks from. The activation tests set the paths first, activate, and
 * shut down, which writes the user catalog that the next start reads. One recording service object
 * is kept across those starts, so its values are those of the latest one.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/activation.h"
#include "library/archives.h"
#include "base/sichere_datei.h"
#include "test_support.h"

namespace zelo {
namespace {

using testing::RecordingDienste;
using testing::TempDir;

// pread from offset 0 leaves the descriptor's position alone, so one handle can be read
// repeatedly. A short read shortens the result and a failed one gives an empty string, so either
// shows up as a mismatch.
std::string lesen(const ArchivHandle& h, std::size_t n)
{
    std::string s(n, '\0');
    const ssize_t r = ::pread(h.fd, s.data(), n, 0);
    s.resize(r > 0 ? static_cast<std::size_t>(r) : 0);
    return s;
}

TEST(Archives, SlotsAndFallBacks)
{
    TempDir dir;
    const EditionProfile ed = profileForTitle("Brixa Zelo3");
    testing::writeFile(dir.file("medium"), "MEDIUM");
    testing::writeFile(dir.file("kit2"), "KIT2");
    std::filesystem::create_directories(dir.file("old"));
    testing::writeFile(dir.file("old/brixa20"), "PREDECESSOR");
    // The first quoted line names the folder that holds the predecessor's archive, so the
    // predecessor code must end up reading old/brixa20.
    testing::writeFile(dir.file("b_zelo2.inf"), "\"" + dir.file("old") + "\"\r\n\"\"\r\n");
    KatalogKopf kopf;
    kopf.KitArchiv2 = dir.file("kit2");
    // KitArchiv1 stays unset and KitArchiv3 names a file that does not exist; both must give a
    // closed handle without disturbing kit 2.
    kopf.KitArchiv3 = dir.file("missing");

    ArchivSatz a;
    a.ArchiveOeffnen(dir.file("medium"), dir.file("installed"), kopf, ed, dir.str());
    // A missing installed archive is never created: its slot stays empty.
    EXPECT_FALSE(std::filesystem::exists(dir.file("installed")));
    EXPECT_FALSE(a.slot(ArchivSlot::Bibliothek).offen());
    EXPECT_EQ(a.slot(ArchivSlot::Medium).laenge, 6);
    EXPECT_EQ(lesen(a.HandleFuer(kQuelleMedium), 6), "MEDIUM");
    EXPECT_EQ(lesen(a.HandleFuer(kQuelleVorgaenger), 11), "PREDECESSOR");
    EXPECT_EQ(lesen(a.HandleFuer(kQuelleKit2), 4), "KIT2");
    EXPECT_FALSE(a.HandleFuer(kQuelleKit1).offen());
    EXPECT_FALSE(a.HandleFuer(kQuelleKit3).offen());
    EXPECT_FALSE(a.HandleFuer(kQuelleDatei).offen());
    EXPECT_FALSE(a.HandleFuer(7).offen());

    // Without medium and predecessor: codes 6 and 1 fall back to the installed archive.
    testing::writeFile(dir.file("installed"), "INSTALLED");
    // old/brixa20 itself stays in place: without this file nothing leads to its folder any more.
    std::filesystem::remove(dir.file("b_zelo2.inf"));
    // The same object is opened a second time, so the handles of the first call must be dropped;
    // otherwise code 6 would still read MEDIUM.
    a.ArchiveOeffnen("", dir.file("installed"), KatalogKopf{}, ed, dir.str());
    EXPECT_EQ(lesen(a.HandleFuer(kQuelleMedium), 9), "INSTALLED");
    EXPECT_EQ(lesen(a.HandleFuer(kQuelleVorgaenger), 9), "INSTALLED");
    EXPECT_EQ(a.slot(ArchivSlot::Bibliothek).laenge, 9);
    // Kits have no fall-back: the installed archive is open now, yet kit 1 stays closed.
    EXPECT_FALSE(a.HandleFuer(kQuelleKit1).offen());

    // The number is copied before closing because the slot no longer holds it afterwards. fcntl
    // returning -1 then shows that the descriptor was really closed and not just forgotten by the
    // slot.
    const int fd = a.slot(ArchivSlot::Bibliothek).fd;
    a.ArchiveSchliessen();
    for (int s = 0; s < kArchivSlots; ++s) EXPECT_FALSE(a.slot(static_cast<ArchivSlot>(s)).offen());
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

TEST(Archives, OnlyRegularFilesAreOpenedReadOnlyAndWithoutWaiting)
{
    TempDir dir;
    const EditionProfile ed = profileForTitle("Brixa Zelo3");
    testing::writeFile(dir.file("kit1"), "KIT1");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.file("folder"));
    // Each name that is not a regular file, in the installed slot and a kit slot: a FIFO would
    // block an ordinary open for ever.
    const std::string keineDateien[] = {dir.file("fifo"), dir.file("folder"), "/dev/null", dir.file("missing")};
    for (const std::string& pfad : keineDateien) {
        KatalogKopf kopf;
        kopf.KitArchiv1 = dir.file("kit1");
        kopf.KitArchiv2 = pfad;
        ArchivSatz a;
        a.ArchiveOeffnen("", pfad, kopf, ed, dir.str());
        EXPECT_FALSE(a.slot(ArchivSlot::Bibliothek).offen()) << pfad;
        EXPECT_FALSE(a.slot(ArchivSlot::Kit2).offen()) << pfad;
        // A rejected name in one slot must not keep the valid kit beside it from opening.
        ASSERT_TRUE(a.slot(ArchivSlot::Kit1).offen()) << pfad;
        // O_NONBLOCK is part of the mask, so the flag must be off on the finished handle as well
        // as the access being read only.
        EXPECT_EQ(::fcntl(a.slot(ArchivSlot::Kit1).fd, F_GETFL) & (O_ACCMODE | O_NONBLOCK), O_RDONLY) << pfad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // The installed archive, too, is opened read only.
    testing::writeFile(dir.file("installed"), "INSTALLED");
    ArchivSatz a;
    a.ArchiveOeffnen("", dir.file("installed"), KatalogKopf{}, ed, dir.str());
    ASSERT_TRUE(a.slot(ArchivSlot::Bibliothek).offen());
    EXPECT_EQ(::fcntl(a.slot(ArchivSlot::Bibliothek).fd, F_GETFL) & O_ACCMODE, O_RDONLY);
    std::string inhalt;
    // Reading a whole file follows the same rule: a FIFO without a writer is refused at once
    // instead of waited on.
    EXPECT_FALSE(DateiLesen(dir.file("fifo"), inhalt));
}

TEST(Archives, PredecessorNamesPerEdition)
{
    // SlotsAndFallBacks creates its predecessor file under this very name, so changing it breaks
    // that test too.
    EXPECT_STREQ(VorgaengerFuer(profileForTitle("Brixa Zelo3")).archiv, "brixa20");
    EXPECT_STREQ(VorgaengerFuer(profileForTitle("Calvo Zelo")).kataloge[2], "w_zelo.inf");
    EXPECT_STREQ(VorgaengerFuer(profileForTitle("Calvo Zelo")).archiv, "volta20");
    EXPECT_STREQ(VorgaengerFuer(profileForTitle("Norvik Style Zelo")).kataloge[0], "k_zelo2.inf");
}

// The whole activation on the generated product tree, then shutdown and a second start.
TEST(LibraryActivation, FirstStartReadsLibraryCatalogThenUserCatalog)
{
    TempDir dir;
    const EditionProfile ed = profileForTitle("Brixa Zelo3");
    Einstellungen einst;
    RecordingDienste d;
    Bibliothek bib(ed, einst, d);
    bib.pfade.WindowsPfad = dir.str() + "config/";
    // Data and base paths point into the product tree; only WindowsPfad lies in the temporary
    // folder.
    bib.pfade.DatenPfad = std::string(ZELO_PRODUCT_DIR) + "/zelo/";
    bib.pfade.BasisPfad = std::string(ZELO_PRODUCT_DIR) + "/";
    // Must be set before activation, which works out each sample's width from it: a sample of 4
    // bars gets 4 * 24 = 96 pixels.
    bib.PixelProTakt = 24;
    ArchivSatz archive;
    GruppenListen listen(ed);

    // Runs before activation. With no user catalog written yet, the standard work path is the one
    // reported.
    ArbeitsPfadVorladen(bib);
    EXPECT_EQ(d.arbeitsPfad, StandardArbeitsPfad(bib.pfade));
    BibliothekAktivieren(bib, archive, listen);

    int benutzt = 0;
    // Sample numbers start at 1 and include MaxSamples(); belegt() adds 1 for each used entry.
    for (int n = 1; n <= bib.katalog.MaxSamples(); ++n) benutzt += bib.katalog[n].belegt();
    EXPECT_GT(benutzt, 100);
    EXPECT_EQ(bib.katalog[1].Breite, bib.katalog[1].Takte * 24);
    EXPECT_GE(listen.SliceLaenge(SlotFuerGruppe(1)), 10);
    EXPECT_GE(listen.SliceLaenge(SlotFuerGruppe(13)), 6);
    EXPECT_TRUE(archive.slot(ArchivSlot::Bibliothek).offen());
    EXPECT_EQ(archive.slot(ArchivSlot::Bibliothek).laenge,
              static_cast<std::int64_t>(std::filesystem::file_size(bib.ArchivDatei())));
    EXPECT_FALSE(archive.slot(ArchivSlot::Medium).offen());
    // With no mix remembered from an earlier run, the start mix is the one in the product's base
    // folder.
    EXPECT_EQ(d.startMix, bib.pfade.BasisPfad + "T78");
    EXPECT_EQ(einst.WertLesen("sts"), "1");
    EXPECT_EQ(d.startZaehler, 1);

    // The start counter changed the settings: the user catalog is written at the end.
    ASSERT_TRUE(BibliothekBeenden(bib, archive));
    EXPECT_FALSE(archive.slot(ArchivSlot::Bibliothek).offen());
    // The size matters, not just the existence: a user catalog of 149 bytes is ignored at the next
    // start.
    ASSERT_GT(std::filesystem::file_size(bib.NutzerKatalog()), 149u);

    // Second start reads the user catalog, with a user sample and a start mix of its own.
    const std::string mix = dir.file("song.mix");
    testing::writeFile(mix, "MIX");
    {
        Einstellungen e2;
        Bibliothek b2(ed, e2, d);
        b2.pfade = bib.pfade;
        // Header, settings and samples are all read before being written back. Without the
        // settings in e2 the start counter would be lost, and the next start could not count from
        // 1 to 2.
        KatalogLesen(bib.NutzerKatalog(), b2.kopf, e2, b2.katalog);
        b2.kopf.LetzterMix = mix;
        b2.katalog[10200] = SampleInfo{99, "", 0, 0, "mine", "", 1, 12, "/x.wav", 0, {}, 0};
        ASSERT_TRUE(KatalogSchreiben(bib.NutzerKatalog(), b2.kopf, e2, b2.katalog));
    }
    // Everything but the recording services is built anew, so the sample, the counter and the mix
    // checked below can only have come from the user catalog on disk.
    Einstellungen e3;
    Bibliothek b3(ed, e3, d);
    b3.pfade = bib.pfade;
    ArchivSatz a3;
    GruppenListen l3(ed);
    BibliothekAktivieren(b3, a3, l3);
    EXPECT_EQ(b3.katalog[10200].Name, "mine");
    EXPECT_EQ(e3.WertLesen("sts"), "2");
    EXPECT_EQ(d.startMix, mix);
    EXPECT_EQ(l3.Import(SlotFuerGruppe(12)).front(), 10200);
}

TEST(LibraryActivation, UserCatalogOf149BytesIsIgnored)
{
    TempDir dir;
    const EditionProfile ed = profileForTitle("Brixa Zelo3");
    Einstellungen einst;
    RecordingDienste d;
    Bibliothek bib(ed, einst, d);
    bib.pfade.WindowsPfad = dir.str();
    bib.pfade.DatenPfad = dir.str() + "data/";
    std::filesystem::create_directories(bib.pfade.DatenPfad + "zsf");
    Katalog lib(ed.MaxSamples);
    // Sample 1 gets a different name in each catalog, so the name found after loading tells which
    // of the two was read.
    lib[1].Quelle = 2;
    lib[1].Name = "from library";
    ASSERT_TRUE(KatalogSchreiben(bib.BibliotheksKatalog(), KatalogKopf{}, Einstellungen{}, lib));

    Katalog user(ed.MaxSamples);
    user[1].Quelle = 2;
    user[1].Name = "from user";
    std::string text = KatalogAlsText(KatalogKopf{}, Einstellungen{}, user);
    // The two sizes lie on either side of the limit: 149 bytes must fall back to the library
    // catalog, 150 must be read.
    for (std::size_t groesse : {149u, 150u}) {
        std::string t = text;
        // Padded or cut in the settings line so the record stays intact.
        ASSERT_LT(t.size(), groesse + 100);
        const std::size_t marke = t.find("\"[SAMPLES]\"");
        // The filler replaces two bytes, hence the + 2: a text of 120 bytes brought to 150 gets 32
        // characters for 2, a gain of 30. The last two bytes before the marker and all that
        // follows it stay unchanged.
        const std::string einstellungen(groesse - t.size() + 2, 'x');
        t.replace(marke - 4, 2, einstellungen);
        t = t.substr(0, groesse);
        ASSERT_EQ(t.size(), groesse);
        testing::writeFile(bib.NutzerKatalog(), t);
        // Emptied in each round, so a name left from the 149-byte round cannot pass for the result
        // of the next.
        bib.katalog.leeren();
        LoadZSFs(bib);
        EXPECT_EQ(bib.katalog[1].Name, groesse == 149u ? "from library" : "from user") << groesse;
    }
}

}  // namespace
}  // namespace zelo
