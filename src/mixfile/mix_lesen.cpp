// Reading a mix file: the current layout, the predecessor layout and the recognition of the
// other program's mixes. What was read before a failure stays loaded.

#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/stat.h>

#include "mixfile/mix_text.h"
#include "mixfile/mixfile.h"
#include "base/text.h"
#include "base/sichere_datei.h"

namespace zelo {

namespace {

constexpr int kKennungFremdVon = 2567;
constexpr int kKennungFremdBis = 2570;
constexpr int kTempoMin = 50;
constexpr int kTempoMax = 300;

// The smallest block in a file: kind, position, sample.
constexpr std::int64_t kKleinsterBlock = 1 + 4 + 2;
// The smallest range entry: two numbers and an empty text length.
constexpr std::int64_t kKleinsterBereich = 4 + 4 + 2;

void Ungueltig(MixKontext& k)
{
    Meldung m;
    m.prompt = {MeldungsTeil::Text(kTextMixUngueltig)};
    m.titelSlot = 2;
    m.symbol = Meldung::Symbol::Warnung;
    k.meldungen.Zeigen(m);
}

std::string RecordTextLesen(DateiLeser& d)
{
    const std::int16_t n = d.i16();
    if (n < 0) {
        // A negative length cannot be honoured: the record is damaged.
        d.ueberspringen(-1);
        return {};
    }
    return textFromFile(d.text(static_cast<std::size_t>(n)));
}

void DrumPadLesen(DateiLeser& d, DrumPad& p)
{
    p.Datei = RecordTextLesen(d);
    p.SampleNr = d.i16();
    p.Name = RecordTextLesen(d);
    p.Pitch = d.i16();
    p.Pan = d.i16();
    p.Reverse = d.i16();
    p.Volume = d.i16();
    p.TempDatei = RecordTextLesen(d);
    p.SpielDatei = RecordTextLesen(d);
    p.Berechnet = d.i16();
    p.Neuberechnen = d.i16();
    d.lesen(p.Frei.data(), p.Frei.size());
}

void DrumMasterLesen(DateiLeser& d, DrumMasterDaten& m)
{
    m.FilterAn = d.i16();
    m.CutOff = d.i16();
    m.Resonance = d.i16();
    m.EchoAn = d.i16();
    m.EchoTime = d.i16();
    m.Feedback = d.i16();
    m.DistortionAn = d.u8();
    m.Swing = d.u8();
    m.Distortion = d.i16();
    m.Volume = d.i16();
}

void BoosterVorgaben(MixEinstellungen& e)
{
    e.store.clear();
    e.MixWertSetzen("BOOU", "1");
    for (int i = 0; i <= 9; ++i) {
        const std::string z = std::to_string(i);
        e.MixWertSetzen("BOOU1_" + z, "50");
        e.MixWertSetzen("BOOU2_" + z, "50");
        e.MixWertSetzen("DrumEQ" + z, "50");
    }
}

// The drum pattern of a loaded block: an entry in use with the same names and steps, or else
// the first free number of the range, defined anew. 0 when the range is full.
int MusterNummer(MixKontext& k, const std::array<std::int16_t, 16>& schritte, int vergleichSchritte,
                 const std::string& name, const std::string& name2)
{
    Katalog& kat = k.bib.katalog;
    const Bereich& b = k.bib.bereiche[kBereichDrumMuster];
    const int von = std::max(b.Von, 1);
    const int bis = std::min(b.Bis, kat.MaxSamples());
    for (int n = von; n <= bis; ++n) {
        const SampleInfo& s = kat[n];
        if (s.Quelle >= 1 && equalsIgnoreCase(s.Name, name) && equalsIgnoreCase(s.Name2, name2) &&
            std::equal(schritte.begin(), schritte.begin() + vergleichSchritte, s.DrumMuster.begin()))
            return n;
    }
    for (int n = von; n <= bis - 1; ++n) {
        SampleInfo& s = kat[n];
        if (s.Quelle != 0) continue;
        s = SampleInfo{};
        s.Breite = k.bib.PixelProTakt;
        s.Takte = 1;
        s.Quelle = kQuelleDrumMuster;
        s.Name = name;
        s.Name2 = name2;
        s.Stamm = 0;
        s.Gruppe = kDrumGruppe;
        s.DrumMuster = schritte;
        k.bib.einstellungen.GeaendertFlag = true;
        return n;
    }
    return 0;
}

struct LeseArt {
    int musterSchritte = 16;  // the predecessor stored 10 steps a pattern
};

// Reads the blocks of one track into `spur`. Returns false when the file is damaged beyond
// this track (a negative count or the end of the file).
bool SpurLesen(DateiLeser& d, int spur, Song& song, MixKontext& k, const LeseArt& art, bool mitWaves,
               std::array<bool, 7>& fehlendeKits)
{
    Spuren& spuren = song.spuren;
    SpurDaten& s = spuren[spur];
    d.u8();  // the track number is not used
    std::int32_t anzahl = d.i32();
    if (d.fehler() || anzahl < 0) return false;
    anzahl = std::min(anzahl, MaxBloecke);
    s.Anzahl = 0;
    s.Eintrag[0].Position = -1;
    const Bereiche& bereiche = k.bib.bereiche;
    std::int32_t vorige = -2;
    for (int i = 0; i < anzahl; ++i) {
        if (d.rest() < kKleinsterBlock) return false;
        const std::uint8_t blockArt = d.u8();
        std::int32_t position = d.i32();
        SpurEintrag b;
        if (position < 0) {
            position = ~position;
            b.SampleNr = d.i16();
        } else {
            b.SampleNr = d.i16();
            b.AnfangsOffset = d.i32();
            b.EndOffset = d.i32();
            b.Volume = d.i16();
        }
        b.Position = position;
        b.Markiert = 0;

        std::string datei, name, name2;
        std::int16_t gruppe = 0, stamm = 0;
        std::array<std::int16_t, 16> schritte{};
        if (blockArt == 1) {
            datei = MixTextLesen(d);
            name = MixTextLesen(d);
            name2 = MixTextLesen(d);
            gruppe = d.i16();
            d.i32();  // Takte: the catalog measures the file itself
            stamm = d.i16();
        } else if (blockArt == 2) {
            for (int j = 0; j < art.musterSchritte; ++j) schritte[static_cast<std::size_t>(j)] = d.i16();
            name = MixTextLesen(d);
            name2 = MixTextLesen(d);
        }
        if (d.fehler()) return false;

        // Blocks must stay in strictly increasing order inside the arrangement.
        if (position <= vorige || position > LetzterTick) continue;

        if (blockArt == 1) {
            if (mitWaves) {
                const auto it = k.WaveNamen.find(datei);
                if (it != k.WaveNamen.end()) datei = k.MixWavesPfad + it->second;
            }
            const int nr = SampleAnmelden(k.bib, datei, name, name2, stamm, gruppe);
            if (nr < 1) {
                if (std::find(k.FehlendeSamples.begin(), k.FehlendeSamples.end(), datei) == k.FehlendeSamples.end())
                    k.FehlendeSamples.push_back(datei);
                continue;
            }
            b.SampleNr = static_cast<std::int16_t>(nr);
        } else if (blockArt == 2) {
            const int nr = MusterNummer(k, schritte, art.musterSchritte, name, name2);
            if (nr < 1) continue;
            b.SampleNr = static_cast<std::int16_t>(nr);
        } else {
            const SampleInfo* info = k.bib.katalog.finden(b.SampleNr);
            if (!info || info->Quelle == 0) {
                for (int kit = kBereichErsterKit; kit <= kBereichLetzterKit; ++kit) {
                    if (InGruppe(bereiche, b.SampleNr, kit)) {
                        fehlendeKits[static_cast<std::size_t>(kit - kBereichErsterKit)] = true;
                        break;
                    }
                }
                continue;
            }
        }
        s.Eintrag[static_cast<std::size_t>(s.Anzahl)] = b;
        ++s.Anzahl;
        vorige = position;
    }
    s.Eintrag[static_cast<std::size_t>(s.Anzahl)].Position = -1;
    return true;
}

void FehlendeKitsMelden(const std::array<bool, 7>& fehlend, MixKontext& k)
{
    if (std::none_of(fehlend.begin(), fehlend.end(), [](bool b) { return b; })) return;
    Meldung m;
    m.prompt = {MeldungsTeil::Text(kTextKitsFehlenA), MeldungsTeil::Wort("\n")};
    for (int i = 0; i < 7; ++i)
        if (fehlend[static_cast<std::size_t>(i)]) {
            const std::string& kit = k.bib.bereiche[static_cast<std::size_t>(kBereichErsterKit + i)].Name;
            m.prompt.push_back(MeldungsTeil::Wort(kit + "\n"));
            k.FehlendeSamples.push_back("sound kit " + kit);
        }
    m.prompt.push_back(MeldungsTeil::Wort("\n"));
    m.prompt.push_back(MeldungsTeil::Text(kTextKitsFehlenB));
    m.titelSlot = kTitelKitsFehlen;
    m.symbol = Meldung::Symbol::Warnung;
    k.meldungen.Zeigen(m);
}

// Fields 9 to 11: program title and the range list, informative only.
bool BereicheUeberspringen(DateiLeser& d)
{
    MixTextLesen(d);
    const std::int16_t anzahl = d.i16();
    if (d.fehler() || anzahl < 0 || (anzahl + 1) > d.rest() / kKleinsterBereich) return false;
    for (int i = 0; i <= anzahl && !d.fehler(); ++i) {
        d.i32();
        d.i32();
        MixTextLesen(d);
    }
    return !d.fehler();
}

// Field 14 and, for embedded waves, their extraction. Leaves the reader at the first track.
bool SektionUndWaves(DateiLeser& d, bool mitWaves, const std::string& ordner, MixKontext& k)
{
    const std::int64_t p = d.pos();
    const std::int32_t groesse = d.i32();
    if (d.fehler()) return false;
    k.WaveNamen.clear();
    if (mitWaves) {
        const std::int64_t wavesAb = p + static_cast<std::int64_t>(groesse) + 4;
        // A section size that points outside the file leaves the waves where they are; the
        // blocks that need them are then dropped as unregistered.
        if (groesse >= 0 && wavesAb <= d.groesse()) {
            WavesAuspacken(d, wavesAb, ordner, k);
        }
        if (!d.seek(p + 4)) return false;
    }
    return true;
}

bool EndMarkePruefen(DateiLeser& d, MixKontext& k)
{
    const std::int32_t marke = d.i32();
    if (!d.fehler() && marke == kMixEndMarke) return true;
    Ungueltig(k);
    return false;
}

int TempoPruefen(std::int32_t tempo, const EditionProfile& p)
{
    return (tempo >= kTempoMin && tempo <= kTempoMax) ? tempo : p.Tempo;
}

bool AktuelleVersionLesen(DateiLeser& d, Song& song, MixKontext& k)
{
    Spuren& spuren = song.spuren;
    const EditionProfile& profil = k.profil;
    spuren.SpurenLeeren();
    d.i32();
    d.i16();
    song.AktuellesTempo = TempoPruefen(d.i32(), profil);
    song.Komponist = MixTextLesen(d);

    const std::string songFeld = MixTextLesen(d);
    const auto null = songFeld.find('\0');
    if (null == std::string::npos) {
        song.SongName = "-";
        BoosterVorgaben(song.mixEinstellungen);
    } else {
        song.SongName = songFeld.substr(0, null);
        const std::string rest = songFeld.substr(null + 1);
        if (rest.size() < 7)
            BoosterVorgaben(song.mixEinstellungen);
        else
            song.mixEinstellungen.store.replace(rest);
    }

    for (int i = 0; i <= profil.SpurZahl + 1; ++i) {
        const auto u = static_cast<std::size_t>(i);
        spuren.SpurPan[u] = d.i16();
        spuren.SpurVolumen[u] = d.i16();
        spuren.SpurStumm[u] = d.i16();
        spuren.SpurSolo[u] = d.i16();
    }
    const bool mitWaves = d.i16() == kWavesFlag;
    if (!BereicheUeberspringen(d)) {
        Ungueltig(k);
        return false;
    }

    std::array<DrumPad, kDrumPadZahl> pads{};
    for (DrumPad& pad : pads) DrumPadLesen(d, pad);
    DrumMasterDaten master{};
    DrumMasterLesen(d, master);
    if (d.fehler()) {
        Ungueltig(k);
        return false;
    }
    song.DrumPads = pads;
    for (int i = 1; i <= 16; ++i) song.DrumPads[static_cast<std::size_t>(i)].Berechnet = 0;
    song.DrumMaster = master;

    if (!SektionUndWaves(d, mitWaves, k.MixWavesPfad, k)) {
        Ungueltig(k);
        return false;
    }

    std::array<bool, 7> fehlendeKits{};
    const LeseArt art{};
    for (int t = 0; t <= profil.SpurZahlNutzbar; ++t) {
        if (!SpurLesen(d, t, song, k, art, mitWaves, fehlendeKits)) {
            FehlendeKitsMelden(fehlendeKits, k);
            Ungueltig(k);
            return false;
        }
    }
    FehlendeKitsMelden(fehlendeKits, k);
    return EndMarkePruefen(d, k);
}

// Mixes of another program are recognised to name them in the message.
void FremdenMixMelden(DateiLeser& d, MixKontext& k)
{
    d.seek(2);
    for (int i = 0; i < 2 * 351 * 8 && d.rest() >= 2; ++i) d.i16();
    std::string name;
    if (d.rest() >= 4) {
        const std::int16_t version = d.i16();
        const std::int16_t nameFlag = d.i16();
        if (nameFlag > 0) {
            if (version == 2568) {
                name = MixTextLesen(d);
            } else {
                const std::int16_t laenge = d.i16();
                if (laenge >= 0 && laenge < 400) name = textFromFile(d.text(static_cast<std::size_t>(laenge)));
            }
        }
    }
    const auto a = name.find_first_not_of(" \t\r\n");
    const auto e = name.find_last_not_of(" \t\r\n");
    name = a == std::string::npos ? std::string() : name.substr(a, e - a + 1);
    Meldung m;
    m.prompt = {MeldungsTeil::Text(kTextFremdA), MeldungsTeil::Wort(name), MeldungsTeil::Text(kTextFremdB)};
    m.titelSlot = kTitelFremd;
    m.symbol = Meldung::Symbol::Warnung;
    k.meldungen.Zeigen(m);
}

bool AlteVersionLesen(DateiLeser& d, const std::string& ordner, Song& song, MixKontext& k)
{
    const EditionProfile& profil = k.profil;
    Spuren& spuren = song.spuren;
    d.seek(4);
    // Clearing for an old file saves the undo state first, as the new-mix command does.
    if (k.VorDemLeeren) k.VorDemLeeren(song);
    MixDatenLoeschen(song);

    d.i32();
    d.i16();
    song.AktuellesTempo = TempoPruefen(d.i32(), profil);
    song.Komponist = MixTextLesen(d);
    song.SongName = MixTextLesen(d);

    for (int i = 0; i <= 17; ++i) {
        const std::int16_t pan = d.i16();
        const std::int16_t volumen = d.i16();
        const std::int16_t panWert = pan == 0 ? 128 : pan == 1 ? 0 : pan == 2 ? 255 : pan;
        spuren.SpurPan[static_cast<std::size_t>(i)] = panWert;
        if (i <= 15)
            spuren.SpurVolumen[static_cast<std::size_t>(i)] = volumen;
        else if (i == 16)
            spuren.SpurVolumen[32] = volumen;
    }
    const bool mitWaves = d.i16() == kWavesFlag;
    if (!BereicheUeberspringen(d)) {
        Ungueltig(k);
        return false;
    }
    for (int pad = 1; pad <= 10; ++pad) {
        DrumPad& p = song.DrumPads[static_cast<std::size_t>(pad)];
        const std::string datei = MixTextLesen(d);
        const std::int16_t nr = d.i16();
        const std::string name = MixTextLesen(d);
        const std::int16_t pitch = d.i16(), reverse = d.i16(), volume = d.i16(), pan = d.i16();
        if (d.fehler()) break;
        if (p.Datei != datei) p.Datei = datei;
        if (p.SampleNr != nr) p.SampleNr = nr;
        p.Name = name;
        p.Pitch = pitch;
        p.Reverse = reverse;
        p.Volume = volume;
        p.Pan = pan;
        p.Berechnet = 0;
    }
    DrumMasterDaten master{};
    DrumMasterLesen(d, master);
    if (d.fehler()) {
        Ungueltig(k);
        return false;
    }
    song.DrumMaster = master;

    // Below the given folder; without one (the undo file) in the program's own folder for them,
    // never relative to the current folder.
    std::string wavesOrdner = k.MixWavesPfad;
    if (!ordner.empty()) {
        wavesOrdner = ordner;
        if (wavesOrdner.back() != '/') wavesOrdner += '/';
        wavesOrdner += "MIXWAVES/";
    }
    // Blocks of embedded files are looked up in the folder the waves went to.
    const std::string vorigerWavesPfad = k.MixWavesPfad;
    k.MixWavesPfad = wavesOrdner;
    const bool sektionOk = SektionUndWaves(d, mitWaves, wavesOrdner, k);

    std::array<bool, 7> fehlendeKits{};
    LeseArt art;
    art.musterSchritte = 10;
    bool ok = sektionOk;
    for (int t = 0; t < 17 && ok; ++t) {
        const int ziel = t < 16 ? t : (profil.IstCalvo ? 16 : 32);
        ok = SpurLesen(d, ziel, song, k, art, mitWaves, fehlendeKits);
    }
    k.MixWavesPfad = vorigerWavesPfad;
    if (!profil.IstNorvik) FehlendeKitsMelden(fehlendeKits, k);
    if (!ok) {
        Ungueltig(k);
        return false;
    }
    return EndMarkePruefen(d, k);
}

bool VorgaengerKennung(const EditionProfile& p, int kennung)
{
    return (p.IstCalvo && kennung == 2185) || (p.IstNorvik && kennung == 4585) || (p.IstBrixa3 && kennung == 2585);
}

}  // namespace

bool MixLesenAusDatei(std::FILE* datei, const std::string& ordner, Song& song, MixKontext& k)
{
    DateiLeser d(datei);
    k.FehlendeSamples.clear();
    k.WaveFehler.clear();
    // A file too short for its identification reads as 0.
    const std::int16_t tief = d.rest() >= 4 ? d.i16() : 0;
    const std::int16_t hoch = d.rest() >= 2 ? d.i16() : 0;
    if (tief == k.profil.MixKennung && hoch == 0) return AktuelleVersionLesen(d, song, k);
    if (VorgaengerKennung(k.profil, tief)) return AlteVersionLesen(d, ordner, song, k);
    if (tief >= kKennungFremdVon && tief <= kKennungFremdBis) {
        FremdenMixMelden(d, k);
        return false;
    }
    Ungueltig(k);
    return false;
}

bool MixLesen(const std::string& pfad, const std::string& ordner, Song& song, MixKontext& kontext)
{
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) return false;
    std::FILE* f = DatenDateiStrom(pfad);
    if (!f) {
        Ungueltig(kontext);
        return false;
    }
    const bool ok = MixLesenAusDatei(f, ordner, song, kontext);
    std::fclose(f);
    return ok;
}

bool MixLesenAlt(const std::string& pfad, const std::string& ordner, Song& song, MixKontext& kontext)
{
    std::FILE* f = DatenDateiStrom(pfad);
    if (!f) return false;
    DateiLeser d(f);
    kontext.FehlendeSamples.clear();
    kontext.WaveFehler.clear();
    const bool ok = AlteVersionLesen(d, ordner, song, kontext);
    std::fclose(f);
    return ok;
}

}  // namespace zelo
