/*
 * Turns a sample number into a source the engine can read: the entry's own file, or a slice of an
 * already open archive. QuelleFuer notes archive problems through merken, and FehlendeArchive
 * hands them out and empties the list.
 */
#include "playback/sample_quellen.h"

#include <string>
#include <utility>

namespace zelo {

bool KatalogQuellen::QuelleFuer(int sampleNr, SampleSource& quelle) const
{
    const SampleInfo* s = katalog_.finden(sampleNr);
    if (!s || !s->belegt()) return false;
    if (s->Quelle == kQuelleDatei) {
        if (s->Datei.empty()) return false;
        quelle = SampleSource{s->Datei, 0, 0};
        return true;
    }
    if (s->Quelle == kQuelleDrumMuster || s->ArchivLaenge <= 0 || s->ArchivPos < 0) return false;
    const ArchivHandle h = archive_.HandleFuer(s->Quelle);
    if (!h.offen()) {
        merken(h.pfad.empty() ? "the sound library archive of sample " + std::to_string(sampleNr) + " is not installed"
                              : "the sound library archive " + h.pfad + " is missing or not readable");
        return false;
    }
    // Added in 64 bits, so a large position and length cannot overflow and slip past the check.
    if (std::int64_t(s->ArchivPos) + s->ArchivLaenge > h.laenge) {
        merken("the sound library archive " + h.pfad + " is damaged: it is shorter than its catalog says");
        return false;
    }
    // The engine reads by path on its own worker; the open handle stays the one the code chose.
    quelle = SampleSource{"/proc/self/fd/" + std::to_string(h.fd), s->ArchivPos, s->ArchivLaenge};
    return true;
}

void KatalogQuellen::merken(std::string text) const
{
    // gemerkt_ is not emptied, so a problem already handed out is not reported again by this
    // object.
    if (gemerkt_.insert(text).second) neu_.push_back(std::move(text));
}

std::vector<std::string> KatalogQuellen::FehlendeArchive() const { return std::exchange(neu_, {}); }

}  // namespace zelo
