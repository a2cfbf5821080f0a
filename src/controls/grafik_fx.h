#pragma once
// The control painter `Grafik_FX`: every skinned slider of the program ("Regler"), fixed ones
// drawn permanently and quick ones that pop up while pressed, the in-place block editor and the
// drum matrix's lamp grid (controls/led_matrix.h).
// Sliders know only a value 0..32767; `SetRegler` of the routing gives it a meaning.
// Surfaces: the sliders draw into the main window's persistent surface (Zeichenflaeche) with
// straight pixel copies; coordinates are window pixels.

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>

#include "controls/led_matrix.h"
#include "controls/schirm_flaeche.h"

namespace zelo {

class PopupFlaeche;
class Zeichenflaeche;

struct ReglerStruct {
    bool RExists = false;
    const QImage* RHintergrundHDC = nullptr;   // holds the track picture
    std::int32_t RHintergrundXPos = 0, RHintergrundYPos = 0;
    std::int32_t RHintergrundBreite = 0, RHintergrundHoehe = 0;
    const QImage* RKopfHDC = nullptr;          // holds the knob picture
    std::int32_t RKopfXPos = 0, RKopfYPos = 0, RKopfBreite = 0, RKopfHoehe = 0;
    Zeichenflaeche* ZielHDC = nullptr;         // nullptr: AusgabeHDC is drawn on
    std::int32_t ZielXPos = 0, ZielYPos = 0, ZielBreite = 0, ZielHoehe = 0;
    std::int32_t XClickPos = 0, YClickPos = 0, ClickPosBreite = 0, ClickPosHoehe = 0;
    bool FixFlag = false;
    std::int32_t ReglerDX = 0, ReglerDY = 0;
    std::int32_t RAktWert = 0;                 // stored form: vertical = value, horizontal = 32767 - value
    bool RActive = false;
    double WertProPixel = 0.0;
    std::int32_t MouseDownX = 0, MouseDownY = 0;
    std::int32_t RStartWert = 0;
    Zeichenflaeche* AusgabeHDC = nullptr;
    std::int32_t RAddWert = 0;
    bool Vertikal = false;

    // Every field of `quelle` but RStartWert.
    static void copy(ReglerStruct& ziel, const ReglerStruct& quelle);
};

struct SampleStruct {
    std::int32_t ZielHDC = 0;  // the screen surface is SchirmFlaeche; kept for the record
    std::int32_t Volume = 0;
    std::int32_t PixelProTakt = 0;
    std::int32_t BilschirmBreite = 0;
    std::int32_t SampleHDC = 0;
    std::int32_t ZielX = 0, ZielY = 0;
    std::int32_t SampleBreite = 0;  // 0 = closed
    std::int32_t SampleHoehe = 0;
    std::int32_t ZielHWND = 0;
    std::int32_t EndOffset = 0, StartOffset = 0, AnfOffset = 0;
    std::int32_t VolumeClickX = 0, VolumeClickY = 0, VolumeClickBreite = 0, VolumeClickHoehe = 0;
    double VolumeProPixel = 0.0;
    std::int32_t Clicked = 0;   // 0 nothing, 1 volume handle, 2 start marker, 3 end marker
    std::int32_t ClickedX = 0, ClickedY = 0;
    std::int32_t LeftMarkClickX = 0, LeftMarkClickY = 0, RightMarkClickX = 0, RightMarkClickY = 0;
    std::int32_t MarkClickBreite = 0, MarkClickHoehe = 0;
    std::int32_t MouseDelta = 0;
    bool Aktive = false;
};

// The geometry of the open editor (see SEDraw).
struct SEGeometrie {
    int T = 0, H = 0, E = 0;
    int a = 0, b = 0, z = 0;
    int X0 = 0, L = 0, R = 0, W = 0;
    int V = 0, HX = 0;
};

class Grafik_FX {
public:
    static constexpr int kReglerZahl = 97;

    std::array<ReglerStruct, kReglerZahl> ReglerListe{};
    std::int16_t QAbstand = 0;

    // Sliders
    void setsampi(PopupFlaeche* box) { sampi_ = box; }
    PopupFlaeche* sampi() const { return sampi_; }
    int ReglerInit(const ReglerStruct& NewStruct);
    int ReglerGetWert(int handle) const;
    bool ReglerSetWert(int handle, std::int32_t NewRWert);
    int ReglerSetAdder(int handle, std::int32_t wert);
    int ReglerClose(int handle);
    int MouseDown(int Button, int Shift, int X, int Y);
    int MouseMove(int Button, int Shift, int X, int Y);
    int MouseUp(int Button, int Shift, int X, int Y);
    bool gueltig(int handle) const { return handle >= 0 && handle < kReglerZahl && ReglerListe[std::size_t(handle)].RExists; }

    // The knob's top-left corner of a fixed slider (window pixels).
    static void KopfPosition(const ReglerStruct& r, int& kx, int& ky);

    // Block editor (the screen surface is where it draws; the quick volume slider is created
    // through `quickReglerErzeugt`, which the main window uses to note `QuickRegler`).
    SampleStruct sample;
    SchirmFlaeche* schirm = nullptr;
    QRect SEBereich;                     // window rectangle of the tracks (the drawing clip)
    ReglerStruct SEQuickVorlage;         // track, knob and surfaces of the quick volume slider
    std::function<void(int handle)> quickReglerErzeugt;  // the main window notes QuickRegler
    void SEEditInit(std::int32_t SampleHDC, std::int32_t ZielX, std::int32_t ZielY, std::int32_t SampleBreite,
                    std::int32_t SampleHoehe, std::int32_t PixelProTakt, std::int32_t AnfangsOffset,
                    std::int32_t EndOffset, std::int32_t Volume, std::int32_t BilschirmBreite, std::int32_t ZielHDC,
                    std::int32_t ZielHWND);
    void SEDraw(int iEnde);
    int SEMouseDown(int Button, int Shift, int X, int Y);
    bool SEMouseMove(int Button, int Shift, int X, int Y);
    bool SEMouseUp(int Button, int Shift, int X, int Y);
    void SESetVolume(std::int32_t NewVolume);
    std::int32_t SEGetVolume() const { return sample.Volume - 16384; }
    std::int16_t SEGetLinks() const { return static_cast<std::int16_t>(sample.StartOffset); }
    std::int16_t SEGetRechts() const { return static_cast<std::int16_t>(sample.EndOffset); }
    void SEClose();
    SEGeometrie SEGeometrieBerechnen() const;

    // The drum matrix's lamp grid.
    LedMatrix Matrix;

private:
    void ReglerZeichnen(const ReglerStruct& r);
    void QuickZeigen(const ReglerStruct& r, int X, int Y);
    void QuickZeichnen(const ReglerStruct& r);

    PopupFlaeche* sampi_ = nullptr;
};

}  // namespace zelo
