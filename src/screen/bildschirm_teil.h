#pragma once
// The parts of the screen that answer object commands, releases and keys the screen does not
// handle itself: the controls, the arrangement view, the mix commands, the playback display,
// the transport and the application. Each part registers with the screen's `BildschirmTeile`
// at its rank and owns the returned `TeilVerbindung`; the part stays registered as long as
// that connection lives. Everything here runs on the main (GUI) thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelo {

struct Klick;

// The owner of an object command that the screen hands on.
enum class Teil {
    Keiner,
    Intern,          // done by the screen itself
    Anordnung,       // bar ruler, scrolling, new arrangement, delete (arrangement view and editing)
    Vorhoeren,       // sample preview button
    Fenster,         // minimise
    Ende,            // quit question
    Hilfe,           // help window
    Menue,           // disk and web menus
    Transport,       // play, loop, start, stop, record: the playback side
    Drums,           // pads, drum loop, metronome, drum effects, swing, pad effect switches
    Matrix,          // matrix rows, LED clearing, recording groups
    Effekte,         // effect parameter switches, presets, radio groups, transpose value
    EffektStudio,    // wave editor operations, preview, save
    Booster,         // booster switches and presets
    Stretch,         // time-stretch window, loop, metronome, save
    Animator,        // animator switches, keys, pictures
    Scratch,         // scratch studio
    Groove,          // groove generator
    Gruppenliste,    // sound and drum group lists
    Stil,            // styles of Zelo Special Edition2
    Lautsprecher,    // the left and right speaker switches of the first 16 tracks (the controls)
};

// Keys whose action belongs to a part of the screen.
enum class TastenAktion {
    Hoch,            // arrow up: the rows scroll up
    Runter,          // arrow down
    Mitte,           // the keypad's middle key while playing
    SeiteVor,        // page down
    SeiteZurueck,    // page up
    Loeschen,        // Delete, Backspace
    Import,          // I with Shift, Ctrl or Alt; the disk menu's import entry
    Neu,             // Ctrl+N
    Speichern,       // Ctrl+S
    Export,          // Ctrl+E
    Laden,           // Ctrl+O
    Ausschneiden,    // Ctrl+X
    Rueckgaengig,    // Ctrl+Z
    AllesWaehlen,    // Ctrl+A
    NichtsWaehlen,   // Ctrl+B
    Kopieren,        // Ctrl+C
    Einfuegen,       // Ctrl+V
};

// The order in which the parts see a command, a release and a key: the first rank first.
// A later subsystem takes its place in this list.
enum class TeilRang {
    Regler,          // the controls: speaker switches; every key closes the block editor first
    Anordnung,       // the arrangement view: ruler, scrolling, delete, pre-listening, edit keys
    MixBefehle,      // disk and web menus, help button, the load, save and export keys
    Import,          // the wave import key (the disk menu's import entry comes here too)
    Booster,         // the booster scene's switches, presets and user slots
    Anzeige,         // the playback display: the play cursor comes off before a scene change
    Drums,           // the drum machine: pads, drum switches, the record button for the drums
    Aufnahme,        // the recorder: the record button, and the recording groups it passes on
    Wiedergabe,      // the transport: the stop button also stops the drum sequencer
    Effekte,         // the effect settings: effect switches, presets, type rows, transposition
    Stretch,         // the time-stretch studio: drops on its button, its scene's buttons
    Animator,        // the animator scene: keys, pictures, the record switch, the video's buttons
    Anwendung,       // the application: the quit question
};

// One part of the screen. Each answer says whether the part took the event: the screen hands
// it to the next rank only when the part did not.
class BildschirmTeil {
public:
    virtual ~BildschirmTeil() = default;
    // An object command of owner `teil` on object `onr`.
    virtual bool befehl(Teil teil, int onr, const Klick& k);
    // A drop of a dragged sample or a routed release (`onr` 0: a drop outside the objects).
    virtual bool upBefehl(Teil teil, int onr, const Klick& k);
    virtual bool taste(TastenAktion aktion);
    // A scene or overlay is about to change what the screen shows. Every part hears it.
    virtual void vorSzenenwechsel();
};

class BildschirmTeile;

// A part's registration. Move-only; destroying or resetting it unregisters the part. It may
// outlive the screen, and a part may be unregistered while the screen hands it an event.
class TeilVerbindung {
public:
    TeilVerbindung() = default;
    ~TeilVerbindung();
    TeilVerbindung(TeilVerbindung&& andere) noexcept;
    TeilVerbindung& operator=(TeilVerbindung&& andere) noexcept;
    TeilVerbindung(const TeilVerbindung&) = delete;
    TeilVerbindung& operator=(const TeilVerbindung&) = delete;

    void trennen();
    bool verbunden() const;

private:
    friend class BildschirmTeile;
    struct Liste;
    TeilVerbindung(std::weak_ptr<Liste> liste, std::uint64_t id) : liste_(std::move(liste)), id_(id) {}

    std::weak_ptr<Liste> liste_;
    std::uint64_t id_ = 0;
};

// The registered parts of one screen, in rank order; within one rank the part registered last
// comes first.
class BildschirmTeile {
public:
    BildschirmTeile();
    ~BildschirmTeile();
    BildschirmTeile(const BildschirmTeile&) = delete;
    BildschirmTeile& operator=(const BildschirmTeile&) = delete;

    // The part must live as long as the connection (or the screen).
    [[nodiscard]] TeilVerbindung anmelden(TeilRang rang, BildschirmTeil& teil);
    // The connection keeps the part.
    [[nodiscard]] TeilVerbindung anmelden(TeilRang rang, std::unique_ptr<BildschirmTeil> teil);

    // Hand an event to the parts in rank order until one takes it; true when one did.
    // A key with `nurNach` reaches only the parts ranked after that rank.
    bool befehl(Teil teil, int onr, const Klick& k);
    bool upBefehl(Teil teil, int onr, const Klick& k);
    bool taste(TastenAktion aktion, std::optional<TeilRang> nurNach = std::nullopt);
    void vorSzenenwechsel();

    // The ranks of the registered parts in the order they see an event.
    std::vector<TeilRang> raenge() const;

private:
    using Liste = TeilVerbindung::Liste;
    template <typename F>
    bool reihum(std::optional<TeilRang> nurNach, F&& frage);

    std::shared_ptr<Liste> liste_;
};

}  // namespace zelo
