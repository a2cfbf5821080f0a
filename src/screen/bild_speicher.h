#pragma once
// The pictures the screens draw from, by handle: `ALoad` reads a picture file by its
// content (the files carry no extension), `AClose` frees it. Handle 0 is "no picture".

#include <QImage>

#include <map>
#include <string>

#include "screen/seiten_datei.h"

namespace zelo {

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

private:
    std::map<int, QImage> bilder_;
    int naechster_ = 1;
};

}  // namespace zelo
