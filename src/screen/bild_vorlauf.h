#pragma once
// Pictures decoded ahead of use on one worker thread, so that the start does not wait for
// every scene's full-screen picture: the window shows as soon as the first scene is drawn and
// the rest decode while the user looks at it.
//
// Threads: `vormerken`, `nehmen` and the destructor are called from the main thread; the
// decoding runs on the object's own worker. Owner: the picture store (BildSpeicher).
#include <QImage>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zelo {

class BildVorlauf {
public:
    BildVorlauf() = default;
    ~BildVorlauf();
    BildVorlauf(const BildVorlauf&) = delete;
    BildVorlauf& operator=(const BildVorlauf&) = delete;

    // Queues the files for decoding (a path already queued or decoded is skipped).
    void vormerken(const std::string& pfad);
    // The decoded picture of a queued path, removed from the queue; waits when the worker is
    // decoding it right now and decodes on the calling thread when it has not started.
    // false when the path was never queued (or was taken already).
    bool nehmen(const std::string& pfad, QImage& bild);
    // No picture queued or being decoded.
    bool fertig() const;

private:
    enum class Stand { Wartet, Laeuft, Fertig };
    struct Eintrag {
        Stand stand = Stand::Wartet;
        QImage bild;
    };

    void arbeite();

    mutable std::mutex mutex_;
    std::condition_variable wecken_;
    std::condition_variable erledigt_;
    std::deque<std::string> reihe_;
    std::map<std::string, Eintrag> eintraege_;
    bool ende_ = false;
    std::thread arbeiter_;
};

}  // namespace zelo
