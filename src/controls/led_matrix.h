#pragma once
// The drum matrix's lamp grid of Grafik_FX: 16 rows (the pads, top to bottom) by 16 columns
// (the sixteenth steps of a bar), each lamp off, on (green) or on and playing (red). It sets the
// lamps up, hit-tests presses and drags, toggles and paints them, draws the playing column and
// converts the grid to and from the drum machine's step words.
//
// Units: coordinates are window pixels; a step word holds one row, bit k for column k (bit 15
// is the sign bit). Looks are copied cell by cell from a picture holding the off, on and
// playing looks of the whole grid; each drawn lamp is invalidated on the window surface.
// Threads: the user-interface thread only.
// Owner: `Grafik_FX` (the controls' painter object of `ReglerSteuerung`) holds one for the
// whole run; the matrix scene sets it up anew at each activation.

#include <QImage>

#include <array>
#include <cstdint>

namespace zelo {

class Zeichenflaeche;

// One lamp. Surfaces are the picture of the three looks (CutHDC) and the window's drawing
// surface; the window is invalidated through its surface.
struct MatrixStruct {
    std::int32_t AktuellerWert = 0;      // 0 off, 1 on, 2 on and shown playing
    const QImage* CutHDC = nullptr;      // the three looks of the whole grid
    Zeichenflaeche* MemoryHDC = nullptr; // when equal to TargetHDC every drawing is invalidated
    Zeichenflaeche* TargetHDC = nullptr;
    std::int32_t XAusschnitt = 0, YAusschnitt = 0;  // on look of the grid in CutHDC
    std::int32_t ZeichnenBreite = 0;
    std::int32_t KlickBreite = 0, KlickHoehe = 0;
    std::int32_t KlickX = 0, KlickY = 0;
    std::int32_t XAusschnitt2 = 0, YAusschnitt2 = 0;  // playing look
    std::int32_t DeltaX = 0, DeltaY = 0;              // offset from the grid's top-left
    std::int32_t SourceX = 0, SourceY = 0;            // off look
    Zeichenflaeche* MainHWND = nullptr;
    std::int32_t ZeichnenHoehe = 0;
    std::int32_t YPos = 0, XPos = 0;                  // row and column
    std::int32_t DrawX = 0, DrawY = 0;
    std::int32_t KlickOffsetX = 0, KlickOffsetY = 0;  // margins around the click rectangle
};

// The exchange words: word r for row r.
using TempMatrixWorte = std::array<std::int16_t, 16>;

class LedMatrix {
public:
    static constexpr int kZeilen = 16, kSpalten = 16;
    static constexpr int kLampen = kZeilen * kSpalten;

    // 256 lamps (row r, column k at r * 16 + k) and one spare entry that is never set up.
    std::array<MatrixStruct, kLampen + 1> MatrixListe{};
    std::int16_t LetzteLed = 0;  // the lamp pressed last

    // Sets up all 256 lamps, all off; draws nothing. Ziel is the grid's top-left in window
    // pixels, the Ausschnitt points the off, on and playing looks in `AusschnittHDC`,
    // `Umrechnungsfaktor` the layout's scale (40 for the full layout), `LedBreite` x `LedHoehe`
    // a lamp's click size and `FeldBreite` x `FeldHoehe` the size of the grid.
    void MatrixInit(int ZielX, int ZielY, int AusschnittPassivX, int AusschnittPassivY, int AusschnittAktivX,
                    int AusschnittAktivY, int AusschnittAktiv2X, int AusschnittAktiv2Y, int Umrechnungsfaktor,
                    const QImage* AusschnittHDC, Zeichenflaeche* Ziel1HDC, Zeichenflaeche* Ziel2HDC,
                    Zeichenflaeche* ZielHWND, int LedBreite, int LedHoehe, int FeldBreite, int FeldHoehe);
    bool angelegt() const { return angelegt_; }

    // The words of the lamps that are on (a lamp shown playing counts as off).
    TempMatrixWorte MatrixGetLeds() const;
    // Turns lamps on and off as the words say; only lamps that change are drawn.
    void MatrixSetLeds(const TempMatrixWorte& TempMatrix);
    // A press with any button toggles the lamp hit: its index 0..255, or -1 for none.
    int MatrixMouseDown(int Button, int Shift, int X, int Y);
    // A move with the left button paints the lamp hit with the state of the lamp pressed last:
    // 0 when a lamp was painted, -1 otherwise.
    int MatrixMouseMove(int Button, int Shift, int X, int Y);
    // Column 1..16: its lit lamps shown in the playing look (their data stays on), and back.
    void MatrixDrawGruenToRot(int spalte);
    void MatrixDrawRotToGruen(int spalte);

    // The real lamp under a window point, in index order (the upper and left lamp wins where
    // the margins overlap); -1 for none.
    int Treffer(int X, int Y) const;

private:
    void LedZeichnen(const MatrixStruct& m) const;
    void anschalten(MatrixStruct& m);
    void ausschalten(MatrixStruct& m);
    // Draws the lit lamps of column 1..16 in a look (1 on, 2 playing); they stay on.
    void spalteZeigen(int spalte, std::int32_t look);

    bool angelegt_ = false;
    // The looks, shared with the picture store: a scene change closes the store's handle while
    // the lamps may still be drawn from them.
    QImage looks_;
};

}  // namespace zelo
