#pragma once
// Shared pieces of the mix file tests: a private folder, a library with a catalog, a message
// recorder, real wave files, and a byte builder that is independent of the writer.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arrangement/meldung.h"
#include "arrangement/song.h"
#include "library/catalog.h"
#include "mixfile/mixfile.h"
#include "base/platform.h"

namespace zelo::test {

class Ordner {
public:
    Ordner()
    {
        std::string vorlage = (std::filesystem::temp_directory_path() / "zelo-mix-XXXXXX").string();
        pfad_ = ::mkdtemp(vorlage.data());
    }
    ~Ordner() { std::filesystem::remove_all(pfad_); }
    std::string operator/(const std::string& name) const { return pfad_ + "/" + name; }
    const std::string& pfad() const { return pfad_; }

private:
    std::string pfad_;
};

// The private folder for the program's fixed-name temporary files, made below a test folder by
// the program's own rule (mode 0700, never through a link), with a trailing "/"; empty when it
// cannot be had.
inline std::string PrivaterOrdner(const Ordner& o)
{
    const std::filesystem::path p = privaterTempOrdnerIn(o.pfad(), "zelo-" + std::to_string(::getuid()));
    return p.empty() ? std::string() : p.string() + "/";
}

class MerkendeMeldungen : public Meldungen {
public:
    int Zeigen(const Meldung& m) override
    {
        gezeigt.push_back(m);
        return kMeldungOk;
    }
    std::vector<Meldung> gezeigt;
};

// A library as the program has it, with the catalog entries a test puts in.
struct Umgebung {
    explicit Umgebung(const char* titel = "Brixa Zelo3")
        : profil(profileForTitle(titel)), bib(profil, einstellungen, dienste), kontext(profil, bib, meldungen)
    {
        BereicheSetzen(bib.bereiche, profil.MaxSamples);
        kontext.ProgrammTitel = "Zelo";
        kontext.MixWavesPfad = ordner / "MIXWAVES/";
        std::filesystem::create_directories(kontext.MixWavesPfad);
    }
    void Sample(int nr, int takte, std::int16_t quelle = kQuelleBibliothek)
    {
        SampleInfo& s = bib.katalog[nr];
        s.Quelle = quelle;
        s.Takte = takte;
        s.Name = "S" + std::to_string(nr);
        s.Gruppe = 1;
    }
    void Muster(int nr, const std::string& name, std::array<std::int16_t, 16> schritte)
    {
        SampleInfo& s = bib.katalog[nr];
        s.Quelle = kQuelleDrumMuster;
        s.Takte = 1;
        s.Name = name;
        s.Name2 = "";
        s.Gruppe = kDrumGruppe;
        s.DrumMuster = schritte;
    }

    Ordner ordner;
    EditionProfile profil;
    Einstellungen einstellungen;
    BibliothekDienste dienste;  // measures wave files with libsndfile
    Bibliothek bib;
    MerkendeMeldungen meldungen;
    MixKontext kontext;
};

// A 44100 Hz stereo wave of `frames` frames whose samples follow `saat`.
inline void WaveSchreiben(const std::string& pfad, int frames, int saat)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << pfad;
    std::vector<short> daten(static_cast<std::size_t>(frames) * 2);
    for (std::size_t i = 0; i < daten.size(); ++i) daten[i] = static_cast<short>((i * 37 + static_cast<std::size_t>(saat) * 101) % 20000);
    sf_write_short(f, daten.data(), static_cast<sf_count_t>(daten.size()));
    sf_close(f);
}

inline std::string DateiInhalt(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void DateiAnlegen(const std::string& pfad, const std::string& inhalt)
{
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

// Little-endian bytes built field by field, the way the file table describes them.
struct Bau {
    std::string b;
    Bau& u8(int v)
    {
        b.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bau& i16(int v)
    {
        u8(v);
        return u8(v >> 8);
    }
    Bau& i32(std::int64_t v)
    {
        for (int i = 0; i < 4; ++i) u8(static_cast<int>(v >> (8 * i)));
        return *this;
    }
    Bau& roh(const std::string& s)
    {
        b += s;
        return *this;
    }
    Bau& text(const std::string& s)  // a mix string
    {
        i16(static_cast<int>(s.size()) + 2);
        roh(s);
        u8(0);
        return u8(1);
    }
    Bau& rec(const std::string& s)  // a record string of the drum pads
    {
        i16(static_cast<int>(s.size()));
        return roh(s);
    }
};

inline std::vector<MeldungsTeil> Teile(std::initializer_list<MeldungsTeil> t) { return t; }
inline MeldungsTeil T(int slot) { return MeldungsTeil::Text(slot); }
inline MeldungsTeil W(std::string s) { return MeldungsTeil::Wort(std::move(s)); }

}  // namespace zelo::test
