// The sample list of the sound-group overlay: block pictures laid out like words in a
// paragraph, its selection, context menu, deletion and renaming, scrolling by rows, and the
// drags out of it onto tracks, pads, group buttons and the bin.
#include "arrangement/view/anordnung.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "drums/drum_dienst.h"
#include "effects/effekt_dienst.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo {

namespace {

// Hooks and services may be unset, and calling an empty std::function throws; this skips the call
// instead.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

// A missing page object yields 0, which ListeZeichnen uses to detect that the measures are not
// there.
int koord(const Bildschirm& b, int n, int k)
{
    const SeitenObjekt* o = b.data.objekt(n);
    return o ? o->Koordinaten[static_cast<std::size_t>(k)] : 0;
}

std::string klein(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Strips spaces and tabs at both ends only; a text made of nothing else becomes empty.
std::string trimmen(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace

// Decides whether imloe may delete a file, so doubt means false: an empty name or a path that
// cannot be resolved is outside. Resolving both sides first removes ".." steps and symbolic links,
// so "/a/recsav/../x" is compared as "/a/x".
bool InOrdner(const std::string& datei, const std::vector<std::string>& ordner)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path d = fs::weakly_canonical(fs::path(datei), ec);
    if (ec || datei.empty()) return false;
    for (const std::string& o : ordner) {
        if (o.empty()) continue;
        const fs::path op = fs::weakly_canonical(fs::path(o), ec);
        if (ec) continue;
        // Component by component: "/a/recsav2/x" is not inside "/a/recsav".
        auto di = d.begin();
        bool drin = true;
        for (auto oi = op.begin(); oi != op.end(); ++oi) {
            // A folder written with a trailing slash ends in an empty component, which would match
            // nothing in the file's path.
            if (oi->empty()) continue;
            if (di == d.end() || *di != *oi) {
                drin = false;
                break;
            }
            ++di;
        }
        // Something must remain after the folder's components: the folder does not count as lying
        // inside itself.
        if (drin && di != d.end()) return true;
    }
    return false;
}

// The width a block takes up in the list, capped at the longest block the profile allows. An
// unknown sample has width 0.
int Anordnung::ListenBreite(int sampleNr) const
{
    const SampleInfo* s = bib.katalog.finden(sampleNr);
    if (!s) return 0;
    return std::min(s->Breite, sp.profil().MaxBlockTakte * a.PixelProTakt);
}

void Anordnung::ListeDemarkieren()
{
    std::fill(l.ListeMarkiert.begin(), l.ListeMarkiert.end(), 0);
    l.ListeAuswahl = false;
}

// Lays the group out twice with the same wrapping rule: the first pass finds the number of rows
// and each row's offset, the second draws the five rows from ListeZeile on. The second looks up
// its offset by row number, so a change to the wrapping in one pass has to be made in the other.
// The group is remembered even when the overlay is not active.
void Anordnung::ListeZeichnen(int gruppe)
{
    l.ListeGruppe = gruppe;
    if (!b.SzeneAktiv(szene::Soundgruppen)) return;
    // Marks are stored by position among the shown items. After scrolling, the same position holds
    // another sample, so the selection is dropped rather than passed on to the wrong one.
    if (l.ListeAuswahl && l.ListeZeile != l.AuswahlZeile) ListeDemarkieren();
    if (a.PixelProTakt <= 0 || koord(b, obj::P_Mass, Breite) <= 0) return;
    const int ppt = koord(b, obj::P_Mass, Breite);
    const int zh = koord(b, obj::P_Mass, Hoehe);
    const int luecke = koord(b, obj::P_Mass, ZielY);
    const int zx = koord(b, obj::P_ListeZeile, ZielX), zy = koord(b, obj::P_ListeZeile, ZielY);
    const int rechts = zx + koord(b, obj::P_ListeZeile, Breite);
    const int kappe = sp.profil().MaxBlockTakte * ppt;
    // Slot of the group's page.
    const int slot = SlotFuerSeite(gruppe - 1);
    std::vector<int> eintraege = slot >= 1 && slot <= kGruppenZahl ? listen.Anzeige(slot) : std::vector<int>{};
    // In import order group 11 is shown back to front.
    if (listen.SortModus == kSortImport && gruppe == 11) std::reverse(eintraege.begin(), eintraege.end());

    // First pass: rows and their centring offsets.
    std::vector<int> versatz;
    int x = zx;
    bool zeileLeer = true;
    for (int s : eintraege) {
        SampleInfo* info = bib.katalog.finden(s);
        if (!info) continue;
        // An entry whose source lies outside 0 to 100 gets width 0 in the catalog itself, which
        // keeps it out of both passes.
        if (info->Quelle < 0 || info->Quelle >= 101) {
            info->Breite = 0;
            info->Quelle = 0;
        }
        if (info->Breite == 0) continue;
        const int w = std::min(info->Breite, kappe);
        // The first block is placed without a wrap even if it is wider than the row; otherwise an
        // empty row would come before it.
        if (!zeileLeer && x + w > rechts) {
            // Half of the free space, less a gap, centres the row. With rechts at 600, x at 560
            // and a gap of 4, the row moves right by 18; a row that is too full stays at 0.
            versatz.push_back(std::max(0, (rechts - x - luecke) / 2));
            x = zx;
        }
        x += w + luecke;
        zeileLeer = false;
    }
    if (!zeileLeer) versatz.push_back(std::max(0, (rechts - x - luecke) / 2));
    l.ListeZeilen = std::max<int>(1, static_cast<int>(versatz.size()));

    // Restore the list area from the overlay picture.
    SchwebeAb();
    if (const SeitenObjekt* o1 = b.data.objekt(obj::A_Liste)) {
        const auto& k = o1->Koordinaten;
        b.flaeche.BitB(k[ZielX], k[ZielY], k[Breite], k[Hoehe], b.bilder.bild(b.quellen[1].handle), k[AusschnittPassivX],
                       k[AusschnittPassivY]);
    }
    // Second pass: place the visible rows.
    l.ListeSample.clear();
    // ListeSample, ListeX and ListeY run in parallel: index i is the same shown item in each, and
    // listenTreffer, SelSa and the drag rely on that.
    l.ListeX.clear();
    l.ListeY.clear();
    l.ListeAnzahl = 0;
    l.ListeMehr = false;
    int zeile = 0;
    x = zx;
    zeileLeer = true;
    bool fertig = false;
    for (int s : eintraege) {
        SampleInfo* info = bib.katalog.finden(s);
        if (!info || info->Breite < 1) continue;
        const int w = std::min(info->Breite, kappe);
        if (!zeileLeer && x + w > rechts) {
            ++zeile;
            x = zx;
        }
        zeileLeer = false;
        // With ListeZeile at 2, rows 2 to 6 are shown; reaching row 7 proves there is more below
        // and ends the pass.
        if (zeile > l.ListeZeile + 4) {
            l.ListeMehr = true;
            fertig = true;
            break;
        }
        if (zeile >= l.ListeZeile) {
            const int ix = x + versatz[static_cast<std::size_t>(zeile)];
            const int iy = zy + (zeile - l.ListeZeile) * (zh + luecke);
            const std::size_t k = l.ListeSample.size();
            l.ListeSample.push_back(s);
            l.ListeX.push_back(ix);
            l.ListeY.push_back(iy);
            // A block looks marked by its position in the selection, or as the pressed sample
            // while the eraser or context menu has set ListeRadierMarke.
            const bool markiert = (k < l.ListeMarkiert.size() && l.ListeMarkiert[k] != 0) ||
                                  (s == l.ListeGedrueckt && l.ListeRadierMarke);
            // The width is capped for the drawing only.
            const int echt = info->Breite;
            info->Breite = w;
            const QImage& bild = SampleToHdc(s, markiert);
            // The true width must be back before anything else reads the catalog, or the sample
            // would stay shortened there.
            info->Breite = echt;
            letztesSample_ = -1;  // the capped picture must not stand for the block's
            b.flaeche.BitB(ix, iy, std::min(w, bild.width()), zh, &bild, 0, 0);
            ++l.ListeAnzahl;
        }
        x += w + luecke;
    }
    // If the list has shrunk above the scroll position, that position moves to the last existing
    // row: with ListeZeile 7 and rows 0 to 4 it becomes 4.
    if (!fertig && zeile < l.ListeZeile) l.ListeZeile = zeile;
    if (const SeitenObjekt* o1 = b.data.objekt(obj::A_Liste)) {
        const auto& k = o1->Koordinaten;
        b.flaeche.InvalMale(k[ZielX], k[ZielY], k[Breite], k[Hoehe]);
    }
    SchwebeAuf();
}

namespace {

// The shown list item under a layout point, or -1.
int listenTreffer(const Anordnung& an, int x, int y)
{
    const int zh = an.a.ZeilenHoehe;
    // The edges count as inside, so a point on a shared border goes to the earlier item. The index
    // returned is a position among the shown items, not a sample number.
    for (int i = 0; i < an.l.ListeAnzahl; ++i) {
        const int w = an.ListenBreite(an.l.ListeSample[static_cast<std::size_t>(i)]);
        const int ix = an.l.ListeX[static_cast<std::size_t>(i)], iy = an.l.ListeY[static_cast<std::size_t>(i)];
        if (x >= ix && x <= ix + w && y >= iy && y <= iy + zh) return i;
    }
    return -1;
}

}  // namespace

// No value means there is no item under the pointer; an empty text means there is one but it has
// no help. Callers have to keep the two apart.
std::optional<std::string> Anordnung::ListenHilfeText(int x, int y)
{
    if (!b.SzeneAktiv(szene::Soundgruppen)) return std::nullopt;
    const int treffer = listenTreffer(*this, x, y);
    if (treffer < 0) return std::nullopt;
    const SampleInfo* info = bib.katalog.finden(l.ListeSample[static_cast<std::size_t>(treffer)]);
    if (!info) return std::nullopt;
    // Drum patterns and the user's own files show no name help.
    if (info->Quelle == kQuelleDrumMuster || info->Quelle == kQuelleDatei) return std::string();
    return info->Name + "\r" + info->Name2;
}

// Handles a press on a list item and returns false if none was hit. It either erases at once,
// opens the context menu, or arms a drag that ListeZiehen moves and ListeAblegen finishes. The
// pressed sample stays in ListeGedrueckt, where KontextMenue, msgname and imloe look for it.
bool Anordnung::SampleKlick(const Klick& k)
{
    if (!b.SzeneAktiv(szene::Soundgruppen)) return false;
    const int zh = a.ZeilenHoehe;
    const int treffer = listenTreffer(*this, k.x, k.y);
    if (treffer < 0) return false;
    const int s = l.ListeSample[static_cast<std::size_t>(treffer)];
    m.VorhoerSample = s;
    m.VorhoerAnfang = m.VorhoerEnde = 0;
    m.DruckAufSample = true;
    l.ListeGedrueckt = s;
    // Only user samples are erased this way; with the eraser on, any other sample goes through the
    // normal press. The list is redrawn first so that the mark shows during the question, and the
    // eraser pointer is set again because imloe ends with the normal one.
    if (InGruppe(bib.bereiche, s, kBereichNutzer) && b.z.Radiermodus) {
        l.ListeRadierMarke = true;
        SButt();
        imloe();
        zeiger("radierer");
        return true;
    }
    LoeschenAus();
    if (k.button & 2) {
        l.ListeRadierMarke = true;
        rufe(b.hooks.AllStop, std::string("Normal"));
        KontextMenue(k.x + b.data.layout.OffsetX, k.y + b.data.layout.OffsetY);
        return true;
    }
    l.ListeMehrfach = false;
    // Pressing an item that is already marked drags the whole selection, so a frame is drawn
    // around all marked items.
    if (static_cast<std::size_t>(treffer) < l.ListeMarkiert.size() && l.ListeMarkiert[static_cast<std::size_t>(treffer)]) {
        int x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
        for (int i = 0; i < l.ListeAnzahl; ++i) {
            if (!l.ListeMarkiert[static_cast<std::size_t>(i)]) continue;
            const int ix = l.ListeX[static_cast<std::size_t>(i)], iy = l.ListeY[static_cast<std::size_t>(i)];
            x1 = std::min(x1, ix);
            y1 = std::min(y1, iy);
            x2 = std::max(x2, ix + ListenBreite(l.ListeSample[static_cast<std::size_t>(i)]));
            y2 = std::max(y2, iy + zh);
        }
        // The frame leaves 2 pixels on each side: items from x 100 to 220 give a left edge of 98
        // and a width of 124.
        l.ListeRahmen = QRect(x1 - 2, y1 - 2, x2 - x1 + 4, y2 - y1 + 4);
        l.ListeMehrfach = true;
    }
    l.ZiehSample = s;
    l.ListeZieht = true;
    // So far this is only a press; ListeAblegen places nothing unless ListeZiehen has seen the
    // pointer move.
    l.ListeBewegt = false;
    l.DruckX = k.x;
    l.DruckY = k.y;
    const SampleInfo* info = bib.katalog.finden(s);
    const int breite = info ? std::max(1, std::min(info->Breite, 4000)) : a.PixelProTakt;
    const QImage& bild = SampleToHdc(s, l.ListeMehrfach);
    // SampleToHdc returns a reference, so the drag keeps its own copy, which later drawing of
    // other samples cannot change.
    Sampi.bild = bild.copy(0, 0, std::min(breite, std::max(1, bild.width())), zh);
    Sampi.rahmen = QRect(l.ListeX[static_cast<std::size_t>(treffer)], l.ListeY[static_cast<std::size_t>(treffer)],
                         Sampi.bild.width(), zh);
    return true;
}

// Covers the whole list area, including the space between items. There the menu refers to
// whichever sample was pressed last, since ListeGedrueckt is not changed here.
bool Anordnung::KontextKlick(const Klick& k)
{
    if (!b.SzeneAktiv(szene::Soundgruppen) || !(k.button & 2)) return false;
    const SeitenObjekt* o1 = b.data.objekt(obj::A_Liste);
    if (!o1) return false;
    const auto& c = o1->Koordinaten;
    if (k.x < c[ZielX] || k.x > c[ZielX] + c[Breite] || k.y < c[ZielY] || k.y > c[ZielY] + c[Hoehe]) return false;
    rufe(b.hooks.AllStop, std::string("Normal"));
    KontextMenue(k.x + b.data.layout.OffsetX, k.y + b.data.layout.OffsetY);
    zeiger("normal");
    LoeschenAus();
    return true;
}

void Anordnung::KontextMenue(int x, int y)
{
    SButt();
    std::vector<MenueEintrag> menue = {{"sortimport", b.data.text(106)},
                                       {"sortalpha", b.data.text(107)},
                                       {"sortlang", b.data.text(121)}};
    const int s = l.ListeGedrueckt;
    // Renaming and deleting are offered only for user samples and drum patterns; the same flag is
    // tested again when the choice is carried out.
    const bool eigen = InGruppe(bib.bereiche, s, kBereichNutzer) || InGruppe(bib.bereiche, s, kBereichDrumMuster);
    if (eigen) {
        const SampleInfo* info = bib.katalog.finden(s);
        int loeschText = 110;
        // This picks the wording of the menu entry only. Whether a file is really deleted is
        // decided in imloe by comparing paths with InOrdner.
        if (info && (info->Name2.size() >= 251 || klein(info->Datei).find("recsav") != std::string::npos)) loeschText = 163;
        menue.push_back({"sortweg", "-"});
        menue.push_back({"samplename", b.data.text(109)});
        menue.push_back({"sampleloesch", b.data.text(loeschText)});
    }
    // Without a menu service the choice is empty and none of the branches below runs.
    const std::string wahl = dienste.KontextMenue ? dienste.KontextMenue(x, y, menue) : std::string();
    auto sortieren = [&](int modus) {
        listen.SortModus = static_cast<std::int16_t>(modus);
        GruppenSortieren(listen, bib.katalog, modus);
        l.ListeZeile = l.ListeZielZeile = 0;
        SButt();
    };
    if (wahl == "sortimport") sortieren(kSortImport);
    else if (wahl == "sortalpha") sortieren(kSortAlphabetisch);
    else if (wahl == "sortlang") sortieren(kSortLaenge);
    else if (wahl == "samplename" && eigen) msgname();
    else if (wahl == "sampleloesch" && eigen) imloe();
    l.ListeRadierMarke = false;
}

// Marks the shown items touched by a rectangle; shift 1 adds to the present selection, anything
// else replaces it. Marks on the tracks are cleared in either case.
void Anordnung::SelSa(int shift, int x, int y, int breite, int hoehe)
{
    if (!b.SzeneAktiv(szene::Soundgruppen)) return;
    if (shift != 1) ListeDemarkieren();
    const int ax = x + breite, by = y + hoehe;
    auto drin = [&](int px, int py) { return px >= x && px <= ax && py >= y && py < by; };
    bool etwas = false;
    for (int i = 0; i < l.ListeAnzahl && i < static_cast<int>(l.ListeMarkiert.size()); ++i) {
        const int ix = l.ListeX[static_cast<std::size_t>(i)], iy = l.ListeY[static_cast<std::size_t>(i)];
        const SampleInfo* info = bib.katalog.finden(l.ListeSample[static_cast<std::size_t>(i)]);
        const int w = info ? info->Breite : 0;
        const int iy2 = iy + a.ZeilenHoehe;
        // Corners and the middle of both sides are tested first. The last condition catches a
        // rectangle that starts within a long block: for a block from 100 to 300 and a rectangle
        // from 150 to 200 no corner lies inside, yet 100 < 150 < 300 holds, so its top or bottom
        // edge decides.
        const bool treffer = drin(ix, iy) || drin(ix + w, iy) || drin(ix, iy2) || drin(ix + w, iy2) ||
                             drin(ix, iy + a.ZeilenHoehe / 2) || drin(ix + w, iy + a.ZeilenHoehe / 2) ||
                             (ix < x && x < ix + w && ((iy >= y && iy < by) || (iy2 >= y && iy2 < by)));
        if (treffer) {
            l.ListeMarkiert[static_cast<std::size_t>(i)] = 1;
            etwas = true;
        }
    }
    if (etwas) {
        l.ListeAuswahl = true;
        // ListeZeichnen compares this row with the current one to notice that the marks no longer
        // fit.
        l.AuswahlZeile = l.ListeZeile;
    }
    SButt();
    sp.AlleDemarkieren();
    ZSpuren();
}

void Anordnung::msgname()
{
    rufe(b.hooks.AllStop, std::string("Normal"));
    SampleInfo* info = bib.katalog.finden(l.ListeGedrueckt);
    if (!info) return;
    ListeDemarkieren();
    SButt();
    if (dienste.NamenFragen) {
        // A cancelled question returns no value and leaves both names alone; the steps after it
        // run either way.
        if (auto neu = dienste.NamenFragen(trimmen(info->Name), trimmen(info->Name2), klein(info->Datei))) {
            // A name must not shift the catalog's later fields: no quotes, no line breaks.
            auto sauber = [](std::string t) {
                for (char& c : t) {
                    if (c == '"') c = '\'';
                    if (c == '\r' || c == '\n') c = ' ';
                }
                return t;
            };
            info->Name = sauber(neu->first);
            info->Name2 = sauber(neu->second);
        }
    }
    bib.einstellungen.GeaendertFlag = true;
    m.VorhoerSample = 0;
    m.VorhoerAnfang = m.VorhoerEnde = 0;
    l.ListeGedrueckt = 0;
    sp.AlleSpurenNeu();
    ZSpuren();
    SButt();
}

// Runs backwards through each track so that a removal cannot shift entries still to be checked.
// The flag entfernt is set but not cleared here, so imloe can collect the result over several
// samples.
void Anordnung::bloeckeDesSamplesLoeschen(int sampleNr, bool& entfernt)
{
    for (int s = 0; s <= sp.SpurZahlNutzbar(); ++s) {
        for (int i = sp[s].Anzahl - 1; i >= 0; --i) {
            if (sp[s].Eintrag[static_cast<std::size_t>(i)].SampleNr != sampleNr) continue;
            if (sp.BlockLoeschen(s, i)) {
                entfernt = true;
                spurFlag(s);
            }
        }
    }
}

// Deletes the marked samples after one common question or, if none is marked, the pressed one
// after a question of its own. Answer 6 means yes. The entry is emptied, its blocks leave the
// tracks, and the group lists are rebuilt.
void Anordnung::imloe()
{
    zeiger("warten");
    bool entfernt = false;
    // The entry keeps its place in the catalog, so the numbers of other samples do not move; width
    // 0 keeps it out of the list.
    auto eintragLeeren = [&](int n) {
        SampleInfo& e = bib.katalog[n];
        e.Breite = 0;
        e.Takte = 0;
        e.Quelle = 0;
        e.Stamm = 0;
        e.Gruppe = 0;
        e.Datei.clear();
        e.Name.clear();
        e.Name2.clear();
        bib.einstellungen.GeaendertFlag = true;
    };
    auto dateiLoeschen = [&](const SampleInfo& e) {
        // Only files of the program's own save folders, compared as canonical paths.
        if (e.Quelle == kQuelleDatei && InOrdner(e.Datei, dienste.SavOrdner)) {
            std::error_code ec;
            // The error code keeps a failed removal from throwing; the catalog entry is emptied
            // regardless.
            std::filesystem::remove(e.Datei, ec);
        }
    };
    bool ausgewaehlt = false;
    for (int i = 0; i < l.ListeAnzahl; ++i) ausgewaehlt |= l.ListeMarkiert[static_cast<std::size_t>(i)] != 0;
    if (ausgewaehlt) {
        if (meldung(66, "", 0, 67, 4 + 48) == 6) {
            for (int i = 0; i < l.ListeAnzahl; ++i) {
                if (!l.ListeMarkiert[static_cast<std::size_t>(i)]) continue;
                const int s = l.ListeSample[static_cast<std::size_t>(i)];
                const bool nutzer = InGruppe(bib.bereiche, s, kBereichNutzer);
                // The selection may include samples that are neither the user's nor drum patterns;
                // those are passed over.
                if (!nutzer && !InGruppe(bib.bereiche, s, kBereichDrumMuster)) continue;
                // Must come before the entry is emptied, because the path is read from it.
                if (nutzer) dateiLoeschen(bib.katalog[s]);
                eintragLeeren(s);
                bloeckeDesSamplesLoeschen(s, entfernt);
            }
            GruppenListenBauen(listen, bib.katalog);
            GruppenSortieren(listen, bib.katalog, listen.SortModus);
        }
    } else if (SampleInfo* e = bib.katalog.finden(l.ListeGedrueckt)) {
        const int s = l.ListeGedrueckt;
        const bool nutzer = InGruppe(bib.bereiche, s, kBereichNutzer);
        const bool muster = InGruppe(bib.bereiche, s, kBereichDrumMuster);
        // A user file inside the save folders gets its own question and is deleted from disk; one
        // kept elsewhere only leaves the catalog.
        const bool eigeneDatei = nutzer && e->Quelle == kQuelleDatei && InOrdner(e->Datei, dienste.SavOrdner);
        // Stays 0 for a sample of neither kind, so no question appears and nothing is deleted.
        int antwort = 0;
        bool dateiMit = false;
        const std::string namen = e->Name + " - " + e->Name2;
        if (nutzer && eigeneDatei) {
            antwort = meldung(252, namen + " (" + e->Datei + ")", 253, 254, 4 + 48);
            dateiMit = true;
        } else if (muster) {
            antwort = meldung(249, namen + " ", 250, 251, 4 + 48);
        } else if (nutzer) {
            antwort = meldung(160, namen + " (" + e->Datei + ")", 161, 162, 4 + 48);
        }
        if (antwort == 6) {
            ListeDemarkieren();
            // Emptying the entry wipes its path and source, which dateiLoeschen still needs
            // afterwards.
            const SampleInfo kopie = *e;
            eintragLeeren(s);
            GruppenListenBauen(listen, bib.katalog);
            GruppenSortieren(listen, bib.katalog, listen.SortModus);
            bloeckeDesSamplesLoeschen(s, entfernt);
            if (dateiMit) dateiLoeschen(kopie);
        }
    }
    l.ListeRadierMarke = false;
    ListeDemarkieren();
    if (entfernt) ZSpuren();
    SButt();
    zeiger("normal");
}

// The repeat is started even at the top row, where the step itself does nothing; upBefehl ends it
// when the button is released.
void Anordnung::ListeHoch()
{
    if (l.ListeZeile > 0) {
        --l.ListeZeile;
        SetVScroll();
    }
    startWiederholung(2, 500, false);
}

void Anordnung::ListeRunter()
{
    // The last start row still shows three rows: with 10 rows the list stops at 7. Fewer than five
    // rows fit completely, so the position stays 0.
    if (l.ListeZeile < l.ListeZeilen - 3) {
        l.ListeZeile = l.ListeZeilen < 5 ? 0 : l.ListeZeile + 1;
        SetVScroll();
    }
    startWiederholung(3, 500, false);
}

void Anordnung::SetVScroll()
{
    l.ListeZielZeile = l.ListeZeile;
    const int n = l.ListeZeilen - 3;
    // The slider runs against the rows, with 32767 at the top. For 11 rows n is 8, so row 4 gives
    // 4 * 32768 / 8 = 16384 and the slider goes to 16383. The 64-bit product cannot overflow.
    const int wert = n > 0 ? static_cast<int>(std::int64_t(l.ListeZeile) * 32768 / n) : 0;
    rufe(dienste.ReglerSetzen, obj::R_Liste, 32767 - wert);
    SButt();
}

void Anordnung::ListeZiehen(const Klick& k)
{
    m.ZeigerX = k.x;
    m.ZeigerY = k.y;
    // A move with no button held shows that the press is over, so a running repeat ends even if
    // its release was not seen.
    if (k.button == 0 && v.Wiederholung != 0 && !v.WiederholungAnsicht) v.Wiederholung = 0;
    if (!l.ListeZieht) return;
    if (!l.ListeBewegt) {
        // A move of one pixel in either direction already turns the press into a drag.
        if (std::abs(k.x - l.DruckX) < 1 && std::abs(k.y - l.DruckY) < 1) return;
        l.ListeBewegt = true;
        if (l.ListeMehrfach) SchwebeZeigen(Shape, l.ListeRahmen);
    }
    const int dx = k.x - l.DruckX, dy = k.y - l.DruckY;
    // Each step is measured from the previous pointer position, so the pictures keep their
    // distance to the pointer.
    l.DruckX = k.x;
    l.DruckY = k.y;
    if (l.ListeMehrfach) {
        SchwebeVerbergen(Sampi);
        l.ListeRahmen.translate(dx, dy);
        SchwebeZeigen(Shape, l.ListeRahmen);
    }
    SchwebeZeigen(Sampi, Sampi.rahmen.translated(dx, dy));
    if (subsysteme.drums) {
        const QRect& r = Sampi.rahmen;
        l.ZielPad = subsysteme.drums->PadUnter(r.x(), r.y(), r.width(), r.height());
    }
    // The sound-group button under a dragged user sample.
    l.ZielGruppe = 99;
    if (InGruppe(bib.bereiche, l.ZiehSample, kBereichNutzer)) {
        const QPoint mitte = Sampi.rahmen.center();
        int besteDy = INT32_MAX, besteDx = INT32_MAX;
        static_assert(obj::reihe(obj::B_Gruppe0, obj::B_Gruppe11, 12));
        for (int i = 0; i < 12; ++i) {
            const int onr = obj::B_Gruppe0 + i;
            if (onr == obj::B_Gruppe10 && !sp.profil().IstCalvo) continue;
            const SeitenObjekt* o = b.data.objekt(onr);
            if (!o || o->Koordinaten[Breite] <= 0) continue;
            const auto& c = o->Koordinaten;
            const int cy = c[ZielY] + c[Hoehe] / 2, cx = c[ZielX] + c[Breite] / 2;
            const int ddy = std::abs(cy - mitte.y()), ddx = std::abs(cx - mitte.x());
            // A button qualifies if its centre is within one row height of the picture's centre
            // and the two overlap horizontally.
            if (ddy > a.ZeilenHoehe) continue;
            if (Sampi.rahmen.right() < c[ZielX] || Sampi.rahmen.left() > c[ZielX] + c[Breite]) continue;
            // The vertically nearer button wins, but differences of up to 4 pixels count as the
            // same row, where the horizontal distance decides. After one at 10 down and 40 across,
            // another at 12 down and 5 across takes over.
            if (ddy < besteDy - 4 || (std::abs(ddy - besteDy) <= 4 && ddx < besteDx)) {
                besteDy = ddy;
                besteDx = ddx;
                l.ZielGruppe = i;
            }
        }
    }
}

// Tries the targets in a fixed order, and the first match ends the drop: pad, group button, bin,
// effect studio, then the tracks. Each outcome takes the drag picture off with SampiAus.
void Anordnung::ListeAblegen(const Klick& k)
{
    if (!l.ListeZieht) return;
    const int s = l.ZiehSample;
    if (l.ZielPad < 30 && l.ListeBewegt && subsysteme.drums) {
        SampiAus();
        if (InGruppe(bib.bereiche, s, kBereichDrumMuster)) b.Meldung(b.data.text(212), 48, b.data.text(213));
        else subsysteme.drums->PadSetzen(l.ZielPad, s);
        return;
    }
    if (l.ListeBewegt && l.ZielGruppe <= 17 && Sampi.sichtbar && InGruppe(bib.bereiche, s, kBereichNutzer)) {
        zeiger("warten");
        SampiAus();
        bib.einstellungen.GeaendertFlag = true;
        // ZielGruppe counts buttons from 0 and the catalog counts groups from 1, so button 3
        // stores group 4.
        bib.katalog[s].Gruppe = static_cast<std::int16_t>(l.ZielGruppe + 1);
        bib.katalog[s].Stamm = 0;
        GruppenListenBauen(listen, bib.katalog);
        GruppenSortieren(listen, bib.katalog, listen.SortModus);
        sp.AlleSpurenNeu();
        ZSpuren();
        SButt();
        zeiger("normal");
        return;
    }
    const bool papierkorb =
        b.trifft(obj::B_Papierkorb, k.x, k.y) && (b.data.objekt(obj::B_Papierkorb)->Szenen & b.z.AktiveSzenen);
    if (l.ListeBewegt && papierkorb) {
        sp.MixGeaendert = true;
        SampiAus();
        // imloe asks before deleting and works on the whole selection if there is one, not just on
        // the dragged sample.
        imloe();
        return;
    }
    // The effect button, or anywhere in the effect scene: the sample goes to the effect studio.
    const SeitenObjekt* fx = b.data.objekt(obj::B_Effekt);
    const bool aufEffekt = fx && (fx->Szenen & b.z.AktiveSzenen) && b.trifft(obj::B_Effekt, k.x, k.y);
    if (l.ListeBewegt && subsysteme.effekte && (aufEffekt || b.SzeneAktiv(szene::Effect))) {
        SampiAus();
        if (InGruppe(bib.bereiche, s, kBereichDrumMuster)) b.Meldung(b.data.text(212), 48, b.data.text(213));
        else subsysteme.effekte->EffektSampleSetzen(s);
        zeiger("normal");
        return;
    }
    if (!b.SzeneAktiv(szene::Hauptbild) && !b.SzeneAktiv(szene::Matrix)) {
        SampiAus();
        return;
    }
    if (l.ListeBewegt) {
        sp.MixGeaendert = true;
        // The position is copied before SampiAus ends the picture, since the drop still needs it.
        const QRect r = Sampi.rahmen;
        SampiAus();
        // The sample lands on the track under the picture's middle. With a height of 20 and DrumY
        // at 400, a top edge of 410 is still accepted and 411 is not.
        if (!(r.top() - r.height() / 2 > a.DrumY)) SampleAblegen(r.left(), r.top() + r.height() / 2, s, (k.shift & 2) != 0);
    } else {
        SampiAus();
    }
    ZSpuren();
    statusMix();
    zeiger("normal");
}

}  // namespace zelo
