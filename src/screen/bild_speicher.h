#pragma once
// The pictures the screens draw from, by handle: `ALoad` reads a picture file by its
// content (the files carry no extension), `AClose` frees it. Handle 0 is "no picture".
// Decoded pictures are kept by path (with the file's size and time) so that a scene switch,
// which loads its background and source pictures again, does not decode them again; a
// handle shares the decoded pixels, which no one draws into.

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "screen/bild_vorlauf.h"
#include "screen/seiten_datei.h"

namespace zelo {

// A picture file decoded by its content; a null image when it cannot be read or is not a
// regular file. Any thread.
QImage bildAusDatei(const std::string& pfad);

class BildSpeicher {
public:
    // The picture as a record; handle 0 (and size 0) when the file cannot be read.
    BildRecord ALoad(const std::string& pfad);
    // Takes an image already in memory (tests, generated pictures).
    BildRecord aufnehmen(QImage bild, const std::string& pfad = {});
    void AClose(int handle);
    const QImage* bild(int handle) const;
    int anzahl() const { return static_cast<int>(bilder_.size()); }

    BildLader lader() { return [this](const std::string& p) { return ALoad(p); }; }

    // Decoded pictures kept for later loads; `leeren` forgets them.
    int zwischengespeichert() const { return static_cast<int>(cache_.size()); }
    void leeren() { cache_.clear(); }
    // Starts decoding a picture file on a worker; a later ALoad of it takes the result.
    void vorladen(const std::string& pfad)
    {
        if (!cache_.count(pfad)) vorlauf_.vormerken(pfad);
    }
    bool vorlaufFertig() const { return vorlauf_.fertig(); }

private:
    struct Gespeichert {
        std::uintmax_t groesse = 0;
        std::filesystem::file_time_type zeit{};
        QImage bild;
    };
    std::map<int, QImage> bilder_;
    std::map<std::string, Gespeichert> cache_;
    int naechster_ = 1;
    BildVorlauf vorlauf_;
};

}  // namespace zelo
