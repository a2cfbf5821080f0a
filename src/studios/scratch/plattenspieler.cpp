/*
 * Draws two platters, buttons and a fader, and turns mouse input into calls on a ScratchDeck,
 * which keeps the sound, the take and the fader value. The right platter shows the deck's position
 * and can be dragged by hand, while the left one is an animation driven by elapsed time.
 * HyperSchleife has to be called again and again, as it steps the deck and turns the left platter.
 * Button results and fader changes reach the owner as queued events, and the timed deck calls take
 * their time from jetzt().
 */
#include "studios/scratch/plattenspieler.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zelo::studios {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRadius = 120;
const QPoint kLinks(160, 200);
const QPoint kRechts(480, 200);

const char* knopfText(Plattenspieler::Knopf k)
{
    switch (k) {
    case Plattenspieler::Knopf::Start: return "START";
    case Plattenspieler::Knopf::Rec: return "REC";
    case Plattenspieler::Knopf::Play: return "PLAY";
    case Plattenspieler::Knopf::Save: return "SAVE";
    case Plattenspieler::Knopf::Close: return "CLOSE";
    }
    return "";
}

void platteMalen(QPainter& p, QPoint mitte, double umdrehung, const QColor& etikett)
{
    p.setPen(QPen(QColor(90, 90, 90), 3));
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(mitte, kRadius, kRadius);
    p.setPen(QPen(QColor(45, 45, 45), 1));
    // The rings run from radius 110 down to 46 in steps of 8 and so stay outside the label, whose
    // radius is 40.
    for (int r = kRadius - 10; r > 45; r -= 8) p.drawEllipse(mitte, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(etikett);
    p.drawEllipse(mitte, 40, 40);
    // A mark on the label shows the turning.
    const double w = umdrehung * 2 * kPi;
    p.setPen(QPen(Qt::white, 4));
    // Zero turns point right; since y grows downwards, a quarter turn points down and rising
    // values run clockwise. The line ends 6 pixels inside the rim.
    p.drawLine(mitte, mitte + QPoint(int(std::lround(std::cos(w) * (kRadius - 6))),
                                     int(std::lround(std::sin(w) * (kRadius - 6)))));
}

}  // namespace

Plattenspieler::Plattenspieler(Engine& engine, QWidget* eltern) : QWidget(eltern), deck_(engine)
{
    // paintEvent fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Move events then come only while a button is held, which is enough for dragging.
    setMouseTracking(false);
    resize(kBreite, kHoehe);
    hide();
    uhr_.start();
}

QRect Plattenspieler::knopfRechteck(Knopf k)
{
    if (k == Knopf::Close) return QRect(kBreite - 100, 10, 90, 30);
    // The enum value is the column, so the value 2 starts at x = 190; reordering the enum moves
    // the buttons.
    return QRect(10 + 90 * int(k), 10, 80, 30);
}

QRect Plattenspieler::faderRechteck() { return QRect(220, 350, 200, 30); }

QPoint Plattenspieler::rechtsMitte() { return kRechts; }

// Sets the left platter's time base, so its first step does not count the time before the start.
void Plattenspieler::HyperStart() { linksMs_ = jetzt(); }

int Plattenspieler::GetSizeX(const std::string&) const { return kBreite; }

int Plattenspieler::GetSizeY(const std::string&) const { return kHoehe; }

bool Plattenspieler::InitScratch(const std::string& datei, const std::string&, const std::string& tempFlo, int, int)
{
    // Only the folder of tempFlo is used; takeDatei puts the takes there.
    ordner_ = std::filesystem::path(tempFlo).parent_path().string();
    const bool ok = deck_.laden(datei);
    // The pitch is given to the deck again after the load, so a speed set earlier also holds for
    // the new sound.
    deck_.pitch(pitch_, jetzt());
    update();
    return ok;
}

void Plattenspieler::SetSample(const std::string& name)
{
    name_ = name;
    update();
}

void Plattenspieler::HyperSchleife()
{
    const std::int64_t ms = jetzt();
    deck_.schritt(ms);
    // Elapsed time over the time of one turn, scaled by the speed: half of kMsProUmdrehung adds
    // half a turn at 1000 and a whole one at 2000. A stopped platter has the factor 0, yet
    // linksMs_ moves on, so standing time is not made up later.
    linksUmdrehung_ += double(ms - linksMs_) / ScratchDeck::kMsProUmdrehung * linksPromille_ / 1000.0;
    linksMs_ = ms;
    if (isVisible()) update();
}

void Plattenspieler::SetFocus()
{
    // Focus is taken only inside the active window, and a focus already held is left alone, so the
    // call can be repeated freely.
    if (isVisible() && !hasFocus() && window()->isActiveWindow()) setFocus(Qt::OtherFocusReason);
}

void Plattenspieler::PlayLeft(int promille)
{
    linksMs_ = jetzt();
    // At least 1, because 0 stands for a stopped platter, which SetPitchSpeed would then not speed
    // up again.
    linksPromille_ = std::max(promille, 1);
}

void Plattenspieler::StopLeft() { linksPromille_ = 0; }

void Plattenspieler::SetPitchSpeed(int promille)
{
    pitch_ = std::max(promille, 1);
    // A running left platter takes the new speed at once; a stopped one stays stopped.
    if (linksPromille_ != 0) linksPromille_ = pitch_;
    deck_.pitch(pitch_, jetzt());
}

void Plattenspieler::HyperEnd() { anhalten(); }

// The recording ends first, so letting go of the platter and stopping the motor come after the
// take.
void Plattenspieler::anhalten()
{
    deck_.aufnahme(false, jetzt());
    if (deck_.handAufPlatte()) deck_.handAb(jetzt());
    deck_.motor(false, jetzt());
}

// The strings are copied into the call because it runs later from the event loop. With this as its
// context, Qt drops the call if the widget is destroyed first. EventFunction is looked up on
// delivery, so an empty one at that time loses the event.
void Plattenspieler::melden(const std::string& befehl, const std::string& value1, const std::string& value2)
{
    // After this handler has returned: the receiver may hide or end the surface.
    QMetaObject::invokeMethod(
        this,
        [this, befehl, value1, value2] {
            if (EventFunction) EventFunction(befehl, value1, value2);
        },
        Qt::QueuedConnection);
}

// Falls back to the system's temporary folder while InitScratch has given none.
std::string Plattenspieler::takeDatei(const char* name) const
{
    return (std::filesystem::path(ordner_.empty() ? std::filesystem::temp_directory_path().string() : ordner_) / name)
        .string();
}

void Plattenspieler::faderSetzen(int l)
{
    deck_.fader(l);
    update();
    melden("HyperBefehl", "ScrollerChanged", "FADER_SCROLLER");
}

void Plattenspieler::knopf(Knopf k)
{
    const std::int64_t ms = jetzt();
    switch (k) {
    case Knopf::Start: deck_.motor(!deck_.motorLaeuft(), ms); break;
    case Knopf::Rec: deck_.aufnahme(!deck_.nimmtAuf(), ms); break;
    case Knopf::Play: {
        // The recording is closed before the take is written. "PlayScratch" is reported in any
        // case, "PlayWave" after it and only when the file was written.
        deck_.aufnahme(false, ms);
        const std::string datei = takeDatei("scratch_hoeren.wav");
        melden("HyperBefehl", "PlayScratch");
        if (deck_.takeSchreiben(datei)) melden("HyperBefehl", "PlayWave", datei);
        break;
    }
    case Knopf::Save: {
        deck_.aufnahme(false, ms);
        // Saving also stops the motor, whereas Play leaves it as it is.
        deck_.motor(false, ms);
        const std::string datei = takeDatei("scratch_take.wav");
        if (deck_.takeSchreiben(datei)) melden("HyperBefehl", "SaveWave", datei);
        break;
    }
    case Knopf::Close: melden("HyperBefehl", "CLOSE"); break;
    }
    update();
}

// The angle around the right platter's centre in radians, from -pi to pi and growing clockwise on
// the screen.
double Plattenspieler::winkel(QPointF p) const { return std::atan2(p.y() - kRechts.y(), p.x() - kRechts.x()); }

void Plattenspieler::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    for (Knopf k : {Knopf::Start, Knopf::Rec, Knopf::Play, Knopf::Save, Knopf::Close})
        if (knopfRechteck(k).contains(p)) {
            knopf(k);
            return;
        }
    if (faderRechteck().adjusted(-10, -10, 10, 10).contains(p)) {
        faderZieht_ = true;
        // The press itself moves the fader to the pointer, by the same path as a drag.
        mouseMoveEvent(e);
        return;
    }
    const QPoint d = p - kRechts;
    // Compares squared distances, so no root is needed: an offset of (72, 96) gives 14400, exactly
    // 120 squared, and still counts as on the platter. Without a loaded sound the hand is not put
    // on.
    if (d.x() * d.x() + d.y() * d.y() <= kRadius * kRadius && deck_.geladen()) {
        handWinkel_ = winkel(e->position());
        deck_.handAuf(jetzt());
        update();
    }
}

void Plattenspieler::mouseMoveEvent(QMouseEvent* e)
{
    if (faderZieht_) {
        const QRect f = faderRechteck();
        // The fader starts at x = 220 and is 200 wide, so x = 320 gives 50. No event is sent here;
        // the release reports the whole drag once.
        deck_.fader(int(std::lround(double(e->position().x() - f.left()) * 100.0 / f.width())));
        update();
        return;
    }
    if (!deck_.handAufPlatte()) return;
    const double w = winkel(e->position());
    double d = w - handWinkel_;
    // The angle jumps between pi and -pi on the platter's left side. Going from 3.1 to -3.1 gives
    // d = -6.2, and adding 2 pi makes it about 0.083, a small step forward instead of almost a
    // full turn back.
    if (d > kPi) d -= 2 * kPi;
    if (d < -kPi) d += 2 * kPi;
    handWinkel_ = w;
    deck_.handBewegt(d / (2 * kPi), jetzt());
}

void Plattenspieler::mouseReleaseEvent(QMouseEvent* e)
{
    if (faderZieht_) {
        // The release position is applied while faderZieht_ is still set; cleared earlier, the
        // call would take the platter's branch.
        mouseMoveEvent(e);
        faderZieht_ = false;
        melden("HyperBefehl", "ScrollerChanged", "FADER_SCROLLER");
        return;
    }
    if (deck_.handAufPlatte()) deck_.handAb(jetzt());
}

void Plattenspieler::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        melden("HyperKeyCode", "27");
        return;
    }
    // Other keys go to the base class, which lets Qt offer them to the parent widget.
    QWidget::keyPressEvent(e);
}

void Plattenspieler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(36, 30, 28));
    p.setRenderHint(QPainter::Antialiasing);
    platteMalen(p, kLinks, linksUmdrehung_, QColor(60, 110, 170));
    // 44.1 frames a millisecond times the milliseconds of one turn gives the frames per turn, so
    // the mark follows the sound itself, also while the hand moves it. Without a sound it rests at
    // 0.
    const double rechts = deck_.geladen() ? double(deck_.position()) / (44.1 * ScratchDeck::kMsProUmdrehung) : 0.0;
    platteMalen(p, kRechts, rechts, deck_.handAufPlatte() ? QColor(234, 150, 60) : QColor(234, 111, 36));

    p.setRenderHint(QPainter::Antialiasing, false);
    for (Knopf k : {Knopf::Start, Knopf::Rec, Knopf::Play, Knopf::Save, Knopf::Close}) {
        const bool an = (k == Knopf::Start && deck_.motorLaeuft()) || (k == Knopf::Rec && deck_.nimmtAuf());
        p.setPen(QColor(200, 200, 200));
        p.setBrush(an ? QColor(234, 111, 36) : QColor(60, 54, 50));
        p.drawRect(knopfRechteck(k));
        p.setPen(Qt::white);
        p.drawText(knopfRechteck(k), Qt::AlignCenter, knopfText(k));
    }
    p.setPen(Qt::white);
    p.drawText(QRect(10, 50, kBreite - 20, 20), Qt::AlignCenter, QString::fromStdString(name_));

    const QRect f = faderRechteck();
    p.setPen(QColor(160, 160, 160));
    p.setBrush(QColor(15, 15, 15));
    p.drawRect(f.adjusted(0, 12, 0, -12));
    p.setPen(Qt::white);
    p.drawText(QRect(f.left() - 80, f.top(), 70, f.height()), Qt::AlignRight | Qt::AlignVCenter, "MIX");
    p.drawText(QRect(f.right() + 10, f.top(), 70, f.height()), Qt::AlignLeft | Qt::AlignVCenter, "DECK");
    p.setPen(QColor(160, 160, 160));
    // The inverse of the drag's formula: a fader value of 50 gives x = 320, and the knob is drawn
    // 16 pixels wide from 312.
    const int x = f.left() + f.width() * deck_.fader() / 100;
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRect(x - 8, f.top(), 16, f.height()));
}

}  // namespace zelo::studios
