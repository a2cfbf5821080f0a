#pragma once
// What the rest of the program asks of the online services: the update at start-up, the sound
// archive's window ("archiv on", "archiv off") and the downloads of web items dropped on the
// arrangement. Callers reach it through `Subsysteme::online` (base/subsysteme.h) and skip the
// call while that pointer is null.
//
// Units: none; the services find their addresses in the installation's settings.
//
// Threads: every method is called from the main (user-interface) thread.
// Owner: the application object creates the online services and keeps them for the whole run.

#include <string>

namespace zelo::online {

class OnlineDienst {
public:
    virtual ~OnlineDienst() = default;

    // Start-up: the update window starts its timer, which asks the update question when due.
    virtual void OnlineFenster() = 0;
    // Library activation: this start's count; it decides whether the update question is due.
    virtual void UpdatePruefungSetzen(int startZaehler) = 0;
    // The archive window's studio-window commands, "archiv on" and "archiv off" (any case);
    // every other command is ignored.
    virtual void ArchivFenster(const std::string& befehl) = 0;
    // Downloads a dropped web sound into the web sound folder behind the modal progress window.
    // Returns the stored file's path, or empty when the address names no sound file or the
    // download failed.
    virtual std::string WebSoundHolen(const std::string& adresse) = 0;
    // Quitting: a running download is aborted.
    virtual void DownloadAbbrechen() = 0;
};

}  // namespace zelo::online
