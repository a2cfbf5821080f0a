/*
 * Stands in for the drum, effect, studio and online services while a test runs. Each double joins
 * one service interface with a call log of its own, so a command given through the interface
 * leaves a string that the test looks up afterwards. The const questions return public fields that
 * the test fills beforehand and leave no entry, while the non-const ones log and answer.
 * AlleDoubles owns one double of each kind and passes their addresses on as a Subsysteme.
 */
#pragma once
// Recording doubles of the later subsystems' service interfaces: every call is written to
// `rufe` as "Name" or "Name arguments", and the questions answer what the test set.

#include <string>
#include <vector>

#include "base/subsysteme.h"
#include "drums/drum_dienst.h"
#include "effects/effekt_dienst.h"
#include "online/online_dienst.h"
#include "studios/studio_dienst.h"

namespace zelo::test {

// Each double inherits its own list, so the order of calls is known within one double but not
// between two. Entries are only appended; a test that cares about later calls alone has to clear
// `rufe` itself.
struct Aufzeichnung {
    std::vector<std::string> rufe;
    void merke(std::string name) { rufe.push_back(std::move(name)); }
    // Compares the whole entry, arguments included: after PadSetzen(3, 12) only "PadSetzen 3 12"
    // is found, not "PadSetzen".
    bool hat(const std::string& ruf) const
    {
        for (const std::string& r : rufe)
            if (r == ruf) return true;
        return false;
    }
    // A call that begins with `anfang` (its numbers depend on where a knob was dragged to).
    bool hatAnfang(const std::string& anfang) const
    {
        // With start position 0, rfind can match only at the front of the entry. The prefix is
        // plain text, so "PadSetzen 1" also finds "PadSetzen 12 5", and an empty one is true as
        // soon as any call was logged.
        for (const std::string& r : rufe)
            if (r.rfind(anfang, 0) == 0) return true;
        return false;
    }
};

class DrumDouble : public drums::DrumDienst, public Aufzeichnung {
public:
    bool spielt = false, swing = false;
    int pad = 99;
    std::vector<std::string> temp;

    void DrumStop() override { merke("DrumStop"); }
    void DrumPreload() override { merke("DrumPreload"); }
    void DrumVorschau(int sampleNr) override { merke("DrumVorschau " + std::to_string(sampleNr)); }
    // merke changes the list and so cannot be called from a const method; a test can set this
    // answer but not check that it was asked for.
    bool DrumSpielt() const override { return spielt; }
    bool Swing() const override { return swing; }
    void AllDrumSet() override { merke("AllDrumSet"); }
    void PadNamenSchritt() override { merke("PadNamenSchritt"); }
    // The four arguments are neither used nor logged: the answer is `pad` wherever the caller
    // points.
    int PadUnter(int, int, int, int) override
    {
        merke("PadUnter");
        return pad;
    }
    void PadSetzen(int p, int sampleNr) override
    {
        merke("PadSetzen " + std::to_string(p) + " " + std::to_string(sampleNr));
    }
    void DrumNeuberechnung2() override { merke("DrumNeuberechnung2"); }
    void DrumAnzeigen() override { merke("DrumAnzeigen"); }
    void DrumTastenLoeschen() override { merke("DrumTastenLoeschen"); }
    std::vector<std::string> TempDateien() const override { return temp; }
};

class EffektDouble : public effects::EffektDienst, public Aufzeichnung {
public:
    bool aktiv = false;
    // Handed out by EditorScrollLesen. EditorScrollSetzen only logs and does not write back here,
    // so a read after a set still gives the test's values.
    int scrollA = 0, scrollB = 0, scrollC = 0;

    void Effektstop(const std::string& modus) override { merke("Effektstop " + modus); }
    bool EffektAktiv() const override { return aktiv; }
    void StudioFenster(const std::string& befehl) override { merke("StudioFenster " + befehl); }
    void EffektRouting(int onr) override { merke("EffektRouting " + std::to_string(onr)); }
    void BoosterRouting(int onr) override { merke("BoosterRouting " + std::to_string(onr)); }
    void EditorScrollLesen(int& a, int& b, int& c) override
    {
        merke("EditorScrollLesen");
        a = scrollA;
        b = scrollB;
        c = scrollC;
    }
    void EditorScrollSetzen(int s, int position) override
    {
        merke("EditorScrollSetzen " + std::to_string(s) + " " + std::to_string(position));
    }
    // The cast cuts the fraction off towards zero, so 99.9 is logged as "EditorZoom 99".
    void EditorZoom(float prozent) override { merke("EditorZoom " + std::to_string(static_cast<int>(prozent))); }
    // The studio-window commands only, in order (without the "StudioFenster " prefix).
    std::vector<std::string> fenster() const
    {
        std::vector<std::string> f;
        // 14 is the length of "StudioFenster " with its trailing space, so "StudioFenster x"
        // yields "x".
        for (const std::string& r : rufe)
            if (r.rfind("StudioFenster ", 0) == 0) f.push_back(r.substr(14));
        return f;
    }
};

class StudioDouble : public studios::StudioDienst, public Aufzeichnung {
public:
    bool stretchOffen = false, stretchGeladen = false, vorschau = false, hyper = false, scratch = false;
    // FaderFaktor returns this as it stands; SetPitchSpeed does not change it.
    int faktor = 1000;

    bool StretchOffen() const override { return stretchOffen; }
    bool StretchGeladen() const override { return stretchGeladen; }
    bool StretchVorschauLaeuft() const override { return vorschau; }
    void StretchPlay(const std::string& modus) override { merke("StretchPlay " + modus); }
    void MetronomVorbereiten() override { merke("MetronomVorbereiten"); }
    void KonvertAbfrage() override { merke("KonvertAbfrage"); }
    void AnimatorWert(int member, int wert) override
    {
        merke("AnimatorWert " + std::to_string(member) + " " + std::to_string(wert));
    }
    void AnimatorStop() override { merke("AnimatorStop"); }
    void AnimatorReset() override { merke("AnimatorReset"); }
    void AviExport() override { merke("AviExport"); }
    bool HyperAktiv() const override { return hyper; }
    void GrooveAuftrag() override { merke("GrooveAuftrag"); }
    bool ScratchAktiv() const override { return scratch; }
    void ScratchTaste(int key) override { merke("ScratchTaste " + std::to_string(key)); }
    void SetPitchSpeed(int promille) override { merke("SetPitchSpeed " + std::to_string(promille)); }
    int FaderFaktor() const override { return faktor; }
};

class OnlineDouble : public online::OnlineDienst, public Aufzeichnung {
public:
    void OnlineFenster() override { merke("OnlineFenster"); }
    // The number is left out of the entry, so calls with different values look alike in the log.
    void UpdatePruefungSetzen(int) override { merke("UpdatePruefungSetzen"); }
    void ArchivFenster(const std::string& befehl) override { merke("ArchivFenster " + befehl); }
    std::string WebSoundHolen(const std::string&) override
    {
        merke("WebSoundHolen");
        return {};
    }
    void DownloadAbbrechen() override { merke("DownloadAbbrechen"); }
};

// All four doubles and the pointers to them.
struct AlleDoubles {
    DrumDouble drums;
    EffektDouble effekte;
    StudioDouble studios;
    OnlineDouble online;
    // The pointers lead into this object, so it must outlive whatever uses them, and a copy of it
    // needs its own call of zeiger.
    Subsysteme zeiger() { return {&drums, &effekte, &studios, &online}; }
    // The calls of one double by its subsystem's name: "drums", "effekte", "studios", "online".
    const Aufzeichnung& von(const std::string& name) const
    {
        // "online" has no test of its own: it is what remains, so any name not listed here also
        // gives the online double.
        if (name == "drums") return drums;
        if (name == "effekte") return effekte;
        if (name == "studios") return studios;
        return online;
    }
};

}  // namespace zelo::test
