#include "composition.h"

#include "sample_pick.h"
#include "arrangement/tracks.h"

#include <algorithm>
#include <iterator>
#include "shell/startup_values.h"

namespace zelo::demosong {

namespace {

// Track roles. The drum track holds the drum machine's patterns (demoDrums).
enum Track { Beat, Perc, Bass, Arp, Pad, Vox, Chop, Stab, Keys, Fx, Hits, TrackCount };

struct Mix {
    std::int16_t volume;  // 0..32767
    std::int16_t pan;     // 0..255, 128 centre
};

// Drums and bass carry the song in the centre; the melodic parts sit around them, a little
// lower, spread left and right so they do not mask each other. The levels leave headroom:
// nine tracks sound together in the drop and their sum must stay below full scale.
constexpr Mix kMix[TrackCount] = {
    {15200, 128},  // Beat
    {11200, 96},   // Perc
    {14300, 128},  // Bass
    {10200, 168},  // Arp
    {10800, 128},  // Pad
    {12100, 140},  // Vox
    {9600, 84},   // Chop
    {9900, 176},  // Stab
    {10800, 104},  // Keys
    {9300, 128},  // Fx
    {11800, 128},  // Hits
};

// The pads: a kick, a clap and a closed hat of the library's pad sounds, below the beat's level.
struct PadWahl {
    int gruppe;
    const char* name;
    std::int16_t volume;
};
constexpr PadWahl kPads[] = {{13, "Kick", 17000}, {16, "Clap", 13000}, {15, "Closed Hat", 10000}};

std::int16_t schritte(std::initializer_list<int> s)
{
    std::uint16_t w = 0;
    for (int i : s) w = static_cast<std::uint16_t>(w | (1u << i));
    return static_cast<std::int16_t>(w);
}

// The pattern entry with these steps: an equal one of the range, else the first free one; 0 none.
int musterEintrag(Katalog& katalog, const std::array<std::int16_t, 16>& worte)
{
    Bereiche bereiche{};
    BereicheSetzen(bereiche, katalog.MaxSamples());
    const Bereich& b = bereiche[kBereichDrumMuster];
    int frei = 0;
    for (int i = b.Von; i < b.Bis; ++i) {
        if (!katalog.gueltig(i)) continue;
        const SampleInfo& e = katalog[i];
        if (e.Quelle == kQuelleDrumMuster && e.DrumMuster == worte) return i;
        if (frei == 0 && e.Quelle == kQuelleFrei) frei = i;
    }
    return frei;
}

// The pads and the patterns; false with a reason when a pattern finds no entry or no place.
bool drumsSetzen(Katalog& katalog, Song& song, std::string& fehler)
{
    const EditionProfile& profil = song.spuren.profil();
    if (profil.IstCalvo || profil.IstSE2 || !profil.drumTrackPlays()) return true;
    std::array<int, std::size(kPads)> pads{};
    for (std::size_t p = 0; p < pads.size(); ++p) {
        pads[p] = pickNamedSample(katalog, kPads[p].gruppe, kPads[p].name, 1);
        if (pads[p] == 0) return true;  // a library without pad sounds: no drums
    }
    for (std::size_t p = 0; p < pads.size(); ++p) {
        const SampleInfo& s = katalog[pads[p]];
        DrumPad& d = song.DrumPads[p + 1];
        d.SampleNr = static_cast<std::int16_t>(pads[p]);
        d.Datei = s.Datei;
        std::string name = s.Name;
        if (!name.empty() && name.back() == '-') name.pop_back();
        d.Name = name + s.Name2;
        d.Volume = kPads[p].volume;
        d.Pan = kSpurPanMitte;
    }
    int neu = 0;
    for (const DrumTeil& teil : demoDrums()) {
        std::array<std::int16_t, 16> worte{};
        std::copy(teil.worte.begin(), teil.worte.end(), worte.begin());
        const int n = musterEintrag(katalog, worte);
        if (n == 0) {
            fehler = "no free drum pattern entry for bar " + std::to_string(teil.takt);
            return false;
        }
        SampleInfo& e = katalog[n];
        if (e.Quelle != kQuelleDrumMuster) {
            e.DrumMuster = worte;
            e.Quelle = kQuelleDrumMuster;
            e.Takte = 1;
            e.Breite = 16;  // the arrangement's pixels per bar; the program sets it anew
            e.Datei.clear();
            e.Name = "Demo";
            e.Name2 = std::to_string(++neu);
            e.Stamm = 0;
            e.Gruppe = kDrumGruppe;
        }
        if (song.spuren.BlockSetzen(song.spuren.LetzteSpur(), teil.takt * TicksProTakt, n) < 0) {
            fehler = "the drum pattern could not be placed at bar " + std::to_string(teil.takt);
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<DrumTeil>& demoDrums()
{
    // The intro's second half: kick on the beats one and three, clap on two and four, the hat
    // on the off-beats; the last bar fills into the build-up.
    static const std::vector<DrumTeil> d = [] {
        const DrumTeil::Worte groove = {schritte({0, 8}), schritte({4, 12}), schritte({2, 6, 10, 14})};
        const DrumTeil::Worte fill = {schritte({0, 8}), schritte({4, 12, 14, 15}), schritte({2, 6, 10})};
        return std::vector<DrumTeil>{{4, groove}, {5, groove}, {6, groove}, {7, fill}};
    }();
    return d;
}

const std::vector<Section>& demoSections()
{
    static const std::vector<Section> s = {
        {"Intro", 0, 8},
        {"Build-up", 8, 16},
        {"Drop", 16, 32},
        {"Ending", 32, 40},
    };
    return s;
}

const std::vector<Part>& demoParts()
{
    // Names are tried in order: the first for the dance library, the second for the hip-hop
    // library, whose beats, basses and stabs are named after their own style.
    // Intro: pad and air, percussion from bar 4. Build-up: beat, bass, arpeggio, claps on every
    // bar and a riser with a fill into the drop. Drop: everything. Ending: the beat thins out,
    // keys and a low voice over the pad, air to the last bar.
    static const std::vector<Part> p = {
        {Pad, 5, "Warm Pad", 0, 16},
        {Fx, 10, "Air Texture", 0, 8},
        {Perc, 2, "Perc Groove", 4, 36},

        {Beat, 1, "Drive Beat|Boom Bap", 8, 15},
        {Beat, 2, "Snare Fill", 15, 16},
        {Bass, 3, "Rolling Bass|Fat Bass", 8, 16},
        {Arp, 4, "Pulse Seq", 12, 16},
        {Hits, 16, "Clap", 12, 16},
        {Fx, 10, "Noise Riser", 14, 16},

        {Beat, 1, "Club Beat|Dusty Beat", 16, 32},
        {Bass, 3, "Octave Bass|Sub Bass", 16, 32},
        {Arp, 4, "Up Arp", 16, 32},
        {Pad, 5, "Chord Pulse", 16, 32},
        {Chop, 7, "Vox Chop", 16, 24},
        {Vox, 6, "High Vox", 24, 32},
        {Stab, 8, "Rave Stab|Horn Stab", 16, 32},
        {Fx, 10, "Down Sweep", 16, 17},
        {Hits, 18, "Impact", 16, 17},
        {Fx, 10, "Noise Riser", 30, 32},

        {Beat, 1, "Drive Beat|Boom Bap", 32, 36},
        {Pad, 5, "Warm Pad", 32, 40},
        {Vox, 6, "Low Vox", 32, 40},
        {Keys, 9, "E-Piano", 32, 40},
        {Hits, 18, "Impact", 32, 33},
        {Fx, 10, "Air Texture", 36, 40},
    };
    return p;
}

bool composeDemo(Katalog& katalog, Song& song, std::string& fehler, std::vector<std::string>* hinweise)
{
    MixDatenLoeschen(song);
    Spuren& spuren = song.spuren;
    // The mix carries what the edition's start gives a new arrangement (the Special Edition's
    // style), so it loads as one saved by the program.
    Einstellungen programm;
    setzeStilMixe(spuren.profil(), "", programm, song.mixEinstellungen);
    for (const Part& part : demoParts()) {
        const int span = part.bisTakt - part.vonTakt;
        const int nr = pickSample(katalog, part.gruppe, part.name, span);
        if (nr == 0) {
            fehler = "no sample of group " + std::to_string(part.gruppe) + " fits " + std::to_string(span) +
                     " bars (wanted \"" + part.name + "\")";
            return false;
        }
        if (hinweise && pickNamedSample(katalog, part.gruppe, part.name, span) != nr)
            hinweise->push_back(std::string("no \"") + part.name + "\" in group " + std::to_string(part.gruppe) +
                                ", took \"" + katalog[nr].Name + "\"");
        const int takte = katalog[nr].Takte;
        for (int takt = part.vonTakt; takt + takte <= part.bisTakt; takt += takte) {
            if (spuren.BlockSetzen(part.spur, takt * TicksProTakt, nr) < 0) {
                fehler = "sample " + std::to_string(nr) + " could not be placed on track " + std::to_string(part.spur) +
                         " at bar " + std::to_string(takt);
                return false;
            }
        }
    }
    if (!drumsSetzen(katalog, song, fehler)) return false;
    for (int t = 0; t < TrackCount; ++t) {
        spuren.SpurVolumen[static_cast<std::size_t>(t)] = kMix[t].volume;
        spuren.SpurPan[static_cast<std::size_t>(t)] = kMix[t].pan;
    }
    song.SongName = "Demo";
    song.Komponist = "Zelo";
    song.AktuellesTempo = spuren.profil().Tempo;
    spuren.MixGeaendert = false;
    return true;
}

}  // namespace zelo::demosong
