/*
 * Paints the pictures of one layout and saves them as PNG files. renderSet chooses the objects of
 * each scene, drawObjects paints them into a sheet of stacked bands, and the helpers pick a look
 * from the object's type and keys. Band 0 holds the passive scene, bands 1 and 2 the other looks
 * at the same place further down. Slider knobs and pictures that belong to no scene follow.
 * Coordinates come in layout units and pass through Ctx to become pixels. The Model is only read,
 * so calls for different directories can run side by side.
 */
#include "render.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <map>
#include <stdexcept>

namespace skingen {

namespace {

const QColor kBack(0x11, 0x13, 0x18);
const QColor kBar(0x17, 0x1a, 0x21);
const QColor kPanel(0x19, 0x1c, 0x24);
// The fill of sunken areas. renderKnob fills its picture with it too, so the corners around a
// rounded knob match the track it slides on.
const QColor kWell(0x0b, 0x0d, 0x11);
const QColor kLine(0x2a, 0x2f, 0x3a);
const QColor kText(0xa9, 0xb1, 0xbf);

// Looks a colour up by name first, then reads "g3" as groupColour(3). Another unknown name falls
// back to accent, but a g followed by something other than a number makes stoi throw, which ends
// the rendering of this layout.
QColor hue(const std::string& name)
{
    static const std::map<std::string, QColor> named = {
        {"accent", QColor(0x3e, 0xc6, 0xe0)}, {"play", QColor(0x3f, 0xd6, 0x8a)},
        {"rec", QColor(0xff, 0x4d, 0x5e)},    {"solo", QColor(0xff, 0xb5, 0x47)},
        {"mute", QColor(0x9b, 0x7c, 0xff)}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() > 1 && name[0] == 'g') return groupColour(std::stoi(name.substr(1)));
    return named.at("accent");
}

// Holds references only, so the Model and Layout must outlive it; renderSet keeps it on its stack.
struct Ctx {
    const Model& m;
    const Layout& l;
    int s(int v) const { return scaled(v, l.factor); }
    QRect target(const ObjectDef& o) const { return {s(o.x), s(o.y), s(o.w), s(o.h)}; }
    // The band is added before scaling, so position and band offset are rounded once, together.
    // Band 0 gives the same rectangle as target.
    QRect cut(const ObjectDef& o, int band) const { return {s(o.x), s(o.y + band * kBand), s(o.w), s(o.h)}; }
};

// Sized in pixels rather than points, so the result does not depend on the resolution of the paint
// device. Sizes below 6 are raised to 6.
QFont labelFont(double px, bool bold = true)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(std::max(6, int(std::lround(px))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Shrinks the font one pixel at a time until the text leaves 4 pixels of the width free. It stops
// at 6 pixels even when the text is still too wide; the height is not tested, so callers choose px
// to suit it.
void fitText(QPainter& p, const QRectF& r, const QString& text, QColor c, double px, bool bold = true)
{
    QFont f = labelFont(px, bold);
    while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(text) > r.width() - 4)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// Shapes are built around the centre m in units of u, 28 percent of the shorter side, so an icon
// keeps its proportions in a long key. A name that matches no branch draws nothing. Pen and brush
// stay changed on return.
void drawIcon(QPainter& p, const QRectF& r, const std::string& icon, QColor c)
{
    const double u = std::min(r.width(), r.height()) * 0.28;
    const QPointF m = r.center();
    p.setPen(QPen(c, std::max(1.2, u * 0.28), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    // Triangle pointing right for dir 1 and left for dir -1, moved sideways by dx to leave room
    // for the bar of start and end.
    auto tri = [&](double dir, double dx) {
        QPolygonF t;
        t << QPointF(m.x() + dx - dir * u * 0.8, m.y() - u) << QPointF(m.x() + dx + dir * u * 0.9, m.y())
          << QPointF(m.x() + dx - dir * u * 0.8, m.y() + u);
        p.drawPolygon(t);
    };
    if (icon == "play") tri(1, 0);
    else if (icon == "left") tri(-1, 0);
    else if (icon == "right") tri(1, 0);
    else if (icon == "stop") p.drawRect(QRectF(m.x() - u * 0.85, m.y() - u * 0.85, u * 1.7, u * 1.7));
    else if (icon == "record" || icon == "dot") {
        double rr = icon == "dot" ? u * 0.7 : u;
        p.drawEllipse(m, rr, rr);
    } else if (icon == "start") { tri(-1, u * 0.3); p.drawLine(QPointF(m.x() - u * 1.1, m.y() - u), QPointF(m.x() - u * 1.1, m.y() + u)); }
    else if (icon == "end") { tri(1, -u * 0.3); p.drawLine(QPointF(m.x() + u * 1.1, m.y() - u), QPointF(m.x() + u * 1.1, m.y() + u)); }
    else if (icon == "up" || icon == "down") {
        // Screen y grows downwards, so -1 puts the tip above the centre and the base below it.
        double d = icon == "up" ? -1 : 1;
        QPolygonF t;
        t << QPointF(m.x() - u, m.y() - d * u * 0.5) << QPointF(m.x() + u, m.y() - d * u * 0.5) << QPointF(m.x(), m.y() + d * u * 0.7);
        p.drawPolygon(t);
    } else if (icon == "loop") {
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc runs from 30 to 330 degrees and leaves a gap on the right, with the arrow head at
        // its upper end.
        p.drawArc(QRectF(m.x() - u * 1.2, m.y() - u * 0.8, u * 2.4, u * 1.6), 30 * 16, 300 * 16);
        p.setBrush(c);
        QPolygonF t;
        t << QPointF(m.x() + u * 1.0, m.y() - u * 0.9) << QPointF(m.x() + u * 1.5, m.y() - u * 0.1) << QPointF(m.x() + u * 0.5, m.y() - u * 0.2);
        p.drawPolygon(t);
    } else if (icon == "minimise") p.drawLine(QPointF(m.x() - u, m.y() + u * 0.6), QPointF(m.x() + u, m.y() + u * 0.6));
    else if (icon == "close") {
        p.drawLine(QPointF(m.x() - u * 0.8, m.y() - u * 0.8), QPointF(m.x() + u * 0.8, m.y() + u * 0.8));
        p.drawLine(QPointF(m.x() + u * 0.8, m.y() - u * 0.8), QPointF(m.x() - u * 0.8, m.y() + u * 0.8));
    } else if (icon == "eraser") {
        // The painter is shared by the whole sheet, so the move and rotation must be undone by
        // restore, or whatever is drawn next would come out tilted.
        p.save(); p.translate(m); p.rotate(-35);
        p.setBrush(Qt::NoBrush); p.drawRoundedRect(QRectF(-u * 1.2, -u * 0.55, u * 2.4, u * 1.1), u * 0.2, u * 0.2);
        p.setBrush(c); p.drawRect(QRectF(-u * 1.2, -u * 0.55, u * 0.9, u * 1.1)); p.restore();
    } else if (icon == "bin") {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - u * 0.7, m.y() - u * 0.6, u * 1.4, u * 1.6));
        p.drawLine(QPointF(m.x() - u, m.y() - u * 0.7), QPointF(m.x() + u, m.y() - u * 0.7));
    } else if (icon == "ear") {
        p.setBrush(Qt::NoBrush);
        // The negative span runs clockwise, from 200 degrees over the top to -50.
        p.drawArc(QRectF(m.x() - u * 0.8, m.y() - u, u * 1.6, u * 1.6), 200 * 16, -250 * 16);
        p.drawEllipse(m + QPointF(0, -u * 0.2), u * 0.2, u * 0.2);
    }
}

// One key: passive (band 0), active (band 1), second active (band 2).
void drawButton(QPainter& p, const ObjectDef& o, const QRect& r, int band)
{
    const QColor c = hue(o.key("hue", "accent"));
    const int t = typeNumber(o.type);
    // Types 4 and 5 show a mere hover in band 1, a brighter dark key. The other types with looks
    // are already lit there, so for them band 1 takes the key's own colour.
    const bool hover = (t == 4 || t == 5) && band == 1;
    const bool lit = band == 2 || (band == 1 && !hover);
    // The inset keeps the outline, at most 1.6 pixels wide, inside r, so it does not spill onto
    // neighbouring objects.
    const QRectF k = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    const double rad = std::max(2.0, std::min(k.width(), k.height()) * 0.18);
    p.setRenderHint(QPainter::Antialiasing);
    // A lamp is a plain coloured plate: it has no rim, halo, icon or label, and so leaves before
    // those are drawn.
    if (o.key("look") == "lamp") {
        p.setPen(Qt::NoPen);
        p.setBrush(band == 0 ? QColor(0x22, 0x28, 0x2e) : (band == 1 ? c : c.lighter(140)));
        p.drawRoundedRect(k, rad, rad);
        return;
    }
    if (band == 2) { // halo
        // Painted before the key, which covers the middle; the glow remains visible in the narrow
        // border and at the rounded corners. It fades from alpha 110 to clear, and drawRect keeps
        // it within r.
        QRadialGradient g(k.center(), std::max(k.width(), k.height()) * 0.75);
        QColor h = c; h.setAlpha(110);
        g.setColorAt(0, h); h.setAlpha(0); g.setColorAt(1, h);
        p.setPen(Qt::NoPen); p.setBrush(g); p.drawRect(r);
    }
    QLinearGradient g(k.topLeft(), k.bottomLeft());
    if (lit) {
        QColor top = band == 2 ? c.lighter(135) : c;
        QColor bottom = band == 2 ? c : c.darker(125);
        g.setColorAt(0, top); g.setColorAt(1, bottom);
    } else {
        g.setColorAt(0, hover ? QColor(0x33, 0x39, 0x46) : QColor(0x25, 0x29, 0x33));
        g.setColorAt(1, hover ? QColor(0x27, 0x2c, 0x37) : QColor(0x1c, 0x1f, 0x27));
    }
    QColor rim = c;
    // The rim carries the key's colour in each state; only its opacity tells passive (90), hover
    // (230) and lit (255) apart.
    rim.setAlpha(lit ? 255 : (hover ? 230 : 90));
    p.setPen(QPen(rim, hover ? 1.6 : 1.0));
    p.setBrush(g);
    p.drawRoundedRect(k, rad, rad);
    if (band == 2) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(k.adjusted(2, 2, -2, -2), rad * 0.7, rad * 0.7);
    }
    // Dark ink on a lit key, light ink on a dark one. An unlit key whose hue starts with g takes a
    // lightened group colour instead, except for pads, which keep the neutral ink.
    QColor ink = lit ? QColor(0x0d, 0x10, 0x14) : (hover ? QColor(0xf2, 0xf5, 0xf8) : kText);
    if (!lit && o.key("look") != "pad" && o.key("hue").rfind("g", 0) == 0) ink = c.lighter(115);
    const QString label = QString::fromStdString(o.key("label"));
    // An icon takes precedence, and a label on the same object is then not drawn.
    if (!o.key("icon").empty()) drawIcon(p, k, o.key("icon"), lit ? ink : (hover ? c.lighter(130) : c));
    else if (!label.isEmpty()) {
        double px = o.key("look") == "pad" ? k.height() * 0.28 : k.height() * 0.46;
        fitText(p, k, label, ink, std::min(px, k.height() * 0.6));
    }
}

void drawWell(QPainter& p, const QRect& r, int radius = 3)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLine, 1));
    p.setBrush(kWell);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Draws from r alone, which lets renderExtras pass an empty ObjectDef. A square counts as
// vertical, the same rule as in renderKnob and drawCaption, so track, knob and caption agree on
// the direction.
void drawSliderTrack(QPainter& p, const Ctx& c, const ObjectDef& o, const QRect& r)
{
    drawWell(p, r, 4);
    const bool vertical = r.height() >= r.width();
    p.setPen(QPen(QColor(0x3a, 0x41, 0x4f), std::max(2, c.s(4))));
    if (vertical) p.drawLine(r.center().x(), r.top() + 4, r.center().x(), r.bottom() - 4);
    else p.drawLine(r.left() + 4, r.center().y(), r.right() - 4, r.center().y());
    p.setPen(QPen(QColor(0x2a, 0x30, 0x3b), 1));
    // Eleven ticks divide the run between the 4 pixel margins into ten parts: a height of 208 puts
    // them 20 pixels apart. Multiplying before dividing keeps the integer rounding from adding up
    // along the track.
    for (int i = 0; i <= 10; ++i) {
        if (vertical) {
            int y = r.top() + 4 + (r.height() - 8) * i / 10;
            p.drawLine(r.left() + 3, y, r.left() + std::max(4, r.width() / 5), y);
        } else {
            int x = r.left() + 4 + (r.width() - 8) * i / 10;
            p.drawLine(x, r.bottom() - 3, x, r.bottom() - std::max(4, r.height() / 5));
        }
    }
}

void drawGrid(QPainter& p, const Ctx& c, QRect r, int rows, QColor tint)
{
    // Each unit is scaled once and then multiplied, so bars and rows keep one whole pixel size.
    // Scaling each position separately could make neighbouring bars differ by a pixel.
    const int rowH = c.s(22), gap = c.s(2), bar = c.s(50);
    for (int k = 0; k < rows; ++k) {
        QRect row(r.left(), r.top() + k * (rowH + gap), 22 * bar, rowH);
        p.fillRect(row, k % 2 ? QColor(0x15, 0x18, 0x1e) : QColor(0x18, 0x1b, 0x22));
        p.fillRect(QRect(row.left(), row.top(), row.width(), 1), tint);
        // Runs to 22 inclusive to draw the closing line after the last bar. Every fourth bar line
        // is brighter, and the short quarter marks are left out after the closing line.
        for (int b = 0; b <= 22; ++b) {
            int x = row.left() + b * bar;
            p.fillRect(QRect(x, row.top(), 1, rowH), b % 4 == 0 ? QColor(0x34, 0x3a, 0x47) : QColor(0x25, 0x2a, 0x34));
            if (b < 22)
                for (int q = 1; q < 4; ++q)
                    p.fillRect(QRect(x + bar * q / 4, row.top() + rowH / 3, 1, rowH / 3), QColor(0x1f, 0x23, 0x2c));
        }
    }
}

// A slider's caption in the background: under a vertical slider, left of a horizontal one.
void drawCaption(QPainter& p, const Ctx& c, const ObjectDef& o, const QRect& r)
{
    const QString cap = QString::fromStdString(o.key("cap"));
    if (cap.isEmpty()) return;
    const QColor ink(0x8c, 0x95, 0xa4);
    QFont f = labelFont(std::max(7, c.s(10)), true);
    if (r.height() >= r.width()) {
        // The box is wider than the slider so the caption can overhang: a slider 20 pixels wide at
        // scale 1 gets max(32, 38) = 38 pixels. The key capw asks for more room, for instance 60.
        const int pitch = std::max({r.width() + c.s(12), c.s(38), c.s(std::stoi(o.key("capw", "0")))});
        // QRect::bottom() is the last row inside the slider, so the + 1 steps to the first row
        // below it.
        const QRect box(r.center().x() - pitch / 2, r.bottom() + 1 + c.s(2), pitch, c.s(14));
        while (f.pixelSize() > 5 && QFontMetricsF(f).horizontalAdvance(cap) > box.width()) f.setPixelSize(f.pixelSize() - 1);
        p.setFont(f); p.setPen(ink);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, cap);
    } else {
        // Starts 64 units to the left and is 60 wide, which leaves 4 units between the
        // right-aligned caption and the slider.
        const QRect box(r.left() - c.s(64), r.top(), c.s(60), r.height());
        while (f.pixelSize() > 5 && QFontMetricsF(f).horizontalAdvance(cap) > box.width()) f.setPixelSize(f.pixelSize() - 1);
        p.setFont(f); p.setPen(ink);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, cap);
    }
}

// The lamps of the drum matrix in one look: off (band 0), on (band 1), playing (band 2). Each
// lamp lies where the program copies it from: its cell's top-left, the size of P_LedGroesse.
void drawLamps(QPainter& p, const Ctx& c, const ObjectDef& o, const QRect& r, int band)
{
    // The fallback is a sixteenth of the field, in layout units; the size of P_LedGroesse replaces
    // it when that object is in a scene.
    int lw = o.w / 16, lh = o.h / 16;
    for (const auto& x : c.m.objects)
        if (x.name == "P_LedGroesse") lw = x.w, lh = x.h;
    const QColor an = band == 2 ? QColor(0xff, 0x4d, 0x5e) : QColor(0x3f, 0xd6, 0x8a);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            // Each cell is placed from its index, not by adding a rounded step, so errors do not
            // pile up. Halves go to the even number in the default rounding mode: in a field 200
            // wide, column 1 at 12.5 lands on 12 and column 3 at 37.5 on 38. A different rounding
            // here would shift lamps against the places they are copied from.
            const int x = r.left() + int(std::nearbyint(i * r.width() / 16.0));
            const int y = r.top() + int(std::nearbyint(j * r.height() / 16.0));
            const QRect lampe = QRect(x, y, c.s(lw), c.s(lh)).adjusted(2, 2, -2, -2);
            if (band == 0) {
                // Every fourth column is a little brighter, so the beats can be counted while the
                // lamps are off.
                p.fillRect(lampe, i % 4 == 0 ? QColor(0x1c, 0x2a, 0x24) : QColor(0x16, 0x1e, 0x1c));
                continue;
            }
            QLinearGradient g(lampe.topLeft(), lampe.bottomLeft());
            g.setColorAt(0, an.lighter(135));
            g.setColorAt(1, an.darker(120));
            p.fillRect(lampe, g);
        }
}

// The look of an object inside its scene's background (band 0).
void drawPassive(QPainter& p, const Ctx& c, const ObjectDef& o)
{
    const QRect r = c.target(o);
    const std::string look = o.key("look");
    if (o.hasLooks()) { drawButton(p, o, r, 0); return; }
    if (o.type == "Regler") {
        drawSliderTrack(p, c, o, r);
        drawCaption(p, c, o, r);
        return;
    }
    if (look == "display") drawWell(p, r, 3);
    else if (look == "editor") {
        drawWell(p, r, 6);
        p.fillRect(QRect(r.left() + 6, r.center().y(), r.width() - 12, 1), QColor(0x3e, 0xc6, 0xe0, 70));
        p.setPen(QPen(QColor(0x22, 0x27, 0x30), 1));
        for (int i = 1; i < 8; ++i) {
            const int x = r.left() + r.width() * i / 8;
            p.drawLine(x, r.top() + 3, x, r.bottom() - 3);
        }
    }
    else if (look == "ruler") {
        const int bar = c.s(50);
        for (int n = 0; n < 22; ++n) {
            QRect cell(r.left() + n * bar, r.top(), bar - 2, r.height());
            p.fillRect(cell, n % 4 == 0 ? QColor(0x20, 0x25, 0x2f) : QColor(0x1a, 0x1e, 0x26));
            p.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), QColor(0x3e, 0xc6, 0xe0, 90));
        }
    } else if (look == "rows") drawGrid(p, c, r, 16, QColor(0x24, 0x29, 0x33));
    else if (look == "drumrow") drawGrid(p, c, r, 1, QColor(0x3f, 0xd6, 0x8a, 120));
    else if (look == "list" || look == "eqwell" || look == "ledfield") {
        drawWell(p, r, 6);
        if (look == "eqwell") { // ten bands around a centre line, under the equalizer window
            p.fillRect(QRect(r.left() + 6, r.center().y(), r.width() - 12, 1), QColor(0x3f, 0xd6, 0x8a, 60));
            for (int b = 0; b < 10; ++b) {
                // Puts each line in the middle of its tenth: at a width of 400 the offsets run 20,
                // 60 and so on up to 380.
                const int x = r.left() + r.width() * (2 * b + 1) / 20;
                p.fillRect(QRect(x, r.top() + c.s(10), 1, r.height() - c.s(20)), QColor(0x2a, 0x30, 0x3b));
            }
        }
        if (look == "ledfield") drawLamps(p, c, o, r, 0);
    } else if (look == "meter") {
        drawWell(p, r, 2);
        // At least 3, so that a segment, drawn 2 pixels shorter than its step, still has a height
        // of 1 in a small layout.
        const int seg = std::max(3, c.s(8));
        for (int y = r.bottom() - seg; y > r.top() + 2; y -= seg)
            p.fillRect(QRect(r.left() + 3, y, r.width() - 6, seg - 2), QColor(0x1a, 0x22, 0x20));
    } else if (look == "knobsocket") {
        p.setRenderHint(QPainter::Antialiasing);
        const double d = std::min(r.width(), r.height()) - 2;
        p.setPen(QPen(kLine, 1)); p.setBrush(QColor(0x14, 0x17, 0x1d));
        p.drawEllipse(QRectF(r.center().x() - d / 2 + 0.5, r.center().y() - d / 2 + 0.5, d, d));
    } else if (look == "frame") {
        p.fillRect(r, kPanel);
        p.fillRect(QRect(r.left(), r.top(), r.width(), std::max(1, c.s(2))), QColor(0x3e, 0xc6, 0xe0, 160));
    } else if (look == "logo") {
        fitText(p, r, "Z", QColor(0x3e, 0xc6, 0xe0), r.height() * 0.8);
    }
}

// Fills band 0 only, exactly one screen high; the bands below stay black from sheet until keys are
// drawn into them. It must run before the objects, since it covers the whole screen.
void drawSceneBase(QPainter& p, const Ctx& c)
{
    const int W = c.l.width, H = c.l.height;
    p.fillRect(QRect(0, 0, W, H), kBack);
    QLinearGradient top(0, 0, 0, c.s(104));
    top.setColorAt(0, QColor(0x1c, 0x20, 0x28)); top.setColorAt(1, kBar);
    p.fillRect(QRect(0, 0, W, c.s(104)), top);
    p.fillRect(QRect(0, c.s(54), W, 1), kLine);
    p.fillRect(QRect(0, c.s(104), W, 1), kLine);
    p.fillRect(QRect(0, c.s(576), W, c.s(4)), QColor(0x0a, 0x0b, 0x0e));
}

void savePicture(const QImage& img, const std::string& path)
{
    // The format is named outright because the names made by pic have no extension to derive it
    // from. PNG is lossless, so 60 affects file size and not the colours. A failed save throws,
    // and main reports it.
    if (!img.save(QString::fromStdString(path), "PNG", 60))
        throw std::runtime_error("cannot write " + path);
}

std::string pic(const std::string& dir, const std::string& base, const Layout& l)
{
    return dir + "/" + base + std::string(1, l.letter);
}

// Draws the objects of `objects` into a picture of three bands.
void drawObjects(QPainter& p, const Ctx& c, const std::vector<const ObjectDef*>& objects)
{
    // Frames are opaque panels, so they go first in a pass of their own; otherwise a frame listed
    // late in objects.txt would cover the controls on it.
    for (auto* o : objects)
        if (o->key("look") == "frame") drawPassive(p, c, *o);
    for (auto* o : objects) {
        if (o->key("look") == "frame") continue;
        drawPassive(p, c, *o);
        if (o->key("look") == "ledfield")
            for (int band = 1; band <= 2; ++band) {
                // The other bands start out black, so the well has to be painted there again
                // beneath the lamps.
                drawWell(p, c.cut(*o, band), 6);
                drawLamps(p, c, *o, c.cut(*o, band), band);
            }
        // Band 0 was already painted by drawPassive above.
        if (o->hasLooks()) {
            drawButton(p, *o, c.cut(*o, 1), 1);
            drawButton(p, *o, c.cut(*o, 2), 2);
        }
    }
}

QImage sheet(const Layout& l, int bands)
{
    QImage img(l.width, scaled(bands * kBand, l.factor), QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is cleared before anything is drawn.
    img.fill(Qt::black);
    return img;
}

// The knob fills the slider's full thickness, and its length along the track follows from that: a
// fader 20 pixels wide gives int(20 * 0.62) = 12, so the picture is 20 by 12. Very thin sliders
// still get a length of 6. The name becomes the file name.
void renderKnob(const Ctx& c, const std::string& dir, const std::string& name, const ObjectDef& o)
{
    QRect r = c.target(o);
    const bool vertical = r.height() >= r.width();
    const int thick = vertical ? r.width() : r.height();
    const int len = std::max(6, int(thick * (o.key("knob") == "fader" ? 0.62 : 0.7)));
    QImage img(vertical ? thick : len, vertical ? len : thick, QImage::Format_RGB32);
    img.fill(kWell);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF k = QRectF(img.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(k.topLeft(), vertical ? k.bottomLeft() : k.topRight());
    g.setColorAt(0, QColor(0xd8, 0xde, 0xe6)); g.setColorAt(1, QColor(0x8a, 0x93, 0xa1));
    p.setPen(QPen(QColor(0x05, 0x06, 0x08), 1)); p.setBrush(g);
    p.drawRoundedRect(k, 2.5, 2.5);
    p.setPen(QPen(QColor(0x3e, 0xc6, 0xe0), std::max(1.5, thick / 14.0)));
    if (vertical) p.drawLine(QPointF(k.left() + 3, k.center().y()), QPointF(k.right() - 3, k.center().y()));
    else p.drawLine(QPointF(k.center().x(), k.top() + 3), QPointF(k.center().x(), k.bottom() - 3));
    // The painter must be finished before the image it draws on is saved.
    p.end();
    savePicture(img, pic(dir, name, c.l));
}

void renderExtras(const Ctx& c, const std::string& dir)
{
    const Layout& l = c.l;
    { // pointer pictures
        // Both pointer files hold PNG data in spite of their extension, so the format is given
        // explicitly. They stay 32 by 32 in every layout and need an alpha channel for their
        // transparent parts.
        QImage none(32, 32, QImage::Format_ARGB32); none.fill(Qt::transparent);
        if (!none.save(QString::fromStdString(dir + "/null.cur"), "PNG")) throw std::runtime_error("null.cur");
        QImage er(32, 32, QImage::Format_ARGB32); er.fill(Qt::transparent);
        QPainter p(&er); p.setRenderHint(QPainter::Antialiasing);
        p.translate(16, 16); p.rotate(-35);
        p.setPen(QPen(Qt::black, 1.5)); p.setBrush(QColor(0xf2, 0xf5, 0xf8));
        p.drawRoundedRect(QRectF(-11, -6, 22, 12), 2, 2);
        p.setBrush(QColor(0xff, 0x4d, 0x5e)); p.drawRect(QRectF(-11, -6, 8, 12));
        p.end();
        if (!er.save(QString::fromStdString(dir + "/erase.cur"), "PNG")) throw std::runtime_error("erase.cur");
    }
    { // palette picture: the colours of the look
        QImage pal(16, 16, QImage::Format_RGB32);
        // The first 13 entries are the group colours, row by row from the top left. The rest are
        // computed and stay in range, with saturation 80 to 179 and value 40 to 239: entry 13 gets
        // hue 91, saturation 93 and value 53.
        for (int i = 0; i < 256; ++i) pal.setPixelColor(i % 16, i / 16, i < 13 ? groupColour(i) : QColor::fromHsv((i * 7) % 360, 80 + i % 100, 40 + i % 200));
        savePicture(pal, pic(dir, "dfarben", l));
    }
    const int q = (l.factor * 8) / 40; // QAbstand
    { // quick control track and knob
        // The picture is q taller at each end than the track, and drawSliderTrack gets the part
        // between. A factor of 40 gives a margin of 8.
        const int w = c.s(24), h = c.s(140) + 2 * q;
        QImage t(w, h, QImage::Format_RGB32); t.fill(kPanel);
        QPainter p(&t); drawSliderTrack(p, c, ObjectDef{}, QRect(0, q, w, h - 2 * q)); p.end();
        savePicture(t, pic(dir, "zelo22", l));
        // A made-up object of the same 24 by 140 size as the track, so the knob fits it in each
        // layout.
        ObjectDef knob; knob.w = 24; knob.h = 140; knob.keys["knob"] = "quick";
        renderKnob(c, dir, "zelo23", knob);
    }
    { // intro picture and its mask (mask AND, picture OR)
        const int w = c.s(640), h = c.s(360);
        // The two pictures work as a pair. Outside the shape, AND with white keeps the screen and
        // OR with black adds nothing; inside, AND with black clears it and OR puts the picture
        // there. So the picture must be black wherever the mask is white, and both are filled from
        // the same path.
        QImage img(w, h, QImage::Format_RGB32); img.fill(Qt::black);
        QImage mask(w, h, QImage::Format_RGB32); mask.fill(Qt::white);
        QPainter p(&img); p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape; shape.addRoundedRect(QRectF(0, 0, w, h), h * 0.08, h * 0.08);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, QColor(0x1c, 0x20, 0x28)); g.setColorAt(1, QColor(0x0c, 0x0e, 0x12));
        p.fillPath(shape, g);
        for (int i = 0; i < 13; ++i) {
            QColor col = groupColour(i);
            int bw = w / 16;
            int bh = int(h * (0.15 + 0.35 * std::fabs(std::sin(i * 0.9))));
            p.fillRect(QRect(w / 32 + i * (bw + w / 64) + w / 10, h - h / 8 - bh, bw, bh), col);
        }
        fitText(p, QRectF(0, h * 0.12, w, h * 0.4), "ZELO", QColor(0xf2, 0xf5, 0xf8), h * 0.3);
        p.end();
        QPainter pm(&mask); pm.setRenderHint(QPainter::Antialiasing); pm.fillPath(shape, Qt::black); pm.end();
        savePicture(img, pic(dir, "zelo34", l));
        savePicture(mask, pic(dir, "zelo35", l));
    }
    { // pan knob strips for the knob controls: 121 frames, one under the other
        for (auto [name, colour] : {std::pair<const char*, QColor>{"zelo31", QColor(0x3e, 0xc6, 0xe0)},
                                    {"zelo30", QColor(0x3f, 0xd6, 0x8a)}}) {
            const int d = c.s(22), frames = 121;
            QImage strip(d, d * frames, QImage::Format_RGB32); strip.fill(kBack);
            QPainter p(&strip); p.setRenderHint(QPainter::Antialiasing);
            for (int f = 0; f < frames; ++f) {
                QRectF k(1, f * d + 1, d - 2, d - 2);
                p.setPen(QPen(kLine, 1)); p.setBrush(QColor(0x24, 0x28, 0x31)); p.drawEllipse(k);
                // Spreads the frames over 270 degrees with 0 pointing straight up: frame 0 is at
                // -135, frame 60 at 0 and frame 120 at 135. The odd number of frames is what gives
                // an exact centre position.
                double a = (-135.0 + 270.0 * f / (frames - 1)) * M_PI / 180.0;
                QPointF m = k.center();
                p.setPen(QPen(colour, std::max(1.5, d / 10.0), Qt::SolidLine, Qt::RoundCap));
                // Measured clockwise from the top, hence sine for x and negative cosine for y, as
                // y grows downwards.
                p.drawLine(m, m + QPointF(std::sin(a) * d * 0.38, -std::cos(a) * d * 0.38));
            }
            p.end();
            savePicture(strip, pic(dir, name, l));
        }
    }
    { // block textures: one row per sound group, a passive and a selected variant
        const int w = c.s(200), h = c.s(22);
        // Needs no fill, because the 26 tiles drawn below cover each pixel.
        QImage tex(2 * w, 13 * h, QImage::Format_RGB32);
        QPainter p(&tex);
        for (int g = 0; g < 13; ++g)
            for (int sel = 0; sel < 2; ++sel) {
                QColor col = groupColour(g);
                QRect r(sel * w, g * h, w, h);
                QLinearGradient lg(r.topLeft(), r.bottomLeft());
                lg.setColorAt(0, sel ? col.lighter(150) : col);
                lg.setColorAt(1, sel ? col : col.darker(160));
                p.fillRect(r, lg);
                p.fillRect(QRect(r.left(), r.top(), 1, h), col.lighter(170));
            }
        p.end();
        savePicture(tex, pic(dir, "bloecke", l));
    }
    { // level meter pictures: lit (zelo40, zelo42) and dark (zelo41, zelo43), as tall as the tallest meter
        const int w = c.s(40), h = c.s(420), seg = std::max(3, c.s(8));
        for (int v = 0; v < 2; ++v) {
            QImage lit(w, h, QImage::Format_RGB32), dark(w, h, QImage::Format_RGB32);
            lit.fill(kWell); dark.fill(kWell);
            QPainter pl(&lit), pd(&dark);
            for (int y = h - seg; y > 0; y -= seg) {
                // The share of the height that lies below the top edge of the segment. At h = 420
                // and seg = 8, y = 60 gives 0.857 and is red, y = 68 gives 0.838 and is amber, and
                // below 0.65 the colour depends on the variant.
                const double level = 1.0 - double(y) / h;
                QColor col = level > 0.85 ? QColor(0xff, 0x4d, 0x5e) : (level > 0.65 ? QColor(0xff, 0xb5, 0x47)
                                                                                      : (v ? QColor(0x3e, 0xc6, 0xe0) : QColor(0x3f, 0xd6, 0x8a)));
                // Lit and dark segments use the same rectangle, so parts of the two pictures join
                // without a step at any height.
                pl.fillRect(QRect(1, y, w - 2, seg - 1), col);
                pd.fillRect(QRect(1, y, w - 2, seg - 1), QColor(0x1a, 0x22, 0x20));
            }
            pl.end(); pd.end();
            savePicture(lit, pic(dir, v ? "zelo42" : "zelo40", l));
            savePicture(dark, pic(dir, v ? "zelo43" : "zelo41", l));
        }
    }
    { // message box skin: a framed panel with a title strip
        const int w = c.s(480), h = c.s(220);
        // The black fill remains visible at the corners outside the rounded panel.
        QImage box(w, h, QImage::Format_RGB32); box.fill(Qt::black);
        QPainter p(&box); p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x3e, 0xc6, 0xe0), 1.5)); p.setBrush(kPanel);
        p.drawRoundedRect(QRectF(box.rect()).adjusted(1, 1, -1, -1), 8, 8);
        p.fillRect(QRect(2, 2, w - 4, c.s(30)), QColor(0x1f, 0x24, 0x2d));
        p.end();
        savePicture(box, pic(dir, "meldung", l));
    }
}

} // namespace

// Group 12 is a neutral grey. Numbers outside 0 to 12 wrap round, negative ones too: 14 uses entry
// 1 and -3 uses entry 10, so the index never leaves the table.
QColor groupColour(int g)
{
    // Thirteen well separated hues, equal in brightness so no group shouts.
    static const int hues[13] = {4, 28, 48, 84, 140, 168, 192, 212, 236, 262, 288, 318, 0};
    if (g == 12) return QColor(0xb8, 0xc0, 0xcc);
    return QColor::fromHsv(hues[((g % 13) + 13) % 13], 150, 235);
}

// Makes the complete picture set of one layout in dir, which is created first. For each scene with
// a picture it sorts the objects, paints the sheet and saves it; a full-screen scene yields two
// files, an overlay one.
void renderSet(const Model& m, const Layout& l, const std::string& dir)
{
    QDir().mkpath(QString::fromStdString(dir));
    Ctx c{m, l};
    const SceneDef* groups = m.scene("Soundgruppen");
    for (const auto& sc : m.scenes) {
        if (sc.objectsOnly) continue;
        // underFrame: objects of an overlay whose looks come from the full-screen picture; their
        // passive looks still belong on the panel, which the program draws over the scene.
        std::vector<const ObjectDef*> objects, underFrame;
        for (const auto& o : m.objects) {
            // A full-screen picture takes the objects with source 0 from its own scene and from
            // Soundgruppen. An overlay takes its objects with source 1, and its frames whatever
            // their source, since the frame is the panel itself.
            const int src = m.sourcePicture(o);
            if (sc.full ? (src == 0 && (o.inScene(sc.name) || o.inScene(groups->name)))
                        : (o.inScene(sc.name) && (src == 1 || o.key("look") == "frame")))
                objects.push_back(&o);
            else if (!sc.full && o.inScene(sc.name))
                underFrame.push_back(&o);
        }
        // An overlay with bit 2 gets a single band: sourcePicture sends its objects to picture 0
        // unless they also carry bit 8, so their active looks come from the full-screen sheet.
        QImage img = sheet(l, sc.full || sc.bit != 2 ? 3 : 1);
        QPainter p(&img);
        if (sc.full) drawSceneBase(p, c);
        drawObjects(p, c, objects);
        // After drawObjects, so that the overlay's frame lies beneath these keys and does not
        // cover them.
        for (auto* o : underFrame) drawPassive(p, c, *o);
        p.end();
        if (sc.full) {
            // The background is the top band cut out of the sheet, while the active picture keeps
            // all three bands. Both come from one painting, so passive looks are identical in the
            // two files.
            savePicture(img.copy(0, 0, l.width, l.height), pic(dir, sc.background, l));
            savePicture(img, pic(dir, sc.active, l));
        } else {
            savePicture(img, pic(dir, sc.background, l));
        }
    }
    // One picture per knob name, shared by the sliders that use it. The first slider in
    // objects.txt with a given name sets the size and direction, so sliders sharing a name should
    // have the same thickness.
    std::map<std::string, const ObjectDef*> knobs;
    for (const auto& o : m.objects)
        if (o.type == "Regler" && !knobs.count(o.key("knob"))) knobs[o.key("knob")] = &o;
    for (auto& [name, o] : knobs) renderKnob(c, dir, name, *o);
    renderExtras(c, dir);
}

} // namespace skingen
