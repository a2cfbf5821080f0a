// process() allocates nothing: every buffer comes from vorbereiten(), for every effect, while
// switches and values change and the transposition starts.
#include "klang.h"

#include "effects/effekt_kette.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> zaehlen{false};
std::atomic<long> anforderungen{0};
}  // namespace

void* operator new(std::size_t n)
{
    if (zaehlen.load(std::memory_order_relaxed)) anforderungen.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The counting operator new takes its memory from malloc, so free is its matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace zelo::effects;
using namespace zelo::effects::test;

namespace {

TEST(EffektKetteSpeicher, ProcessAllocatesNothing)
{
    EffektKette kette;
    kette.vorbereiten(512);
    const auto ton = sinus(330.0, 512 * 200, 0.5f);
    std::vector<float> block(2 * 512);
    EffektEinstellungen e;
    anforderungen = 0;
    zaehlen = true;
    for (int b = 0; b < 200; ++b) {
        if (b == 10) e.eq = e.over = e.echo = e.hall = e.chorus = e.midsweep = true;
        if (b == 50) e.transposition = transpositionFuerHalbtoene(7);
        if (b == 90) e.echoTyp = 2, e.hallTyp = 3, e.echoTeilung = 2;
        if (b == 130) e.transposition = transpositionFuerHalbtoene(-5);
        if (b == 160) e = EffektEinstellungen{};
        kette.setzen(e);
        std::copy(ton.begin() + 2 * 512 * b, ton.begin() + 2 * 512 * (b + 1), block.begin());
        kette.process(block.data(), 512);
    }
    zaehlen = false;
    EXPECT_EQ(anforderungen.load(), 0);
}

}  // namespace
