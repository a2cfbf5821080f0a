/*
 * Renders one mix to a wave file without a window, in a single pass on the calling thread.
 * Catalog, sample archive and mix are loaded in that order, because each stage needs the one
 * before, and a stage that fails ends the run with its own exit code. Engine, output stage and
 * playback are then wired together; WaveExport starts the render and RenderBisEnde drives it to
 * the end. `zustand` links these steps: it takes the tempo beforehand and afterwards holds the
 * file name, size and failure reason for the closing messages. Missing sounds are gathered before
 * and after the render and decide between codes 0 and 7.
 */
#include "playback/headless_export.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "base/platform.h"
#include "engine/engine.h"
#include "engine/output_stage.h"
#include "library/archives.h"
#include "library/catalog.h"
#include "mixfile/mixfile.h"
#include "playback/booster_senden.h"
#include "playback/export.h"
#include "playback/mix_befehle.h"
#include "playback/sample_quellen.h"
#include "playback/transport.h"

namespace zelo {

namespace {

// An empty path stays empty instead of becoming "/", which would name the root folder.
std::string mitSchraegstrich(std::string pfad)
{
    if (!pfad.empty() && pfad.back() != '/') pfad += '/';
    return pfad;
}

// Messages without a screen: remembered with their text numbers and printed in the
// edition's words (by number when the language file has no text for the slot).
class KonsolenMeldungen : public Meldungen {
public:
    KonsolenMeldungen(std::ostream& aus, std::function<std::string(int)> texte)
        : aus_(aus), texte_(std::move(texte))
    {
    }
    // Does not wait for an answer: the caller goes on at once as if OK had been pressed. Parts
    // with a slot of 0 or more are looked up, the others are printed as they stand.
    int Zeigen(const Meldung& m) override
    {
        std::string text;
        for (const MeldungsTeil& t : m.prompt) text += t.slot >= 0 ? slotText(t.slot) : t.text;
        const std::string titel = slotText(m.titelSlot);
        aus_ << "zelo: " << titel << ": " << text << "\n";
        slots.push_back(m.prompt.empty() ? -1 : m.prompt.front().slot);
        return kMeldungOk;
    }
    std::vector<int> slots;

private:
    std::string slotText(int slot) const
    {
        // Line ends at the end of a text are cut so a message stays on its line. A text that is
        // empty after that prints as its number, such as "[text 48]".
        std::string t = texte_ ? texte_(slot) : std::string();
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t.empty() ? "[text " + std::to_string(slot) + "]" : t;
    }

    std::ostream& aus_;
    std::function<std::string(int)> texte_;
};

int atypFuer(const EditionProfile& p) { return p.IstNorvik ? 210 : p.IstBrixa4 ? 220 : 4; }

}  // namespace

int runHeadlessExport(const std::string& mixPath, const std::string& outPath, const HeadlessExportOptionen& optionen)
{
    std::ostream& aus = optionen.aus ? *optionen.aus : std::cout;
    std::ostream& fehler = optionen.fehler ? *optionen.fehler : std::cerr;

    const EditionProfile profil = profileForTitle(optionen.titel);
    // Tested before anything is loaded. WaveExport takes an empty path for a cancelled dialog, so
    // it would end as code 4 instead of 6.
    if (outPath.empty()) {
        fehler << "zelo --export: no output file given\n";
        return 6;
    }

    // The library of the product tree.
    Einstellungen einstellungen;
    BibliothekDienste dienste;
    Bibliothek bib(profil, einstellungen, dienste);
    bib.pfade.BasisPfad = mitSchraegstrich(optionen.basisPfad);
    // A base path "/p" gives "/p/zelo/"; an empty one gives "zelo/", relative to the current
    // folder.
    bib.pfade.DatenPfad = bib.pfade.BasisPfad + "zelo/";
    bib.pfade.WindowsPfad = mitSchraegstrich(optionen.windowsPfad);
    BereicheSetzen(bib.bereiche, bib.katalog.MaxSamples());
    const KatalogLeseBericht bericht = LoadZSFs(bib);
    if (!bericht.geoeffnet) {
        fehler << "zelo --export: the sound library catalog could not be read (" << bib.BibliotheksKatalog() << ")\n";
        return 2;
    }
    if (bericht.eintraege == 0) {
        fehler << "zelo --export: the sound library catalog holds no samples: it is empty or damaged ("
               << GelesenerKatalog(bib) << ")\n";
        return 2;
    }
    // Damaged entries are a warning and leave the exit code alone; the export goes on with the
    // entries that were read.
    if (bericht.verworfen > 0)
        fehler << "zelo --export: " << bericht.verworfen << " damaged entries of the sound library catalog were skipped ("
               << GelesenerKatalog(bib) << ")\n";
    bib.katalog.BreitenSetzen(bib.PixelProTakt);
    ArchivSatz archive;
    archive.ArchiveOeffnen(std::string(), bib.ArchivDatei(), bib.kopf, profil, bib.pfade.WindowsPfad);
    if (!archive.slot(ArchivSlot::Bibliothek).offen()) {
        fehler << "zelo --export: the sound library archive could not be opened (" << bib.ArchivDatei() << ")\n";
        return 2;
    }

    // The mix; its embedded waves go where the program puts them.
    KonsolenMeldungen meldungen(fehler, optionen.text);
    Song song(profil);
    MixKontext kontext(profil, bib, meldungen);
    // With base path "/p" and no other option the waves go to "/p/MIXWAVES/"; with savWurzel "/s"
    // to "/s/MIXWAVES/". A given mixWavesPfad is taken as it is, without "MIXWAVES/" added.
    const std::string savWurzel = optionen.savWurzel.empty() ? bib.pfade.BasisPfad : mitSchraegstrich(optionen.savWurzel);
    kontext.MixWavesPfad = optionen.mixWavesPfad.empty() ? savWurzel + "MIXWAVES/" : mitSchraegstrich(optionen.mixWavesPfad);
    std::error_code ec;
    std::filesystem::create_directories(savWurzel, ec);
    if (!MixLesen(mixPath, savWurzel, song, kontext)) {
        fehler << "zelo --export: the mix could not be read (" << mixPath << ")\n";
        return 3;
    }

    // The engine renders on this thread; no sound device is opened. Its pad files go to a
    // private folder of this export alone, removed at the end.
    EngineOptions eo;
    eo.audio = AudioMode::Manual;
    // The process number in the name keeps exports that run at the same time out of each other's
    // folder.
    const std::filesystem::path padOrdner =
        privaterTempOrdnerIn(privaterNutzerOrdner(), "export-" + std::to_string(::getpid()));
    // Removes the folder on every return below. It must be declared before the engine: locals are
    // destroyed in reverse order, so the engine is gone before its folder is. Errors are swallowed
    // because a destructor must not throw.
    struct OrdnerWeg {
        std::filesystem::path p;
        ~OrdnerWeg()
        {
            std::error_code e;
            if (!p.empty()) std::filesystem::remove_all(p, e);
        }
    } padOrdnerWeg{padOrdner};
    eo.tempDir = padOrdner.string();
    Engine engine(eo);
    engine.ATyp(atypFuer(profil));
    OutputStage stufe(engine);
    // PitchWert must be set before WaveExport, which computes the file length from it. At 6300 the
    // speed is 37800 + 6300 = 44100 and the frame count stays unscaled; a smaller value makes the
    // file longer.
    PlayZustand zustand;
    // The mix plays at its own tempo, as after loading it in the program.
    zustand.PitchWert = TempoAusMix(song.AktuellesTempo, profil.Tempo).pitch;
    KatalogLaengen laengen(bib.katalog);
    KatalogQuellen quellen(bib.katalog, archive);
    Wiedergabe wiedergabe(profil, song.spuren, laengen, quellen, engine, stufe, zustand, meldungen);
    wiedergabe.hooks.Pause = [](int) {};
    // WaveExport calls this once the file is open and before PlayInit, so the booster settings of
    // the mix are in the output stage when the render starts.
    wiedergabe.hooks.BoosterSenden = [&stufe, &song] {
        BoosterZustandSenden(stufe, song.mixEinstellungen, BoosterSchalterAusMix(song.mixEinstellungen));
    };

    // The drum track plays through the program's own drum machine.
    std::unique_ptr<drums::DrumDienst> drumMaschine;
    if (optionen.drums && !padOrdner.empty()) {
        drumMaschine = optionen.drums(drums::ExportDrumTeile{
            song, bib, engine, profil, padOrdner.string(),
            [&quellen](int nr, SampleSource& q) { return quellen.QuelleFuer(nr, q); },
            [&zustand]() -> const void* { return zustand.LoopStartPos.data(); }});
        // A plain pointer: drumMaschine stays the owner and has to live as long as the render
        // runs.
        wiedergabe.subsysteme.drums = drumMaschine.get();
    }

    // What the mix needs and cannot have, each named once.
    std::vector<std::string> fehlend;
    for (const std::string& w : kontext.WaveFehler) fehlend.push_back(w);
    for (const std::string& f : kontext.FehlendeSamples) fehlend.push_back("missing sample: " + f);
    for (const std::string& f : fehlend) fehler << "zelo --export: " << f << "\n";

    const std::int64_t takte = ExportTakte(wiedergabe);
    if (takte <= 0) {
        if (fehlend.empty())
            fehler << "zelo --export: the mix is empty, nothing to export (" << mixPath << ")\n";
        else
            fehler << "zelo --export: no block of the mix can play, nothing to export (" << mixPath << ")\n";
        return 4;
    }
    aus << "zelo: exporting " << mixPath << " (" << takte << " bars) to " << outPath << "\n" << std::flush;

    ExportDienste exportDienste;
    // WaveExport still normalises this name: "out.mp3" loses its extension and becomes "out.wav".
    // Later messages therefore use ExportDateiName or RenderDatei, not outPath.
    exportDienste.Dialog = [&](std::int64_t, const std::string&) { return outPath; };
    const ExportStart start = WaveExport(wiedergabe, exportDienste);
    switch (start) {
    case ExportStart::KeinPlatz:
        fehler << "zelo --export: not enough free space for " << zustand.ExportBytes << " bytes in "
               << OrdnerVon(outPath) << "\n";
        return 5;
    case ExportStart::NichtSchreibbar:
        fehler << "zelo --export: cannot write " << ExportDateiName(outPath) << "\n";
        return 6;
    case ExportStart::Leer:
    case ExportStart::Abgebrochen:
        fehler << "zelo --export: nothing to export\n";
        return 4;
    case ExportStart::Laeuft:
        break;
    }
    // Progress prints when the tens digit changes. Since -1 / 10 is 0 in integer division, 3%
    // prints nothing and 10% is the first line; a jump from 12 to 31 prints just 31%.
    int gezeigt = -1;
    const bool ok = RenderBisEnde(wiedergabe, [&](std::int64_t fertig, std::int64_t gesamt) {
        const int prozent = gesamt > 0 ? static_cast<int>(fertig * 100 / gesamt) : 100;
        if (prozent / 10 != gezeigt / 10) {
            gezeigt = prozent;
            aus << "zelo: " << prozent << "%\n" << std::flush;
        }
    });
    // Collected after the render, since these problems show up while sounds are fetched and
    // played. They join `fehlend` and so count towards code 7 just like those known beforehand.
    std::vector<std::string> spaeter = quellen.FehlendeArchive();
    for (std::string& r : engine.takeReports()) spaeter.push_back(std::move(r));
    for (const std::string& r : spaeter) fehler << "zelo --export: " << r << "\n";
    fehlend.insert(fehlend.end(), spaeter.begin(), spaeter.end());
    if (!ok) {
        fehler << "zelo --export: the export failed";
        if (!zustand.RenderFehlerGrund.empty()) fehler << ": " << zustand.RenderFehlerGrund;
        fehler << "; " << zustand.RenderDatei << " was not written (a previous file of that name is unchanged)\n";
        return 6;
    }
    aus << "zelo: wrote " << zustand.RenderDatei << " (" << zustand.ExportBytes << " bytes of sound)\n";
    // The finished file stays on disk with code 7 too. fehlendeErlaubt changes only the exit code
    // and this last message; the missing sounds have been named by now.
    if (!fehlend.empty() && !optionen.fehlendeErlaubt) {
        fehler << "zelo --export: " << zustand.RenderDatei << " lacks " << fehlend.size()
               << (fehlend.size() == 1 ? " missing sound" : " missing sounds")
               << " named above (--allow-missing accepts this)\n";
        return 7;
    }
    return 0;
}

}  // namespace zelo
