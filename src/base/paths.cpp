/*
 * Folder texts are built from the executable's folder, and the save folders are then moved to the
 * user's data folder when the product root cannot be written to. bestimmeNutzerPfade runs
 * bestimmePfade first, asks nutzerOrte for the roots and rewrites the save paths to match. Up to
 * that point the paths are plain text; legeSpeicherOrdnerAn later creates the folders that
 * speicherOrdner lists for the edition.
 */
#include "base/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zelo {

namespace fs = std::filesystem;

namespace {

// An empty text becomes "/", the root folder.
std::string mitSchraegstrich(std::string s)
{
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Sets all paths that depend on the save root together, so a second call with another root leaves
// none pointing at the old one.
void speicherOrdnerUnter(Pfade& p, const std::string& wurzel)
{
    p.SavWurzel = wurzel;
    p.EffektSavPfad = wurzel + "EFFECSAV/";
    p.TimeSavPfad = wurzel + "TIMESAV/";
    p.RecSavPfad = wurzel + "RECSAV/";
    p.MixWavesPfad = wurzel + "MIXWAVES/";
    p.WebWavesPfad = wurzel + "WEBWAVES/";
    p.AnimatorPfad = wurzel + "ANIMATOR/";
    p.HyperPfad = wurzel + "HYPER/";
    p.ScratchPfad = wurzel + "SCRATCH/";
    // Built from AnimatorPfad, so it has to follow that assignment.
    p.AnimTemp = p.AnimatorPfad + "animtemp";
    p.AnimTemp2 = p.AnimatorPfad + "animtemp2";
}

bool inGruppe(gid_t gruppe)
{
    // getgroups need not report the effective group, so it is compared separately.
    if (gruppe == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> gruppen(static_cast<std::size_t>(n));
    // A failed second call gives -1; the loop then does not run and the answer is false.
    const int m = ::getgroups(n, gruppen.data());
    for (int i = 0; i < m; ++i)
        if (gruppen[static_cast<std::size_t>(i)] == gruppe) return true;
    return false;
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
    // For "/opt/x/zelo/zelo/" programm is "/opt/x/zelo/zelo", so BasisPfad becomes "/opt/x/" and
    // DatenPfad "/opt/x/zelo/".
    p.BasisPfad = mitSchraegstrich(programm.parent_path().parent_path().string());
    p.DatenPfad = p.BasisPfad + "zelo/";
    p.MixPfad = p.BasisPfad + "mix";
    speicherOrdnerUnter(p, p.BasisPfad);
    return p;
}

NutzerOrte nutzerOrte(const std::string& basisPfad, const std::string& windowsPfad, const std::string& datenPfad)
{
    if (datenPfad.empty() || ordnerBeschreibbar(basisPfad)) return {basisPfad, windowsPfad, true};
    const std::string daten = mitSchraegstrich(datenPfad);
    return {daten, daten, false};
}

Pfade bestimmeNutzerPfade(const std::string& programmOrdner, const std::string& windowsPfad,
                          const std::string& datenPfad)
{
    Pfade p = bestimmePfade(programmOrdner);
    p.WindowsPfad = windowsPfad;
    p.SystemPfad = windowsPfad;
    const NutzerOrte orte = nutzerOrte(p.BasisPfad, windowsPfad, datenPfad);
    // Replaces the save paths bestimmePfade placed under BasisPfad; DatenPfad and MixPfad stay in
    // the product tree.
    speicherOrdnerUnter(p, orte.SavWurzel);
    p.MixWurzel = orte.MixWurzel;
    return p;
}

bool ordnerBeschreibbar(const std::string& ordner)
{
    struct stat st {};
    if (ordner.empty() || ::stat(ordner.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // One class of bits decides, as in the kernel: an owner without the write bit is refused even
    // if the group has it, as with mode 0575.
    const mode_t bit = st.st_uid == ::geteuid() ? S_IWUSR : inGruppe(st.st_gid) ? S_IWGRP : S_IWOTH;
    if ((st.st_mode & bit) == 0) return false;
    // Creating an entry needs search permission as well as write; AT_EACCESS tests the effective
    // ids, matching the geteuid comparison above.
    return ::faccessat(AT_FDCWD, ordner.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A relative value counts as unset: "data" with home "/home/u" gives "/home/u/.local/share/zelo/".
std::string nutzerDatenPfadFuer(const char* xdgDataHome, const char* home)
{
    fs::path basis;
    if (xdgDataHome && xdgDataHome[0] == '/')
        basis = xdgDataHome;
    else if (home && home[0] == '/')
        basis = fs::path(home) / ".local" / "share";
    else
        return {};
    return mitSchraegstrich((basis / "zelo").string());
}

std::string nutzerDatenPfad() { return nutzerDatenPfadFuer(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

// With just IstCalvo set this gives seven folders, four common, two for editions other than SE2,
// and HYPER; with just IstSE2 set it gives four.
std::vector<std::string> speicherOrdner(const EditionProfile& profil, const Pfade& pfade)
{
    std::vector<std::string> o{pfade.EffektSavPfad, pfade.TimeSavPfad, pfade.RecSavPfad, pfade.MixWavesPfad};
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
        // Existence is what counts, whatever create_directories reported, so the caller can
        // compare the result with the list's size.
        if (fs::is_directory(ordner, ec)) ++da;
    }
    return da;
}

}  // namespace zelo
