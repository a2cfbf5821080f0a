// Decoding a user's sound file into a wave of its own beside it.
#include "library/wave_import.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "engine/sample_store.h"

namespace zelo {

namespace {

namespace fs = std::filesystem;

// The tag our waves carry in their software field.
constexpr const char* kUnserTag = "Zelo import";
// Sources of this size or less are refused before decoding.
constexpr std::uintmax_t kKuerzesteQuelle = 9;

bool regulaereDatei(const std::string& pfad, std::uintmax_t* groesse = nullptr)
{
    std::error_code ec;
    if (pfad.empty() || !fs::is_regular_file(fs::symlink_status(pfad, ec))) return false;
    if (groesse) {
        *groesse = fs::file_size(pfad, ec);
        if (ec) return false;
    }
    return true;
}

bool existiertIrgendwie(const std::string& pfad)
{
    std::error_code ec;
    return fs::symlink_status(pfad, ec).type() != fs::file_type::not_found;
}

bool endetAuf(const std::string& pfad, std::string_view endung)
{
    return pfad.size() >= endung.size() && equalsIgnoreCase(std::string_view(pfad).substr(pfad.size() - endung.size()), endung);
}

}  // namespace

bool IstMP3(const std::string& pfad)
{
    std::uintmax_t groesse = 0;
    if (!regulaereDatei(pfad, &groesse) || groesse < 100) return false;
    std::ifstream in(pfad, std::ios::binary);
    std::array<unsigned char, 80> b{};
    if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) return false;
    for (std::size_t i = 0; i < b.size(); i += 4) {
        if (b[i] == 0xFF && b[i + 1] == 0xFB && b[i + 2] == 0x92 && b[i + 3] == 0x64) return true;
    }
    return false;
}

bool VonUnsGeschrieben(const std::string& wave)
{
    if (!regulaereDatei(wave)) return false;
    SF_INFO info{};
    SNDFILE* f = sf_open(wave.c_str(), SFM_READ, &info);
    if (!f) return false;
    const char* s = sf_get_string(f, SF_STR_SOFTWARE);
    // libsndfile adds its own name after ours.
    const bool unser = s && std::strncmp(s, kUnserTag, std::strlen(kUnserTag)) == 0;
    sf_close(f);
    return unser;
}

std::string WaveName(const std::string& pfad)
{
    if (pfad.size() <= 4) return pfad;
    std::string stamm;
    if (endetAuf(pfad, ".mp3")) {
        if (!regulaereDatei(pfad)) return pfad;
        stamm = pfad.substr(0, pfad.size() - 4);
    } else if (IstMP3(pfad)) {
        stamm = pfad.substr(0, pfad.size() - 4) + "!";
    } else {
        return pfad;
    }
    // Never over a file of the user's: the next free name, or one we wrote before.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? stamm + ".wav" : stamm + "-" + std::to_string(n) + ".wav";
        if (!existiertIrgendwie(name) || VonUnsGeschrieben(name)) return name;
    }
    return pfad;
}

WandelErgebnis WaveWandeln(const std::string& quelle, const std::string& ziel,
                           const std::function<bool(int)>& fortschritt)
{
    WandelErgebnis e;
    auto weiter = [&](int wert) {
        if (!fortschritt || fortschritt(std::clamp(wert, 0, 1000))) return true;
        e.abgebrochen = true;
        return false;
    };
    std::uintmax_t groesse = 0;
    if (!regulaereDatei(quelle, &groesse) || groesse <= kKuerzesteQuelle) {
        e.fehler = "missing or too short";
        return e;
    }
    if (!weiter(0)) return e;
    SampleSource s;
    s.path = quelle;
    DecodeResult d = decodeSample(s);
    if (!d.ok) {
        e.fehler = d.error.empty() ? "not a sound file" : d.error;
        return e;
    }
    const std::int64_t frames = std::int64_t(d.samples.size() / 2);
    // Decoding is the first half of the work, writing the second.
    if (!weiter(500)) return e;
    PendingWave w;
    if (!openPendingWave(ziel, w)) {
        e.fehler = "cannot write beside the file";
        return e;
    }
    SNDFILE* f = static_cast<SNDFILE*>(w.file);
    bool ok = sf_set_string(f, SF_STR_SOFTWARE, kUnserTag) == 0;
    constexpr std::int64_t kStueck = 65536;
    std::vector<std::int16_t> puffer(2 * kStueck);
    for (std::int64_t at = 0; ok && at < frames; at += kStueck) {
        const std::int64_t n = std::min(kStueck, frames - at);
        floatToInt16(d.samples.data() + at * 2, puffer.data(), std::size_t(n) * 2);
        ok = sf_writef_short(f, puffer.data(), n) == n;
        if (ok && !weiter(500 + int(500 * (at + n) / std::max<std::int64_t>(frames, 1)) - 1)) {
            finishPendingWave(w, false);
            return e;
        }
    }
    if (!finishPendingWave(w, ok)) {
        e.fehler = "cannot write beside the file";
        return e;
    }
    e.ok = true;
    e.frames = frames;
    weiter(1000);
    e.abgebrochen = false;
    return e;
}

}  // namespace zelo
