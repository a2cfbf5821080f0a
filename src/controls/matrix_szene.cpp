// The lamp grid in the drum matrix scene: set-up at each activation and the mouse layer.
#include "controls/matrix_szene.h"

#include "controls/regler_steuerung.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

#include <memory>

namespace zelo {

namespace {

// The grid area's position (plus the layout offsets), its three looks in its source picture,
// the layout's scale and the lamp size.
void MatrixAnlegen(Bildschirm& b, ReglerSteuerung& r)
{
    const SeitenObjekt* feld = b.data.objekt(obj::A_LedMatrix);
    const SeitenObjekt* led = b.data.objekt(obj::P_LedGroesse);
    if (!feld || !led) return;
    const auto& k = feld->Koordinaten;
    const LayoutZustand& l = b.data.layout;
    const QImage* looks = b.bilder.bild(b.quellen[feld->Quellbild == 1 ? 1 : 0].handle);
    r.RExtra.Matrix.MatrixInit(k[ZielX] + l.OffsetX, k[ZielY] + l.OffsetY, k[AusschnittPassivX], k[AusschnittPassivY],
                               k[AusschnittAktivX], k[AusschnittAktivY], k[AusschnittAktiv2X], k[AusschnittAktiv2Y],
                               l.Umrechnungsfaktor, looks, &b.flaeche, &b.flaeche, &b.flaeche,
                               led->Koordinaten[Breite], led->Koordinaten[Hoehe], k[Breite], k[Hoehe]);
}

}  // namespace

void installiereMatrix(Bildschirm& b, ReglerSteuerung& r)
{
    BildschirmHooks& h = b.hooks;
    // A lamp hit answers its index or 0; a miss answers -1, whose bit 0x8000 sends the press on.
    auto geaendert = [&r](int antwort) {
        if (antwort >= 0 && r.ziele.matrixGeaendert) r.ziele.matrixGeaendert();
        return antwort;
    };
    // Only a drag that began on a lamp paints: one that began on a slider, a block or beside
    // the grid passes over the lamps without changing the bar. Every release ends it.
    auto lampenZug = std::make_shared<bool>(false);
    h.matrixDown = [&r, geaendert, lampenZug](const Klick& k) {
        const int antwort = geaendert(r.RExtra.Matrix.MatrixMouseDown(k.button, k.shift, k.x, k.y));
        *lampenZug = antwort >= 0;
        return antwort;
    };
    h.matrixMove = [&r, geaendert, lampenZug](const Klick& k) {
        if (!*lampenZug) return -1;
        return geaendert(r.RExtra.Matrix.MatrixMouseMove(k.button, k.shift, k.x, k.y));
    };
    auto losVorher = h.reglerUp;
    h.reglerUp = [lampenZug, losVorher](const Klick& k) {
        *lampenZug = false;
        return losVorher ? losVorher(k) : 0;
    };
    auto vorher = h.szeneVorbereiten;
    h.szeneVorbereiten = [&b, &r, vorher](int bit, bool vollbildNeu) {
        if (vorher) vorher(bit, vollbildNeu);
        // The edition without a drum machine shows another window in this scene.
        if (bit != szene::Matrix || !vollbildNeu || b.edition.IstCalvo) return;
        MatrixAnlegen(b, r);
        if (r.ziele.matrixZeigen) r.ziele.matrixZeigen();
    };
}

}  // namespace zelo
