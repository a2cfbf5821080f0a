/*
 * Keeps one snapshot by writing the song as a mix file and reading it back; the constructor also
 * hooks the saving step into the shared context.
 */
#include "mixfile/undo.h"

#include <sys/stat.h>

namespace zelo {

Undo::Undo(std::string tempPfad, MixKontext& kontext) : tempPfad_(std::move(tempPfad)), kontext_(kontext)
{
    if (!tempPfad_.empty() && tempPfad_.back() != '/') tempPfad_ += '/';
    // The lambda holds this, so the object must outlive every call of the hook.
    kontext_.VorDemLeeren = [this](Song& song) { UndoSichern(song); };
}

std::string Undo::Datei() const { return tempPfad_ + kUndoDateiName; }

bool Undo::UndoSichern(const Song& song)
{
    if (tempPfad_.empty()) return false;
    return MixSchreiben(Datei(), 0, song, kontext_);
}

bool Undo::UndoAusfuehren(Song& song)
{
    struct stat st {};
    if (tempPfad_.empty() || ::stat(Datei().c_str(), &st) != 0) return false;
    // Reading an undo file never clears the arrangement through the undo itself.
    auto hook = std::move(kontext_.VorDemLeeren);
    kontext_.VorDemLeeren = nullptr;
    const bool ok = MixLesen(Datei(), "", song, kontext_);
    // The hook goes back whether or not the read succeeded.
    kontext_.VorDemLeeren = std::move(hook);
    song.spuren.MixGeaendert = true;
    song.spuren.AlleSpurenNeu();
    return ok;
}

}  // namespace zelo
