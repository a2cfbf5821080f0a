#pragma once
// The program update: when the question is due, the update file's name per edition, its
// Ed25519 signature check and its start. The update program is trusted only through a
// detached signature made with the publisher's key; the public key is a setting.
//
// Threads: the main thread. Units: none.

#include <string>

namespace zelo {
struct EditionProfile;
}

namespace zelo::online {

// The question comes at the starts below 6 and at every 4th; never in the two editions
// without an online update (Special Edition 2, Brixa 4). `starts` counts this start.
bool UpdateFrageFaellig(const EditionProfile& profil, int starts);

// The edition's fixed update file name.
std::string UpdateDateiName(const EditionProfile& profil);

enum class Signatur { Gueltig, Fehlt, Ungueltig };

// Checks `datei` against the detached signature in `signaturDatei` (64 raw bytes) with the
// public key `schluessel` (32 bytes, written as base64 or as 64 hex digits).
Signatur SignaturPruefen(const std::string& datei, const std::string& signaturDatei, const std::string& schluessel);

// Makes the verified file executable for its owner only and starts it on its own, without a
// shell and without arguments, in its folder. False when it could not be started.
bool UpdateStarten(const std::string& datei);

}  // namespace zelo::online
