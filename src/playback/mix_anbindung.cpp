// The screen's entry points for the mix commands, the export, the menus and the help window.
#include "playback/mix_anbindung.h"

#include <QWidget>

#include <memory>

#include "base/text.h"
#include "screen/objekte.h"
#include "drums/drum_dienst.h"
#include "studios/studio_dienst.h"

namespace zelo {

namespace {

// Calls a hook if it is set and does nothing otherwise, so callers need no test of their own. A
// result of the hook is dropped.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

// The disk and web menu buttons, the help button and the load, save and export keys.
class MixTeil final : public BildschirmTeil {
public:
    MixTeil(Bildschirm& b, MixAnbindung& a) : b(b), a(a) {}

    // True means the click is used up; for any other button the answer is false and nothing has
    // been changed. Each branch ends by drawing its button passive again, since the menu or window
    // it opened does not do so here.
    bool befehl(Teil t, int onr, const Klick& k) override
    {
        if (t == Teil::Menue && onr == obj::B_Disk) {
            rufe(b.hooks.AllStop, std::string("Normal"));
            b.z.DialogOffen = true;
            const LayoutZustand& l = b.data.layout;
            QMenu* menue = a.menues.DiskMenue(kMenueDisk, k.x + l.OffsetX, k.y + l.OffsetY, a.fenster);
            b.blenden.Plotpassiv(obj::B_Disk);
            // The menu does not block: the window comes to the front when it closes. Raised
            // while the menu is open, it would cover the menu.
            if (a.fenster && menue)
                QObject::connect(menue, &QMenu::aboutToHide, a.fenster, [f = a.fenster] { f->raise(); });
            return true;
        }
        if (t == Teil::Menue && onr == obj::B_Web) {
            // With IstSE2 there is no menu to choose from: entry 1 of the web menu is started
            // directly through the same actions.
            if (b.edition.IstSE2) presetstart(kMenueWeb, 1, a.menues.aktionen, b.data.texte);
            else a.menues.DiskMenue(kMenueWeb, k.x + b.data.layout.OffsetX, k.y + b.data.layout.OffsetY, a.fenster);
            b.blenden.Plotpassiv(obj::B_Web);
            return true;
        }
        if (t == Teil::Hilfe && onr == obj::B_Hilfe) {
            rufe(b.hooks.AllStop, std::string("Normal"));
            a.HilfeBefehl();
            b.blenden.Plotpassiv(obj::B_Hilfe);
            return true;
        }
        return false;
    }

    // True means the key was taken, even if the user then cancels the dialog. Import is left to
    // the default on purpose: false lets it travel on to the part registered under
    // TeilRang::Import.
    bool taste(TastenAktion aktion) override
    {
        switch (aktion) {
        case TastenAktion::Laden: a.befehle.MixLadenBefehl(); return true;
        case TastenAktion::Speichern: a.befehle.MixSpeichernBefehl(); return true;
        case TastenAktion::Export: a.ExportBefehl(); return true;
        default: return false;
        }
    }

private:
    Bildschirm& b;
    MixAnbindung& a;
};

}  // namespace

// The references are kept, so all five objects must outlive this one. The callbacks are still
// empty here; installiereMixBefehle fills them.
MixAnbindung::MixAnbindung(Bildschirm& bs, MixBefehle& bf, Wiedergabe& wg, MixBefehlZustand& z, MixDienste& d)
    : b(bs), befehle(bf), w(wg), zustand(z), dienste(d), menues(bs.data.texte, bs.edition.IstSE2),
      dialoge(bs.data.texte)
{
}

// Returns as soon as the render has started; on Laeuft the playback ticks carry it on. Before
// installiereMixBefehle has set the dialog, WaveExport ends as Abgebrochen.
ExportStart MixAnbindung::ExportBefehl() { return WaveExport(w, export_); }

void MixAnbindung::HilfeBefehl()
{
    // Substitutes for when no flag or settings were supplied; whatever is changed in them is gone
    // after this call.
    bool lokal = false;
    Einstellungen ohne;
    HilfeZeigen(b.data.texte, quickHilfe ? *quickHilfe : lokal, einstellungen ? *einstellungen : ohne, hilfe,
                hilfeZeigen, fenster);
}

// Set a.fenster before calling this: the dialogs' parent is copied from it here, while the menus
// read it at each click. The callbacks hold references to `a` and `b`, so both must outlive them.
void installiereMixBefehle(Bildschirm& b, MixAnbindung& a)
{
    MixDienste& d = a.dienste;
    d.LadeDialog = [&a](const std::string& ordner) { return a.dialoge.mixLaden(ordner); };
    // A cancelled dialog is passed on as nullopt. Folder and file name are joined without a
    // separator, so v.ordner has to bring its own.
    d.SpeicherDialog = [&a](const SpeicherVorgabe& v) -> std::optional<SpeicherWahl> {
        const auto f = a.dialoge.mixSpeichern(v.ordner, {v.ordner + v.dateiName, v.songName, v.komponist, false});
        if (!f) return std::nullopt;
        return SpeicherWahl{f->pfad, f->songName, f->komponist, f->mitWaves};
    };
    d.Text = [&b](int slot) { return b.data.text(slot); };
    d.MixAnzeige = [&b](const std::string& t) { b.Textanzeige("Mix", t, 0); };
    d.StatusAnzeige = [&b](const std::string& t) { b.Textanzeige("Status", t, 0); };
    d.Zeiger = [&b](bool warten) { rufe(b.hooks.zeiger, std::string(warten ? "warten" : "normal")); };
    // A stop function that is already set is kept, unlike the other services above, which are
    // overwritten.
    if (!d.AllStop) d.AllStop = [&b] { rufe(b.hooks.AllStop, std::string("Normal")); };

    b.hooks.mixName = [&a] { return a.zustand.MixName; };
    // The earlier hook is copied and runs first, so the upper-case mix name written afterwards is
    // the one that stays in the field.
    auto vorigerMix = a.w.hooks.StatusMixName;
    a.w.hooks.StatusMixName = [&a, &b, vorigerMix] {
        if (vorigerMix) vorigerMix();
        b.Textanzeige("Mix", toUpperAscii(a.zustand.MixName), 0);
    };

    a.export_.Dialog = [&a](std::int64_t mb, const std::string& ordner) { return a.dialoge.waveExport(mb, ordner); };
    a.dialoge.eltern = a.fenster;
    // Takes back the DialogOffen flag that a click on the disk button sets, and brings the main
    // window to the front again.
    a.dialoge.nachDialog = [&a, &b] {
        b.z.DialogOffen = false;
        a.w.engine().RWaveParam(50, 0);
        if (a.fenster) {
            a.fenster->raise();
            a.fenster->activateWindow();
        }
    };

    MenueAktionen& m = a.menues.aktionen;
    // Every menu entry first clears the drum machine's held keys; the video export is the animator's.
    m.drumTastenLoeschen = [&d] {
        // Looked up at each call, so a drum machine attached after this wiring is still found;
        // without one the entry does nothing here.
        if (d.subsysteme.drums) d.subsysteme.drums->DrumTastenLoeschen();
    };
    m.aviExport = [&d] {
        if (d.subsysteme.studios) d.subsysteme.studios->AviExport();
    };
    m.mixLaden = [&a] { a.befehle.MixLadenBefehl(); };
    m.mixSpeichern = [&a] { a.befehle.MixSpeichernBefehl(); };
    m.waveExport = [&a] { a.ExportBefehl(); };
    // The import entry is the import key of the parts after the mix commands.
    m.waveImport = [&b] { b.teile.taste(TastenAktion::Import, TeilRang::MixBefehle); };
    m.archivOeffnen = [&b] {
        rufe(b.hooks.AllStop, std::string("Normal"));
        b.StudioFenster("archiv on");
    };
    m.webKnopfPassiv = [&b] {
        // The state is reset before the button is redrawn.
        b.setZustand(obj::B_Web, 0);
        b.blenden.Plotpassiv(obj::B_Web);
    };

    // The part itself belongs to b.teile; `a` keeps the connection to it.
    a.bildschirmTeil = b.teile.anmelden(TeilRang::MixBefehle, std::make_unique<MixTeil>(b, a));
}

}  // namespace zelo
