/*
 * Builds a complete arrangement screen for one test and drives it with synthetic input. The
 * constructor loads layout and texts, fills the catalog and the group lists, creates the engine
 * and connects the view to the screen, in an order where each part finds what it needs. The mouse
 * helpers all end in one event sender, and the geometry helpers turn tracks and bars into the
 * coordinates the mouse helpers take. Tests read and change the shared public members directly.
 */
#pragma once
// The real screen on the generated data files and pictures, the generated library, the null
// sound device, and the arrangement view wired into the screen's hooks. Input goes in as Qt
// mouse and key events through the screen's own event entry.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arrangement/view/anordnung.h"
#include "engine/engine.h"
#include "library/vorhoeren.h"
#include "mixfile/undo.h"
#include "screen/bildschirm.h"
#include "screen/data_file.h"
#include "screen/laden.h"

namespace zelo::testing {

namespace fs = std::filesystem;

inline QApplication& app()
{
    // QApplication refers to argc and argv for as long as it lives, so they are static like the
    // application itself. It is created on the first call and is not deleted.
    static int argc = 1;
    static char name[] = "arrangement_view_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Member order matters: bib and song are constructed from profil, einstellungen and bibDienste,
// which must be declared before them. Several hooks capture this, so the object has to stay at one
// address for its whole life.
struct Arbeitsplatz {
    EditionProfile profil;
    fs::path ordner;
    ScreenData data;
    std::unique_ptr<Bildschirm> b;
    Einstellungen einstellungen;
    BibliothekDienste bibDienste;
    Bibliothek bib{profil, einstellungen, bibDienste};
    std::unique_ptr<GruppenListen> listen;
    Song song{profil};
    StilleMeldungen stumm;
    std::unique_ptr<MixKontext> kontext;
    std::unique_ptr<Undo> undo;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Vorhoerer> vorhoerer;
    std::unique_ptr<Anordnung> an;
    std::vector<std::string> meldungen;  // message texts shown
    int antwort = 6;                     // answer of every message box
    // The screen's clock returns this value. Nothing in the fixture advances it, so time stands
    // still unless a test changes it.
    std::uint32_t uhr = 100000;

    explicit Arbeitsplatz(bool mitEngine = true, const char* titel = "Brixa Zelo3") : profil(profileForTitle(titel))
    {
        app();
        // Process id and object address keep the folders of fixtures that live at the same time
        // apart. Clearing the folder first removes leftovers from a run that had the same pair.
        ordner = fs::temp_directory_path() /
                 ("zelo_arrview_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(ordner);
        fs::create_directories(ordner / "config");
        const fs::path program = ZELO_PROGRAM_DIR;
        data.layout.GrafikPfad = (program / "grafiki").string() + "/";
        b = std::make_unique<Bildschirm>(data, BildOrt{data.layout.GrafikPfad, 'I'}, BildschirmEdition{.SpurZahlNutzbar = profil.SpurZahlNutzbar, .SpurZahl = profil.SpurZahl},
                                         [this] { return uhr; });
        LadenEingabe ein;
        ein.programmPfad = program;
        ein.profile = profil;
        ein.tempOrdner = ordner;
        LadenHooks lh;
        // The hook captures locals of the constructor by reference, so it may only be called while
        // the constructor runs.
        lh.seitenDatei = [&](ScreenData&, const DataMessageSink& sink) {
            b->seitenLesen(readDataFile(program, "seiten"), [](const SeitenMeldung&) {}, sink);
        };
        ladeTexteFuerStart(data.texte, program, profil);
        ein.layout = data.layout;
        Laden(data, ein, [](const DataMessage&) {}, lh);
        // The screen was built before loading, so it takes the picture path again from the layout
        // as Laden left it. The surface likewise gets its size only now.
        b->ort.GrafikPfad = data.layout.GrafikPfad;
        b->flaeche.setGroesse(data.layout.LayoutBreite, data.layout.LayoutHoehe);
        // Answers at once instead of waiting for a user. The text is kept so that a test can check
        // which question was asked.
        b->hooks.meldung = [this](const std::string& t, int, const std::string&) {
            meldungen.push_back(t);
            return antwort;
        };

        bib.pfade.BasisPfad = std::string(ZELO_PRODUCT_DIR) + "/";
        bib.pfade.DatenPfad = bib.pfade.BasisPfad + "zelo/";
        bib.pfade.WindowsPfad = (ordner / "config").string() + "/";
        BereicheSetzen(bib.bereiche, bib.katalog.MaxSamples());
        LoadZSFs(bib);
        listen = std::make_unique<GruppenListen>(profil);
        const SeitenObjekt* mass = data.objekt(3);
        bib.katalog.BreitenSetzen(mass->Koordinaten[Breite]);
        // The lists are built from the loaded catalog and then sorted, so both calls must follow
        // LoadZSFs.
        GruppenListenBauen(*listen, bib.katalog);
        GruppenSortieren(*listen, bib.katalog, kSortImport);

        kontext = std::make_unique<MixKontext>(profil, bib, stumm);
        undo = std::make_unique<Undo>(ordner.string() + "/", *kontext);
        EngineOptions eo;
        eo.audio = AudioMode::Null;
        eo.tempDir = ordner.string();
        engine = std::make_unique<Engine>(eo);
        // With mitEngine false the engine object still exists, because Vorhoerer needs a reference
        // to it; it is just not initialised.
        if (mitEngine) engine->AInit();
        VorhoerDienste vd;
        vd.Pause = [](int) {};
        // Returns false and leaves q untouched for an unknown or unoccupied number. An own file is
        // given with position and length 0, a library sample as a section of the shared archive.
        vd.Quelle = [this](int nr, SampleSource& q) {
            const SampleInfo* s = bib.katalog.finden(nr);
            if (!s || !s->belegt()) return false;
            if (s->Quelle == kQuelleDatei) q = SampleSource{s->Datei, 0, 0};
            else q = SampleSource{bib.ArchivDatei(), s->ArchivPos, s->ArchivLaenge};
            return true;
        };
        vorhoerer = std::make_unique<Vorhoerer>(*engine, bib.katalog, profil, vd);
        an = std::make_unique<Anordnung>(*b, song, bib, *listen, *undo, *vorhoerer, ordner.string() + "/");
        installiereAnordnung(*b, *an);
        b->z.Gestartet = true;
        b->SzeneAktivieren("Hauptbild", 0);
    }
    // The view holds references to the pre-listener, and that one to the engine, so they go in
    // reverse order of creation. The folder is removed last, after its users.
    ~Arbeitsplatz()
    {
        an.reset();
        vorhoerer.reset();
        if (engine) engine->AExit();
        engine.reset();
        fs::remove_all(ordner);
    }

    // ---- input ----
    void maus(QEvent::Type typ, int x, int y, Qt::MouseButton knopf, Qt::MouseButtons knoepfe,
              Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QMouseEvent e(typ, QPointF(x, y), QPointF(x, y), knopf, knoepfe, mod);
        b->eingabe(&e);
    }
    void druck(int x, int y, Qt::MouseButton k = Qt::LeftButton, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // Qt wants the button that changed and the buttons held afterwards. A press names k in
        // both, a move changes none, and a release leaves none held.
        maus(QEvent::MouseButtonPress, x, y, k, k, mod);
    }
    void zug(int x, int y, Qt::MouseButtons k = Qt::LeftButton, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        maus(QEvent::MouseMove, x, y, Qt::NoButton, k, mod);
    }
    void los(int x, int y, Qt::MouseButton k = Qt::LeftButton, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        maus(QEvent::MouseButtonRelease, x, y, k, Qt::NoButton, mod);
    }
    // Press, move in steps, release.
    void ziehe(int x0, int y0, int x1, int y1, Qt::MouseButton k = Qt::LeftButton, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        druck(x0, y0, k, mod);
        // Multiplying before dividing makes the sixth step land exactly on the target: from 0 to
        // 100 the moves go to 16, 33, 50, 66, 83 and 100.
        for (int i = 1; i <= 6; ++i) zug(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6, k, mod);
        los(x1, y1, k, mod);
    }
    void klick(int x, int y, Qt::MouseButton k = Qt::LeftButton, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        druck(x, y, k, mod);
        los(x, y, k, mod);
    }
    void doppel(int x, int y)
    {
        // Same order as Qt sends: the second press arrives as a double-click event, followed by
        // its own release.
        klick(x, y);
        maus(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
        los(x, y);
    }
    void taste(int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, key, mod, text);
        b->eingabe(&e);
    }

    // ---- geometry ----
    int zeileY(int spur) const { return an->ZeilenY(spur); }
    // Bars count from 0 here: with ErsterTakt 0, taktX(4) is the left edge of bar 5. A bar
    // scrolled out to the left gives an x below Links.
    int taktX(int takt) const { return an->a.Links + (takt - an->v.ErsterTakt) * an->a.PixelProTakt; }
    QRgb pixel(int x, int y) const
    {
        return b->flaeche.bild().pixel(x + data.layout.OffsetX, y + data.layout.OffsetY);
    }
    // Opens sound group g (1-based) with its button.
    void gruppeOeffnen(int g)
    {
        // The group buttons are consecutive objects starting at 71, so group 5 is object 75.
        const SeitenObjekt* o = data.objekt(70 + g);
        klick(o->Koordinaten[ZielX] + o->Koordinaten[Breite] / 2, o->Koordinaten[ZielY] + o->Koordinaten[Hoehe] / 2);
    }
    // The first library loop of a group with the given bar count.
    int loop(int gruppe, int takte) const
    {
        // Returns 0 when no sample fits, so callers check for a number above 0 before using it.
        for (int i = 1; i < 2000; ++i) {
            const SampleInfo& s = bib.katalog[i];
            if (s.belegt() && s.Gruppe == gruppe && s.Takte == takte) return i;
        }
        return 0;
    }
};

}  // namespace zelo::testing
