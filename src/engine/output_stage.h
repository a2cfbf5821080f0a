#pragma once
// The output stage, which is also the booster: plays the engine's mix, reports the output
// position in bytes and the left and right levels, writes the mix into a wave file instead of
// playing it (file mode), and shapes the sum with a ten-band equalizer, a compressor and a stereo
// widening. The control's member numbers are given beside each method.
//
// Called from the program's main thread only. The sound path itself runs on the engine's audio
// thread (device drivers) or on the calling thread (file mode, member 27). One output stage per
// engine; it must not outlive the engine it was made for.

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class Engine;

class OutputStage {
public:
    explicit OutputStage(Engine& engine);
    ~OutputStage();
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    // Booster (members 1 to 8).
    void setEqualizerOn(bool on);                    // 1
    void setEqualizerBand(int band, float level);    // 2: band 0..9, level 0..1 (0.5 = flat, +-12 dB)
    void setCompressorOn(bool on);                   // 3
    void setCompressorDrive(int value);              // 4: 0..1000
    void setCompressorSpeed(int value);              // 5: 0..1000
    void setCompressorGain(int value);               // 6: 0..1000
    void setStereoWideOn(bool on);                   // 7
    void setStereoWidth(int value);                  // 8: 0..1000, 500 = unchanged

    // Output (members 10 to 27).
    void stop();                                     // 10
    void setQuarterChunk(std::int32_t bytes);        // 13: a quarter of the chunk size
    void start();                                    // 14
    void reset();                                    // 15
    std::int32_t animatorValue1() const;             // 16: bytes per second of the output
    void setTempo(int value);                        // 18: 428..571, 500 = normal (speed is ASetPitch's)
    std::int32_t animatorValue2() const;             // 19: chunk size in bytes
    int levelLeft() const;                           // 21: 0..1000
    int levelRight() const;                          // 22: 0..1000
    void updateLevels();                             // 23: takes the levels read by 21 and 22
    std::int64_t position() const;                   // 24: output position in bytes
    void playChunk(const void* chunk);               // 25: next chunk (the stage pulls the mix itself)
    bool writeToFile(std::string& path, bool on);    // 26: on: write the output into path; off: close
    bool writeChunk(const std::int16_t* chunk, std::int32_t values);  // 27: one chunk in file mode

    // Event `PlaybackBufferFinished`: how many chunks were played since the last call.
    int takeFinishedChunks();

    // Diagnostics for tests and the shell.
    bool isStarted() const;
    bool isWritingFile() const;
    bool equalizerOn() const;
    bool compressorOn() const;
    bool stereoWideOn() const;
    float equalizerBand(int band) const;  // the level last set by member 2
    int compressorDrive() const;          // the values last set by members 4, 5, 6 and 8
    int compressorSpeed() const;
    int compressorGain() const;
    int stereoWidth() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Renders the engine's output into a wave file through the output stage in file mode, exactly as
// the wave export does: AStart was called and the requests were handed over; this pumps
// `bytes` of output chunk by chunk (GetPlayFertig, GetPlayBuffer, member 27) and closes the file.
// Returns false when the file could not be written.
bool renderToFile(Engine& engine, OutputStage& stage, std::string path, std::int64_t bytes);

}  // namespace zelo
