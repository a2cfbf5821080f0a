#include "screen/laden.h"

#include <exception>

#include "screen/constants_file.h"
#include "screen/data_file.h"
#include "screen/objekte.h"
#include "screen/temp_files.h"
#include "base/platform.h"

namespace zelo {

namespace {

// Every step of Laden is guarded: a failing one is skipped and the next one runs.
template <typename F>
void schritt(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

void setZustand(ObjektTabelle& objekte, int nummer, int zustand)
{
    if (SeitenObjekt* o = objekte.objekt(nummer)) o->Zustand = zustand;
}

std::filesystem::path found(const std::filesystem::path& folder, const std::string& name)
{
    return findDataFile(folder, name).value_or(folder / name);
}

}  // namespace

void ladeTexteFuerStart(TextTabellen& texte, const std::filesystem::path& programmPfad, const EditionProfile& profile)
{
    texte.setText(2, "Zelo");  // the language file may replace it
    schritt([&] { readKeyTable(readDataFile(programmPfad, "k6inf"), texte.TextNummern); });
    schritt([&] { readLanguageFirstPass(readDataFile(programmPfad, profile.SprachDatei), texte); });
}

void Laden(ScreenData& data, const LadenEingabe& eingabe, const DataMessageSink& sink, const LadenHooks& hooks)
{
    const auto& pfad = eingabe.programmPfad;
    const auto& profile = eingabe.profile;
    data.layout = eingabe.layout;

    // 1-2: the six temporary files in the private folder; the quantisation labels.
    schritt([&] {
        data.tempOrdner = eingabe.tempOrdner.empty() ? privaterTempOrdner() : eingabe.tempOrdner;
        if (!data.tempOrdner.empty()) data.TempDateien = tempDateien(data.tempOrdner);
    });
    data.texte.RasterTexte = rasterTexte();

    // 3: initial selections.
    data.start.aktuelleSoundgruppe = obj::B_Gruppe0;
    data.start.aktuelleDrumgruppe = obj::B_DrumGruppe0;
    for (int n : {obj::B_AnimTaste0, obj::B_AnimTaste14, obj::B_AnimTaste7}) setZustand(data.objekte, n, 2);
    if (profile.IstBrixa3 || profile.IstBrixa4) {
        setZustand(data.objekte, obj::B_AnimBild0, 1);
    } else {
        setZustand(data.objekte, obj::B_Transpose12, 1);
        setZustand(data.objekte, obj::B_TransposeLed12, 1);
    }

    // 4: start values of the time stretch, the mix, the arrangement view, the first activation.
    data.start.stretchQuellTempo = profile.Tempo;
    data.start.stretchZielTempo = profile.Tempo;
    data.start.mixTempo = profile.Tempo;
    data.start.sichtbareTakte = 22;
    data.start.gesamtTakte = 999;
    data.start.ersteAktivierungAusstehend = true;

    // 5: pointer pictures, hourglass.
    schritt([&] {
        if (hooks.zeigerLaden) {
            const std::filesystem::path grafik = data.layout.GrafikPfad;
            hooks.zeigerLaden(found(grafik, "null.cur"), found(grafik, "erase.cur"));
        }
    });
    schritt([&] { if (hooks.mausWarten) hooks.mausWarten(); });

    // 6: fonts; the help picture box takes slot 2 of the current layout (its size only when 2 or more).
    schritt([&] { readFontsFile(readDataFile(pfad, "fonts"), data.schriften, data.objekte, sink); });
    data.start.hilfeSchrift = data.schriften.schrift(2, data.layout.LayoutIndex);
    if (data.start.hilfeSchrift.Groesse < 2) data.start.hilfeSchrift.Groesse = 0;

    // 7-9: constants, page file, the two extra pictures of Zelo Special Edition2.
    schritt([&] { readConstantsFile(readDataFile(pfad, "pkonst"), data.objekte, sink); });
    schritt([&] { if (hooks.seitenDatei) hooks.seitenDatei(data, sink); });
    if (profile.IstSE2 && hooks.bildLaden) {
        schritt([&] { hooks.bildLaden(data, "zelo22"); });
        schritt([&] { hooks.bildLaden(data, "zelo23"); });
    }

    // 10: key table again and the second pass over the language file.
    schritt([&] { readKeyTable(readDataFile(pfad, "k6inf"), data.texte.TextNummern); });
    schritt([&] {
        readLanguageSecondPass(readDataFile(pfad, profile.SprachDatei), data.texte, data.objekte, hooks.dlgSetKey);
    });

    // 11-12: sound data drive; logging when the marker file exists.
    schritt([&] { if (hooks.soundLaufwerk) hooks.soundLaufwerk(); });
    schritt([&] {
        data.start.logAktiv = findDataFile(pfad, "qzlog").has_value();
        if (data.start.logAktiv && hooks.logSchreiben) hooks.logSchreiben("Programmstart");
    });

    // 13: layout file of the current width.
    schritt([&] {
        const std::string name = layoutFileName(data.layout.LayoutBreite);
        readLayoutFile(readDataFile(pfad, name), name, data.layout.Umrechnungsfaktor, data.objekte, sink);
    });

    // 14: arrangement geometry from P_Mass; the quick-control margin.
    if (const SeitenObjekt* spur = data.objekte.objekt(obj::P_Mass)) {
        data.start.spurHoehe = spur->Koordinaten[Hoehe];
        data.start.taktBreite = spur->Koordinaten[Breite];
    }
    data.start.QAbstand = (data.layout.Umrechnungsfaktor * 8) / 40;

    // 15-16: mixer channels centred; window caption.
    if (hooks.mixerKanal)
        for (int kanal = 0; kanal <= 32; ++kanal) schritt([&] { hooks.mixerKanal(kanal, 128, 20000); });
    schritt([&] { if (hooks.fensterTitel) hooks.fensterTitel(data.texte.text(2)); });

    // 17: the version in the help text of H_Info.
    if (SeitenObjekt* info = data.objekte.objekt(obj::H_Info))
        info->Text += (profile.IstNorvik || profile.IstSE2) ? "  v. 1.0" : "  v. 1.1";
}

}  // namespace zelo
