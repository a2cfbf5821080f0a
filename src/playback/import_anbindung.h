#pragma once
// The wave import on the skinned screen: the disk menu's import entry and Shift/Ctrl/Alt+I
// open the file dialog; every chosen file is registered as a user sample of group 12 (MP3
// data decoded into a wave beside it under the progress window), and the sound group page
// of group 12 shows them. Main thread only.
#include <functional>
#include <string>

#include "screen/bildschirm.h"
#include "screen/dialoge.h"

class QWidget;

namespace zelo {

struct ImportAnbindung {
    // Filled by the shell.
    // Registers a file as a user sample: number, 0 when not registered, -1 when cancelled.
    std::function<int(const std::string& pfad, const std::string& name, const std::string& name2)> Anmelden;
    std::function<void()> ListenNeu;        // group lists rebuilt and sorted, list scrolled to its top
    std::function<std::string()> ArbeitsPfad;  // where the first dialog opens
    // Decoding progress 0..1000; false when the user cancelled. Empty: the progress window.
    std::function<bool(int fortschritt)> Fortschritt;
    DateiDialoge* dialoge = nullptr;
    QWidget* fenster = nullptr;             // parent of the progress window

    std::string ImportOrdner;               // folder of the last import; empty: not yet
    int ImportNummer = 0;                   // number of the last registration
    std::string letzterFehler;              // why the last decoding failed (empty: it did not)

    // The import command.
    void WaveImport(Bildschirm& b);
    // MP3 data becomes the wave decoded beside it; pfad then names the wave. False when the
    // decoding failed or was cancelled (nothing is left behind then).
    bool Mp3Vorbereiten(std::string& pfad);

    TeilVerbindung bildschirmTeil;          // the import key (installiereImport)
};

// Takes the import key of the screen (it reaches the parts after the mix commands).
void installiereImport(Bildschirm& b, ImportAnbindung& anbindung);

}  // namespace zelo
