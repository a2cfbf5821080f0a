// Play cursor, time display, page turns and level meters on the skinned screen.
#include "playback/wiedergabe_anzeige.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/arith.h"
#include "screen/objekte.h"
#include "effects/effekt_dienst.h"
#include "studios/studio_dienst.h"

namespace zelo {

namespace {

template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

}  // namespace

// Objects missing from the screen data leave the defaults of CursorGeometrie in place, so the bar
// width stays at 16 pixels.
CursorGeometrie GeometrieAusObjekten(const ScreenData& data)
{
    CursorGeometrie g;
    if (const SeitenObjekt* o = data.objekt(obj::P_Mass)) {
        // P_Mass is read as a set of measures, not as a place: its X is the gap between two rows,
        // its width one bar, its height one row. A width of 0 or less falls back to 16.
        g.ZeilenAbstand = o->Koordinaten[ZielX];
        g.PixelProTakt = o->Koordinaten[Breite] > 0 ? o->Koordinaten[Breite] : 16;
        g.ZeilenHoehe = o->Koordinaten[Hoehe];
    }
    if (const SeitenObjekt* o = data.objekt(obj::P_Spuren)) {
        g.Links = o->Koordinaten[ZielX];
        g.Oben = o->Koordinaten[ZielY];
    }
    if (const SeitenObjekt* o = data.objekt(obj::P_Drumspur)) {
        g.DrumX = o->Koordinaten[ZielX];
        g.DrumY = o->Koordinaten[ZielY];
    }
    return g;
}

void MeterZeichnen(QImage& bild, const QRect& r, int pegel)
{
    if (r.width() <= 0 || r.height() <= 0 || bild.isNull()) return;
    // The level is clamped first, so a negative or too large value can't fill past the rectangle.
    const double anteil = std::clamp(pegel, 0, 32767) / 32767.0;
    QPainter p(&bild);
    p.fillRect(r, QColor(16, 16, 16));
    const bool aufrecht = r.height() >= r.width();
    const int laenge = aufrecht ? r.height() : r.width();
    // Rounds to the nearest pixel. On a meter 100 high, level 16384 gives 50 rows, all green;
    // level 32767 gives 100: rows 0 to 69 green, 70 to 89 yellow, 90 to 99 red.
    const int voll = static_cast<int>(anteil * laenge + 0.5);
    // Green up to 70 %, yellow up to 90 %, red above: drawn in one-pixel steps of colour.
    for (int i = 0; i < voll; ++i) {
        const double an = double(i) / laenge;
        const QColor farbe = an < 0.7 ? QColor(0, 200, 0) : an < 0.9 ? QColor(230, 210, 0) : QColor(230, 0, 0);
        // QRect::bottom() is the last row inside the rectangle, so step 0 already lies within it.
        if (aufrecht) p.fillRect(r.left(), r.bottom() - i, r.width(), 1, farbe);
        else p.fillRect(r.left() + i, r.top(), 1, r.height(), farbe);
    }
}

WiedergabeAnzeige::WiedergabeAnzeige(Bildschirm& b, Wiedergabe& w, CursorAnsicht& ansicht, CursorZustand& cursor)
    : b_(b), w_(w), ansicht_(ansicht), c_(cursor)
{
}

// Paints one white column and first keeps the pixels under it in `s`, so that loeschen() can put
// them back. The saved position includes the layout offset, since the painter works on the image
// itself.
void WiedergabeAnzeige::linie(int x, int y, int h, Spalte& s)
{
    QImage& bild = b_.flaeche.bild();
    const LayoutZustand& l = b_.flaeche.layout();
    QRect r(x + l.OffsetX, y + l.OffsetY, 1, h);
    r = r.intersected(bild.rect());
    // A column wholly outside the image saves nothing and leaves `s` as it was; loeschen() has
    // marked it invalid before.
    if (r.isEmpty()) return;
    s.pos = r.topLeft();
    s.pixel = bild.copy(r);
    s.gueltig = true;
    QPainter p(&bild);
    p.fillRect(r, Qt::white);
    p.end();
    b_.flaeche.Invalidate(r.x(), r.y(), r.width(), r.height());
}

// Puts the saved pixels back and drops them. It compares the scene mask with the one noted when
// the line was drawn, so it has to run before that mask changes.
void WiedergabeAnzeige::loeschen()
{
    // A column saved under another scene or before the rows were drawn anew is stale.
    const bool gleich = szenenBeiLinie_ == b_.z.AktiveSzenen;
    QImage& bild = b_.flaeche.bild();
    for (Spalte& s : spalten_) {
        if (s.gueltig && gleich) {
            QPainter p(&bild);
            p.drawImage(s.pos, s.pixel);
            p.end();
            b_.flaeche.Invalidate(s.pos.x(), s.pos.y(), s.pixel.width(), s.pixel.height());
        }
        // Dropped even when not restored, so a stale column can't be painted back by a later call.
        s.gueltig = false;
    }
}

void WiedergabeAnzeige::CursorWeg()
{
    loeschen();
    // CursorX still holds the old position; without this flag a step at the same x would see no
    // change and leave the line off.
    linieWeg_ = true;
}

// Also updates the remembered second and bar, so the following cursor steps don't write the same
// text again while they still find second 0 on the marker bar.
void WiedergabeAnzeige::ZeitNull()
{
    c_.AngezeigteSekunden = 0;
    c_.AngezeigterTakt = w_.zustand().RotTakt;
    b_.Textanzeige("Status", ZeitText(0, w_.zustand().RotTakt, b_.data.text(kTextTakt)), 0);
}

// Runs in a fixed order: time text, cursor line, recording, page turn. The line is drawn for the
// view as it stands; a turn that needs new rows then takes it off again, and the next step draws
// it at its new place.
void WiedergabeAnzeige::CursorZeichnen(std::int64_t d, std::int32_t cursorTakt)
{
    PlayZustand& play = w_.zustand();
    const CursorGeometrie g = GeometrieAusObjekten(b_.data);
    const int tempo = dienste.AktuellesTempo ? dienste.AktuellesTempo() : w_.profil().Tempo;
    const CursorWerte werte = CursorRechnen(d, w_.profil(), ansicht_.ErsterTakt, g.PixelProTakt, tempo);
    c_.CursorTakt = cursorTakt;

    // Time display, unless another message holds the status field.
    const std::uint32_t jetzt = b_.jetzt ? b_.jetzt() : 0;
    // The difference is taken unsigned and read as signed, so the hold survives a wrap of the
    // 32-bit clock: held until 5 with the clock 5 before the wrap gives 10, still held. The value
    // 0 means no hold.
    if (c_.StatusHaltenBis != 0 && static_cast<std::int32_t>(c_.StatusHaltenBis - jetzt) > 0) {
        // held
    } else {
        c_.StatusHaltenBis = 0;
        if (werte.sekunden != c_.AngezeigteSekunden || cursorTakt != c_.AngezeigterTakt) {
            c_.AngezeigteSekunden = werte.sekunden;
            c_.AngezeigterTakt = cursorTakt;
            b_.Textanzeige("Status", ZeitText(werte.sekunden, cursorTakt, b_.data.text(kTextTakt)), 0);
        }
    }

    // The cursor line.
    bool erzwungen = false;
    const int x = CursorXBegrenzen(werte.x, g.PixelProTakt, ansicht_.SichtbareTakte, erzwungen);
    // Three reasons to draw: the line moved, the limiting of x demands it, or the line was taken
    // off since the last step.
    if (x != c_.CursorX || erzwungen || linieWeg_) {
        linieWeg_ = false;
        // The old column comes off before the new one is saved. In the other order a redraw at the
        // same x would save the white line as background.
        loeschen();
        const bool arrangement = b_.SzeneAktiv(szene::Hauptbild);
        const bool matrix = b_.SzeneAktiv(szene::Matrix);
        // Bar 0 lies left of a view that starts later, so no line is drawn and just the position
        // is remembered.
        if (cursorTakt == 0 && ansicht_.ErsterTakt != 0) {
            c_.CursorX = x;
        } else if (arrangement || matrix) {
            // Noted before drawing, for the comparison in loeschen().
            szenenBeiLinie_ = b_.z.AktiveSzenen;
            // Sixteen rows and the fifteen gaps between them: with rows of 20 and gaps of 2 this
            // is 15 * 22 + 20 = 350.
            if (arrangement)
                linie(g.Links + x, g.Oben, 15 * (g.ZeilenHoehe + g.ZeilenAbstand) + g.ZeilenHoehe, spalten_[0]);
            // The drum row has its own line and its own saved column, so both can be restored
            // independently.
            if (!calvo()) linie(g.DrumX + x, g.DrumY, g.ZeilenHoehe, spalten_[1]);
            c_.CursorX = x;
        } else {
            // Neither scene shows the tracks. With 0 remembered, a later step at another x counts
            // as a move and draws the line when the rows are back.
            c_.CursorX = 0;
        }
    }

    if (play.Aufnahme && b_.SzeneAktiv(szene::Hauptbild) && dienste.RecZeichne)
        dienste.RecZeichne(x, dienste.AufnahmeSpur ? dienste.AufnahmeSpur() : 0);

    // Page turns.
    const Blaettern bl = SeiteWenden(ansicht_, play, cursorTakt, c_.VorigerCursorTakt);
    // A page turn takes precedence over the marker cells: these are updated one by one just when
    // the view stays where it is.
    if (bl.gewendet) {
        if (bl.linealNeu) rufe(dienste.LinealNeu);
        if (bl.spurenNeu) {
            // The line comes off before the rows are drawn anew: the gaps between the rows are
            // not redrawn and would keep it.
            CursorWeg();
            rufe(dienste.ZSpuren);
        }
    } else if (bl.zellen && bl.neueZelle != bl.alteZelle) {
        // The old cell is drawn without its marker first, then the new one with it.
        rufe(dienste.TaktZelle, bl.alteZelle, false);
        rufe(dienste.TaktZelle, bl.neueZelle, true);
        rufe(dienste.TaktNeu);
    }
    // Stored last, because SeiteWenden above still needs the bar of the step before.
    c_.VorigerCursorTakt = cursorTakt;
}

int WiedergabeAnzeige::meterMixerObjekt() const { return calvo() ? obj::A_RecMeter : obj::A_MixerMeter; }

// Draws nothing when the object is missing from the screen data. The layout offset is added here
// because MeterZeichnen paints straight into the image.
void WiedergabeAnzeige::meter(int objekt, int pegel)
{
    const SeitenObjekt* o = b_.data.objekt(objekt);
    if (!o) return;
    const auto& k = o->Koordinaten;
    const LayoutZustand& l = b_.flaeche.layout();
    const QRect r(k[ZielX] + l.OffsetX, k[ZielY] + l.OffsetY, k[Breite], k[Hoehe]);
    MeterZeichnen(b_.flaeche.bild(), r, pegel);
    b_.flaeche.Invalidate(r.x(), r.y(), r.width(), r.height());
}

// Draws the meters of the scenes that are active; several can be drawn in one step.
void WiedergabeAnzeige::VolBars()
{
    Engine& e = w_.engine();
    if (b_.SzeneAktiv(szene::Drumpads)) {
        const std::int64_t roh = std::min<std::int64_t>(e.RDrum("GetAnzeige", 0, 0), 32760);
        const std::int64_t master = dienste.DrumMasterVolume ? dienste.DrumMasterVolume() : 32767;
        // The master volume scales the raw level: 32760 at master 16384 gives 16380. A negative
        // result is raised to 0.
        meter(obj::A_DrumMeter, static_cast<int>(std::max<std::int64_t>(0, roh * master / 32768)));
    }
    if (b_.SzeneAktiv(szene::Mixer)) {
        // The mixer's meter shows the recording input, so it rests at 0 while nothing is being
        // recorded.
        const int pegel = w_.zustand().Aufnahme ? e.ARecPegel(1) : 0;
        if (w_.profil().IstBrixa4) meter(meterMixerObjekt(), pegel);
        else vu(obj::A_RecMeter, pegel / 32767.0);
    }
    // The effect preview and the stretch sample are the screen's subsystems'.
    const Subsysteme& s = b_.subsysteme;
    if (b_.SzeneAktiv(szene::Effect) && !(s.studios && s.studios->StretchGeladen())) {
        const bool vorschau = s.effekte && s.effekte->EffektAktiv();
        // Without a preview the level is 1, which rounds to no lit pixel on a meter 100 high: the
        // meter is painted dark instead of keeping its last picture.
        meter(obj::A_EffektMeter, vorschau ? std::abs(e.ARecPegel(0)) : 1);
    }
}

const QImage* WiedergabeAnzeige::vuBild(int nummer)
{
    // Lit and dark meter pictures; the recording meter 1252 has its own pair except where the
    // edition uses one look for all.
    static const char* const namen[4] = {"zelo40", "zelo41", "zelo42", "zelo43"};
    if (!vuGeladen_) {
        // Set before the loading, so pictures that fail to load are not tried again at each meter
        // step.
        vuGeladen_ = true;
        const bool einPaar = b_.edition.IstCalvo || b_.edition.IstNorvik;
        for (int i = 0; i < 4; ++i) {
            // With one look for all, numbers 2 and 3 map back to names 0 and 1, so vu() can ask
            // for its pair in the same way in both cases.
            const char* name = namen[einPaar ? i % 2 : i];
            vuBilder_[static_cast<std::size_t>(i)] = b_.bilder.ALoad(b_.ort.pfad(name)).handle;
        }
    }
    return b_.bilder.bild(vuBilder_[static_cast<std::size_t>(nummer)]);
}

void WiedergabeAnzeige::vu(int objekt, double wert)
{
    wert = std::clamp(wert, 0.0, 1.0);
    // An external VU display takes over completely; nothing is drawn here then.
    if (dienste.ZeigeVU) {
        dienste.ZeigeVU(objekt, wert);
        return;
    }
    const SeitenObjekt* o = b_.data.objekt(objekt);
    const int paar = objekt == obj::A_RecMeter ? 2 : 0;
    const QImage* hell = vuBild(paar);
    const QImage* dunkel = vuBild(paar + 1);
    if (!o || !hell || !dunkel) {
        // Fallback when a picture is missing: the plain bar meter, with the level scaled back to
        // its range. A value of 0.5 becomes 16384.
        meter(objekt, static_cast<int>(wert * 32767.0 + 0.5));
        return;
    }
    // The lit picture from the bottom up to the level, the dark one above it.
    const auto& k = o->Koordinaten;
    const int breite = k[Breite], hoehe = k[Hoehe];
    const int voll = static_cast<int>(roundEven(hoehe * wert));
    // The two strips add up to the full height. At height 60 and level 0.25 the lit strip is 15
    // high and starts 45 down, and the dark strip covers the 45 above it.
    const int leer = hoehe - voll;
    if (voll > 0) b_.flaeche.Male(k[ZielX], k[ZielY] + leer, breite, voll, hell, 0, leer);
    if (leer > 0) b_.flaeche.Male(k[ZielX], k[ZielY], breite, leer, dunkel, 0, 0);
}

// Keeps the clamped levels on each call, also while the booster is closed, so letzteAusgabePegel()
// stays current.
void WiedergabeAnzeige::AusgabePegel(int links, int rechts)
{
    const int l = std::clamp(links, 0, 1000), r = std::clamp(rechts, 0, 1000);
    const bool anders = l != pegelL_ || r != pegelR_;
    pegelL_ = l;
    pegelR_ = r;
    // The output stage's left and right meters sit on the booster; drawn anywhere else they
    // would paint over the scene that lies where the booster would be.
    const bool booster = b_.SzeneAktiv(szene::Booster);
    // An unchanged level is still drawn once after the booster opens, since its meters have not
    // been painted yet.
    const bool zeichnen = booster && (anders || !pegelGezeigt_);
    // Falls back to false as soon as the booster is left, which triggers that first drawing on its
    // return.
    pegelGezeigt_ = booster;
    if (!zeichnen) return;
    vu(obj::A_BoostPegelL, pegelL_ / 1000.0);
    vu(obj::A_BoostPegelR, pegelR_ / 1000.0);
}

namespace {

// A scene or overlay paints over the rows: the line comes off while they still lie under it.
class CursorLinieTeil final : public BildschirmTeil {
public:
    explicit CursorLinieTeil(WiedergabeAnzeige& anzeige) : anzeige(anzeige) {}
    // Runs while the old scene mask still holds. After the change loeschen() would take the saved
    // column for stale and leave the line on the picture.
    void vorSzenenwechsel() override { anzeige.CursorWeg(); }

private:
    WiedergabeAnzeige& anzeige;
};

}  // namespace

// The hooks capture `b`, `w`, `anzeige` and `mix` by reference, so these must outlive the
// playback's use of them. An earlier hook runs before the new one. Call this once per playback: a
// second call would chain the display behind itself and draw twice.
void installiereWiedergabeAnzeige(Bildschirm& b, Wiedergabe& w, WiedergabeAnzeige& anzeige,
                                  const MixEinstellungen& mix)
{
    auto vorigerBooster = w.hooks.BoosterSenden;
    w.hooks.BoosterSenden = [&b, &w, &mix, vorigerBooster] {
        if (vorigerBooster) vorigerBooster();
        // The switches and `mix` are read when the hook runs, not at installation, so each output
        // start gets their current state.
        BoosterZustandSenden(
            w.stufe(), mix,
            {b.zustand(obj::B_EQ) != 0, b.zustand(obj::B_Kompressor) != 0, b.zustand(obj::B_Breite) != 0});
    };
    auto voriger = w.hooks.CursorZeichnen;
    w.hooks.CursorZeichnen = [&anzeige, voriger](std::int64_t d, std::int32_t takt) {
        if (voriger) voriger(d, takt);
        anzeige.CursorZeichnen(d, takt);
    };
    auto vorigerNull = w.hooks.StatusZeitNull;
    w.hooks.StatusZeitNull = [&anzeige, vorigerNull] {
        if (vorigerNull) vorigerNull();
        anzeige.ZeitNull();
    };
    // The connection is kept in the display object, so the part stays registered as long as the
    // display exists, unless the field is overwritten.
    anzeige.bildschirmTeil = b.teile.anmelden(TeilRang::Anzeige, std::make_unique<CursorLinieTeil>(anzeige));
    auto vorigerWeg = w.hooks.CursorWeg;
    w.hooks.CursorWeg = [&anzeige, vorigerWeg] {
        if (vorigerWeg) vorigerWeg();
        anzeige.CursorWeg();
    };
    auto vorigerPegel = w.hooks.Pegel;
    w.hooks.Pegel = [&anzeige, vorigerPegel](int l, int r) {
        if (vorigerPegel) vorigerPegel(l, r);
        anzeige.AusgabePegel(l, r);
    };
}

}  // namespace zelo
