/*
 * Decodes queued picture files on one worker thread and hands each result over once. An entry goes
 * from Wartet through Laeuft to Fertig. `mutex_` guards queue, entries and `ende_`, but is
 * released while a file decodes.
 */
#include "screen/bild_vorlauf.h"

#include "screen/bild_speicher.h"

namespace zelo {

BildVorlauf::~BildVorlauf()
{
    {
        // Without the lock, the worker could check `ende_`, miss the notify and sleep on, blocking
        // the join.
        std::lock_guard<std::mutex> l(mutex_);
        ende_ = true;
    }
    wecken_.notify_all();
    if (arbeiter_.joinable()) arbeiter_.join();
}

void BildVorlauf::vormerken(const std::string& pfad)
{
    {
        std::lock_guard<std::mutex> l(mutex_);
        if (!eintraege_.emplace(pfad, Eintrag{}).second) return;
        reihe_.push_back(pfad);
        if (!arbeiter_.joinable()) arbeiter_ = std::thread([this] { arbeite(); });
    }
    wecken_.notify_one();
}

bool BildVorlauf::nehmen(const std::string& pfad, QImage& bild)
{
    std::unique_lock<std::mutex> l(mutex_);
    const auto it = eintraege_.find(pfad);
    if (it == eintraege_.end()) return false;
    if (it->second.stand == Stand::Wartet) {
        // Not started: decoding here is quicker than waiting behind the queue.
        std::erase(reihe_, pfad);
        // Gone from queue and map, the path cannot be picked up by the worker during the unlocked
        // decode.
        eintraege_.erase(it);
        l.unlock();
        bild = bildAusDatei(pfad);
        return true;
    }
    // `it` survives the wait: the worker erases no entries, and map insertions keep iterators
    // valid.
    erledigt_.wait(l, [&] { return it->second.stand == Stand::Fertig; });
    bild = std::move(it->second.bild);
    eintraege_.erase(it);
    return true;
}

bool BildVorlauf::fertig() const
{
    std::lock_guard<std::mutex> l(mutex_);
    for (const auto& [pfad, e] : eintraege_)
        if (e.stand != Stand::Fertig) return false;
    return true;
}

void BildVorlauf::arbeite()
{
    std::unique_lock<std::mutex> l(mutex_);
    for (;;) {
        wecken_.wait(l, [this] { return ende_ || !reihe_.empty(); });
        // Paths still waiting are dropped; a decode under way finishes first.
        if (ende_) return;
        const std::string pfad = reihe_.front();
        reihe_.pop_front();
        eintraege_[pfad].stand = Stand::Laeuft;
        l.unlock();
        QImage bild = bildAusDatei(pfad);
        if (!bild.isNull() && bild.format() != QImage::Format_RGB32) bild = bild.convertToFormat(QImage::Format_RGB32);
        l.lock();
        Eintrag& e = eintraege_[pfad];
        e.bild = std::move(bild);
        // A failed decode also becomes Fertig, with a null image, so `nehmen` stops waiting.
        e.stand = Stand::Fertig;
        erledigt_.notify_all();
    }
}

}  // namespace zelo
