// Extracting the wave files embedded in a mix into the mix waves folder.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "mixfile/mix_text.h"
#include "mixfile/mixfile.h"

namespace zelo {

namespace {

constexpr std::int64_t kKleinsteWave = 2 + 4;  // an empty path length and a length

std::int64_t SystemFreierPlatz(const std::string& ordner)
{
    struct statvfs s {};
    if (::statvfs(ordner.c_str(), &s) != 0) return 0;
    return static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
}

// Compares a file with the next `laenge` bytes of the mix; the reader stays where it was.
bool GleicherInhalt(const std::string& pfad, DateiLeser& d, std::int64_t laenge)
{
    const std::int64_t start = d.pos();
    struct stat st {};
    bool gleich = ::lstat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == laenge;
    if (gleich) {
        std::FILE* f = std::fopen(pfad.c_str(), "rb");
        gleich = f != nullptr;
        std::vector<char> a(kWaveStueck), b(kWaveStueck);
        std::int64_t rest = laenge;
        while (gleich && rest > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(rest, kWaveStueck));
            gleich = std::fread(a.data(), 1, n, f) == n && d.lesen(b.data(), n) && std::memcmp(a.data(), b.data(), n) == 0;
            rest -= static_cast<std::int64_t>(n);
        }
        if (f) std::fclose(f);
    }
    d.seek(start);
    return gleich;
}

bool Existiert(const std::string& pfad)
{
    struct stat st {};
    return ::lstat(pfad.c_str(), &st) == 0;
}

// Writes the next `laenge` bytes of the mix into a new file; never through an existing name.
bool NeueDateiSchreiben(const std::string& pfad, DateiLeser& d, std::int64_t laenge)
{
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        d.ueberspringen(laenge);
        return false;
    }
    std::vector<char> stueck(kWaveStueck);
    std::int64_t rest = laenge;
    bool ok = true;
    while (ok && rest > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(rest, kWaveStueck));
        ok = d.lesen(stueck.data(), n);
        std::size_t geschrieben = 0;
        while (ok && geschrieben < n) {
            const ssize_t w = ::write(fd, stueck.data() + geschrieben, n - geschrieben);
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) geschrieben += static_cast<std::size_t>(w);
        }
        rest -= static_cast<std::int64_t>(n);
    }
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(pfad.c_str());
    return ok;
}

}  // namespace

bool WavesAuspacken(DateiLeser& d, std::int64_t position, const std::string& ordnerArg, MixKontext& k)
{
    k.WaveNamen.clear();
    std::string ordner = ordnerArg;
    if (!ordner.empty() && ordner.back() != '/') ordner += '/';
    ::mkdir(ordner.c_str(), 0755);
    std::int64_t frei = k.FreierPlatz ? k.FreierPlatz(ordner) : SystemFreierPlatz(ordner);

    if (!d.seek(position)) return false;
    const std::int32_t anzahl = d.i32();
    if (d.fehler() || anzahl < 0 || anzahl > d.rest() / kKleinsteWave) return false;

    for (std::int32_t i = 0; i < anzahl; ++i) {
        const std::string gespeichert = MixTextLesen(d);
        const std::int32_t laenge = d.i32();
        if (d.fehler() || laenge < 0 || laenge > d.rest()) return false;
        if (laenge > frei) {
            Meldung m;
            m.prompt = {MeldungsTeil::Text(kTextKeinPlatz)};
            m.titelSlot = kTitelKeinPlatz;
            m.symbol = Meldung::Symbol::Keins;
            m.knoepfe = Meldung::Knoepfe::Ok;
            k.meldungen.Zeigen(m);
            return false;
        }
        // Only a plain file name is used, so no stored path can reach outside the folder.
        const std::string name = DateiNameVon(gespeichert);
        if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
            d.ueberspringen(laenge);
            continue;
        }
        std::string ziel = ordner + name;
        if (Existiert(ziel) && GleicherInhalt(ziel, d, laenge)) {
            k.WaveNamen[gespeichert] = name;
            d.ueberspringen(laenge);
            continue;
        }
        if (Existiert(ziel)) {
            const auto punkt = name.find_last_of('.');
            const std::string stamm = punkt == std::string::npos ? name : name.substr(0, punkt);
            const std::string endung = punkt == std::string::npos ? std::string() : name.substr(punkt);
            std::string frei_name;
            for (int z = 0; z < 100000; ++z) {
                const std::string versuch = stamm + std::to_string(z) + endung;
                if (!Existiert(ordner + versuch)) {
                    frei_name = versuch;
                    break;
                }
            }
            if (frei_name.empty()) {
                d.ueberspringen(laenge);
                continue;
            }
            ziel = ordner + frei_name;
        }
        if (NeueDateiSchreiben(ziel, d, laenge)) {
            k.WaveNamen[gespeichert] = DateiNameVon(ziel);
            frei -= laenge;
        }
        if (d.fehler()) return false;
    }
    return true;
}

}  // namespace zelo
