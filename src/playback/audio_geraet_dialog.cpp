/*
 * Fills five linked combo boxes from the device list and the stored choice, and turns them back
 * into an AudioWahl on demand. The host box filters the two device boxes, and the whole choice
 * decides which rates are listed, so filling runs from host to devices to rates, both at
 * construction and after a change. OK stores the choice in the settings; audioGeraetWaehlen then
 * passes it to the engine and reopens the output if nothing plays.
 */
#include "playback/audio_geraet_dialog.h"

#include "engine/engine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QStandardItemModel>

#include <algorithm>

namespace zelo {

namespace {

// Rates worth asking a device about; the engine renders only kEngineRate.
constexpr int kEngineRate = 44100;
const std::vector<int> kRatenKandidaten{44100, 48000, 88200, 96000};

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QComboBox* c) { return c->currentData().toString().toStdString(); }

// A value that is not in the list selects entry 0, so a stored device that is gone shows as the
// default device.
void waehle(QComboBox* c, const QVariant& wert)
{
    const int i = c->findData(wert);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

}  // namespace

AudioGeraetDialog::AudioGeraetDialog(std::vector<AudioGeraet> geraete, Einstellungen& einstellungen, QWidget* eltern,
                                     RatenFn raten)
    : QDialog(eltern), geraete_(std::move(geraete)), einstellungen_(einstellungen), raten_(std::move(raten))
{
    if (!raten_) raten_ = [](const AudioWahl& w) { return geraetRaten(w, false, kRatenKandidaten); };
    setWindowTitle(tr("Audio device"));
    const AudioWahl w = audioWahlLesen(einstellungen_);

    host = new QComboBox(this);
    ausgang = new QComboBox(this);
    eingang = new QComboBox(this);
    puffer = new QComboBox(this);
    rate = new QComboBox(this);

    host->addItem(tr("Default"), QString());
    // Each host API is listed once, in the order of its first device.
    std::vector<std::string> hosts;
    for (const AudioGeraet& g : geraete_)
        if (std::find(hosts.begin(), hosts.end(), g.hostApi) == hosts.end()) hosts.push_back(g.hostApi);
    for (const auto& h : hosts) host->addItem(q(h), q(h));
    waehle(host, q(w.hostApi));
    // Needs the host already selected, because it filters by the host box. The signals are
    // connected only further down, so this first filling triggers no handler.
    geraeteFuellen(w);

    for (int p : kAudioPuffer) puffer->addItem(tr("%1 frames").arg(p), p);
    waehle(puffer, w.puffer);
    ratenFuellen(w.rate);

    // Device names belong to a host, so a new host starts with both devices at their default. The
    // rates are refilled by hand because geraeteFuellen blocks the output box's signal.
    connect(host, &QComboBox::currentIndexChanged, this, [this] {
        geraeteFuellen(AudioWahl{s(host), {}, {}, 0, 0});
        ratenFuellen(kEngineRate);
    });
    connect(ausgang, &QComboBox::currentIndexChanged, this, [this] { ratenFuellen(rate->currentData().toInt()); });

    auto* form = new QFormLayout(this);
    form->addRow(tr("Host API"), host);
    form->addRow(tr("Output"), ausgang);
    form->addRow(tr("Input"), eingang);
    form->addRow(tr("Buffer size"), puffer);
    form->addRow(tr("Sample rate"), rate);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(knoepfe);
}

void AudioGeraetDialog::geraeteFuellen(const AudioWahl& w)
{
    // Without the blocker, clearing and refilling the output box would run ratenFuellen on
    // half-filled boxes. The input box has no handler and needs no blocker.
    const QSignalBlocker sperre(ausgang);
    ausgang->clear();
    eingang->clear();
    ausgang->addItem(tr("Default device"), QString());
    eingang->addItem(tr("Default device"), QString());
    const std::string h = s(host);
    // The engine plays and records stereo: devices with fewer channels are left out.
    for (const AudioGeraet& g : geraete_) {
        // An empty host is the "Default" entry and lets the devices of every host through.
        if (!h.empty() && g.hostApi != h) continue;
        if (g.ausgaenge >= 2) ausgang->addItem(q(g.name), q(g.name));
        if (g.eingaenge >= 2) eingang->addItem(q(g.name), q(g.name));
    }
    waehle(ausgang, q(w.ausgang));
    waehle(eingang, q(w.eingang));
}

void AudioGeraetDialog::ratenFuellen(int gewaehlt)
{
    rate->clear();
    // The rate box is empty at this point, so wahl() passes on AudioWahl's own default rate.
    std::vector<int> raten = raten_(wahl());
    // The engine's rate is listed even if the device does not report it, so one entry can always
    // be selected: 48000 and 96000 become 44100, 48000 and 96000, the last two greyed out.
    if (std::find(raten.begin(), raten.end(), kEngineRate) == raten.end()) raten.insert(raten.begin(), kEngineRate);
    auto* modell = qobject_cast<QStandardItemModel*>(rate->model());
    for (int r : raten) {
        rate->addItem(tr("%1 Hz").arg(r), r);
        // The mix is rendered at one rate only; the others are shown as what the device could do.
        if (r != kEngineRate && modell) modell->item(rate->count() - 1)->setEnabled(false);
    }
    // Either branch ends at the engine's rate: a stored 48000 is shown as 44100.
    waehle(rate, gewaehlt == kEngineRate ? gewaehlt : kEngineRate);
}

// Also called while the constructor is still filling the boxes; an empty buffer or rate box then
// yields AudioWahl's default value.
AudioWahl AudioGeraetDialog::wahl() const
{
    AudioWahl w;
    w.hostApi = s(host);
    w.ausgang = s(ausgang);
    w.eingang = s(eingang);
    w.puffer = puffer->count() ? puffer->currentData().toInt() : w.puffer;
    w.rate = rate->count() ? rate->currentData().toInt() : w.rate;
    return w;
}

// accept() and reject() both end here, so this is the one place that stores the choice, before the
// dialog closes.
void AudioGeraetDialog::done(int ergebnis)
{
    if (ergebnis == QDialog::Accepted) audioWahlSchreiben(einstellungen_, wahl());
    QDialog::done(ergebnis);
}

void audioGeraetWaehlen(QWidget* eltern, Einstellungen& einstellungen, Engine& engine, bool spielt,
                        const std::function<void(const std::string&)>& meldung)
{
    AudioGeraetDialog d(geraeteAuflisten(), einstellungen, eltern);
    if (d.exec() != QDialog::Accepted) return;
    // The engine gets the choice even during playback, but the output is reopened only when
    // nothing plays, so a running sound is not cut off.
    engine.AudioWahlSetzen(d.wahl());
    if (spielt) return;
    engine.AusgabeNeuOeffnen();
    // Read after the reopening, so that it can report on the device just chosen.
    const std::string m = engine.GeraetMeldung();
    if (!m.empty() && meldung) meldung(m);
}

}  // namespace zelo
