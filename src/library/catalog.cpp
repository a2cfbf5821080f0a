/*
 * Keeps the table of numbered samples and the table of number ranges, measures wave files and
 * builds the library's file paths. The entry table gets its size once, from the edition, and the
 * later operations change entries in place. Paths are joined by plain concatenation, so each
 * folder must already end in a slash.
 */
#include "library/catalog.h"

#include <sndfile.h>

#include "base/arith.h"
#include "base/sichere_datei.h"
#include "engine/units.h"

namespace zelo {

// One element more than the highest number, because index 0 is unused: 21500 samples need 21501
// elements. A negative count gives a single element, so MaxSamples() is 0.
Katalog::Katalog(int maxSamples) : eintraege_(static_cast<std::size_t>(maxSamples < 0 ? 1 : maxSamples + 1)) {}

void Katalog::BreitenSetzen(int pixelProTakt)
{
    // 4 bars at 16 pixels per bar give a width of 64.
    for (auto& e : eintraege_) e.Breite = e.Takte * pixelProTakt;
}

void Katalog::leeren()
{
    for (auto& e : eintraege_) e = SampleInfo{};
}

void BereicheSetzen(Bereiche& bereiche, int maxSamples)
{
    // Indices not set below keep Von and Bis at 0 and so match only number 0, which is no valid
    // sample.
    bereiche = Bereiche{};
    auto setze = [&bereiche](int i, const char* name, int von, int bis) {
        bereiche[static_cast<std::size_t>(i)] = Bereich{name, von, bis};
    };
    setze(kBereichBibliothek, "", kBibliothekVon, kBibliothekBis);
    setze(kBereichVorgaenger, "", 2000, 7199);
    setze(kBereichDrumMuster, "", kDrumMusterVon, kDrumMusterBis);
    setze(kBereichNutzer, "", kNutzerVon, kNutzerBis);
    // With maxSamples below 13000 this range ends before it starts and matches nothing.
    setze(kBereichWeitere, "", kWeitereVon, maxSamples);
    // Ranges 10 to 16 lie inside the predecessor range, so number 3500 is in both range 3 and
    // range 11.
    setze(10, "Brixa Zelo", 2000, 3399);
    setze(11, "Brixa Zelo SK1", 3400, 3899);
    setze(12, "Brixa Zelo SK2", 3900, 4499);
    setze(13, "Brixa Zelo SK3", 4500, 5099);
    setze(14, "Brixa Zelo SK4", 5100, 5699);
    setze(15, "Brixa Zelo SK5", 5800, 6499);
    setze(16, "Brixa Zelo SK6", 6500, 7199);
}

bool InGruppe(const Bereiche& bereiche, int nummer, int bereich)
{
    if (bereich < 0 || bereich >= static_cast<int>(bereiche.size())) return false;
    const Bereich& b = bereiche[static_cast<std::size_t>(bereich)];
    return b.Von <= nummer && nummer <= b.Bis;
}

std::int64_t BibliothekDienste::WaveDauer(const std::string& pfad)
{
    // Only a regular file, opened without waiting (a FIFO of that name must not hang).
    const int fd = DatenDateiOeffnen(pfad);
    if (fd < 0) return 0;
    SF_INFO info{};
    SNDFILE* f = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);  // closes fd, also when it fails
    if (!f) return 0;
    sf_close(f);
    if (info.samplerate <= 0 || info.frames <= 0) return 0;
    // Bytes of the same duration as 44100 Hz 16-bit stereo; a sample longer than the engine
    // plays (a header claiming an absurd rate) has none.
    const double frames = static_cast<double>(info.frames) * 44100.0 / info.samplerate;
    // Compared as a double, before the conversion to an integer, so an absurd length cannot
    // overflow. 1000 frames at 22050 Hz become 2000 frames, or 8000 bytes.
    if (frames > static_cast<double>(kLongestSampleFrames)) return 0;
    return roundEven(frames) * 4;
}

// Edition, settings and services are held by reference and must outlive this object.
Bibliothek::Bibliothek(const EditionProfile& ed, Einstellungen& e, BibliothekDienste& d)
    : edition(ed), einstellungen(e), dienste(d), katalog(ed.MaxSamples)
{
}

std::string Bibliothek::ArchivDatei() const { return pfade.DatenPfad + "zsf/" + edition.BibliotheksKuerzel; }
std::string Bibliothek::MedienArchivDatei() const
{
    return pfade.MedienPfad + "zelo/zsf/" + edition.BibliotheksKuerzel;
}
std::string Bibliothek::NutzerKatalog() const { return pfade.WindowsPfad + edition.InfDatei; }
std::string Bibliothek::BibliotheksKatalog() const { return ArchivDatei() + ".inf"; }

std::string StandardArbeitsPfad(const BibliotheksPfade& pfade)
{
    return (pfade.MixWurzel.empty() ? pfade.WindowsPfad : pfade.MixWurzel) + "b_zelo3/";
}

}  // namespace zelo
