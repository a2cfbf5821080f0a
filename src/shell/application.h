#pragma once
// The application object: created once in main, it owns every state object of the program
// (edition profile, settings, folders, texts, engine, main window and its screen, library,
// arrangement and playback state, loop state) and runs the start-up, the main loop and the
// orderly end. Steps that belong to subsystems not built yet are hooks in `teile`; an empty
// hook is a subsystem that is not there yet.

#include "engine/engine.h"
#include "engine/output_stage.h"
#include "screen/bildschirm.h"
#include "screen/laden.h"
#include "screen/screen_data.h"
#include "shell/anwendungszustand.h"
#include "shell/bibliothek_dienste.h"
#include "shell/box_meldungen.h"
#include "base/edition.h"
#include "shell/layout.h"
#include "shell/main_loop.h"
#include "shell/message_box.h"
#include "shell/options.h"
#include "base/paths.h"
#include "shell/pointer.h"
#include "base/settings_store.h"
#include "shell/startup_values.h"

#include <QEvent>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPainter;
class QTimer;

namespace zelo::studios {
class Studios;
}  // namespace zelo::studios

namespace zelo::effects {
class Effekte;
}

namespace zelo {

class xZelo;
class EinzelInstanz;
namespace effects {
class EffektDienst;
}
namespace studios {
class Studios;
}
namespace online {
class Online;
}
class BeendenSignal;
class Stile;

// Display state of the chosen layout.
struct Anzeige {
    int BildschirmX = 0;
    int BildschirmY = 0;
    int FarbTiefe = 32000;  // a display here always has more than 256 colours
    bool GrosseSchrift = false;
    LayoutWahl layout;
};

// LogoTon, EndeAbfrage and SofortEnde live in the screen's state (`bildschirm->z`): the
// input dispatch reads them and the start-up and the shutdown set them.
struct StartZustand {
    std::string Kommandozeile;
    bool Deregistrieren = false;  // kept for the component check; nothing is registered here
    std::int64_t IntroStart = 0;
    int MasterLautstaerke = 0;
    bool ersteAktivierungErledigt = false;
    bool abgebrochen = false;     // the user ended the start (intro cancel, no sound output)
};

struct EndeZustand {
    bool EndeFrageAktiv = false;
};

// The three loop switches set at the first activation (effect studio, time stretch, drums).
struct StudioSchleifen {
    bool effektStudio = false;
    bool zeitStretch = false;
    bool drumMaschine = false;
};

// Entry points of later subsystems.
struct SpaetereTeile {
    std::function<void(ScreenData&, const std::string&)> bildLaden;              // extra pictures
    DialogKeySink dlgSetKey;                                                     // file dialog texts
    std::function<void()> soundLaufwerk;                                         // sound data drive
    std::function<void()> fadePufferInit;                                        // fade drawing buffer
    std::function<void()> blockZeichnungInit;                                    // block drawing + textures
    std::function<void(int)> objektBefehl;                                       // object command
    std::function<void(int)> soundgruppe;                                        // current sound group
    std::function<void()> hilfeBildNachOben;                                     // help picture box
};

class ZeloApp {
public:
    ZeloApp(Optionen optionen, std::string programmOrdner);
    ~ZeloApp();
    ZeloApp(const ZeloApp&) = delete;
    ZeloApp& operator=(const ZeloApp&) = delete;

    // The whole run: start-up, main loop, end. Returns the exit code.
    int Main();

    // Start-up steps, in the order Main calls them.
    void startWerte();          // edition, arrays, settings defaults, command line, user folder
    bool FLoad1();              // false: another instance was brought up, end
    void FLoad2();
    void FActivate();
    bool EngineInit();          // false: the user chose to end
    void ZeigeWindow();
    bool IntroAbbruch();
    void fensterZeigen();       // the window in its final size and state, visible
    void SpieleDatei(const std::string& pfad);  // play-file callback of the file dialogs

    // The quit path and the orderly end.
    void EndeMeldung(int knopf);
    void Schluss();
    void KillTemps();
    bool DateiLoeschen(const std::string& pfad);
    void SofortBeenden();
    void LogSchreiben(const std::string& text);

    // What a pass of the main loop does around the tick: messages, waiting, the help picture.
    SchleifenSchritte schleifenSchritte();

    // The library, arrangement and playback state; made on first use once the edition is known.
    Anwendungszustand& daten();
    bool hatDaten() const { return daten_ != nullptr; }
    // The general stop of playback (nothing before the state exists).
    void AllStop(const std::string& modus = "Normal");

    // Pointer shapes.
    void MausWarten() { zeiger.MausWarten(); }
    void MausNormal() { zeiger.MausNormal(); }
    void MausUnsichtbar() { zeiger.MausUnsichtbar(); }
    void MausRadierer() { zeiger.MausRadierer(); }

    // A numbered text; when the language file lacks one the shell needs, a plain fallback.
    std::string text(int slot) const;

    Optionen optionen;
    std::string programmOrdner;
    EditionProfile profil;
    ArrayGrenzen arrays;
    Einstellungen einstellungen;
    MixEinstellungen mixEinstellungen;
    Pfade pfade;
    Anzeige anzeige;
    ScreenData screen;
    HauptschleifenZustand schleife;
    StartZustand start;
    EndeZustand ende;
    StudioSchleifen studioSchleifen;
    std::string soundDatenPfad;
    std::array<std::string, 5> engineDateien;  // three engine files and the two companions
    std::array<int, 8> VorhoerParameter{};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OutputStage> endstufe;
    std::unique_ptr<xZelo> fenster;
    std::unique_ptr<Bildschirm> bildschirm;  // the skinned screen in the main window
    ProgrammBibliothekDienste bibliothekDienste;
    std::unique_ptr<BoxMeldungen> meldungen;  // messages of the data layers in the message box
    Mauszeiger zeiger;
    SpaetereTeile teile;
    // The drum machine, effects, studios and online services, handed to every part that calls
    // them by `subsystemeVerteilen`; null while a subsystem is not built.
    Subsysteme subsysteme;
    TickSchritte tick;
    MeldungsFunktion Meldung;  // the message box: the screen's skinned box
    int exitCode = 0;

private:
    void introZeigen();
    bool beendet() const { return schleife.ProgrammEnde || start.abgebrochen; }
    void ereignisse();
    void aufNachrichtWarten(int ms);
    void bildschirmVerbinden();
    void bibliothekVerbinden();
    bool startMixLaden(const std::string& pfad);
    void teileVerbinden(Anwendungszustand& d);
    void timerVerbinden(Anwendungszustand& d);
    void subsystemeVerteilen(Anwendungszustand& d);
    void effekteVerbinden(Anwendungszustand& d);
    void drumsVerbinden(Anwendungszustand& d);
    void studiosVerbinden(Anwendungszustand& d);
    // The groove generator of "Calvo Zelo" (studios_verbinden.cpp); `ziehSample` takes the sample
    // dragged from the list.
    void grooveVerbinden(Anwendungszustand& d, std::function<int()> ziehSample);
    void onlineVerbinden();
    void stileVerbinden(Anwendungszustand& d);

    std::unique_ptr<Anwendungszustand> daten_;
    std::unique_ptr<online::Online> online_;      // the online services; its archive window is the main window's child
    std::unique_ptr<effects::Effekte> effekte_;  // the effects subsystem; goes before the state it reads
    std::unique_ptr<studios::Studios> studios_;  // the time stretch, the animator and the video export
    std::unique_ptr<QObject> konvertFilter_;     // a press or key during a batch conversion asks to stop it
    TeilVerbindung anwendungsTeil_;  // the quit question on the screen
    TeilVerbindung grooveTeil_;      // button 30 of the groove edition
    std::unique_ptr<Stile> stile_;   // Zelo Special Edition2: the style buttons
    TeilVerbindung stilTeil_;

    std::unique_ptr<EinzelInstanz> instanz_;
    std::unique_ptr<BeendenSignal> signal_;
    std::unique_ptr<QTimer> weckTimer_;  // ends a wait for messages while playing
    std::unique_ptr<QObject> drumTastenFilter_;  // the window's keys for the pad keys
    bool beendetMitExit_ = false;
};

// The fallback message box: a plain dialog. ZELO_TEST_ANSWER=yes or =no answers it without
// showing it (end-to-end tests), and the message is printed.
int standardMeldung(QWidget* eltern, const std::string& text, int stil, const std::string& titel);

// What the engine's start status means: bit 0 (no sound output) asks whether to end, and any
// answer but No ends; bit 5 shows a warning. Returns false when the program must end.
bool pruefeEngineStatus(int status, const std::function<int(int textSlot, int stil, int titelSlot)>& frage,
                        const std::function<void()>& mausNormal, const std::function<void()>& mausWarten);

// The two companion files of the second engine file: "zsf32" (any case) replaced by "zsf33"
// and "zsf34"; empty when the name has no "zsf32".
std::array<std::string, 2> engineBegleiter(const std::string& zweiteDatei);

}  // namespace zelo
