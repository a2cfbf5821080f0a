#pragma once
// The scratch studio's surface: two decks and a crossfader in a borderless child window. The left
// deck turns with the arrangement ("PlayLeft", "StopLeft", "SetPitchSpeed"); the right deck
// carries the record (the studio's working file, "InitScratch", "SetSample"), which the user
// holds, drags forwards and backwards with the mouse, or lets the motor turn (START). REC records
// a take, PLAY pre-listens it, SAVE hands it to the studio, CLOSE closes; the crossfader reports
// its moves. It offers the members the studio calls by their names and reports the user's
// actions through `EventFunction` (befehl, value1, value2): "HyperBefehl" with "CLOSE",
// "PlayScratch", "PlayWave" + path, "SaveWave" + path, "ScrollerChanged" + "FADER_SCROLLER";
// "HyperKeyCode" with "27" for Escape. Every event is delivered queued, after the surface's own
// handler has returned, so a handler that closes the studio never runs inside it.
//
// Units: widget pixels; speeds in 1/1000 of normal speed; the crossfader 0..100.
// Threads: the main thread. Owner: the scratch studio, which makes it at the first opening and
// lets Qt delete it later with the main window or at its own end.

#include "studios/scratch/scratch_deck.h"

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <string>

namespace zelo::studios {

class Plattenspieler : public QWidget {
public:
    static constexpr int kBreite = 640;
    static constexpr int kHoehe = 400;

    Plattenspieler(Engine& engine, QWidget* eltern);

    // ---- members the studio calls ----
    void HyperInit() {}
    void HyperStart();
    int GetSizeX(const std::string& art) const;
    int GetSizeY(const std::string& art) const;
    // The record (a converted wave file); the take files go into the folder of `tempFlo`. The
    // two numbers the studio passes (0, 500) mean nothing to this surface.
    bool InitScratch(const std::string& datei, const std::string& testFlo, const std::string& tempFlo, int, int);
    void SetSample(const std::string& name);
    void HyperSchleife();
    void SetFocus();
    void PlayLeft(int promille);
    void StopLeft();
    void SetPitchSpeed(int promille);
    int GetFaderValueL() const { return deck_.fader(); }
    void keyevent(int taste) { letzteTaste_ = taste; }
    void HyperEnd();
    // The surface is hidden: the take ends and the motor stops, so nothing plays on unseen.
    void anhalten();

    // The studio's receiver of the events.
    std::function<void(const std::string& befehl, const std::string& value1, const std::string& value2)> EventFunction;

    // For the studio's tests: the deck, the left deck's state, the controls' rectangles.
    ScratchDeck& deck() { return deck_; }
    bool linksLaeuft() const { return linksPromille_ != 0; }
    const std::string& sampleName() const { return name_; }
    enum class Knopf { Start, Rec, Play, Save, Close };
    static QRect knopfRechteck(Knopf k);
    static QRect faderRechteck();
    static QPoint rechtsMitte();
    // The crossfader set as a drag of the user would (the event follows).
    void faderSetzen(int l);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void melden(const std::string& befehl, const std::string& value1, const std::string& value2 = {});
    void knopf(Knopf k);
    std::string takeDatei(const char* name) const;
    double winkel(QPointF p) const;
    std::int64_t jetzt() const { return uhr_.elapsed(); }

    ScratchDeck deck_;
    QElapsedTimer uhr_;
    std::string ordner_;  // the take files' folder
    std::string name_;
    int linksPromille_ = 0;  // the left deck's speed; 0 standing
    int pitch_ = 1000;       // the arrangement's tempo ratio
    double linksUmdrehung_ = 0.0;
    std::int64_t linksMs_ = 0;
    bool faderZieht_ = false;
    double handWinkel_ = 0.0;
    int letzteTaste_ = 0;
};

}  // namespace zelo::studios
