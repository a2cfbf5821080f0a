#pragma once
// What the user sees of playback on the skinned screen: the one-pixel play cursor over the
// tracks, the elapsed time and bar in the status field, the page turns of the view, and the
// level meters. Fills the drawing hooks of Wiedergabe.

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>

#include "playback/booster_senden.h"
#include "playback/cursor_rechnung.h"
#include "playback/transport.h"
#include "screen/bildschirm.h"

namespace zelo {

inline constexpr int kTextTakt = 70;  // the word before the bar number in the time display

// Track area geometry in layout pixels (P_Mass, P_Spuren and P_Drumspur).
struct CursorGeometrie {
    int Links = 0, Oben = 0;
    int DrumX = 0, DrumY = 0;
    int ZeilenHoehe = 0, ZeilenAbstand = 0;
    int PixelProTakt = 16;
};
CursorGeometrie GeometrieAusObjekten(const ScreenData& data);

// A bar meter: `pegel` 0..32767 fills the rectangle from the bottom (upright) or the left.
void MeterZeichnen(QImage& bild, const QRect& rechteck, int pegel);

struct AnzeigeDienste {
    // The arrangement view.
    std::function<void()> LinealNeu;
    std::function<void()> ZSpuren;
    std::function<void()> TaktNeu;
    std::function<void(int zelle, bool marker)> TaktZelle;
    std::function<int()> AktuellesTempo;        // the mix's tempo; empty: the edition's
    std::function<void(int x, int spur)> RecZeichne;
    std::function<int()> AufnahmeSpur;          // track being recorded
    // Meters.
    std::function<int()> DrumMasterVolume;      // 0..32767; empty: full
    std::function<void(int nummer, double wert)> ZeigeVU;  // the graphics window's VU display
};

class WiedergabeAnzeige {
public:
    WiedergabeAnzeige(Bildschirm& b, Wiedergabe& w, CursorAnsicht& ansicht, CursorZustand& cursor);

    AnzeigeDienste dienste;
    TeilVerbindung bildschirmTeil;  // the line comes off before a scene change (installiereWiedergabeAnzeige)

    // The drawing part of one cursor step (time, line, recording, page turn).
    void CursorZeichnen(std::int64_t d, std::int32_t cursorTakt);
    // One meter step (every second timer step).
    void VolBars();
    // The output stage's levels as the pump reads them, 0..1000: meters 44 and 45.
    void AusgabePegel(int links, int rechts);
    std::array<int, 2> letzteAusgabePegel() const { return {pegelL_, pegelR_}; }
    // The status field shows time 0 at the marker bar.
    void ZeitNull();
    // Takes the play cursor line off the screen (the stop, a redraw of the rows); the next
    // cursor step draws it again.
    void CursorWeg();

    // Meter objects of the edition: mixer, drum, effect.
    int meterMixerObjekt() const;

private:
    struct Spalte {
        QPoint pos;
        QImage pixel;
        bool gueltig = false;
    };
    void linie(int x, int y, int h, Spalte& s);
    void loeschen();
    void meter(int objekt, int pegel);
    // The graphics window's VU display when there is one, else a bar meter on the object.
    void vu(int objekt, double wert);
    bool calvo() const { return b_.edition.IstCalvo; }
    // The meter pictures of the graphics window: 0/1 lit and dark, 2/3 those of meter 1252.
    const QImage* vuBild(int nummer);

    Bildschirm& b_;
    Wiedergabe& w_;
    CursorAnsicht& ansicht_;
    CursorZustand& c_;
    std::array<Spalte, 2> spalten_{};
    int szenenBeiLinie_ = 0;
    bool linieWeg_ = true;  // no line drawn since the last CursorWeg
    int pegelL_ = 0, pegelR_ = 0;
    bool pegelGezeigt_ = false;       // the booster meters were drawn at the last level
    bool vuGeladen_ = false;
    std::array<int, 4> vuBilder_{};
};

// Fills the cursor, time and level hooks of the playback, chaining the ones already set, and
// the booster hook: each output start sends the state of switches 47, 49 and 51 with the
// stored values of `mix` (the arrangement's mix settings). Registers the display's part of
// the screen.
void installiereWiedergabeAnzeige(Bildschirm& b, Wiedergabe& w, WiedergabeAnzeige& anzeige,
                                  const MixEinstellungen& mix);

}  // namespace zelo
