#pragma once
// The mix file: the only persistent form of an arrangement. One writer and one reader serve
// saved mixes, the undo snapshot and (with the older layout) mixes of the predecessor
// versions. A mix file is outside input: every count and length is checked against the bytes
// left before it is used.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "arrangement/meldung.h"
#include "arrangement/song.h"
#include "library/catalog.h"
#include "mixfile/bytes.h"

namespace zelo {

inline constexpr std::int32_t kMixEndMarke = 0x018A7AA9;  // 25852585
inline constexpr std::int16_t kWavesFlag = -1;
inline constexpr char kKitMarke[] = "#SKKENNUNG#:";
inline constexpr std::size_t kWaveStueck = 16384;  // embedded waves are copied in pieces of this size

// Message texts of the mix file.
inline constexpr int kTextMixUngueltig = 7;        // unknown file or missing end marker, title 2
inline constexpr int kTextKitsFehlenA = 246, kTextKitsFehlenB = 247, kTitelKitsFehlen = 248;
inline constexpr int kTextFremdA = 170, kTextFremdB = 171, kTitelFremd = 153;
inline constexpr int kTextKeinPlatz = 217, kTitelKeinPlatz = 218;
inline constexpr int kTextSpeichernA = 54, kTextSpeichernB = 55, kTitelSpeichern = 56;

// Block lengths from the catalog.
class KatalogLaengen : public SampleLaengen {
public:
    explicit KatalogLaengen(const Katalog& k) : katalog_(k) {}
    std::int32_t Takte(int nr) const override
    {
        const SampleInfo* s = katalog_.finden(nr);
        return s ? s->Takte : 0;
    }

private:
    const Katalog& katalog_;
};

// What reading and writing a mix works with besides the song itself.
struct MixKontext {
    MixKontext(const EditionProfile& p, Bibliothek& b, Meldungen& m) : profil(p), bib(b), meldungen(m) {}

    const EditionProfile& profil;
    Bibliothek& bib;
    Meldungen& meldungen;
    std::string MixWavesPfad;   // folder for embedded waves, ending in "/"
    std::string ProgrammTitel;  // the language text "M_PROGEND_TITLE"
    // The clearing step of a predecessor file saves the undo state first (mixloesch).
    std::function<void(Song&)> VorDemLeeren;
    // Free bytes on the file system of a folder; the default asks the system.
    std::function<std::int64_t(const std::string&)> FreierPlatz;
    // Filled by WavesAuspacken: stored full path -> name of the file used in the folder.
    std::map<std::string, std::string> WaveNamen;
    // Filled by reading a mix (emptied first), each entry once: the samples whose blocks were
    // left out because their file or sound kit is missing, and the embedded waves that could
    // not be unpacked (with the folder and the reason).
    std::vector<std::string> FehlendeSamples;
    std::vector<std::string> WaveFehler;
};

// Writes the song. mitWaves -1 embeds the user samples' wave files. False when the file could
// not be written completely; a previous file at the path is then untouched.
bool MixSchreiben(const std::string& pfad, int mitWaves, const Song& song, MixKontext& kontext);
// The save step of the save command: marks the catalog changed, writes, and clears
// MixGeaendert only on success. A failure shows the save-failure message.
bool MixSpeichern(const std::string& pfad, bool mitWaves, Song& song, MixKontext& kontext);
// True when the file was read completely. Failures that the user must hear of are shown.
bool MixLesen(const std::string& pfad, const std::string& ordner, Song& song, MixKontext& kontext);
bool MixLesenAlt(const std::string& pfad, const std::string& ordner, Song& song, MixKontext& kontext);
// Extracts the embedded waves starting at the byte position into the folder and fills
// WaveNamen. False when the wave section is damaged or a file could not be written.
bool WavesAuspacken(DateiLeser& datei, std::int64_t position, const std::string& ordner, MixKontext& kontext);

// Both readers and the undo file read from an open stream as well (the fuzzer uses it).
bool MixLesenAusDatei(std::FILE* datei, const std::string& ordner, Song& song, MixKontext& kontext);

// The seven kit digits of the composer field: "1" where a block uses a sound kit range 10..16.
std::string KitZiffern(const Song& song, const Bereiche& bereiche);

// The file name part of a stored path: after the last "/" or "\".
std::string DateiNameVon(const std::string& pfad);

}  // namespace zelo
