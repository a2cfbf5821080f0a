// Recording into the drum machine: strikes land on the nearest sixteenth of the bar that is
// heard, and when recording stops they join the drum track as pattern blocks.
#include "drums/drum_maschine.h"

#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo::drums {

void DrumMaschine::DrumRec(int was)
{
    if (AufnahmeModus != 1) return;
    auto& a = *aufnahme_;
    if (was == 0) {
        for (AufnahmeZeile& z : a) z.fill(0);
        return;
    }
    if (was >= 1 && was <= kPads) {
        const std::int64_t start = haken.StartBytes ? haken.StartBytes() : 0;
        SchlagEintragen(AufnahmeSchritt(engine_.AGetTime(0), start, profil_.VierTaktSamples), was);
        return;
    }
    if (was != 17) return;
    if (haken.AufnahmeHaeltZurueck) haken.AufnahmeHaeltZurueck(true);
    auto& t = *takte_;
    for (int i = 0; i < kMusterTakte; ++i) {
        bool neu = false;
        for (int j = 0; j < kPads; ++j) {
            const std::int16_t w = a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (w == 0) continue;
            std::int16_t& ziel = t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            ziel = static_cast<std::int16_t>(ziel | w);
            neu = true;
        }
        if (neu && haken.GetTaktLeds) haken.GetTaktLeds(i, 1);
    }
    if (haken.AufnahmeHaeltZurueck) haken.AufnahmeHaeltZurueck(false);
    song_.spuren.SpurGeaendert(song_.spuren.LetzteSpur());
    if (haken.SpurenNeu) haken.SpurenNeu();
}

void DrumMaschine::SchlagEintragen(std::int64_t e, int pad)
{
    if (e < 0 || e / 16 >= kAufnahmeTakte || pad < 1 || pad > kPads) return;
    // Step 15 is the sign bit: setting it again leaves the word as it is.
    std::int16_t& w = (*aufnahme_)[static_cast<std::size_t>(e / 16)][static_cast<std::size_t>(pad - 1)];
    w = static_cast<std::int16_t>(static_cast<std::uint16_t>(w) | (1u << (e & 15)));
}

void DrumMaschine::AufnahmeStart()
{
    if (haken.AllStop) haken.AllStop();
    b_.setZustand(obj::B_Aufnahme, 1);
    metronomVorbereiten();
    AufnahmeModus = 1;
    DrumRec(0);
}

void DrumMaschine::AufnahmeEnde()
{
    if (AufnahmeModus != 1) return;
    DrumRec(17);
    AufnahmeModus = 0;
    b_.setZustand(obj::B_Aufnahme, 0);
}

}  // namespace zelo::drums
