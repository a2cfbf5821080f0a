/*
 * Keeps the animator's state and clock, plays and records takes of timed events, and renders them
 * into a video. Live keys and values are stamped with the clock's time, applied to the state and,
 * during a recording, appended to it. In playback the painting drives the take: each picture reads
 * the clock, applies the events due by then and draws the result. A render works on copies and
 * computes the state of each frame from the take alone.
 */
#include "studios/animator/animator.h"

#include <QFileInfo>
#include <QDir>
#include <filesystem>

#include "studios/video/video_kodierer.h"

namespace zelo::studios {

namespace {
// The length test comes first, since substr would throw on a path shorter than four characters.
bool endetMitQza(const std::string& p)
{
    return p.size() >= 4 && QString::fromStdString(p.substr(p.size() - 4)).compare(".qza", Qt::CaseInsensitive) == 0;
}
}  // namespace

// Only a .qza ending in any case counts: "take.QZA" stays, "take.v2" becomes "take.v2.qza".
// Applying it twice adds nothing.
std::string TakeDatei(const std::string& pfad) { return endetMitQza(pfad) ? pfad : pfad + ".qza"; }

Animator::Animator() : maler_(std::make_unique<AnimatorMaler>(bilder_)) {}
Animator::~Animator() = default;

void Animator::Zuruecksetzen()
{
    laeuft_ = false;
    spieltTake_ = false;
    z_ = anfang_;
    pos_ = 0;
    gefolgt_ = 0;
    uhr_.invalidate();
}

void Animator::Starten()
{
    laeuft_ = true;
    uhr_.restart();
}

// The recording reaches its file only here, and its name is cleared after the writing because
// nimmtAuf depends on it.
void Animator::Stoppen()
{
    if (!aufnahmeDatei_.empty()) {
        TakeSchreiben(aufnahmeDatei_, aufnahme_);
        aufnahmeDatei_.clear();
        aufnahme_.clear();
    }
    laeuft_ = false;
    spieltTake_ = false;
    uhr_.invalidate();
}

void Animator::Abspielen()
{
    spieltTake_ = true;
    z_ = anfang_;
    gefolgt_ = 0;
    pos_ = 0;
    laeuft_ = true;
    uhr_.restart();
    // Applies the events at 0 ms at once; spieltTake_ must already be set, or folgen returns
    // without doing anything.
    folgen(0);
}

std::uint32_t Animator::jetzt() const
{
    if (!laeuft_ || !uhr_.isValid()) return pos_;
    return pos_ + std::uint32_t(uhr_.elapsed());
}

void Animator::Position(std::int32_t ms)
{
    pos_ = std::uint32_t(std::max<std::int32_t>(0, ms));
    // The clock starts again from the new position; otherwise the time already elapsed would be
    // added to it.
    if (laeuft_) uhr_.restart();
    spieltTake_ = true;
    folgen(pos_);
}

// gefolgt_ counts the take's events already applied, so each call goes on where the last one
// ended. The take must be sorted by time.
void Animator::folgen(std::uint32_t ms)
{
    if (!spieltTake_ || take_.empty()) return;
    const AnimatorZustand vorher = z_;
    const std::set<int> tasten = bilder_.bildTasten();
    std::size_t i = gefolgt_;
    // Events cannot be undone, so going back replays from the start. With events at 100, 500 and
    // 900 all applied, a jump to 400 resets the state, applies the first and leaves gefolgt_ at 1.
    if (i > 0 && i <= take_.size() && take_[i - 1].ms > ms) {
        // Back in time: the state is the take's up to here.
        z_ = anfang_;
        i = 0;
    }
    for (; i < take_.size() && take_[i].ms <= ms; ++i) z_.anwenden(take_[i], tasten);
    gefolgt_ = i;
    if (!(z_ == vorher)) werteNeu_ = true;
}

// Does not set werteNeu_, so WerteDa reports changes made by a take, not live input.
void Animator::ereignis(const Ereignis& e)
{
    z_.anwenden(e, bilder_.bildTasten());
    if (!aufnahmeDatei_.empty()) aufnahme_.push_back(e);
}

void Animator::Taste(int code) { ereignis({jetzt(), Ereignis::Taste, code}); }

void Animator::Wert(int member, int wert)
{
    if (member != Ereignis::Wert1 && member != Ereignis::Wert2) return;
    ereignis({jetzt(), member, std::clamp(wert, 0, 1000)});
}

void Animator::Befehl(std::int32_t wert)
{
    if (wert != -1) return;
    // By itself: the next figure.
    static const char kFiguren[] = "QWERASD";
    // The remainder keeps the index within the seven letters and wraps round: reihe1 at 2 gives E,
    // at 7 gives Q.
    Taste(kFiguren[z_.reihe1 % 7]);
}

void Animator::BildSetzen(const std::string& pfad, int code)
{
    QImage bild(QString::fromStdString(pfad));
    if (bild.isNull()) return;
    bilder_.bilder[code] = bild.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    maler_ = std::make_unique<AnimatorMaler>(bilder_);
}

void Animator::OrdnerSetzen(const std::string& ordner, int code)
{
    const TastenWahl w = Tastenreihe(code);
    if (w.reihe != 2) return;
    const QDir dir(QString::fromStdString(ordner));
    // The first readable match wins; damaged pictures are skipped, and without a readable one the
    // style stays as it was.
    for (const QString& name : dir.entryList({"backdrop.*"}, QDir::Files)) {
        QImage bild(dir.filePath(name));
        if (bild.isNull()) continue;
        bilder_.stile[w.nummer] = bild;
        maler_ = std::make_unique<AnimatorMaler>(bilder_);
        return;
    }
}

void Animator::Visuals(const std::string&, const std::string&) {}

void Animator::Aufnehmen(const std::string& pfad)
{
    aufnahmeDatei_ = TakeDatei(pfad);
    aufnahme_.clear();
    laeuft_ = true;
    uhr_.restart();
}

void Animator::DateiSetzen(const std::string& pfad)
{
    take_.clear();
    // Counts into take_, so it must be reset together with it.
    gefolgt_ = 0;
    if (pfad == "-") {
        datei_.clear();
        return;
    }
    datei_ = TakeDatei(pfad);
    std::error_code ec;
    // A missing file is no error: the take stays empty and fehler is left alone.
    if (!std::filesystem::exists(datei_, ec)) return;
    TakeGelesen t = TakeLesen(datei_);
    if (t.ok) take_ = std::move(t.take);
    else fehler = t.fehler;
}

void Animator::Ausgabewerte(std::int32_t, std::int32_t) {}

bool Animator::AnimationDa(const std::string& pfad) const { return TakeLesen(TakeDatei(pfad)).ok; }

bool Animator::Mischen(const std::string& neu, const std::string& alt, const std::string& ergebnis)
{
    const TakeGelesen a = TakeLesen(neu), b = TakeLesen(alt);
    if (!a.ok || !b.ok) {
        fehler = !a.ok ? a.fehler : b.fehler;
        return false;
    }
    return TakeSchreiben(ergebnis, TakeMischen(a.take, b.take));
}

bool Animator::WerteDa()
{
    const bool da = werteNeu_;
    werteNeu_ = false;
    return da;
}

std::string Animator::Status() const
{
    // Recording is tested before playing, because Aufnehmen also sets laeuft_. Progress is in
    // thousandths: 437 shows as 43 %.
    if (render_ && render_->laeuft()) return "rendering " + std::to_string(render_->fortschritt() / 10) + " %";
    if (nimmtAuf()) return "recording";
    return laeuft_ ? "playing" : "stopped";
}

void Animator::malen(QImage& ziel)
{
    const std::uint32_t ms = jetzt();
    folgen(ms);
    maler_->malen(ziel, z_, ms);
}

bool Animator::RenderStart(const std::string& video, int breite, int hoehe, int fps, int, const std::string& wave)
{
    RenderEnde();
    render_ = std::make_unique<VideoKodierer>();
    VideoAuftrag a;
    a.ziel = video;
    a.wave = wave;
    a.breite = breite;
    a.hoehe = hoehe;
    a.fps = fps;
    // The worker draws with its own painter from copies: the screen keeps its own.
    auto maler = std::make_shared<AnimatorMaler>(bilder_);
    const Take take = take_;
    const AnimatorZustand anfang = anfang_;
    const std::set<int> tasten = bilder_.bildTasten();
    a.bild = [maler, take, anfang, tasten](QImage& bild, std::uint32_t ms) {
        maler->malen(bild, ZustandBei(take, ms, tasten, anfang), ms);
    };
    return render_->starten(a);
}

int Animator::RenderFortschritt() const { return render_ ? render_->fortschritt() : 0; }
bool Animator::RenderLaeuft() const { return render_ && render_->laeuft(); }
void Animator::RenderAbbrechen()
{
    if (render_) render_->abbrechen();
}

void Animator::RenderEnde()
{
    if (!render_) return;
    // Cancelled first, so that the wait does not last for the rest of the video. render_ is kept
    // for later questions about its error and progress.
    render_->abbrechen();
    render_->beenden();
}

std::string Animator::RenderFehler() const { return render_ ? render_->fehler() : std::string(); }
std::string Animator::RenderFormat() const
{
    const auto w = VideoWahlFinden();
    return w ? w->beschreibung : std::string("no video encoder");
}

}  // namespace zelo::studios
