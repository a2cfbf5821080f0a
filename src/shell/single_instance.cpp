#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace zelo {

namespace {
constexpr char kAnfrage[] = "raise\n";
constexpr char kAntwort[] = "ok\n";
}  // namespace

EinzelInstanz::EinzelInstanz(QString konfigOrdner, QObject* parent)
    : QObject(parent), name_(socketName(konfigOrdner))
{
}

EinzelInstanz::~EinzelInstanz() = default;

QString EinzelInstanz::socketName(const QString& konfigOrdner)
{
    const QString kanonisch = QFileInfo(konfigOrdner).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(kanonisch.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString ordner = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) ordner = QDir::tempPath();
    return ordner + "/zelo-" + QString::fromLatin1(hash) + ".sock";
}

bool EinzelInstanz::andereNachVorne(int wartezeitMs)
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(wartezeitMs)) return false;
    socket.write(kAnfrage);
    if (!socket.waitForBytesWritten(wartezeitMs)) return false;
    // The running program answers once its window is up; a connection counts even without
    // the answer, since something is listening there.
    if (socket.bytesAvailable() == 0) socket.waitForReadyRead(wartezeitMs);
    socket.disconnectFromServer();
    return true;
}

bool EinzelInstanz::werden(std::function<void()> vorholen)
{
    vorholen_ = std::move(vorholen);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Nobody answered, so the socket is left over from a program that ended abnormally.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->readAll().contains("raise")) return;
                if (vorholen_) vorholen_();
                s->write(kAntwort);
                s->flush();
            });
        }
    });
    return true;
}

}  // namespace zelo
