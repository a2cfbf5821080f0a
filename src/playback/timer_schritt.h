#pragma once
// The timer step of every main-loop tick: the blinking of the selected group button, the drum
// step lamps, and, at most every 20 ms, the step counter, the restarts, the meters, the busy
// pointer, the delayed opening of the sample editor and the view, list and help steps. Work of
// other subsystems is reached through `dienste`, that of the drum machine and the studios
// through `subsysteme`; an empty entry or a null pointer is a step whose owner is not there
// (yet) and is skipped.

#include <cstdint>
#include <functional>

#include "playback/transport.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

namespace zelo {

inline constexpr int kBlinkPeriode = 1200;      // ms
inline constexpr int kBlinkAn = 601;            // the first ms of every period are lit
inline constexpr int kTimerAbstand = 20;        // ms between the throttled parts
inline constexpr int kSchrittUmlauf = 65525;    // the step counter wraps above this
inline constexpr int kEditorVerzoegerung = 15;  // steps before the sample editor opens
inline constexpr std::uint32_t kZeigerAuffrischen = 20000;  // ms
inline constexpr int kErsteLampe = obj::A_Schritt0;  // step lamps A_Schritt0 .. A_Schritt15 of the drum matrix
static_assert(obj::reihe(obj::A_Schritt0, obj::A_Schritt15, 16));

struct TimerDienste {
    // The window.
    std::function<void()> ZeigerAuffrischen;   // set the pointer to its own position
    std::function<bool()> MinimierTaste;       // the right Super key and M are held
    std::function<void()> Minimieren;
    std::function<void()> Abgeben;            // give the rest of the time slice away while playing
    // The arrangement view and the sample list.
    std::function<bool()> ListeScrollt;        // the list row differs from the requested row
    std::function<void()> ListeUebernehmen;    // take the requested row over and redraw the list
    std::function<bool()> AnsichtAmZiel;       // the view shows the requested bar and track offset
    std::function<void()> AnsichtUebernehmen;  // apply the requested bar and track offset
    std::function<void()> AnsichtSchritt;      // scroll repeat, drag step with edge scrolling, list drag
    std::function<void()> DrumHinweis;         // the pending drum-pattern notice
    std::function<int()> GezogeneGruppe;       // group button under a dragged user sample; 0 none
    // Quick help.
    std::function<bool()> QuickHilfe;
    std::function<void()> HilfeSchritt;
    // The busy pointer of the controls (0: none) and the engine's cursor.
    std::uint32_t* MausBisZeit = nullptr;
    std::function<void(const std::string&)> zeiger;  // "warten", "normal"
    // Meters.
    std::function<void()> VolBars;
    // The LED matrix: column colours of the lit step (a new step of -1: none lit any more).
    std::function<void(int alterSchritt, int neuerSchritt)> MatrixSpalte;
};

// The step of the drum matrix lamps for an engine position in bytes.
int DrumLampenSchritt(std::int64_t position, bool norvik, bool swing);

class TimerSchritt {
public:
    TimerSchritt(Bildschirm& b, Wiedergabe& w, std::uint32_t fensterStart);

    TimerDienste dienste;
    Subsysteme subsysteme;

    // One timer step (TimerUpdate).
    void operator()();

    // The sample editor opens after kEditorVerzoegerung steps while nothing plays, at once while
    // something plays; a double click (pre-listening) cancels a pending opening.
    void EditorVormerken(std::function<void()> oeffnen);
    void EditorAbbrechen() { editorOeffnen_ = nullptr; }
    bool EditorAusstehend() const { return static_cast<bool>(editorOeffnen_); }

    int Schritte() const { return schritte_; }
    int BlinkKnopf() const { return blinkKnopf_; }
    int LeuchtenderSchritt() const { return lampe_; }
    // The drum machine stopped: the lit step lamp goes out and its column turns green again.
    void SchrittLampeAus();

private:
    // Shows the archives that were missing or damaged and the engine's reports of samples it
    // could not play (each once), if any.
    void NichtSpielbareMelden();
    void blinken(std::uint32_t jetzt);
    void drumLampen();
    void gedrosselt(std::uint32_t jetzt);
    void mausBisZeit(std::uint32_t jetzt);
    int knopfZumBlinken() const;

    Bildschirm& b_;
    Wiedergabe& w_;
    std::uint32_t fensterStart_;
    bool phaseAn_ = false;
    int blinkKnopf_ = 0;       // the group button drawn lit by the blinking
    int lampe_ = -1;           // the lit step lamp
    std::uint32_t letzterLauf_ = 0;
    bool gelaufen_ = false;
    int schritte_ = 0;
    std::uint32_t zeigerZeit_ = 0;
    bool belegtGezeigt_ = false;
    std::function<void()> editorOeffnen_;
    int editorZaehler_ = 0;
};

}  // namespace zelo
