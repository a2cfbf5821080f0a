/*
 * Shows one HTML page at a time in a text browser, whose links can be clicked or dragged out.
 * Clicks and outside calls enter through SetURL, and the page it obtains ends in zeigen, which
 * records the address in seite_; later links are resolved against that address. The web request in
 * progress is held in laeuft_, and a new one aborts it first.
 */
#include "online/archiv_seite.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QResizeEvent>

namespace zelo::online {

namespace {

// A page larger than this is not shown.
constexpr qint64 kSeiteHoechstBytes = 4 << 20;
// Counts time without any data, so a slow but steady page may take longer than 20 seconds.
constexpr int kSeiteStillstandMs = 20000;

bool istWeb(const QUrl& u)
{
    const QString s = u.scheme().toLower();
    return s == "http" || s == "https";
}

}  // namespace

ArchivSeite::ArchivSeite(QWidget* eltern) : QTextBrowser(eltern), netz_(std::make_unique<QNetworkAccessManager>())
{
    setObjectName("qzi");
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl ziel = seite_.resolved(link);
        if (istWeb(ziel)) SetURL(ziel);
    });
}

ArchivSeite::~ArchivSeite()
{
    if (laeuft_) laeuft_->abort();
}

void ArchivSeite::SetURL(const QUrl& adresse)
{
    if (adresse.isLocalFile()) {
        QFile f(adresse.toLocalFile());
        if (f.open(QIODevice::ReadOnly)) zeigen(adresse, f.read(kSeiteHoechstBytes));
        return;
    }
    if (!istWeb(adresse)) return;
    // The abort emits finished at once, so the old request's handler runs here, before laeuft_
    // takes the new reply.
    if (laeuft_) laeuft_->abort();
    QNetworkRequest anfrage(adresse);
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    anfrage.setTransferTimeout(kSeiteStillstandMs);
    QNetworkReply* r = netz_->get(anfrage);
    laeuft_ = r;
    connect(r, &QNetworkReply::finished, this, [this, r] {
        // The comparison keeps the end of an older reply from clearing the pointer to a newer one.
        if (laeuft_ == r) laeuft_ = nullptr;
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The reply's own address is passed on because redirects may have changed it, and relative
        // links must resolve against the final one.
        if (r->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
            r->bytesAvailable() <= kSeiteHoechstBytes)
            zeigen(r->url(), r->readAll());
        r->deleteLater();
    });
}

void ArchivSeite::zeigen(const QUrl& adresse, const QByteArray& html)
{
    seite_ = adresse;
    document()->setBaseUrl(adresse);
    setHtml(QString::fromUtf8(html));
}

QUrl ArchivSeite::linkBei(const QPoint& punkt) const
{
    const QString link = anchorAt(punkt);
    return link.isEmpty() ? QUrl() : seite_.resolved(QUrl(link));
}

void ArchivSeite::mousePressEvent(QMouseEvent* e)
{
    ziehLink_ = e->button() == Qt::LeftButton ? linkBei(e->position().toPoint()) : QUrl();
    ziehStart_ = e->position().toPoint();
    QTextBrowser::mousePressEvent(e);
}

void ArchivSeite::mouseMoveEvent(QMouseEvent* e)
{
    // With a start distance of 10, a move of 6 right and 4 down begins a drag, while 6 and 3 is
    // still passed to the browser.
    if (ziehLink_.isEmpty() || !(e->buttons() & Qt::LeftButton) ||
        (e->position().toPoint() - ziehStart_).manhattanLength() < QApplication::startDragDistance()) {
        QTextBrowser::mouseMoveEvent(e);
        return;
    }
    auto* zug = new QDrag(this);
    zug->setMimeData(ziehDaten(ziehLink_));
    // Cleared before exec, which runs its own event loop: further moves must not start a second
    // drag.
    ziehLink_ = QUrl();
    zug->exec(Qt::CopyAction);
}

QMimeData* ArchivSeite::ziehDaten(const QUrl& link)
{
    auto* daten = new QMimeData;
    daten->setText(link.toString());
    daten->setUrls({link});
    return daten;
}

ArchivFenster::ArchivFenster(QWidget* eltern) : QWidget(eltern), seite_(new ArchivSeite(this))
{
    setObjectName("Qz_Archiv");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 64));
    setPalette(p);
}

void ArchivFenster::resizeEvent(QResizeEvent* e)
{
    seite_->setGeometry(0, 0, e->size().width(), e->size().height());
    QWidget::resizeEvent(e);
}

}  // namespace zelo::online
