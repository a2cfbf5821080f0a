#pragma once
// One level of undo: before a destructive edit the whole arrangement is written as a mix
// file (without waves) into the private temporary folder; undo reads it back.

#include <string>

#include "mixfile/mixfile.h"

namespace zelo {

inline constexpr char kUndoDateiName[] = "K7JUNDO.TMP";

// Creates (or checks) the folder below `basis` for the program's fixed-name temporary files:
// owned by the user, mode 0700, not a symbolic link. Returns it with a trailing "/", or an
// empty text when no such folder can be had.
std::string PrivatenTempOrdnerAnlegen(const std::string& basis);

class Undo {
public:
    // tempPfad is the private temporary folder. The undo also becomes the clearing step of the
    // predecessor reader: an old mix saves the undo state before it clears the arrangement.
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
