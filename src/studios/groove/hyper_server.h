#pragma once
// The groove generator's server: the object the program calls by member name (the names below
// are the members it calls), holding the flow its surface shows (groove/groove_fluss.h), and
// sending the user's actions back through one entry, the program window's `EventFunction`.
// The surface itself (groove/groove_fenster.h) draws this state and calls the user actions
// here; this class has no Qt.
//
// Events, as (befehl, value1, value2): ("ButtonAktiv", PLAY | WAVE | Rec | SAVE | Load, "active"),
// ("ZeloBefehl", "Buttonpressed", "STOP"), ("ZeloBefehl", "close", ""), ("ZeloBefehl",
// "SetzeName", sound), ("ZeloBefehl", "ListDblclick", sound), ("ZeloKeyCode", code, ""), a
// switch (EFFEKT, "active" | "passive", ""), a slider ("get", NAME, value), the equalizer
// ("QZ_EQUILIZER", "b0$%$b1...", ""), a type ("ECHO1".."ECHO5" | "REVERB1".."REVERB5", "", ""),
// and after every load ("HyperBefehl", "AllesDeaktivieren", "") followed by ("HyperBefehl",
// "activatebutton", EFFEKT) for each switch that is on and the values of every control.
//
// Units: play time in ms; slider values in their ranges (kGrooveRegler).
// Threads: the main thread. Owner: the groove generator (groove/groove_generator.h) creates it
// once and keeps it until the program ends.

#include "studios/groove/groove_fluss.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo::studios {

class HyperServer {
public:
    using Ereignis = std::function<void(std::string& befehl, std::string& value1, std::string& value2)>;

    // ---- Members the program calls ----
    void ZeloInit(const std::string& iniPfad) { iniPfad_ = iniPfad; }
    void SetComForm(Ereignis e) { ereignis_ = std::move(e); }
    void ZeloStart();
    void FormVisible()
    {
        sichtbar_ = true;
        ++stand_;
    }
    // False when the file is missing or no flow (the flow stays as it was).
    bool LoadPresets(const std::string& pfad);
    bool SavePresets(const std::string& pfad) const;
    void ZeloEnd();
    void ZeloLoop() {}
    void SetPlayTime(double ms);
    int GetMatrixWert(int schritt) const { return fluss_.schritt(schritt); }
    void MausUhr() { wartet_ = true; }
    void MausZeiger() { wartet_ = false; }
    void StarteWave()
    {
        aufnahmeLaeuft_ = true;
        ++stand_;
    }
    void SetCalvoSample(const std::string& name);

    // ---- The surface's user actions ----
    // A button by its event name: PLAY, WAVE, Rec, SAVE, Load, STOP, close.
    void knopf(const std::string& name);
    void schrittSetzen(int schritt, int wert);
    void schalter(int effekt, bool an);
    void reglerSetzen(int regler, int wert);
    void eqSetzen(int band, int wert);
    void echoTypSetzen(int typ);
    void hallTypSetzen(int typ);
    void taste(int code);
    // The groove sounds the surface lists; a choice or a double click sends its event.
    void klaengeSetzen(std::vector<std::string> namen)
    {
        klaenge_ = std::move(namen);
        ++stand_;
    }
    void klangWaehlen(const std::string& name, bool doppelklick);

    const GrooveFluss& fluss() const { return fluss_; }
    const std::vector<std::string>& klaenge() const { return klaenge_; }
    const std::string& sample() const { return sample_; }
    double spielZeit() const { return spielZeit_; }
    bool wartet() const { return wartet_; }
    bool sichtbar() const { return sichtbar_; }
    // Grows with every change the surface shows.
    unsigned stand() const { return stand_; }

private:
    void senden(std::string befehl, std::string v1, std::string v2);
    void alleMelden();
    std::string eqText() const;

    GrooveFluss fluss_;
    Ereignis ereignis_;
    std::string iniPfad_, sample_;
    std::vector<std::string> klaenge_;
    double spielZeit_ = 0.0;
    bool wartet_ = false, sichtbar_ = false, aufnahmeLaeuft_ = false;
    unsigned stand_ = 0;
};

}  // namespace zelo::studios
