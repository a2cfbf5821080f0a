#include "shell/layout.h"

#include "base/arith.h"

#include <algorithm>
#include <array>

namespace zelo {

namespace {

struct Kandidat {
    int breite, hoehe;
    const char* palette;
    const char* farbe;
    int minX, minY;
    int rueckfall;  // the cap drops to this width when the layout does not fit
    int faktor;
    int index;      // LayoutIndex with normal fonts; large fonts add 1
};

// Largest first. The 1600 x 1200 row stays in the table although the cap never admits it.
constexpr std::array<Kandidat, 6> kLayouts{{
    {1600, 1200, "grafikl", "grafikk", 1561, 1161, 1280, 50, 8},
    {1280, 960, "grafikj", "grafiki", 1241, 941, 1152, 40, 8},
    {1152, 864, "grafikh", "grafikg", 1133, 841, 1024, 36, 6},
    {1024, 768, "grafikf", "grafike", 1001, 741, 800, 32, 4},
    {800, 600, "grafikd", "grafikc", 751, 581, 640, 25, 2},
    {640, 480, "grafikb", "grafika", 0, 0, 0, 20, 0},
}};

char letterOf(const char* ordner) { return static_cast<char>(ordner[6] - 'a' + 'A'); }

}  // namespace

int layoutOffsetX(int bildschirmX, int bildschirmY, int layoutBreite, int layoutHoehe)
{
    const bool passtRein = layoutBreite + 14 < bildschirmX;
    // On a very wide desktop of several screens side by side the layout stays at the left.
    const bool zentrieren = layoutBreite * 1.9 > bildschirmX || bildschirmY > layoutHoehe * 1.7 ||
                            (bildschirmY > 0 && static_cast<double>(bildschirmX) / bildschirmY < 2.0);
    if (passtRein && zentrieren) return static_cast<int>(roundEven((bildschirmX - layoutBreite) / 2.0));
    return 0;
}

int layoutOffsetY(int bildschirmY, int layoutHoehe)
{
    if (layoutHoehe + 14 >= bildschirmY) return 0;
    return static_cast<int>(roundEven((bildschirmY - layoutHoehe) / 2.0));
}

double darstellungsMassstab(int bildschirmX, int bildschirmY)
{
    const Kandidat& groesste = kLayouts[1];  // the cap never admits a larger one
    // Counted in halves so the test is exact integer arithmetic.
    const int halbe = std::min(2 * bildschirmX / groesste.breite, 2 * bildschirmY / groesste.hoehe);
    return halbe >= 3 ? halbe / 2.0 : 1.0;
}

LayoutWahl waehleLayout(const LayoutEingabe& in)
{
    auto da = [&in](const char* ordner) { return in.ordnerDa && in.ordnerDa(ordner); };
    const int sx = in.BildschirmX;
    const int sy = in.BildschirmY;

    // 1. The cap: each layout from 1280 down to 800 keeps it only when the screen holds it
    //    and its bitmaps exist.
    int cap = 1280;
    for (std::size_t i = 1; i + 1 < kLayouts.size(); ++i) {
        const Kandidat& k = kLayouts[i];
        if (cap != k.breite) continue;
        if (sx < k.breite - 30 || sy < k.hoehe - 20)
            cap = k.rueckfall;
        else if (da(k.palette) || (da(k.farbe) && in.FarbTiefe > 299))
            continue;
        else
            cap = k.rueckfall;
    }

    // 2.
    const bool kein640 = !da("grafikb") && !da("grafika");

    // 3. The first layout from the top that the screen and the cap admit.
    const Kandidat* gewaehlt = &kLayouts.back();
    for (std::size_t i = 0; i + 1 < kLayouts.size(); ++i) {
        const Kandidat& k = kLayouts[i];
        bool passt;
        if (k.breite == 800)
            passt = (sx > 750 && sy > 580 && cap > 799) || kein640;
        else
            passt = sx >= k.minX && sy >= k.minY && cap >= k.breite;
        if (passt) {
            gewaehlt = &k;
            break;
        }
    }

    LayoutWahl w;
    w.LayoutBreite = gewaehlt->breite;
    w.LayoutHoehe = gewaehlt->hoehe;
    w.Umrechnungsfaktor = gewaehlt->faktor;
    w.LayoutIndex = gewaehlt->index + (in.GrosseSchrift ? 1 : 0);
    w.Kein640Ordner = kein640;

    // 4. The bitmap set: the palette set, unless the display has many colours or that set is
    //    missing; then the colour set when it exists.
    w.Grafikordner = gewaehlt->palette;
    if ((in.FarbTiefe >= 300 || !da(gewaehlt->palette)) && da(gewaehlt->farbe)) w.Grafikordner = gewaehlt->farbe;
    w.BildKennbuchstabe = letterOf(w.Grafikordner.c_str());

    // 5.
    w.OffsetX = layoutOffsetX(sx, sy, w.LayoutBreite, w.LayoutHoehe);
    w.OffsetY = layoutOffsetY(sy, w.LayoutHoehe);
    return w;
}

}  // namespace zelo
