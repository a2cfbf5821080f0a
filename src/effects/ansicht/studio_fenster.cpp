/*
 * Turns command text into showing, hiding and filling four overlay windows. The constructor
 * creates them hidden; befehl then tests the text against a series of independent blocks, many of
 * them guarded by a public flag that records what is shown or already set up. Placement takes a
 * page object's coordinates plus the layout offsets, and showing raises a child window over its
 * siblings. Content and reactions come from callbacks the owner assigns, each tested before its
 * call, so an unset one skips just that step.
 */
#include "effects/ansicht/studio_fenster.h"

#include "base/text.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QTreeView>

namespace zelo::effects {

StudioFensterSatz::StudioFensterSatz(Bildschirm& b, QWidget* fenster)
    : b_(b), editor_(new WellenEditor(fenster)), explorer_(new QTreeView(fenster)), archiv_(new QFrame(fenster)),
      animator_(new QFrame(fenster))
{
    for (QWidget* w : {static_cast<QWidget*>(editor_.data()), static_cast<QWidget*>(explorer_.data()),
                       static_cast<QWidget*>(archiv_.data()), static_cast<QWidget*>(animator_.data())})
        w->hide();
    archiv_->setObjectName("archivBereich");
    animator_->setObjectName("animatorBereich");
    // The member is looked up when a file is dropped, so dateiGezogen may be assigned or replaced
    // after construction.
    editor_->dateiGefallen = [this](const std::string& pfad) {
        if (dateiGezogen) dateiGezogen(pfad);
    };
    // The explorer is also the connection's context, so the connection ends with it. There is no
    // model until the first "ex on", and folders are left to the tree's own handling.
    QObject::connect(explorer_.data(), &QTreeView::doubleClicked, explorer_.data(), [this](const QModelIndex& i) {
        if (!modell_ || modell_->isDir(i)) return;
        if (vorhoeren) vorhoeren(modell_->filePath(i).toStdString());
    });
}

StudioFensterSatz::~StudioFensterSatz()
{
    // The main window may already have destroyed its children; the QPointers are then null and
    // delete does nothing. The file model is a child of the explorer and goes with it.
    delete editor_.data();
    delete explorer_.data();
    delete archiv_.data();
    delete animator_.data();
}

void StudioFensterSatz::platzieren(QWidget* w, int onr, int ersatzBreite, int ersatzHoehe)
{
    const SeitenObjekt* o = b_.data.objekt(onr);
    if (!w || !o) return;
    const auto& k = o->Koordinaten;
    const LayoutZustand& l = b_.data.layout;
    // The width alone decides for both sizes: an area of width 0 and height 40 takes both fallback
    // values. A missing page object leaves the window's geometry as it was.
    const int breite = k[Breite] > 0 ? k[Breite] : ersatzBreite, hoehe = k[Breite] > 0 ? k[Hoehe] : ersatzHoehe;
    w->setGeometry(k[ZielX] + l.OffsetX, k[ZielY] + l.OffsetY, breite, hoehe);
}

void StudioFensterSatz::zeigen(QWidget* w)
{
    w->show();
    if (w->parentWidget()) w->raise();  // over the main window's drawing
}

bool StudioFensterSatz::befehl(const std::string& befehl)
{
    const auto ist = [&](const char* t) { return equalsIgnoreCase(befehl, t); };
    bool passt = false;
    if (ist("fx play")) {
        passt = true;
        if (fxPlay) fxPlay();
    }
    if (ist("fx off")) {
        passt = true;
        if (fxOff) fxOff();
    }
    if (ist("archiv on") && !ArchivGezeigt) {
        passt = true;
        platzieren(archiv_, obj::A_ArchivFenster);
        zeigen(archiv_);
        if (archivHost) archivHost(archiv_, befehl);
        ArchivGezeigt = true;
    }
    if (ist("archiv off") && ArchivGezeigt) {
        passt = true;
        if (archivHost) archivHost(archiv_, befehl);
        archiv_->hide();
        ArchivGezeigt = false;
    }
    if (ist("ex on") && !ExplorerGezeigt) {
        passt = true;
        // Model, filters and placement are set up once, on the first "ex on"; later ones just show
        // the window again, with its opened folders and its old position.
        if (!ExplorerBereit) {
            modell_ = new QFileSystemModel(explorer_);
            modell_->setNameFilters({"*.wav", "*.mp3", "*.ogg", "*.flac", "*.zsf"});
            // Files that do not match the filters are hidden instead of being shown greyed out.
            modell_->setNameFilterDisables(false);
            modell_->setRootPath(QDir::homePath());
            explorer_->setModel(modell_);
            explorer_->setRootIndex(modell_->index(QDir::homePath()));
            for (int c = 1; c < modell_->columnCount(); ++c) explorer_->hideColumn(c);
            explorer_->header()->hide();
            explorer_->setDragEnabled(true);
            explorer_->setStyleSheet("QTreeView { background: #FFEFD0; color: #202020; }");
            platzieren(explorer_, obj::A_ArchivFenster);
            ExplorerBereit = true;
        }
        zeigen(explorer_);
        ExplorerGezeigt = true;
    }
    if (ist("ex off") && ExplorerGezeigt) {
        passt = true;
        explorer_->hide();
        ExplorerGezeigt = false;
    }
    // The first "animator on" runs this block and the next, so the host is called twice, with true
    // and then with false. "animator init" stops after the setup and shows nothing. "animator off"
    // leaves AnimatorAktiv set, so the setup is not repeated.
    if ((ist("animator init") || ist("animator on")) && !AnimatorAktiv) {
        passt = true;
        if (animatorHost) animatorHost(animator_, befehl, true);
        AnimatorAktiv = true;
    }
    if (ist("animator on")) {
        passt = true;
        platzieren(animator_, obj::A_AnimFenster);
        zeigen(animator_);
        if (animatorHost) animatorHost(animator_, befehl, false);
        AnimatorGezeigt = true;
        AnimatorAktiv = true;
    }
    if (ist("animator off") && AnimatorGezeigt) {
        passt = true;
        AnimatorGezeigt = false;
        if (animatorHost) animatorHost(animator_, befehl, false);
        animator_->hide();
    }
    // In the three excluded editions the command falls through and counts as unmatched. Otherwise
    // loading and raising run on each "editor on", while placement is skipped as long as the
    // editor is shown.
    if (ist("editor on") && !b_.edition.IstCalvo && !b_.edition.IstNorvik && !b_.edition.IstSE2) {
        passt = true;
        // A zero-width area gives the editor 80 x 60 pixels.
        if (!EditorGezeigt) platzieren(editor_, obj::A_Editor, 80, 60);
        if (editorLaden) editorLaden();
        zeigen(editor_);
        EditorGezeigt = true;
    }
    if (ist("editor off") && EditorGezeigt) {
        passt = true;
        EditorGezeigt = false;
        editor_->hide();
    }
    return passt;
}

}  // namespace zelo::effects
