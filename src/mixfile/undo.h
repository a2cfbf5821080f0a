#pragma once
// One level of undo: before a destructive edit the whole arrangement is written as a mix
// file (without waves) into the private temporary folder; undo reads it back.

#include <string>

#include "mixfile/mixfile.h"

namespace zelo {

inline constexpr char kUndoDateiName[] = "K7JUNDO.TMP";

class Undo {
public:
    // tempPfad is the private temporary folder (privaterTempOrdner of the shell: owned by the
    // user, mode 0700, never a symbolic link); empty when there is none. The undo also becomes
    // the clearing step of the predecessor reader: an old mix saves the undo state before it
    // clears the arrangement.
    Undo(std::string tempPfad, MixKontext& kontext);

    std::string Datei() const;
    bool UndoSichern(const Song& song);
    // Without a snapshot nothing happens (false). A restored arrangement counts as unsaved.
    bool UndoAusfuehren(Song& song);

private:
    std::string tempPfad_;
    MixKontext& kontext_;
};

}  // namespace zelo
