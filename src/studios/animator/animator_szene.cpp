/*
 * Connects the scene's controls with the animator in both directions. Commands arrive through
 * AnimatorTeil in befehl, which lights the button and sends a key code, or hands recording,
 * playing and picture loading to AnimatorBefehl. AnimatorWerteLesen goes the other way and copies
 * the animator's state into the controls, with lesenLaeuft_ set so that nothing is echoed back as
 * a key. Recording hangs on AnimatorAufnahme: it must be true before AnimatorStart and still true
 * when AnimatorStop runs, since both do their file work only then.
 */
#include "studios/animator/animator_szene.h"

#include <filesystem>

#include "base/edition.h"
#include "base/settings_store.h"
#include "base/text.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"
#include "studios/animator/animator.h"
#include "studios/animator/animator_fenster.h"

namespace zelo::studios {

namespace fs = std::filesystem;

namespace {
constexpr int kZaehlt = 10;  // a take file shorter than this holds nothing

// The default minimum of one byte makes an empty file count as missing.
bool istDatei(const std::string& p, std::uintmax_t mindestens = 1)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) >= mindestens;
}

// The error code overload keeps a missing file from throwing; callers carry on either way.
void loeschen(const std::string& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

// Adapter between the screen's command dispatch and the scene. It takes only commands addressed to
// the animator and holds a plain reference, so the scene must outlive it.
class AnimatorTeil : public BildschirmTeil {
public:
    explicit AnimatorTeil(AnimatorSzene& s) : s_(s) {}
    bool befehl(Teil teil, int onr, const Klick&) override { return teil == Teil::Animator && s_.befehl(onr); }

private:
    AnimatorSzene& s_;
};
}  // namespace

AnimatorSzene::AnimatorSzene(Bildschirm& b, Animator& animator, AnimatorKontext kontext, QWidget* eltern)
    : b_(b), a_(animator), k_(std::move(kontext)), eltern_(eltern)
{
}

// The pointer turns null when the parent has already deleted the window, and deleting null does
// nothing.
AnimatorSzene::~AnimatorSzene() { delete fenster_.data(); }

// Pictures 1 to 5 normally sit on the keys U, I, G, H, J. Pictures above 5, and all of them in the
// two named editions, get 111 + k plus the profile's offset: picture 6 with offset 0 is code 117.
// k must be at least 1, as the string is indexed with k - 1.
int AnimatorSzene::bildCode(int k) const
{
    const EditionProfile* p = k_.profil;
    const int versatz = p ? p->AnimatorBildVersatz : 0;
    if (k > 5 || (p && (p->IstCalvo || p->IstNorvik))) return 111 + k + versatz;
    return "UIGHJ"[k - 1];
}

// Keeps two flags in step: the scene's own, which holds back keys, and the optional shared one
// behind the context's pointer.
void AnimatorSzene::lesen(bool an)
{
    lesenLaeuft_ = an;
    if (k_.animatorLesen) *k_.animatorLesen = an;
}

// Hands the animator its visuals, style folders and stored pictures, then selects the first style.
// StudioFenster runs it only while AnimatorAktiv is false, so a later "animator on" does not
// repeat it.
void AnimatorSzene::einrichten()
{
    const EditionProfile* p = k_.profil;
    const bool zwei = p && (p->IstCalvo || p->IstNorvik || p->IstBrixa4);
    a_.Visuals(k_.programmPfad + (zwei ? "visuals2" : "visuals"), zwei ? "calvo" : "brixa3");
    const std::pair<char, const char*> ordner[] = {{'X', "red_room"},    {'C', "frozen_land"}, {'V', "green_sea"},
                                                   {'B', "high_noon"},   {'N', "dark_forest"}, {'M', "terra_nova"},
                                                   {'-', "1coral_reef"}};
    for (const auto& [taste, name] : ordner) a_.OrdnerSetzen(k_.programmPfad + "animator/" + name, taste);
    const int bilder = p && (p->IstCalvo || p->IstNorvik) ? 8 : 5;
    for (int k = 1; k <= bilder; ++k)
        if (k_.einstellungen) a_.BildSetzen(k_.einstellungen->WertLesen("bild" + std::to_string(k)), bildCode(k));
    a_.Taste('X');
}

// "animator init" prepares without showing anything; "animator on" also prepares if that has not
// happened yet. Commands are compared without regard to case, and unknown ones change nothing.
void AnimatorSzene::StudioFenster(const std::string& befehl)
{
    const bool init = equalsIgnoreCase(befehl, "animator init"), an = equalsIgnoreCase(befehl, "animator on");
    if ((init || an) && !AnimatorAktiv) einrichten();
    if (an) {
        if (!fenster_) fenster_ = new AnimatorFenster(a_, eltern_);
        // Without this object in the current screen, the window keeps its earlier geometry.
        if (const SeitenObjekt* o = b_.objekt(obj::A_AnimFenster)) {
            const auto& k = o->Koordinaten;
            fenster_->setGeometry(k[ZielX] + b_.data.layout.OffsetX, k[ZielY] + b_.data.layout.OffsetY, k[Breite],
                                  k[Hoehe]);
        }
        fenster_->show();
        fenster_->raise();
        a_.Zuruecksetzen();
        if (k_.ausgabewerte) {
            const auto [w16, w19] = k_.ausgabewerte();
            a_.Ausgabewerte(w16, w19);
        }
        const std::string temp = k_.animDateien ? k_.animDateien().first : std::string();
        a_.DateiSetzen(temp);
        a_.Position(0);
        a_.Starten();
        // AnimatorAktiv is still false here on a first "on" without "init", because it is set only
        // after this block. Setting it earlier would skip this key.
        if (!AnimatorAktiv) a_.Taste('X');
        a_.DateiSetzen(temp);
        AnimatorGezeigt = true;
    }
    if (init || an) AnimatorAktiv = true;
    // The window is hidden, not deleted, and AnimatorAktiv stays true, so the next "on" reuses
    // both window and set-up.
    if (equalsIgnoreCase(befehl, "animator off") && AnimatorGezeigt) {
        AnimatorGezeigt = false;
        a_.Zuruecksetzen();
        if (fenster_) fenster_->hide();
    }
}

void AnimatorSzene::lampe()
{
    const std::string temp = k_.animDateien ? k_.animDateien().first : std::string();
    const bool da = !temp.empty() && istDatei(TakeDatei(temp));
    b_.setZustand(obj::A_AnimLampe, da ? 2 : 0);
    if (da) b_.blenden.Plotaktiv2(obj::A_AnimLampe);
    else b_.blenden.Plotpassiv(obj::A_AnimLampe);
}

// Sets the existing take aside as temp2 before recording over it, so that AnimatorStop can merge
// the two. A failed copy is ignored and recording starts anyway.
void AnimatorSzene::AnimatorStart()
{
    if (AnimatorAufnahme && k_.animDateien) {
        const auto [temp, temp2] = k_.animDateien();
        const std::string take = TakeDatei(temp);
        if (istDatei(take, kZaehlt)) {
            std::error_code ec;
            fs::copy_file(take, temp2, fs::copy_options::overwrite_existing, ec);
        }
        a_.Stoppen();
        a_.DateiSetzen(temp);
        a_.Aufnehmen(temp);
    }
    // Recording can also begin from PlayInit without a press on the button, so its state is
    // brought into line here. It is drawn only while the animator scene is showing.
    if (AnimatorAufnahme && b_.zustand(obj::B_AnimAufnahme) == 0) {
        b_.setZustand(obj::B_AnimAufnahme, 2);
        if (b_.SzeneAktiv(szene::Animator)) b_.blenden.Plotaktiv2(obj::B_AnimAufnahme);
    }
}

// Ends recording and merges the new take with the one set aside. The lamp is set after the merge,
// so it reflects the files as they then stand.
void AnimatorSzene::AnimatorStop()
{
    if (AnimatorAufnahme && k_.animDateien) {
        a_.Stoppen();
        a_.DateiSetzen("-");
        const auto [temp, temp2] = k_.animDateien();
        const std::string take = TakeDatei(temp), ergebnis = temp + "3";
        // The merge goes to a third file, and the take is removed only once that file exists and
        // is not empty. If no result appears, both the take and temp2 stay.
        if (istDatei(temp2) && istDatei(take)) {
            loeschen(ergebnis);
            a_.Mischen(take, temp2, ergebnis);
            if (istDatei(ergebnis)) {
                loeschen(take);
                std::error_code ec;
                fs::rename(ergebnis, take, ec);
                loeschen(temp2);
            }
        }
    }
    lampe();
    if (AnimatorAufnahme && b_.zustand(obj::B_AnimAufnahme) != 0) {
        b_.setZustand(obj::B_AnimAufnahme, 0);
        b_.blenden.Plotpassiv(obj::B_AnimAufnahme);
    }
    // While the start key is still running, the flag stays set, so the next PlayInit records
    // again.
    if (!(k_.startTasteLaeuft && k_.startTasteLaeuft())) AnimatorAufnahme = false;
}

// When recording, AnimatorStart has already set the file. Otherwise an active animator gets the
// current take before it is rewound and started.
void AnimatorSzene::PlayInit()
{
    if (AnimatorAufnahme) AnimatorStart();
    if (AnimatorAktiv && !AnimatorAufnahme && k_.animDateien) a_.DateiSetzen(k_.animDateien().first);
    a_.Position(0);
    a_.Starten();
}

void AnimatorSzene::Position(std::int32_t ms) { a_.Position(ms); }

// Mirrors the animator into the buttons and sliders. The reading flag spans the whole copy, since
// befehl is called in between and would otherwise send each key back to the animator.
void AnimatorSzene::AnimatorWerteLesen()
{
    lesen(true);
    if (a_.WerteDa()) {
        // The row numbers start at 1, hence the bases one below the first button: number 3 of the
        // first row lands on B_AnimTaste0 + 2.
        const std::pair<int, int> reihen[] = {{a_.Reihe1(), obj::B_AnimTaste0 - 1},
                                              {a_.Reihe2(), obj::B_AnimTaste7 - 1},
                                              {a_.Reihe3(), obj::B_AnimTaste14 - 1}};
        for (const auto& [nummer, basis] : reihen) {
            // Number 0 means no selection, and a button that is already lit needs no redraw.
            if (nummer <= 0 || b_.zustand(basis + nummer) != 0) continue;
            b_.setZustand(basis + nummer, 2);
            b_.blenden.Plotaktiv2(basis + nummer);
            // Goes through befehl for its radio call, which switches off the row's other buttons.
            befehl(basis + nummer);
        }
        const int f = a_.Schalter692();
        if (f >= 0 && f != b_.zustand(obj::B_AnimF)) {
            b_.setZustand(obj::B_AnimF, f == 1 ? 1 : 2);
            if (f == 1) b_.blenden.Plotaktiv2(obj::B_AnimF);
            else b_.blenden.Plotpassiv(obj::B_AnimF);
        }
        const int z = a_.Schalter717();
        // Compares on with on, because the button's state may be any non-zero number.
        if ((z == 0 || z == 1) && (b_.zustand(obj::B_AnimBlitz) != 0) != (z == 1)) {
            b_.setZustand(obj::B_AnimBlitz, z);
            if (z) b_.blenden.Plotaktiv2(obj::B_AnimBlitz);
            else b_.blenden.Plotpassiv(obj::B_AnimBlitz);
        }
        const std::pair<int, int> regler[] = {{a_.Wert1(), obj::R_AnimWert1}, {a_.Wert2(), obj::R_AnimWert2}};
        for (const auto& [v, onr] : regler) {
            if (v < 0) continue;
            // The slider runs against the value: 0 becomes 32767, 250 becomes 24575 and 1000
            // becomes 0.
            const int wert = int(std::lround(32767 - v * 32.767));
            // The state is stored even when another scene is showing; the visible slider is moved
            // only in the animator scene.
            b_.setZustand(onr, wert);
            if (b_.SzeneAktiv(szene::Animator) && k_.reglerSetzen) k_.reglerSetzen(onr, wert);
        }
    }
    lesen(false);
}

// Walks the whole row, so exactly the button onr ends up lit. It relies on the row's object
// numbers being consecutive.
void AnimatorSzene::radio(int onr, int erster, int letzter)
{
    for (int k = erster; k <= letzter; ++k) {
        b_.setZustand(k, k == onr ? 1 : 0);
        if (k == onr) b_.blenden.Plotaktiv2(k);
        else b_.blenden.Plotpassiv(k);
    }
}

// Handles the commands that are more than a key. befehl is its caller here and has already sorted
// out which object numbers belong to it.
void AnimatorSzene::AnimatorBefehl(int n)
{
    const bool laden = (n >= obj::B_BildLaden0 && n <= obj::B_BildLaden4) || (n >= obj::B_DfxildLaden5 && n <= obj::B_DfxildLaden7);
    if (laden) {
        // Two number ranges form one picture count: B_BildLaden0 to 4 give 1 to 5, B_DfxildLaden5
        // to 7 give 6 to 8.
        const int k = n <= obj::B_BildLaden4 ? n - obj::B_BildLaden0 + 1 : n - obj::B_DfxildLaden5 + 6;
        const std::string pfad = k_.bildDialog ? k_.bildDialog(b_.data.textByKey("A_LOAD_BMP_TITLE"),
                                                                b_.data.textByKey("A_FILTER_BMP"))
                                               : std::string();
        // A cancelled dialog returns an empty path, which leaves name and setting untouched. The
        // load button is released below in either case.
        if (pfad.size() > 3) {
            b_.Textanzeige("BildNamen", fs::path(pfad).filename().string(), k - 1);
            if (k_.einstellungen) k_.einstellungen->WertSetzen("Bild" + std::to_string(k), pfad);
        }
        b_.setZustand(n, 0);
        b_.blenden.Plotpassiv(n);
        return;
    }
    switch (n) {
    case obj::B_AnimBlitz:
        if (!lesenLaeuft_) a_.Taste('Z');
        return;
    case obj::B_AnimPlay: {
        if (b_.zustand(obj::B_AnimAufnahme) != 0) {
            // The take recorded so far is kept and merged like at any other end of recording.
            AnimatorStop();
            // AnimatorStop may leave the flag set while the start key runs, so it is cleared here.
            // Clearing it before that call would skip the merge.
            AnimatorAufnahme = false;
            a_.Stoppen();
            b_.setZustand(obj::B_AnimAufnahme, 0);
            b_.blenden.Plotpassiv(obj::B_AnimAufnahme);
        }
        const std::string stamm = k_.mixStamm ? k_.mixStamm() : std::string();
        if (!lesenLaeuft_) {
            a_.DateiSetzen(stamm);
            a_.Abspielen();
        }
        // Here the lamp stands for an animation saved under the mix's name, whereas lampe looks at
        // the temporary take.
        const bool da = a_.AnimationDa(stamm);
        b_.setZustand(obj::A_AnimLampe, da ? 2 : 0);
        if (da) b_.blenden.Plotaktiv2(obj::A_AnimLampe);
        else b_.blenden.Plotpassiv(obj::A_AnimLampe);
        return;
    }
    case obj::B_AnimAufnahme:
        // The state read here is the one after the press: non-zero means recording was switched
        // on.
        if (b_.zustand(obj::B_AnimAufnahme) != 0) {
            if (k_.startVersatzNull) k_.startVersatzNull();
            AnimatorAufnahme = true;
            // Removes the older copy first. AnimatorStart makes a new one only if a take exists,
            // and a leftover would otherwise be merged in at the end.
            if (k_.animNamen) loeschen(k_.animNamen().second);
            AnimatorStart();
        } else {
            AnimatorStop();
            AnimatorAufnahme = false;
        }
        return;
    case obj::B_AnimAuto:
        a_.Befehl(-1);
        b_.setZustand(obj::B_AnimAuto, 0);
        b_.blenden.Plotpassiv(obj::B_AnimAuto);
        return;
    default:
        return;
    }
}

// Translates an object number into a key by its place in the row: B_AnimTaste0 + 2 is 'E'. The
// result tells the caller whether the number belonged to the animator.
bool AnimatorSzene::befehl(int onr)
{
    static const char kReihe1[] = "QWERASD", kReihe2[] = "XCVBNM-";
    // Buttons still change while the animator's values are being read, but no key goes out.
    auto taste = [this](int code) {
        if (!lesenLaeuft_) a_.Taste(code);
    };
    if (onr >= obj::B_AnimTaste0 && onr <= obj::B_AnimTaste6) {
        radio(onr, obj::B_AnimTaste0, obj::B_AnimTaste6);
        taste(kReihe1[onr - obj::B_AnimTaste0]);
    } else if (onr == obj::B_AnimF) {
        taste('F');
    } else if (onr >= obj::B_AnimTaste7 && onr <= obj::B_AnimTaste13) {
        radio(onr, obj::B_AnimTaste7, obj::B_AnimTaste13);
        taste(kReihe2[onr - obj::B_AnimTaste7]);
    } else if (onr >= obj::B_AnimTaste14 && onr <= obj::B_AnimTaste23) {
        radio(onr, obj::B_AnimTaste14, obj::B_AnimTaste23);
        // radio leaves the chosen button at 1; in the density row it stands at 2.
        b_.setZustand(onr, 2);
        // The first nine buttons send '1' to '9' and the tenth sends '0', as on a keyboard.
        taste(onr == obj::B_AnimTaste23 ? '0' : '1' + (onr - obj::B_AnimTaste14));
    } else if ((onr >= obj::B_AnimBild0 && onr <= obj::B_AnimBild4) || (onr >= obj::T_BildName0 && onr <= obj::T_BildName4) ||
               (onr >= obj::B_DfxnimBild5 && onr <= obj::B_DfxnimBild7) ||
               (onr >= obj::T_DfxildName5 && onr <= obj::T_DfxildName7)) {
        // A picture's button and its name field both call the same picture, numbered 1 to 8.
        int k = 0;
        if (onr >= obj::B_AnimBild0 && onr <= obj::B_AnimBild4) k = onr - obj::B_AnimBild0 + 1;
        else if (onr >= obj::T_BildName0 && onr <= obj::T_BildName4) k = onr - obj::T_BildName0 + 1;
        else if (onr >= obj::B_DfxnimBild5 && onr <= obj::B_DfxnimBild7) k = onr - obj::B_DfxnimBild5 + 6;
        else k = onr - obj::T_DfxildName5 + 6;
        if (!lesenLaeuft_) {
            // The path is read from the settings at each press, just before the key goes out.
            // Loading a picture only writes the setting and does not touch the animator.
            if (k_.einstellungen) a_.BildSetzen(k_.einstellungen->WertLesen("bild" + std::to_string(k)), bildCode(k));
            a_.Taste(bildCode(k));
        }
    } else if (onr == obj::B_AnimAufnahme || onr == obj::B_AnimPlay || onr == obj::B_AnimBlitz ||
               onr == obj::B_AnimAuto) {
        b_.blenden.BlendFertig();
        AnimatorBefehl(onr);
    } else if ((onr >= obj::B_BildLaden0 && onr <= obj::B_BildLaden4) ||
               (onr >= obj::B_DfxildLaden5 && onr <= obj::B_DfxildLaden7)) {
        AnimatorBefehl(onr);
    } else {
        return false;
    }
    return true;
}

// The scene keeps the registration, while the registered part refers back to the scene.
void installiereAnimator(Bildschirm& b, AnimatorSzene& s)
{
    s.bildschirmTeil = b.teile.anmelden(TeilRang::Animator, std::make_unique<AnimatorTeil>(s));
}

}  // namespace zelo::studios
