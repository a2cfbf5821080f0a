// The effect studio on the generated screen data, with a real engine (no sound card) and a
// catalog of its own: drops, bad input, edits with their single undo, saves and their names,
// and the live effect voice against the offline render.
#include "effects/ansicht/studio_fenster.h"
#include "effects/editor/wellen_editor.h"
#include "effects/effekt_render.h"
#include "effects/studio/effekt_filter.h"
#include "effects/studio/effekt_studio.h"
#include "effekt_buehne.h"
#include "engine/engine.h"
#include "engine/sample_store.h"
#include "library/catalog.h"
#include "support/stereo_welle.h"
#include "support/temp_dir.h"

#include "library/speicher_namen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelo::test {
namespace {

namespace fs = std::filesystem;

std::string bytes(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> lesen(const std::string& p)
{
    DecodeResult r = decodeSample(SampleSource{p, 0, 0});
    return r.ok ? r.samples : std::vector<float>{};
}

// A click every 44100 frames on a quiet ramp: 2 s, so an echo repeat stands out.
std::vector<short> klickWelle(int frames = 88200)
{
    std::vector<short> pcm(size_t(2 * frames));
    for (int i = 0; i < frames; ++i) {
        const short v = i % 44100 == 0 ? 20000 : short((i % 441) * 10);
        pcm[size_t(2 * i)] = v;
        pcm[size_t(2 * i + 1)] = short(v / 2);
    }
    return pcm;
}

struct StudioBuehne : EffektBuehne {
    StudioBuehne()
    {
        fs::create_directories(ordner.path() / "engine");
        fs::create_directories(ordner.path() / "EFFECSAV");
        EngineOptions o;
        o.audio = AudioMode::Manual;
        o.tempDir = (ordner.path() / "engine").string();
        engine = std::make_unique<Engine>(o);
        engine->AInit();
        quelleDatei = (ordner.path() / "loop.wav").string();
        EXPECT_TRUE(schreibeStereoWelle(quelleDatei, klickWelle()));
        sample = SampleAnmelden(bib, quelleDatei, "Loop", "Warm", 0, 3);
        EXPECT_GT(sample, 0);
        b->hooks.meldung = [this](const std::string& text, int, const std::string&) {
            meldungen.push_back(text);
            return 1;
        };
        effects::StudioAnbindung a;
        a.engine = engine.get();
        a.bibliothek = &bib;
        a.EffektSavPfad = (ordner.path() / "EFFECSAV").string() + "/";
        a.quelle = [this](int nr, SampleSource& q) {
            const SampleInfo* s = bib.katalog.finden(nr);
            if (!s || s->Quelle != kQuelleDatei) return false;
            q = SampleSource{s->Datei, 0, 0};
            return true;
        };
        a.mixName = [this] { return mixName; };
        a.einstellungen = [this] { return einstellungenJetzt; };
        effekte->studioEinrichten(std::move(a));
        studio = effekte->studio();
        effektSzene();
    }
    ~StudioBuehne() { effekte->studioAbbauen(); }

    effects::WellenEditor& editor() { return effekte->fenster().editor(); }
    std::string saveOrdner() const { return (ordner.path() / "EFFECSAV").string() + "/"; }

    TempDir ordner;
    std::unique_ptr<Engine> engine;
    EditionProfile edition = profileForTitle("Brixa Zelo3");
    Einstellungen katalogEinstellungen;
    BibliothekDienste dienste;
    Bibliothek bib{edition, katalogEinstellungen, dienste};
    std::string quelleDatei;
    int sample = 0;
    std::string mixName;
    effects::EffektEinstellungen einstellungenJetzt;
    std::vector<std::string> meldungen;
    effects::EffektStudio* studio = nullptr;
};

TEST(EffektStudio, EinGezogenesSampleWirdZurArbeitsdateiUndDerEditorZeigtEs)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    EXPECT_EQ(s.studio->EffektSample, s.sample);
    EXPECT_EQ(s.studio->EffektName, "Loop Warm");
    EXPECT_EQ(lesen(s.studio->EffektDatei()), lesen(s.quelleDatei));
    EXPECT_TRUE(s.effekte->fenster().EditorGezeigt);
    EXPECT_EQ(s.editor().welle().frames(), 88200);
    // Its waveform is drawn: the click column is bright, the empty image would be one colour.
    QImage bild(400, 100, QImage::Format_RGB32);
    s.editor().zeichnen(bild);
    EXPECT_NE(bild.pixel(0, 30), bild.pixel(399, 30));
    // A second drop of the same sample converts nothing again after an edit.
    s.editor().alleWaehlen();
    s.studio->EditorBefehl(obj::B_Editor5);
    const std::string bearbeitet = bytes(s.studio->EffektDatei());
    s.studio->EffektPlay("");
    EXPECT_EQ(bytes(s.studio->EffektDatei()), bearbeitet);
}

TEST(EffektStudio, SchlechteEingabeZeigtEineMeldungUndLaesstDasStudioWieEsWar)
{
    struct Fall {
        std::string name;
        std::string inhalt;
    };
    const std::vector<Fall> faelle = {
        {"truncated wave", ""},
        {"not audio", "this is a text file, not a sound\n"},
        {"no frames", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        StudioBuehne s;
        ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
        const std::string vorher = bytes(s.studio->EffektDatei());
        const std::string pfad = (s.ordner.path() / "bad.wav").string();
        if (f.name == "no frames") {
            ASSERT_TRUE(schreibeStereoWelle(pfad, {}));
        } else if (f.name == "truncated wave") {
            ASSERT_TRUE(schreibeStereoWelle(pfad, klickWelle(1000)));
            const std::string ganz = bytes(pfad);
            std::ofstream(pfad, std::ios::binary | std::ios::trunc) << ganz.substr(0, 30);
        } else {
            std::ofstream(pfad, std::ios::binary) << f.inhalt;
        }
        // Registered without a length check, as a catalog entry of an old file would be.
        SampleInfo& neu = s.bib.katalog[s.sample + 1];
        neu = s.bib.katalog[s.sample];
        neu.Datei = pfad;
        neu.Name = "Bad";
        s.meldungen.clear();
        EXPECT_FALSE(s.studio->SampleGezogen(s.sample + 1));
        ASSERT_EQ(s.meldungen.size(), 1u);
        EXPECT_EQ(s.meldungen[0], s.data.textByKey("M_FX_BAD_SAMPLE"));
        EXPECT_FALSE(s.meldungen[0].empty());
        EXPECT_EQ(s.studio->EffektSample, s.sample);
        EXPECT_EQ(s.studio->EffektName, "Loop Warm");
        EXPECT_EQ(bytes(s.studio->EffektDatei()), vorher);
        EXPECT_EQ(s.editor().welle().frames(), 88200);
    }
}

TEST(EffektStudio, EinEditWirdRotiertUndDasUndoStelltPerUmbenennenWiederHer)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    const std::vector<float> original = lesen(s.studio->EffektDatei());
    s.editor().setAuswahl({0, 44100});
    s.studio->EditorBefehl(obj::B_Editor4);  // silence
    EXPECT_EQ(lesen(s.studio->EffektAlt()), original);
    EXPECT_FALSE(fs::exists(s.studio->EffektNeu()));
    const std::vector<float> still = lesen(s.studio->EffektDatei());
    ASSERT_EQ(still.size(), original.size());
    EXPECT_EQ(still[0], 0.0f);
    EXPECT_TRUE(s.studio->EditorGeaendert);
    // Copy changes no file.
    const std::string altVorher = bytes(s.studio->EffektAlt());
    s.studio->EditorBefehl(obj::B_Editor1);
    EXPECT_EQ(lesen(s.studio->EffektDatei()), still);
    EXPECT_EQ(bytes(s.studio->EffektAlt()), altVorher);
    // Undo: the state before the edit, and no second undo.
    s.studio->EditorBefehl(obj::B_Editor8);
    EXPECT_EQ(lesen(s.studio->EffektDatei()), original);
    EXPECT_FALSE(fs::exists(s.studio->EffektAlt()));
    EXPECT_EQ(s.editor().welle().stereo, original);
    s.studio->EditorBefehl(obj::B_Editor8);
    EXPECT_EQ(lesen(s.studio->EffektDatei()), original);
}

TEST(EffektStudio, EinFehlgeschlagenesEditRotiertKeineAlteDateiHerein)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    const std::vector<float> original = lesen(s.studio->EffektDatei());
    // An old edit target lies about, and the new one cannot be written (a folder holds its name).
    ASSERT_TRUE(schreibeStereoWelle(s.studio->EffektNeu() + ".x", klickWelle(500)));
    fs::create_directories(s.studio->EffektNeu() + "/voll");
    s.editor().alleWaehlen();
    s.meldungen.clear();
    s.studio->EditorBefehl(obj::B_Editor5);  // reverse
    EXPECT_EQ(s.meldungen.size(), 1u);
    EXPECT_EQ(lesen(s.studio->EffektDatei()), original);
    EXPECT_FALSE(fs::exists(s.studio->EffektAlt()));
    EXPECT_EQ(s.editor().welle().stereo, original);
    fs::remove_all(s.studio->EffektNeu());
    // An old file of the target's name is deleted first, never rotated in when the write fails.
    ASSERT_TRUE(schreibeStereoWelle(s.studio->EffektNeu(), klickWelle(500)));
    s.editor().alleWaehlen();
    s.studio->EditorBefehl(obj::B_Editor5);
    std::vector<float> umgekehrt = original;
    for (size_t i = 0, j = original.size() / 2 - 1; i < original.size() / 2; ++i, --j) {
        umgekehrt[2 * i] = original[2 * j];
        umgekehrt[2 * i + 1] = original[2 * j + 1];
    }
    EXPECT_EQ(lesen(s.studio->EffektDatei()), umgekehrt);
}

TEST(EffektStudio, NachTausendZweihundertNamenZaehltDasSpeichernWeiter)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    for (int i = 1; i <= 1200; ++i) {
        char n[32];
        std::snprintf(n, sizeof n, "effect%03d.wav", i);
        std::ofstream(s.saveOrdner() + n) << "earlier " << i;
    }
    const int nr = s.studio->TimeEffektSave("effekt");
    ASSERT_GT(nr, 0);
    EXPECT_EQ(s.bib.katalog[nr].Datei, s.saveOrdner() + "effect1201.wav");
    EXPECT_EQ(lesen(s.saveOrdner() + "effect1201.wav"), lesen(s.quelleDatei));
    EXPECT_EQ(bytes(s.saveOrdner() + "effect1200.wav"), "earlier 1200");
    EXPECT_EQ(s.bib.katalog[nr].Name, "Loop");
    EXPECT_EQ(s.bib.katalog[nr].Name2, "Warm-1[effect]");
    EXPECT_EQ(s.bib.katalog[nr].Stamm, s.sample);
    EXPECT_EQ(s.bib.katalog[nr].Gruppe, 3);
}

TEST(EffektStudio, ZweiSpeicherndeZurSelbenZeitBekommenVerschiedeneNamen)
{
    // Two programs asking for the next name before either has written: the first takes its name
    // by creating it, the second gets the next number; an unused name is given back.
    StudioBuehne s;
    const SpeicherName a = NaechsterSpeicherName(s.saveOrdner(), "time");
    const SpeicherName b = NaechsterSpeicherName(s.saveOrdner(), "time");
    EXPECT_EQ(a.pfad, s.saveOrdner() + "time001.wav");
    EXPECT_EQ(b.pfad, s.saveOrdner() + "time002.wav");
    EXPECT_TRUE(a.reserviert && b.reserviert);
    SpeicherNameFreigeben(b);
    EXPECT_FALSE(fs::exists(b.pfad));
    std::ofstream(a.pfad) << "written";
    SpeicherNameFreigeben(a);
    EXPECT_EQ(bytes(a.pfad), "written") << "a written save is never given back";
    // A save that fails after taking its name leaves no empty file behind: the working file is gone.
    StudioBuehne f;
    ASSERT_TRUE(f.studio->SampleGezogen(f.sample));
    fs::remove(f.studio->EffektDatei());
    EXPECT_EQ(f.studio->TimeEffektSave("effekt"), 0);
    EXPECT_FALSE(fs::exists(f.saveOrdner() + "effect001.wav"));
}

TEST(EffektStudio, DerNameFolgtDemMixUndZaehltDieZweitnamen)
{
    struct Fall {
        std::string mix, erste, zweite;
    };
    for (const Fall& f : std::vector<Fall>{{"Party.mix", "Party001.wav", "Party002.wav"},
                                          {"Ab.mix", "Ab.mi001.wav", "Ab.mi002.wav"},
                                          {"", "effect001.wav", "effect002.wav"}}) {
        SCOPED_TRACE(f.mix);
        StudioBuehne s;
        s.mixName = f.mix;
        ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
        const int a = s.studio->TimeEffektSave("effekt"), b = s.studio->TimeEffektSave("effekt");
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        EXPECT_EQ(s.bib.katalog[a].Datei, s.saveOrdner() + f.erste);
        EXPECT_EQ(s.bib.katalog[b].Datei, s.saveOrdner() + f.zweite);
        EXPECT_EQ(s.bib.katalog[b].Name2, "Warm-2[effect]");
    }
}

// The echo at a known division: the repeat of the click lies one delay after it.
TEST(EffektStudio, EchoSpeichernHaengtDenNachhallAnUndUndoGibtDasErsteWiederGleich)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    s.einstellungenJetzt.echo = true;
    s.einstellungenJetzt.echoTeilung = 4;
    s.einstellungenJetzt.echoTempo = 140;
    s.einstellungenJetzt.echoFeedback = 0;
    const int erste = s.studio->TimeEffektSave("effekt");
    ASSERT_GT(erste, 0);
    const std::vector<float> a = lesen(s.bib.katalog[erste].Datei);
    const std::int64_t quelle = 88200, abstand = std::llround(effects::echoVerzoegerung(140, 4));
    ASSERT_GT(std::int64_t(a.size() / 2), quelle);  // longer by the tail
    // The second click (frame 44100) repeats one delay later: the loudest frame near there.
    std::int64_t spitze = 0;
    float hoch = 0;
    for (std::int64_t f = 44100 + 100; f < 44100 + abstand + 2000; ++f)
        if (std::fabs(a[size_t(2 * f)]) > hoch) hoch = std::fabs(a[size_t(2 * f)]), spitze = f;
    EXPECT_NEAR(double(spitze), double(44100 + abstand), 2.0);
    // Reverse all, save, undo, save: the third file equals the first.
    s.editor().alleWaehlen();
    s.studio->EditorBefehl(obj::B_Editor5);
    const int zweite = s.studio->TimeEffektSave("effekt");
    s.studio->EditorBefehl(obj::B_Editor8);
    const int dritte = s.studio->TimeEffektSave("effekt");
    ASSERT_GT(zweite, 0);
    ASSERT_GT(dritte, 0);
    EXPECT_NE(lesen(s.bib.katalog[zweite].Datei), a);
    EXPECT_EQ(lesen(s.bib.katalog[dritte].Datei), a);
    // Without echo or reverb the saved sample keeps its length.
    s.einstellungenJetzt.echo = false;
    s.einstellungenJetzt.overDrive = 600;
    s.einstellungenJetzt.over = true;
    const int vierte = s.studio->TimeEffektSave("effekt");
    EXPECT_EQ(std::int64_t(lesen(s.bib.katalog[vierte].Datei).size() / 2), quelle);
}

// The live effect voice sounds as the offline render of the same settings.
TEST(EffektStudio, DieEffektStimmeKlingtWieDasOfflineRendern)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    effects::EffektEinstellungen e;
    e.echo = true;
    e.echoTeilung = 16;
    e.hall = true;
    s.einstellungenJetzt = e;
    const std::vector<float> quelle = lesen(s.studio->EffektDatei());
    const std::vector<float> offline = effects::effektRendern(e, quelle.data(), std::int64_t(quelle.size() / 2));
    s.effekte->schritt();
    s.b->setZustand(obj::B_EffektLoop, 0);
    s.b->setZustand(obj::B_EffektPlay, 1);
    s.b->OKlick(obj::B_EffektPlay, {});
    ASSERT_TRUE(s.studio->StudioSpielt);
    ASSERT_TRUE(s.engine->EffektSpielt());
    std::vector<std::int16_t> live(offline.size());
    for (size_t f = 0; f < live.size() / 2; f += 1024) {
        const int n = int(std::min<size_t>(1024, live.size() / 2 - f));
        s.engine->processAudioBlock(live.data() + 2 * f, n);
    }
    std::vector<std::int16_t> erwartet(offline.size());
    floatToInt16(offline.data(), erwartet.data(), offline.size());
    int abweichend = 0;
    for (size_t i = 0; i < live.size(); ++i) abweichend += std::abs(live[i] - erwartet[i]) > 1;
    EXPECT_EQ(abweichend, 0);
    // The end of the pass through the wave is a block end; the voice ends by itself after its tail.
    std::int64_t pos = 0;
    EXPECT_TRUE(s.engine->EffektBlockEnde(pos));
    EXPECT_EQ(pos, 88200 * 4);
    std::vector<std::int16_t> rest(2 * 4096);
    for (int i = 0; i < 200 && s.engine->EffektSpielt(); ++i) s.engine->processAudioBlock(rest.data(), 4096);
    EXPECT_FALSE(s.engine->EffektSpielt());
}

TEST(EffektStudio, DieSchleifeSpieltWeiterUndDerStopBlendetAus)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    s.b->setZustand(obj::B_EffektLoop, 1);
    s.b->OKlick(obj::B_EffektLoop, {});
    ASSERT_TRUE(s.engine->EffektSpielt());
    std::vector<std::int16_t> block(2 * 4096);
    for (int i = 0; i < 60; ++i) s.engine->processAudioBlock(block.data(), 4096);  // 5.6 s: past two passes
    EXPECT_TRUE(s.engine->EffektSpielt());
    std::int64_t pos = 0;
    int enden = 0;
    while (s.engine->EffektBlockEnde(pos)) ++enden;
    EXPECT_EQ(enden, 2);
    // Off: the voice fades out within one block of 10 ms and stays silent.
    s.b->setZustand(obj::B_EffektLoop, 0);
    s.b->OKlick(obj::B_EffektLoop, {});
    s.engine->processAudioBlock(block.data(), 4096);
    EXPECT_EQ(block[2 * 4000], 0);
    s.engine->processAudioBlock(block.data(), 4096);
    EXPECT_FALSE(s.engine->EffektSpielt());
    for (std::int16_t v : block) ASSERT_EQ(v, 0);
}

// The zoom and scroll sliders follow the editor (CLng of 327.67 x zoom and 32767 x position).
TEST(EffektStudio, DieReglerFolgenDemEditor)
{
    StudioBuehne s;
    ASSERT_TRUE(s.studio->SampleGezogen(s.sample));
    s.effekte->EditorZoom(50.0f);
    EXPECT_EQ(s.regler[obj::R_EditorZoom], 16384);
    int a = 0, b = 0, c = 0;
    s.effekte->EditorScrollLesen(a, b, c);
    EXPECT_EQ(c, 88200);
    EXPECT_EQ(b - a, s.editor().sichtbareFrames());
    ASSERT_LT(b - a, c);
    s.effekte->EditorScrollSetzen((c - (b - a)) / 2, 0);
    EXPECT_FLOAT_EQ(s.editor().scrollPos(), 0.5f);
    EXPECT_EQ(s.regler[obj::R_EditorScroll], 16384);
    s.effekte->EditorScrollLesen(a, b, c);
    EXPECT_EQ(a, (c - (b - a)) / 2);
}

TEST(StudioFenster, BloeckeInReihenfolgeUnabhaengigVonGrossKleinUndNurEinmal)
{
    StudioBuehne s;
    effects::StudioFensterSatz& f = s.effekte->fenster();
    int archiv = 0, animator = 0, einrichten = 0;
    f.archivHost = [&](QWidget*, const std::string&) { ++archiv; };
    f.animatorHost = [&](QWidget*, const std::string&, bool e) {
        ++animator;
        einrichten += e;
    };
    s.effekte->StudioFenster("ARCHIV ON");
    s.effekte->StudioFenster("archiv on");
    EXPECT_TRUE(f.ArchivGezeigt);
    EXPECT_EQ(archiv, 1);
    const SeitenObjekt* o = s.data.objekt(obj::A_ArchivFenster);
    EXPECT_EQ(f.archivBereich()->geometry(),
              QRect(o->Koordinaten[ZielX] + s.data.layout.OffsetX, o->Koordinaten[ZielY] + s.data.layout.OffsetY,
                    o->Koordinaten[Breite], o->Koordinaten[Hoehe]));
    s.effekte->StudioFenster("Archiv Off");
    EXPECT_FALSE(f.ArchivGezeigt);
    EXPECT_EQ(archiv, 2);
    // "animator on" runs the set-up first, once; "animator init" after it does nothing.
    s.effekte->StudioFenster("animator on");
    s.effekte->StudioFenster("animator init");
    EXPECT_EQ(einrichten, 1);
    EXPECT_TRUE(f.AnimatorGezeigt);
    s.effekte->StudioFenster("ex on");
    s.effekte->StudioFenster("ex off");
    s.effekte->StudioFenster("EX ON");
    EXPECT_TRUE(f.ExplorerGezeigt);
    ASSERT_NE(f.explorer()->model(), nullptr);
    // A zero-width editor area gives the editor 80 x 60 pixels.
    s.data.objekt(obj::A_Editor)->Koordinaten[Breite] = 0;
    s.effekte->StudioFenster("editor off");
    s.effekte->StudioFenster("Editor on");
    EXPECT_EQ(f.editor().size(), QSize(80, 60));
    s.effekte->StudioFenster("nothing at all");
}

TEST(StudioFenster, KeinEditorInDenEditionenOhneIhn)
{
    for (const char* titel : {"Calvo Zelo", "Norvik Style Zelo", "Zelo Special Edition2"}) {
        SCOPED_TRACE(titel);
        EffektBuehne s(titel);
        s.effekte->StudioFenster("editor on");
        EXPECT_FALSE(s.effekte->fenster().EditorGezeigt);
    }
}

}  // namespace
}  // namespace zelo::test
