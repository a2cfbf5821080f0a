// The drum machine in the engine: the sequencer in free run, following playback and in the
// export; swing, the drum bus, stop, live table changes, the metronome; pad rendering and the
// refusal of pad files outside the temporary folder; the file player's cut fade. Measured on
// the samples the engine produces (AudioMode::Manual, processAudioBlock; the export through
// the output stage in file mode).
#include "engine_test_util.h"

#include "engine/sample_store.h"
#include "engine/units.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace zelo {
using namespace zelo::test;

namespace {

constexpr std::int64_t kTakt140 = 302400;  // bytes of a bar at 140 BPM
constexpr std::int64_t kTaktFrames = 75600;
constexpr float kSchwelle = 0.001f;        // -60 dB

// A short hit that starts at full height: 3000 frames of a falling 440 Hz cosine.
Sound schlag(std::int64_t frames = 3000, float hoehe = 0.5f)
{
    Sound s;
    s.samples.resize(size_t(2 * frames));
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = double(i) / 44100.0;
        const float v = float(hoehe * std::cos(2 * M_PI * 440.0 * t) * std::exp(-t / 0.02));
        s.samples[size_t(2 * i)] = s.samples[size_t(2 * i + 1)] = v;
    }
    return s;
}

struct DrumRig {
    TempFolder folder;
    std::unique_ptr<Engine> e;
    std::unique_ptr<OutputStage> stage;
    std::vector<std::int16_t> takte = std::vector<std::int16_t>(1003 * 17, 0);
    std::array<std::int64_t, 103> loops{};

    DrumRig()
    {
        EngineOptions options;
        options.tempDir = folder.path().string();
        options.audio = AudioMode::Manual;
        e = std::make_unique<Engine>(options);
        stage = std::make_unique<OutputStage>(*e);
        e->ATyp(4);
        e->RpDrum("Adrum", takte.data(), 0);
        e->RpDrum("Ldrum", loops.data(), 0);
    }

    // Renders a sound into pad p's file with the settings sent before.
    void pad(int p, const Sound& klang)
    {
        const std::string quelle = folder.file("quelle" + std::to_string(p) + ".wav");
        writeSound(quelle, klang, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        ASSERT_EQ(e->RWavToTemp(SampleSource{quelle, 0, 0}, e->AGetString(p + 2), p, 1), 1);
    }

    void setze(int takt, int pad, int schritt)
    {
        auto& w = takte[size_t(takt * 17 + pad - 1)];
        w = std::int16_t(std::uint16_t(w) | (1u << schritt));
    }

    // Runs audio callbacks of 512 frames and returns what they produced.
    Sound spielen(std::int64_t frames)
    {
        Sound s;
        std::vector<std::int16_t> block(2 * 512);
        while (s.frames() < frames) {
            e->processAudioBlock(block.data(), 512);
            for (std::int16_t x : block) s.samples.push_back(sampleFromInt16(x));
        }
        s.samples.resize(size_t(2 * frames));
        return s;
    }

    // The arrangement's playback (or its export) from the start with the drum machine following it.
    void folgenStarten()
    {
        e->AStop();
        e->RDrum("DrumPreload", 0, 0);
        e->AStart(std::int64_t(1) << 40);
        stage->start();
    }

    Sound exportieren(std::int64_t frames)
    {
        e->AStop();
        e->RDrum("DrumPreload", 0, 0);
        e->AStart(std::int64_t(1) << 40);
        const std::string ziel = folder.file("export.wav");
        EXPECT_TRUE(renderToFile(*e, *stage, ziel, framesToBytes(frames)));
        return readSound(ziel);
    }
};

// Frames where the sound rises above -60 dB after at least `pause` frames below it.
std::vector<std::int64_t> einsaetze(const Sound& s, std::int64_t pause = 1000)
{
    std::vector<std::int64_t> r;
    std::int64_t still = pause;
    for (std::int64_t i = 0; i < s.frames(); ++i) {
        const bool laut = std::abs(s.at(i, 0)) > kSchwelle || std::abs(s.at(i, 1)) > kSchwelle;
        if (laut && still >= pause) r.push_back(i);
        still = laut ? 0 : still + 1;
    }
    return r;
}

void erwarteEinsaetze(const std::vector<std::int64_t>& ist, const std::vector<std::int64_t>& soll)
{
    ASSERT_EQ(ist.size(), soll.size()) << "onsets found: " << ::testing::PrintToString(ist);
    for (size_t i = 0; i < soll.size(); ++i) EXPECT_NEAR(double(ist[i]), double(soll[i]), 2.0) << "onset " << i;
}

double spitze(const Sound& s, int kanal, std::int64_t von, std::int64_t bis)
{
    double m = 0;
    for (std::int64_t i = von; i < std::min(bis, s.frames()); ++i) m = std::max(m, double(std::abs(s.at(i, kanal))));
    return m;
}

// Frequency by counting rising zero crossings.
double frequenz(const Sound& s, int kanal)
{
    int n = 0;
    std::int64_t erster = -1, letzter = -1;
    for (std::int64_t i = 1; i < s.frames(); ++i) {
        if (s.at(i - 1, kanal) < 0 && s.at(i, kanal) >= 0) {
            if (erster < 0) erster = i;
            letzter = i;
            ++n;
        }
    }
    return n > 1 ? 44100.0 * (n - 1) / double(letzter - erster) : 0.0;
}

enum class Art { Frei, Folgen, Export };

Sound laufen(DrumRig& rig, Art art, std::int64_t frames)
{
    switch (art) {
    case Art::Frei:
        rig.e->RDrum("DrumPlayStart", 0, 0);
        return rig.spielen(frames);
    case Art::Folgen:
        rig.folgenStarten();
        return rig.spielen(frames);
    case Art::Export: break;
    }
    return rig.exportieren(frames);
}

}  // namespace

TEST(EngineDrums, StepsSoundAtTheirFramesInFreeRunPlaybackAndExport)
{
    // Pad 1 on steps 0, 4, 8, 12 of bar 1 and step 15 (the sign bit) of bar 2, from bar 1 at 140 BPM.
    for (Art art : {Art::Frei, Art::Folgen, Art::Export}) {
        SCOPED_TRACE(int(art));
        DrumRig rig;
        rig.pad(1, schlag());
        for (int s : {0, 4, 8, 12}) rig.setze(1, 1, s);
        rig.setze(2, 1, 15);
        ASSERT_LT(rig.takte[2 * 17], 0);
        rig.e->RDrum("AnfangsTakt", 1, 0);
        rig.e->RDrum("Loop", 0, 0);
        const Sound out = laufen(rig, art, 3 * kTaktFrames);
        erwarteEinsaetze(einsaetze(out), {0, 18900, 37800, 56700, 146475});
    }
}

TEST(EngineDrums, RepeatsOfTheLoopTableAndTheLoopedBar)
{
    struct Fall {
        Art art;
        int loop;
        std::vector<std::int64_t> soll;
    };
    const Fall faelle[] = {
        // The arrangement repeats bars 1..2 from byte 2 bars on: the loop table names that byte.
        {Art::Folgen, 0, {0, 18900, 37800, 56700, 146475, 151200, 170100, 189000, 207900, 297675}},
        {Art::Export, 0, {0, 18900, 37800, 56700, 146475, 151200, 170100, 189000, 207900, 297675}},
        // Free run with the loop on repeats bar "StartTakt".
        {Art::Frei, 1, {0, 18900, 37800, 56700, 75600, 94500, 113400, 132300, 151200, 170100, 189000, 207900,
                        226800, 245700, 264600, 283500}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.art));
        DrumRig rig;
        rig.pad(1, schlag());
        for (int s : {0, 4, 8, 12}) rig.setze(1, 1, s);
        rig.setze(2, 1, 15);
        rig.loops[1] = 2 * kTakt140;
        rig.e->RDrum("AnfangsTakt", 1, 0);
        rig.e->RDrum("LoopLinks", 1, 0);
        rig.e->RDrum("Loop", f.loop, 0);
        const Sound out = laufen(rig, f.art, 4 * kTaktFrames);
        erwarteEinsaetze(einsaetze(out), f.soll);
    }
}

TEST(EngineDrums, SwingMovesOddStepsLateBy206Of500OfAStep)
{
    // 90 BPM ("Norvik Style Zelo"): a step is 7350 frames; swing adds 7350 * 206 / 500 = 3028.2.
    struct Fall {
        int swing;
        std::vector<std::int64_t> soll;
    };
    for (const Fall& f : {Fall{0, {0, 7350, 14700, 22050}}, Fall{1, {0, 10378, 14700, 25078}}}) {
        DrumRig rig;
        rig.e->ATyp(210);
        rig.e->ATyp(4);
        rig.pad(1, schlag(2000));
        for (int s : {0, 1, 2, 3}) rig.setze(0, 1, s);
        rig.e->RDrum("DSwing", f.swing, 0);
        const Sound out = laufen(rig, Art::Export, 30000);
        erwarteEinsaetze(einsaetze(out, 500), f.soll);
    }
}

TEST(EngineDrums, ANewHitCutsThePreviousOneWithAShortFade)
{
    DrumRig rig;
    rig.pad(1, constantSound(20000, 0.25f, 0.25f));
    rig.setze(0, 1, 0);
    rig.setze(0, 1, 1);
    const Sound out = laufen(rig, Art::Frei, 10000);
    EXPECT_NEAR(out.at(4000, 0), 0.25, 1e-3);
    EXPECT_NEAR(out.at(4725, 0), 0.5, 2e-2);        // both while the old one fades
    EXPECT_NEAR(out.at(4725 + 44, 0), 0.375, 2e-2);  // half way through the 2 ms fade
    EXPECT_NEAR(out.at(4725 + 100, 0), 0.25, 1e-3);  // then only the new hit
}

TEST(EngineDrums, StopIsSilentWithinOneCallback)
{
    struct Fall {
        const char* start;
        const char* stop;
    };
    for (const Fall& f : {Fall{"DrumPlayStart", "DrumPlayStop"}, Fall{"DrumDoppel", "DrumPlayStop"},
                          Fall{"DrumPlayStart", "ADSoff"}, Fall{"DrumPreload", "DrumPlayStop"}}) {
        SCOPED_TRACE(std::string(f.start) + " " + f.stop);
        DrumRig rig;
        rig.pad(1, constantSound(44100, 0.5f, 0.5f));
        rig.setze(0, 1, 0);
        if (std::string(f.start) == "DrumPreload") rig.folgenStarten();
        else rig.e->RDrum(f.start, 0, 0);
        const Sound vorher = rig.spielen(2048);
        EXPECT_NEAR(vorher.at(2047, 0), 0.5, 1e-3);
        if (std::string(f.stop) == "ADSoff") rig.e->ADSoff();
        else rig.e->RDrum(f.stop, 0, 0);
        const Sound danach = rig.spielen(4096);
        EXPECT_LT(std::abs(danach.at(0, 0)), 0.5f);  // a fade, not a jump
        EXPECT_GT(std::abs(danach.at(0, 0)), 0.4f);
        EXPECT_EQ(spitze(danach, 0, 220, 4096), 0.0);  // silent after 5 ms
        EXPECT_EQ(spitze(danach, 1, 220, 4096), 0.0);
    }
}

TEST(EngineDrums, ATableWordChangedWhilePlayingIsHeardOnTheNextBar)
{
    for (Art art : {Art::Frei, Art::Folgen}) {
        SCOPED_TRACE(int(art));
        DrumRig rig;
        rig.pad(1, schlag());
        Sound out = laufen(rig, art, 74 * 512);  // half a bar, in whole callbacks
        rig.setze(1, 1, 4);                       // bar 1, step 4
        const Sound rest = rig.spielen(2 * kTaktFrames - 74 * 512);
        out.samples.insert(out.samples.end(), rest.samples.begin(), rest.samples.end());
        erwarteEinsaetze(einsaetze(out), {kTaktFrames + 18900});
    }
}

TEST(EngineDrums, DrumBusVolumePanMuteAndMeter)
{
    struct Fall {
        const char* name;
        int volume, pan, mute;
        double links, rechts;  // gains of the bus
    };
    const Fall faelle[] = {
        {"centre", 32767, 128, 0, 1.0, 1.0},
        {"half volume", 16384, 128, 0, 0.5, 0.5},
        {"left", 32767, 0, 0, std::sqrt(2.0), 0.0},
        {"right", 32767, 255, 0, 0.0, std::sqrt(2.0)},
        {"muted", 32767, 128, 1, 0.0, 0.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        DrumRig rig;
        rig.pad(1, constantSound(3000, 0.25f, 0.25f));
        rig.setze(0, 1, 0);
        rig.e->RDrum("DVolume", f.volume, 0);
        rig.e->RDrum("DrumPan", f.pan, 0);
        rig.e->REffekt("DrumMute", f.mute);
        const Sound out = laufen(rig, Art::Frei, 2048);
        EXPECT_NEAR(out.at(1000, 0), 0.25 * f.links, 2e-3);
        EXPECT_NEAR(out.at(1000, 1), 0.25 * f.rechts, 2e-3);
        const double meter = f.mute ? 0.0 : 0.25 * 32767;  // before the bus volume and pan
        EXPECT_NEAR(double(rig.e->RDrum("GetAnzeige", 0, 0)), meter, 70.0);
        EXPECT_EQ(rig.e->RDrum("GetAnzeige", 0, 0), 0);  // since the last query
    }
}

TEST(EngineDrums, StepLampTimeFollowsTheSequencer)
{
    // AGetTime(3) is the drum time in ms; the step lamps take round(ms * 7 / 750) mod 16 at 140 BPM.
    DrumRig rig;
    EXPECT_EQ(rig.e->AGetTime(3), 0);
    for (Art art : {Art::Frei, Art::Folgen}) {
        SCOPED_TRACE(int(art));
        laufen(rig, art, 48 * 512);  // 5.2 steps
        const std::int64_t ms = rig.e->AGetTime(3);
        EXPECT_NEAR(double(ms), 24576 / 44.1, 1.0);
        EXPECT_EQ(std::llround(double(ms) * 7 / 750) % 16, 5);
        rig.e->RDrum("DrumPlayStop", 0, 0);
        rig.spielen(512);
        EXPECT_EQ(rig.e->AGetTime(3), 0);
    }
}

TEST(EngineDrums, MetronomeClicksOnEveryQuarterNote)
{
    DrumRig rig;  // no pads, no metronome file: the generated click
    rig.e->REffekt("MetroStart", 0);
    rig.e->RDrum("Loop", 0, 0);
    const Sound an = laufen(rig, Art::Frei, kTaktFrames + 1000);
    erwarteEinsaetze(einsaetze(an), {0, 18900, 37800, 56700, 75600});
    const Sound export_ = laufen(rig, Art::Export, kTaktFrames);
    EXPECT_TRUE(einsaetze(export_).empty());  // never in a render to a file
    erwarteEinsaetze(einsaetze(laufen(rig, Art::Folgen, kTaktFrames / 2 + 1000)), {0, 18900, 37800});
    rig.e->REffekt("MetroStop", 0);
    rig.spielen(2048);  // the last click rings out
    const Sound aus = rig.spielen(kTaktFrames);
    EXPECT_TRUE(einsaetze(aus).empty());
}

TEST(EngineDrums, PadPitchReverseVolumeAndPanAreRenderedIntoThePadFile)
{
    struct Fall {
        const char* name;
        int pitch, reverse, volume, pan;
        double laenge, hz, links, rechts;  // expected length (frames), frequency, channel gains
    };
    const double w = std::sqrt(2.0);
    const Fall faelle[] = {
        {"plain", 0, 0, 32767, 0, 8820, 441, 1, 1},
        {"octave up", 12, 0, 32767, 0, 4410, 882, 1, 1},
        {"octave down", -12, 0, 32767, 0, 17640, 220.5, 1, 1},
        {"fifth up", 7, 0, 32767, 0, 8820 / std::pow(2.0, 7 / 12.0), 441 * std::pow(2.0, 7 / 12.0), 1, 1},
        {"half volume", 0, 0, 16384, 0, 8820, 441, 0.5, 0.5},
        {"left only", 0, 0, 32767, 1, 8820, 441, 1, 0},
        // The knob's left end is 2: a position, not the switch code for the right speaker.
        {"knob left end", 0, 0, 32767, 2, 8820, 441, w * std::cos(2 / 256.0 * M_PI / 2), w * std::sin(2 / 256.0 * M_PI / 2)},
        {"knob at 3", 0, 0, 32767, 3, 8820, 441, w * std::cos(3 / 256.0 * M_PI / 2), w * std::sin(3 / 256.0 * M_PI / 2)},
        {"knob centre", 0, 0, 32767, 128, 8820, 441, 1, 1},
        {"knob with half volume", 0, 0, 16384, 64, 8820, 441, 0.5 * w * std::cos(M_PI / 8), 0.5 * w * std::sin(M_PI / 8)},
        {"knob right", 0, 0, 32767, 255, 8820, 441, 0, w},
        {"reverse", 0, 1, 32767, 0, 8820, 441, 1, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        DrumRig rig;
        rig.e->RDrum("DrumPitch", f.pitch, 2);
        rig.e->RDrum("Reverse", f.reverse, 2);
        rig.e->RDrum("DrumVolume", f.volume, 2);
        rig.e->RDrum("LautSprecher", f.pan, 2);
        // 0.2 s of 441 Hz at 0.3, falling linearly to a tenth: the peak is at the start.
        Sound quelle = sineSound(8820, 441.0, 0.3);
        for (std::int64_t i = 0; i < 8820; ++i)
            for (int c = 0; c < 2; ++c) quelle.samples[size_t(2 * i + c)] *= float(1.0 - 0.9 * double(i) / 8820);
        rig.pad(3, quelle);
        const Sound pad = readSound(rig.e->AGetString(5));
        EXPECT_EQ(pad.rate, 44100);
        EXPECT_EQ(pad.channels, 2);
        EXPECT_NEAR(double(pad.frames()), f.laenge, 2.0);
        const int kanal = f.links > 0 ? 0 : 1;
        if (f.links > 0 || f.rechts > 0) {
            EXPECT_NEAR(frequenz(pad, kanal), f.hz, f.hz * 0.01);
            // Peak of a tenth at either end tells where the loud part lies.
            const std::int64_t zehntel = pad.frames() / 10;
            const double anfang = spitze(pad, kanal, 0, zehntel), ende = spitze(pad, kanal, pad.frames() - zehntel, pad.frames());
            if (f.reverse) EXPECT_GT(ende, 3 * anfang);
            else EXPECT_GT(anfang, 3 * ende);
        }
        const double quelleRms = rms(quelle, 0, 0, quelle.frames());
        EXPECT_NEAR(rms(pad, 0, 0, pad.frames()), quelleRms * f.links, 0.01);
        EXPECT_NEAR(rms(pad, 1, 0, pad.frames()), quelleRms * f.rechts, 0.01);
    }
}

TEST(EngineDrums, PadFilesAreWrittenOnlyInsideTheTemporaryFolder)
{
    DrumRig rig;
    TempFolder draussen;
    const std::string fremd = draussen.file("fremd.wav");
    writeBytes(fremd, {'k', 'e', 'e', 'p'});
    writeSound(rig.folder.file("q.wav"), schlag(), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const SampleSource quelle{rig.folder.file("q.wav"), 0, 0};
    std::filesystem::create_symlink(fremd, rig.folder.file("link.wav"));
    const std::string ziele[] = {
        fremd,                                                           // another folder
        rig.folder.file("../" + draussen.path().filename().string() + "/fremd.wav"),  // out with ".."
        rig.folder.file("link.wav"),                                     // a link inside pointing out
        rig.folder.path().string(),                                      // the folder itself
    };
    for (const std::string& ziel : ziele) {
        SCOPED_TRACE(ziel);
        EXPECT_EQ(rig.e->RWavToTemp(quelle, ziel, 1, 1), 0);
        const std::vector<char> inhalt = readBytes(fremd);
        EXPECT_EQ(std::string(inhalt.begin(), inhalt.end()), "keep");
    }
    EXPECT_EQ(rig.e->RWavToTemp(quelle, rig.e->AGetString(3), 1, 1), 1);  // its own pad file
}

TEST(EngineDrums, APadRenderedAgainPlaysItsNewSound)
{
    DrumRig rig;
    rig.pad(1, constantSound(3000, 0.25f, 0.25f));
    rig.setze(0, 1, 0);
    EXPECT_NEAR(laufen(rig, Art::Frei, 1024).at(500, 0), 0.25, 1e-3);
    rig.e->RDrum("DrumPlayStop", 0, 0);
    rig.e->RDrum("DrumVolume", 16384, 0);
    rig.pad(1, constantSound(3000, 0.25f, 0.25f));
    rig.spielen(1024);
    EXPECT_NEAR(laufen(rig, Art::Frei, 1024).at(500, 0), 0.125, 1e-3);
}

TEST(EngineDrums, FilePlayerCutsAVoiceWithA2msFade)
{
    DrumRig rig;
    rig.stage->start();
    writeSound(rig.folder.file("a.wav"), constantSound(44100, 0.5f, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeSound(rig.folder.file("still.wav"), constantSound(44100, 0.0f, 0.0f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(rig.e->DPlayFile(rig.folder.file("a.wav"), 0, 10), 1);
    EXPECT_NEAR(rig.spielen(1024).at(1000, 0), 0.5, 1e-3);
    ASSERT_EQ(rig.e->DPlayFile(rig.folder.file("still.wav"), 0, 10), 1);
    const Sound out = rig.spielen(1024);
    EXPECT_NEAR(out.at(0, 0), 0.5, 1e-2);
    EXPECT_NEAR(out.at(44, 0), 0.25, 1e-2);
    EXPECT_EQ(spitze(out, 0, 88, 1024), 0.0);
}

}  // namespace zelo
