#pragma once
// The studio windows the effects subsystem shows over the skinned screen, by command text
// ("editor on", "ex off", "archiv on", "animator init", ...; case does not matter): the wave
// editor over object 333, the file explorer over 1278, and two empty areas that other
// subsystems fill: the sound archive's over 1278 and the animator's over 684. Each window is
// placed in layout pixels plus the layout offsets, and every command checks its window's flag
// first, so a repeated "on" or "off" does nothing (except the steps of "editor on" and
// "animator on" that run every time).
//
// Threads: the main thread.

#include "effects/editor/wellen_editor.h"

#include <QFrame>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <string>

class QFileSystemModel;
class QWidget;

namespace zelo {
class Bildschirm;
}

namespace zelo::effects {

class StudioFensterSatz {
public:
    // `fenster` is the main window (null in tests: the windows have no parent).
    StudioFensterSatz(Bildschirm& b, QWidget* fenster);
    ~StudioFensterSatz();

    // Runs every block the command matches, in the order of the commands; false when none did.
    bool befehl(const std::string& befehl);

    WellenEditor& editor() { return *editor_; }
    QTreeView* explorer() { return explorer_; }
    QFrame* archivBereich() { return archiv_; }
    QFrame* animatorBereich() { return animator_; }

    bool EditorGezeigt = false, ExplorerGezeigt = false, ExplorerBereit = false, ArchivGezeigt = false,
         AnimatorGezeigt = false, AnimatorAktiv = false;

    // "fx play" / "fx off": the effect studio's start and stop.
    std::function<void()> fxPlay, fxOff;
    // "editor on": the editor loads the studio's working file when it shows another sample.
    std::function<void()> editorLaden;
    // The explorer: a double-click pre-listens the file; a file dragged from it onto the wave
    // editor comes into the studio.
    std::function<void(const std::string& pfad)> vorhoeren;
    std::function<void(const std::string& pfad)> dateiGezogen;
    // The sound archive and the animator fill their area: called with the area (already placed
    // and shown for "on", about to be hidden for "off") and the command as given. "animator init"
    // and the first "animator on" come with `einrichten` true.
    std::function<void(QWidget* bereich, const std::string& befehl)> archivHost;
    std::function<void(QWidget* bereich, const std::string& befehl, bool einrichten)> animatorHost;

private:
    void platzieren(QWidget* w, int onr, int ersatzBreite = 0, int ersatzHoehe = 0);
    void zeigen(QWidget* w);

    Bildschirm& b_;
    QPointer<WellenEditor> editor_;
    QPointer<QTreeView> explorer_;
    QFileSystemModel* modell_ = nullptr;  // owned by the explorer
    QPointer<QFrame> archiv_;
    QPointer<QFrame> animator_;
};

}  // namespace zelo::effects
