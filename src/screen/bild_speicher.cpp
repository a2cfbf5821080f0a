#include "screen/bild_speicher.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "base/sichere_datei.h"

namespace zelo {

QImage bildAusDatei(const std::string& pfad)
{
    // The bytes come through the data-file open, which refuses a pipe or device instead of
    // waiting on it; the format is taken from the content.
    std::string daten;
    if (!DateiLesen(pfad, daten)) return {};
    QByteArray bytes = QByteArray::fromRawData(daten.data(), static_cast<qsizetype>(daten.size()));
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::ReadOnly);
    QImageReader reader(&puffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

BildRecord BildSpeicher::ALoad(const std::string& pfad)
{
    // A file changed since it was decoded (other size or time) is read again.
    std::error_code ec;
    const std::uintmax_t groesse = std::filesystem::file_size(pfad, ec);
    const auto zeit = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(pfad, ec);
    if (!ec) {
        const auto it = cache_.find(pfad);
        if (it != cache_.end() && it->second.groesse == groesse && it->second.zeit == zeit)
            return aufnehmen(it->second.bild, pfad);
    }
    QImage bild;
    if (!vorlauf_.nehmen(pfad, bild)) bild = bildAusDatei(pfad);
    if (bild.isNull()) {
        cache_.erase(pfad);
        BildRecord leer;
        leer.pfad = pfad;
        return leer;
    }
    if (bild.format() != QImage::Format_RGB32) bild = bild.convertToFormat(QImage::Format_RGB32);
    if (!ec) cache_[pfad] = Gespeichert{groesse, zeit, bild};
    return aufnehmen(std::move(bild), pfad);
}

BildRecord BildSpeicher::aufnehmen(QImage bild, const std::string& pfad)
{
    BildRecord rec;
    rec.pfad = pfad;
    if (bild.isNull()) return rec;
    // One pixel format for every drawing path: the fade mixture reads 32-bit pixels.
    if (bild.format() != QImage::Format_RGB32) bild = bild.convertToFormat(QImage::Format_RGB32);
    rec.handle = naechster_++;
    rec.breite = bild.width();
    rec.hoehe = bild.height();
    bilder_.emplace(rec.handle, std::move(bild));
    return rec;
}

void BildSpeicher::AClose(int handle) { bilder_.erase(handle); }

const QImage* BildSpeicher::bild(int handle) const
{
    const auto it = bilder_.find(handle);
    return it == bilder_.end() ? nullptr : &it->second;
}

}  // namespace zelo
