// Status texts drawn into the areas of screen objects over their passive look.
#include "screen/bildschirm.h"

#include "base/text.h"
#include "screen/objekte.h"

#include <QFontMetrics>
#include <QPainter>

namespace zelo {

namespace {

// Cuts a name longer than 8 characters to 9 characters + "...".
std::string padName(const std::string& t) { return t.size() > 8 ? t.substr(0, 9) + "..." : t; }

// The displays that Textanzeige finds by their first object and the text's number.
static_assert(obj::reihe(obj::T_PadPitch0, obj::T_PadPitch15, 16) && obj::reihe(obj::T_MixNum0, obj::T_MixNum31, 32));
// Track numbers lie two apart, hence the factor 2 for SpurNum in Textanzeige.
static_assert(obj::reihe(obj::T_SpurNum0, obj::T_SpurNum15, 16, 2));
static_assert(obj::reihe(obj::T_BildName0, obj::T_BildName4, 5) &&
              obj::reihe(obj::B_DfxnimBild5, obj::B_DfxnimBild7, 3));
static_assert(obj::reihe(obj::T_PadName0, obj::T_PadName15, 16) &&
              obj::reihe(obj::T_MatrixName0, obj::T_MatrixName15, 16));
static_assert(obj::reihe(obj::B_Pad0, obj::B_Pad15, 16));

}  // namespace

// Shortens from the end until the text fits: "Trompete" becomes "Trompet...", then "Trompe...", as
// the character before the dots is dropped. At 4 characters it stops, so the loop ends even for a
// tiny area and the result may still be too wide.
std::string Bildschirm::kuerzen(std::string text, int breite, const std::function<int(const std::string&)>& breiteVon)
{
    while (breiteVon(text) > breite && text.size() > 4) {
        if (text.compare(text.size() - 3, 3, "...") == 0) {
            text.erase(text.size() - 4, 1);
        } else {
            text.pop_back();
            text += "...";
        }
    }
    return text;
}

// Draws text at x, y in layout coordinates over the object's passive background, which wipes the
// text drawn there before. Nothing happens for an object number out of range or an empty area.
void Bildschirm::TextZeichnen(bool einmalZentriert, int versatz, int objektNr, int x, int y, int breite, int hoehe,
                              const std::string& farbe, int schrift, const std::string& text)
{
    const SeitenObjekt* o = data.objekt(objektNr);
    if (!o || breite <= 0 || hoehe <= 0) return;
    const Schrift& s = data.schrift(schrift);
    // The font is rebuilt only when the font number changes, so new data under the same number is
    // not picked up while it stays selected. The size is kept at 1 or more, as Qt takes no pixel
    // size of 0.
    if (schrift != z.letzteSchrift) {
        z.letzteSchrift = schrift;
        font_ = QFont(QString::fromStdString(s.Name.empty() ? std::string("DejaVu Sans") : s.Name));
        font_.setPixelSize(std::max<int>(1, s.Groesse));
        font_.setBold(s.Fett);
    }
    // White is the default, and a colour name not listed below ends there too, unless IstCalvo
    // turns that default into yellow.
    QColor farbwert = Qt::white;
    if (equalsIgnoreCase(farbe, "rot")) farbwert = Qt::red;
    else if (equalsIgnoreCase(farbe, "schwarz")) farbwert = Qt::black;
    else if (equalsIgnoreCase(farbe, "grün") || equalsIgnoreCase(farbe, "gruen")) farbwert = Qt::green;
    else if (edition.IstCalvo) farbwert = QColor(255, 216, 0);

    const LayoutZustand& l = data.layout;
    const QRect rechteck(x + s.VersatzX + l.OffsetX, y + s.VersatzY + l.OffsetY, breite, hoehe);
    // Background: the passive look at weight 100 through the fade buffer.
    ++z.Verschachtelung;
    const auto& k = o->Koordinaten;
    const QPoint passiv(k[AusschnittPassivX] + s.VersatzX + versatz, k[AusschnittPassivY] + s.VersatzY);
    const int q = o->Quellbild == 1 ? 1 : 0;
    // No more than the fade buffer holds is composed and copied; the text rectangle keeps its full
    // size.
    const int pb = std::min(breite, Blenden::kPufferGroesse), ph = std::min(hoehe, Blenden::kPufferGroesse);
    GFX_AnimationPhase(blenden.puffer(), bilder.bild(quellen[static_cast<std::size_t>(q)].handle), passiv, passiv, pb,
                       ph, 100);
    // The window offset is taken off again because BitB is given layout coordinates, while the
    // painter below works on the window image.
    flaeche.BitB(rechteck.x() - l.OffsetX, rechteck.y() - l.OffsetY, pb, ph, &blenden.puffer(), 0, 0);
    --z.Verschachtelung;

    QPainter p(&flaeche.bild());
    p.setFont(font_);
    p.setPen(farbwert);
    const QFontMetrics fm(font_);
    auto breiteVon = [&](const std::string& t) { return fm.horizontalAdvance(QString::fromStdString(t)); };
    if (einmalZentriert) {
        // The left edge is computed once per object and kept, so a running display does not jump
        // as its text changes width. With a left edge of 100, a width of 200 and a first text 60
        // wide it is 100 + 140 / 2 = 170, and later texts start there too. Text in this branch is
        // not shortened.
        auto it = z.zentriertLinks.find(objektNr);
        if (it == z.zentriertLinks.end())
            it = z.zentriertLinks.emplace(objektNr, rechteck.left() + (breite - breiteVon(text)) / 2).first;
        const QRect r(it->second, rechteck.top(), rechteck.right() - it->second + 1, hoehe);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(text));
    } else {
        const std::string kurz = kuerzen(text, breite, breiteVon);
        p.drawText(rechteck, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(kurz));
    }
    p.end();
    flaeche.Invalidate(rechteck.x(), rechteck.y(), breite, hoehe);
}

// ziel selects object, font number and length limit, num the place in a row of objects. num is not
// checked against the row, so a value too large would reach another object's area. An unknown ziel
// draws nothing.
void Bildschirm::Textanzeige(const std::string& ziel, const std::string& text, int num)
{
    auto zeige = [&](int objektNr, int schrift, const std::string& t, const std::string& farbe = "weiss",
                     bool zentriert = false) {
        const SeitenObjekt* o = data.objekt(objektNr);
        if (!o) return;
        const auto& k = o->Koordinaten;
        TextZeichnen(zentriert, 0, objektNr, k[ZielX], k[ZielY], k[Breite], k[Hoehe], farbe, schrift, t);
    };
    auto stretch = [&](int objektNr, int slot) {
        // The tempo place in the text: the edition's tempo, else "140".
        std::string t = data.text(slot);
        std::size_t p = t.find(std::to_string(edition.Tempo));
        if (p == std::string::npos) p = t.find("140");
        // The tempo is overwritten inside the language text: "140 BPM" and text "95" give "95
        // BPM". With an empty text or no match the language text is shown unchanged.
        if (p != std::string::npos && !text.empty()) t.replace(p, std::min<std::size_t>(3, t.size() - p), text);
        zeige(objektNr, 9, t);
    };
    if (equalsIgnoreCase(ziel, "Mix")) zeige(obj::T_Mix, 0, text.substr(0, 27));
    else if (equalsIgnoreCase(ziel, "Status")) zeige(obj::T_Status, 0, text.substr(0, 27));
    else if (equalsIgnoreCase(ziel, "MixPos")) zeige(obj::T_Mix, 0, text.substr(0, 32), "weiss", true);
    else if (equalsIgnoreCase(ziel, "EffektSample")) zeige(obj::T_EffektSample, 4, text.substr(0, 40));
    else if (equalsIgnoreCase(ziel, "PadPitch")) zeige(obj::T_PadPitch0 + num, 5, text);
    else if (equalsIgnoreCase(ziel, "SpurNum")) zeige(obj::T_SpurNum0 + 2 * num, 7, text);
    else if (equalsIgnoreCase(ziel, "SpurNumMixer")) zeige(obj::T_MixNum0 + num, 7, text);
    else if (equalsIgnoreCase(ziel, "BildNamen"))
        zeige(((edition.IstCalvo || edition.IstNorvik) && num > 4) ? obj::B_DfxnimBild5 + (num - 5)
                                                                   : obj::T_BildName0 + num,
              7, text);
    else if (equalsIgnoreCase(ziel, "TonHöhe") || equalsIgnoreCase(ziel, "TonHoehe"))
        zeige(obj::T_TonHoehe0 + num, 8, text);
    else if (equalsIgnoreCase(ziel, "PadNamen") || equalsIgnoreCase(ziel, "MatrixNamen")) {
        const int objektNr = (equalsIgnoreCase(ziel, "PadNamen") ? obj::T_PadName0 : obj::T_MatrixName0) + num;
        zeige(objektNr, 6, padName(text));
        const bool gehalten = z.GedrueckterKnopf >= obj::B_Pad0 && z.GedrueckterKnopf <= obj::B_Pad15;
        zeige(objektNr, 6, padName(text), gehalten ? "rot" : "weiss");
    } else if (equalsIgnoreCase(ziel, "TimeStretchOrginal")) stretch(obj::T_StretchOriginal, 191);
    else if (equalsIgnoreCase(ziel, "TimeStretchZiel")) stretch(obj::S_StretchZiel, 192);
}

void Bildschirm::SpurNummernZeigen()
{
    // SpurOffset counts from 0 and the display from 1, so offset 16 shows 17 to 32. The mixer
    // takes its first track from mixerErste instead.
    if (SzeneAktiv(szene::Hauptbild))
        for (int i = 0; i < 16; ++i) Textanzeige("SpurNum", std::to_string(z.SpurOffset + i + 1), i);
    if (SzeneAktiv(szene::Mixer))
        for (int i = 0; i < kMixerKanaele; ++i) Textanzeige("SpurNumMixer", std::to_string(mixerErste() + i + 1), i);
}

}  // namespace zelo
