#pragma once
// The settings of the effect chain as plain values, apart from the processing: what the effect
// studio's members and the drum renderer's setters receive, each in its own range (0..1000 unless
// noted). Plain data: any thread may build one; the chain takes a copy (effects/effekt_kette.h).

#include <array>

namespace zelo::effects {

struct EffektEinstellungen {
    static constexpr int kBaender = 10;

    // Equalizer: band levels 0..1000, 500 = 0 dB, 0 = -12 dB, 1000 = +12 dB.
    bool eq = false;
    std::array<int, kBaender> eqBaender{500, 500, 500, 500, 500, 500, 500, 500, 500, 500};

    // Overdrive: filter 0..1000 (post low-pass 500 Hz..16 kHz), drive 0..1000 (pre-gain 1..30).
    bool over = false;
    int overFilter = 1000;
    int overDrive = 0;

    // Echo: type 1..5 (plain, ping-pong, dotted, triplet, multi-tap); the time is a note division
    // (32, 16, 4, 2, 1) of the tempo in BPM; feedback 0..1000 (0..0.9), volume 0..1000 (wet 0..1).
    bool echo = false;
    int echoTyp = 1;
    int echoTempo = 140;
    int echoTeilung = 4;
    int echoFeedback = 500;
    int echoVolume = 500;

    // Reverb: colour 0..4, pre-delay 0..8000 frames, time 0..800 (decay 0.1..8 s), volume 0..1000.
    bool hall = false;
    int hallTyp = 0;
    int hallPre = 0;
    int hallZeit = 100;
    int hallVolume = 500;

    // Chorus: colour 0..1000 (speed and depth), volume 0..1000 (wet share).
    bool chorus = false;
    int chorusFarbe = 500;
    int chorusVolume = 500;

    // Mid sweep: range 0..1000 (0..3 octaves either side), gain 0..1000 (resonance),
    // speed 0..1000 (0.05..5 Hz).
    bool midsweep = false;
    int midsweepRange = 500;
    int midsweepGain = 500;
    int midsweepSpeed = 500;

    // Transposition 0..1000 (500 = none; see halbtoene), effect volume 0..1000 (500 = unity).
    int transposition = 500;
    int effektVolume = 500;

    // Every value clamped to its range; an echo or reverb type out of range means the first type,
    // a tempo outside 50..300 BPM means 140, a division not in {32, 16, 4, 2, 1} means 4.
    EffektEinstellungen geklemmt() const;
};

// Transposition value 0..1000 to semitones -12..+12 (rounded half up, so 500 is 0).
int halbtoene(int transposition);
// The transposition value that gives `semitones` (-12..+12) exactly.
int transpositionFuerHalbtoene(int semitones);
// The echo time fader 0..1000 to its note division: 32, 16, 4, 2 or 1.
int echoTeilungAusRegler(int fader);
// Echo delay of one repeat in frames at 44100 Hz: 240 / (tempo x division) seconds.
double echoVerzoegerung(int tempo, int teilung);
// Reverb time 0..800 to the decay time to -60 dB in seconds, 0.1..8.
double hallSekunden(int hallZeit);

}  // namespace zelo::effects
