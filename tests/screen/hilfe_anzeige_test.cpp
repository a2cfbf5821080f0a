// The quick help box on the screen built from the generated data files: where the box goes,
// when it appears and disappears, which object's text it shows and the sample list's texts.
#include "screen/bildschirm.h"
#include "screen/data_file.h"
#include "screen/hilfe_anzeige.h"
#include "screen/laden.h"
#include "fixture_dir.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zelo {
namespace {

namespace fs = std::filesystem;

// Creates the one QApplication a process may have on first use. It keeps a reference to argc and
// uses argv for as long as it lives, so both are static.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "screen_hilfe_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TEST(HilfePlatz, AboveBelowAndInsideTheLayout)
{
    const struct {
        const char* fall;
        int zx, zy, breite, hoehe, layoutBreite;
        HilfeOrt ort;
    } faelle[] = {
        {"above, centred", 300, 200, 100, 20, 640, {250, 162}},
        {"odd width rounds the half down", 301, 200, 101, 20, 640, {251, 162}},
        {"top edge exactly 2 still fits above", 300, 40, 100, 20, 640, {250, 2}},
        {"one pixel higher goes below", 300, 39, 100, 20, 640, {250, 67}},
        {"at the top of the layout", 300, 0, 100, 20, 640, {250, 28}},
        {"right edge kept 4 pixels inside", 620, 200, 100, 20, 640, {536, 162}},
        {"right edge just inside stays", 586, 200, 100, 20, 640, {536, 162}},
        {"left edge at least 2", 10, 200, 100, 20, 640, {2, 162}},
        {"left edge exactly 2 stays", 52, 200, 100, 20, 640, {2, 162}},
        {"wider than the layout: the left edge wins", 320, 200, 700, 20, 640, {2, 162}},
        {"taller box goes below sooner", 300, 100, 60, 81, 1280, {270, 128}},
    };
    for (const auto& f : faelle) {
        const HilfeOrt o = hilfePlatz(f.zx, f.zy, f.breite, f.hoehe, f.layoutBreite);
        EXPECT_EQ(o.x, f.ort.x) << f.fall;
        EXPECT_EQ(o.y, f.ort.y) << f.fall;
    }
}

TEST(HilfePlatz, EditionColours)
{
    const struct {
        bool calvo, norvik;
        QColor hintergrund, schrift;
    } faelle[] = {
        {true, false, QColor(255, 220, 0), Qt::black},
        {false, true, QColor(234, 111, 36), Qt::white},
        {false, false, QColor(255, 255, 225), Qt::black},
    };
    // Both flags are set in each case, and with neither set the general colours apply.
    for (const auto& f : faelle) {
        BildschirmEdition e;
        e.IstCalvo = f.calvo;
        e.IstNorvik = f.norvik;
        const HilfeFarben c = hilfeFarben(e);
        EXPECT_EQ(c.hintergrund, f.hintergrund) << f.calvo << f.norvik;
        EXPECT_EQ(c.schrift, f.schrift) << f.calvo << f.norvik;
    }
}

// The screen on the generated program folder, with a window offset so that layout and window
// pixels differ, and a clock the test moves.
struct HilfeBildschirm {
    // Members are initialised in the order they are declared, and Qt ends the program if a QWidget
    // is made before the QApplication. This line must stay above fenster.
    bool qt = (app(), true);  // before the window
    ScreenData data;
    // The clock function given to the screen reads this member, so time passes only when a test
    // adds to it.
    std::uint32_t uhr = 50000;
    std::unique_ptr<Bildschirm> b;
    QWidget fenster;
    // Declared after the screen and the window it works on, so it is destroyed before them.
    std::unique_ptr<HilfeAnzeige> hilfe;
    test::FixtureDir temp;

    explicit HilfeBildschirm(BildschirmEdition edition = {})
    {
        const fs::path program = ZELO_PROGRAM_DIR;
        LadenEingabe ein;
        ein.programmPfad = program;
        ein.profile = profileForTitle(edition.IstNorvik  ? "Norvik Style Zelo"
                                      : edition.IstCalvo ? "Calvo Zelo"
                                                         : "Brixa Zelo3");
        ein.tempOrdner = temp.path();
        data.layout.GrafikPfad = (program / "grafiki").string() + "/";
        b = std::make_unique<Bildschirm>(data, BildOrt{data.layout.GrafikPfad, 'I'}, edition, [this] { return uhr; });
        LadenHooks hooks;
        // Laden calls this hook when it is time for the page file, and the hook reads it through
        // the screen. The screen must therefore exist before Laden runs. The captured locals are
        // gone after the constructor, so the hook is of use only here.
        hooks.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
            b->seitenLesen(readDataFile(program, "seiten"), [](const SeitenMeldung&) {}, sink);
        };
        ladeTexteFuerStart(data.texte, program, ein.profile);
        ein.layout = data.layout;
        Laden(data, ein, [](const DataMessage&) {}, hooks);
        // The window is larger than the layout by twice the offset, which leaves an equal margin
        // on both sides. A mix-up of layout and window pixels shows as an error of 32 or 24.
        data.layout.OffsetX = 32;
        data.layout.OffsetY = 24;
        b->z.AktiveSzenen = szene::Hauptbild | szene::Soundgruppen;
        fenster.resize(data.layout.LayoutBreite + 64, data.layout.LayoutHoehe + 48);
        hilfe = std::make_unique<HilfeAnzeige>(*b, &fenster, data.layout.LayoutIndex);
    }

    // Without the generated constants no high object number is ever entered, so the highest number
    // tells whether the data was found.
    bool geladen() const { return data.objekte.HoechsteObjektnummer > 1000; }
    // The centre is in layout pixels, the unit schritt and textUnter take; the window offset is
    // not included.
    QPoint mitte(int n) const
    {
        const auto& k = data.objekt(n)->Koordinaten;
        return {k[ZielX] + k[Breite] / 2, k[ZielY] + k[Hoehe] / 2};
    }
    // The pointer arrives at p and rests `ms` milliseconds, one step at arrival and one at the end.
    void ruhen(QPoint p, std::uint32_t ms, bool taste = false, bool popup = false)
    {
        // This call makes the position known and starts the rest if it is new. Only the second
        // call, after the clock has moved, can find the rest long enough. If the pointer was
        // already at p, the earlier rest goes on counting.
        hilfe->schritt(p.x(), p.y(), taste, popup);
        uhr += ms;
        hilfe->schritt(p.x(), p.y(), taste, popup);
    }
    std::string gezeigt() const { return hilfe->box()->text().toStdString(); }
};

// A macro because the return has to leave the test itself, which a helper function could not do.
// Missing data counts as a failure, not as a skipped test.
#define HILFE_DATEN(s)                                                                                   \
    if (!(s).geladen()) {                                                                                \
        ADD_FAILURE() << "the generated page file and constants are needed (zelo_skin)";                 \
        return;                                                                                          \
    }

// The first help object of the arrangement scene that shows a text at its centre.
int hauptbildHilfe(HilfeBildschirm& s)
{
    for (int n = 1; n <= s.data.objekte.HoechsteObjektnummer; ++n) {
        const SeitenObjekt* o = s.data.objekt(n);
        // Typ 3 marks the help objects. Very narrow ones and those without text are passed over
        // because their centre can't serve as a test point.
        if (o->Typ != 3 || !(o->Szenen & szene::Hauptbild) || o->Koordinaten[Breite] < 4 || o->Text.empty()) continue;
        const QPoint m = s.mitte(n);
        // An object can be covered by another with a lower number, so the text really found at the
        // centre decides. 0 means that none qualified.
        if (s.hilfe->textUnter(m.x(), m.y()) == o->Text) return n;
    }
    return 0;
}

TEST(HilfeAnzeige, StartsParkedLetsTheMouseThroughAndUsesFontSlotTwo)
{
    HilfeBildschirm s;
    HILFE_DATEN(s);
    QLabel* box = s.hilfe->box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &s.fenster);
    // Hiding is done by moving the box to kHilfeAussen. Qt still regards it as shown, so
    // sichtbar() has to be asked and not isVisible().
    EXPECT_EQ(box->x(), kHilfeAussen);
    EXPECT_FALSE(s.hilfe->sichtbar());
    EXPECT_TRUE(box->isVisibleTo(&s.fenster)) << "shown once, then only parked";
    // Without this attribute the box would catch clicks meant for the screen under it.
    EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));
    const Schrift& f = s.data.schriften.schrift(2, s.data.layout.LayoutIndex);
    ASSERT_GE(f.Groesse, 2) << "the generated fonts file gives the help font a size";
    EXPECT_EQ(box->font().pixelSize(), f.Groesse);
    EXPECT_EQ(box->font().bold(), f.Fett);
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(255, 255, 225));
    EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST(HilfeAnzeige, NorvikBoxIsOrangeWithWhiteText)
{
    BildschirmEdition e;
    e.IstNorvik = true;
    HilfeBildschirm s(e);
    HILFE_DATEN(s);
    EXPECT_EQ(s.hilfe->box()->palette().color(QPalette::Window), QColor(234, 111, 36));
    EXPECT_EQ(s.hilfe->box()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST(HilfeAnzeige, RestingPointerShowsTheTextAfterMoreThan600ms)
{
    HilfeBildschirm s;
    HILFE_DATEN(s);
    const int n = hauptbildHilfe(s);
    ASSERT_NE(n, 0) << "the arrangement scene has help objects";
    const QPoint p = s.mitte(n);
    // Leaves the clock 300 ms after arrival. The steps below add 300 and then 1, without moving
    // the pointer, to meet the limit from both sides.
    s.ruhen(p, 300);
    EXPECT_FALSE(s.hilfe->sichtbar()) << "300 ms";
    s.uhr += 300;
    s.hilfe->schritt(p.x(), p.y(), false, false);
    EXPECT_FALSE(s.hilfe->sichtbar()) << "exactly 600 ms is not yet more than 600";
    s.uhr += 1;
    s.hilfe->schritt(p.x(), p.y(), false, false);
    ASSERT_TRUE(s.hilfe->sichtbar()) << "601 ms";
    EXPECT_EQ(s.gezeigt(), s.data.objekt(n)->Text);

    // Size from the text, place from hilfePlatz, then into window pixels.
    QLabel* box = s.hilfe->box();
    const QFontMetrics fm(box->font());
    // The text gets 8 pixels of extra width and 2 of height. The same numbers have to go into
    // hilfePlatz, since the place depends on the size.
    const int w = fm.horizontalAdvance(box->text()) + 8, h = fm.height() + 2;
    EXPECT_EQ(box->size(), QSize(w, h));
    const HilfeOrt o = hilfePlatz(p.x(), p.y(), w, h, s.data.layout.LayoutBreite);
    // hilfePlatz works in layout pixels; the offset of 32 and 24 is added only afterwards, for the
    // window.
    EXPECT_EQ(box->pos(), QPoint(o.x + 32, o.y + 24));
    EXPECT_TRUE(box->alignment() == Qt::Alignment(Qt::AlignCenter));
    // Raising a widget moves it to the end of its parent's child list, so the last child is the
    // topmost one.
    EXPECT_EQ(s.fenster.children().last(), box) << "brought to the top";
}

TEST(HilfeAnzeige, NoTextWhileTheButtonIsHeldOrAPopupIsShown)
{
    HilfeBildschirm s;
    HILFE_DATEN(s);
    const int n = hauptbildHilfe(s);
    ASSERT_NE(n, 0);
    const QPoint p = s.mitte(n);
    s.ruhen(p, 2000, true, false);
    EXPECT_FALSE(s.hilfe->sichtbar()) << "left button held";
    // The clock isn't moved in this step or the next. A held button or a pop-up only holds the
    // text back and doesn't restart the rest, so it appears as soon as both are gone.
    s.hilfe->schritt(p.x(), p.y(), false, true);
    EXPECT_FALSE(s.hilfe->sichtbar()) << "pop-up shown";
    s.hilfe->schritt(p.x(), p.y(), false, false);
    EXPECT_TRUE(s.hilfe->sichtbar()) << "button up, no pop-up: the rest time still counts";
}

TEST(HilfeAnzeige, MovingHidesAndStartsTheRestAgain)
{
    HilfeBildschirm s;
    HILFE_DATEN(s);
    const int n = hauptbildHilfe(s);
    ASSERT_NE(n, 0);
    const QPoint p = s.mitte(n);
    s.ruhen(p, 700);
    ASSERT_TRUE(s.hilfe->sichtbar());
    // One pixel is enough to count as a move. The box goes in the same step, and the 600 ms start
    // again from here.
    const QPoint q = p + QPoint(1, 0);
    s.hilfe->schritt(q.x(), q.y(), false, false);
    EXPECT_FALSE(s.hilfe->sichtbar());
    EXPECT_EQ(s.hilfe->box()->x(), kHilfeAussen);
    s.uhr += 600;
    s.hilfe->schritt(q.x(), q.y(), false, false);
    EXPECT_FALSE(s.hilfe->sichtbar()) << "the rest counts from the move";
    s.uhr += 1;
    s.hilfe->schritt(q.x(), q.y(), false, false);
    EXPECT_TRUE(s.hilfe->sichtbar());
}

TEST(HilfeAnzeige, VerbergenParksTheBoxAndNachObenRaisesIt)
{
    HilfeBildschirm s;
    HILFE_DATEN(s);
    const int n = hauptbildHilfe(s);
    ASSERT_NE(n, 0);
    const QPoint p = s.mitte(n);
    s.ruhen(p, 700);
    ASSERT_TRUE(s.hilfe->sichtbar());
    const int y = s.hilfe->box()->y();
    s.hilfe->verbergen();
    EXPECT_FALSE(s.hilfe->sichtbar());
    // The y value is kept, so code that asks for the place of a parked box gets its last height on
    // the screen.
    EXPECT_EQ(s.hilfe->box()->pos(), QPoint(kHilfeAussen, y)) << "only moved sideways";
    // The pointer has rested all along: the next step brings the text back.
    s.hilfe->schritt(p.x(), p.y(), false, false);
    EXPECT_TRUE(s.hilfe->sichtbar());

    // A new child is put on top of its siblings and would cover the help box until nachOben is
    // called. The window owns it and deletes it.
    auto* anderes = new QWidget(&s.fenster);
    EXPECT_EQ(s.fenster.children().last(), anderes);
    s.hilfe->nachOben();
    EXPECT_EQ(s.fenster.children().last(), s.hilfe->box());
}

TEST(HilfeAnzeige, ObjectsOfInactiveScenesAndLowerNumbersFirst)
{
    HilfeBildschirm s;
    HILFE_DATEN(s);
    const SeitenObjekt* liste = s.data.objekt(kHilfeListe);
    // These two checks guard the test's own assumptions about the generated data. If the list help
    // also belonged to the main scene, the closed overlay below would prove nothing.
    ASSERT_EQ(liste->Typ, 3) << "the sample list carries a help text";
    ASSERT_EQ(liste->Szenen & szene::Hauptbild, 0) << "the list help belongs to the overlay only";
    const QPoint p = s.mitte(kHilfeListe);

    s.b->z.AktiveSzenen = szene::Hauptbild;
    s.ruhen(p, 700);
    EXPECT_FALSE(s.hilfe->sichtbar()) << "the overlay is closed";

    s.b->z.AktiveSzenen = szene::Hauptbild | szene::Soundgruppen;
    // Time has not moved on: opening the overlay is enough for the text to appear, since the
    // pointer has rested for 700 ms already.
    s.hilfe->schritt(p.x(), p.y(), false, false);
    ASSERT_TRUE(s.hilfe->sichtbar());
    EXPECT_EQ(s.gezeigt(), liste->Text);

    // A lower-numbered help object over the same place wins; one of a closed scene does not.
    const int n = hauptbildHilfe(s);
    ASSERT_NE(n, 0);
    ASSERT_LT(n, kHilfeListe);
    SeitenObjekt& davor = *s.data.objekt(n);
    // With equal coordinates both objects lie under the pointer, and only the number decides. The
    // lower one wins.
    davor.Koordinaten = liste->Koordinaten;
    EXPECT_EQ(s.hilfe->textUnter(p.x(), p.y()), davor.Text);
    // Each change takes the front object out for one reason alone. The scene is set back before
    // the type is changed, so the last check depends on the type only.
    davor.Szenen = szene::Drumpads;
    EXPECT_EQ(s.hilfe->textUnter(p.x(), p.y()), liste->Text);
    davor.Szenen = szene::Hauptbild;
    davor.Typ = 9;
    EXPECT_EQ(s.hilfe->textUnter(p.x(), p.y()), liste->Text) << "only help objects count";
}

TEST(HilfeAnzeige, SampleListItemTextOverTheListHelp)
{
    HilfeBildschirm s;
    HILFE_DATEN(s);
    const std::string eigen = s.data.objekt(kHilfeListe)->Text;
    const QPoint p = s.mitte(kHilfeListe);
    QPoint gefragt;
    // Three answers have to be told apart: no value means no item there, an empty text means an
    // item without help, and a text is the item's own help.
    std::optional<std::string> antwort;
    s.hilfe->listenText = [&](int x, int y) {
        gefragt = {x, y};
        return antwort;
    };
    const struct {
        const char* fall;
        std::optional<std::string> antwort;
        std::optional<std::string> text;
    } faelle[] = {
        {"an item with a long name", std::string("Bassline 01\rDeep house"), std::string("Bassline 01\rDeep house")},
        {"11 characters are long enough", std::string("Kick 1\rHard"), std::string("Kick 1\rHard")},
        {"10 characters are not", std::string("Kick\rHard!"), eigen},
        {"no item under the pointer", std::nullopt, eigen},
        {"an item without help", std::string(), std::nullopt},
    };
    for (const auto& f : faelle) {
        antwort = f.antwort;
        s.hilfe->verbergen();
        // The pointer goes one pixel away first. Otherwise the rest from the case before would go
        // on and the box would appear without a new wait. The stored question is cleared
        // afterwards so that only those at p count.
        s.ruhen(p + QPoint(0, 1), 10);
        gefragt = {};
        s.ruhen(p, 700);
        EXPECT_EQ(gefragt, p) << f.fall << ": the list is asked in layout pixels";
        EXPECT_EQ(s.hilfe->sichtbar(), f.text.has_value()) << f.fall;
        if (f.text) {
            std::string zeilen = *f.text;  // the box breaks the line at the CR
            std::replace(zeilen.begin(), zeilen.end(), '\r', '\n');
            EXPECT_EQ(s.gezeigt(), zeilen) << f.fall;
        }
        // textUnter returns the text as the list gave it, still with the CR; the line break is
        // made only for the box.
        EXPECT_EQ(s.hilfe->textUnter(p.x(), p.y()), f.text) << f.fall;
    }
    // Two lines: the box is two text lines high.
    antwort = std::string("Bassline 01\rDeep house");
    s.hilfe->verbergen();
    s.hilfe->schritt(p.x(), p.y(), false, false);
    const QFontMetrics fm(s.hilfe->box()->font());
    EXPECT_EQ(s.hilfe->box()->height(), 2 * fm.height() + 2);
    EXPECT_EQ(s.hilfe->box()->width(),
              std::max(fm.horizontalAdvance("Bassline 01"), fm.horizontalAdvance("Deep house")) + 8);

    // Without the overlay the list is not asked.
    s.b->z.AktiveSzenen = szene::Hauptbild;
    // The default point (0, 0) stays only if the callback isn't called, so it serves as the sign
    // that the list was not asked.
    gefragt = {};
    EXPECT_FALSE(s.hilfe->textUnter(p.x(), p.y()).has_value());
    EXPECT_EQ(gefragt, QPoint());
}

}  // namespace
}  // namespace zelo
