#pragma once
// The skinned main screen: page file and pictures, the drawing surface and fades, the
// scenes, input dispatch, object commands and status texts. The main window hosts it:
// it forwards input events to `eingabe`, paints through `zeichnen` and calls `tick` from
// the main loop. Work that belongs to other subsystems goes through `hooks` (an empty
// hook is skipped; a hook that answers a question answers "no" when empty), and to the
// subsystems that plug in later through `subsysteme` (a null pointer is skipped the same way);
// object commands, releases and keys it does not handle itself go to the parts registered in
// `teile`, in rank order.

#include <QFont>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "screen/bild_speicher.h"
#include "base/subsysteme.h"
#include "screen/bildschirm_hooks.h"
#include "screen/bildschirm_teil.h"
#include "screen/blenden.h"
#include "screen/objekte.h"
#include "screen/screen_data.h"
#include "screen/seiten_datei.h"
#include "screen/zeichenflaeche.h"

class QEvent;
class QWheelEvent;
class QPainter;

namespace zelo {

struct BildschirmZustand {
    // Scenes
    int AktiveSzenen = 0;
    int AktuelleSzene = 0;
    int AktuellesFenster = 0;
    int Verschachtelung = 0;
    bool Gestartet = false;
    bool ExplorerAktiv = false;
    bool EscapeBelegt = false;
    bool ersteAktivierungAusstehend = false;
    int aktuelleGruppe = obj::B_Gruppe0;  // sound or drum group object shown in the list
    int aktuelleSoundgruppe = obj::B_Gruppe0;
    int aktuelleDrumgruppe = obj::B_DrumGruppe0;
    std::uint32_t gruppenZeit = 0;
    int StilNummer = 1;
    // Input
    int MausObjekt = 0;
    int Rollover = 0;
    int MausX = 0, MausY = 0;
    bool EingabeGesperrt = false;
    bool Radiermodus = false;
    int EndeAbfrage = 0;
    bool SofortEnde = false;
    bool DialogOffen = false;
    bool LogoTon = false;
    bool zeichnenSperrt = false;      // a drawing operation blocks input
    std::uint32_t tastenZeit = 0;     // time of the last key
    std::uint32_t wiederholSperre = 0; // key-repeat guard after a release
    int radRestX = 0, radRestY = 0;   // wheel turns short of a whole notch (1/8 degree)
    int SchlafZaehler = 0;
    // Commands
    int GedrueckterKnopf = 0;
    int ohneTeil = 0;  // object commands whose owner no registered part took (a dead button)
    bool LoopAn = false;
    int SpurOffset = 0;
    // Tracks 0..64: the rows reach track 63, the drum solo reaches the 64-track drum track.
    std::array<std::int16_t, 65> SpurSolo{};
    std::array<std::int16_t, 65> SpurStumm{};
    // Status texts
    int letzteSchrift = -1;
    std::map<int, int> zentriertLinks; // object -> remembered left edge of the centred-once display
};

// Edition facts the screen needs.
struct BildschirmEdition {
    bool IstCalvo = false;
    bool IstNorvik = false;
    bool IstSE2 = false;
    int Tempo = 140;
    int SpurZahlNutzbar = 32;   // the drum track's number when it takes part
    int SpurZahl = 32;          // the highest track number (the drum track's)
    bool DrumSpurSpielt() const { return SpurZahlNutzbar == SpurZahl; }
};

// The 16 track rows scroll over the ordinary tracks 0..spurZahl - 1 (the drum track has a row
// of its own): the largest first row.
inline int spurOffsetGrenze(int spurZahl) { return spurZahl > 16 ? spurZahl - 16 : 0; }
// The mixer's 32 channels show the tracks from this one on: with more than 32 tracks the
// mixer follows the rows, so every visible row has its channel.
inline int mixerErsteSpur(int spurOffset, int spurZahl)
{
    const int hoechste = spurZahl > 32 ? spurZahl - 32 : 0;
    return spurOffset < 0 ? 0 : (spurOffset > hoechste ? hoechste : spurOffset);
}
inline constexpr int kMixerKanaele = 32;

struct Klick {
    int button = 1;  // 1 left, 2 right, 4 middle
    int shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
    int x = 0;
    int y = 0;
};

// The owner of an object command that the screen hands on (Teil::Keiner: nothing).
Teil befehlsTeil(int onr);

class Bildschirm {
public:
    Bildschirm(ScreenData& data, BildOrt ort, BildschirmEdition edition, std::function<std::uint32_t()> jetzt);

    ScreenData& data;
    BildOrt ort;
    BildschirmEdition edition;
    std::function<std::uint32_t()> jetzt;
    BildschirmZustand z;
    BildschirmHooks hooks;
    BildschirmTeile teile;
    Subsysteme subsysteme;
    BildSpeicher bilder;
    BildTabelle bildTabelle;
    SzenenParameterTabelle parameter;
    Quellbilder quellen{};
    Zeichenflaeche flaeche;
    Blenden blenden;

    // Page file
    SeitenErgebnis seitenLesen(const std::vector<std::string>& lines, const SeitenMeldungSink& sink,
                               const DataMessageSink& lineSink = {});
    int LadepublicBild(const std::string& name);

    // Objects
    SeitenObjekt* objekt(int n) { return data.objekt(n); }
    int zustand(int n) const;
    void setZustand(int n, int wert);

    // Scenes
    void SPlus(int bit) { z.AktiveSzenen |= bit; }
    void SMinus(int bit) { z.AktiveSzenen &= ~bit; }
    bool SzeneAktiv(int bit) const { return (z.AktiveSzenen & bit) != 0; }
    void SzeneAktivieren(const std::string& befehl, int NeuerZustand);
    // A studio-window command ("Editor off", "archiv on", "mixer ja", ...): the studio windows
    // of the effects and the controls' pan knobs both see every command and keep their own.
    void StudioFenster(const std::string& befehl);
    void AktiviereElemente(int szenen);
    void G_AInit(const std::string& pfad);
    void AktiviereGruppe(int onr, bool umschalt, const std::string& mode);

    // Input (window pixels) and the object layer (layout pixels)
    void mausDown(const Klick& k);
    void mausMove(const Klick& k);
    void mausUp(const Klick& k);
    void doppelKlick(const Klick& k);
    void rad(const QWheelEvent& e);   // the mouse wheel (window pixels, notches of 120)
    void tasteDown(int taste, int shift);
    void tastePress(int zeichen);
    void FMouseDown(const Klick& k);
    void FMouseMove(const Klick& k);
    void FMouseUp(const Klick& k);
    bool MausDownObj(const Klick& k);
    void MausMoveObj(const Klick& k);
    bool MausUpObj(const Klick& k);
    bool trifft(int n, int x, int y) const;

    // Commands
    void OKlick(int onr, const Klick& k);
    bool OUpKlick(int onr, const Klick& k);
    // The first track of the mixer's channels now.
    int mixerErste() const { return mixerErsteSpur(z.SpurOffset, edition.SpurZahl); }
    // After the rows or the mixer's channels moved: the row and mixer solo and mute buttons
    // show the flags of the tracks they now stand for.
    void SpurSchalterZeigen();

    // Status texts
    void Textanzeige(const std::string& ziel, const std::string& text, int num);
    void TextZeichnen(bool einmalZentriert, int versatz, int objekt, int x, int y, int breite, int hoehe,
                      const std::string& farbe, int schrift, const std::string& text);
    void SpurNummernZeigen();
    // The shortening of TextZeichnen on its own: `breiteVon` measures a text.
    static std::string kuerzen(std::string text, int breite, const std::function<int(const std::string&)>& breiteVon);

    // Message box through the hook, else the skinned box.
    int Meldung(const std::string& text, int stil, const std::string& titel);

    // Main loop tick part of the screen: one fade step.
    void tick() { blenden.Blender(); }

    // Qt glue for the main window
    bool eingabe(QEvent* e);
    void zeichnen(QPainter& p, const QRect& bereich);

private:
    void stopWennNoetig(const std::string& befehl);
    void overlayBefehl(int knopf, int bit, int NeuerZustand);
    void szeneVorbereiten(bool vollbildNeu, int neueSzene);
    void tasteAktion(int onr);
    void spurSchalter(int onr);
    void transpose(int onr);
    void teil(Teil t, int onr, const Klick& k);
    bool spielt() const { return hooks.spielt && hooks.spielt(); }
    bool scratchAktiv() const;  // the scratch studio's window is open

    QFont font_;
};

}  // namespace zelo
