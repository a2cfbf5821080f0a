// Extracting the wave files embedded in a mix into the mix waves folder.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "mixfile/mix_text.h"
#include "mixfile/mixfile.h"

namespace zelo {

namespace {

constexpr std::int64_t kKleinsteWave = 2 + 4;  // an empty path length and a length

// -1 when the system cannot tell: the writes themselves are checked then.
std::int64_t SystemFreierPlatz(const std::string& ordner)
{
    struct statvfs s {};
    if (::statvfs(ordner.c_str(), &s) != 0) return -1;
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
// On failure `grund` says why.
bool NeueDateiSchreiben(const std::string& pfad, DateiLeser& d, std::int64_t laenge, std::string& grund)
{
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        grund = std::strerror(errno);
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
            if (!ok) grund = w < 0 ? std::strerror(errno) : "nothing written";
            if (ok) geschrieben += static_cast<std::size_t>(w);
        }
        rest -= static_cast<std::int64_t>(n);
    }
    if (::close(fd) != 0 && ok) {
        grund = std::strerror(errno);
        ok = false;
    }
    if (!ok && grund.empty()) grund = "the mix ends inside it";
    if (!ok) ::unlink(pfad.c_str());
    return ok;
}

}  // namespace

bool WavesAuspacken(DateiLeser& d, std::int64_t position, const std::string& ordnerArg, MixKontext& k)
{
    k.WaveNamen.clear();
    // Never relative to the current folder: without a folder nothing is unpacked.
    if (ordnerArg.empty()) {
        k.WaveFehler.push_back("the embedded waves were not unpacked: no folder for them");
        return false;
    }
    std::string ordner = ordnerArg;
    if (ordner.back() != '/') ordner += '/';
    std::error_code ec;
    std::filesystem::create_directories(ordner, ec);
    if (!std::filesystem::is_directory(ordner, ec)) {
        k.WaveFehler.push_back("the embedded waves were not unpacked: the folder " + ordner + " cannot be created");
        return false;
    }
    std::int64_t frei = k.FreierPlatz ? k.FreierPlatz(ordner) : SystemFreierPlatz(ordner);

    if (!d.seek(position)) return false;
    const std::int32_t anzahl = d.i32();
    if (d.fehler() || anzahl < 0 || anzahl > d.rest() / kKleinsteWave) return false;

    for (std::int32_t i = 0; i < anzahl; ++i) {
        const std::string gespeichert = MixTextLesen(d);
        const std::int32_t laenge = d.i32();
        if (d.fehler() || laenge < 0 || laenge > d.rest()) return false;
        if (frei >= 0 && laenge > frei) {
            Meldung m;
            m.prompt = {MeldungsTeil::Text(kTextKeinPlatz)};
            m.titelSlot = kTitelKeinPlatz;
            m.symbol = Meldung::Symbol::Keins;
            m.knoepfe = Meldung::Knoepfe::Ok;
            k.meldungen.Zeigen(m);
            k.WaveFehler.push_back("the embedded waves were not unpacked: not enough disk space in " + ordner);
            return false;
        }
        // Only a plain file name is used, so no stored path can reach outside the folder.
        const std::string name = DateiNameVon(gespeichert);
        // An empty wave holds no sound: no file is made for it (its block is reported missing).
        if (laenge == 0 || name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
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
        std::string grund;
        if (NeueDateiSchreiben(ziel, d, laenge, grund)) {
            k.WaveNamen[gespeichert] = DateiNameVon(ziel);
            if (frei >= 0) frei -= laenge;
        } else {
            k.WaveFehler.push_back("the embedded wave " + name + " could not be written to " + ordner + " (" + grund + ")");
        }
        if (d.fehler()) return false;
    }
    return true;
}

}  // namespace zelo
