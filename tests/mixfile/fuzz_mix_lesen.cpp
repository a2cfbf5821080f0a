// libFuzzer target: any bytes as a mix file, read by the same entry the program uses.
// Built and run by scripts/fuzz-mix.sh.

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "arrangement/song.h"
#include "library/catalog.h"
#include "mixfile/mixfile.h"

namespace {

struct Zustand {
    Zustand() : profil(zelo::profileForTitle("Brixa Zelo3")), bib(profil, einstellungen, dienste), kontext(profil, bib, meldungen), song(profil)
    {
        zelo::BereicheSetzen(bib.bereiche, profil.MaxSamples);
        for (int nr = 1; nr <= 20; ++nr) {
            bib.katalog[nr].Quelle = zelo::kQuelleBibliothek;
            bib.katalog[nr].Takte = 2;
        }
        bib.katalog[7200].Quelle = zelo::kQuelleDrumMuster;
        bib.katalog[7200].Name = "Beat";
        ordner = (std::filesystem::temp_directory_path() / ("zelo-fuzz-" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(ordner);
        kontext.MixWavesPfad = ordner + "MIXWAVES/";
        kontext.FreierPlatz = [](const std::string&) { return std::int64_t{1} << 20; };
    }
    zelo::EditionProfile profil;
    zelo::Einstellungen einstellungen;
    zelo::BibliothekDienste dienste;
    zelo::Bibliothek bib;
    zelo::StilleMeldungen meldungen;
    zelo::MixKontext kontext;
    zelo::Song song;
    std::string ordner;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    static Zustand z;
    std::FILE* f = ::fmemopen(const_cast<std::uint8_t*>(daten), groesse, "rb");
    if (groesse == 0 || !f) {
        if (f) std::fclose(f);
        return 0;
    }
    zelo::MixLesenAusDatei(f, z.ordner, z.song, z.kontext);
    std::fclose(f);
    // Extracted waves must stay inside the folder; clear it so runs stay small.
    std::error_code fehler;
    std::filesystem::remove_all(z.kontext.MixWavesPfad, fehler);
    std::filesystem::remove_all(z.ordner + "MIXWAVES", fehler);
    return 0;
}
