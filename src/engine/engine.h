#pragma once
// The audio engine: mixes every play request sample-accurately on its own
// audio thread, decodes sample data ahead on a worker thread, and hands the mix to the output
// stage (engine/output_stage.h), which is also the booster.
//
// Units: every position, duration and offset the program passes is in bytes of 44100 Hz 16-bit
// stereo output (4 bytes a frame, 176400 bytes a second). They become frames in exactly one place,
// `bytesToFrames` in engine/units.h.
//
// Threads: every method here is called from one thread, the program's main (user-interface)
// thread. The audio thread and the decode worker are internal; they talk to this thread through
// lock-free single-producer queues.

#include "engine/geraete.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class OutputStage;
class StimmenFilter;

// How the engine reaches the sound card.
enum class AudioMode {
    Auto,       // ZELO_AUDIO=null selects Null; otherwise PortAudio's default device, Null when none
    PortAudio,  // PortAudio's default output device only
    Null,       // the null device: consumes the mix at real-time pace, no sound card needed
    Manual,     // no device thread: the caller runs processAudioBlock (benchmarks and tests)
};

struct EngineOptions {
    // Folder for the engine's own files (AGetString); empty: the system's temporary folder.
    std::string tempDir;
    AudioMode audio = AudioMode::Auto;
    // Upper bound of decoded sample data kept in memory (bytes).
    std::int64_t cacheBytes = std::int64_t(768) * 1024 * 1024;
    // Playback streams samples longer than this (frames) from their files in pages instead of
    // decoding them whole.
    std::int64_t streamFromFrames = std::int64_t(90) * 44100;
    // The recording input: "file:PATH" records a wave file (see engine/aufnahme.h); empty:
    // ZELO_AUDIO_INPUT when set, else PortAudio's default input device.
    std::string input;
    // The chosen devices and buffer size; empty names: the defaults.
    AudioWahl geraet;
};

// Where a play request's sound data lies: a whole file, or a slice of an open archive
// (the library's `ArchivPos` and `ArchivLaenge`). The engine depends on nothing of the library.
struct SampleSource {
    std::string path;             // the file, or the archive file
    std::int64_t offset = 0;      // `ArchivPos`: start of the slice in the archive (bytes)
    std::int64_t length = 0;      // `ArchivLaenge`: length of the slice; 0 = the whole file
    bool isSlice() const { return length > 0; }
};

// One play request (`APlay`). Positions in bytes of 44100 Hz 16-bit stereo output.
struct PlayRequest {
    int sampleNumber = 0;         // catalog number; informative
    SampleSource source;
    int track = 0;                // 0..63 arrangement tracks (track 0 is also the pre-listen track)
    std::int64_t position = 0;    // bytes from the start of the current playback
    std::int64_t duration = 0;    // bytes; 0 or less: up to the end of the sample
    std::int64_t offset = 0;      // bytes into the sample
    int volume = 256;             // 0..512, 256 = unity
};

// Status bits of `AInit`.
inline constexpr int kStatusNoOutput = 1 << 0;  // no usable sound output (only when none was chosen)
inline constexpr int kStatusWarning = 1 << 5;   // a warning condition
// Status of `AStop`: the playback that ended had dropouts (the play loop's "bit 8", read as the value 8
// like the "bit 16" of the recording status, which is 0x10).
inline constexpr int kStatusDropouts = 8;

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Life cycle (start-up and shutdown) ----
    int ATyp(int mode);                          // 210 Norvik, 220 Brixa4, 4 others; returns mode
    int ADevice(int device);                     // returns the output device number in use
    int AInit(std::intptr_t window = 0);         // opens the output; status bits (kStatus*)
    std::string AGetString(int index) const;     // 0..2 engine files; 3..18 drum pad files (pad + 2)
    void ASelectMic();
    // The devices the next `AInit` opens; the input takes effect at the next armed take.
    void AudioWahlSetzen(const AudioWahl& wahl);
    // Once after `AInit` or `AusgabeNeuOeffnen`: which chosen device was gone and what plays instead; else empty.
    std::string GeraetMeldung();
    // Closes the output and opens it again with the current choice (call only while nothing plays).
    int AusgabeNeuOeffnen();
    void ASetPfad(const std::string& path);
    int AStop();                                 // all voices stop; returns status bits (bit 8: dropouts)
    void ADSoff();                               // the free-running drum machine and its preview off
    void AExit();                                // stops audio thread and device
    void AEnd();                                 // final release (after KillTemps)

    // ---- Playback ----
    void APlay(const PlayRequest& request);
    void AStart(std::int64_t limitBytes);        // output starts; engine may mix up to limitBytes
    void APos(std::int64_t limitBytes);          // raises the mixing limit (requests complete up to here)
    std::int64_t AGetTime(int which) const;      // 0: output time in arrangement bytes; 3: drum time in ms (0 stopped)
    void ASetPitch(int value);                   // rate (37800 + value) / 44100
    void ASetFader(int mode, int value);         // (0, 0) resets the fader to full level
    void AMitte(int channel, int pan);           // 0..255, 128 centre, constant-power law
    int ALautGet(int which) const;               // master volume 0..32767
    void ALautSet(int value);
    void ASetCur(int show);                      // engine's cursor: nothing to do here

    // ---- Sorting (group lists) ----
    void ASortInit();
    void ASortIn(const std::string& key);
    void ASortStart();                           // ascending, case-insensitive, stable
    void ASortStart2();                          // natural order: digit runs compared as numbers
    int ASortOut();                              // next 0-based input index in sorted order; -1 at end

    // ---- Wave files ----
    std::int64_t AWaveDauer(const std::string& file);                 // bytes at 44100/16/stereo; <=0 none
    std::int64_t BWaveDauer(const SampleSource& source);              // same for an archive slice
    int RWaveLaden(const SampleSource& source, int mode);             // converts into AGetString(1); 1 ok
    // Converts a sample into `target` (empty: AGetString(pad + 2)), 16-bit stereo 44100 Hz, written
    // atomically; with a pad 1..16 rendered with that pad's "DrumPitch", "Reverse", "DrumVolume" and
    // "LautSprecher" sent before. A target outside the engine's temporary folder is refused (0).
    int RWavToTemp(const SampleSource& source, const std::string& target, int pad, int flag);  // 1 ok
    void RWaveParam(int param, int value);       // 50: wave player on/off; 60 + track: track volume
    void RWaveStop();

    // ---- File player ----
    // Voice 0..31 (pad p strikes on p + 9). A new file or a close cuts the voice's sound with a 2 ms fade.
    int DPlayFile(const std::string& file, int mode, int voice);  // 1 when it plays
    int DPlayFileCheck(int voice);               // 1 while the voice sounds
    void DPlayFileClose(int voice);
    void DPlayUpdate();                          // every main-loop tick: housekeeping

    // ---- Effect voice (engine/effekt_stimme.h; engine_effekt.cpp) ----
    // Plays a wave file through the filter set by EffektFilter, once or in a loop; 1 when it
    // plays (the file is decoded first). A stop fades it out within 10 ms.
    int EffektStarten(const std::string& file, bool loop);
    void EffektStoppen();
    void EffektLoop(bool loop);
    bool EffektSpielt() const;
    // The filter lives as long as the engine, or until it is replaced; null plays it dry.
    void EffektFilter(StimmenFilter* filter);
    // The next block end of the effect voice (`BlockEnd`): bytes of output since its start.
    bool EffektBlockEnde(std::int64_t& positionBytes);

    // ---- Keyword commands (case is ignored) ----
    // REffekt drum keywords: "DrumMute" 1/0 mutes the drum bus; "MetroStart" / "MetroStop" switch
    // the metronome click on every quarter note while the drum machine plays (the file
    // AGetString(2) when it exists at "MetroStart", else a generated click; beside the drum bus).
    // Time stretch (engine/stretch_stimme.h): with "StretchMode" 1 an RWaveLaden also loads the
    // sound into the stretch voice, which plays it at once unless "KonvertMode" is 3 or 4 (a silent
    // load); "StretchRegler" v sets the ratio v / 16384 (16384 and 0 play it unchanged), "LoopMode"
    // 1/0 loops it; RWaveLaden("", 123) plays it again from its start, RWaveStop stops it;
    // "MetroStart" bpm while it plays clicks on its beats. REffekt(path, -123) writes it stretched
    // by the current ratio to the path (offline, exact length; engine/stretch_render.h): 1 written;
    // "StretchTempi" source x 65536 + target tempo makes that ratio exact when "StretchRegler" is
    // the rounded value of those tempos.
    std::int64_t REffekt(const std::string& keyword, std::int64_t value);
    // RDrum(keyword, value, pad index 0..15 where a pad is named). Bars are 0-based rows of the
    // "Adrum" table; a step is a sixteenth of a bar; a bar lasts "TaktBytes".
    //  "DrumPlayStart", "DrumDoppel" (preview): free run on its own clock from bar "AnfangsTakt":
    //      with "Loop" 1 the bar "StartTakt" again and again (a new "StartTakt" from its next step),
    //      with "Loop" 0 bar after bar. The pads' files AGetString(p + 2) are decoded first.
    //  "DrumPreload": follows the arrangement played with AStart, in playback and export alike:
    //      arrangement frame 0 is bar "AnfangsTakt"; where a repeat of the "Ldrum" table begins
    //      the bar is "LoopLinks". Step s of bar b sounds at the frame where the arrangement reaches
    //      b + s/16 (bars of "TaktBytes").
    //  "DrumPlayStop": silent within one audio block (fade of at most 5 ms).
    //  "AnfangsTakt" bar 0..1002 (rows 1000..1002 only when named, for the preview; also sets
    //      "StartTakt"); "StartTakt" bar; "Loop" 1/0; "LoopLinks" 0-based bar where each repeat
    //      begins (the loop range's first bar, 0 when the whole arrangement repeats).
    //  Drum bus: "DVolume" 0..32767; "DrumPan" 0..255 (128 centre, constant power); "DSwing" 1/0:
    //      every odd sixteenth sounds 206/500 of a step late (the step lamps' swing).
    //  Pads, for the next RWavToTemp of that pad: "DrumPitch" -12..12 semitones, "Reverse" 1/0,
    //      "DrumVolume" 0..32767, "LautSprecher" 0 both speakers / 1 left only / 2..255 the pan
    //      knob (2 its left end, 128 centre, constant power; see pad_render.h).
    //  "TaktBytes": the bar in bytes of output (VierTaktSamples); ATyp sets 470400 (90 BPM) for
    //      mode 210, 302400 (140 BPM) otherwise.
    //  "GetAnzeige": the drum bus peak 0..32767 since the last query, before "DVolume" and
    //      "DrumPan" (the level display applies the drum master volume); 0 while muted.
    //  The engine's own drum effects ("DCutOff", ...) are kept and stay off.
    std::int64_t RDrum(const std::string& keyword, std::int64_t value1, std::int64_t value2);
    // RpDrum("Adrum", table): `TaktMuster`, 1003 rows (bars 0..999 and three preview rows) of 17
    // signed 16-bit words, row after row: word p - 1 the steps of pad p (bit s = step s, bit 15
    // the sign bit), word 16 the pattern number. RpDrum("Ldrum", ring): the play loop's
    // `LoopStartPos`, 103 signed 64-bit byte positions from the playback start where a repeat
    // begins, 0 = unused. Both stay at their address for the whole run; the main thread changes
    // them word by word while the sequencers read them.
    std::int64_t RpDrum(const std::string& keyword, const void* address, std::int64_t value);
    int RTimer();                                // status bits (0 idle)

    // ---- Recording (engine/aufnahme.h): the take starts with the output after "RecMode" 1 ----
    int ARecTest(const std::string& file);       // arms a take into `file`: 0 fails, 1 armed with a warning, 2 armed
    int ARecDuplex(const std::string& mode);     // "test": 1 when the devices play and record at once
    int ARecStop();                              // ends the take (file replaced atomically); 0x10: it failed
    int ARecTimer();                             // 0x10 once when the take failed, else 0
    int ARecPegel(int which);                    // 1: take level, 0: input level; 0..32767
    void ARecInput(int value);                   // input gain 0..32767 (32767 = as it comes)
    int AGetInput();

    // ---- Drives: free and total megabytes of the file system holding a path ----
    std::int64_t AGetFree(int drive) const;      // the engine's data path (drive letters mean nothing here)
    std::int64_t AGetFull(int drive) const;
    static std::int64_t AGetFree(const std::string& path);
    static std::int64_t AGetFull(const std::string& path);

    // ---- Diagnostics for tests, benchmarks and the shell ----
    bool usingNullDevice() const;
    std::int64_t dropouts() const;               // audio callbacks that missed their deadline
    std::vector<std::string> takeReports();      // bad samples reported once each (decode failures)
    bool waitForDecodes(int timeoutMs);          // true when every pending decode has finished
    int activeVoices() const;                    // requests waiting or sounding
    // Runs one audio callback on the calling thread (benchmarks; never while a device plays).
    void processAudioBlock(std::int16_t* out, int frames);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class OutputStage;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelo
