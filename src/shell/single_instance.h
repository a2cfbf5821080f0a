#pragma once
// One running program per user: the first start listens on a local socket named after the
// user's configuration folder; a second start connects, asks the first to bring its window
// to the front, and ends.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace zelo {

class EinzelInstanz : public QObject {
public:
    explicit EinzelInstanz(QString konfigOrdner, QObject* parent = nullptr);
    ~EinzelInstanz() override;

    // The socket: in the user's private folder (privaterNutzerOrdner, mode 0700); empty when
    // there is none. A peer of another user never counts.
    static QString socketName(const QString& konfigOrdner);

    // Asks a running program to come to the front; true when one answered.
    bool andereNachVorne(int wartezeitMs = 2000);

    // Becomes the running program: later starts reach vorholen. False when the socket cannot
    // be had (the program then runs without the check).
    bool werden(std::function<void()> vorholen);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
    std::function<void()> vorholen_;
};

}  // namespace zelo
