#include "shell/datei_ziehen.h"

#include "arrangement/view/anordnung.h"
#include "screen/bildschirm.h"
#include "shell/main_window.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace zelo {

namespace {

// A mix file the drag carries as its first item; empty when it carries none.
std::string mixDateiIn(const std::vector<std::string>& daten)
{
    if (daten.empty()) return {};
    const std::string& p = daten.front();
    std::string endung = std::filesystem::path(p).extension().string();
    std::transform(endung.begin(), endung.end(), endung.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::error_code ec;
    if (endung != ".mix" || p.empty() || p.front() != '/' || !std::filesystem::is_regular_file(p, ec)) return {};
    return p;
}

}  // namespace

void dateiZiehenVerbinden(xZelo& fenster, Bildschirm& b, Anordnung& an,
                          std::function<void(const std::string&)> mixOeffnen)
{
    // Whether the drag that is on the window carries a mix (it shows no block picture).
    auto mixZug = std::make_shared<bool>(false);
    const auto layoutPunkt = [&b](QPoint p) {
        return QPoint(p.x() - b.data.layout.OffsetX, p.y() - b.data.layout.OffsetY);
    };
    fenster.ziehenBeginnt = [&b, &an, layoutPunkt, mixZug](const std::vector<std::string>& daten, QPoint p) {
        *mixZug = !mixDateiIn(daten).empty();
        if (*mixZug) return true;
        // Only the arrangement takes dropped sounds; the picture shows the first real name.
        if (!b.SzeneAktiv(szene::Hauptbild)) return false;
        std::string ziehDatei;
        for (const std::string& d : daten)
            if (d.size() > 3) {
                ziehDatei = d;
                break;
            }
        if (ziehDatei.empty()) return false;
        const QPoint l = layoutPunkt(p);
        an.ZiehBildStarten(ziehDatei, l.x(), l.y());
        return true;
    };
    fenster.ziehenBewegt = [&an, layoutPunkt, mixZug](QPoint p) {
        if (*mixZug) return;
        const QPoint l = layoutPunkt(p);
        an.ZiehBildFolgen(l.x(), l.y());
    };
    fenster.ziehenVerlassen = [&an] { an.ZiehBildAus(); };
    fenster.abgelegt = [&an, layoutPunkt, mixZug, mixOeffnen](const std::vector<std::string>& daten, QPoint p) {
        if (*mixZug) {
            *mixZug = false;
            const std::string mix = mixDateiIn(daten);
            if (!mix.empty() && mixOeffnen) mixOeffnen(mix);
            return;
        }
        const QPoint l = layoutPunkt(p);
        an.DateienAblegen(daten, l.x(), l.y());
    };
}

}  // namespace zelo
