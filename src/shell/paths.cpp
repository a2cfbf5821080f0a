/*
 * Derives the folder layout from the folder of the executable and creates the save folders an
 * edition needs. bestimmePfade only computes texts; the disk is touched in legeSpeicherOrdnerAn
 * alone, which works through the list from speicherOrdner.
 */
#include "shell/paths.h"

#include <filesystem>
#include <system_error>

namespace zelo {

namespace fs = std::filesystem;

namespace {

std::string mitSchraegstrich(std::string s)
{
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

}  // namespace

Pfade bestimmePfade(const std::string& programmOrdner)
{
    Pfade p;
    p.ProgrammPfad = mitSchraegstrich(programmOrdner);
    // The product root is two folders above the program ("zelo/zelo/"); taken as the parent's
    // parent rather than by cutting characters, so a program folder of another name still
    // yields a real folder.
    const fs::path programm = fs::path(p.ProgrammPfad).parent_path();
    // The first parent_path only drops the trailing slash, the next two climb: "/opt/zelo/zelo/"
    // gives "/opt/zelo/zelo", "/opt/zelo" and then "/opt", so BasisPfad is "/opt/".
    p.BasisPfad = mitSchraegstrich(programm.parent_path().parent_path().string());
    p.DatenPfad = p.BasisPfad + "zelo/";
    p.MixPfad = p.BasisPfad + "mix";
    p.EffektSavPfad = p.BasisPfad + "EFFECSAV/";
    p.TimeSavPfad = p.BasisPfad + "TIMESAV/";
    p.RecSavPfad = p.BasisPfad + "RECSAV/";
    p.MixWavesPfad = p.BasisPfad + "MIXWAVES/";
    p.WebWavesPfad = p.BasisPfad + "WEBWAVES/";
    p.AnimatorPfad = p.BasisPfad + "ANIMATOR/";
    p.HyperPfad = p.BasisPfad + "HYPER/";
    p.ScratchPfad = p.BasisPfad + "SCRATCH/";
    p.AnimTemp = p.AnimatorPfad + "animtemp";
    p.AnimTemp2 = p.AnimatorPfad + "animtemp2";
    return p;
}

std::vector<std::string> speicherOrdner(const EditionProfile& profil, const Pfade& pfade)
{
    std::vector<std::string> o{pfade.EffektSavPfad, pfade.TimeSavPfad, pfade.RecSavPfad, pfade.MixWavesPfad};
    // SE2 stays with the four common folders; the other editions have six, plus one for each of
    // the two flags below.
    if (!profil.IstSE2) {
        o.push_back(pfade.WebWavesPfad);
        o.push_back(pfade.AnimatorPfad);
    }
    if (profil.IstCalvo) o.push_back(pfade.HyperPfad);
    if (profil.IstNorvik) o.push_back(pfade.ScratchPfad);
    return o;
}

int legeSpeicherOrdnerAn(const EditionProfile& profil, const Pfade& pfade)
{
    int da = 0;
    for (const std::string& ordner : speicherOrdner(profil, pfade)) {
        std::error_code ec;
        fs::create_directories(ordner, ec);
        // Asked separately because create_directories also returns false for a folder that already
        // exists. With the error code neither call throws on a file system error.
        if (fs::is_directory(ordner, ec)) ++da;
    }
    return da;
}

}  // namespace zelo
