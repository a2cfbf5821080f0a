// Scrolling the arrangement as a user does it: the bar and track sliders, the cursor keys, the
// mouse wheel, and what scrolls with the rows (their switches and knobs, and in the 64-track
// edition the mixer's channels). The real screen, view and controls, wired as the program
// wires them; input goes in as Qt events.
#include <gtest/gtest.h>

#include <QWheelEvent>

#include "arrangement_view/fixture.h"
#include "controls/installieren.h"
#include "controls/regler_steuerung.h"
#include "engine/engine_internal.h"
#include "playback/play_state.h"

namespace zelo::testing {
namespace {

// Connects the screen, the arrangement view and the slider control in both directions, then feeds
// in clicks, drags, keys and wheel turns and compares the view position, track data, control
// states and pixels. The view's services call the slider control to set sliders and refresh
// switches, and the control's targets call back into the view when a slider moves. After a slider
// drag the tests run schritte first, because the view takes the slider targets in Tick. The
// lambdas capture this, so the object must stay where it was built.
struct MitReglern {
    Arbeitsplatz w;
    Anordnung& an = *w.an;
    PlayZustand play;
    std::unique_ptr<ReglerSteuerung> r;

    // The title picks the edition, and the 64-track test passes another one. Services and targets
    // are set before the controls are installed and the scene is activated, so both find the
    // wiring complete.
    explicit MitReglern(const char* titel = "Brixa Zelo3") : w(true, titel)
    {
        r = std::make_unique<ReglerSteuerung>(*w.b, w.song, play, w.profil, w.engine.get(), nullptr);
        AnordnungDienste& ad = an.dienste;
        ad.ReglerSetzen = [this](int onr, int wert) { r->reglerSetzen(onr, wert); };
        ad.mixerZuruecksetzen = [this] { r->mixerAuffrischen(); };
        ad.SpurStreifenNeu = [this] { r->spurStreifenZeigen(); };
        ReglerZiele& z = r->ziele;
        z.listenZeilen = [this] { return an.l.ListeZeilen; };
        // The argument is ignored: the view gets the position from the slider object's Zustand.
        z.listenErsteZeile = [this](int) { an.ListenRegler(w.data.objekt(6)->Zustand); };
        z.taktSpanne = [] { return GesamtTakte - SichtbareTakte; };
        z.ersterTakt = [this](int) { an.HScrollRegler(w.data.objekt(104)->Zustand); };
        z.spurZeilenGescrollt = [this] { an.VScrollRegler(w.data.objekt(106)->Zustand); };
        z.spurenZeichnen = [this] { an.SpurenZeichnen(); };
        installiereRegler(*w.b, *r);
        w.b->SzeneAktivieren("Hauptbild", 0);
    }
    // Timer steps of 20 ms: the view takes the slider targets, held buttons repeat.
    void schritte(int n)
    {
        for (int i = 0; i < n; ++i) {
            w.uhr += 20;
            an.Tick();
        }
    }
    const ReglerStruct& regler(int onr) const
    {
        // ReglerNummer counts from 1 and the list from 0. The object must have a slider, since a
        // number of 0 would wrap to a huge index.
        return r->RExtra.ReglerListe[std::size_t(w.data.objekt(onr)->ReglerNummer - 1)];
    }
    QPoint kopfMitte(int onr) const
    {
        const ReglerStruct& s = regler(onr);
        int kx = 0, ky = 0;
        Grafik_FX::KopfPosition(s, kx, ky);
        return {kx + s.RKopfBreite / 2, ky + s.RKopfHoehe / 2};
    }
    // Where the knob stands along a horizontal slider: 0 at the left end, 1 at the right.
    double kopfAnteil(int onr) const
    {
        const ReglerStruct& s = regler(onr);
        int kx = 0, ky = 0;
        Grafik_FX::KopfPosition(s, kx, ky);
        // The knob's left edge can travel only the track width less the knob's own width, so
        // dividing by that makes 1 the right end.
        return double(kx - s.ZielXPos) / (s.RHintergrundBreite - s.RKopfBreite);
    }
    QPoint mitte(int onr) const
    {
        // Object coordinates are relative to the layout; the offset turns them into the screen
        // coordinates that input events carry.
        const auto& c = w.data.objekt(onr)->Koordinaten;
        return {c[ZielX] + c[Breite] / 2 + w.data.layout.OffsetX, c[ZielY] + c[Hoehe] / 2 + w.data.layout.OffsetY};
    }
    void klick(int onr) { w.klick(mitte(onr).x(), mitte(onr).y()); }
    // winkel is in Qt's eighths of a degree: 120 is one notch, and a negative value scrolls down
    // or, sideways, to the right. The event goes straight to the screen's input handler, so no
    // event loop is needed.
    void rad(QPoint p, int winkel, Qt::KeyboardModifiers mod = Qt::NoModifier, bool seitlich = false)
    {
        const QPoint delta = seitlich ? QPoint(winkel, 0) : QPoint(0, winkel);
        const QPointF ort(p);
        QWheelEvent e(ort, ort, QPoint(), delta, Qt::NoButton, mod, Qt::NoScrollPhase, false);
        w.b->eingabe(&e);
    }
    QPoint ueberDenSpuren() const { return {an.a.Links + 300 + w.data.layout.OffsetX, an.a.Oben + 5 + w.data.layout.OffsetY}; }
};

TEST(Scrollen, BarSliderRunsFromBarOneAtTheLeft)
{
    MitReglern m;
    ASSERT_GT(m.w.data.objekt(104)->ReglerNummer, 0) << "the bar slider exists";
    // The knob stands where the first visible bar lies among the 977 scrollable bars.
    for (const int takt : {0, 244, 488, 977}) {
        m.an.v.ErsterTakt = takt;
        m.an.LinealNeu();
        EXPECT_NEAR(m.kopfAnteil(104), takt / 977.0, 0.01) << "first bar " << takt + 1;
    }
    // Dragging the knob to an end scrolls there.
    struct Fall {
        int dx;
        int takt;
    };
    const int halb = (m.regler(104).RHintergrundBreite - m.regler(104).RKopfBreite) / 2;
    // The cases build on each other. The loop above leaves the knob at the right end, so +3000
    // pushes against the stop, -3000 runs it to the left end, and half the travel from there gives
    // 977 / 2, about 488.
    for (const Fall f : {Fall{+3000, 977}, Fall{-3000, 0}, Fall{halb, 488}}) {
        const QPoint k = m.kopfMitte(104);
        m.w.ziehe(k.x(), k.y(), k.x() + f.dx, k.y());
        m.schritte(2);
        EXPECT_NEAR(m.an.v.ErsterTakt, f.takt, 3) << "drag by " << f.dx;
        EXPECT_EQ(m.an.v.ErsterTakt, m.an.v.ZielTakt);
    }
    // A press right of the knob steps further into the song.
    m.an.v.ErsterTakt = 0;
    m.an.LinealNeu();
    const QPoint k = m.kopfMitte(104);
    m.w.klick(k.x() + 200, k.y());
    m.schritte(2);
    EXPECT_GT(m.an.v.ErsterTakt, 0);
    EXPECT_LT(m.an.v.ErsterTakt, 40);
}

TEST(Scrollen, OneTapOfACursorKeyScrollsOneBar)
{
    struct Fall {
        int taste;
        int von, nach;
    };
    // Left starts at 10 so that an unwanted repeat would have room to show.
    for (const Fall f : {Fall{Qt::Key_Right, 0, 1}, Fall{Qt::Key_Left, 10, 9}}) {
        MitReglern m;
        m.an.v.ErsterTakt = f.von;
        m.an.LinealNeu();
        m.w.taste(f.taste);
        m.schritte(150);  // three seconds of timer steps
        EXPECT_EQ(m.an.v.ErsterTakt, f.nach) << "key " << f.taste;
        EXPECT_EQ(m.an.v.Wiederholung, 0);
    }
    // A held scroll button still repeats until it is let go.
    MitReglern m;
    const QPoint rechts = m.mitte(1194);
    m.w.druck(rechts.x(), rechts.y());
    // 100 steps are two seconds of holding; the same time after the release must add nothing.
    m.schritte(100);
    const int gehalten = m.an.v.ErsterTakt;
    EXPECT_GT(gehalten, 5);
    m.w.los(rechts.x(), rechts.y());
    m.schritte(100);
    EXPECT_EQ(m.an.v.ErsterTakt, gehalten);
}

TEST(Scrollen, RowHeadsShowTheTracksScrolledIntoThem)
{
    struct Weg {
        const char* name;
        std::function<void(MitReglern&, bool runter)> scrollen;
    };
    // Each way must end at exactly 16, where the last of 32 tracks fills the last of 16 rows. Keys
    // and buttons take 16 single steps, the slider is dragged past its end, and the wheel's 6
    // notches of 3 rows make 18 and are stopped at 16.
    const Weg wege[] = {
        {"Down and Up keys",
         [](MitReglern& m, bool runter) {
             for (int i = 0; i < 16; ++i) m.w.taste(runter ? Qt::Key_Down : Qt::Key_Up);
         }},
        {"row buttons",
         [](MitReglern& m, bool runter) {
             for (int i = 0; i < 16; ++i) m.klick(runter ? 1197 : 1196);
         }},
        {"track slider",
         [](MitReglern& m, bool runter) {
             const QPoint k = m.kopfMitte(106);
             m.w.ziehe(k.x(), k.y(), k.x(), k.y() + (runter ? 2000 : -2000));
             m.schritte(2);
         }},
        {"wheel",
         [](MitReglern& m, bool runter) {
             for (int i = 0; i < 6; ++i) m.rad(m.ueberDenSpuren(), runter ? -120 : 120);
         }},
    };
    for (const Weg& weg : wege) {
        MitReglern m;
        Bildschirm& b = *m.w.b;
        // Scrolled by 16, track index 20 lands in row index 4 and index 17 in row index 1. Track
        // index 4 gets the opposite solo and another pan, so a row that keeps its old content is
        // caught.
        b.z.SpurSolo[20] = 1;
        b.z.SpurStumm[17] = 1;
        b.z.SpurSolo[4] = 0;
        m.w.song.spuren.SpurPan[20] = 200;
        m.w.song.spuren.SpurPan[4] = 40;
        // The values above were written past the controls, so they are pushed into them before the
        // picture of the dark switch is taken.
        m.r->mixerAuffrischen();
        const auto& c = m.w.data.objekt(218)->Koordinaten;
        const QRect knopf4(c[ZielX] + m.w.data.layout.OffsetX, c[ZielY] + m.w.data.layout.OffsetY, c[Breite], c[Hoehe]);
        const QImage dunkel = b.flaeche.bild().copy(knopf4);

        weg.scrollen(m, true);
        ASSERT_EQ(b.z.SpurOffset, 16) << weg.name;
        EXPECT_EQ(b.zustand(210 + 2 * 4), 1) << weg.name << ": row 5 shows the solo of track 21";
        EXPECT_EQ(b.zustand(244 + 2 * 1), 1) << weg.name << ": row 2 shows the mute of track 18";
        EXPECT_EQ(b.zustand(210), 0) << weg.name;
        EXPECT_DOUBLE_EQ(m.r->Qzpc[4].Value, 200 / 255.0) << weg.name << ": row 5's knob shows track 21";
        EXPECT_NE(b.flaeche.bild().copy(knopf4), dunkel) << weg.name << ": the lit solo is drawn";

        weg.scrollen(m, false);
        ASSERT_EQ(b.z.SpurOffset, 0) << weg.name;
        EXPECT_EQ(b.zustand(210 + 2 * 4), 0) << weg.name;
        EXPECT_EQ(b.zustand(244 + 2 * 1), 0) << weg.name;
        EXPECT_DOUBLE_EQ(m.r->Qzpc[4].Value, 40 / 255.0) << weg.name;
        EXPECT_EQ(b.flaeche.bild().copy(knopf4), dunkel) << weg.name;
    }
}

TEST(Scrollen, WheelScrollsTheRowsAndWithShiftTheBars)
{
    struct Fall {
        const char* name;
        int winkel;
        Qt::KeyboardModifiers mod;
        bool seitlich;
        int mal;
        int offset, takt;
    };
    // A notch moves three rows or three bars. Half a notch alone moves nothing but is kept, so the
    // second -60 completes the -120. The last two cases start at the limit and must not go below
    // 0.
    const Fall faelle[] = {
        {"one notch down", -120, Qt::NoModifier, false, 1, 3, 0},
        {"two half notches down", -60, Qt::NoModifier, false, 2, 3, 0},
        {"one half notch", -60, Qt::NoModifier, false, 1, 0, 0},
        {"shift: one notch right", -120, Qt::ShiftModifier, false, 1, 0, 3},
        {"sideways wheel right", -120, Qt::NoModifier, true, 1, 0, 3},
        {"up at the top", 120, Qt::NoModifier, false, 1, 0, 0},
        {"left at bar 1", 120, Qt::ShiftModifier, false, 1, 0, 0},
    };
    for (const Fall& f : faelle) {
        MitReglern m;
        for (int i = 0; i < f.mal; ++i) m.rad(m.ueberDenSpuren(), f.winkel, f.mod, f.seitlich);
        EXPECT_EQ(m.w.b->z.SpurOffset, f.offset) << f.name;
        EXPECT_EQ(m.an.v.ErsterTakt, f.takt) << f.name;
        // Here the view takes the slider targets; a slider left at its old place would pull the
        // view back.
        m.schritte(2);
        EXPECT_EQ(m.w.b->z.SpurOffset, f.offset) << f.name << ": the sliders agree with the view";
        EXPECT_EQ(m.an.v.ErsterTakt, f.takt) << f.name;
    }
    // Outside the tracks (the title bar) the wheel moves nothing.
    MitReglern m;
    // Down and right are the directions in which a view standing at 0 could move, so a wheel turn
    // taken by mistake would show.
    m.rad({400, 20}, -120);
    m.rad({400, 20}, -120, Qt::ShiftModifier);
    EXPECT_EQ(m.w.b->z.SpurOffset, 0);
    EXPECT_EQ(m.an.v.ErsterTakt, 0);
}

TEST(Scrollen, AllSixtyFourTracksAndTheirMixerChannelsAreReachable)
{
    MitReglern m("Brixa Zelo4");
    Bildschirm& b = *m.w.b;
    Spuren& sp = m.w.song.spuren;
    // The values run from 2 to 191 with no two alike, so a knob showing the wrong track cannot
    // match by chance.
    for (int t = 0; t < 64; ++t) sp.SpurPan[std::size_t(t)] = static_cast<std::int16_t>(2 + t * 3);
    const int loop = m.w.loop(3, 4);
    ASSERT_GT(loop, 0);
    sp.BlockSetzen(63, 0, loop);

    // The track slider at its bottom shows the last 16 tracks.
    const QPoint k = m.kopfMitte(106);
    m.w.ziehe(k.x(), k.y(), k.x(), k.y() + 2000);
    m.schritte(2);
    ASSERT_EQ(b.z.SpurOffset, 48);
    const int zeile15 = m.an.a.Oben + 15 * (m.an.a.ZeilenHoehe + m.an.a.ZeilenAbstand);
    EXPECT_EQ(m.an.ZeilenY(63), zeile15) << "track 64 is the last row";
    const QRgb leer = m.w.pixel(m.an.a.Links + 5, m.an.ZeilenY(62) + m.an.a.ZeilenHoehe / 2);
    EXPECT_NE(m.w.pixel(m.an.a.Links + 5, zeile15 + m.an.a.ZeilenHoehe / 2), leer) << "its block is drawn";
    // Keys and the wheel reach it as well, and stop there.
    m.w.taste(Qt::Key_Up);
    m.w.taste(Qt::Key_Down);
    m.w.taste(Qt::Key_Down);
    m.rad(m.ueberDenSpuren(), -120);
    EXPECT_EQ(b.z.SpurOffset, 48);

    // The mixer shows 32 channels that follow the rows: tracks 33 to 64 now.
    b.setZustand(22, 1);
    b.SzeneAktivieren("Mixerbild", 0);
    ASSERT_TRUE(b.SzeneAktiv(szene::Mixer));
    for (int c = 0; c < 32; ++c) {
        // Mixer knobs begin at index 17, behind the row knobs in the same array. Starting at row
        // offset 48 would leave only 16 tracks for 32 channels, so the mixer starts at track index
        // 64 - 32 = 32. Channel 1 then shows pan 2 + 32 * 3 = 98.
        const PanKnopf& knopf = m.r->Qzpc[std::size_t(17 + c)];
        EXPECT_TRUE(knopf.erstellt && knopf.sichtbar) << "channel " << c + 1 << " has its knob";
        EXPECT_DOUBLE_EQ(knopf.Value, sp.SpurPan[std::size_t(32 + c)] / 255.0) << "channel " << c + 1;
    }
    const auto& p32 = m.w.data.objekt(780 + 31)->Koordinaten;
    const QImage knopf32 = b.flaeche.bild().copy(p32[ZielX], p32[ZielY], p32[Breite], p32[Hoehe]);
    EXPECT_NE(knopf32.pixel(p32[Breite] / 2, p32[Hoehe] / 2), knopf32.pixel(1, 1)) << "the last knob is drawn";

    // The last fader, solo and mute belong to track 64.
    const QPoint f = m.kopfMitte(813 + 31);
    m.w.ziehe(f.x(), f.y(), f.x(), f.y() - 60);
    EXPECT_GT(sp.SpurVolumen[63], 22800);
    EXPECT_EQ(sp.SpurVolumen[31], 22800) << "track 32 keeps its volume";
    EXPECT_EQ(m.w.engine->impl().trackVolume[63], sp.SpurVolumen[63]);
    m.klick(846 + 31);
    EXPECT_EQ(b.z.SpurSolo[63], 1);
    // Track index 63 lies in row index 63 - 48 = 15, and row switches are two object numbers
    // apart.
    EXPECT_EQ(b.zustand(210 + 2 * 15), 1) << "the row of track 64 mirrors the mixer";
    m.klick(210);  // the row of track 49
    EXPECT_EQ(b.z.SpurSolo[48], 1);
    EXPECT_EQ(b.zustand(846 + 16), 1) << "its mixer channel mirrors the row";

    // Back at the top, the mixer shows tracks 1 to 32 again.
    for (int i = 0; i < 48; ++i) m.w.taste(Qt::Key_Up);
    ASSERT_EQ(b.z.SpurOffset, 0);
    EXPECT_DOUBLE_EQ(m.r->Qzpc[17].Value, sp.SpurPan[0] / 255.0);
    // The solos of track indexes 48 and 63 are still set, but these two channels now stand for
    // indexes 31 and 16, which have none.
    EXPECT_EQ(b.zustand(846 + 31), 0) << "channel 32 shows track 32's solo";
    EXPECT_EQ(b.zustand(846 + 16), 0);
    EXPECT_EQ(m.w.data.objekt(813 + 31)->Zustand, sp.SpurVolumen[31]);
}

}  // namespace
}  // namespace zelo::testing
