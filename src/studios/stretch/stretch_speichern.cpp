/*
 * Gives the engine the stretch ratio and tempo pair, then saves through the effect service; the
 * settings come first because the save renders with them.
 */
#include "studios/stretch/stretch_speichern.h"

#include "effects/effekt_dienst.h"
#include "engine/engine.h"
#include "studios/stretch/tempo.h"

#include <cstdint>

namespace zelo::studios {

int TimeSpeichern(effects::EffektDienst* effekte, Engine& engine, int quellTempo, int zielTempo)
{
    engine.REffekt("StretchMode", 1);
    engine.REffekt("StretchRegler", StretchRegler(quellTempo, zielTempo));
    // Source tempo above the low 16 bits, target within them: 120 to 140 gives 7864460.
    engine.REffekt("StretchTempi", std::int64_t(quellTempo) * 65536 + zielTempo);
    return effekte ? effekte->TimeEffektSave("time") : 0;
}

}  // namespace zelo::studios
