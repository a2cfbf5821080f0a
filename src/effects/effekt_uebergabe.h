#pragma once
// Hands the effect settings from the user-interface thread to the thread that runs the chain,
// without locks: a triple buffer. The writer always has a slot of its own, the reader takes the
// newest complete set, and neither waits or allocates.
//
// Threads: schreiben() from one writer thread; holen() from one reader thread (the audio thread,
// once before each block). Owner: whoever owns the chain's sound path, next to the chain.

#include "effects/effekt_einstellungen.h"

#include <atomic>

namespace zelo::effects {

class EffektUebergabe {
public:
    // Writer: publishes a new set; an older one the reader has not taken yet is dropped.
    void schreiben(const EffektEinstellungen& e)
    {
        slots_[schreib_] = e;
        const int alt = mitte_.exchange(schreib_ | kNeu, std::memory_order_acq_rel);
        schreib_ = alt & kIndex;
    }
    // Reader: true and the newest set in `e` when one came since the last call.
    bool holen(EffektEinstellungen& e)
    {
        if (!(mitte_.load(std::memory_order_relaxed) & kNeu)) return false;
        const int alt = mitte_.exchange(lese_, std::memory_order_acq_rel);
        lese_ = alt & kIndex;
        e = slots_[lese_];
        return true;
    }

private:
    static constexpr int kIndex = 3;
    static constexpr int kNeu = 4;
    EffektEinstellungen slots_[3];
    int schreib_ = 0;            // writer's own slot
    std::atomic<int> mitte_{1};  // the slot between the two, with kNeu when it holds a new set
    int lese_ = 2;               // reader's own slot
};

}  // namespace zelo::effects
