#pragma once
// Fading screen objects between their passive and active looks. Requests are queued per
// object; each main loop tick advances one pending fade (round robin).

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "screen/bild_speicher.h"
#include "screen/seiten_objekt.h"
#include "screen/zeichenflaeche.h"

namespace zelo {

struct Blende {
    std::uint32_t Start = 0;    // ms; 0 = no fade pending
    std::uint32_t Dauer = 0;    // ms
    std::int16_t LetzterWert = -1;
    std::int16_t Art = 0;       // 0 passive, 1 active, 2 second active look
    bool ZumAktiven = false;
};

// The two source pictures: 0 the active picture of the full-screen scene, 1 the overlay's.
using Quellbilder = std::array<BildRecord, 2>;

class Blenden {
public:
    static constexpr int kPufferGroesse = 400;  // no object is larger than 400 x 400

    Blenden(ObjektTabelle& objekte, Zeichenflaeche& flaeche, BildSpeicher& bilder, Quellbilder& quellen,
            std::function<std::uint32_t()> jetzt, const int& verschachtelung);

    void Plotaktiv(int n);
    void Plotaktiv2(int n);
    void Plotaktiv2superschnell(int n);
    void Plotpassiv(int n);
    // The immediate looks end a fade of the same object: a press's fade to active would
    // otherwise paint over a passive look drawn by the command it started.
    void PlotaktivSchnell(int n);
    void Plotaktiv2Schnell(int n);
    void PlotpassivSchnell(int n);
    void WiederherstelleFeld(int n) { if (n > 0) Plotpassiv(n); }

    void Blender();
    void BlendFertig();
    void BlendZeichne(int n, int w, int art);

    const std::vector<int>& Blendenliste() const { return liste_; }
    const Blende& blende(int n) const;
    int position() const { return position_; }
    QImage& puffer() { return puffer_; }

private:
    void anfrage(int n, std::uint32_t start, std::uint32_t dauer, int art, bool zumAktiven);
    void entferne(std::size_t index);
    void blendeBeenden(int n);

    ObjektTabelle& objekte_;
    Zeichenflaeche& flaeche_;
    BildSpeicher& bilder_;
    Quellbilder& quellen_;
    std::function<std::uint32_t()> jetzt_;
    const int& verschachtelung_;
    std::vector<Blende> blenden_;
    std::vector<int> liste_;
    int position_ = 1;  // 1-based round-robin position
    QImage puffer_;
};

}  // namespace zelo
