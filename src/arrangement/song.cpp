/*
 * Resets a song's blocks and mixer values in place and leaves tempo, names, pads and the other
 * drum master fields as they were; the clearing of blocks is left to Spuren.
 */
#include "arrangement/song.h"

namespace zelo {

void MixDatenLoeschen(Song& song)
{
    Spuren& s = song.spuren;
    s.SpurenLeeren();
    s.MixGeaendert = false;
    for (int i = 0; i < 32 && i < static_cast<int>(s.SpurVolumen.size()); ++i)
        s.SpurVolumen[static_cast<std::size_t>(i)] = kSpurVolumenStandard;
    for (int t = 0; t <= s.SpurZahlNutzbar(); ++t) {
        const auto u = static_cast<std::size_t>(t);
        s.SpurPan[u] = kSpurPanMitte;
        s.SpurStumm[u] = 0;
        s.SpurSolo[u] = 0;
    }
    song.DrumMaster.Volume = kDrumVolumenStandard;
}

}  // namespace zelo
