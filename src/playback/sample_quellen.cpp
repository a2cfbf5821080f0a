#include "playback/sample_quellen.h"

#include <string>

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
    if (!h.offen()) return false;
    if (std::int64_t(s->ArchivPos) + s->ArchivLaenge > h.laenge) return false;
    // The engine reads by path on its own worker; the open handle stays the one the code chose.
    quelle = SampleSource{"/proc/self/fd/" + std::to_string(h.fd), s->ArchivPos, s->ArchivLaenge};
    return true;
}

}  // namespace zelo
