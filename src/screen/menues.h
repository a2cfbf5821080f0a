#pragma once
// The disk and web pop-up menus. The entries and what each one does are plain functions; the
// QMenu only shows them. The actions themselves belong to other subsystems and arrive as
// functions.

#include <QMenu>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen/texts.h"

namespace zelo {

inline constexpr int kMenueDisk = 1;
inline constexpr int kMenueWeb = 2;

struct MenueAktionen {
    std::function<void()> drumTastenLoeschen;
    // Disk menu.
    std::function<void()> mixLaden;
    std::function<void()> mixSpeichern;
    std::function<void()> waveImport;
    std::function<void()> waveExport;
    std::function<void()> aviExport;
    std::function<void()> audioGeraet;  // the audio device dialog; unset: no entry
    // Web menu.
    // The product's web page: its address (empty function: the language text's), the opener
    // (empty: the desktop's browser) answering whether a browser took it, and what the user is
    // told when none did.
    std::function<std::string()> webAdresse;
    std::function<bool(const std::string& adresse)> webOeffnen;
    std::function<void(const std::string& adresse)> keinBrowser;
    std::function<void()> archivOeffnen;   // stop everything, then the sound archive
    std::function<void()> webKnopfPassiv;  // B_Web passive, Zustand 0
};

// Captions of the entries: disk menu load, save, import, export and (except in Zelo Special
// Edition2) video export; web menu sound archive and the product's web page.
std::vector<std::string> MenueEintraege(int art, const TextTabellen& texte, bool istSE2);
// The product's web address with the web scheme in front when it has none.
std::string WebAdresse(const TextTabellen& texte);
std::string WebAdresse(std::string adresse);
// The chosen entry of the last opened menu.
void presetstart(int art, int nummer, const MenueAktionen& aktionen, const TextTabellen& texte);

// The owner of the pop-up menus (never shown itself).
class MenueFenster {
public:
    MenueFenster(const TextTabellen& texte, bool istSE2) : texte_(texte), istSE2_(istSE2) {}

    MenueAktionen aktionen;
    int Modus = 0;  // 0 none, 1 load a mix, 2 save a mix, 3 export a wave, 4 import a wave
    int Art = 0;    // kind of the last pop-up

    // Opens the menu of the kind at window pixel x, y of `fenster` (nullptr: screen pixels).
    // Returns the menu; it is shown without blocking and stays until the next call.
    QMenu* DiskMenue(int art, int x, int y, QWidget* fenster = nullptr, bool zeigen = true);
    QMenu* menue() const { return menue_.get(); }

private:
    const TextTabellen& texte_;
    bool istSE2_;
    std::unique_ptr<QMenu> menue_;
};

// The sample list's context menu: the groove generator entry, the four sort orders (exactly
// one checked), rename and delete.
struct ListenMenueAktionen {
    std::function<void()> hyper;
    std::function<void(int sortModus)> sortieren;  // 1 import, 2 alphabet, 4 harmony, 8 length
    std::function<void()> umbenennen;              // the rename dialog
    std::function<void()> loeschen;                // delete the selected library sample
};

class ListenMenue {
public:
    ListenMenue(const TextTabellen& texte);
    ListenMenueAktionen aktionen;
    int SortModus = 1;
    QMenu menue;
    QAction* hyper = nullptr;
    QAction* sortimport = nullptr;
    QAction* sortalpha = nullptr;
    QAction* sortharm = nullptr;
    QAction* sortlang = nullptr;
    QAction* samplename = nullptr;
    QAction* sampleloesch = nullptr;
    // Checks the entry of the mode and unchecks the other three.
    void sortWaehlen(int modus);
};

// Converts a dialog filter "Name (*.a)|*.a;*.b|..." into Qt's "Name (*.a *.b);;...".
std::string QtFilter(const std::string& filter);

}  // namespace zelo
