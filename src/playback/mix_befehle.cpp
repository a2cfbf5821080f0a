// The mix load and save commands and the refresh of engine and tempo after a load.
#include "playback/mix_befehle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "library/catalog.h"
#include "base/arith.h"
#include "base/text.h"
#include "drums/drum_dienst.h"
#include "studios/studio_dienst.h"

namespace zelo {

namespace fs = std::filesystem;

namespace {

// A service that is not set is skipped, so the commands also run when the caller has filled in
// just some of MixDienste.
template <typename F, typename... A>
void rufe(const F& f, A&&... a)
{
    if (f) f(std::forward<A>(a)...);
}

std::size_t letzterTrenner(const std::string& pfad) { return pfad.find_last_of("/\\"); }

bool systemBeschreibbar(const std::string& pfad)
{
    // Without O_CREAT or O_TRUNC the check changes nothing in the file. O_NOFOLLOW fails when the
    // last part of the path is a link, which then counts as not writable.
    const int fd = ::open(pfad.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

std::string MixDateiName(const std::string& pfad)
{
    const auto p = letzterTrenner(pfad);
    return p == std::string::npos ? pfad : pfad.substr(p + 1);
}

std::string MixOrdnerVon(const std::string& pfad)
{
    const auto p = letzterTrenner(pfad);
    return p == std::string::npos ? std::string() : pfad.substr(0, p + 1);
}

std::string MixEndung(const std::string& pfad)
{
    // "/a.b/song" becomes "/a.b/song.mix", while "song.v2" keeps its name.
    if (MixDateiName(pfad).find('.') != std::string::npos) return pfad;
    return pfad + ".mix";
}

std::pair<std::string, std::string> AnimDateien(const std::string& animatorPfad, const std::string& mixName)
{
    // The last four characters are cut whatever they are: "song.mix" gives "song" and "song2",
    // while "a.mix" leaves one letter and falls back to the shared names.
    const std::string stamm = mixName.size() > 4 ? mixName.substr(0, mixName.size() - 4) : std::string();
    if (stamm.size() < 2) return {animatorPfad + "animtemp", animatorPfad + "animtemp2"};
    return {animatorPfad + stamm, animatorPfad + stamm + "2"};
}

// Maps the tempo so that the edition's own tempo lands on pitch 6300 and slider 16384, the middle.
// With base 140, tempo 120 gives 0 and 0, and 160 gives 12600 and 32767. Only the slider is
// limited; the pitch may go below 0 or above 12600.
MixTempoWerte TempoAusMix(int tempo, int basis)
{
    MixTempoWerte w;
    std::int64_t regler = 0;
    if (basis == 140) {
        w.pitch = static_cast<int>(roundEven((double(tempo) * 12600.0 - 1512000.0) / 40.0));
        regler = roundEven((double(tempo) * 32767.0 - 3932040.0) / 40.0);
    } else {
        // A base of zero or less is taken as 140, which also keeps the division defined. Base 125
        // and tempo 125 give 44100 - 37800 = 6300.
        const int t = basis > 0 ? basis : 140;
        w.pitch = static_cast<int>(roundEven(double(tempo) * 44100.0 / t - 37800.0));
        regler = roundEven(double(w.pitch) * 32767.0 / 12600.0);
    }
    w.regler = static_cast<int>(std::clamp<std::int64_t>(regler, 0, 32767));
    return w;
}

std::string LeseQuelle(const std::string& pfad, const std::string& tempPfad,
                       const std::function<bool(const std::string&)>& beschreibbar, bool& kopie)
{
    kopie = false;
    std::error_code ec;
    const auto groesse = fs::file_size(pfad, ec);
    if (ec || groesse >= static_cast<std::uintmax_t>(kDirektLesenAb)) return pfad;
    const bool rw = beschreibbar ? beschreibbar(pfad) : systemBeschreibbar(pfad);
    if (rw) return pfad;
    const fs::path ziel = fs::path(tempPfad) / kLadeKopie;
    // A link or a stale copy of that name goes first; the copy is then made afresh.
    fs::remove(ziel, ec);
    fs::copy_file(pfad, ziel, fs::copy_options::overwrite_existing, ec);
    if (ec) return pfad;
    // MixLaden deletes the returned path when this is true, so it may stay set only together with
    // the path of the copy; otherwise the user's own mix would be removed.
    kopie = true;
    // On an error file_size returns the largest value, so the size test alone would let it
    // through; ec catches that case. A copy under 101 bytes is dropped and the original is read.
    if (fs::file_size(ziel, ec) < 101 || ec) {
        fs::remove(ziel, ec);
        kopie = false;
        return pfad;
    }
    return ziel.string();
}

bool SchreibTest(const std::string& pfad)
{
    std::string ordner = MixOrdnerVon(pfad);
    if (ordner.empty()) ordner = "./";
    static thread_local std::mt19937 zufall{std::random_device{}()};
    for (int versuch = 0; versuch < 8; ++versuch) {
        const std::string probe = ordner + ".zelo-probe-" + std::to_string(zufall());
        // O_EXCL fails on a name already taken, so the unlink below removes a file made here. A
        // taken name brings another random number, up to eight tries; other errors end the test at
        // once.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const std::int16_t wert = 1111;
        const unsigned char bytes[2] = {static_cast<unsigned char>(wert & 0xff), static_cast<unsigned char>(wert >> 8)};
        const bool ok = ::write(fd, bytes, 2) == 2;
        // Some file systems report a failed write only at close, so its result counts as well; the
        // probe is removed either way.
        const bool zu = ::close(fd) == 0;
        ::unlink(probe.c_str());
        return ok && zu;
    }
    return false;
}

std::string Getrimmt(const std::string& text)
{
    const char* leer = " \t\r\n";
    const auto a = text.find_first_not_of(leer);
    if (a == std::string::npos) return {};
    const auto b = text.find_last_not_of(leer);
    return text.substr(a, b - a + 1);
}

MixBefehle::MixBefehle(Song& song, MixKontext& kontext, Engine& engine, OutputStage& stufe, PlayZustand& play,
                       MixBefehlZustand& zustand, MixDienste& dienste)
    : song_(song), kontext_(kontext), engine_(engine), stufe_(stufe), play_(play), z_(zustand), d_(dienste)
{
}

// Derives the animator's file names from MixName, so callers set MixName first. The reset comes
// last, when the new names are in place.
void MixBefehle::AnimNamen()
{
    auto [a, b] = AnimDateien(z_.AnimatorPfad, z_.MixName);
    z_.AnimTemp = std::move(a);
    z_.AnimTemp2 = std::move(b);
    if (d_.subsysteme.studios) d_.subsysteme.studios->AnimatorReset();
}

void MixBefehle::MixLadenBefehl() { MixOeffnen(std::string()); }

// Asks about unsaved changes first, then takes datei or the dialog's answer and hands it to
// MixLaden through AktuelleDatei. That field is empty while the question and the dialog are up,
// and each way out without a loaded mix puts the old path back.
void MixBefehle::MixOeffnen(const std::string& datei)
{
    const std::string vorher = z_.AktuelleDatei;
    z_.AktuelleDatei.clear();
    if (song_.spuren.MixGeaendert) {
        Meldung m;
        m.prompt = {MeldungsTeil::Text(kTextUngespeichert)};
        m.titelSlot = 2;
        m.knoepfe = Meldung::Knoepfe::JaNein;
        m.symbol = Meldung::Symbol::Keins;
        if (kontext_.meldungen.Zeigen(m) != kMeldungJa) {
            z_.AktuelleDatei = vorher;
            return;
        }
    }
    const std::string wahl = !datei.empty() ? datei : d_.LadeDialog ? d_.LadeDialog(z_.MixOrdner) : std::string();
    if (wahl.empty()) {
        z_.AktuelleDatei = vorher;
        rufe(d_.Zeiger, false);
        return;
    }
    z_.AktuelleDatei = wahl;
    if (MixLaden("laden")) {
        z_.MixOrdner = MixOrdnerVon(z_.AktuelleDatei);
        if (kontext_.profil.IstSE2)
            kontext_.bib.einstellungen.WertSetzen("MixStyle" + std::to_string(kontext_.profil.StilNummer),
                                                  z_.AktuelleDatei);
    } else {
        z_.AktuelleDatei = vorher;
    }
    rufe(d_.Zeiger, false);
}

// Reads into a separate Song, takes it over on success, and then brings names, defaults, screens,
// mixer and tempo in line. The value of modus decides only whether the group lists are rebuilt,
// which "laden" does.
bool MixBefehle::MixLaden(const std::string& modus)
{
    std::string datei = z_.AktuelleDatei;
    // Anything from the first double quote on is cut off, so a path with a stray quote at its end
    // still opens.
    if (const auto q = datei.find('"'); q != std::string::npos) datei.erase(q);

    bool kopie = false;
    const std::string quelle = LeseQuelle(datei, z_.TempPfad, d_.Beschreibbar, kopie);
    // The mix is read beside the current one, which stays untouched when the file is unusable.
    Song neu(kontext_.profil);
    // An older file clears the arrangement first, which saves the undo state of the mix the
    // user had, not of the empty one being filled.
    const auto leeren = kontext_.VorDemLeeren;
    // The wrapper ignores the Song it is handed and passes song_ on. It holds its own copy of the
    // old hook, so replacing the hook here does not make it call itself.
    if (leeren) kontext_.VorDemLeeren = [this, leeren](Song&) { leeren(song_); };
    const bool ok = MixLesen(quelle, z_.ArbeitsPfad, neu, kontext_);
    // Put back before the result is looked at, so a failed load leaves no wrapper behind for the
    // next load to wrap again.
    kontext_.VorDemLeeren = leeren;
    if (kopie) {
        std::error_code ec;
        fs::remove(quelle, ec);
    }
    if (!ok) return false;
    song_ = std::move(neu);
    z_.AktuelleDatei = datei;
    FehlendeMelden();

    z_.MixName = MixDateiName(datei);
    rufe(d_.MixAnzeige, toUpperAscii(z_.MixName));
    AnimNamen();

    MixEinstellungen& e = song_.mixEinstellungen;
    for (int i = 0; i <= 9; ++i) e.MixWertVorgeben("BoostEQ_" + std::to_string(i), "50");
    for (const char* n : {"BoostCompressorSpeed", "BoostCompressorGain", "BoostCompressorDrive", "BoostStereoWide"})
        e.MixWertVorgeben(n, "16384");

    if (kontext_.profil.IstSE2) {
        song_.spuren.MixGeaendert = false;
        rufe(d_.StilKnopf, static_cast<int>(leadingNumber(e.MixWertLesen("Style"))));
    }

    play_.RotTakt = 0;
    song_.spuren.DrumSpurLesen = true;
    song_.spuren.AlleSpurenNeu();
    rufe(d_.AnsichtNeu);
    if (d_.subsysteme.drums) d_.subsysteme.drums->DrumAnzeigen();
    if (modus == "laden") rufe(d_.GruppenListenNeu);

    MixerAnzeigen();
    TempoSetzen();
    // Cleared after the display and tempo steps above, so a change mark set along the way does not
    // make MixOeffnen ask about a mix just loaded.
    song_.spuren.MixGeaendert = false;
    if (kontext_.profil.IstNorvik) {
        const bool swing = song_.DrumMaster.Swing != 0;
        engine_.RDrum("DSwing", swing ? 1 : 0, 0);
        rufe(d_.Swing, swing);
    }
    return true;
}

void MixBefehle::FehlendeMelden()
{
    // Blocks whose sound is missing were left out of the arrangement: the user hears of each
    // sound and of each embedded wave that could not be unpacked, once, by name.
    if (kontext_.FehlendeSamples.empty() && kontext_.WaveFehler.empty()) return;
    std::string text = "Some sounds of this mix are missing; their blocks were left out:\n";
    for (const std::string& w : kontext_.WaveFehler) text += w + "\n";
    for (const std::string& f : kontext_.FehlendeSamples) text += f + "\n";
    Meldung m;
    m.prompt = {MeldungsTeil::Wort(text)};
    m.titelSlot = 2;
    m.symbol = Meldung::Symbol::Warnung;
    Melden(m);
}

void MixBefehle::TempoSetzen()
{
    const MixTempoWerte w = TempoAusMix(song_.AktuellesTempo, kontext_.profil.Tempo);
    z_.TempoReglerWert = w.regler;
    play_.PitchWert = w.pitch;
    engine_.ASetPitch(w.pitch);
    // Pitch 6300 gives 71, so the stage receives 499 and then 500; the later call carries the
    // final value.
    const double teil = double(w.pitch) * 142.0 / 12600.0;
    stufe_.setTempo(static_cast<int>(roundEven(428.0 + teil)));
    stufe_.setTempo(static_cast<int>(roundEven(429.0 + teil)));
    rufe(d_.TempoRegler, w.regler);
    const std::string einheit = d_.Text ? d_.Text(kTextTempoEinheit) : std::string();
    rufe(d_.StatusAnzeige, std::to_string(song_.AktuellesTempo) + einheit);
}

void MixBefehle::MixerAnzeigen()
{
    Spuren& s = song_.spuren;
    const EditionProfile& p = kontext_.profil;
    // A track without a stored pan gets 128, so a short SpurPan is not read past its end.
    auto pan = [&](int spur) { return spur >= 0 && spur < int(s.SpurPan.size()) ? s.SpurPan[std::size_t(spur)] : 128; };
    if (p.IstSE2)
        for (int t = 0; t < 16; ++t) engine_.AMitte(t, pan(t));
    // The bound is inclusive: index SpurZahlNutzbar is sent as well. Volumes use parameter numbers
    // from 60 on, so track 3 goes to 63, and a missing volume is not sent.
    for (int t = 0; t <= p.SpurZahlNutzbar; ++t) {
        engine_.AMitte(t, pan(t));
        if (t < int(s.SpurVolumen.size())) engine_.RWaveParam(t + 60, s.SpurVolumen[std::size_t(t)]);
    }
    if (!p.IstCalvo) {
        for (int pad = 0; pad < 16; ++pad) {
            DrumPad& d = song_.DrumPads[std::size_t(pad + 1)];
            // DrumPads is read from index 1, while the engine's pads count from 0. A pan of 1 or
            // less is replaced in the song itself, not only in what the engine receives.
            if (d.Pan <= 1) d.Pan = kSpurPanMitte;
            engine_.RDrum("LautSprecher", d.Pan, pad);
        }
    }
    rufe(d_.MixerZeichnen);
}

void MixBefehle::SpeicherOrdnerBereitstellen()
{
    std::error_code ec;
    if (!z_.SpeicherOrdner.empty() && fs::is_directory(z_.SpeicherOrdner, ec)) return;
    // The last save's folder is gone, or nothing was saved yet: the user's work folder,
    // created on first use. A folder of another system's form ("c:\...") is not made here.
    for (const std::string& ordner : {z_.ArbeitsPfad, StandardArbeitsPfad(kontext_.bib.pfade)}) {
        if (ordner.empty() || !fs::path(ordner).is_absolute()) continue;
        fs::create_directories(ordner, ec);
        // Success is judged by the folder being there, not by the error code of the creation. When
        // no candidate works, SpeicherOrdner stays as it was.
        if (fs::is_directory(ordner, ec)) {
            z_.SpeicherOrdner = ordner.back() == '/' ? ordner : ordner + "/";
            return;
        }
    }
}

// AktuelleDatei holds the bare mix name while the dialog is up, and each failure path restores the
// old path.
bool MixBefehle::MixSpeichernBefehl()
{
    const std::string vorher = z_.AktuelleDatei;
    z_.AktuelleDatei = z_.MixName;
    // A composer read from a file still carries the kit marker after a NUL; the dialog shows
    // the name only.
    std::string komponist = song_.Komponist.substr(0, song_.Komponist.find('\0'));
    // Blank names become "-" in the song itself and stay so even when the dialog is cancelled.
    if (Getrimmt(song_.SongName).empty()) song_.SongName = "-";
    if (Getrimmt(komponist).empty()) komponist = "-";
    song_.Komponist = komponist;
    SpeicherOrdnerBereitstellen();
    SpeicherVorgabe v{z_.SpeicherOrdner, z_.MixName, song_.SongName, komponist};
    const std::optional<SpeicherWahl> wahl = d_.SpeicherDialog ? d_.SpeicherDialog(v) : std::nullopt;
    if (!wahl || wahl->pfad.empty()) {
        z_.AktuelleDatei = vorher;
        return false;
    }
    // Remembered before anything is written, so after a failed save the next dialog offers this
    // folder again as long as it exists.
    z_.SpeicherOrdner = MixOrdnerVon(wahl->pfad);
    z_.MixOrdner = z_.SpeicherOrdner;
    song_.SongName = Getrimmt(wahl->songName);
    song_.Komponist = Getrimmt(wahl->komponist);
    rufe(d_.Zeiger, true);

    const std::string pfad = MixEndung(wahl->pfad);
    // Runs before MixSpeichern touches the target, so a folder that takes no new file ends the
    // command with an existing mix unchanged.
    if (!SchreibTest(pfad)) {
        rufe(d_.Zeiger, false);
        Meldung m;
        m.prompt = {MeldungsTeil::Text(kTextSpeichernA), MeldungsTeil::Wort(" " + pfad),
                    MeldungsTeil::Text(kTextSpeichernB)};
        m.titelSlot = kTitelSpeichern;
        m.symbol = Meldung::Symbol::Warnung;
        Melden(m);
        z_.AktuelleDatei = vorher;
        return false;
    }
    // The names follow the file only once it is written: a failed save leaves the mix
    // named after the file that still holds it.
    if (!MixSpeichern(pfad, wahl->mitWaves, song_, kontext_)) {
        rufe(d_.Zeiger, false);
        z_.AktuelleDatei = vorher;
        return false;
    }
    z_.AktuelleDatei = pfad;
    z_.MixName = MixDateiName(pfad);
    rufe(d_.MixAnzeige, toUpperAscii(z_.MixName));
    AnimNamen();
    if (kontext_.profil.IstSE2)
        kontext_.bib.einstellungen.WertSetzen("MixStyle" + std::to_string(kontext_.profil.StilNummer), pfad);
    kontext_.bib.kopf.LetzterMix = pfad;
    rufe(d_.Zeiger, false);
    return true;
}

}  // namespace zelo
