// The studios in the running program: the animator (its scene, window and takes named after
// the mix) and the video export (its dialog, the wave pass of the export, its messages).
#include "shell/application.h"

#include <QFileDialog>

#include "base/platform.h"
#include "controls/regler_steuerung.h"
#include "effects/ansicht/effekte.h"
#include "playback/export.h"
#include "playback/mix_befehle.h"
#include "screen/bildschirm.h"
#include "shell/main_window.h"
#include "studios/studios.h"
#include "studios/video/video_dialog.h"

namespace zelo {

void ZeloApp::studiosVerbinden(Anwendungszustand& d)
{
    // Studios handed in before (a test's double) stay the ones every part calls.
    if (subsysteme.studios) return;
    studios_ = std::make_unique<studios::Studios>();
    studios::Studios& s = *studios_;
    MixBefehlZustand& mz = d.mixZustand;

    studios::AnimatorKontext k;
    k.programmPfad = programmOrdner + "/";
    k.profil = &profil;
    k.einstellungen = &einstellungen;
    k.animNamen = [&mz] {
        auto [a, b] = AnimDateien(mz.AnimatorPfad, mz.MixName);
        mz.AnimTemp = a;
        mz.AnimTemp2 = b;
        return std::pair{a, b};
    };
    k.animDateien = [&mz, namen = k.animNamen] {
        if (mz.AnimTemp.empty()) return namen();
        return std::pair{mz.AnimTemp, mz.AnimTemp2};
    };
    k.mixStamm = [&mz] { return AnimDateien(mz.AnimatorPfad, mz.MixName).first; };
    k.startVersatzNull = [&d] { d.play.StartVersatz = 0; };
    k.ausgabewerte = [this] { return std::pair{int(endstufe->animatorValue1()), int(endstufe->animatorValue2())}; };
    k.reglerSetzen = [&d](int onr, int wert) {
        if (d.regler) d.regler->reglerSetzen(onr, wert);
    };
    k.animatorLesen = d.regler ? &d.regler->z.AnimatorLesen : nullptr;
    k.bildDialog = [this](const std::string& titel, const std::string& filter) {
        const QString f = QString::fromStdString(filter).section('|', 0, 0);
        return QFileDialog::getOpenFileName(fenster.get(), QString::fromStdString(titel), {}, f).toStdString();
    };
    s.animatorEinrichten(*bildschirm, std::move(k), fenster.get());
    if (effekte_) effekte_->animatorFenster = [&s](const std::string& befehl) { s.AnimatorFenster(befehl); };

    studios::VideoDienste v;
    v.Dialog = [this, &d](const studios::VideoVorgabe& vorgabe) {
        return studios::VideoDialogZeigen(fenster.get(), vorgabe, d.play.ExportOrdner);
    };
    v.WelleRendern = [&d](const std::string& wave, const std::function<bool(int)>& weiter, bool& gemeldet) {
        ExportDienste e;
        e.Dialog = [wave](std::int64_t, const std::string&) { return wave; };
        const std::string ordnerVorher = d.play.ExportOrdner;
        d.play.VideoModus = true;
        const ExportStart start = WaveExport(d.wiedergabe, e);
        d.play.ExportOrdner = ordnerVorher;
        gemeldet = start == ExportStart::KeinPlatz || start == ExportStart::NichtSchreibbar;
        bool ok = false;
        if (start == ExportStart::Laeuft) {
            ok = RenderBisEnde(d.wiedergabe, [&](std::int64_t fertig, std::int64_t alle) {
                if (!weiter(alle > 0 ? int(fertig * 1000 / alle) : 0) && d.play.RenderModus) d.wiedergabe.AllStop("Normal");
            });
        }
        d.play.VideoModus = false;
        return ok;
    };
    v.Zeiger = [&d](bool warten) {
        if (d.wiedergabe.hooks.Zeiger) d.wiedergabe.hooks.Zeiger(warten);
    };
    v.Vorbereiten = [&s, &mz, this] {
        studios::Animator& a = s.animator();
        const std::string stamm = AnimDateien(mz.AnimatorPfad, mz.MixName).first;
        a.DateiSetzen(stamm);
        a.Ausgabewerte(endstufe->animatorValue1(), endstufe->animatorValue2());
        a.DateiSetzen(stamm);
        s.AnimatorFenster("animator init");
    };
    v.Beenden = [&s, this] {
        s.AnimatorFenster("animator off");
        // Exported from the animator scene: its window comes back over its area.
        if (bildschirm->SzeneAktiv(szene::Animator)) s.AnimatorFenster("animator on");
    };
    v.sprachText = [this](const std::string& key) { return bildschirm->data.textByKey(key); };
    v.meldungen = &d.wiedergabe.meldungen();
    v.eltern = fenster.get();
    v.tempOrdner = privaterTempOrdner().string();
    s.videoEinrichten(std::move(v));
    subsysteme.studios = studios_.get();
}

}  // namespace zelo
