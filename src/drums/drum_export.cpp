#include "drums/drum_export.h"

#include "drums/drum_maschine.h"
#include "drums/drum_werte.h"
#include "engine/engine.h"
#include "screen/bildschirm.h"

namespace zelo::drums {

namespace {

// The blank screen comes first so that it exists before the machine that keeps it.
struct LeererBildschirm {
    ScreenData data;
    Bildschirm b{data, BildOrt{}, BildschirmEdition{}, [] { return std::uint32_t{0}; }};
};

class ExportDrumMaschine : private LeererBildschirm, public DrumMaschine {
public:
    explicit ExportDrumMaschine(const ExportDrumTeile& t)
        : DrumMaschine(LeererBildschirm::b, t.song, t.bib, t.engine, t.profil, t.tempOrdner)
    {
        haken.Quelle = t.quelle;
        haken.LoopTabelle = t.loopTabelle;
        PadsBegrenzen(t.song.DrumPads, t.song.DrumMaster);
        ReadDrumSpur();
        SetDrumRegler();
        // As after loading the mix in the program: this edition's swing follows the mix.
        if (t.profil.IstNorvik) t.engine.RDrum("DSwing", t.song.DrumMaster.Swing != 0 ? 1 : 0, 0);
    }
};

}  // namespace

std::unique_ptr<DrumDienst> exportDrums(const ExportDrumTeile& teile)
{
    return std::make_unique<ExportDrumMaschine>(teile);
}

}  // namespace zelo::drums
