// The drum track holds one drum-pattern block per bar; the drum machine keeps the same per bar
// in its bar table. The step matrix of the matrix scene shows and edits the marker's bar.
#include "arrangement/view/anordnung.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo {

namespace {

std::string klein(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for non-ASCII letters.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// Loads the marker's bar once per change. LetzterTaktMuster is updated only while the matrix scene
// is active, so a bar reached in another scene is still loaded by the first call made after the
// matrix opens.
void Anordnung::TaktNeu()
{
    if (!b.SzeneAktiv(szene::Matrix)) return;
    if (v.RotTakt == v.LetzterTaktMuster) return;
    v.LetzterTaktMuster = v.RotTakt;
    SetTaktLeds(v.RotTakt);
}

void Anordnung::SetTaktLeds(int takt)
{
    if (takt < 0 || static_cast<std::size_t>(takt) >= dienste.TaktMuster.size()) return;
    const auto& zeile = dienste.TaktMuster[static_cast<std::size_t>(takt)];
    std::copy_n(zeile.begin(), 16, TempMatrix.begin());
    if (b.SzeneAktiv(szene::Matrix) && dienste.MatrixSetLeds) dienste.MatrixSetLeds(TempMatrix);
    if (b.zustand(obj::B_DrumLoop) == 1 && dienste.RDrum) dienste.RDrum("StartTakt", v.RotTakt, 0);
}

// Brings bar t, its catalogue pattern and its block on the last track into line. With modus 1 the
// stored steps are taken as they are and count as changed; otherwise the steps come from the
// matrix and are compared with the row.
void Anordnung::GetTaktLeds(int t, int modus)
{
    if (t < 0 || static_cast<std::size_t>(t) >= dienste.TaktMuster.size()) return;
    auto& zeile = dienste.TaktMuster[static_cast<std::size_t>(t)];
    bool geaendert = false, leer = false;
    if (modus == 1) {
        std::copy_n(zeile.begin(), 16, TempMatrix.begin());
        geaendert = true;
    } else {
        if (dienste.MatrixGetLeds) TempMatrix = dienste.MatrixGetLeds();
        for (int i = 0; i < 16; ++i)
            if (zeile[static_cast<std::size_t>(i)] != TempMatrix[static_cast<std::size_t>(i)]) {
                zeile[static_cast<std::size_t>(i)] = TempMatrix[static_cast<std::size_t>(i)];
                geaendert = true;
            }
        // Only steps read from the matrix can mark the bar as empty; with modus 1 a silent bar
        // still gets or keeps its block.
        leer = std::all_of(zeile.begin(), zeile.begin() + 16, [](std::int16_t w) { return w == 0; });
    }
    // Elements 0 to 15 of a row are the steps; element 16 is the catalogue number of the bar's
    // pattern, 0 for none.
    const int p = zeile[16];
    int benutzt = 0;
    if (!leer && p >= 1)
        for (const auto& z : dienste.TaktMuster) benutzt += z[16] == p;
    const Bereich& bereich = bib.bereiche[kBereichDrumMuster];
    // A pattern shared by several bars is not edited in place: if bars 3 and 7 both use it and bar
    // 3 changes, bar 3 gets a new entry and bar 7 keeps the old one. A pattern used once is
    // overwritten further down.
    if (!leer && (p == 0 || (geaendert && benutzt > 1))) {
        int n = 0;
        for (int i = bereich.Von; i < bereich.Bis; ++i)
            if (bib.katalog.gueltig(i) && bib.katalog[i].Quelle == 0) {
                n = i;
                break;
            }
        if (n > 0) {
            SampleInfo& e = bib.katalog[n];
            e.DrumMuster = TempMatrix;
            zeile[16] = static_cast<std::int16_t>(n);
            e.Breite = a.PixelProTakt;
            e.Takte = 1;
            e.Datei.clear();
            e.Quelle = kQuelleDrumMuster;
            const auto punkt = MixName.find('.');
            e.Name = MixName.empty() ? "Groove" : MixName.substr(0, punkt);
            // Patterns of the same name, ignoring case, are numbered on from the highest: with 1
            // and 3 present the new one becomes 4, so gaps are not refilled.
            int hoechste = 0;
            for (int i = bereich.Von; i <= bereich.Bis && bib.katalog.gueltig(i); ++i) {
                const SampleInfo& x = bib.katalog[i];
                if (i == n || x.Quelle == 0 || klein(x.Name) != klein(e.Name)) continue;
                hoechste = std::max(hoechste, std::atoi(x.Name2.c_str()));
            }
            e.Name2 = std::to_string(hoechste + 1);
            e.Stamm = 0;
            e.Gruppe = kDrumGruppe;
            bib.einstellungen.GeaendertFlag = true;
            // Bar t starts at track position t * 128, so bar 3 is at 384.
            if (sp.LetzteSpur() >= 0) sp.BlockSetzen(sp.LetzteSpur(), t * 128, n);
            if (!dienste.AufnahmeHaeltZurueck) ZSpuren();
            if (dienste.DrumListeNeu) dienste.DrumListeNeu();
        }
    }
    // Read again, because a new entry may have replaced the number held in p.
    const int muster = zeile[16];
    if (!leer && muster >= 1 && bib.katalog.gueltig(muster)) {
        bib.einstellungen.GeaendertFlag = true;
        bib.katalog[muster].DrumMuster = TempMatrix;
    }
    // An emptied bar loses its number and its block, while the catalogue entry keeps its last
    // steps for other bars that use it.
    if (leer && muster >= 1) {
        zeile[16] = 0;
        const int slot = sp.BlockAnPosition(sp.LetzteSpur(), t * 128, laengen);
        if (slot >= 0 && sp.BlockLoeschen(sp.LetzteSpur(), slot)) sp.SpurGeaendert(sp.LetzteSpur());
        ZSpuren();
    }
}

}  // namespace zelo
