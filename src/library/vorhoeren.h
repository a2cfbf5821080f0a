#pragma once
// Pre-listening: one catalog sample (with a block's trims) or a wave file from disk played
// alone on track 0 through the engine's voices. It first silences whatever plays.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "library/catalog.h"
#include "base/subsysteme.h"
#include "base/edition.h"

namespace zelo {

// The parts of other subsystems a pre-listen touches. Empty hooks are skipped, and so are
// the effect preview, the drum machine and the scratch studio's fader (`Vorhoerer::subsysteme`)
// while their pointers are null.
struct VorhoerDienste {
    std::function<bool()> spielt;                          // the arrangement plays
    std::function<void(const std::string&)> AllStop;       // the general stop
    std::function<void()> StufeZuruecksetzen;              // output stage reset
    std::function<void()> SofortAus;                       // quick pre-listening off
    std::function<void()> EditorOeffnenAbbrechen;          // pending sample-editor opening
    std::function<void(bool warten)> Zeiger;
    std::function<void(int)> SchlafZaehler;                // main loop sleep counter
    std::function<void(int)> NeustartZaehler;
    // The missing-file message: (name, name2, file).
    std::function<void(const std::string&, const std::string&, const std::string&)> DateiFehlt;
    // Where a sample's sound lies; false when it has none.
    std::function<bool(int sampleNr, SampleSource&)> Quelle;
    std::function<void(int ms)> Pause;                     // default sleeps
    std::function<bool(const std::string&)> DateiExistiert; // default asks the file system
};

inline constexpr int kVorhoerSpur = 0;
inline constexpr int kVorhoerLautstaerke = 26214;
inline constexpr std::int64_t kVorhoerStart = 176223600;  // 999 seconds of output
inline constexpr int kDrumSampleVon = 7200;               // drum-machine samples: 7200..10199
inline constexpr int kDrumSampleBis = 10199;

class Vorhoerer {
public:
    Vorhoerer(Engine& engine, Katalog& katalog, const EditionProfile& profil, VorhoerDienste dienste = {});

    VorhoerDienste dienste;
    Subsysteme subsysteme;

    // The sample under the last press with its trims in ticks. False when nothing was played.
    bool Vorhoeren(int sampleNr, std::int32_t anfang, std::int32_t ende);
    // A wave file from disk through catalog entry 0's scratch role.
    void PlayWaveSample(const std::string& pfad);

    // The last request handed to the engine (tests and the sample preview).
    const PlayRequest& letzteAnfrage() const { return letzte_; }

private:
    void stillen();
    void starten();
    void pause(int ms);

    Engine& engine_;
    Katalog& katalog_;
    const EditionProfile& profil_;
    PlayRequest letzte_{};
};

}  // namespace zelo
