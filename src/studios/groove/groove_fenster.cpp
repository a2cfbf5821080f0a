/*
 * Draws the groove editor and turns mouse and keys into calls on the HyperServer, which holds all
 * the musical state; the window itself remembers only which version it last showed. The layout
 * functions compute every rectangle from the current size, and both paintEvent and flaechen use
 * them, so what is drawn and what reacts to a click stay together. Input is queued through spaeter
 * and reaches the server once the event handler has returned. A change becomes visible when
 * auffrischen sees a new stand and asks for a repaint.
 */
#include "studios/groove/groove_fenster.h"

#include "studios/groove/groove_generator.h"
#include "studios/groove/hyper_server.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace zelo::studios {

namespace {

constexpr std::array<const char*, 7> kKnoepfe{"PLAY", "STOP", "Rec", "WAVE", "Load", "SAVE", "close"};
constexpr int kZeilen = 27;  // pitches 24..0, pause, end

// The value of a matrix row, top to bottom.
int zeilenWert(int zeile) { return zeile < 25 ? 24 - zeile : (zeile == 25 ? kGroovePause : kGrooveEnde); }
// Inverse of zeilenWert: 24 is row 0, 0 is row 24 and the end is row 26. Every other negative
// value lands in the pause row, 25.
int wertZeile(int wert) { return wert >= 0 ? 24 - wert : (wert == kGrooveEnde ? 26 : 25); }

const QColor kGrund(0, 0, 0), kLinie(40, 48, 60), kAn(230, 150, 40), kText(220, 220, 220), kAus(70, 70, 80);

}  // namespace

GrooveFenster::GrooveFenster(HyperServer& server, QWidget* eltern) : QWidget(eltern), server_(server)
{
    setObjectName("qz_Hyp");
    setWindowFlags(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kGrund);
    setPalette(p);
    setFocusPolicy(Qt::StrongFocus);
}

// Cheap enough to call often: as long as the server's stand is unchanged, nothing is repainted.
void GrooveFenster::auffrischen()
{
    if (server_.stand() == gezeigt_) return;
    gezeigt_ = server_.stand();
    update();
}

// The queued call runs from the event loop, so an action that changes or closes the window does
// not do so inside its own mouse or key handler. Qt drops the call if this window is destroyed
// first.
void GrooveFenster::spaeter(std::function<void()> aktion)
{
    QMetaObject::invokeMethod(this, std::move(aktion), Qt::QueuedConnection);
}

// The surface: buttons across the top, the matrix below on the left two thirds, the effects
// on the right, the sounds under the effects.
QRect GrooveFenster::knopf(const std::string& name) const
{
    // Nine shares for seven buttons leave the right end free. At a width of 900 each share is 100
    // pixels, with the buttons 92 wide. An unknown name gives an empty rectangle.
    const int b = width() / int(kKnoepfe.size() + 2);
    for (std::size_t i = 0; i < kKnoepfe.size(); ++i)
        if (name == kKnoepfe[i]) return QRect(8 + int(i) * b, 8, b - 8, std::max(20, height() / 20));
    return {};
}

QRect GrooveFenster::matrix() const
{
    // Leaves room for the button row and, below it, the 20 pixels in which paintEvent writes the
    // status line.
    const int oben = 16 + std::max(20, height() / 20) + 20;
    return QRect(8, oben, width() * 2 / 3 - 16, height() - oben - 8);
}

QRect GrooveFenster::zelle(int schritt, int wert) const
{
    const QRect m = matrix();
    // Whole-pixel cells leave a remainder at the right and bottom of the matrix that belongs to no
    // cell. schritt may equal kGrooveSchritte, which gives the right edge for the grid lines.
    const int w = m.width() / kGrooveSchritte, h = m.height() / kZeilen;
    return QRect(m.x() + schritt * w, m.y() + wertZeile(wert) * h, w, h);
}

QRect GrooveFenster::schalter(int effekt) const
{
    const int x0 = width() * 2 / 3, b = (width() - x0 - 8) / int(kGrooveEffekte.size());
    return QRect(x0 + effekt * b, matrix().y(), b - 4, 22);
}

QRect GrooveFenster::regler(int i) const
{
    const int x0 = width() * 2 / 3;
    return QRect(x0, matrix().y() + 30 + i * 18, width() - x0 - 8, 14);
}

QRect GrooveFenster::typ(bool hall, int t) const
{
    // Starts where one more slider would follow the last, so the rows below move down when sliders
    // are added.
    const int x0 = width() * 2 / 3, y = regler(int(kGrooveRegler.size())).y() + (hall ? 22 : 0);
    const int b = (width() - x0 - 8) / 6;
    // t counts from 1, and the first of the six shares stays free for the label.
    return QRect(x0 + b + (t - 1) * b, y, b - 4, 18);
}

QRect GrooveFenster::band(int i) const
{
    // Placed relative to the reverb row, as the sounds are to the bands; a change of height
    // further up carries through.
    const int x0 = width() * 2 / 3, y = typ(true, 1).bottom() + 10;
    const int b = (width() - x0 - 8) / 10;
    return QRect(x0 + i * b, y, b - 4, 60);
}

QRect GrooveFenster::klang(int index) const
{
    const int x0 = width() * 2 / 3, y = band(0).bottom() + 10;
    return QRect(x0, y + index * 16, width() - x0 - 8, 15);
}

// Pairs each rectangle with its action. The list is built anew for each click, so it follows the
// window's size and the server's list of sounds. The actions refer to the server, not to a copy.
std::vector<GrooveFenster::Flaeche> GrooveFenster::flaechen() const
{
    std::vector<Flaeche> f;
    HyperServer& s = server_;
    for (const char* k : kKnoepfe) f.push_back({knopf(k), [&s, k](int, int) { s.knopf(k); }});
    const QRect m = matrix();
    f.push_back({m, [this, &s](int x, int y) {
                     const QRect z0 = zelle(0, 24);
                     // In a very small window the cells shrink to nothing, and the divisions below
                     // would divide by zero.
                     if (z0.width() <= 0 || z0.height() <= 0) return;
                     const int schritt = (x - z0.x()) / z0.width(), zeile = (y - z0.y()) / z0.height();
                     // Catches clicks in the remainder strip beyond the last whole cell.
                     if (schritt < 0 || schritt >= kGrooveSchritte || zeile < 0 || zeile >= kZeilen) return;
                     const int wert = zeilenWert(zeile);
                     // Clicking the value a step already has sets it back to kGrooveHalten; any
                     // other row replaces the value.
                     s.schrittSetzen(schritt, s.fluss().schritt(schritt) == wert ? kGrooveHalten : wert);
                 }});
    for (int i = 0; i < int(kGrooveEffekte.size()); ++i)
        f.push_back({schalter(i), [&s, i](int, int) { s.schalter(i, !s.fluss().an[std::size_t(i)]); }});
    for (int i = 0; i < int(kGrooveRegler.size()); ++i) {
        const QRect r = regler(i);
        f.push_back({r, [&s, i, r](int x, int) {
                         const GrooveReglerArt& a = kGrooveRegler[std::size_t(i)];
                         // Maps the click linearly: the left edge gives min, the middle the
                         // midpoint. The product is formed in 64 bits so that a wide range cannot
                         // overflow.
                         s.reglerSetzen(
                             i, a.min + int(std::int64_t(a.max - a.min) * (x - r.x()) / std::max(1, r.width())));
                     }});
    }
    for (int t = 1; t <= 5; ++t) {
        f.push_back({typ(false, t), [&s, t](int, int) { s.echoTypSetzen(t); }});
        f.push_back({typ(true, t), [&s, t](int, int) { s.hallTypSetzen(t); }});
    }
    for (int i = 0; i < 10; ++i) {
        const QRect r = band(i);
        // Measured upwards from the bottom. In the 60-pixel band a click on the lowest pixel gives
        // 0 and one on the highest 1000 * 59 / 60 = 983.
        f.push_back({r, [&s, i, r](int, int y) { s.eqSetzen(i, 1000 * (r.bottom() - y) / std::max(1, r.height())); }});
    }
    for (int i = 0; i < int(s.klaenge().size()); ++i)
        f.push_back({klang(i), [&s, i](int, int) { s.klangWaehlen(s.klaenge()[std::size_t(i)], false); }});
    return f;
}

void GrooveFenster::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    for (Flaeche& f : flaechen()) {
        if (!f.rect.contains(p)) continue;
        // The list is temporary, so the action is moved out to live until the queued call.
        spaeter([a = std::move(f.aktion), p] { a(p.x(), p.y()); });
        return;
    }
}

// Qt delivers an ordinary press before the double click, so the sound has already been chosen with
// false when it is chosen again with true. Elsewhere a double click counts as another press, which
// keeps fast clicking on the matrix from losing every second click.
void GrooveFenster::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    HyperServer& s = server_;
    for (int i = 0; i < int(s.klaenge().size()); ++i) {
        if (!klang(i).contains(p)) continue;
        // Copied, so the queued call does not depend on the list staying as it is.
        const std::string name = s.klaenge()[std::size_t(i)];
        spaeter([&s, name] { s.klangWaehlen(name, true); });
        return;
    }
    mousePressEvent(e);
}

void GrooveFenster::keyPressEvent(QKeyEvent* e)
{
    // Escape becomes its character code, 27. Other keys pass as Qt codes, which for letters are
    // the capital's character code.
    const int code = e->key() == Qt::Key_Escape ? 27 : e->key();
    spaeter([&s = server_, code] { s.taste(code); });
}

void GrooveFenster::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kGrund);
    const GrooveFluss& f = server_.fluss();
    p.setPen(kText);
    for (const char* k : kKnoepfe) {
        const QRect r = knopf(k);
        p.fillRect(r, kAus);
        p.drawText(r, Qt::AlignCenter, k);
    }
    // Shown in seconds with one decimal, cut off and not rounded: 12345 ms reads 12.3 s.
    const int ms = int(server_.spielZeit());
    p.drawText(QRect(8, knopf("PLAY").bottom() + 2, width() / 2, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(server_.sample() + (f.name.empty() ? "" : "  [" + f.name + "]")) +
                   QString("   %1.%2 s").arg(ms / 1000).arg((ms % 1000) / 100));
    // The matrix: every cell outlined, a step's value filled; the held steps dimmed.
    for (int schritt = 0; schritt < kGrooveSchritte; ++schritt) {
        for (int zeile = 0; zeile < kZeilen; ++zeile) {
            const QRect z = zelle(schritt, zeilenWert(zeile));
            // Row 12, which is pitch 12, and the pause and end rows get a lighter ground for
            // orientation.
            p.fillRect(z.adjusted(0, 0, -1, -1), zeile == 12 || zeile >= 25 ? QColor(18, 22, 30) : QColor(10, 12, 16));
        }
        const int wert = f.schritt(schritt);
        // Values other than a pitch, pause or end get no filled cell.
        if (wert >= 0 || wert == kGroovePause || wert == kGrooveEnde)
            p.fillRect(zelle(schritt, wert).adjusted(1, 1, -2, -2), wert == kGrooveEnde ? QColor(200, 60, 60) : kAn);
    }
    // The step now sounding, from the play time (a block is a sixteenth at 140 BPM).
    if (server_.spielZeit() > 0.0) {
        // 44.1 frames a millisecond turn the play time into frames, and whole blocks give the
        // step. Past the last step no marker is drawn.
        const int jetzt = int(server_.spielZeit() * 44.1 / kGrooveBlockFrames);
        if (jetzt < kGrooveSchritte) {
            p.setPen(QPen(kText, 2));
            p.drawRect(zelle(jetzt, 24).united(zelle(jetzt, kGrooveEnde)).adjusted(1, 1, -1, -1));
        }
    }
    p.setPen(kLinie);
    // The bound is inclusive, so a step count divisible by four also gets its closing line.
    for (int schritt = 0; schritt <= kGrooveSchritte; schritt += 4)
        p.drawLine(zelle(schritt, 24).topLeft(), zelle(schritt, kGrooveEnde).bottomLeft());
    p.setPen(kText);
    for (int i = 0; i < int(kGrooveEffekte.size()); ++i) {
        const QRect r = schalter(i);
        p.fillRect(r, f.an[std::size_t(i)] ? kAn : kAus);
        p.drawText(r, Qt::AlignCenter, QString(kGrooveEffekte[std::size_t(i)]).left(5));
    }
    for (int i = 0; i < int(kGrooveRegler.size()); ++i) {
        const QRect r = regler(i);
        const GrooveReglerArt& a = kGrooveRegler[std::size_t(i)];
        // The reverse of the slider's click mapping; the maximum with 1 guards a slider whose min
        // and max are equal.
        const int w = int(std::int64_t(r.width()) * (f.regler[std::size_t(i)] - a.min) / std::max(1, a.max - a.min));
        p.fillRect(r, kAus);
        p.fillRect(QRect(r.x(), r.y(), w, r.height()), kAn.darker(150));
        p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, a.titel);
    }
    // The label takes the free share to the left of type 1.
    p.drawText(QRect(typ(false, 1).x() - typ(false, 1).width() - 4, typ(false, 1).y(), typ(false, 1).width(), 18),
               Qt::AlignCenter, "Echo");
    p.drawText(QRect(typ(true, 1).x() - typ(true, 1).width() - 4, typ(true, 1).y(), typ(true, 1).width(), 18),
               Qt::AlignCenter, "Reverb");
    for (int t = 1; t <= 5; ++t) {
        p.fillRect(typ(false, t), f.echoTyp == t ? kAn : kAus);
        p.fillRect(typ(true, t), f.hallTyp == t ? kAn : kAus);
        p.drawText(typ(false, t), Qt::AlignCenter, QString::number(t));
        p.drawText(typ(true, t), Qt::AlignCenter, QString::number(t));
    }
    for (int i = 0; i < 10; ++i) {
        const QRect r = band(i);
        // A value of 500 fills 30 of the 60 pixels, from the bottom up.
        const int h = r.height() * f.eq[std::size_t(i)] / 1000;
        p.fillRect(r, kAus);
        p.fillRect(QRect(r.x(), r.bottom() - h, r.width(), h), kAn.darker(130));
    }
    for (int i = 0; i < int(server_.klaenge().size()); ++i) {
        const std::string& n = server_.klaenge()[std::size_t(i)];
        // The sound in use is recognised by its name matching the groove's.
        p.setPen(n == f.name ? kAn : kText);
        p.drawText(klang(i), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(n));
    }
    // The cursor is set while painting, so it changes only when the window is repainted.
    if (server_.wartet()) setCursor(Qt::WaitCursor);
    else unsetCursor();
}

}  // namespace zelo::studios
