#include "playback/export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "playback/fest.h"
#include "base/arith.h"

namespace zelo {

namespace {
bool endetMit(const std::string& s, const char* ende)
{
    const std::string e(ende);
    if (s.size() < e.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - e.size() + i])) != e[i]) return false;
    return true;
}

std::size_t namensAnfang(const std::string& pfad)
{
    const std::size_t schnitt = pfad.find_last_of("/\\");
    return schnitt == std::string::npos ? 0 : schnitt + 1;
}

std::string Zahl(std::int64_t n)
{
    // Numbers in messages carry a leading space for the sign.
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}
}  // namespace

std::string ExportName(const std::string& name)
{
    const std::size_t anfang = namensAnfang(name);
    const std::string ordner = name.substr(0, anfang);
    std::string datei = name.substr(anfang);
    for (const char* e : {".ma3", ".mb3", ".mc3", ".md3"}) {
        if (endetMit(datei, e)) {
            datei.resize(datei.size() - 4);
            break;
        }
    }
    if (datei.size() > 4 && (endetMit(datei, ".wav") || datei[datei.size() - 4] == '.')) datei.resize(datei.size() - 4);
    return ordner + datei;
}

std::string ExportDateiName(const std::string& gewaehlt)
{
    std::string name = ExportName(gewaehlt);
    if (name.find('.', namensAnfang(name)) == std::string::npos) name += ".wav";
    return name;
}

std::string OrdnerVon(const std::string& pfad) { return pfad.substr(0, namensAnfang(pfad)); }

std::int64_t ExportTakte(const Wiedergabe& w)
{
    const std::int64_t ende = w.ArrangementEnde();
    return (ende + TicksProTakt - 1) / TicksProTakt;
}

std::int64_t ExportBytesBeiTempo(std::int64_t takte, std::int64_t vierTaktSamples, int pitchWert)
{
    const std::int64_t frames = takte * vierTaktSamples / 4;
    const std::int64_t geschwindigkeit = 37800 + std::int64_t(pitchWert);
    if (geschwindigkeit <= 0) return frames * 4;
    return roundEven(double(frames) * 44100.0 / double(geschwindigkeit)) * 4;
}

ExportStart WaveExport(Wiedergabe& w, ExportDienste& dienste)
{
    PlayZustand& z = w.zustand();
    Meldungen& meldungen = w.meldungen();
    if (z.Spielt) w.AllStop("Normal");

    const std::int64_t takte = ExportTakte(w);
    // The file ends with the song at the tempo it plays at, not at the edition's.
    z.ExportBytes = ExportBytesBeiTempo(takte, w.profil().VierTaktSamples, z.PitchWert);
    const std::int64_t megabytes = z.ExportBytes / 1048576 + 1;

    const std::string gewaehlt = dienste.Dialog ? dienste.Dialog(megabytes, z.ExportOrdner) : std::string();
    if (gewaehlt.empty()) {
        if (w.hooks.Zeiger) w.hooks.Zeiger(false);
        return ExportStart::Abgebrochen;
    }
    z.ExportOrdner = OrdnerVon(gewaehlt);
    std::string name = ExportDateiName(gewaehlt);

    const std::string ordner = z.ExportOrdner.empty() ? std::string(".") : z.ExportOrdner;
    const std::int64_t frei = dienste.FreieMegabytes ? dienste.FreieMegabytes(ordner) : Engine::AGetFree(ordner);
    if (frei < megabytes) {
        if (w.hooks.Zeiger) w.hooks.Zeiger(false);
        Meldung m;
        m.prompt = {MeldungsTeil::Text(kTextPlatzA), MeldungsTeil::Wort(Zahl(megabytes)), MeldungsTeil::Text(kTextPlatzB),
                    MeldungsTeil::Wort(Zahl(frei)), MeldungsTeil::Text(kTextPlatzC)};
        m.titelSlot = kTitelPlatz;
        m.symbol = Meldung::Symbol::Warnung;
        meldungen.Zeigen(m);
        z.RenderModus = false;
        return ExportStart::KeinPlatz;
    }

    z.RenderBytes = 0;
    z.ExportFertig = false;
    z.RenderSchreibFehler = false;
    z.RenderFehlerGrund.clear();
    z.Abgebrochen = false;
    if (w.hooks.Zeiger) w.hooks.Zeiger(true);
    if (!w.stufe().writeToFile(name, true)) {
        // The folder takes no file: nothing was rendered and any previous file stays.
        if (w.hooks.Zeiger) w.hooks.Zeiger(false);
        z.Abgebrochen = true;
        // Say which file and why: the folder is missing or takes no new file.
        const std::string grund = ::access(ordner.c_str(), W_OK | X_OK) != 0 ? std::strerror(errno)
                                                                            : "the file cannot be created";
        Meldung m;
        m.prompt = {MeldungsTeil::Text(kTextExportAbbruchA), MeldungsTeil::Wort("\n" + name + ": " + grund)};
        m.titelSlot = kTextExportAbbruchB;
        m.symbol = Meldung::Symbol::Warnung;
        meldungen.Zeigen(m);
        return ExportStart::NichtSchreibbar;
    }
    // The booster's switches survive a stop: the render is shaped like playing.
    if (w.hooks.BoosterSenden) w.hooks.BoosterSenden();
    z.RenderModus = true;
    z.RenderDatei = name;
    z.RotTakt = 0;
    if (w.hooks.MarkerSetzen) w.hooks.MarkerSetzen(0);
    z.LoopAn = false;
    w.PlayInit("Normal");
    if (!z.RenderModus) return ExportStart::Leer;  // nothing to play: ended at once
    return ExportStart::Laeuft;
}

bool RenderBisEnde(Wiedergabe& w, const std::function<void(std::int64_t, std::int64_t)>& fortschritt)
{
    PlayZustand& z = w.zustand();
    // A mix that makes no progress for this many ticks while no sample is being decoded (each
    // tick waits up to 5 ms) is given up rather than hanging the program. Decoding a long sample
    // takes as long as it takes: that is progress too.
    constexpr int kStillstandTicks = 6000;
    int still = 0;
    std::int64_t vorher = -1;
    while (z.RenderModus) {
        w.Tick();
        if (fortschritt) fortschritt(std::min(z.RenderBytes, z.ExportBytes), z.ExportBytes);
        if (z.RenderBytes != vorher || !w.engine().waitForDecodes(0)) {
            vorher = z.RenderBytes;
            still = 0;
        } else if (++still > kStillstandTicks && z.RenderModus) {
            z.RenderSchreibFehler = true;
            if (z.RenderFehlerGrund.empty()) z.RenderFehlerGrund = "the sound stopped coming before the end";
            w.AllStop("Normal");
        }
    }
    return !z.Abgebrochen;
}

}  // namespace zelo
