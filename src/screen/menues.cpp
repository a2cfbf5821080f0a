// The disk and web pop-up menus.
#include "screen/menues.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace zelo {

namespace {

// Calling an empty std::function throws, so an action that was not set is skipped silently.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

}  // namespace

// The position in this list is the number presetstart switches on, so both must keep the same
// order. DISK_AVI comes last, so leaving it out shifts no other number.
std::vector<std::string> MenueEintraege(int art, const TextTabellen& texte, bool istSE2)
{
    if (art == kMenueWeb) return {texte.textByKey("M_WWWARCHIV"), texte.textByKey("M_WWWZELO")};
    std::vector<std::string> e{texte.textByKey("DISK_LOAD"), texte.textByKey("DISK_SAVE"),
                               texte.textByKey("DISK_IMPORT"), texte.textByKey("DISK_EXPORT")};
    if (!istSE2) e.push_back(texte.textByKey("DISK_AVI"));
    return e;
}

std::string WebAdresse(const TextTabellen& texte) { return WebAdresse(texte.textByKey("S_WWWZELO")); }

// Blanks and line ends are cut only at the end of the text; an address that already contains a
// scheme keeps it.
std::string WebAdresse(std::string a)
{
    while (!a.empty() && (a.back() == ' ' || a.back() == '\r' || a.back() == '\n')) a.pop_back();
    if (a.find("://") == std::string::npos) a = "http://" + a;
    return a;
}

void presetstart(int art, int nummer, const MenueAktionen& a, const TextTabellen& texte)
{
    // Runs for every choice, before the chosen action and whatever the kind of menu.
    rufe(a.drumTastenLoeschen);
    if (art == kMenueWeb) {
        if (nummer == 1) {
            const std::string adresse = a.webAdresse ? WebAdresse(a.webAdresse()) : WebAdresse(texte);
            const bool offen = a.webOeffnen ? a.webOeffnen(adresse)
                                            : QDesktopServices::openUrl(QUrl(QString::fromStdString(adresse)));
            if (!offen) rufe(a.keinBrowser, adresse);
        } else if (nummer == 0) {
            rufe(a.archivOeffnen);
        }
        rufe(a.webKnopfPassiv);
        return;
    }
    switch (nummer) {
    case 0: rufe(a.mixLaden); break;
    case 1: rufe(a.mixSpeichern); break;
    case 2: rufe(a.waveImport); break;
    case 3: rufe(a.waveExport); break;
    case 4: rufe(a.aviExport); break;
    default: break;
    }
}

QMenu* MenueFenster::DiskMenue(int art, int x, int y, QWidget* fenster, bool zeigen)
{
    Art = art;
    Modus = 0;
    // Replacing the menu destroys the previous one, so pointers returned by earlier calls become
    // invalid, and actions of the old menu still waiting in the event queue are dropped with it.
    menue_ = std::make_unique<QMenu>();
    const auto eintraege = MenueEintraege(art, texte_, istSE2_);
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        QAction* act = menue_->addAction(QString::fromStdString(eintraege[i]));
        const int nummer = static_cast<int>(i);
        // The action runs after the menu closed, so a dialog it opens is not nested in it.
        QObject::connect(act, &QAction::triggered, menue_.get(),
                         [this, art, nummer] { presetstart(art, nummer, aktionen, texte_); }, Qt::QueuedConnection);
    }
    // The program's own settings entry comes after the disk commands, apart from them.
    if (art == kMenueDisk && aktionen.audioGeraet) {
        // This entry stands outside the numbering and calls its function directly, without
        // presetstart. It appears only if audioGeraet was set before the menu was built, whereas
        // the functions of the numbered entries are looked up on the click.
        menue_->addSeparator();
        QAction* act = menue_->addAction(QStringLiteral("Audio device..."));
        QObject::connect(act, &QAction::triggered, menue_.get(), [this] { rufe(aktionen.audioGeraet); },
                         Qt::QueuedConnection);
    }
    if (zeigen) {
        const QPoint p = fenster ? fenster->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
        menue_->popup(p);
    }
    return menue_.get();
}

ListenMenue::ListenMenue(const TextTabellen& texte)
{
    auto text = [&](const char* key, const char* ersatz) {
        const std::string t = texte.textByKey(key);
        return QString::fromStdString(t.empty() ? std::string(ersatz) : t);
    };
    hyper = menue.addAction(text("M_HYPER", "Groove generator"));
    menue.addSeparator();
    sortimport = menue.addAction(text("M_SORTIMPORT", "Sort by import"));
    sortalpha = menue.addAction(text("M_SORTALPHA", "Sort by name"));
    sortharm = menue.addAction(text("M_SORTHARM", "Sort by harmony"));
    sortlang = menue.addAction(text("M_SORTLANG", "Sort by length"));
    menue.addSeparator();
    samplename = menue.addAction(text("M_SAMPLENAME", "Rename..."));
    sampleloesch = menue.addAction(text("M_SAMPLELOESCH", "Delete"));
    const std::pair<QAction*, int> sorten[] = {{sortimport, 1}, {sortalpha, 2}, {sortharm, 4}, {sortlang, 8}};
    for (const auto& [act, modus] : sorten) {
        act->setCheckable(true);
        QObject::connect(act, &QAction::triggered, &menue, [this, m = modus] {
            // A click toggles the entry by itself, so clicking the checked one would leave none
            // checked; sortWaehlen restores the mark before sorting starts. setChecked does not
            // emit triggered, so this cannot loop.
            sortWaehlen(m);
            rufe(aktionen.sortieren, m);
        });
    }
    sortWaehlen(1);
    QObject::connect(hyper, &QAction::triggered, &menue, [this] { rufe(aktionen.hyper); });
    // Queued, so the menu has closed before the rename dialog opens.
    QObject::connect(samplename, &QAction::triggered, &menue, [this] { rufe(aktionen.umbenennen); },
                     Qt::QueuedConnection);
    QObject::connect(sampleloesch, &QAction::triggered, &menue, [this] { rufe(aktionen.loeschen); });
}

// A mode other than 1, 2, 4 or 8 is stored too, but leaves all four entries unchecked.
void ListenMenue::sortWaehlen(int modus)
{
    SortModus = modus;
    sortimport->setChecked(modus == 1);
    sortalpha->setChecked(modus == 2);
    sortharm->setChecked(modus == 4);
    sortlang->setChecked(modus == 8);
}

// Splits at each bar into pairs of name and pattern. "Mix (*.mix)|*.mix;*.mx|All|*.*" has four
// parts: the first name is cut at its bracket, the semicolon becomes a blank, and the result is
// "Mix (*.mix *.mx);;All (*.*)".
std::string QtFilter(const std::string& filter)
{
    std::vector<std::string> teile;
    std::size_t a = 0;
    for (;;) {
        const auto b = filter.find('|', a);
        teile.push_back(filter.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    std::string aus;
    // Takes full pairs only, so a last part without a pattern is left out and an empty filter
    // gives an empty result.
    for (std::size_t i = 0; i + 1 < teile.size(); i += 2) {
        std::string name = teile[i];
        if (const auto k = name.find(" ("); k != std::string::npos) name.erase(k);
        std::string muster = teile[i + 1];
        for (char& c : muster)
            if (c == ';') c = ' ';
        if (!aus.empty()) aus += ";;";
        aus += name + " (" + muster + ")";
    }
    return aus;
}

}  // namespace zelo
