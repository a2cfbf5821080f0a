#pragma once
// The drum machine on the playback stage: the generated screen, a song and a test library, an
// engine in manual mode whose pad files lie in the stage's own folder, and every RDrum keyword
// the machine sends, in order.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "drums/drum_maschine.h"
#include "playback/buehne.h"

namespace zelo::test {

struct DrumRuf {
    std::string name;
    std::int64_t wert = 0, pad = 0;
};

struct DrumBuehne : Buehne {
    explicit DrumBuehne(const char* titel = nullptr)
    {
        if (titel) profil = profileForTitle(titel);
        m.haken.Mitschnitt = [this](const std::string& n, std::int64_t w, std::int64_t p) { rufe.push_back({n, w, p}); };
        m.haken.Quelle = [this](int nr, SampleSource& q) {
            const SampleInfo* s = u.bib.katalog.finden(nr);
            if (!s || s->Datei.empty()) return false;
            q = SampleSource{s->Datei, 0, 0};
            return true;
        };
    }
    // The values sent with `name`, for pads 0..15 or the machine (pad 0).
    std::vector<std::int64_t> gesendet(const std::string& name) const
    {
        std::vector<std::int64_t> w;
        for (const DrumRuf& r : rufe)
            if (r.name == name) w.push_back(r.wert);
        return w;
    }

    EditionProfile profil = u.profil;
    std::string padOrdner = [this] {
        const std::string p = u.ordner / "pads";
        std::filesystem::create_directories(p);
        return p;
    }();
    Engine padEngine{[this] {
        EngineOptions o;
        o.audio = AudioMode::Manual;
        o.tempDir = padOrdner;
        return o;
    }()};
    drums::DrumMaschine m{b, song, u.bib, padEngine, profil, padOrdner};
    std::vector<DrumRuf> rufe;
};

}  // namespace zelo::test
