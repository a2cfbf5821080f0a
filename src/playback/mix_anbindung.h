#pragma once
// Connects the mix commands, the wave export, the disk and web menus and the help window to
// the skinned screen: the menu buttons, the help button and the keys for load, save and
// export. Everything not handled here goes on to the next part of the screen.

#include <functional>
#include <memory>
#include <string>

#include "playback/export.h"
#include "playback/mix_befehle.h"
#include "screen/bildschirm.h"
#include "screen/dialoge.h"
#include "screen/menues.h"

class QWidget;

namespace zelo {

struct MixAnbindung {
    MixAnbindung(Bildschirm& b, MixBefehle& befehle, Wiedergabe& w, MixBefehlZustand& zustand, MixDienste& dienste);

    Bildschirm& b;
    MixBefehle& befehle;
    Wiedergabe& w;
    MixBefehlZustand& zustand;
    MixDienste& dienste;
    MenueFenster menues;
    DateiDialoge dialoge;
    ExportDienste export_;
    HilfeDienste hilfe;
    bool* quickHilfe = nullptr;          // the catalog's QuickHilfe
    Einstellungen* einstellungen = nullptr;
    DialogZeigen hilfeZeigen;            // tests answer the help window here
    QWidget* fenster = nullptr;          // the main window: menus open at its pixels
    TeilVerbindung bildschirmTeil;       // the menu and help buttons and the keys (installiereMixBefehle)

    // The export command: asks for the file and starts the render, which the main-loop ticks
    // carry on.
    ExportStart ExportBefehl();
    void HilfeBefehl();
};

// Fills the dialogs of the mix commands, the menu buttons (B_Web and B_Disk), the help button
// (B_Hilfe) and the load, save and export keys of the screen. The shell calls it
// once after the screen, the playback and the mix commands exist.
void installiereMixBefehle(Bildschirm& b, MixAnbindung& anbindung);

}  // namespace zelo
