// desktopgen: draws Zelo's icon for the desktop at build time, as pictures of every size the
// icon theme asks for and as a scalable drawing, from one outline.
//   desktopgen OUT_DIR   (writes OUT_DIR/hicolor/<n>x<n>/apps/zelo.png and .../scalable/apps/zelo.svg)
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The letter Z of the top bar's logo, in a unit square.
constexpr std::array<std::array<double, 2>, 10> kZ = {{{0.24, 0.22},
                                                      {0.78, 0.22},
                                                      {0.78, 0.34},
                                                      {0.42, 0.66},
                                                      {0.78, 0.66},
                                                      {0.78, 0.78},
                                                      {0.22, 0.78},
                                                      {0.22, 0.66},
                                                      {0.58, 0.34},
                                                      {0.24, 0.34}}};
constexpr double kRund = 0.18;      // corner radius of the tile, of its size
constexpr const char* kGrund1 = "#232833";
constexpr const char* kGrund2 = "#101217";
constexpr const char* kZeichen = "#3ec6e0";
constexpr const char* kKante = "#3ec6e0";

// Geometry is given as fractions of the side length and multiplied by s, so one set of constants
// serves all sizes. Painting order matters: tile first, then the strip, then the letter over both.
QImage bild(int n)
{
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = n;
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(kGrund1));
    g.setColorAt(1, QColor(kGrund2));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, s, s), kRund * s, kRund * s);
    // A thin lit edge along the top, as the panels of the screen have.
    if (n >= 32) {
        // The sizes 16, 22 and 24 skip the strip. At 32 pixels it runs from x = 5.76 for 20.48
        // pixels, which keeps it clear of the rounded corners.
        p.setBrush(QColor(kKante));
        p.setOpacity(0.6);
        // The floor of one pixel keeps the strip visible on small tiles: at n = 32, 0.02 * s is
        // only 0.64, while at 64 it is already 1.28.
        p.drawRect(QRectF(kRund * s, 0.04 * s, s - 2 * kRund * s, std::max(1.0, 0.02 * s)));
        // Opacity is painter state, so without this reset the letter would be drawn at 0.6 as
        // well.
        p.setOpacity(1.0);
    }
    QPainterPath z;
    z.moveTo(kZ[0][0] * s, kZ[0][1] * s);
    for (std::size_t i = 1; i < kZ.size(); ++i) z.lineTo(kZ[i][0] * s, kZ[i][1] * s);
    z.closeSubpath();
    p.setBrush(QColor(kZeichen));
    p.drawPath(z);
    return img;
}

// Builds the drawing from the same constants as bild(), unscaled, because the viewBox is the unit
// square. The strip is always included here and starts at 0.18 with a width of 1 - 2 * 0.18 =
// 0.64.
std::string svg()
{
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 1 1\">\n"
      << "  <defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
      << "<stop offset=\"0\" stop-color=\"" << kGrund1 << "\"/><stop offset=\"1\" stop-color=\"" << kGrund2
      << "\"/></linearGradient></defs>\n"
      << "  <rect width=\"1\" height=\"1\" rx=\"" << kRund << "\" fill=\"url(#g)\"/>\n"
      << "  <rect x=\"" << kRund << "\" y=\"0.04\" width=\"" << 1 - 2 * kRund
      << "\" height=\"0.02\" fill=\"" << kKante << "\" opacity=\"0.6\"/>\n"
      << "  <path fill=\"" << kZeichen << "\" d=\"M";
    // The M already written takes the first point and the others get an L, giving "M0.24 0.22
    // L0.78 0.22" and so on. The Z that follows closes the outline.
    for (std::size_t i = 0; i < kZ.size(); ++i) o << (i ? " L" : "") << kZ[i][0] << ' ' << kZ[i][1];
    o << " Z\"/>\n</svg>\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: desktopgen OUT_DIR\n";
        return 2;
    }
    // Has to come before the QGuiApplication, which chooses its platform plugin when constructed.
    // Offscreen needs no display, and the final 0 leaves a value already set in the environment
    // alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const std::filesystem::path aus = std::filesystem::path(argv[1]) / "hicolor";
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const auto ordner = aus / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
        // Creates missing parents and accepts folders that exist, so the tool can run again into
        // the same OUT_DIR and overwrite its pictures.
        std::filesystem::create_directories(ordner);
        if (!bild(n).save(QString::fromStdString((ordner / "zelo.png").string()), "PNG")) {
            std::cerr << "desktopgen: cannot write " << (ordner / "zelo.png") << '\n';
            return 1;
        }
    }
    const auto skalierbar = aus / "scalable" / "apps";
    std::filesystem::create_directories(skalierbar);
    std::ofstream(skalierbar / "zelo.svg") << svg();
    // The temporary stream above is closed at the end of its statement, so the drawing is on file
    // before it is opened again. Append mode matters, because the default mode would empty it.
    return std::ofstream(skalierbar / "zelo.svg", std::ios::app) ? 0 : 1;
}
