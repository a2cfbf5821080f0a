#include "library/vorhoeren.h"

#include "drums/drum_dienst.h"
#include "effects/effekt_dienst.h"
#include "studios/studio_dienst.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace zelo {

namespace {

template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

// Halves to the even neighbour, as every conversion of a fraction here.
std::int64_t rundeGerade(double x)
{
    return static_cast<std::int64_t>(std::nearbyint(x));
}

}  // namespace

Vorhoerer::Vorhoerer(Engine& engine, Katalog& katalog, const EditionProfile& profil, VorhoerDienste d)
    : dienste(std::move(d)), engine_(engine), katalog_(katalog), profil_(profil)
{
}

void Vorhoerer::pause(int ms)
{
    if (dienste.Pause) dienste.Pause(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Vorhoerer::stillen()
{
    rufe(dienste.SchlafZaehler, 24);
    rufe(dienste.Zeiger, true);
    rufe(dienste.EditorOeffnenAbbrechen);
    rufe(dienste.SofortAus);
    if (subsysteme.effekte) subsysteme.effekte->Effektstop("immer");
    rufe(dienste.NeustartZaehler, 0);
    if (dienste.spielt && dienste.spielt()) rufe(dienste.AllStop, std::string("Normal"));
    else engine_.AStop();
    rufe(dienste.StufeZuruecksetzen);
    engine_.AMitte(kVorhoerSpur, 128);
    engine_.RWaveParam(60 + kVorhoerSpur, kVorhoerLautstaerke);
}

void Vorhoerer::starten()
{
    engine_.ASetFader(0, 0);
    pause(20);
    engine_.AStart(kVorhoerStart);
    pause(20);
    rufe(dienste.Zeiger, false);
}

bool Vorhoerer::Vorhoeren(int sampleNr, std::int32_t anfang, std::int32_t ende)
{
    const SampleInfo* s = katalog_.finden(sampleNr);
    if (!s || !s->belegt()) return false;
    stillen();
    if (sampleNr >= kDrumSampleVon && sampleNr <= kDrumSampleBis) {
        drums::DrumDienst* drums = subsysteme.drums;
        if (drums) {
            drums->DrumStop();
            drums->DrumVorschau(sampleNr);
        }
        rufe(dienste.Zeiger, false);
        return drums != nullptr;
    }
    engine_.REffekt("DrumMute", 1);
    engine_.RWaveParam(60 + kVorhoerSpur, kVorhoerLautstaerke);
    const double bytesProTick = static_cast<double>(profil_.VierTaktSamples) / 128.0;
    const std::int64_t laenge = std::int64_t(s->Takte) * profil_.VierTaktSamples;
    const std::int64_t dauer = rundeGerade(static_cast<double>(laenge) - (double(anfang) + double(ende)) * bytesProTick);
    const std::int64_t versatz = rundeGerade(double(anfang) * bytesProTick);
    if (s->Quelle == kQuelleDatei) {
        const bool da = dienste.DateiExistiert ? dienste.DateiExistiert(s->Datei)
                                               : (!s->Datei.empty() && std::filesystem::exists(s->Datei));
        if (!da) {
            rufe(dienste.DateiFehlt, s->Name, s->Name2, s->Datei);
            rufe(dienste.Zeiger, false);
            return false;
        }
    }
    PlayRequest r;
    r.sampleNumber = sampleNr;
    if (!dienste.Quelle || !dienste.Quelle(sampleNr, r.source)) {
        rufe(dienste.Zeiger, false);
        return false;
    }
    r.track = kVorhoerSpur;
    r.position = 0;
    r.duration = dauer;
    r.offset = versatz;
    // Block volume 0 is the neutral level: engine volume 256, scaled by the scratch studio's factor.
    int v = 256;
    const int promille = subsysteme.studios ? subsysteme.studios->FaderFaktor() : 1000;
    if (promille < 1000) v = static_cast<int>(rundeGerade(v * promille / 1000.0));
    r.volume = std::max(0, std::min(512, v));
    engine_.APlay(r);
    letzte_ = r;
    starten();
    return true;
}

void Vorhoerer::PlayWaveSample(const std::string& pfad)
{
    if (subsysteme.drums) subsysteme.drums->DrumStop();
    engine_.AStop();
    rufe(dienste.StufeZuruecksetzen);
    engine_.AMitte(kVorhoerSpur, 128);
    engine_.RWaveParam(60 + kVorhoerSpur, kVorhoerLautstaerke);
    engine_.REffekt("DrumMute", 1);
    PlayRequest r;
    r.sampleNumber = 0;
    r.source = SampleSource{pfad, 0, 0};
    r.track = kVorhoerSpur;
    r.volume = 256;
    engine_.APlay(r);
    letzte_ = r;
    engine_.ASetFader(0, 0);
    pause(20);
    engine_.AStart(kVorhoerStart);
}

}  // namespace zelo
