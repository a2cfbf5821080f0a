// The quick help box of the main window.
#include "screen/hilfe_anzeige.h"

#include "screen/bildschirm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace zelo {

namespace {

constexpr int kHilfeSchrift = 2;   // font slot of the box
constexpr int kHilfeTyp = 3;       // object type "Help"
constexpr int kAbstandOben = 18;   // gap between box and pointer when the box is above
constexpr int kAbstandUnten = 28;  // top of the box below the pointer (clears the pointer shape)
constexpr int kRandRechts = 4;
constexpr int kRandLinks = 2;
constexpr int kMindestOben = 2;

// List texts join name and second name with CR; the box shows each on its own line.
QString zeilen(const std::string& text)
{
    QString t = QString::fromStdString(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

}  // namespace

HilfeOrt hilfePlatz(int zeigerX, int zeigerY, int breite, int hoehe, int layoutBreite)
{
    HilfeOrt o;
    o.y = zeigerY - hoehe - kAbstandOben;
    if (o.y < kMindestOben) o.y = zeigerY + kAbstandUnten;
    o.x = zeigerX - breite / 2;
    if (o.x + breite > layoutBreite - kRandRechts) o.x = layoutBreite - kRandRechts - breite;
    if (o.x < kRandLinks) o.x = kRandLinks;
    return o;
}

HilfeFarben hilfeFarben(const BildschirmEdition& edition)
{
    if (edition.IstCalvo) return {QColor(255, 220, 0), QColor(Qt::black)};
    if (edition.IstNorvik) return {QColor(234, 111, 36), QColor(Qt::white)};
    return {QColor(255, 255, 225), QColor(Qt::black)};
}

HilfeAnzeige::HilfeAnzeige(Bildschirm& b, QWidget* fenster, int layoutIndex)
    : HilfeAnzeige(b, fenster, layoutIndex, hilfeFarben(b.edition))
{
}

HilfeAnzeige::HilfeAnzeige(Bildschirm& b, QWidget* fenster, int layoutIndex, HilfeFarben farben)
    : b_(b), box_(new QLabel(fenster))
{
    const Schrift& s = b.data.schriften.schrift(kHilfeSchrift, layoutIndex);
    schrift_ = box_->font();
    if (!s.Name.empty()) schrift_.setFamily(QString::fromStdString(s.Name));
    // Sizes are layout pixels, as for the status texts; below 2 the default size stays.
    if (s.Groesse >= 2) schrift_.setPixelSize(s.Groesse);
    schrift_.setBold(s.Fett);
    box_->setFont(schrift_);

    QPalette p = box_->palette();
    p.setColor(QPalette::Window, farben.hintergrund);
    p.setColor(QPalette::WindowText, farben.schrift);
    box_->setPalette(p);
    box_->setAutoFillBackground(true);
    box_->setTextFormat(Qt::PlainText);
    box_->setAlignment(Qt::AlignCenter);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setMargin(0);
    box_->setIndent(0);
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    box_->setFocusPolicy(Qt::NoFocus);
    // Shown once and from then on only parked and brought back.
    box_->move(kHilfeAussen, 0);
    box_->show();
}

HilfeAnzeige::~HilfeAnzeige()
{
    delete box_.data();
}

bool HilfeAnzeige::sichtbar() const
{
    return box_ && box_->x() > kHilfeSichtbarAb;
}

void HilfeAnzeige::verbergen()
{
    if (box_) box_->move(kHilfeAussen, box_->y());
}

void HilfeAnzeige::nachOben()
{
    if (box_) box_->raise();
}

std::optional<std::string> HilfeAnzeige::textUnter(int x, int y) const
{
    const int aktiv = b_.z.AktiveSzenen;
    for (int n = 1; n <= b_.data.objekte.HoechsteObjektnummer; ++n) {
        const SeitenObjekt* o = b_.data.objekt(n);
        if (!o || o->Typ != kHilfeTyp || !(o->Szenen & aktiv) || !b_.trifft(n, x, y)) continue;
        if (n == kHilfeListe && b_.SzeneAktiv(szene::Soundgruppen) && listenText) {
            const std::optional<std::string> eintrag = listenText(x, y);
            // Items that stand for no sample of their own show nothing; short names leave
            // the list's own help text.
            if (eintrag && eintrag->empty()) return std::nullopt;
            if (eintrag && eintrag->size() > 10) return eintrag;
        }
        if (o->Text.empty()) return std::nullopt;
        return o->Text;
    }
    return std::nullopt;
}

void HilfeAnzeige::schritt(int x, int y, bool linkeTaste, bool popupSichtbar)
{
    const std::uint32_t jetzt = b_.jetzt();
    if (ersterSchritt_ || x != letzteX_ || y != letzteY_) {
        ersterSchritt_ = false;
        letzteX_ = x;
        letzteY_ = y;
        ruheSeit_ = jetzt;
        if (sichtbar()) verbergen();
        return;
    }
    if (sichtbar() || jetzt - ruheSeit_ <= kHilfeRuhe) return;
    // No help while a drag holds the button or a pop-up lies over the screen.
    if (linkeTaste || popupSichtbar) return;
    if (const auto text = textUnter(x, y)) zeigen(*text, x, y);
}

void HilfeAnzeige::zeigen(const std::string& text, int x, int y)
{
    if (!box_) return;
    const QString t = zeilen(text);
    const QFontMetrics fm(schrift_);
    int breite = 0;
    const QStringList teile = t.split(QLatin1Char('\n'));
    for (const QString& zeile : teile) breite = std::max(breite, fm.horizontalAdvance(zeile));
    const int w = breite + 8;
    const int h = fm.height() * static_cast<int>(teile.size()) + 2;
    const LayoutZustand& l = b_.data.layout;
    const HilfeOrt o = hilfePlatz(x, y, w, h, l.LayoutBreite);
    box_->setFont(schrift_);
    box_->setText(t);
    box_->setGeometry(o.x + l.OffsetX, o.y + l.OffsetY, w, h);
    box_->show();
    nachOben();
}

}  // namespace zelo
