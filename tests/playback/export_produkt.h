#pragma once
// Whole exports through the headless entry point, on the generated library of the product tree:
// a private configuration folder, the library's catalog, a reader for the written waves (also
// for a slice of the library archive). Tests of the export share it.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/catalog.h"
#include "mixfile/mixfile.h"
#include "playback/headless_export.h"

namespace zelo::test {

namespace fs = std::filesystem;

struct Ton {
    int rate = 0, channels = 0;
    std::vector<float> werte;  // interleaved stereo
    std::int64_t frames() const { return std::int64_t(werte.size()) / 2; }
};

inline Ton lesen(const std::string& pfad, sf_count_t von = 0, sf_count_t laenge = 0)
{
    Ton t;
    SF_INFO info{};
    SNDFILE* f = nullptr;
    if (laenge > 0) {
        // A slice of an archive: libsndfile reads it through a file descriptor at the offset.
        FILE* fp = std::fopen(pfad.c_str(), "rb");
        if (!fp) return t;
        std::vector<char> bytes(static_cast<std::size_t>(laenge));
        std::fseek(fp, static_cast<long>(von), SEEK_SET);
        const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
        if (n != bytes.size()) return t;
        const std::string tmp = (fs::temp_directory_path() / ("zelo_slice_" + std::to_string(von) + ".wav")).string();
        std::ofstream(tmp, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        f = sf_open(tmp.c_str(), SFM_READ, &info);
        fs::remove(tmp);
    } else {
        f = sf_open(pfad.c_str(), SFM_READ, &info);
    }
    if (!f) return t;
    t.rate = info.samplerate;
    t.channels = info.channels;
    std::vector<float> roh(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, roh.data(), info.frames);
    sf_close(f);
    t.werte.resize(static_cast<std::size_t>(info.frames) * 2);
    for (sf_count_t i = 0; i < info.frames; ++i)
        for (int c = 0; c < 2; ++c)
            t.werte[static_cast<std::size_t>(2 * i + c)] = roh[static_cast<std::size_t>(i * info.channels + (info.channels == 1 ? 0 : c))];
    return t;
}

struct Produkt {
    EditionProfile profil = profileForTitle("Brixa Zelo3");
    Einstellungen einstellungen;
    BibliothekDienste dienste;
    Bibliothek bib{profil, einstellungen, dienste};
    StilleMeldungen meldungen;
    fs::path ordner;
    std::string archiv;
    // For exportieren: another product tree (empty: the generated one), and --allow-missing.
    std::string basisPfad;
    bool fehlendeErlaubt = false;

    // `titel`: the edition whose library and tempo the mixes use.
    explicit Produkt(const char* titel = "Brixa Zelo3") : profil(profileForTitle(titel))
    {
        ordner = fs::temp_directory_path() / ("zelo_export_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(ordner);
        fs::create_directories(ordner / "config");
        bib.pfade.BasisPfad = std::string(ZELO_PRODUCT_DIR) + "/";
        bib.pfade.DatenPfad = bib.pfade.BasisPfad + "zelo/";
        bib.pfade.WindowsPfad = (ordner / "config").string() + "/";
        BereicheSetzen(bib.bereiche, bib.katalog.MaxSamples());
        LoadZSFs(bib);
        archiv = bib.ArchivDatei();
    }
    ~Produkt() { fs::remove_all(ordner); }

    // The first loops of the library with the given bar count.
    std::vector<int> loops(int takte, int anzahl) const
    {
        std::vector<int> n;
        for (int i = 1; i <= bib.katalog.MaxSamples() && int(n.size()) < anzahl; ++i) {
            const SampleInfo& s = bib.katalog[i];
            if (s.belegt() && s.Gruppe >= 1 && s.Gruppe <= 10 && s.Takte == takte) n.push_back(i);
        }
        return n;
    }
    std::string mixSchreiben(const Song& song)
    {
        MixKontext k(profil, bib, meldungen);
        const std::string pfad = (ordner / "test.mix").string();
        EXPECT_TRUE(MixSchreiben(pfad, 0, song, k));
        return pfad;
    }
    int exportieren(const std::string& mix, const std::string& aus, std::string* fehlerText = nullptr,
                    const std::string& savWurzel = {})
    {
        HeadlessExportOptionen o;
        o.basisPfad = basisPfad.empty() ? bib.pfade.BasisPfad : basisPfad;
        o.fehlendeErlaubt = fehlendeErlaubt;
        o.windowsPfad = bib.pfade.WindowsPfad;
        o.savWurzel = savWurzel;
        if (!savWurzel.empty()) o.mixWavesPfad = savWurzel + "MIXWAVES/";
        o.titel = profil.title;
        std::ostringstream a, f;
        o.aus = &a;
        o.fehler = &f;
        const int rc = runHeadlessExport(mix, aus, o);
        if (fehlerText) *fehlerText = f.str();
        return rc;
    }
};

}  // namespace zelo::test
