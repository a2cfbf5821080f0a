/*
 * Fills the settings and mix stores with start-up values and derives picture lists and array
 * bounds from the edition profile. Most keys are a fixed stem plus a number, counted from 0 for
 * the presets and from 1 for pictures and styles.
 */
#include "shell/startup_values.h"

namespace zelo {

void setzeEinstellungsVorgaben(Einstellungen& einstellungen, MixEinstellungen& mix)
{
    einstellungen.WertSetzen("FXU", "1");
    einstellungen.WertSetzen("DRUMU", "1");
    mix.MixWertSetzen("BOOU", "1");
    for (char d = '0'; d <= '9'; ++d) {
        const std::string ziffer(1, d);
        for (const char* name : {"FXU1_", "FXU2_", "DRUMU1_", "DRUMU2_"}) einstellungen.WertSetzen(name + ziffer, "50");
        for (const char* name : {"BOOU1_", "BOOU2_"}) mix.MixWertSetzen(name + ziffer, "50");
    }
}

// The order counts: the position in the list becomes the number in the "Bild" key.
std::vector<std::string> animatorBilder(const EditionProfile& profil)
{
    if (profil.IstBrixa3) return {"gold.bmp", "dancefloor.bmp", "orbit.bmp", "sunflower.bmp", "Zelo.bmp"};
    if (profil.IstNorvik)
        return {"graffiti.bmp", "star.bmp", "bass.bmp", "funkmaster.bmp",
                "Zelo.bmp",     "turntables.bmp", "vantor.bmp", "homie.bmp"};
    return {"calvo.bmp", "hai.bmp", "matrix.bmp", "palme.bmp", "Zelo.bmp", "sonne.bmp", "trance.bmp", "wheel.bmp"};
}

// The folder is joined as plain text, so programmPfad must end in "/". With five pictures only
// "Bild1" to "Bild5" are written; higher numbers keep what they had.
void setzeAnimatorBilder(const EditionProfile& profil, std::string_view programmPfad, Einstellungen& einstellungen)
{
    const std::vector<std::string> bilder = animatorBilder(profil);
    for (std::size_t i = 0; i < bilder.size(); ++i)
        einstellungen.WertSetzen("Bild" + std::to_string(i + 1), std::string(programmPfad) + "animator/" + bilder[i]);
}

void setzeStilMixe(const EditionProfile& profil, std::string_view basisPfad, Einstellungen& einstellungen,
                   MixEinstellungen& mix)
{
    if (!profil.IstSE2) return;
    const char* stile[] = {"Dance", "HipHop", "Techno", "House", "Drum'N'Bass"};
    // The index ties style number to file: style 3 gets basisPfad + "mix/Techno.mix". basisPfad
    // needs its trailing "/" as well.
    for (int i = 0; i < 5; ++i)
        einstellungen.WertVorgeben("MixStyle" + std::to_string(i + 1),
                                   std::string(basisPfad) + "mix/" + stile[i] + ".mix");
    mix.MixWertVorgeben("Style", "1");
}

// With 16 tracks the bounds are 16, 17 and 49; as they are inclusive, an array needs one element
// more than its bound.
ArrayGrenzen arrayGrenzen(const EditionProfile& profil)
{
    ArrayGrenzen g;
    g.Spuren = profil.SpurZahl;
    g.SpurSoloStumm = profil.SpurZahl + 1;
    g.SpurPan = profil.SpurZahl + 33;
    g.Katalog = profil.MaxSamples;
    return g;
}

}  // namespace zelo
