/*
 * Paints the animator's pictures with QPainter and saves them as BMP files. writeAnimatorPictures
 * first makes the target folder and writes one emblem per name, then gives each style a subfolder
 * with a backdrop. The pictures depend only on the names, the colours and the order of the two
 * tables, with no random source. A failed save throws and ends the run, leaving the files already
 * written.
 */
#include "animator_pictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace skingen {

namespace {

void save(const QImage& image, const std::string& path)
{
    // QImage::save creates no folders, so the target folder must exist by now.
    if (!image.save(QString::fromStdString(path), "BMP")) throw std::runtime_error("cannot write " + path);
}

// A round emblem with the picture's name across it; the hue comes from the name.
QImage emblem(const std::string& name, int hue)
{
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(64, 52, 70);
    g.setColorAt(0, QColor::fromHsv(hue, 90, 255));
    g.setColorAt(1, QColor::fromHsv(hue, 255, 110));
    p.setBrush(g);
    p.setPen(QPen(QColor::fromHsv((hue + 180) % 360, 200, 255), 4));
    p.drawEllipse(QPointF(64, 64), 58, 58);
    // A star of as many points as the name has letters (5 to 9).
    const int points = 5 + int(name.size() % 5);
    QPolygonF star;
    for (int k = 0; k < 2 * points; ++k) {
        // Even corners lie on the outer radius 40, odd ones on the inner radius 18. Subtracting a
        // quarter turn puts the first point straight up, at (64, 18).
        const double r = (k % 2 ? 18.0 : 40.0), a = k * 3.14159265358979 / points - 3.14159265358979 / 2;
        star << QPointF(64 + std::cos(a) * r, 58 + std::sin(a) * r);
    }
    p.setBrush(QColor::fromHsv((hue + 40) % 360, 60, 255));
    p.setPen(Qt::NoPen);
    p.drawPolygon(star);
    // Drawing text needs a QGuiApplication, which the caller must have created before this runs.
    QFont f("DejaVu Sans", 11, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 92, 128, 24), Qt::AlignCenter, QString::fromStdString(name).toUpper());
    return image;
}

struct Style {
    const char* folder;
    QColor top, bottom, shape;
};

QImage backdrop(const Style& s, int index)
{
    QImage image(256, 192, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 192);
    g.setColorAt(0, s.top);
    g.setColorAt(1, s.bottom);
    // A new QImage holds undefined pixels, so this fill has to cover the whole picture before the
    // shapes go on.
    p.fillRect(image.rect(), g);
    // Soft shapes of the style's own kind: hills, waves, trees, crystals ...
    QColor c = s.shape;
    c.setAlpha(90);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 9; ++i) {
        // The remainders scatter the nine shapes without a random source: at index 0, shape 5
        // lands at x = 265 - 256 = 9. h stays from 30 to just under 100.
        const double x = std::fmod(i * 53.0 + index * 17.0, 256.0), h = 30 + std::fmod(i * 37.0 + index * 11.0, 70.0);
        QPainterPath path;
        switch (index % 3) {
        case 0:  // hills
            // Centred on the bottom edge, so only the upper half of the ellipse shows.
            path.addEllipse(QPointF(x, 192), 40, h);
            break;
        case 1:  // spires
            path.moveTo(x - 14, 192);
            path.lineTo(x, 192 - h * 1.4);
            path.lineTo(x + 14, 192);
            break;
        default:  // bubbles
            path.addEllipse(QPointF(x, std::fmod(h * 3, 170.0) + 10), h / 5, h / 5);
            break;
        }
        // Each path is drawn by itself, so the translucent shapes build up where they overlap.
        p.drawPath(path);
    }
    return image;
}

} // namespace

void writeAnimatorPictures(const std::string& dir)
{
    std::filesystem::create_directories(dir);
    // Every picture an edition names (src/shell/startup_values.cpp).
    const char* pictures[] = {"gold",     "dancefloor", "orbit", "sunflower", "Zelo",   "graffiti", "star",
                              "bass",     "funkmaster", "turntables", "vantor", "homie", "calvo", "hai",
                              "matrix",   "palme",      "sonne", "trance",    "wheel"};
    int hue = 0;
    for (const char* name : pictures) {
        save(emblem(name, hue), dir + "/" + name + ".bmp");
        // 47 and 360 share no factor, so no hue repeats within the list; the eighth name wraps
        // from 329 to 16. A name inserted in the middle shifts the hue of all that follow.
        hue = (hue + 47) % 360;
    }
    const Style styles[] = {
        {"red_room", QColor(90, 0, 10), QColor(200, 30, 30), QColor(255, 200, 60)},
        {"frozen_land", QColor(200, 230, 255), QColor(90, 140, 200), QColor(255, 255, 255)},
        {"green_sea", QColor(0, 60, 50), QColor(0, 150, 110), QColor(160, 255, 200)},
        {"high_noon", QColor(250, 200, 80), QColor(190, 90, 20), QColor(120, 40, 0)},
        {"dark_forest", QColor(5, 25, 10), QColor(30, 70, 30), QColor(200, 255, 120)},
        {"terra_nova", QColor(60, 20, 90), QColor(20, 120, 160), QColor(255, 120, 240)},
        {"1coral_reef", QColor(255, 120, 100), QColor(30, 90, 160), QColor(255, 240, 180)},
    };
    int index = 0;
    for (const Style& s : styles) {
        const std::string folder = dir + "/" + s.folder;
        std::filesystem::create_directories(folder);
        // The index also picks the shape, so reordering the styles changes their pictures:
        // red_room gets hills, frozen_land spires, green_sea bubbles.
        save(backdrop(s, index++), folder + "/backdrop.bmp");
    }
}

} // namespace skingen
