#pragma once
// A web server of the test's own on 127.0.0.1 (any free port): each path answers from a list of
// fixed responses, one per request (the last one repeats), and every request is counted. A
// response can stall after part of its body, or close without telling its length.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <string>
#include <vector>

namespace zelo::test {

struct Antwort {
    int status = 200;
    QByteArray body;
    QByteArray kopf;              // more header lines, each ending in "\r\n"
    bool ohneLaenge = false;      // no Content-Length: the body ends when the connection closes
    int stockenNach = -1;         // >= 0: send the full length's header, this many bytes, then nothing
};

inline Antwort antwort(int s, QByteArray body, QByteArray kopf = {})
{
    Antwort a;
    a.status = s;
    a.body = std::move(body);
    a.kopf = std::move(kopf);
    return a;
}
inline Antwort ok(QByteArray body) { return antwort(200, std::move(body)); }
inline Antwort status(int s) { return antwort(s, "error page " + QByteArray::number(s)); }
inline Antwort umleitung(const QByteArray& ziel) { return antwort(302, {}, "Location: " + ziel + "\r\n"); }

class HttpTestServer : public QTcpServer {
public:
    HttpTestServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                offen_.push_back(s);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { lies(s); });
            }
        });
    }
    ~HttpTestServer() override
    {
        for (const QPointer<QTcpSocket>& s : offen_)
            if (s) s->abort();
    }

    void setze(const QByteArray& pfad, std::vector<Antwort> antworten) { wege_[pfad] = std::move(antworten); }
    QByteArray adresse(const QByteArray& pfad) const
    {
        return "http://127.0.0.1:" + QByteArray::number(serverPort()) + pfad;
    }
    // Requests seen for a path (all paths when empty).
    int anfragen(const QByteArray& pfad = {}) const
    {
        if (!pfad.isEmpty()) return zaehler_.value(pfad, 0);
        int n = 0;
        for (int z : zaehler_) n += z;
        return n;
    }

private:
    void lies(QTcpSocket* s)
    {
        QByteArray& puffer = puffer_[s];
        puffer += s->readAll();
        const qsizetype ende = puffer.indexOf("\r\n\r\n");
        if (ende < 0) return;
        const QList<QByteArray> zeile = puffer.left(puffer.indexOf("\r\n")).split(' ');
        puffer.clear();
        const QByteArray pfad = zeile.size() > 1 ? zeile[1] : QByteArray("/");
        const int n = zaehler_[pfad]++;
        const auto weg = wege_.find(pfad);
        Antwort a = weg == wege_.end() || weg->empty() ? status(404) : (*weg)[std::min<std::size_t>(n, weg->size() - 1)];
        QByteArray kopf = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n" + a.kopf;
        if (!a.ohneLaenge) kopf += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        kopf += "Connection: close\r\n\r\n";
        if (a.stockenNach >= 0) {
            s->write(kopf + a.body.left(a.stockenNach));
            return;  // and nothing more
        }
        s->write(kopf + a.body);
        s->disconnectFromHost();
    }

    QMap<QByteArray, std::vector<Antwort>> wege_;
    QMap<QByteArray, int> zaehler_;
    QMap<QTcpSocket*, QByteArray> puffer_;
    std::vector<QPointer<QTcpSocket>> offen_;
};

}  // namespace zelo::test
