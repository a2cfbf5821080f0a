/*
 * Holds the groove's flow for the surface and reports user actions to the program through one
 * callback. The switch, slider, equalizer and type setters store the value, raise stand_ and then
 * send, so the receiver already finds the new state. ZeloStart and a successful LoadPresets send
 * the complete set of values instead, which is why SetComForm has to come before them.
 */
#include "studios/groove/hyper_server.h"

#include <algorithm>

namespace zelo::studios {

// The strings are taken by value because the callback receives them by reference and may change
// them. With no callback set the event is dropped.
void HyperServer::senden(std::string befehl, std::string v1, std::string v2)
{
    if (ereignis_) ereignis_(befehl, v1, v2);
}

// The program's effect control learns every value the surface shows: the sliders, the
// equalizer (which switches the equalizer on) and the types first, then the switches (all off,
// then those that are on).
void HyperServer::alleMelden()
{
    for (std::size_t i = 0; i < kGrooveRegler.size(); ++i)
        senden("get", kGrooveRegler[i].name, std::to_string(fluss_.regler[i]));
    senden("QZ_EQUILIZER", eqText(), "");
    senden("ECHO" + std::to_string(fluss_.echoTyp), "", "");
    senden("REVERB" + std::to_string(fluss_.hallTyp), "", "");
    // Has to follow the equalizer text, which switches the equalizer on; sent earlier, the reset
    // would leave it on even when the flow has it off.
    senden("HyperBefehl", "AllesDeaktivieren", "");
    for (std::size_t i = 0; i < kGrooveEffekte.size(); ++i)
        if (fluss_.an[i]) senden("HyperBefehl", "activatebutton", kGrooveEffekte[i]);
}

std::string HyperServer::eqText() const
{
    std::string eq;
    // Bands 500, 600 and 700 in a row become "500$%$600$%$700", with no separator before the
    // first.
    for (std::size_t i = 0; i < fluss_.eq.size(); ++i) eq += (i ? "$%$" : "") + std::to_string(fluss_.eq[i]);
    return eq;
}

// The program learns the surface's values at once, a flow loaded or not.
void HyperServer::ZeloStart()
{
    spielZeit_ = 0.0;
    wartet_ = aufnahmeLaeuft_ = false;
    ++stand_;
    alleMelden();
}

// A failed load sends no event and leaves stand_ alone, so neither the program nor the surface
// sees a change.
bool HyperServer::LoadPresets(const std::string& pfad)
{
    if (!FlussLaden(fluss_, pfad)) return false;
    ++stand_;
    alleMelden();
    return true;
}

bool HyperServer::SavePresets(const std::string& pfad) const { return FlussSpeichern(fluss_, pfad); }

void HyperServer::ZeloEnd()
{
    sichtbar_ = false;
    aufnahmeLaeuft_ = false;
    ++stand_;
}

void HyperServer::SetPlayTime(double ms)
{
    // The same time given again does not count as a change.
    if (ms != spielZeit_) ++stand_;
    spielZeit_ = ms;
}

void HyperServer::SetCalvoSample(const std::string& name)
{
    sample_ = name;
    ++stand_;
}

// STOP and close go out as "ZeloBefehl"; any other name is passed on unchecked as "ButtonAktiv".
void HyperServer::knopf(const std::string& name)
{
    if (name == "STOP") {
        aufnahmeLaeuft_ = false;
        senden("ZeloBefehl", "Buttonpressed", "STOP");
    } else if (name == "close") {
        senden("ZeloBefehl", "close", "");
    } else {
        if (name == "WAVE") aufnahmeLaeuft_ = true;
        senden("ButtonAktiv", name, "active");
    }
    ++stand_;
}

void HyperServer::schrittSetzen(int schritt, int wert)
{
    fluss_.schrittSetzen(schritt, wert);
    ++stand_;
}

void HyperServer::schalter(int effekt, bool an)
{
    if (effekt < 0 || effekt >= int(kGrooveEffekte.size())) return;
    fluss_.an[std::size_t(effekt)] = an;
    ++stand_;
    senden(kGrooveEffekte[std::size_t(effekt)], an ? "active" : "passive", "");
}

void HyperServer::reglerSetzen(int regler, int wert)
{
    if (regler < 0 || regler >= int(kGrooveRegler.size())) return;
    const GrooveReglerArt& r = kGrooveRegler[std::size_t(regler)];
    // The limited value is both stored and sent, so surface and program agree: with a maximum of
    // 1000, a wert of 1200 is kept and reported as 1000.
    fluss_.regler[std::size_t(regler)] = std::clamp(wert, r.min, r.max);
    ++stand_;
    senden("get", r.name, std::to_string(fluss_.regler[std::size_t(regler)]));
}

void HyperServer::eqSetzen(int band, int wert)
{
    if (band < 0 || band >= int(fluss_.eq.size())) return;
    fluss_.eq[std::size_t(band)] = std::clamp(wert, 0, 1000);
    fluss_.an[0] = true;  // a band moved switches the equalizer on
    ++stand_;
    senden("eqSliderChange", eqText(), "");
}

void HyperServer::echoTypSetzen(int typ)
{
    // The number becomes part of the event name, so it is held to 1..5: 0 sends "ECHO1" and 9
    // sends "ECHO5".
    fluss_.echoTyp = std::clamp(typ, 1, 5);
    ++stand_;
    senden("ECHO" + std::to_string(fluss_.echoTyp), "", "");
}

void HyperServer::hallTypSetzen(int typ)
{
    fluss_.hallTyp = std::clamp(typ, 1, 5);
    ++stand_;
    senden("REVERB" + std::to_string(fluss_.hallTyp), "", "");
}

void HyperServer::taste(int code) { senden("ZeloKeyCode", std::to_string(code), ""); }

// A single click stores the name in the flow before it is sent; a double click only sends its
// event and leaves the flow's name as it was.
void HyperServer::klangWaehlen(const std::string& name, bool doppelklick)
{
    if (!doppelklick) {
        fluss_.name = name;
        ++stand_;
    }
    senden("ZeloBefehl", doppelklick ? "ListDblclick" : "SetzeName", name);
}

}  // namespace zelo::studios
