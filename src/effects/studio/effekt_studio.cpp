/*
 * Runs the effect studio around one working file that the engine names: a dragged sample is
 * converted into it, the wave editor changes it, playback reads it and a save renders it into a
 * new library sample. Two sibling files carry the edit being written and one undo step. befehl
 * takes the buttons; schritt has to be called repeatedly to pass on block ends and to notice that
 * playback is over. GeladenesSample, EditorSample and EditorGeaendert record what the file and the
 * editor hold, and they decide whether a step converts or loads again.
 */
#include "effects/studio/effekt_studio.h"

#include "base/text.h"
#include "effects/editor/wellen_editor.h"
#include "effects/effekt_render.h"
#include "engine/engine.h"
#include "engine/sample_store.h"
#include "library/catalog.h"
#include "library/speicher_namen.h"
#include "screen/bildschirm.h"
#include "screen/objekte.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

namespace zelo::effects {

namespace fs = std::filesystem;

namespace {

bool existiert(const std::string& pfad)
{
    std::error_code ec;
    return !pfad.empty() && fs::is_regular_file(pfad, ec);
}

void weg(const std::string& pfad)
{
    std::error_code ec;
    fs::remove(pfad, ec);
}

std::string ersetzt(std::string name, const std::string& neu)
{
    // The last match is replaced, so the same letters in a folder name earlier in the path stay as
    // they are.
    const auto p = name.rfind("zsf32");
    if (p != std::string::npos) name.replace(p, 5, neu);
    return name;
}

std::string getrimmt(const std::string& t)
{
    // SampleGezogen joins two names with a space, so an empty second name leaves one at the end:
    // "Bass " becomes "Bass". A text of spaces alone becomes empty.
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

bool kopieren(const std::string& von, const std::string& nach)
{
    // Decodes and writes anew instead of copying bytes, so the target is a 16-bit wave file
    // whatever the source held. The samples are interleaved stereo, hence half as many frames.
    if (!existiert(von)) return false;
    DecodeResult r = decodeSample(SampleSource{von, 0, 0});
    return r.ok && writeWave16(nach, r.samples.data(), std::int64_t(r.samples.size() / 2));
}

}  // namespace

// Leaves op untouched and returns false for other numbers, among them B_Editor8, the undo, which
// EditorBefehl handles itself.
bool editorOperation(int onr, EditorOperation& op)
{
    switch (onr) {
    case obj::B_Editor0: op = EditorOperation::Ausschneiden; return true;
    case obj::B_Editor1: op = EditorOperation::Kopieren; return true;
    case obj::B_Editor2: op = EditorOperation::Einfuegen; return true;
    case obj::B_Editor3: op = EditorOperation::Loeschen; return true;
    case obj::B_Editor4: op = EditorOperation::Stille; return true;
    case obj::B_Editor5: op = EditorOperation::Umkehren; return true;
    case obj::B_Editor6: op = EditorOperation::Einblenden; return true;
    case obj::B_Editor7: op = EditorOperation::Ausblenden; return true;
    default: return false;
    }
}

EffektStudio::EffektStudio(Bildschirm& b, WellenEditor& editor, StudioAnbindung a)
    : b_(b), editor_(editor), a_(std::move(a))
{
}

std::string EffektStudio::EffektDatei() const { return a_.engine ? a_.engine->AGetString(1) : std::string(); }
std::string EffektStudio::EffektNeu() const { return ersetzt(EffektDatei(), "zsf33"); }
std::string EffektStudio::EffektAlt() const { return ersetzt(EffektDatei(), "zsf34"); }

void EffektStudio::meldung(const std::string& schluessel)
{
    b_.Meldung(b_.data.textByKey(schluessel), 48, b_.data.textByKey("M_FX_BAD_SAMPLE_TITLE"));
}

bool EffektStudio::LadeEffekt(int sample)
{
    SampleSource q;
    if (!a_.engine || !a_.quelle || !a_.quelle(sample, q)) return false;
    return a_.engine->RWaveLaden(q, 0) == 1;
}

bool EffektStudio::SampleGezogen(int sample)
{
    const SampleInfo* s = a_.bibliothek ? a_.bibliothek->katalog.finden(sample) : nullptr;
    SampleSource q;
    // A sound that cannot be read, or one without frames, leaves the studio as it was.
    if (!s || !s->belegt() || !a_.engine || !a_.quelle || !a_.quelle(sample, q) || a_.engine->BWaveDauer(q) <= 0 ||
        !LadeEffekt(sample)) {
        meldung("M_FX_BAD_SAMPLE");
        return false;
    }
    if (!b_.SzeneAktiv(szene::Effect)) {
        if (b_.SzeneAktiv(szene::Booster)) b_.SzeneAktivieren("Boostbild", 2);
        b_.StudioFenster("archiv off");
        b_.setZustand(obj::B_Effekt, 1);
        b_.SzeneAktivieren("Effektbild", 0);
    }
    EffektName = getrimmt(s->Name + " " + s->Name2);
    EffektSample = sample;
    GeladenesSample = sample;  // converted above
    StudioDatei.clear();
    // With the edit mark off EffektPlay may convert again, and EditorSample 0 makes editorZeigen
    // load even if the same sample is dragged in twice.
    EditorGeaendert = false;
    EditorSample = 0;
    weg(EffektAlt());  // the undo of the previous sample is gone
    b_.Textanzeige("EffektSample", EffektName, 0);
    // Set before the call: EffektPlay then only prepares the studio and sends "fx off" in place of
    // "fx play".
    NurLaden = true;
    EffektPlay("neu");
    return true;
}

bool EffektStudio::DateiGezogen(const std::string& pfad)
{
    // The length is checked before the file is entered in the library, so a file without a
    // positive length leaves no entry.
    if (!a_.bibliothek || !a_.engine || a_.engine->AWaveDauer(pfad) <= 0) {
        meldung("M_FX_BAD_SAMPLE");
        return false;
    }
    const std::string name = fs::path(pfad).stem().string();
    const int n = SampleAnmelden(*a_.bibliothek, pfad, name, "", 0, kImportGruppe);
    if (n <= 0) {
        meldung("M_FX_BAD_SAMPLE");
        return false;
    }
    if (a_.listenNeu) a_.listenNeu();
    return SampleGezogen(n);
}

void EffektStudio::EffektPlay(const std::string&)
{
    // Converts again only when the working file may hold something other than the sample. An
    // edited file is left alone, since converting would overwrite the edits.
    if (EffektSample != 0 && !EditorGeaendert && GeladenesSample != EffektSample) {
        LadeEffekt(EffektSample);
        GeladenesSample = EffektSample;
        StudioDatei.clear();
    }
    if (a_.engine) a_.engine->RWaveStop();
    if (b_.SzeneAktiv(szene::Effect)) b_.StudioFenster("Editor on");
    if (NurLaden) {
        b_.StudioFenster("fx off");
        NurLaden = false;
        b_.setZustand(obj::B_EffektLoop, 0);
        b_.blenden.Plotpassiv(obj::B_EffektLoop);
    } else {
        b_.StudioFenster("fx play");
    }
    EffektAktiv = true;
}

void EffektStudio::fxPlay()
{
    // A running play is stopped first, so StudioSpielt is already false if the file is missing and
    // the method returns early.
    if (StudioSpielt) {
        if (a_.engine) a_.engine->EffektStoppen();
        StudioSpielt = false;
    }
    const std::string datei = EffektDatei();
    if (!existiert(datei) || !a_.engine) return;
    StudioDatei = datei;
    if (!EffekteGezeigt) {
        if (a_.effekteZeigen) a_.effekteZeigen();
        EffekteGezeigt = true;
    }
    StudioSpielt = a_.engine->EffektStarten(datei, b_.zustand(obj::B_EffektLoop) == 1) == 1;
}

void EffektStudio::fxOff()
{
    if (!StudioSpielt) return;
    if (a_.engine) a_.engine->EffektStoppen();
    StudioSpielt = false;
}

void EffektStudio::Effektstop(const std::string&)
{
    fxOff();
    if (a_.stretchVorschauStoppen) a_.stretchVorschauStoppen();
    EffektAktiv = false;
}

void EffektStudio::editorZeigen()
{
    const std::string datei = EffektDatei();
    // EditorSample is set only when the load worked, so a failed load is tried again the next
    // time.
    if (existiert(datei) && EditorSample != EffektSample && editor_.laden(datei)) EditorSample = EffektSample;
}

void EffektStudio::alleWaehlen() { editor_.alleWaehlen(); }

bool EffektStudio::befehl(int onr)
{
    const auto allgemeinerStop = [this] {
        if (a_.allStop) a_.allStop("Normal");
        Effektstop("immer");
    };
    if (onr == obj::B_EffektPlay || onr == obj::B_EffektLoop) {
        if (a_.arrangementSpielt && a_.arrangementSpielt() && a_.allStop) a_.allStop("Normal");
        if (a_.engine) a_.engine->AStop();
        const bool an = b_.zustand(onr) != 0;
        if (onr == obj::B_EffektPlay) {
            // Play acts once per press, and it puts the loop out.
            b_.setZustand(obj::B_EffektLoop, 0);
            b_.blenden.Plotpassiv(obj::B_EffektLoop);
        }
        if (an) {
            // Stop first, then play: Effektstop clears EffektAktiv, which EffektPlay sets.
            allgemeinerStop();
            EffektPlay("");
            if (onr == obj::B_EffektLoop) b_.blenden.Plotaktiv2(obj::B_EffektLoop);
        } else {
            allgemeinerStop();
        }
        if (onr == obj::B_EffektPlay) {
            b_.setZustand(obj::B_EffektPlay, 0);
            b_.blenden.Plotpassiv(obj::B_EffektPlay);
        }
        return true;
    }
    if (onr == obj::B_EffektSpeichern) {
        allgemeinerStop();
        TimeEffektSave("effekt");
        StudioDatei.clear();
        // Zero makes the next EffektPlay convert the sample again, unless the editor has changed
        // the file.
        GeladenesSample = 0;
        b_.setZustand(obj::B_EffektSpeichern, 0);
        b_.blenden.Plotpassiv(obj::B_EffektSpeichern);
        return true;
    }
    if (onr >= obj::B_Editor0 && onr <= obj::B_Editor8) {
        EditorBefehl(onr);
        return true;
    }
    return false;
}

void EffektStudio::EditorBefehl(int onr)
{
    if (a_.zeiger) a_.zeiger("warten");
    if (a_.allStop) a_.allStop("Normal");
    Effektstop("immer");
    // datei is the file in use, neu takes the edited sound until it is completely written, and alt
    // keeps the state before the last edit.
    const std::string datei = EffektDatei(), neu = EffektNeu(), alt = EffektAlt();
    if (onr == obj::B_Editor8) {
        // Undo: the state before the last edit takes the working file's place in one rename.
        std::error_code ec;
        // The rename uses up alt, so a second undo in a row finds nothing to bring back.
        if (existiert(datei) && existiert(alt)) {
            fs::rename(alt, datei, ec);
            if (!ec) editor_.laden(datei);
        }
        EditorUndoBereit = true;
    } else {
        EditorOperation op{};
        if (!editorOperation(onr, op)) return;
        const EditorErgebnis e = editor_.befehl(op);
        EditorUndoBereit = true;
        // Copying leaves the sound as it was, so no file is written and the earlier undo stays.
        if (op != EditorOperation::Kopieren && e.geaendert) {
            // A failed write must not leave an older edit behind to be rotated in.
            weg(neu);
            if (editor_.speichern(neu) && existiert(datei)) {
                std::error_code ec;
                // The order matters: the older undo goes, the current file becomes the undo, and
                // the finished new file takes its name. That keeps one step of undo.
                weg(alt);
                fs::rename(datei, alt, ec);
                if (!ec) fs::rename(neu, datei, ec);
                if (ec) meldung("M_FX_SAVE_FAILED");
                if (op == EditorOperation::Einblenden || op == EditorOperation::Ausblenden) EditorUndoBereit = false;
            } else {
                weg(neu);
                editor_.laden(datei);  // the editor shows the file as it stays
                meldung("M_FX_SAVE_FAILED");
            }
        }
    }
    // From here on EffektPlay keeps the working file instead of converting EffektSample over it,
    // until another sample is dragged in.
    EditorGeaendert = true;
    GeladenesSample = 0;
    StudioDatei.clear();
    if (a_.zeiger) a_.zeiger("normal");
}

bool EffektStudio::effektSchreiben(const std::string& ziel)
{
    DecodeResult r = decodeSample(SampleSource{EffektDatei(), 0, 0});
    if (!r.ok || r.samples.empty()) return false;
    const EffektEinstellungen e = a_.einstellungen ? a_.einstellungen() : EffektEinstellungen{};
    const std::int64_t frames = std::int64_t(r.samples.size() / 2);
    std::vector<float> aus = effektRendern(e, r.samples.data(), frames);
    // With echo or reverb the tail is kept; otherwise the sample keeps its length.
    if (!(e.echo || e.hall)) aus.resize(size_t(2 * frames));
    return writeWave16(ziel, aus.data(), std::int64_t(aus.size() / 2));
}

int EffektStudio::TimeEffektSave(const std::string& modus)
{
    if (!a_.bibliothek) return 0;
    Bibliothek& bib = *a_.bibliothek;
    const bool effekt = equalsIgnoreCase(modus, "effekt"), record = equalsIgnoreCase(modus, "record"),
               hyper = equalsIgnoreCase(modus, "hyper"), scratch = equalsIgnoreCase(modus, "scratch");
    const bool zeit = !effekt && !record && !hyper && !scratch;
    std::string ordner, basis;
    int quelle = kWeitereVon;  // the recorder's, groove's and scratch studio's results
    if (effekt) {
        ordner = a_.EffektSavPfad, basis = "effect", quelle = EffektSample;
        if (EffektName.empty() || quelle < 1) return 0;
    } else if (record) {
        ordner = a_.RecSavPfad, basis = "record";
    } else if (hyper) {
        ordner = a_.HyperPfad, basis = "RecHyper";
    } else if (scratch) {
        ordner = a_.ScratchPfad, basis = "SavScrat";
    } else {
        ordner = a_.TimeSavPfad, basis = "time";
        if (a_.engine) a_.engine->REffekt("StretchMode", 1);
        quelle = a_.stretchSample ? a_.stretchSample() : 0;
        if (quelle < 1) return 0;
    }
    if (a_.zeiger) a_.zeiger("warten");
    const std::string mix = a_.mixName ? a_.mixName() : std::string();
    // A mix name longer than two characters lends its first five to the file name: "Sommer" gives
    // "Somme", while "ab" falls back to the mode's own word.
    const std::string stamm = mix.size() > 2 && !hyper && !scratch ? mix.substr(0, 5) : basis;
    const SpeicherName ziel = NaechsterSpeicherName(ordner, stamm);

    const SampleInfo* q = bib.katalog.finden(quelle);
    const SampleInfo leer;
    const SampleInfo& src = q ? *q : leer;
    std::string name = effekt || zeit ? src.Name : stamm + ziel.ziffern;
    const std::string zweitBasis = effekt || zeit ? src.Name2 : ziel.pfad;
    const int gruppe = effekt || zeit ? src.Gruppe : kImportGruppe;
    std::string name2;
    // Counts up until group, name and second name together are free: "Loop" becomes
    // "Loop-1[effect]", or "Loop-2[effect]" if that is taken.
    for (int n = 1;; ++n) {
        name2 = zweitBasis + "-" + std::to_string(n) + "[" + basis + "]";
        bool belegt = false;
        for (int i = 1; i <= bib.katalog.MaxSamples() && !belegt; ++i) {
            const SampleInfo& s = bib.katalog[i];
            belegt = s.belegt() && s.Gruppe == gruppe && s.Name == name && s.Name2 == name2;
        }
        if (!belegt) break;
    }
    // Common way out: a result of 0 or less gives the reserved name back, and the pointer returns
    // to normal. The returns further up come before either was taken.
    const auto fertig = [this, &ziel](int nr) {
        if (nr <= 0) SpeicherNameFreigeben(ziel);
        if (a_.zeiger) a_.zeiger("normal");
        return nr;
    };
    if (record) {
        // The recorder's callback gets the target and both names; this branch enters nothing in
        // the library itself, so the result is 0.
        if (a_.aufnahmeSpeichern) a_.aufnahmeSpeichern(ziel.pfad, name, name2);
        return fertig(0);
    }

    std::string datei = ziel.pfad;
    bool ok = false;
    if (effekt) ok = effektSchreiben(datei);
    else if (hyper) ok = kopieren(EffektNeu(), datei);
    else if (scratch) ok = a_.scratchDatei && kopieren(a_.scratchDatei(), datei);
    else if (a_.zeitErgebnis) {
        datei = a_.zeitErgebnis(datei);
        ok = !datei.empty();
    }
    if (!ok || !existiert(datei)) return fertig(0);

    // A result inherits its source's Stamm, so chains stay flat: source 120 with Stamm 40 gives
    // 40, with Stamm 0 it gives 120. Results of hyper and scratch get 0.
    const int stammNr = hyper || scratch ? 0 : (src.Stamm != 0 ? src.Stamm : quelle);
    const int nr = SampleAnmelden(bib, datei, name, name2, stammNr, hyper || scratch ? kImportGruppe : gruppe);
    if (nr > 0 && a_.IstSE2 && (effekt || zeit) && bib.katalog.gueltig(stammNr))
        bib.katalog[nr].Kennung = bib.katalog[stammNr].Kennung;
    if (a_.listenNeu) a_.listenNeu();
    // Groups count from 1, so group 1 is B_Gruppe0 and group 3 lies two numbers further on.
    const int knopf = hyper || scratch ? obj::B_Gruppe11 : obj::B_Gruppe0 - 1 + gruppe;
    // A running batch is told the group and the view stays as it is; otherwise a new sample brings
    // up its group, except after a time stretch.
    if (a_.stapelLaeuft && a_.stapelLaeuft()) {
        if (a_.stapelGruppe) a_.stapelGruppe(knopf);
    } else if (!zeit && nr > 0) {
        b_.AktiviereGruppe(knopf, false, "");
    }
    return fertig(std::max(nr, 0));
}

void EffektStudio::BlockEnd(std::int64_t position)
{
    // A block end reaches the groove only while the groove plays through the studio voice and the
    // studio's own play is not active.
    if (GrooveSpielt && !EffektAktiv && StudioSpielt && a_.grooveBlockEnde) a_.grooveBlockEnde(position);
}

void EffektStudio::schritt()
{
    if (!a_.engine) return;
    // The block ends are drained before the end of play is noted, because BlockEnd passes them on
    // only while StudioSpielt is set.
    std::int64_t pos = 0;
    while (a_.engine->EffektBlockEnde(pos)) BlockEnd(pos);
    // A single play that has ended lets the play button go.
    if (StudioSpielt && !a_.engine->EffektSpielt()) StudioSpielt = false;
}

}  // namespace zelo::effects
