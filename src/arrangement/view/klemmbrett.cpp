// The clipboard mix "seltemp": N records of 28 bytes, little-endian. It is outside input:
// counts are checked against the bytes present before anything is used.
#include "arrangement/view/anordnung.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace zelo {

namespace {

// The fields add up without padding: 2 + 4 + 4 + 4 + 2 + 4 + 4 + 2 + 2 = 28.
constexpr std::size_t kSatz = 28;

// Shifting out the low byte first makes the file independent of the machine's byte order. Negative
// values keep their two's complement form: a 16-bit -1 becomes ff ff.
template <typename T>
void lege(std::string& s, T wert)
{
    for (std::size_t i = 0; i < sizeof(T); ++i) s.push_back(static_cast<char>((static_cast<std::uint64_t>(wert) >> (8 * i)) & 0xff));
}

// Reverses lege; the caller must have sizeof(T) bytes ready. The bytes 80 01 read as a 16-bit
// value give 384.
template <typename T>
T hole(const unsigned char* p)
{
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) w |= std::uint64_t(p[i]) << (8 * i);
    return static_cast<T>(w);
}

}  // namespace

// Each field's width follows from its type in KlemmEintrag, so order and types must match the
// offsets in KlemmLesen. A write that fails midway leaves a count larger than the records present,
// which KlemmLesen rejects.
bool KlemmSchreiben(const std::string& pfad, const std::vector<KlemmEintrag>& eintraege)
{
    std::string daten;
    lege<std::int32_t>(daten, static_cast<std::int32_t>(eintraege.size()));
    for (const KlemmEintrag& e : eintraege) {
        lege(daten, e.art);
        lege(daten, e.spur);
        lege(daten, e.slot);
        lege(daten, e.position);
        lege(daten, e.sampleNr);
        lege(daten, e.anfang);
        lege(daten, e.ende);
        lege(daten, e.volume);
        lege(daten, e.markiert);
    }
    // A fixed name in the private folder: truncated, never through a symbolic link.
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t geschrieben = 0;
    // write may take only part of the data, so the loop continues from the bytes already accepted.
    while (geschrieben < daten.size()) {
        const ssize_t n = ::write(fd, daten.data() + geschrieben, daten.size() - geschrieben);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        geschrieben += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

std::vector<KlemmEintrag> KlemmLesen(const std::string& pfad)
{
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    std::string daten;
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n <= 0) break;
        daten.append(puffer, static_cast<std::size_t>(n));
        if (daten.size() > (std::size_t(1) << 26)) break;  // far more than any arrangement holds
    }
    ::close(fd);
    if (daten.size() < 4) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(daten.data());
    const std::int32_t n = hole<std::int32_t>(p);
    // Dividing avoids an overflow from a huge count. Two records need 60 bytes: with 59, (59 - 4)
    // / 28 is 1 and the whole file is refused, while surplus bytes at the end are ignored.
    if (n < 0 || static_cast<std::size_t>(n) > (daten.size() - 4) / kSatz) return {};
    std::vector<KlemmEintrag> liste;
    liste.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const unsigned char* r = p + 4 + kSatz * static_cast<std::size_t>(i);
        KlemmEintrag e;
        e.art = hole<std::int16_t>(r);
        e.spur = hole<std::int32_t>(r + 2);
        e.slot = hole<std::int32_t>(r + 6);
        e.position = hole<std::int32_t>(r + 10);
        e.sampleNr = hole<std::int16_t>(r + 14);
        e.anfang = hole<std::int32_t>(r + 16);
        e.ende = hole<std::int32_t>(r + 20);
        e.volume = hole<std::int16_t>(r + 24);
        e.markiert = hole<std::int16_t>(r + 26);
        liste.push_back(e);
    }
    return liste;
}

}  // namespace zelo
