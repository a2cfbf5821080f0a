#pragma once
// SIGTERM takes the program's quit path (the quit question, then the orderly end) on the
// main thread; a second SIGTERM ends the process at once.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace zelo {

class BeendenSignal : public QObject {
public:
    // Exit code of the immediate end on the second signal (128 + SIGTERM).
    static constexpr int kSofortCode = 143;

    explicit BeendenSignal(std::function<void()> beenden, QObject* parent = nullptr);
    ~BeendenSignal() override;
    bool aktiv() const { return notifier_ != nullptr; }

private:
    std::function<void()> beenden_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zelo
