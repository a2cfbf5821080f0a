#include "studios/stretch/stretch_speichern.h"

#include "engine/engine.h"
#include "library/catalog.h"
#include "studios/stretch/tempo.h"

#include <cstdio>
#include <filesystem>

namespace zelo::studios {

std::string TimeDateiName(const StretchSpeicherOrt& ort)
{
    const std::string stamm = ort.mixName.size() > 2 ? ort.mixName.substr(0, 5) : std::string("time");
    std::string pfad;
    std::error_code ec;
    for (int n = 1; n <= 1200; ++n) {
        char nummer[8];
        std::snprintf(nummer, sizeof nummer, "%03d", n);
        pfad = ort.ordner + stamm + nummer + ".wav";
        if (!std::filesystem::exists(pfad, ec)) break;
    }
    return pfad;
}

// joins TimeEffektSave("time")
int TimeSpeichern(Bibliothek& bib, Engine& engine, const StretchSpeicherOrt& ort, int quelle, int quellTempo,
                  int zielTempo)
{
    engine.REffekt("StretchMode", 1);
    Katalog& k = bib.katalog;
    if (quelle < 1 || !k.gueltig(quelle) || !k[quelle].belegt()) return 0;
    const SampleInfo q = k[quelle];

    // The second name: the source's with the smallest free number among the samples of its group.
    std::string name2;
    for (int n = 1;; ++n) {
        name2 = q.Name2 + "-" + std::to_string(n) + "[time]";
        bool belegt = false;
        for (int s = 1; s <= k.MaxSamples() && !belegt; ++s)
            belegt = k[s].belegt() && k[s].Gruppe == q.Gruppe && k[s].Name == q.Name && k[s].Name2 == name2;
        if (!belegt) break;
    }

    const std::string pfad = TimeDateiName(ort);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(pfad).parent_path(), ec);
    engine.REffekt("StretchRegler", StretchRegler(quellTempo, zielTempo));
    engine.REffekt("StretchTempi", std::int64_t(quellTempo) * 65536 + zielTempo);
    if (engine.REffekt(pfad, -123) != 1) return 0;

    const int stamm = q.Stamm != 0 ? q.Stamm : quelle;
    const int neu = ort.anmelden ? ort.anmelden(pfad, q.Name, name2, stamm, q.Gruppe) : 0;
    if (neu > 0 && k.gueltig(neu) && ort.istSE2 && k.gueltig(stamm)) k[neu].Kennung = k[stamm].Kennung;
    if (ort.listenNeu) ort.listenNeu();
    return neu;
}

}  // namespace zelo::studios
