#pragma once
// The sound archive's page view: a text browser (no script engine) that loads its pages
// through Qt Network, and its dark blue window placed over the archive field of the main
// window. A link dragged out of a page carries its absolute address as text and as URL; a
// click on a link opens the page it names when that is an http(s) page.
//
// Units: window pixels. Threads: the main thread.

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <memory>

class QMimeData;
class QNetworkAccessManager;
class QNetworkReply;

namespace zelo::online {

class ArchivSeite : public QTextBrowser {
public:
    explicit ArchivSeite(QWidget* eltern);
    ~ArchivSeite() override;

    // Shows a local file or loads an http(s) page; the page shown so far stays until the new
    // one has arrived.
    void SetURL(const QUrl& adresse);
    // The address of the page shown (empty before the first).
    QUrl seite() const { return seite_; }
    // The absolute address of the link at a viewport point; empty when there is none.
    QUrl linkBei(const QPoint& punkt) const;
    // What a link dragged out of the page carries: its address as text and as URL.
    static QMimeData* ziehDaten(const QUrl& link);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void zeigen(const QUrl& adresse, const QByteArray& html);

    std::unique_ptr<QNetworkAccessManager> netz_;
    QNetworkReply* laeuft_ = nullptr;
    QUrl seite_;
    QUrl ziehLink_;
    QPoint ziehStart_;
};

// The archive window: dark blue, borderless, a child of the main window.
class ArchivFenster : public QWidget {
public:
    explicit ArchivFenster(QWidget* eltern);
    ArchivSeite& seite() { return *seite_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ArchivSeite* seite_;
};

}  // namespace zelo::online
