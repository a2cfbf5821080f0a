/*
 * Decides by change stamps whether a file has to be copied, and replaces the target through a
 * temporary file. KopiereWennNeuer checks that the source exists, compares the stamps if there is
 * a target, copies, and then compares the lengths. KomponentenPruefen runs a list of file names
 * through it and collects those that were copied.
 */
#include "base/copy_if_newer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <system_error>

namespace zelo {

namespace fs = std::filesystem;

// Compares date first and time only on equal dates: 20240306 at 080000 replaces 20240305 at
// 230000, while two equal stamps mean no copy.
bool quelleIstNeuer(DateiStempel quelle, DateiStempel ziel)
{
    if (quelle.datum < ziel.datum) return false;
    if (quelle.datum == ziel.datum && ziel.zeit >= quelle.zeit) return false;
    return true;
}

// Packs local time into decimal digits, so 5 March 2024, 14:07:09 becomes 20240305 and 140709. A
// file that cannot be read gives the zero stamp, which counts as older than any real date.
DateiStempel dateiStempel(const fs::path& datei)
{
    struct stat st {};
    if (::stat(datei.c_str(), &st) != 0) return {};
    std::tm t{};
    const std::time_t sekunden = st.st_mtim.tv_sec;
    if (!::localtime_r(&sekunden, &t)) return {};
    return {(t.tm_year + 1900L) * 10000L + (t.tm_mon + 1L) * 100L + t.tm_mday,
            t.tm_hour * 10000L + t.tm_min * 100L + t.tm_sec};
}

namespace {

bool machSchreibbar(const fs::path& datei)
{
    std::error_code ec;
    fs::permissions(datei, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    return !ec;
}

// Copies through a temporary file in the target's folder; the target is replaced only by a
// complete copy.
bool kopiere(const fs::path& quelle, const fs::path& ziel)
{
    // The temporary file sits in the target's folder because a rename cannot cross file systems.
    const fs::path temp = ziel.parent_path() / (ziel.filename().string() + ".zelo-tmp");
    std::error_code ec;
    fs::remove(temp, ec);
    {
        std::ifstream in(quelle, std::ios::binary);
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!in || !out) return false;
        // Inserting an empty stream buffer sets the fail bit, so an empty source ends as a failed
        // copy and the target stays untouched.
        out << in.rdbuf();
        out.flush();
        if (!out || in.bad()) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    // Taking over the source's times gives both files equal stamps, so the next check finds
    // nothing newer and does not copy again.
    struct stat st {};
    if (::stat(quelle.c_str(), &st) == 0) {
        const struct timespec zeiten[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, temp.c_str(), zeiten, 0);
    }
    fs::rename(temp, ziel, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool gleicheLaenge(const fs::path& a, const fs::path& b)
{
    std::error_code e1, e2;
    const auto la = fs::file_size(a, e1);
    const auto lb = fs::file_size(b, e2);
    // Both error codes are needed: file_size returns the same value for every failure, so two
    // failures would compare as equal.
    return !e1 && !e2 && la == lb && la > 0;
}

}  // namespace

bool KopiereWennNeuer(const fs::path& quelle, const fs::path& ziel)
{
    std::error_code ec;
    if (!fs::is_regular_file(quelle, ec)) return false;
    if (!fs::exists(ziel, ec)) return kopiere(quelle, ziel) && gleicheLaenge(quelle, ziel);
    if (!quelleIstNeuer(dateiStempel(quelle), dateiStempel(ziel))) return false;
    // The result is ignored; the copy is tried even when the rights could not be changed.
    machSchreibbar(ziel);
    // Reported as copied only when the copy really happened.
    return kopiere(quelle, ziel) && gleicheLaenge(quelle, ziel);
}

std::vector<Komponente> komponentenListe() { return {}; }

std::vector<std::string> KomponentenPruefen(const std::vector<Komponente>& liste, const fs::path& quellOrdner,
                                            const fs::path& zielOrdner)
{
    std::vector<std::string> kopiert;
    for (const Komponente& k : liste) {
        std::error_code ec;
        const fs::path quelle = quellOrdner / k.datei;
        if (!fs::exists(quelle, ec)) continue;
        if (KopiereWennNeuer(quelle, zielOrdner / k.datei)) kopiert.push_back(k.datei);
    }
    return kopiert;
}

}  // namespace zelo
