#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "base/platform.h"

namespace zelo {

namespace {
constexpr char kAnfrage[] = "raise\n";
constexpr char kAntwort[] = "ok\n";

// Whether the process at the other end of a connected local socket runs as this user.
bool vonDiesemNutzer(qintptr fd)
{
    ucred peer{};
    socklen_t laenge = sizeof peer;
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &laenge) != 0) return false;
    return peer.uid == ::getuid();
}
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
    // In the user's own folder (mode 0700): nobody else can place a socket of this name.
    const std::filesystem::path ordner = privaterNutzerOrdner();
    if (ordner.empty()) return {};
    return QString::fromStdString(ordner.string()) + "/zelo-" + QString::fromLatin1(hash) + ".sock";
}

bool EinzelInstanz::andereNachVorne(int wartezeitMs)
{
    if (name_.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(wartezeitMs)) return false;
    // Only a program of this user counts as the running instance.
    if (!vonDiesemNutzer(socket.socketDescriptor())) return false;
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
    if (name_.isEmpty()) return false;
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
                if (!vonDiesemNutzer(s->socketDescriptor()) || !s->readAll().contains("raise")) return;
                if (vorholen_) vorholen_();
                s->write(kAntwort);
                s->flush();
            });
        }
    });
    return true;
}

}  // namespace zelo
