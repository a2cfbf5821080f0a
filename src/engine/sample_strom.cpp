/*
 * Keeps a long sample as an array of page slots, where a null pointer means the page is not in
 * memory. Readers stamp, pin and read a slot without a lock, and a miss leaves a wish that the
 * next round of pflegen turns into a decode. Decoding and freeing meet the readers only through
 * the page pointer and the pin count, so the order of those atomic steps has to stay.
 */
#include "engine/sample_strom.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

namespace zelo {

std::int64_t stromJetztMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The page count rounds up: 65537 frames give (65537 + 65535) / 65536 = 2 pages. With 0 frames
// there are no pages, yet one slot is still allocated.
SampleStrom::SampleStrom(const SampleSource& source, std::int64_t frames)
    : source_(source),
      frames_(frames),
      seitenZahl_((frames + kStromSeite - 1) / kStromSeite),
      seiten_(new Seite[size_t(std::max<std::int64_t>(seitenZahl_, 1))])
{
}

SampleStrom::~SampleStrom()
{
    // Pins are not checked here, so readers and worker must have finished before destruction.
    for (std::int64_t i = 0; i < seitenZahl_; ++i) delete[] seiten_[size_t(i)].daten.load();
}

const float* SampleStrom::anheften(std::int64_t pos, std::int64_t& n, std::int64_t jetztMs)
{
    if (pos < 0 || pos >= frames_) {
        n = 0;
        return nullptr;
    }
    const std::int64_t i = seiteVon(pos);
    const std::int64_t innen = pos - i * kStromSeite;
    // A request never crosses a page: at pos 65530 with n = 512, six frames remain and n becomes
    // 6.
    n = std::min({n, kStromSeite - innen, frames_ - pos});
    Seite& s = seiten_[size_t(i)];
    s.gelesenMs.store(jetztMs, std::memory_order_relaxed);
    // Pin first, then look: the worker empties the pointer first, then looks at the pins.
    s.pins.fetch_add(1, std::memory_order_seq_cst);
    const float* d = s.daten.load(std::memory_order_seq_cst);
    if (!d) {
        // A null result is not given back with loesen, so the pin goes now; left standing, it
        // would keep freigeben waiting forever.
        s.pins.fetch_sub(1, std::memory_order_seq_cst);
        s.gewuenscht.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    return d + 2 * innen;
}

void SampleStrom::loesen(std::int64_t pos)
{
    // There is no range check: pos must lie in the page that anheften pinned.
    seiten_[size_t(seiteVon(pos))].pins.fetch_sub(1, std::memory_order_seq_cst);
}

void SampleStrom::wuenschen(std::int64_t pos)
{
    if (pos < 0 || pos >= frames_) return;
    seiten_[size_t(seiteVon(pos))].gewuenscht.store(true, std::memory_order_relaxed);
}

void SampleStrom::laden(std::int64_t pos)
{
    if (pos < 0 || pos >= frames_) return;
    dekodieren(seiteVon(pos));
}

void SampleStrom::dekodieren(std::int64_t seite)
{
    std::lock_guard lock(dekodieren_);
    Seite& s = seiten_[size_t(seite)];
    if (s.daten.load(std::memory_order_acquire)) return;
    const std::int64_t erster = seite * kStromSeite;
    const std::int64_t anzahl = std::min(kStromSeite, frames_ - erster);
    float* d = new (std::nothrow) float[size_t(kStromSeite) * 2];
    if (!d) return;
    // A page that cannot be read stays silent rather than being asked for again and again.
    if (!decodeFrames(source_, erster, anzahl, d)) std::fill(d, d + 2 * anzahl, 0.0f);
    // Published after the samples are written, so a reader that sees the pointer sees a full page.
    s.daten.store(d, std::memory_order_seq_cst);
    geladen_.fetch_add(1, std::memory_order_relaxed);
}

void SampleStrom::freigeben(std::int64_t seite)
{
    Seite& s = seiten_[size_t(seite)];
    float* d = s.daten.exchange(nullptr, std::memory_order_seq_cst);
    if (!d) return;
    // A reader that pinned before the exchange still reads it: wait for it (microseconds).
    while (s.pins.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    delete[] d;
    geladen_.fetch_sub(1, std::memory_order_relaxed);
}

void SampleStrom::pflegen(std::int64_t jetztMs)
{
    // Pages asked for first, then the pages ahead of every page read lately.
    for (std::int64_t i = 0; i < seitenZahl_; ++i) {
        Seite& s = seiten_[size_t(i)];
        if (s.gewuenscht.exchange(false, std::memory_order_relaxed)) {
            // The stamp makes the page count as read, so the second pass keeps it and decodes the
            // pages behind it.
            s.gelesenMs.store(jetztMs, std::memory_order_relaxed);
            dekodieren(i);
        }
    }
    // Far enough back that page 0 is not taken for a page ahead: 0 - (-4) = 4 exceeds 3.
    std::int64_t letzteFrisch = -kStromVoraus - 1;
    for (std::int64_t i = 0; i < seitenZahl_; ++i) {
        const std::int64_t gelesen = seiten_[size_t(i)].gelesenMs.load(std::memory_order_relaxed);
        const bool frisch = gelesen >= 0 && jetztMs - gelesen < kStromHaltenMs;
        if (frisch) letzteFrisch = i;
        // With page 2 fresh, pages 2 to 5 are kept and page 6 is freed unless it is fresh itself.
        if (i - letzteFrisch <= kStromVoraus) dekodieren(i);
        else freigeben(i);
    }
}

}  // namespace zelo
