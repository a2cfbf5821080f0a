// The groove generator's program side against a double of the effect studio control (what it
// calls for each event, step and effect command), its flow files, and its server's events.
#include "studios/groove/groove_fluss.h"
#include "studios/groove/groove_generator.h"
#include "studios/groove/hyper_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelo::test {
namespace {

using namespace zelo::studios;
namespace fs = std::filesystem;

// Writes a number the short way for comparing calls. to_string gives six decimals; the trailing
// zeros go, then a bare point. 0.500000 becomes 0.5, and 500.000000 becomes 500, as the point
// keeps the cut away from the zeros before it.
std::string zahl(double v)
{
    std::string t = std::to_string(v);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// Every member call as "n(a,b)", "n:text", "block" and "schluss".
struct KontrolleDouble : EffektStudioKontrolle {
    void Member(int n, double a, double b) override
    {
        rufe.push_back(std::to_string(n) + "(" + zahl(a) + "," + zahl(b) + ")");
    }
    void MemberText(int n, const std::string& t) override { rufe.push_back(std::to_string(n) + ":" + t); }
    std::int64_t Position() override { return position; }
    void BlockAbschliessen() override { rufe.push_back("block"); }
    void SchlussBlock() override { rufe.push_back("schluss"); }
    std::vector<std::string> rufe;
    std::int64_t position = 0;
};

// The generator on the double, with real folders and with plain members in place of the studio's
// state. It gets pointers to these members and callbacks that hold this, so a stage must stay
// where it was built.
struct GrooveBuehne {
    GrooveBuehne()
    {
        fs::create_directories(ordner.path() / "user");
        fs::create_directories(ordner.path() / "prog");
        GrooveAnbindung a;
        a.NutzerPfad = (ordner.path() / "user").string() + "/";
        a.ProgrammPfad = (ordner.path() / "prog").string() + "/";
        a.studio = {&studioSpielt, &grooveSpielt, &geladen, &studioDatei};
        // Clears only the studio's flag; grooveSpielt is left for the generator to clear.
        a.AllStop = [this](const std::string&) {
            ++stops;
            studioSpielt = false;
        };
        a.TimeEffektSave = [this](const std::string& m) {
            saves.push_back(m);
            return 1;
        };
        a.Vorhoeren = [this](int s) { vorhoeren.push_back(s); };
        // Only Bass is a known sound, so tests can tell a found name, 77, from an unknown one, 0.
        a.grooveKlang = [](const std::string& name) { return name == "Bass" ? 77 : 0; };
        a.fenster = [this](bool an) { fensterOffen = an; };
        g = std::make_unique<GrooveGenerator>(k, a);
    }
    void ereignis(std::string b, std::string v1, std::string v2) { g->EventFunction(b, v1, v2); }
    // The calls made since the list had von entries. Tests note the size before a step and so
    // compare only what that step added.
    std::vector<std::string> rufeSeit(std::size_t von) const
    {
        return {k.rufe.begin() + std::ptrdiff_t(std::min(von, k.rufe.size())), k.rufe.end()};
    }

    TempDir ordner;
    KontrolleDouble k;
    bool studioSpielt = false, grooveSpielt = false, fensterOffen = false;
    int geladen = 0, stops = 0;
    std::string studioDatei;
    std::vector<std::string> saves;
    std::vector<int> vorhoeren;
    // Last member, so it is destroyed first, while the double, the flags and the lists it reaches
    // are still there.
    std::unique_ptr<GrooveGenerator> g;
};

// Compares the full call list for each command, so an empty list means that nothing may go out.
// Commands and the word active are read without regard to case; another value, such as x for
// CHORUS, switches off.
TEST(GrooveEffektBefehl, JederBefehlRuftSeinMemberMitDemGelesenenWert)
{
    struct Fall {
        std::string befehl, wert, dritter;
        std::vector<std::string> rufe;
    };
    // SCHREGLER3 picks its second value by range: 83 still gives 32, 84 and 249 both give 16, 874
    // gives 2 and 875 gives 1. SCHVOLUME2 maps -1000 to 1000 onto 0 to 1000 by adding 1000 and
    // halving, so 0 gives 500.
    const std::vector<Fall> faelle = {
        {"EQUALIZER", "active", "", {"1(1,0)"}},
        {"overdrive", "passive", "", {"3(0,0)"}},
        {"ECHO", "Active", "", {"6(1,0)"}},
        {"CHORUS", "x", "", {"21(0,0)"}},
        {"MIDSWEEP", "active", "", {"16(1,0)"}},
        {"REVERB", "active", "", {"12(1,0)"}},
        {"SCHVOLUME1", "700", "", {"39(700,0)"}},
        {"SCHVOLUME1", "40000", "", {}},  // beyond 16 bits: the call fails and is skipped
        {"SCHREGLER1", "123456", "", {"4(123456,0)"}},
        {"SCHREGLER2", "5", "", {"5(5,0)"}},
        {"SCHREGLER3", "83", "", {"8(140,32)"}},
        {"SCHREGLER3", "84", "", {"8(140,16)"}},
        {"SCHREGLER3", "249", "", {"8(140,16)"}},
        {"SCHREGLER3", "624", "", {"8(140,4)"}},
        {"SCHREGLER3", "874", "", {"8(140,2)"}},
        {"SCHREGLER3", "875", "", {"8(140,1)"}},
        {"SCHREGLER4", "10", "", {"10(10,0)"}},
        {"SCHREGLER5", "11", "", {"11(11,0)"}},
        {"SCHREGLER6", "18", "", {"18(18,0)"}},
        {"SCHREGLER7", "19", "", {"19(19,0)"}},
        {"SCHREGLER8", "22", "", {"22(22,0)"}},
        {"SCHREGLER9", "23", "", {"23(23,0)"}},
        {"SCHREGLER10", "17", "", {"17(17,0)"}},
        {"SCHREGLER11", "7000", "", {"13(7000,0)"}},
        {"SCHREGLER12", "14", "", {"14(14,0)"}},
        {"SCHREGLER13", "15", "", {"15(15,0)"}},
        {"SCHREGLER13", "abc", "", {}},
        {"SCHVOLUME2", "0", "", {"25(500,0)"}},
        {"SCHVOLUME2", "-1000", "", {"25(0,0)"}},
        {"SCHVOLUME2", "1000", "", {"25(1000,0)"}},
        {"SCHVOLUME2", "-999", "", {"25(0,0)"}},  // (1/2 rounds to the even 0)
        {"HyperBefehl", "AllesDeaktivieren", "", {"21(0,0)", "16(0,0)", "3(0,0)", "12(0,0)", "1(0,0)", "6(0,0)"}},
        {"HyperBefehl", "activatebutton", "ECHO", {"6(1,0)"}},
        {"HyperBefehl", "activatebutton", "NOTHING", {}},
        {"ECHO6", "", "", {}},
        {"ButtonAktiv", "PLAY", "active", {}},
        {"unknown", "1", "", {}},
    };
    for (const Fall& f : faelle) {
        GrooveBuehne s;
        s.g->EffektBefehl(f.befehl, f.wert, f.dritter);
        EXPECT_EQ(s.k.rufe, f.rufe) << f.befehl << " " << f.wert;
    }
}

// The generator remembers the reverb and echo type it sent and drops a repeat. StarteHyperPlayer
// forgets both, so the same types go out again after a start.
TEST(GrooveEffektBefehl, EinTypGehtEinmalHinausUndNachEinemNeuenStartWieder)
{
    GrooveBuehne s;
    s.g->EffektBefehl("REVERB3", "", "");
    s.g->EffektBefehl("REVERB3", "", "");
    s.g->EffektBefehl("ECHO2", "", "");
    s.g->EffektBefehl("ECHO2", "", "");
    EXPECT_EQ(s.k.rufe, (std::vector<std::string>{"40(3,0)", "7(2,0)"}));
    s.g->StarteHyperPlayer();
    const std::size_t n = s.k.rufe.size();
    s.g->EffektBefehl("REVERB3", "", "");
    s.g->EffektBefehl("ECHO2", "", "");
    EXPECT_EQ(s.rufeSeit(n), (std::vector<std::string>{"40(3,0)", "7(2,0)"}));
}

// Ten levels come from one text, each number divided by 1000 and held between 0 and 1. 500, 1200
// and -5 give 0.5, 1 and 0, and the last level fills the bands left over. An unreadable part
// counts as missing: in 100, x, 300 the x repeats 0.1.
TEST(GrooveEqualizer, FehlendeTeileWiederholenDenPegelDavor)
{
    struct Fall {
        std::string text, trenner;
        std::vector<double> pegel;
    };
    const std::vector<Fall> faelle = {
        {"500$%$1200$%$-5", "$%$", {0.5, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"100$%$x$%$300", "", {0.1, 0.1, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
        {"", "$%$", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1;2", ";", {0.001, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002}},
    };
    for (const Fall& f : faelle) {
        GrooveBuehne s;
        s.g->EqualizerSetzen(f.text, f.trenner);
        std::vector<std::string> erwartet = {"1(1,0)"};
        for (int i = 0; i < 10; ++i)
            erwartet.push_back("2(" + std::to_string(i) + "," + zahl(f.pegel[std::size_t(i)]) + ")");
        EXPECT_EQ(s.k.rufe, erwartet) << f.text;
    }
}

// GrooveAuftrag is the request left for the next AuftragAusfuehren: -2 starts, -1 stops, 0 is
// none, and a positive number is a sound to listen to. WAVE does the work of Rec and PLAY in one,
// setting both the recording flag and the start. A name from the list is found even with spaces
// around it, so Bass gives 77.
TEST(GrooveEreignis, KnoepfeUndBefehleSetzenAuftraegeUndZustand)
{
    struct Fall {
        std::string b, v1, v2;
        int auftrag;
        bool aufnahme;
    };
    const std::vector<Fall> faelle = {
        {"ButtonAktiv", "PLAY", "active", -2, false},      {"ButtonAktiv", "play", "ACTIVE", -2, false},
        {"ButtonAktiv", "PLAY", "passive", 0, false},      {"ButtonAktiv", "Rec", "active", 0, true},
        {"ButtonAktiv", "WAVE", "active", -2, true},       {"ZeloBefehl", "Buttonpressed", "STOP", -1, false},
        {"ButtonAktiv", "ACTIVE2", "x", 0, false},         {"ZeloBefehl", "ListDblclick", "  Bass ", 77, false},
        {"ZeloBefehl", "ListDblclick", "Other", 0, false},
    };
    for (const Fall& f : faelle) {
        GrooveBuehne s;
        s.ereignis(f.b, f.v1, f.v2);
        EXPECT_EQ(s.g->z.GrooveAuftrag, f.auftrag) << f.b << " " << f.v1;
        EXPECT_EQ(s.g->z.GrooveAufnahme, f.aufnahme) << f.b << " " << f.v1;
    }
}

// A new name replaces the old sound either way: -2 starts again with the new one if it was
// playing, otherwise -1 is left. An unknown name is taken too, with sound 0.
TEST(GrooveEreignis, EinFlussnameErsetztDenKlangUndStartetNurWennEsSpielte)
{
    struct Fall {
        std::string name;
        bool spielte;
        int klang, auftrag;
    };
    for (const Fall& f : std::vector<Fall>{
             {"Bass", true, 77, -2}, {"Bass", false, 77, -1}, {"Nichts", true, 0, -2}, {"Nichts", false, 0, -1}}) {
        GrooveBuehne s;
        s.g->z.GrooveSample = 5;
        s.studioSpielt = s.grooveSpielt = f.spielte;
        s.ereignis("ZeloBefehl", "SetzeName", f.name);
        EXPECT_EQ(s.g->z.GrooveKlang, f.klang) << f.name;
        EXPECT_EQ(s.g->z.GrooveAuftrag, f.auftrag) << f.name;
        EXPECT_EQ(s.g->z.GrooveSample, 0);
        EXPECT_EQ(s.g->z.HyperName, f.name + ".hyp");
    }
}

// Both ways of closing must do the same: write the flow to start.hyp in the user folder, leave the
// program folder alone and report the window as closed.
TEST(GrooveFenster, EscapeUndCloseSchliessenUndDerFlussLiegtImNutzerOrdner)
{
    for (const auto& [b, v1] :
         std::vector<std::pair<std::string, std::string>>{{"ZeloKeyCode", "27"}, {"ZeloBefehl", "close"}}) {
        GrooveBuehne s;
        s.g->StudioFenster("Hyper on");
        ASSERT_TRUE(s.g->z.HyperAktiv);
        EXPECT_TRUE(s.fensterOffen);
        s.g->hyp()->schrittSetzen(3, 7);
        s.ereignis("ZeloKeyCode", "13", "");
        EXPECT_TRUE(s.g->z.HyperAktiv) << "another key leaves it open";
        s.ereignis(b, v1, "");
        EXPECT_FALSE(s.g->z.HyperAktiv) << b;
        EXPECT_FALSE(s.fensterOffen);
        EXPECT_TRUE(fs::exists(s.ordner.path() / "user" / "start.hyp"));
        EXPECT_FALSE(fs::exists(s.ordner.path() / "prog" / "start.hyp"));
        s.g->StudioFenster("Hyper on");
        EXPECT_EQ(s.g->hyp()->GetMatrixWert(3), 7) << "the flow comes back";
    }
}

// The user folder is empty here, so the flow has to come from the program folder; the 3 in step 0
// marks it.
TEST(GrooveFenster, DerErsteStartNimmtDenFlussDesProgrammOrdnersAlsVorgabe)
{
    GrooveBuehne s;
    GrooveFluss f;
    f.schrittSetzen(0, 3);
    ASSERT_TRUE(FlussSpeichern(f, (s.ordner.path() / "prog" / "start.hyp").string()));
    s.g->StudioFenster("Hyper on");
    EXPECT_EQ(s.g->hyp()->GetMatrixWert(0), 3);
    // The server reported its volume: the groove is not silent before the user moves it.
    EXPECT_EQ(s.g->z.Mastervol, 500);
}

// A start sets up the whole first block. Step 0 is 5 and goes out as 53(-7,0), because 12 is the
// sound's own pitch and 5 - 12 = -7. The block length is 4725 frames, and 25 carries the master
// volume. The call 32 has to come last, after all the settings.
TEST(GrooveStart, DerStartSetztDenErstenSchrittUndDieBloecke)
{
    GrooveBuehne s;
    s.g->StudioFenster("Hyper on");
    for (int i = 0; i < 4; ++i) s.g->hyp()->schrittSetzen(i, std::vector<int>{5, -2, 12, -4}[std::size_t(i)]);
    s.g->z.Mastervol = 500;
    const std::size_t n = s.k.rufe.size();
    s.g->StarteHyperPlayer();
    const std::vector<std::string> r = s.rufeSeit(n);
    const auto hat = [&r](const std::string& t) { return std::find(r.begin(), r.end(), t) != r.end(); };
    EXPECT_TRUE(hat("46(4725,1)"));
    EXPECT_TRUE(hat("34(0,0)"));
    EXPECT_TRUE(hat("25(500,0)"));
    EXPECT_TRUE(hat("53(-7,0)"));
    EXPECT_TRUE(hat("52(1,0)")) << "step 1 is a pause: the wave starts again there";
    EXPECT_EQ(r.back(), "32(0,0)");
    EXPECT_TRUE(s.grooveSpielt);
    EXPECT_TRUE(s.studioSpielt);
}

// The blocks after the start: each block end reads the next step; a pause sets the level to 0;
// the end step makes the next block the end, and that block's end is the stop.
TEST(GrooveBlock, JederBlockLiestSeinenSchrittUndDasEndeWartetAufSeinenBlock)
{
    GrooveBuehne s;
    s.g->StudioFenster("Hyper on");
    const std::vector<int> schritte = {12, 24, -2, -1, 0, -4};
    for (std::size_t i = 0; i < schritte.size(); ++i) s.g->hyp()->schrittSetzen(int(i), schritte[i]);
    s.g->z.Mastervol = 400;
    s.g->StarteHyperPlayer();
    std::vector<std::vector<std::string>> jeBlock;
    // The start has used step 0, so block ends 0 to 4 read steps 1 to 5. The sixth belongs to the
    // end block and leaves the stop request.
    for (int i = 0; i < 6; ++i) {
        const std::size_t n = s.k.rufe.size();
        s.g->BlockEnde(0);
        jeBlock.push_back(s.rufeSeit(n));
        if (i < 4) {
            EXPECT_EQ(s.g->z.GrooveAuftrag, 0) << i;
        }
    }
    EXPECT_EQ(jeBlock[0], (std::vector<std::string>{"53(12,0)", "52(1,0)", "25(400,0)", "block"}));
    EXPECT_EQ(jeBlock[1], (std::vector<std::string>{"25(0,0)", "block"}));
    // -1 holds what the block before had, here the silence of the pause, so no setting goes out.
    EXPECT_EQ(jeBlock[2], (std::vector<std::string>{"block"}));
    // The pause had set the level to 0, so the next tone must send 400 again or it would stay
    // silent.
    EXPECT_EQ(jeBlock[3], (std::vector<std::string>{"53(-12,0)", "52(1,0)", "25(400,0)", "block"}));
    EXPECT_EQ(jeBlock[4], (std::vector<std::string>{"schluss", "block"}));
    EXPECT_EQ(s.g->z.GrooveAuftrag, -1) << "the end block has begun";
    // A waiting stop leaves the blocks alone.
    const std::size_t n = s.k.rufe.size();
    s.g->BlockEnde(0);
    EXPECT_EQ(s.rufeSeit(n), (std::vector<std::string>{"block"}));
}

// The first block end reads step 1, while the mark stands in step 2: the call 54 is made one step
// ahead, and only while recording.
TEST(GrooveBlock, DieMarkeMinusDreiGehtNurBeimAufnehmenHinaus)
{
    for (const bool aufnahme : {false, true}) {
        GrooveBuehne s;
        s.g->StudioFenster("Hyper on");
        s.g->hyp()->schrittSetzen(1, 12);
        s.g->hyp()->schrittSetzen(2, -3);
        s.g->z.GrooveAufnahme = aufnahme;
        s.g->StarteHyperPlayer();
        const std::size_t n = s.k.rufe.size();
        s.g->BlockEnde(0);
        const std::vector<std::string> r = s.rufeSeit(n);
        EXPECT_EQ(std::count(r.begin(), r.end(), "54(0,0)"), aufnahme ? 1 : 0);
    }
}

// AuftragAusfuehren takes the waiting request and sets it back to 0. A stop while recording saves
// once and closes the window, a stop without recording leaves it open, a positive number goes to
// Vorhoeren, and 0 neither saves nor closes, even while recording.
TEST(GrooveAuftrag, StopMitAufnahmeSchliesstUndSpeichertEinmal)
{
    struct Fall {
        int auftrag;
        bool aufnahme;
        std::vector<std::string> saves;
        std::vector<int> vorhoeren;
        bool offen;
    };
    for (const Fall& f : std::vector<Fall>{{-1, true, {"hyper"}, {}, false},
                                           {-1, false, {}, {}, true},
                                           {12, false, {}, {12}, true},
                                           {0, true, {}, {}, true}}) {
        GrooveBuehne s;
        s.g->StudioFenster("Hyper on");
        s.grooveSpielt = true;
        s.g->z.GrooveAufnahme = f.aufnahme;
        s.g->z.GrooveAuftrag = f.auftrag;
        s.g->AuftragAusfuehren();
        EXPECT_EQ(s.saves, f.saves);
        EXPECT_EQ(s.vorhoeren, f.vorhoeren);
        EXPECT_EQ(s.g->z.HyperAktiv, f.offen);
        EXPECT_EQ(s.g->z.GrooveAuftrag, 0);
        if (f.auftrag == -1) {
            EXPECT_FALSE(s.grooveSpielt);
            EXPECT_FALSE(s.g->z.GrooveAufnahme);
        }
    }
}

TEST(GrooveFluss, EinFlussKommtAusSeinerDateiWieErGeschriebenWurde)
{
    TempDir d;
    GrooveFluss f;
    f.name = "Bass Line";
    // Stays within the range of a step, -4 to 24: i = 0 gives -4, i = 4 gives 28 - 4 = 24, i = 5
    // gives 6 - 4 = 2.
    for (int i = 0; i < kGrooveSchritte; ++i) f.schrittSetzen(i, (i * 7) % 29 - 4);
    f.an = {true, false, true, false, true, false};
    // Counted up from each control's own minimum, as loading clamps a value outside its limits and
    // the texts would then differ.
    for (std::size_t i = 0; i < f.regler.size(); ++i) f.regler[i] = kGrooveRegler[i].min + int(i);
    f.eq = {0, 100, 200, 300, 400, 500, 600, 700, 800, 1000};
    f.echoTyp = 4;
    f.hallTyp = 2;
    // The folder sub does not exist yet; saving has to create it.
    const std::string pfad = (d.path() / "sub" / "a.hyp").string();
    ASSERT_TRUE(FlussSpeichern(f, pfad));
    GrooveFluss g;
    ASSERT_TRUE(FlussLaden(g, pfad));
    EXPECT_EQ(g.text(), f.text());
}

// Loading fails and leaves the defaults if the header is wrong, or with the line of 100000 digits.
// After a good header bad parts are repaired one by one: 99 and -77 are clamped to 24 and -4, 5000
// to 1000, x becomes -1 and an unknown line is skipped.
TEST(GrooveFluss, FremdeUndKaputteDateienAendernNichtsOderWerdenGeklemmt)
{
    struct Fall {
        std::string inhalt;
        bool ok;
        int schritt0, schritt1, regler12;
    };
    const GrooveFluss vorgabe;
    const std::vector<Fall> faelle = {
        {"", false, vorgabe.schritt(0), vorgabe.schritt(1), vorgabe.regler[12]},
        {"RIFF....", false, vorgabe.schritt(0), vorgabe.schritt(1), vorgabe.regler[12]},
        {"ZELO-HYP 1\nschritte 99 -77\nregler SCHREGLER13 5000\n", true, 24, -4, 1000},
        {"ZELO-HYP 1\r\nschritte 3 x 5\r\nregler SCHREGLER13 -1\r\nmehr unbekannt\n", true, 3, -1, 0},
        {"ZELO-HYP 1\nschritte " + std::string(1000, '1') + " 4\n", true, -1, -1, vorgabe.regler[12]},
        {"ZELO-HYP 1\nschritte " + std::string(100000, '1') + "\n", false, vorgabe.schritt(0), vorgabe.schritt(1),
         vorgabe.regler[12]},
    };
    TempDir d;
    for (const Fall& f : faelle) {
        const std::string pfad = (d.path() / "f.hyp").string();
        {
            // Binary keeps the line ends of a case as written, and the inner scope closes the file
            // before FlussLaden reads it.
            std::ofstream o(pfad, std::ios::binary);
            o << f.inhalt;
        }
        GrooveFluss g;
        EXPECT_EQ(FlussLaden(g, pfad), f.ok) << f.inhalt.substr(0, 30);
        EXPECT_EQ(g.schritt(0), f.schritt0) << f.inhalt.substr(0, 30);
        EXPECT_EQ(g.schritt(1), f.schritt1) << f.inhalt.substr(0, 30);
        EXPECT_EQ(g.regler[12], f.regler12) << f.inhalt.substr(0, 30);
    }
    // A step outside the matrix, on either side, reads as the end, so a play that runs past the
    // last step finds an end there.
    EXPECT_EQ(vorgabe.schritt(kGrooveSchritte), kGrooveEnde) << "beyond the matrix is the end";
    EXPECT_EQ(vorgabe.schritt(-1), kGrooveEnde);
}

}  // namespace
}  // namespace zelo::test
