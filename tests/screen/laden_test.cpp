// Laden end to end on a small program folder: every reader, in order, through the real files.
#include "screen/laden.h"
#include "fixture_dir.h"

#include <sys/stat.h>

#include <random>

#include <gtest/gtest.h>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::FixtureDir;

// The tests only read this folder. The test that needs broken files copies it into a FixtureDir
// first and changes the copy.
const fs::path kProgram = fs::path(ZELO_TEST_DATA_DIR) / "screen" / "program";

LayoutZustand layout(int breite, int index)
{
    LayoutZustand l;
    l.LayoutBreite = breite;
    l.LayoutHoehe = breite * 3 / 4;
    l.Umrechnungsfaktor = breite / 32;
    l.LayoutIndex = index;
    return l;
}

// The hooks and the sink capture this, so the Recorder must outlive the Laden call and stay where
// it is while they are in use. Calls whose order matters go into events; dialog entries, messages
// and mixer calls are kept apart, so their place among the events is not checked.
struct Recorder {
    std::vector<std::string> events;
    std::vector<DataMessage> messages;
    std::vector<std::pair<std::string, std::string>> dialogs;
    int mixerCalls = 0;

    LadenHooks hooks()
    {
        LadenHooks h;
        h.mausWarten = [this] { events.push_back("mausWarten"); };
        h.zeigerLaden = [this](const fs::path& a, const fs::path& b) {
            events.push_back("zeiger " + a.filename().string() + " " + b.filename().string());
        };
        h.seitenDatei = [this](ScreenData& d, const DataMessageSink&) {
            // The page file comes after the constants and before the second language pass.
            events.push_back("seiten pkonst=" + d.objekt(61)->Name + " help=" + d.objekt(15)->Text);
            // Naming object 30 here is visible only to steps that run after the page file. If the
            // second language pass ran earlier, the object would get no help text.
            d.objekt(30)->Name = "h_play";
        };
        h.bildLaden = [this](ScreenData&, const std::string& name) { events.push_back("bild " + name); };
        h.dlgSetKey = [this](const std::string& k, const std::string& v) { dialogs.emplace_back(k, v); };
        h.soundLaufwerk = [this] { events.push_back("soundLaufwerk"); };
        h.logSchreiben = [this](const std::string& t) { events.push_back("log " + t); };
        h.mixerKanal = [this](int kanal, int pan, int volume) {
            // The call counter doubles as the expected channel number, so the channels must arrive
            // as 0, 1, 2 and so on, without gaps or repeats.
            EXPECT_EQ(kanal, mixerCalls);
            EXPECT_EQ(pan, 128);
            EXPECT_EQ(volume, 20000);
            ++mixerCalls;
        };
        h.fensterTitel = [this](const std::string& t) { events.push_back("titel " + t); };
        return h;
    }
    DataMessageSink sink()
    {
        return [this](const DataMessage& m) { messages.push_back(m); };
    }
};

// Both calls work on the same ScreenData: the start texts go in first and Laden builds on them. An
// empty temp path is a case of its own, in which Laden has to provide a folder itself.
ScreenData ladeAlles(const fs::path& program, EditionProfile profile, LayoutZustand l, Recorder& r, const fs::path& temp)
{
    ScreenData data;
    ladeTexteFuerStart(data.texte, program, profile);
    Laden(data, {program, profile, l, temp}, r.sink(), r.hooks());
    return data;
}

TEST(ScreenLaden, ReadsEveryFileInOrderFor640)
{
    FixtureDir temp;
    // A leftover from an earlier run, under the name that TempDateien[2] will get. Loading has to
    // delete it, which is checked near the end of the test.
    temp.write("_s_mall3.tmp", "stale");
    Recorder r;
    const auto data = ladeAlles(kProgram, profileForTitle("Brixa Zelo3"), layout(640, 0), r, temp.path());

    EXPECT_TRUE(r.messages.empty());
    // Texts: both passes.
    EXPECT_EQ(data.text(2), "Brixa Zelo3");
    EXPECT_EQ(data.text(61), "Do you want to quit?");
    // Slots 10 to 12 hold consecutive pieces of one sentence. The blanks at their ends must
    // survive, because the program puts its numbers between them.
    EXPECT_EQ(data.text(10), "Sample ");
    EXPECT_EQ(data.text(11), " of ");
    EXPECT_EQ(data.text(12), " loaded");
    EXPECT_EQ(data.text(177), "BPM") << "the last entry fills its slot";
    // An entry closed by the end of the file is not collected in either pass, so it can be read by
    // slot but not by key.
    EXPECT_FALSE(data.texte.hasKey("M_LAST_ENTRY"));
    EXPECT_EQ(data.textByKey("m_progend_title"), "Zelo");
    EXPECT_EQ(data.text(5), "") << "a key with a comment finds no slot in the first pass";
    EXPECT_EQ(data.textByKey("M_COMMENTED"), "commented") << "the second pass drops the comment";
    // Index 12 is step 13 of 16. Steps 1, 5, 9 and 13 begin a quarter, and 12 / 4 + 1 makes this
    // one the fourth.
    EXPECT_EQ(data.texte.RasterTexte[12], " 13/16 (4/4)");
    ASSERT_EQ(r.dialogs.size(), 1u);
    EXPECT_EQ(r.dialogs[0].second, "Sounds (*.zsf, *.wav, *.mp3)|*.zsf;*.wav;*.mp3");

    // Constants (the file is "Pkonst": found ignoring case) and the 640 layout.
    EXPECT_EQ(data.objektNummer("B_PLAY"), 61);
    EXPECT_EQ(data.objekte.HoechsteObjektnummer, 1525);
    const auto& play = data.objekt(61)->Koordinaten;
    EXPECT_EQ(play[ZielX], 100);
    EXPECT_EQ(play[ZielY], 450);
    EXPECT_EQ(play[Breite], 24);
    EXPECT_EQ(data.start.spurHoehe, 18) << "(36 x 20 + 18) \\ 40";
    EXPECT_EQ(data.start.taktBreite, 32);
    EXPECT_EQ(data.start.QAbstand, 4);

    // Help texts, the version, the start states.
    EXPECT_EQ(data.objekt(9)->Text, "Zelo by the fixture makers  v. 1.1");
    EXPECT_EQ(data.objekt(15)->Text, "Starts playback");
    EXPECT_EQ(data.objekt(30)->Text, "Starts playback") << "names set by the page file get their help";
    for (int n : {685, 702, 694}) EXPECT_EQ(data.objekt(n)->Zustand, 2) << n;
    EXPECT_EQ(data.objekt(741)->Zustand, 1);
    EXPECT_EQ(data.objekt(1524)->Zustand, 0);
    EXPECT_EQ(data.start.aktuelleSoundgruppe, 71);
    EXPECT_EQ(data.start.aktuelleDrumgruppe, 417);
    EXPECT_EQ(data.start.mixTempo, 140);
    EXPECT_EQ(data.start.stretchZielTempo, 140);
    EXPECT_EQ(data.start.sichtbareTakte, 22);
    EXPECT_TRUE(data.start.ersteAktivierungAusstehend);

    // Fonts: the help box takes slot 2 of layout 0, whose size 1 is not used.
    EXPECT_EQ(data.start.hilfeSchrift.Name, "Sans 2-0");
    EXPECT_TRUE(data.start.hilfeSchrift.Fett);
    EXPECT_EQ(data.start.hilfeSchrift.Groesse, 0);
    // The fixture fonts carry slot and layout index in their names, so "Sans 3-0" proves that slot
    // 3 was read from the block of layout 0, and "Sans 2-8" in the next test does the same for
    // index 8.
    EXPECT_EQ(data.schrift(3).Name, "Sans 3-0");
    EXPECT_EQ(data.schrift(3).Wert3, 103);

    // Temporary files and the order of the outside steps.
    EXPECT_EQ(data.TempDateien[2], temp.path() / "_s_mall3.tmp");
    EXPECT_FALSE(fs::exists(data.TempDateien[2]));
    // This depends on the program folder: with a missing folder the flag stays false.
    EXPECT_TRUE(data.start.logAktiv);
    EXPECT_EQ(r.mixerCalls, 33);
    // The whole list is compared, so an extra, missing or swapped step fails. The empty text after
    // "help=" shows that the page file was read before the help texts were assigned.
    const std::vector<std::string> expected{"zeiger null.cur erase.cur", "mausWarten", "seiten pkonst=B_PLAY help=",
                                            "soundLaufwerk", "log Programmstart", "titel Brixa Zelo3"};
    EXPECT_EQ(r.events, expected);
}

TEST(ScreenLaden, The1280LayoutAndZeloSpecialEdition2)
{
    FixtureDir temp;
    Recorder r;
    auto profile = profileForTitle("Zelo Special Edition2");
    // This edition is pointed at the fixture's language file, so that both tests read the same
    // entries and differ by profile and layout.
    profile.SprachDatei = "b_Zelo3";
    const auto data = ladeAlles(kProgram, profile, layout(1280, 8), r, temp.path());
    const std::array<std::int16_t, 11> unscaled{200, 900, 10, 20, 30, 40, 50, 60, 48, 48, 0};
    EXPECT_EQ(data.objekt(61)->Koordinaten, unscaled);
    EXPECT_EQ(data.start.hilfeSchrift.Name, "Sans 2-8");
    EXPECT_EQ(data.start.hilfeSchrift.Groesse, 12);
    EXPECT_EQ(data.start.QAbstand, 8);
    // Objects 741 and 1524 start the other way round than in the 640 test with Brixa Zelo3.
    EXPECT_EQ(data.objekt(741)->Zustand, 0);
    EXPECT_EQ(data.objekt(1524)->Zustand, 1);
    EXPECT_EQ(data.objekt(1525)->Zustand, 1);
    EXPECT_EQ(data.objekt(9)->Text, "Zelo by the fixture makers  v. 1.0");
    // Counting checks that each picture is loaded exactly once, wherever it falls among the other
    // events.
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "bild zelo22"), 1);
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "bild zelo23"), 1);
}

TEST(ScreenLaden, TemporaryFilesGoToThePrivateFolder)
{
    Recorder r;
    const auto data = ladeAlles(kProgram, profileForTitle("Brixa Zelo3"), layout(640, 0), r, {});
    ASSERT_FALSE(data.tempOrdner.empty());
    struct stat st {};
    // lstat looks at the entry itself and does not follow a symbolic link, so a link to a folder
    // would fail the S_ISDIR check below.
    ASSERT_EQ(::lstat(data.tempOrdner.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "no one else may plant or read the temporary files";
    EXPECT_EQ(data.TempDateien[0], data.tempOrdner / "_s_mall1.tmp");
    EXPECT_EQ(data.TempDateien[5], data.tempOrdner / "_s_mall6.tmp");
}

// Missing files are no error for the readers: they yield nothing and send no message. Messages are
// kept for files that exist but hold wrong content.
TEST(ScreenLaden, MissingProgramFolderReadsAsEmpty)
{
    FixtureDir temp;
    Recorder r;
    const auto data = ladeAlles(temp.path() / "no such folder", profileForTitle("Norvik Style Zelo"), layout(800, 2), r,
                                temp.path());
    EXPECT_TRUE(r.messages.empty());
    // The text collection is empty, so this name cannot come from a language entry.
    EXPECT_EQ(data.text(2), "Zelo");
    EXPECT_TRUE(data.texte.TextSammlung.empty());
    EXPECT_EQ(data.objekte.HoechsteObjektnummer, 0);
    // Without a help text only the version suffix is left, including its two leading blanks.
    EXPECT_EQ(data.objekt(9)->Text, "  v. 1.0");
    EXPECT_FALSE(data.start.logAktiv);
    // The window title is the last event, so loading ran to its end in spite of the missing files.
    EXPECT_EQ(r.events.back(), "titel Zelo");
}

TEST(ScreenLaden, BrokenFilesReportThroughTheSinkAndReadingGoesOn)
{
    FixtureDir dir;
    for (const auto& entry : fs::directory_iterator(kProgram)) fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    // On a file system that respects case, "Pkonst" and the new "pkonst" would lie side by side,
    // and a search that ignores case could find the wrong one.
    fs::remove(dir.path() / "Pkonst");
    dir.write("pkonst", "B_PLAY\n61\n777\n3\nB_TRACK\n3\n");
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; joined, it would read as \xDFe.
    dir.write("b_Zelo3", "M_PRODUCTNAME\n##PRODUCT##Brixa Zelo3\nM_QUIT_TEXT\nWirklich beenden? Gr\xFC\xDF" "e\nM_END\n");
    dir.write("K_800", "[B_NOWHERE]\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nB_PLAY\n40\n");
    Recorder r;
    auto profile = profileForTitle("Calvo Zelo");
    profile.SprachDatei = "b_Zelo3";
    const auto data = ladeAlles(dir.path(), profile, layout(800, 2), r, dir.path());
    // The order of the messages follows the order of reading: pkonst first, then the layout file
    // that looks its names up there.
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].text, "Fehler in pkonst: 777 61");
    EXPECT_EQ(r.messages[0].file, "pkonst");
    EXPECT_EQ(r.messages[0].line, 3);
    EXPECT_EQ(r.messages[1].text, "Eintrag in Seitendatei: [B_NOWHERE] kann nicht in pkonst gefunden werden");
    EXPECT_EQ(r.messages[1].file, "k_800");
    EXPECT_EQ(r.messages[1].line, 1);
    EXPECT_EQ(data.objektNummer("B_TRACK"), 3) << "pkonst read on after its message";
    EXPECT_EQ(data.objekt(61)->Koordinaten[ZielX], 25) << "the layout read on: (40 x 25 + 18) \\ 40";
    EXPECT_EQ(data.text(2), "Brixa Zelo3");
    EXPECT_EQ(data.text(61), "Wirklich beenden? Grüße") << "a Windows-1252 language file reads as such";
}

TEST(ScreenLaden, DamagedFilesNeverCrash)
{
    // The seed is fixed and the standard defines the output of mt19937, so a failing round can be
    // repeated with the same bytes.
    std::mt19937 random(20240611);
    const std::vector<std::string> files{"k6inf", "b_Zelo3", "pkonst", "fonts", "k_640"};
    // These are characters the readers react to: key prefixes, brackets, quotes, separators,
    // digits and line ends, plus two bytes above ASCII. They lead the random content deeper into
    // the parsers than plain noise would.
    const std::string alphabet = "M_H_DLG_#()[]\",.-0123456789e \r\n\t\xFF\x80";
    for (int round = 0; round < 40; ++round) {
        FixtureDir dir;
        for (const auto& name : files) {
            std::string content;
            const int size = static_cast<int>(random() % 4000);
            // About one character in four is an arbitrary byte, zero included; the others come
            // from the alphabet. A size of 0 gives an empty file.
            for (int i = 0; i < size; ++i)
                content.push_back(random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()]);
            dir.write(name, content);
        }
        Recorder r;
        const auto data = ladeAlles(dir.path(), profileForTitle("Brixa Zelo3"), layout(640, 0), r, dir.path());
        // The content is random, so only limits can be checked: tables stay within their maximum,
        // the slot array keeps its size, and message lines count from 1.
        EXPECT_LE(data.objekte.HoechsteObjektnummer, ObjektTabelle::kHoechsteNummer);
        EXPECT_LE(data.texte.TextZaehler, TextTabellen::kZweiterDurchgangMax);
        EXPECT_EQ(data.texte.Texte.size(), static_cast<std::size_t>(TextTabellen::kSlots));
        EXPECT_LE(data.schriften.Schriften.size(), static_cast<std::size_t>(SchriftTabelle::kMaxSlots));
        for (const auto& m : r.messages) EXPECT_GT(m.line, 0);
    }
}

}  // namespace
}  // namespace zelo
