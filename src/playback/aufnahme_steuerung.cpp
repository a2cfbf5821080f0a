/*
 * Runs a recording from the button press to the finished block. Knopf stops the playback, picks a
 * file name, tests the recorder and starts playing in "RecMode"; AllStop later comes back through
 * the AufnahmeBeenden hook into Beenden, which stops the recorder, registers the file and places
 * the block. The target group, the track and the start bar are members because they must last from
 * start to stop. The drum machine's target skips the file steps and uses its own two hooks.
 */
#include "playback/aufnahme_steuerung.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "arrangement/tracks.h"
#include "base/text.h"
#include "engine/aufnahme.h"
#include "playback/transport.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo {

namespace fs = std::filesystem;

namespace {

// gruppeVon and knopfVon calculate with sixteen buttons at a distance of 2, so the build has to
// fail if the numbering changes.
static_assert(obj::reihe(obj::B_Aufnahme0, obj::B_Aufnahme15, 16, 2));

// The recording group of button `onr`: 0..15, kAufnahmeZielDrum, or -1.
int gruppeVon(int onr)
{
    // Only even distances from B_Aufnahme0 are group buttons: a distance of 6 is group 3, a
    // distance of 7 gives -1.
    if (onr == obj::B_AufnahmeDrum) return kAufnahmeZielDrum;
    if (onr < obj::B_Aufnahme0 || onr > obj::B_Aufnahme15 || (onr - obj::B_Aufnahme0) % 2 != 0) return -1;
    return (onr - obj::B_Aufnahme0) / 2;
}

// The inverse of gruppeVon; expects 0..15 or kAufnahmeZielDrum, not -1.
int knopfVon(int gruppe) { return gruppe == kAufnahmeZielDrum ? obj::B_AufnahmeDrum : obj::B_Aufnahme0 + 2 * gruppe; }

void knopf(Bildschirm& b, int n, int zustand)
{
    if (!b.objekt(n)) return;
    b.setZustand(n, zustand);
    if (zustand != 0) b.blenden.Plotaktiv2Schnell(n);
    else b.blenden.PlotpassivSchnell(n);
}

bool existiert(const std::string& pfad)
{
    // With an error code, a path that cannot be examined counts as not existing instead of
    // throwing.
    std::error_code ec;
    return fs::exists(pfad, ec);
}

void melden(Wiedergabe& w, int text, int titel)
{
    Meldung m;
    m.prompt = {MeldungsTeil::Text(text)};
    m.titelSlot = titel;
    m.symbol = Meldung::Symbol::Warnung;
    w.meldungen().Zeigen(m);
}

class AufnahmeTeil final : public BildschirmTeil {
public:
    explicit AufnahmeTeil(AufnahmeSteuerung& a) : a(a) {}

    bool befehl(Teil t, int onr, const Klick&) override
    {
        if (t == Teil::Transport && onr == obj::B_Aufnahme) {
            a.Knopf();
            return true;
        }
        // The drum machine may act on its own group as well: the group is passed on.
        if (t == Teil::Matrix && gruppeVon(onr) >= 0) a.GruppeWaehlen(onr);
        return false;
    }

private:
    AufnahmeSteuerung& a;
};

}  // namespace

AufnahmeSteuerung::AufnahmeSteuerung(Bildschirm& b, Wiedergabe& w, Spuren& spuren, std::string recSavPfad,
                                     std::string markerOrdner)
    : b_(b), w_(w), spuren_(spuren), recSavPfad_(std::move(recSavPfad)), markerOrdner_(std::move(markerOrdner))
{
}

void AufnahmeSteuerung::GruppeWaehlen(int onr)
{
    const int g = gruppeVon(onr);
    if (g < 0) return;
    // Stops before the target changes. Beenden works with spur_, so the take still lands on the
    // track it was started for.
    if (w_.zustand().Aufnahme) w_.AllStop("Normal");
    if (g != ziel_) knopf(b_, knopfVon(ziel_), 0);
    ziel_ = g;
    if (b_.objekt(onr)) b_.setZustand(onr, 1);
}

void AufnahmeSteuerung::DateiWaehlen()
{
    // The take is named like the effect studio's results: the mix name's first characters (or
    // "record") and the first free number.
    const std::string mix = dienste.MixName ? dienste.MixName() : std::string();
    // A mix named "Sommer.mix" gives the stem "Somme" and the first file "Somme001.wav".
    const std::string stamm = mix.size() > 2 ? mix.substr(0, 5) : std::string("record");
    char ziffern[8] = "001";
    for (int n = 1; n <= 1200; ++n) {
        std::snprintf(ziffern, sizeof ziffern, "%03d", n);
        datei_ = recSavPfad_ + stamm + ziffern + ".wav";
        if (!existiert(datei_)) break;
    }
    name_ = stamm + ziffern;
    // Counts up until the pair of names is free; without the NamenBelegt hook the first pair is
    // taken.
    for (int n = 1;; ++n) {
        name2_ = datei_ + "-" + std::to_string(n) + "[record]";
        if (!dienste.NamenBelegt || !dienste.NamenBelegt(name_, name2_)) break;
    }
}

void AufnahmeSteuerung::Knopf()
{
    // The button's state has already changed when this runs, so 0 means it was just switched off,
    // and the stop ends the take.
    if (b_.zustand(obj::B_Aufnahme) == 0) {
        w_.AllStop("Normal");
        return;
    }
    w_.AllStop("Normal");
    // In the matrix scene the recording always goes to the drum machine, whatever track was chosen
    // before.
    if (b_.SzeneAktiv(szene::Matrix) && ziel_ != kAufnahmeZielDrum) GruppeWaehlen(obj::B_AufnahmeDrum);
    knopf(b_, obj::B_Play, 1);
    PlayZustand& z = w_.zustand();
    Engine& e = w_.engine();
    if (ziel_ == kAufnahmeZielDrum) {
        spur_ = kAufnahmeZielDrum;
        z.Aufnahme = true;
        w_.PlayInit("RecMode");
        if (dienste.DrumAufnahmeStarten) dienste.DrumAufnahmeStarten();
        return;
    }
    DateiWaehlen();
    if (existiert(markerOrdner_ + "noduplex.zsf")) e.ARecDuplex("test");
    const int antwort = e.ARecTest(datei_);
    // The warning appears once in this object's lifetime, and the recording goes on after it.
    if (antwort == kRecTestWarning && !duplexGewarnt_) {
        duplexGewarnt_ = true;
        melden(w_, 255, 256);
    }
    // Takes back what was already switched on. The Aufnahme flag is not set yet, so no take has to
    // be ended.
    if (antwort == kRecTestFailed) {
        melden(w_, 12, 13);
        e.ARecStop();
        knopf(b_, obj::B_Aufnahme, 0);
        knopf(b_, obj::B_Play, 0);
        return;
    }
    // Fixed at the start, so that scrolling during the take does not move it: button 3 with first
    // visible row 16 records on track 19.
    spur_ = ziel_ + (dienste.SpurOffset ? dienste.SpurOffset() : 0);
    z.Aufnahme = true;
    std::error_code ec;
    fs::remove(e.AGetString(0), ec);  // the engine's previous recording file
    w_.PlayInit("RecMode");
    // Copied now because SeiteWenden changes RotTakt as the cursor moves.
    startTakt_ = z.RotTakt;
}

void AufnahmeSteuerung::Beenden()
{
    Engine& e = w_.engine();
    if (w_.hooks.Zeiger) w_.hooks.Zeiger(true);
    // The recorder stops first; the file's size is read only after that.
    const int status = e.ARecStop();
    // A failure the main loop reported already is not reported again (the engine reports once).
    if ((status & kRecStatusError) && spur_ != kAufnahmeZielDrum) melden(w_, 14, 15);
    knopf(b_, obj::B_Aufnahme, 0);
    if (spur_ == kAufnahmeZielDrum) {
        if (dienste.DrumAufnahmeBeenden) dienste.DrumAufnahmeBeenden();
    } else {
        std::error_code ec;
        // A missing file sets ec and is skipped, as is a take of 8000 bytes or less.
        const auto groesse = fs::file_size(datei_, ec);
        if (!ec && groesse > std::uintmax_t(kAufnahmeMindestBytes) && dienste.Anmelden) {
            const int gruppe = toLowerAscii(datei_).find("recsav") != std::string::npos ? 12 : 10;
            const int nr = dienste.Anmelden(datei_, name_, name2_, gruppe);
            // The start bar is converted to ticks. A number of 0 or less means the file was not
            // registered, and no block is placed.
            if (nr > 0 && spuren_.GueltigeSpur(spur_)) spuren_.BlockSetzen(spur_, startTakt_ * TicksProTakt, nr);
            if (dienste.ListenNeu) dienste.ListenNeu();
            if (dienste.SpurenNeu) dienste.SpurenNeu();
        }
    }
    w_.zustand().Aufnahme = false;
    // Drawn again now that the Aufnahme flag is down; this also covers drum takes and takes that
    // were not kept.
    if (dienste.SpurenNeu) dienste.SpurenNeu();
    e.REffekt("RecMode", 0);
    if (w_.hooks.Zeiger) w_.hooks.Zeiger(false);
}

void installiereAufnahme(Bildschirm& b, Wiedergabe& w, AufnahmeSteuerung& a)
{
    // Replaces the hook without chaining. Hook and screen part both hold a reference to a, which
    // must outlive them.
    w.hooks.AufnahmeBeenden = [&a] { a.Beenden(); };
    a.bildschirmTeil = b.teile.anmelden(TeilRang::Aufnahme, std::make_unique<AufnahmeTeil>(a));
}

}  // namespace zelo
