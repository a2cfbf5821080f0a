/*
 * Builds the profile of an edition from its title: file names, track counts, limits and tempo.
 * profileForTitle fills in the fixed values and then calls SetSpeed, which derives the bar lengths
 * from the tempo through barLengthsForTempo. SetSpeed has to run again whenever Tempo or
 * StilNummer changes, or the stored lengths no longer fit.
 */
#include "base/edition.h"

#include "base/arith.h"
#include "base/text.h"

namespace zelo {

// The tempo is a divisor and must be above zero. At 140, four bars are 302400 samples and one bar
// 75600; 302400 / 176.4 is about 1714.29, and the added 0.5 lifts it to 1715 after rounding; the
// last value is 75600 / 25 = 3024.
BarLengths barLengthsForTempo(int tempo)
{
    BarLengths b{};
    b.VierTaktSamples = roundEven(42336000.0 / tempo);
    b.TaktSamples = roundEven(static_cast<double>(b.VierTaktSamples) / 4.0);
    b.TaktMillisekunden = roundEven(0.5 + static_cast<double>(b.VierTaktSamples) / 176.4);
    b.TaktHundertstel = roundEven(static_cast<double>(b.TaktSamples) / 25.0);
    return b;
}

int tempoForStyle(int style)
{
    switch (style) {
    case 2:
    case 5: return 90;
    case 4: return 125;
    default: return 140;
    }
}

void EditionProfile::SetSpeed()
{
    // For this edition the style decides, so a Tempo set by hand is overwritten here; the others
    // keep theirs.
    if (IstSE2) Tempo = tempoForStyle(StilNummer);
    const BarLengths b = barLengthsForTempo(Tempo);
    VierTaktSamples = b.VierTaktSamples;
    TaktSamples = b.TaktSamples;
    TaktMillisekunden = b.TaktMillisekunden;
    TaktHundertstel = b.TaktHundertstel;
}

// Titles are compared without regard to case, and an unknown title gets the Brixa3 profile instead
// of an error.
EditionProfile profileForTitle(std::string_view title)
{
    EditionProfile p;
    p.title = std::string(title);
    p.IstBrixa3 = false;
    auto fill = [&p](Edition e, const char* lang, const char* help, const char* lib, const char* inf, int tempo,
                     int tracks, int usable, int maxSamples, int kennung, int pan, int maxBlock) {
        p.edition = e;
        p.SprachDatei = lang;
        p.HilfeDatei = help;
        p.BibliotheksKuerzel = lib;
        p.InfDatei = inf;
        p.Tempo = tempo;
        p.SpurZahl = tracks;
        // The last track follows the full count, not the usable one: Calvo has 32 tracks, 31 of
        // them usable, and LetzteSpur is 32.
        p.LetzteSpur = tracks;
        p.SpurZahlNutzbar = usable;
        p.MaxSamples = maxSamples;
        p.MixKennung = kennung;
        p.PanBildZahl = pan;
        p.MaxBlockTakte = maxBlock;
    };
    if (equalsIgnoreCase(title, "Calvo Zelo")) {
        fill(Edition::Calvo, "v_Zelo3", "Calvo.hlp", "volta30", "v_Zelo3.inf", 140, 32, 31, 21500, 9586, 121, 16);
        p.IstCalvo = true;
    } else if (equalsIgnoreCase(title, "Brixa Zelo4")) {
        fill(Edition::Brixa4, "b_Zelo4", "Brixa4.hlp", "brixa40", "b_Zelo4.inf", 140, 64, 64, 25000, 11585, 181, 16);
        p.IstBrixa4 = true;
    } else if (equalsIgnoreCase(title, "Norvik Style Zelo")) {
        fill(Edition::Norvik, "k_Zelo3", "NorvikStyle.hlp", "krumo30", "k_Zelo3.inf", 90, 32, 32, 21500, 9587, 91, 16);
        p.IstNorvik = true;
        p.AnimatorBildVersatz = 1;
    } else if (equalsIgnoreCase(title, "Zelo Special Edition2")) {
        fill(Edition::SE2, "p_Zelo2", "ZeloSE2.hlp", "szelo20", "p_Zelo2.inf", 140, 32, 31, 21500, 10586, 91, 15);
        p.IstSE2 = true;
        // Style 1 has no case of its own in tempoForStyle, so SetSpeed arrives at 140, the tempo
        // filled in above.
        p.StilNummer = 1;
    } else {
        fill(Edition::Brixa3, "b_Zelo3", "Brixa3.hlp", "brixa30", "b_Zelo3.inf", 140, 32, 32, 21500, 9585, 61, 16);
        p.IstBrixa3 = true;
    }
    // Must come last, since it reads Tempo, IstSE2 and StilNummer as set by the chosen branch.
    p.SetSpeed();
    return p;
}

}  // namespace zelo
