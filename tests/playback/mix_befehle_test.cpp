// The mix load and save commands through real mix files and a real engine: save under a new
// name and load it back, a failed save keeps the good file, a failed load keeps the current
// mix, the read-only copy, extension rules, animator names and the tempo restore.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "engine/engine_internal.h"
#include "mixfile/mix_fixture.h"
#include "playback/mix_befehle.h"
#include "support/dienst_doubles.h"
#include "support/stereo_welle.h"

namespace zelo {
namespace {

using test::DateiAnlegen;
using test::DateiInhalt;

// Runs the mix commands on a test folder and a real engine, with the dialogs and displays replaced
// by callbacks and the studios and drum machine by doubles. A MixBefehle test typically arranges a
// song, puts a dialog answer into d, calls a command and then compares the song, the state in z,
// the files on disk and the recorded messages. The command object works on the same song, z and d
// as the test, so a dialog or path changed between two calls takes effect at the next one. The
// MixRegeln tests need no rig and check the naming and tempo rules as plain functions.
struct Rig {
    explicit Rig(const char* titel = "Brixa Zelo3") : u(titel), song(u.profil)
    {
        // The second argument runs 2, 3, 1, 2, 3, 1 for the samples 1 to 6. The tests place blocks
        // only with these numbers, apart from the samples they register themselves.
        for (int nr = 1; nr <= 6; ++nr) u.Sample(nr, 1 + nr % 3);
        // The folder strings end in a slash because file names are appended to them with a plain
        // +, as in TempPfad + kLadeKopie.
        z.TempPfad = u.ordner / "tmp/";
        z.ArbeitsPfad = u.ordner / "";
        z.AnimatorPfad = u.ordner / "ANIMATOR/";
        // Of the three paths this is the one that needs creating here, since the read-only test
        // puts its copies into it. The ANIMATOR folder only serves to build names.
        std::filesystem::create_directories(z.TempPfad);
        d.MixAnzeige = [this](const std::string& t) { mixAnzeige = t; };
        d.StatusAnzeige = [this](const std::string& t) { status = t; };
        // The unit text brings its own leading blank, so tempo 300 becomes "300 BPM" in the
        // status. Other slots give an empty text.
        d.Text = [](int slot) { return slot == kTextTempoEinheit ? std::string(" BPM") : std::string(); };
        d.TempoRegler = [this](int w) { regler = w; };
        // d now points into this rig, and the callbacks above hold its this pointer. A copied Rig
        // would therefore still report to the one it was copied from.
        d.subsysteme.studios = &studios;
        d.subsysteme.drums = &drums;
    }
    // Fills tracks 0, 3 and 7 and sets a pan, a volume, a mute and a tempo, so that a lost value
    // shows up in ArrangementGleich. The changed flag is set by hand to let a test see whether a
    // save clears it. A failing ASSERT leaves only this helper, and the calling test goes on.
    void arrangieren()
    {
        Spuren& s = song.spuren;
        ASSERT_GE(s.BlockSetzen(0, 0, 1), 0);
        ASSERT_GE(s.BlockSetzen(0, 256, 2), 0);
        ASSERT_GE(s.BlockSetzen(3, 128, 3), 0);
        ASSERT_GE(s.BlockSetzen(7, 1024, 6), 0);
        s.SpurPan[3] = 40;
        s.SpurVolumen[7] = 12000;
        s.SpurStumm[2] = 1;
        song.AktuellesTempo = 150;
        s.MixGeaendert = true;
    }

    // Members are built in this order, and later ones take earlier ones: song needs the profile in
    // u, stufe needs engine, and befehle needs everything from song to d. Moving befehle up would
    // hand it members that are not built yet.
    test::Umgebung u;
    Song song;
    Engine engine{[] {
        EngineOptions o;
        o.audio = AudioMode::Manual;
        return o;
    }()};
    OutputStage stufe{engine};
    PlayZustand play;
    MixBefehlZustand z;
    MixDienste d;
    MixBefehle befehle{song, u.kontext, engine, stufe, play, z, d};
    std::string mixAnzeige, status;
    // Lies outside the slider range of 0 to 32767, so a value from TempoRegler can't be mistaken
    // for the start value.
    int regler = -1;
    test::StudioDouble studios;
    test::DrumDouble drums;
};

// Compares blocks, pan, volume, mute and tempo, but not the names or the changed flag, which a
// save or load sets on its own. The track loop includes the index SpurZahl() itself. The block
// count is asserted first, because the inner loop uses a's count to index b as well.
void ArrangementGleich(const Song& a, const Song& b)
{
    for (int t = 0; t <= a.spuren.SpurZahl(); ++t) {
        ASSERT_EQ(a.spuren[t].Anzahl, b.spuren[t].Anzahl) << "track " << t;
        for (int i = 0; i < a.spuren[t].Anzahl; ++i)
            EXPECT_EQ(a.spuren[t].Eintrag[std::size_t(i)], b.spuren[t].Eintrag[std::size_t(i)]) << t << "/" << i;
    }
    EXPECT_EQ(a.spuren.SpurPan, b.spuren.SpurPan);
    EXPECT_EQ(a.spuren.SpurVolumen, b.spuren.SpurVolumen);
    EXPECT_EQ(a.spuren.SpurStumm, b.spuren.SpurStumm);
    EXPECT_EQ(a.AktuellesTempo, b.AktuellesTempo);
}

// Builds the answer of a confirmed save dialog. The default names carry blanks and a tab at their
// ends, so a test that expects "My Song" and "Anna" also proves the trimming. An empty optional in
// place of this result means that the user cancelled.
std::optional<SpeicherWahl> Wahl(const std::string& pfad, const std::string& song = "  My Song ",
                                 const std::string& komponist = "\tAnna ")
{
    return SpeicherWahl{pfad, song, komponist, false};
}

TEST(MixBefehle, SaveUnderNewNameAndLoadBack)
{
    Rig r;
    r.arrangieren();
    // Copied before the save, because the command itself changes the song: it stores the trimmed
    // name and clears the changed flag.
    const Song original = r.song;
    std::filesystem::create_directories(r.u.ordner / "my.mixes");
    SpeicherVorgabe gesehen;
    // Keeps what the command offered for the checks below, and answers with a file name that has
    // no extension, so the command has to add .mix.
    r.d.SpeicherDialog = [&](const SpeicherVorgabe& v) {
        gesehen = v;
        return Wahl(r.u.ordner / "my.mixes/take");
    };
    r.z.MixName = "old.mix";
    r.z.SpeicherOrdner = r.u.ordner / "";
    ASSERT_TRUE(r.befehle.MixSpeichernBefehl());
    const std::string pfad = r.u.ordner / "my.mixes/take.mix";
    EXPECT_TRUE(std::filesystem::exists(pfad)) << "a dot in the folder does not count as an extension";
    EXPECT_EQ(gesehen.dateiName, "old.mix");
    EXPECT_EQ(gesehen.songName, "-") << "an empty song name is offered as -";
    EXPECT_EQ(gesehen.komponist, "-");
    EXPECT_EQ(r.z.MixName, "take.mix");
    EXPECT_EQ(r.mixAnzeige, "TAKE.MIX");
    EXPECT_EQ(r.z.AktuelleDatei, pfad);
    EXPECT_EQ(r.z.SpeicherOrdner, r.u.ordner / "my.mixes/");
    EXPECT_EQ(r.z.MixOrdner, r.z.SpeicherOrdner);
    EXPECT_EQ(r.u.bib.kopf.LetzterMix, pfad);
    // Both animator names come from the mix name without its extension: take.mix gives take and
    // take2.
    EXPECT_EQ(r.z.AnimTemp, r.z.AnimatorPfad + "take");
    EXPECT_EQ(r.z.AnimTemp2, r.z.AnimatorPfad + "take2");
    EXPECT_FALSE(r.song.spuren.MixGeaendert);
    EXPECT_EQ(r.song.SongName, "My Song");
    EXPECT_TRUE(r.u.meldungen.gezeigt.empty());

    // A new arrangement, changed; loading asks first and only Yes goes on.
    Song leer(r.u.profil);
    // Assigned into the existing object, since the commands, old and new, work on r.song itself.
    r.song = leer;
    // Track 1 is empty in the saved mix. This block therefore tells the two outcomes apart: it is
    // still there after No and gone after Yes.
    r.song.spuren.BlockSetzen(1, 0, 4);
    r.song.spuren.MixGeaendert = true;
    int dialoge = 0;
    r.d.LadeDialog = [&](const std::string& ordner) {
        ++dialoge;
        EXPECT_EQ(ordner, r.u.ordner / "my.mixes/");
        return pfad;
    };
    r.u.meldungen.gezeigt.clear();
    // Answers questions with a value the test can change and records them. The context takes its
    // message object when it is built, so this one needs its own MixKontext and MixBefehle, which
    // share the song, z, play and d with the rig.
    struct Antwort : Meldungen {
        int wert = kMeldungNein;
        std::vector<Meldung> fragen;
        int Zeigen(const Meldung& m) override
        {
            fragen.push_back(m);
            return wert;
        }
    } antwort;
    MixKontext kontext(r.u.profil, r.u.bib, antwort);
    MixBefehle befehle(r.song, kontext, r.engine, r.stufe, r.play, r.z, r.d);
    befehle.MixLadenBefehl();
    ASSERT_EQ(antwort.fragen.size(), 1u);
    EXPECT_EQ(antwort.fragen[0].prompt[0].slot, kTextUngespeichert);
    EXPECT_EQ(antwort.fragen[0].knoepfe, Meldung::Knoepfe::JaNein);
    EXPECT_EQ(dialoge, 0) << "No ends the command";
    EXPECT_EQ(r.song.spuren[1].Anzahl, 1);

    antwort.wert = kMeldungJa;
    // Values the load has to replace: the name must come from the chosen file, and RotTakt must go
    // back to 0.
    r.z.MixName = "x.mix";
    r.play.RotTakt = 9;
    befehle.MixLadenBefehl();
    EXPECT_EQ(dialoge, 1);
    ArrangementGleich(r.song, original);
    EXPECT_EQ(r.song.SongName, "My Song");
    // After a load the composer can carry more text behind a NUL character, so only the part
    // before it is compared. Without a NUL, find returns npos and substr keeps the whole string.
    EXPECT_EQ(r.song.Komponist.substr(0, r.song.Komponist.find('\0')), "Anna");
    EXPECT_EQ(r.z.MixName, "take.mix");
    EXPECT_EQ(r.z.AktuelleDatei, pfad);
    EXPECT_FALSE(r.song.spuren.MixGeaendert);
    EXPECT_EQ(r.play.RotTakt, 0);
    // The mixer values reached the engine.
    EXPECT_EQ(r.engine.impl().trackPan[3], 40);
    EXPECT_EQ(r.engine.impl().trackVolume[7], 12000);
    // Track 0 was never given a pan, so the engine must hold the middle value and not something
    // left by another track.
    EXPECT_EQ(r.engine.impl().trackPan[0], 128);
    // Booster defaults are in the mix settings.
    EXPECT_EQ(r.song.mixEinstellungen.MixWertLesen("BoostEQ_9"), "50");
    EXPECT_EQ(r.song.mixEinstellungen.MixWertLesen("BoostStereoWide"), "16384");
    // The composer offered on the next save carries no kit marker.
    r.d.SpeicherDialog = [&](const SpeicherVorgabe& v) {
        gesehen = v;
        return std::nullopt;
    };
    // The dialog cancels this save, yet gesehen is already filled by then, which is all this step
    // needs.
    EXPECT_FALSE(befehle.MixSpeichernBefehl());
    EXPECT_EQ(gesehen.komponist, "Anna");
    EXPECT_EQ(gesehen.songName, "My Song");
}

TEST(MixBefehle, CancelledSaveChangesNothing)
{
    Rig r;
    r.arrangieren();
    r.z.MixName = "a.mix";
    r.z.AktuelleDatei = "/x/a.mix";
    // The empty optional is the cancel answer. Name, path and changed flag must stay, or the user
    // would lose the hint that the mix is unsaved.
    r.d.SpeicherDialog = [](const SpeicherVorgabe&) { return std::optional<SpeicherWahl>{}; };
    EXPECT_FALSE(r.befehle.MixSpeichernBefehl());
    EXPECT_EQ(r.z.MixName, "a.mix");
    EXPECT_EQ(r.z.AktuelleDatei, "/x/a.mix");
    EXPECT_TRUE(r.song.spuren.MixGeaendert);
}

// The file-size limit makes every write beyond a few bytes fail, even for root.
class GroessenGrenze {
public:
    // Must ignore SIGXFSZ before lowering the limit: by default the signal ends the process, while
    // ignored it lets the write fail with an error the command can handle. The setting stays
    // ignored after the destructor, which restores the limit alone.
    explicit GroessenGrenze(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &alt_);
        rlimit neu = alt_;
        // Lowers the soft limit only. The hard limit stays, so the destructor may raise the soft
        // one again without special rights.
        neu.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &neu);
    }
    ~GroessenGrenze() { ::setrlimit(RLIMIT_FSIZE, &alt_); }

private:
    rlimit alt_{};
};

TEST(MixBefehle, FailedSaveKeepsTheGoodFileAndTheChangedFlag)
{
    Rig r;
    r.arrangieren();
    const std::string pfad = r.u.ordner / "good.mix";
    r.d.SpeicherDialog = [&](const SpeicherVorgabe&) { return Wahl(pfad); };
    ASSERT_TRUE(r.befehle.MixSpeichernBefehl());
    const std::string gut = DateiInhalt(pfad);
    // Makes sure the mix is larger than the 512 bytes allowed below. A smaller file could be
    // written in full, and the test would prove nothing.
    ASSERT_GT(gut.size(), 600u);

    // Makes the song differ from the saved file, so a second save that got through would change
    // the bytes compared below.
    r.song.spuren.BlockSetzen(9, 0, 5);
    r.song.spuren.MixGeaendert = true;
    // Name, path and last mix are set to values other than good.mix, so an update made before the
    // write has succeeded would be noticed.
    r.z.MixName = "other.mix";
    r.z.AktuelleDatei = "/x/other.mix";
    r.u.bib.kopf.LetzterMix = "/x/other.mix";
    bool ok = true;
    {
        // The block keeps the limit to this one call. The limit holds for the whole process, so it
        // has to be gone before the checks.
        GroessenGrenze grenze(512);
        ok = r.befehle.MixSpeichernBefehl();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(DateiInhalt(pfad), gut) << "the previous file stays as it was";
    EXPECT_TRUE(r.song.spuren.MixGeaendert);
    EXPECT_EQ(r.z.MixName, "other.mix");
    EXPECT_EQ(r.z.AktuelleDatei, "/x/other.mix");
    EXPECT_EQ(r.u.bib.kopf.LetzterMix, "/x/other.mix");
    ASSERT_EQ(r.u.meldungen.gezeigt.size(), 1u);
    const Meldung& m = r.u.meldungen.gezeigt[0];
    // The message is built from three parts: text slot 54, the path with a leading blank, and text
    // slot 55.
    ASSERT_EQ(m.prompt.size(), 3u);
    EXPECT_EQ(m.prompt[0].slot, 54);
    EXPECT_EQ(m.prompt[1].text, " " + pfad);
    EXPECT_EQ(m.prompt[2].slot, 55);
    EXPECT_EQ(m.titelSlot, 56);
    for (const auto& e : std::filesystem::directory_iterator(r.u.ordner.pfad()))
        EXPECT_EQ(e.path().filename().string().find(".zelo-probe"), std::string::npos) << e.path();
}

TEST(MixBefehle, SaveIntoAMissingFolderShowsTheMessageAndWritesNothing)
{
    Rig r;
    r.arrangieren();
    // The parent folder is never created, so the save has to fail at the target path. It ends with
    // the same title slot 56 as the failed write above.
    const std::string pfad = r.u.ordner / "missing/song.mix";
    r.d.SpeicherDialog = [&](const SpeicherVorgabe&) { return Wahl(pfad); };
    EXPECT_FALSE(r.befehle.MixSpeichernBefehl());
    EXPECT_FALSE(std::filesystem::exists(pfad));
    ASSERT_EQ(r.u.meldungen.gezeigt.size(), 1u);
    EXPECT_EQ(r.u.meldungen.gezeigt[0].titelSlot, 56);
    EXPECT_TRUE(r.song.spuren.MixGeaendert);
}

TEST(MixBefehle, FailedLoadKeepsTheCurrentMix)
{
    Rig r;
    r.arrangieren();
    const Song vorher = r.song;
    r.z.MixName = "current.mix";
    r.z.AktuelleDatei = "/x/current.mix";
    const std::string kaputt = r.u.ordner / "broken.mix";
    DateiAnlegen(kaputt, std::string(400, 'x'));
    r.d.LadeDialog = [&](const std::string&) { return kaputt; };
    // Cleared so that the load does not ask about unsaved changes first. That question would be
    // counted among the messages below.
    r.song.spuren.MixGeaendert = false;
    r.befehle.MixLadenBefehl();
    EXPECT_EQ(r.z.MixName, "current.mix");
    EXPECT_EQ(r.z.AktuelleDatei, "/x/current.mix");
    ArrangementGleich(r.song, vorher);
    EXPECT_EQ(r.mixAnzeige, "");
    ASSERT_EQ(r.u.meldungen.gezeigt.size(), 1u) << "the reader says the file is not a mix";
    EXPECT_EQ(r.u.meldungen.gezeigt[0].prompt[0].slot, kTextMixUngueltig);
}

// Loads the same song twice: first with one wave missing, then with both gone and no place to
// unpack the embedded ones. The messages are not cleared in between, so the second report is entry
// 1.
TEST(MixBefehle, LoadingNamesEachMissingSoundOnce)
{
    // A user sample whose file is gone, used by two blocks, and one whose file is there.
    Rig r;
    const std::string weg = r.u.ordner / "weg.wav", da = r.u.ordner / "da.wav";
    for (const std::string& w : {weg, da})
        ASSERT_TRUE(test::schreibeStereoWelle(w, std::vector<short>(std::size_t(r.u.profil.TaktSamples) * 2, 300)));
    const int nrWeg = SampleAnmelden(r.u.bib, weg, "Weg", "", 0, 12);
    const int nrDa = SampleAnmelden(r.u.bib, da, "Da", "", 0, 12);
    ASSERT_GT(nrWeg, 0);
    ASSERT_GT(nrDa, 0);
    ASSERT_GE(r.song.spuren.BlockSetzen(0, 0, nrWeg), 0);
    ASSERT_GE(r.song.spuren.BlockSetzen(1, 0, nrWeg), 0);
    ASSERT_GE(r.song.spuren.BlockSetzen(2, 0, nrDa), 0);
    const std::string mix = r.u.ordner / "fehlend.mix";
    ASSERT_TRUE(MixSchreiben(mix, 0, r.song, r.u.kontext));
    // Wave and catalogue entry both go, so the path can only come from the mix file.
    std::filesystem::remove(weg);
    r.u.bib.katalog[nrWeg] = SampleInfo{};

    r.d.LadeDialog = [&](const std::string&) { return mix; };
    r.song.spuren.MixGeaendert = false;
    r.befehle.MixLadenBefehl();
    EXPECT_EQ(r.song.spuren[2].Anzahl, 1);
    ASSERT_EQ(r.u.meldungen.gezeigt.size(), 1u);
    const std::string text = r.u.meldungen.gezeigt[0].prompt.at(0).text;
    EXPECT_NE(text.find(weg), std::string::npos) << text;
    // The first and the last match are at the same place, so the path occurs exactly once although
    // two blocks use it.
    EXPECT_EQ(text.find(weg), text.rfind(weg)) << "named once: " << text;
    EXPECT_EQ(text.find(da), std::string::npos) << text;

    // With its waves embedded, and no folder that can take them: the folder is named too.
    ASSERT_TRUE(MixSchreiben(mix, -1, r.song, r.u.kontext));
    std::filesystem::remove(da);
    r.u.bib.katalog[nrDa] = SampleInfo{};
    // A plain file stands where the parent folder of MIXWAVES would have to be. No folder can be
    // made below a file, whatever rights the test runs with.
    DateiAnlegen(r.u.ordner / "datei", "x");
    r.u.kontext.MixWavesPfad = r.u.ordner / "datei/MIXWAVES/";
    r.befehle.MixLadenBefehl();
    ASSERT_EQ(r.u.meldungen.gezeigt.size(), 2u);
    const std::string zweiter = r.u.meldungen.gezeigt[1].prompt.at(0).text;
    EXPECT_NE(zweiter.find(r.u.kontext.MixWavesPfad + " cannot be created"), std::string::npos) << zweiter;
    EXPECT_NE(zweiter.find(da), std::string::npos) << zweiter;
}

TEST(MixBefehle, ReadOnlyFileIsReadThroughATemporaryCopy)
{
    Rig r;
    r.arrangieren();
    const Song original = r.song;
    const std::string pfad = r.u.ordner / "ro.mix";
    r.d.SpeicherDialog = [&](const SpeicherVorgabe&) { return Wahl(pfad); };
    ASSERT_TRUE(r.befehle.MixSpeichernBefehl());

    bool kopie = false;
    // The callback answers whether the file is writable, and false asks for the copy. kopie
    // reports whether one was made, because the caller then has to delete it.
    const std::string quelle = LeseQuelle(pfad, r.z.TempPfad, [](const std::string&) { return false; }, kopie);
    EXPECT_TRUE(kopie);
    EXPECT_EQ(quelle, r.z.TempPfad + kLadeKopie);
    EXPECT_EQ(DateiInhalt(quelle), DateiInhalt(pfad));
    // Frees the name for the link below, as create_symlink throws when something already exists
    // there.
    std::filesystem::remove(quelle);

    // A link planted under the copy's name is replaced, never written through.
    const std::string opfer = r.u.ordner / "victim.txt";
    DateiAnlegen(opfer, "keep");
    std::filesystem::create_symlink(opfer, r.z.TempPfad + kLadeKopie);
    const std::string ueberLink = LeseQuelle(pfad, r.z.TempPfad, [](const std::string&) { return false; }, kopie);
    EXPECT_TRUE(kopie);
    EXPECT_EQ(DateiInhalt(opfer), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(ueberLink));
    std::filesystem::remove(ueberLink);

    std::vector<std::string> gefragt;
    r.d.Beschreibbar = [&](const std::string& p) {
        gefragt.push_back(p);
        return false;
    };
    // Starts from an empty song, so the comparison with original can only succeed through the
    // load.
    r.song = Song(r.u.profil);
    r.z.AktuelleDatei = pfad + "\" extra";  // cut before the first double quote
    ASSERT_TRUE(r.befehle.MixLaden("laden"));
    // Asked once, and with the path already cut at the quote.
    EXPECT_EQ(gefragt, std::vector<std::string>{pfad});
    ArrangementGleich(r.song, original);
    EXPECT_FALSE(std::filesystem::exists(r.z.TempPfad + kLadeKopie)) << "the copy is deleted after reading";
    EXPECT_EQ(r.z.AktuelleDatei, pfad);

    // A copy under 101 bytes is not read; the file itself is.
    const std::string klein = r.u.ordner / "small.mix";
    // Exactly 100 bytes, the largest size that is still not copied. kopie is true from the call
    // before, so the check also shows that it is reset.
    DateiAnlegen(klein, std::string(100, 'a'));
    EXPECT_EQ(LeseQuelle(klein, r.z.TempPfad, [](const std::string&) { return false; }, kopie), klein);
    EXPECT_FALSE(kopie);
    EXPECT_FALSE(std::filesystem::exists(r.z.TempPfad + kLadeKopie));
    // A writable file and a large file are read in place without a copy.
    EXPECT_EQ(LeseQuelle(pfad, r.z.TempPfad, [](const std::string&) { return true; }, kopie), pfad);
    const std::string gross = r.u.ordner / "big.mix";
    // Exactly kDirektLesenAb bytes, the smallest size read in place. The callback would answer
    // read-only, but the size decides first and it is never asked.
    DateiAnlegen(gross, std::string(std::size_t(kDirektLesenAb), 'b'));
    bool gefragtGross = false;
    EXPECT_EQ(LeseQuelle(gross, r.z.TempPfad, [&](const std::string&) { return gefragtGross = true, false; }, kopie),
              gross);
    EXPECT_FALSE(gefragtGross);
}

// Only a dot after the last slash counts: song.old keeps its extension, while my.mixes/song still
// gets .mix. A bare file name has an empty folder.
TEST(MixRegeln, ExtensionActsOnTheFileNameOnly)
{
    const struct {
        const char* ein;
        const char* aus;
    } faelle[] = {
        {"/home/u/my.mixes/song", "/home/u/my.mixes/song.mix"},
        {"/home/u/song", "/home/u/song.mix"},
        {"/home/u/song.mix", "/home/u/song.mix"},
        {"/home/u/song.old", "/home/u/song.old"},
        {"song", "song.mix"},
        {"/a.b/c.d/e", "/a.b/c.d/e.mix"},
    };
    for (const auto& f : faelle) EXPECT_EQ(MixEndung(f.ein), f.aus) << f.ein;
    EXPECT_EQ(MixDateiName("/a.b/c.mix"), "c.mix");
    EXPECT_EQ(MixOrdnerVon("/a.b/c.mix"), "/a.b/");
    EXPECT_EQ(MixOrdnerVon("c.mix"), "");
}

// The name before .mix needs at least two characters: ab is used, while a and an empty name fall
// back to animtemp.
TEST(MixRegeln, AnimatorFilesAfterTheMixName)
{
    EXPECT_EQ(AnimDateien("/A/", "a.mix"), std::make_pair(std::string("/A/animtemp"), std::string("/A/animtemp2")));
    EXPECT_EQ(AnimDateien("/A/", "ab.mix"), std::make_pair(std::string("/A/ab"), std::string("/A/ab2")));
    EXPECT_EQ(AnimDateien("/A/", ""), std::make_pair(std::string("/A/animtemp"), std::string("/A/animtemp2")));
}

// The rows fit pitch = 6300 + (tempo - basis) * 44100 / basis. For 150 over 140 that is 6300 + 10
// * 315 = 9450. The slider follows as pitch * 32767 / 12600, here 24575.25 and so 24575, and is
// held between 0 and 32767.
TEST(MixRegeln, TempoToPitchAndSlider)
{
    const struct {
        int tempo, basis, pitch, regler;
    } faelle[] = {
        {140, 140, 6300, 16384},   // 16383.5 rounds to the even neighbour
        {150, 140, 9450, 24575},
        {100, 140, -6300, 0},      // below the slider: the slider stops at 0, pitch as computed
        {50, 140, -22050, 0},
        {300, 140, 56700, 32767},  // above: the slider stops at its end
        {125, 125, 6300, 16384},
        {150, 125, 15120, 32767},
    };
    for (const auto& f : faelle) {
        const MixTempoWerte w = TempoAusMix(f.tempo, f.basis);
        EXPECT_EQ(w.pitch, f.pitch) << f.tempo << "/" << f.basis;
        EXPECT_EQ(w.regler, f.regler) << f.tempo << "/" << f.basis;
    }
}

TEST(MixBefehle, LoadResetsTheAnimatorAndShowsTheDrumMachine)
{
    Rig r;
    r.arrangieren();
    const std::string pfad = r.u.ordner / "studios.mix";
    r.d.SpeicherDialog = [&](const SpeicherVorgabe&) { return Wahl(pfad); };
    ASSERT_TRUE(r.befehle.MixSpeichernBefehl());
    // The save ran on the same doubles, so their lists are emptied to leave only calls made by the
    // load.
    r.studios.rufe.clear();
    r.drums.rufe.clear();
    r.z.AktuelleDatei = pfad;
    ASSERT_TRUE(r.befehle.MixLaden("laden"));
    EXPECT_TRUE(r.studios.hat("AnimatorReset"));
    EXPECT_TRUE(r.drums.hat("DrumAnzeigen"));

    r.d.subsysteme = {};  // without them the load goes on as before
    r.song = Song(r.u.profil);
    ASSERT_TRUE(r.befehle.MixLaden("laden"));
    EXPECT_EQ(r.song.AktuellesTempo, 150);
}

TEST(MixBefehle, LoadRestoresTheTempoInEngineSliderAndStatus)
{
    Rig r;
    r.arrangieren();
    r.song.AktuellesTempo = 300;
    const std::string pfad = r.u.ordner / "fast.mix";
    r.d.SpeicherDialog = [&](const SpeicherVorgabe&) { return Wahl(pfad); };
    ASSERT_TRUE(r.befehle.MixSpeichernBefehl());
    // A fresh song drops the tempo of 300, so the value checked below has to come from the file.
    r.song = Song(r.u.profil);
    r.z.AktuelleDatei = pfad;
    ASSERT_TRUE(r.befehle.MixLaden("start"));
    EXPECT_EQ(r.song.AktuellesTempo, 300);
    // The slider stops at its end, but playback and engine keep the full pitch: 6300 + 160 * 315 =
    // 56700 for 300 over 140.
    EXPECT_EQ(r.play.PitchWert, 56700);
    EXPECT_EQ(r.engine.impl().pitchValue, 56700);
    EXPECT_EQ(r.regler, 32767);
    EXPECT_EQ(r.z.TempoReglerWert, 32767);
    EXPECT_EQ(r.status, "300 BPM");
}

}  // namespace
}  // namespace zelo
