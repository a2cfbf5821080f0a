/*
 * Cross-fades screen objects between a passive and an active cutout of their source picture. The
 * Plot calls either queue a timed fade through anfrage or, in the Schnell variants, cancel a
 * pending one and draw the end look at once. Blender advances one queued object per call, and
 * BlendFertig jumps the whole queue to its end looks. Both draw through BlendZeichne, which mixes
 * into puffer_ and copies the result to the surface. Between calls, an object number stands in
 * liste_ exactly while its Blende has a nonzero Start.
 */
#include "screen/blenden.h"

#include "base/arith.h"

#include <algorithm>

namespace zelo {

Blenden::Blenden(ObjektTabelle& objekte, Zeichenflaeche& flaeche, BildSpeicher& bilder, Quellbilder& quellen,
                 std::function<std::uint32_t()> jetzt, const int& verschachtelung)
    : objekte_(objekte), flaeche_(flaeche), bilder_(bilder), quellen_(quellen), jetzt_(std::move(jetzt)),
      verschachtelung_(verschachtelung),
      blenden_(static_cast<std::size_t>(ObjektTabelle::kHoechsteNummer + 1)),
      puffer_(kPufferGroesse, kPufferGroesse, QImage::Format_RGB32)
{
    puffer_.fill(Qt::black);
}

const Blende& Blenden::blende(int n) const
{
    static const Blende keine;
    return ObjektTabelle::gueltig(n) ? blenden_[static_cast<std::size_t>(n)] : keine;
}

void Blenden::anfrage(int n, std::uint32_t start, std::uint32_t dauer, int art, bool zumAktiven)
{
    if (n <= 0 || !ObjektTabelle::gueltig(n)) return;
    Blende& b = blenden_[static_cast<std::size_t>(n)];
    // A new request for an object already fading keeps its place in the list.
    if (b.Start == 0) liste_.push_back(n);
    // No drawn share equals -1, so the object's next turn in Blender paints even if the share has
    // not changed.
    b.LetzterWert = -1;
    // 0 means "no fade": a start at time 0 is moved by one millisecond.
    b.Start = start == 0 ? 1 : start;
    b.Dauer = dauer;
    b.Art = static_cast<std::int16_t>(art);
    b.ZumAktiven = zumAktiven;
}

void Blenden::Plotaktiv(int n) { anfrage(n, jetzt_(), 80, 1, true); }
void Blenden::Plotaktiv2(int n) { anfrage(n, jetzt_(), 80, 2, true); }
// Backdates the start by 3000 ms against a duration of 80, so the object's first turn in Blender
// is already past 100 percent and draws the full second active look.
void Blenden::Plotaktiv2superschnell(int n) { anfrage(n, jetzt_() - 3000u, 80, 2, true); }
void Blenden::Plotpassiv(int n) { anfrage(n, jetzt_(), 400, 0, false); }
void Blenden::PlotaktivSchnell(int n)
{
    blendeBeenden(n);
    BlendZeichne(n, 0, 0);
}
void Blenden::Plotaktiv2Schnell(int n)
{
    blendeBeenden(n);
    BlendZeichne(n, 0, 2);
}
void Blenden::PlotpassivSchnell(int n)
{
    blendeBeenden(n);
    BlendZeichne(n, 100, 0);
}

void Blenden::blendeBeenden(int n)
{
    if (n <= 0 || !ObjektTabelle::gueltig(n)) return;
    Blende& b = blenden_[static_cast<std::size_t>(n)];
    if (b.Start == 0) return;
    const auto it = std::find(liste_.begin(), liste_.end(), n);
    if (it != liste_.end()) entferne(static_cast<std::size_t>(it - liste_.begin()));
    b.Start = 0;
}

void Blenden::entferne(std::size_t index)
{
    liste_.erase(liste_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Blenden::Blender()
{
    if (liste_.empty()) return;
    // The list may have shrunk since the last call; a position past its end wraps to the first
    // entry.
    if (position_ > static_cast<int>(liste_.size()) || position_ < 1) position_ = 1;
    const std::size_t index = static_cast<std::size_t>(position_ - 1);
    const int n = liste_[index];
    Blende& b = blenden_[static_cast<std::size_t>(n)];
    const std::uint32_t vergangen = jetzt_() - b.Start;
    const double anteil = b.Dauer == 0 ? 100.0 : static_cast<double>(vergangen) / b.Dauer * 100.0;
    // Capping at 1000 before the cast keeps a fade that waited very long within int; 100 and above
    // count as finished anyway.
    int w = static_cast<int>(std::min<std::int64_t>(roundEven(anteil), 1000));
    if (w >= 100) {
        entferne(index);
        b.Start = 0;
        w = 100;
    }
    // From here w is the share of the passive look, 0 fully active and 100 fully passive: 20 ms
    // into an 80 ms fade to active gives 25, flipped to 75.
    if (b.ZumAktiven) w = 100 - w;
    if (w != b.LetzterWert) {
        b.LetzterWert = static_cast<std::int16_t>(w);
        BlendZeichne(n, w, b.Art);
    }
    ++position_;
}

void Blenden::BlendFertig()
{
    while (!liste_.empty()) {
        if (position_ > static_cast<int>(liste_.size()) || position_ < 1) position_ = 1;
        const std::size_t index = static_cast<std::size_t>(position_ - 1);
        const int n = liste_[index];
        entferne(index);
        Blende& b = blenden_[static_cast<std::size_t>(n)];
        b.Start = 0;
        BlendZeichne(n, b.ZumAktiven ? 0 : 100, b.Art);
        ++position_;
    }
    // The counter is held by reference, so its value at this moment decides whether the window is
    // refreshed.
    if (verschachtelung_ == 0) flaeche_.fensterAktualisieren();
}

void Blenden::BlendZeichne(int n, int w, int art)
{
    if (n <= 0 || w < 0) return;
    const SeitenObjekt* o = objekte_.objekt(n);
    if (!o) return;
    const auto& k = o->Koordinaten;
    const QPoint aktiv = art == 2 ? QPoint(k[AusschnittAktiv2X], k[AusschnittAktiv2Y])
                                  : QPoint(k[AusschnittAktivX], k[AusschnittAktivY]);
    const QPoint passiv(k[AusschnittPassivX], k[AusschnittPassivY]);
    const int b = std::min<int>(k[Breite], kPufferGroesse);
    const int h = std::min<int>(k[Hoehe], kPufferGroesse);
    if (b <= 0 || h <= 0) return;
    // Source picture values other than 1 select entry 0, which keeps the index inside the
    // two-element array.
    const int q = o->Quellbild == 1 ? 1 : 0;
    GFX_AnimationPhase(puffer_, bilder_.bild(quellen_[static_cast<std::size_t>(q)].handle), aktiv, passiv, b, h, w);
    flaeche_.BitB(k[ZielX], k[ZielY], b, h, &puffer_, 0, 0);
    flaeche_.InvalMale(k[ZielX], k[ZielY], b, h);
}

}  // namespace zelo
