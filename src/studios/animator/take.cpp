/*
 * Stores animator takes as files and merges two of them. TakeSchreiben builds all bytes in memory
 * before touching the disk; TakeLesen checks identification and length before decoding a single
 * event, and reports a refusal as text instead of throwing. Reading and merging both sort by time,
 * which those who replay a take depend on.
 */
#include "studios/animator/take.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace zelo::studios {

namespace {
constexpr char kKennung[8] = {'Z', 'A', 'N', 'I', 'M', 'T', 'K', '1'};
constexpr std::size_t kKopf = 12, kEreignis = 12;

void u32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t u32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and spoil
    // the higher bits.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

void sortieren(Take& t)
{
    // Stable, because order within one millisecond matters: it keeps the older take's events first
    // when merging.
    std::stable_sort(t.begin(), t.end(), [](const Ereignis& a, const Ereignis& b) { return a.ms < b.ms; });
}
}  // namespace

bool TakeSchreiben(const std::string& pfad, const Take& take)
{
    std::string bytes(kKennung, sizeof kKennung);
    u32(bytes, static_cast<std::uint32_t>(take.size()));
    for (const Ereignis& e : take) {
        u32(bytes, e.ms);
        u32(bytes, static_cast<std::uint32_t>(e.art));
        u32(bytes, static_cast<std::uint32_t>(e.wert));
    }
    const std::string temp = pfad + ".neu";
    {
        std::ofstream aus(temp, std::ios::binary | std::ios::trunc);
        // The flush brings write errors to light before the rename, so a failed write leaves the
        // existing file alone.
        if (!aus.write(bytes.data(), std::streamsize(bytes.size())) || !aus.flush()) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), pfad.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

TakeGelesen TakeLesen(const std::string& pfad)
{
    TakeGelesen r;
    std::ifstream ein(pfad, std::ios::binary);
    if (!ein) {
        r.fehler = pfad + ": the take file cannot be opened";
        return r;
    }
    const std::string bytes((std::istreambuf_iterator<char>(ein)), {});
    if (bytes.size() < kKopf || !std::equal(kKennung, kKennung + 8, bytes.begin())) {
        r.fehler = pfad + ": not an animator take file";
        return r;
    }
    // Held in 64 bits so that n * 12 cannot overflow, even for the largest count a damaged header
    // can announce.
    const std::uint64_t n = u32(bytes, 8);
    const std::uint64_t rest = bytes.size() - kKopf;
    if (n * kEreignis > rest) {
        r.fehler = pfad + ": the take file is cut short (" + std::to_string(n) + " events announced, room for " +
                   std::to_string(rest / kEreignis) + ")";
        return r;
    }
    if (n * kEreignis != rest) {
        r.fehler = pfad + ": the take file has bytes after its last event";
        return r;
    }
    r.take.reserve(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = kKopf + i * kEreignis;
        r.take.push_back({u32(bytes, at), static_cast<std::int32_t>(u32(bytes, at + 4)),
                          static_cast<std::int32_t>(u32(bytes, at + 8))});
    }
    sortieren(r.take);
    r.ok = true;
    return r;
}

Take TakeMischen(const Take& neu, const Take& alt)
{
    // The older take goes in first; the stable sort then keeps it ahead at equal times.
    Take alle = alt;
    alle.insert(alle.end(), neu.begin(), neu.end());
    sortieren(alle);
    Take ergebnis;
    ergebnis.reserve(alle.size());
    std::size_t zeitAnfang = 0;  // first event of the current time in `ergebnis`
    for (const Ereignis& e : alle) {
        if (!ergebnis.empty() && ergebnis.back().ms != e.ms) zeitAnfang = ergebnis.size();
        // Only events of the same time are searched. With A, B, A all at 500 ms the second A is
        // dropped, while an A at 501 ms stays.
        if (std::find(ergebnis.begin() + std::ptrdiff_t(zeitAnfang), ergebnis.end(), e) != ergebnis.end()) continue;
        ergebnis.push_back(e);
    }
    return ergebnis;
}

}  // namespace zelo::studios
