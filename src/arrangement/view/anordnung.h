#pragma once
// The arrangement on screen: the window onto the tracks with its ruler, marker and loop range,
// every mouse and key edit of the blocks, the sample list of the sound-group overlay and the
// drags out of it. Drawing goes into the screen's persistent surface; all coordinates are
// layout pixels (the surface adds the layout offsets).

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "arrangement/song.h"
#include "base/subsysteme.h"
#include "library/catalog.h"
#include "library/group_lists.h"
#include "mixfile/mixfile.h"
#include "screen/bildschirm_teil.h"

namespace zelo {

class Bildschirm;
struct Klick;
class Undo;
class Vorhoerer;

// The view geometry, filled when the arrangement or matrix scene becomes active.
struct Ansicht {
    double ErsterTick = 0;
    int Links = 0, Oben = 0;
    int DrumX = 0, DrumY = 0;
    int BandX = 0, BandY = 0, BandBreite = 0, BandHoehe = 0;
    int ZiehX = 0;
    int QuelleX = 0, QuelleY = 0;
    int DrumQuelleX = 0, DrumQuelleY = 0;
    int ZeilenAbstand = 2, ZeilenHoehe = 22;
    int PixelProTakt = 50;
    double PixelProTick = 50.0 / 128.0;
};

inline constexpr int SichtbareTakte = 22;
inline constexpr int GesamtTakte = 999;

struct AnsichtZustand {
    int ErsterTakt = 0;
    int ZielTakt = 0;
    int GezeichneterOffset = -1;
    int GezeichneterTakt = -1;
    int RotTakt = 0;
    int RotZelle = 0;
    int LoopAnfang = 0, LoopEnde = 0;   // bars counted from 1; both 0 = no loop range
    bool Markermodus = false;           // the scroll buttons move the marker instead of the view
    int StartZelle = 0;                 // ruler cell pressed last: where playback starts
    int LetzterTaktMuster = -1;         // marker bar last shown in the step matrix
    // Auto-repeat of a held scroll button (also the list's buttons and the edge scrolling).
    int Wiederholung = 0;               // 0 none, -1 left, 1 right, 2 list up, 3 list down
    bool WiederholungAnsicht = false;   // the repeat moves the view even in marker mode
    int WiederholZaehler = 0;
    int WiederholVerzoegerung = 0;
    std::uint32_t RandSeit = 0;         // time the pointer entered an edge zone; 0 = outside
    int RandRichtung = 0;
};

// The mouse state of block editing.
struct MausDaten {
    int MausZustand = 0;  // 0 idle, 1 dragging a block, 2 clicked/toggled, 3 rubber band, 4 erasing
    SpurEintrag ZiehBlock{};
    int ZiehSpur = -1, ZiehSlot = -1;
    std::int32_t DruckTick = 0;
    int DruckX = 0, DruckY = 0;
    int ZiehLetztX = -1, ZiehLetztY = -1;
    int BandStartX = -1, BandStartY = -1;
    double BandScroll = 0;
    int VorhoerSample = 0;
    std::int32_t VorhoerAnfang = 0, VorhoerEnde = 0;
    bool ImPapierkorb = false;
    int EinfuegeSpur = 0;
    bool FeinStatus = false;
    std::int32_t FeinTick = -1;
    int ZeigerX = 0, ZeigerY = 0;  // last pointer position seen (edge scrolling)
    bool Knopf = false;            // a button is held
    bool DruckAufSample = false;   // the last press hit a block or a list item
};

// The sample list of the sound-group overlay.
struct ListeDaten {
    int ListeGruppe = 1;
    std::vector<int> ListeSample, ListeX, ListeY;
    std::vector<std::int16_t> ListeMarkiert = std::vector<std::int16_t>(700);
    int ListeAnzahl = 0;
    int ListeZeile = 0, ListeZielZeile = 0, ListeZeilen = 1;
    bool ListeMehr = false;
    bool ListeAuswahl = false;
    int AuswahlZeile = 0;
    int ListeGedrueckt = 0;
    bool ListeRadierMarke = false;
    bool ListeZieht = false, ListeBewegt = false, ListeMehrfach = false;
    QRect ListeRahmen;
    int ZielGruppe = 99;
    int ZielPad = 99;
    int ZiehSample = 0;           // the dragged sample
    int DruckX = 0, DruckY = 0;   // press that armed the drag
};

// A picture lying over the surface (the dragged block, the selection frame): what it covers is
// kept and put back when it moves or hides.
struct Schwebebild {
    QImage bild;        // empty: a dotted frame of rahmen's size
    QRect rahmen;       // layout pixels
    bool sichtbar = false;
    QImage unter;
    QRect unterRect;    // surface pixels saved in `unter`
};

// Entries of the list's context menu, by name; the answer names the chosen entry.
struct MenueEintrag {
    std::string name;
    std::string text;
};

// What the view needs from subsystems it does not own. Empty hooks are skipped.
struct AnordnungDienste {
    std::function<void(std::int32_t takt)> RotPlayRestart;
    std::function<void()> CursorWeg;  // the play cursor line comes off before the rows are redrawn
    std::function<void(int objekt, int wert)> ReglerSetzen;  // put a slider (104, 106, 6) to a value
    // The list's context menu at window pixels; returns the chosen entry's name ("" = none).
    std::function<std::string(int x, int y, const std::vector<MenueEintrag>&)> KontextMenue;
    // The rename form: the names to edit, the file shown; nullopt = cancelled.
    std::function<std::optional<std::pair<std::string, std::string>>(const std::string&, const std::string&,
                                                                       const std::string&)>
        NamenFragen;
    // The sample editor opens on a clicked block (block, window x, row y).
    std::function<void(const SpurEintrag&, int x, int y)> EditorOeffnen;
    std::function<void()> SEDraw;
    // The program's own save folders: user sample files are deleted only inside them.
    std::vector<std::string> SavOrdner;
    std::function<void()> mixerZuruecksetzen;  // redraw the mixer after a new arrangement
    // The rows scrolled: the rows' pan knobs and the mixer's channels show their new tracks.
    std::function<void()> SpurStreifenNeu;
    // The drum machine's bar table (rows of 16 step masks and the bar's pattern number) and
    // the step matrix of the matrix scene.
    std::span<std::array<std::int16_t, 17>> TaktMuster;
    std::function<std::array<std::int16_t, 16>()> MatrixGetLeds;
    std::function<void(const std::array<std::int16_t, 16>&)> MatrixSetLeds;
    std::function<void(const std::string&, std::int64_t, std::int64_t)> RDrum;
    std::function<void()> DrumListeNeu;  // rebuild and sort the drum pattern group's list
    bool AufnahmeHaeltZurueck = false;   // a recording merge holds the track redraws back
};

// Clipboard record of "seltemp".
struct KlemmEintrag {
    std::int16_t art = 0;
    std::int32_t spur = 0, slot = 0, position = 0;
    std::int16_t sampleNr = 0;
    std::int32_t anfang = 0, ende = 0;
    std::int16_t volume = 0, markiert = 0;
};
inline constexpr char kKlemmDatei[] = "seltemp";
// Reads N records; an unreadable or inconsistent file gives nothing.
std::vector<KlemmEintrag> KlemmLesen(const std::string& pfad);
// Writes the records, truncating the file; never through a symbolic link.
bool KlemmSchreiben(const std::string& pfad, const std::vector<KlemmEintrag>& eintraege);

// True when `datei` lies inside one of `ordner` (canonical paths, whole folder components).
bool InOrdner(const std::string& datei, const std::vector<std::string>& ordner);

class Anordnung {
public:
    Anordnung(Bildschirm& b, Song& song, Bibliothek& bib, GruppenListen& listen, Undo& undo, Vorhoerer& vorhoerer,
              std::string tempPfad);

    Bildschirm& b;
    Song& song;
    Spuren& sp;
    Bibliothek& bib;
    GruppenListen& listen;
    Undo& undo;
    Vorhoerer& vorhoerer;
    std::string TempPfad;  // private temporary folder, ending in "/"
    KatalogLaengen laengen;
    AnordnungDienste dienste;
    TeilVerbindung bildschirmTeil;  // its commands and keys on the screen (installiereAnordnung)
    Subsysteme subsysteme;  // the drum pads as drop targets, the time-stretch overlay

    Ansicht a;
    AnsichtZustand v;
    MausDaten m;
    ListeDaten l;
    std::string MixName;
    Schwebebild Sampi, Shape;

    // ---- view (ansicht.cpp) ----
    void AnsichtSetzen();
    void ZSpuren();
    void SpurenZeichnen();
    void SpurHintergrund(int spur);
    void BlockZeichnen(int spur, int slot, int naechster, bool erster);
    const QImage& SampleToHdc(int sampleNr, bool markiert);
    int DrumSpur() const;                 // the drum track when it takes part, else -1
    int ZeilenY(int spur) const;          // row top, or -1 when the track is not shown
    int ZeilenLinks(int spur) const;
    bool Sichtbar(int spur) const { return ZeilenY(spur) >= 0; }
    int ErsteSpur() const;                // SpurOffset
    void TaktZelle(int n, bool keinMarker);
    void LinealNeu();
    void SetRot(int takt);
    // The marker follows the playback (cursor, start bar, end): drawn there, no restart.
    void MarkerFolgt(int takt);
    void RotSetzen(int takt, bool neustart);
    // Playback starts at this bar: scroll it into view when it lies outside.
    void MarkerZeigen(int takt);
    void TaktAufNull();
    void AnpasseLpos();
    void SetHScroll();
    bool TaktKlick(const Klick& k);
    void LinealKlick(const Klick& k);  // command of S_Lineal
    void SelTa(int shift, int x, int y, int breite, int hoehe);
    void ScrollLinks();
    void ScrollRechts();
    void ScrollWiederholen();
    void ZumEnde();
    void SpurenScrollen(int schritt);     // Up and Down keys, the row buttons, the wheel
    void ZeilenNeu();
    // The rows show SpurOffset now: redraw them and bring their numbers, switches and knobs
    // (and the mixer's channels that follow them) to the tracks they show.
    void ZeilenUebernehmen();
    int SpurOffsetGrenze() const;         // the largest SpurOffset
    void SeiteScrollen(int takte);        // Page keys
    void LinealDoppelKlick(const Klick& k);
    // The mouse wheel (layout point, notches downwards or to the right): over the sample list
    // it scrolls the list by rows, over the tracks the rows, sideways the bars.
    void Rad(const Klick& k, int schritte, bool waagerecht);
    // Slider values 0..32767 from the control layer.
    void HScrollRegler(int wert);
    void VScrollRegler(int wert);
    void ListenRegler(int wert);
    // One 20 ms step: the requested list row or view position, then ZiehSchritt.
    void Tick();
    bool ListeScrollt() const;            // the list shows another row than requested
    void ListeUebernehmen();
    bool AnsichtAmZiel() const;           // the view shows the requested bar and track offset
    void AnsichtUebernehmen();
    void ZiehSchritt();                   // edge scrolling while dragging, held scroll buttons

    // ---- bar patterns of the drum track (takt_muster.cpp) ----
    std::array<std::int16_t, 16> TempMatrix{};
    void TaktNeu();
    void SetTaktLeds(int takt);
    void GetTaktLeds(int takt, int modus);

    // ---- editing (bearbeiten.cpp) ----
    void SpurDruck(const Klick& k, bool nurDrum);
    void SpurZiehen(const Klick& k);
    void SpurLoslassen(const Klick& k, bool nurDrum);
    void RadierDruck(const Klick& k);
    void RadierZiehen(const Klick& k);
    void RadierEnde();
    void LoeschenAus();
    void BloeckeVerschieben(int zielSpur, std::int32_t zielTick, bool verschieben);
    void RechteckMarkieren(int x1, int y1, int x2, int y2, bool zuerstLeeren);
    int SampleAblegen(int x, int y, int sampleNr, bool fein);

    // ---- files dragged from the desktop (datei_ablage.cpp); layout pixels of the pointer ----
    // The block picture of the dragged file (its path or address) appears under the pointer.
    void ZiehBildStarten(std::string ziehDatei, int x, int y);
    void ZiehBildFolgen(int x, int y);
    void ZiehBildAus();
    // The drop: every local file is registered as a user sample of group 12, the first is
    // placed under the picture in the arrangement scene, and the group lists are rebuilt.
    // Returns the first file's sample number (0: none registered).
    int DateienAblegen(const std::vector<std::string>& daten, int x, int y);
    void Kopieren(const std::string& name);
    void Ausschneiden(const std::string& name);
    void Einfuegen(const std::string& name, int zielSpur, std::int32_t versatz, bool danachLoeschen);
    void mixloesch(int frage);
    void MarkierteLoeschenFragen();       // Delete key and the bin button
    void Rueckgaengig();
    void Vorhoeren();                     // double click on a pressed sample

    // ---- sample list (sample_liste.cpp) ----
    void ListeZeichnen(int gruppe);
    void ListeDemarkieren();
    bool SampleKlick(const Klick& k);
    // Quick help over the list: Name + CR + Name2 of the item under a layout point, "" for an
    // item that shows no help, nullopt where there is no item.
    std::optional<std::string> ListenHilfeText(int x, int y);
    bool KontextKlick(const Klick& k);
    void KontextMenue(int x, int y);
    void SelSa(int shift, int x, int y, int breite, int hoehe);
    void msgname();
    void imloe();
    void ListeHoch();
    void ListeRunter();
    void SetVScroll();
    void ListeZiehen(const Klick& k);
    void ListeAblegen(const Klick& k);
    int ListenBreite(int sampleNr) const; // item width, capped at MaxBlockTakte bars
    void SButt() { ListeZeichnen(l.ListeGruppe); }

    // ---- floating pictures ----
    void SchwebeZeigen(Schwebebild& s, QRect r);
    void SchwebeVerbergen(Schwebebild& s);
    void SampiAus();
    // Takes both floating pictures off the surface while something draws under them.
    void SchwebeAb();
    void SchwebeAuf();

    int SpurNummerAus(int y) const;       // SpurDruck's track rule
    std::int32_t TickAus(int x) const { return static_cast<std::int32_t>((x - a.Links) / a.PixelProTick + a.ErsterTick); }

private:
    void schwebeMalen(Schwebebild& s);
    void schwebeWeg(Schwebebild& s);
    void startWiederholung(int richtung, int verzoegerung, bool ansicht);
    void zeiger(const std::string& form);
    void statusMix();
    int blockRenderBreite(int breite) const;
    int meldung(int textSlot, const std::string& mitte, int textSlot2, int titel, int stil);
    void spurFlag(int spur);
    void bloeckeDesSamplesLoeschen(int sampleNr, bool& entfernt);

    struct BildCache {
        QImage bild;
        int gruppe = -1;
        std::string name, name2;
        int breite = 0;
    };
    std::map<std::pair<int, bool>, BildCache> bildCache_;
    int letztesSample_ = -1;
    bool letzteMarkierung_ = false;
    int letzteGruppe_ = -1;
    const QImage* letztesBild_ = nullptr;
    QImage leer_;
    QImage textur_;
};

// Fills the screen's hooks that belong to the arrangement, the sample list and pre-listening,
// and registers the arrangement's part of the screen (its commands, scroll releases and keys).
// The shared hook szeneVorbereiten keeps its previous function.
void installiereAnordnung(Bildschirm& b, Anordnung& anordnung);

}  // namespace zelo
