#include "shell/datei_ziehen.h"

#include "arrangement/view/anordnung.h"
#include "screen/bildschirm.h"
#include "shell/main_window.h"

namespace zelo {

void dateiZiehenVerbinden(xZelo& fenster, Bildschirm& b, Anordnung& an)
{
    const auto layoutPunkt = [&b](QPoint p) {
        return QPoint(p.x() - b.data.layout.OffsetX, p.y() - b.data.layout.OffsetY);
    };
    fenster.ziehenBeginnt = [&b, &an, layoutPunkt](const std::vector<std::string>& daten, QPoint p) {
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
    fenster.ziehenBewegt = [&an, layoutPunkt](QPoint p) {
        const QPoint l = layoutPunkt(p);
        an.ZiehBildFolgen(l.x(), l.y());
    };
    fenster.ziehenVerlassen = [&an] { an.ZiehBildAus(); };
    fenster.abgelegt = [&an, layoutPunkt](const std::vector<std::string>& daten, QPoint p) {
        const QPoint l = layoutPunkt(p);
        an.DateienAblegen(daten, l.x(), l.y());
    };
}

}  // namespace zelo
