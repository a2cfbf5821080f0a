#pragma once
// What the library's activation needs from the running program, filled by the application
// object from the parts it owns. A step whose part is not there stays empty and is skipped;
// the wave length is measured with libsndfile (the library's default).

#include <functional>
#include <string>

#include "library/catalog.h"

namespace zelo {

class ProgrammBibliothekDienste : public BibliothekDienste {
public:
    std::function<int(const std::string& text, int stil, const std::string& titel)> meldung;
    std::function<std::string(int)> text;
    std::function<void(bool)> zeigerWarten;
    std::function<void(const std::string&)> arbeitsPfad;
    std::function<void()> hauptszene;
    std::function<void()> arrangementLeeren;
    std::function<void(const std::string&)> startMix;
    std::function<bool(std::string&)> mp3Vorbereiten;
    std::function<void(int)> updatePruefung;

    int Meldung(const std::string& t, int stil, const std::string& titel) override
    {
        return meldung ? meldung(t, stil, titel) : kAntwortOk;
    }
    std::string Text(int slot) override { return text ? text(slot) : std::string(); }
    void ZeigerWarten(bool warten) override
    {
        if (zeigerWarten) zeigerWarten(warten);
    }
    void EngineArbeitsPfad(const std::string& pfad) override
    {
        if (arbeitsPfad) arbeitsPfad(pfad);
    }
    void HauptszeneEinrichten() override
    {
        if (hauptszene) hauptszene();
    }
    void ArrangementLeeren() override
    {
        if (arrangementLeeren) arrangementLeeren();
    }
    bool Mp3Vorbereiten(std::string& pfad) override { return mp3Vorbereiten ? mp3Vorbereiten(pfad) : true; }
    void UpdatePruefungSetzen(int startZaehler) override
    {
        if (updatePruefung) updatePruefung(startZaehler);
    }
    void StartMixLaden(const std::string& pfad) override
    {
        if (startMix) startMix(pfad);
    }
};

}  // namespace zelo
