/*
 * Holds one wave in memory, draws it and edits it by mouse and command. Whenever the samples
 * change, neuGebaut must follow: the pyramid keeps a raw pointer into the wave's vector, and
 * zeichnen would otherwise read stale or freed memory. Painting and mouse input both turn zoom and
 * scroll into frames through sichtbareFrames and ersterFrame, so a click lands on the frame drawn
 * there.
 */
#include "effects/editor/wellen_editor.h"

#include "engine/sample_store.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelo::effects {

WellenEditor::WellenEditor(QWidget* eltern) : QWidget(eltern)
{
    // Qt no longer clears the background before a paint, so zeichnen has to fill its whole image
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setAcceptDrops(true);
}

bool WellenEditor::laden(const std::string& pfad, std::string* fehler)
{
    DecodeResult r = decodeSample(SampleSource{pfad, 0, 0});
    // Fewer than two floats is less than one stereo frame. Both failures return before a member
    // changes, so the current wave stays.
    if (!r.ok || r.samples.size() < 2) {
        if (fehler) *fehler = r.ok ? "the file holds no sound" : r.error;
        return false;
    }
    welle_.stereo = std::move(r.samples);
    datei_ = pfad;
    auswahl_ = {};
    anker_ = 0;
    neuGebaut();
    return true;
}

void WellenEditor::setWelle(std::vector<float> stereo)
{
    welle_.stereo = std::move(stereo);
    datei_.clear();
    auswahl_ = {};
    anker_ = 0;
    neuGebaut();
}

bool WellenEditor::speichern(const std::string& pfad) const
{
    return writeWave16(pfad, welle_.stereo.data(), welle_.frames());
}

void WellenEditor::neuGebaut()
{
    pyramide_.bauen(welle_.stereo.data(), welle_.frames());
    update();
}

EditorErgebnis WellenEditor::befehl(EditorOperation op)
{
    const EditorErgebnis e = bearbeiten(op, welle_, auswahl_, ablage_);
    auswahl_ = e.auswahl;
    if (e.geaendert) neuGebaut();
    else update();
    return e;
}

void WellenEditor::alleWaehlen() { setAuswahl({0, welle_.frames()}); }

void WellenEditor::setAuswahl(Auswahl a)
{
    auswahl_ = begrenzt(a, welle_.frames());
    update();
}

void WellenEditor::setZoom(float prozent)
{
    prozent = std::clamp(prozent, 0.0f, 100.0f);
    // Compared after clamping, with the new value stored before the callback, so a linked slider
    // that hands the same value back stops here.
    if (prozent == zoom_) return;
    zoom_ = prozent;
    update();
    if (OnZoomChanged) OnZoomChanged(zoom_);
}

void WellenEditor::setScrollPos(float position)
{
    position = std::clamp(position, 0.0f, 1.0f);
    if (position == scroll_) return;
    scroll_ = position;
    update();
    if (OnScrollPosChanged) OnScrollPosChanged(scroll_);
}

std::int64_t WellenEditor::sichtbareFrames() const
{
    const std::int64_t n = welle_.frames();
    const std::int64_t eng = std::min<std::int64_t>(n, std::max(width(), 1));  // one frame a pixel
    // Linear from the whole wave to one frame a pixel: 100000 frames on 1000 pixels show 100000 at
    // zoom 0, 50500 at 50 and 1000 at 100. An empty wave still gives 1.
    return std::max<std::int64_t>(1, n - std::int64_t(std::llround(double(n - eng) * zoom_ / 100.0)));
}

std::int64_t WellenEditor::ersterFrame() const
{
    const std::int64_t rest = std::max<std::int64_t>(0, welle_.frames() - sichtbareFrames());
    return std::int64_t(std::llround(double(rest) * scroll_));
}

std::int64_t WellenEditor::frameBei(int x) const
{
    const int b = std::max(width(), 1);
    // x = b is let through and gives the frame just past the view; since `bis` is exclusive, a
    // drag to the right edge takes in the last visible frame.
    return ersterFrame() + std::int64_t(double(std::clamp(x, 0, b)) * double(sichtbareFrames()) / b);
}

void WellenEditor::zeichnen(QImage& bild) const
{
    QPainter p(&bild);
    const int b = bild.width(), h = bild.height();
    p.fillRect(0, 0, b, h, QColor(16, 20, 28));
    const std::int64_t start = ersterFrame(), sicht = sichtbareFrames();
    if (!auswahl_.leer() && welle_.frames() > 0) {
        const double px = double(b) / double(sicht);
        const int x0 = int(std::floor(double(auswahl_.von - start) * px));
        const int x1 = int(std::ceil(double(auswahl_.bis - start) * px));
        p.fillRect(QRect(QPoint(std::max(x0, 0), 0), QPoint(std::min(x1, b) - 1, h - 1)), QColor(60, 70, 120));
    }
    p.setPen(QColor(40, 48, 64));
    p.drawLine(0, h / 2, b - 1, h / 2);
    if (welle_.frames() == 0) return;
    p.setPen(QColor(120, 220, 140));
    const double mitte = (h - 1) / 2.0;
    for (int x = 0; x < b; ++x) {
        const std::int64_t von = start + std::int64_t(double(x) * double(sicht) / b);
        // Each column ends where the next begins, so no peak is lost between pixels. With fewer
        // frames than pixels, von + 1 keeps the range from being empty: 100 frames on 400 pixels
        // give column 5 frames 1 to 2.
        const std::int64_t bis = std::max(von + 1, start + std::int64_t(double(x + 1) * double(sicht) / b));
        float tief = 0, hoch = 0;
        pyramide_.minMax(von, bis, tief, hoch);
        const int y0 = int(std::lround(mitte - std::clamp(hoch, -1.0f, 1.0f) * mitte));
        const int y1 = int(std::lround(mitte - std::clamp(tief, -1.0f, 1.0f) * mitte));
        p.drawLine(x, y0, x, y1);
    }
}

void WellenEditor::paintEvent(QPaintEvent*)
{
    QImage bild(size(), QImage::Format_RGB32);
    zeichnen(bild);
    QPainter(this).drawImage(0, 0, bild);
}

void WellenEditor::mousePressEvent(QMouseEvent* e)
{
    anker_ = frameBei(int(e->position().x()));
    setAuswahl({anker_, anker_});
}

void WellenEditor::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) return;
    const std::int64_t f = frameBei(int(e->position().x()));
    // The anchor stays where the press put it, so the ends are ordered here for a drag to the
    // left.
    setAuswahl({std::min(anker_, f), std::max(anker_, f)});
}

}  // namespace zelo::effects

namespace zelo::effects {

void WellenEditor::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void WellenEditor::dropEvent(QDropEvent* e)
{
    const auto urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    e->acceptProposedAction();
    // Only the first file is passed on; loading it is left to the callback.
    if (dateiGefallen) dateiGefallen(urls.front().toLocalFile().toStdString());
}

}  // namespace zelo::effects
