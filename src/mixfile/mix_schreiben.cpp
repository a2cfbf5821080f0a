// Writing a mix file: header, mixer, drum machine, tracks, end marker, embedded waves.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "mixfile/mix_text.h"
#include "mixfile/mixfile.h"
#include "base/sichere_datei.h"

namespace zelo {

namespace {

// Stores a 16-bit length and then the raw bytes, with no terminator, unlike MixTextSchreiben.
// Cutting at 32767 keeps the length from turning negative in the cast.
void RecordText(ByteSchreiber& w, std::string_view text)
{
    if (text.size() > 32767) text = text.substr(0, 32767);
    w.i16(static_cast<std::int16_t>(text.size()));
    w.bytes(text);
}

// The order and width of these writes are the record layout; moving one shifts the bytes that
// follow it for a reader.
void DrumPadSchreiben(ByteSchreiber& w, const DrumPad& p)
{
    RecordText(w, p.Datei);
    w.i16(p.SampleNr);
    RecordText(w, p.Name);
    w.i16(p.Pitch);
    w.i16(p.Pan);
    w.i16(p.Reverse);
    w.i16(p.Volume);
    RecordText(w, p.TempDatei);
    RecordText(w, p.SpielDatei);
    w.i16(p.Berechnet);
    w.i16(p.Neuberechnen);
    for (std::uint8_t b : p.Frei) w.u8(b);
}

void DrumMasterSchreiben(ByteSchreiber& w, const DrumMasterDaten& d)
{
    w.i16(d.FilterAn);
    w.i16(d.CutOff);
    w.i16(d.Resonance);
    w.i16(d.EchoAn);
    w.i16(d.EchoTime);
    w.i16(d.Feedback);
    w.u8(d.DistortionAn);
    w.u8(d.Swing);
    w.i16(d.Distortion);
    w.i16(d.Volume);
}

// The result decides what the track loop appends to a block: 1 adds the sample's file record, 2
// the drum pattern, 0 and 3 nothing. The first test has no lower limit, so a number below the
// library range also gives 0.
std::uint8_t BlockArt(int nr, const Bereiche& b)
{
    if (nr <= b[kBereichBibliothek].Bis) return 0;
    if (InGruppe(b, nr, kBereichNutzer)) return 1;
    if (InGruppe(b, nr, kBereichDrumMuster)) return 2;
    return 3;
}

}  // namespace

// Whichever separator comes last counts: "a\b/c.wav" gives "c.wav". A path ending in a separator
// gives an empty string.
std::string DateiNameVon(const std::string& pfad)
{
    const auto pos = pfad.find_last_of("/\\");
    return pos == std::string::npos ? pfad : pfad.substr(pos + 1);
}

// A digit's place is the range's distance from kBereichErsterKit, so blocks from the third kit
// range alone give "0010000".
std::string KitZiffern(const Song& song, const Bereiche& bereiche)
{
    std::string ziffern(7, '0');
    const Spuren& s = song.spuren;
    for (int t = 0; t <= s.SpurZahlNutzbar(); ++t) {
        for (int i = 0; i < s[t].Anzahl; ++i) {
            const int nr = s[t].Eintrag[static_cast<std::size_t>(i)].SampleNr;
            for (int k = kBereichErsterKit; k <= kBereichLetzterKit; ++k) {
                if (InGruppe(bereiche, nr, k)) {
                    ziffern[static_cast<std::size_t>(k - kBereichErsterKit)] = '1';
                    break;
                }
            }
        }
    }
    return ziffern;
}

// Everything up to the end marker is built in memory, so the block length can be patched in before
// the first byte reaches the disk. Embedded waves are then streamed after it in pieces instead of
// being held in memory.
bool MixSchreiben(const std::string& pfad, int mitWaves, const Song& song, MixKontext& kontext)
{
    const EditionProfile& profil = kontext.profil;
    const Katalog& katalog = kontext.bib.katalog;
    const Bereiche& bereiche = kontext.bib.bereiche;
    const Spuren& spuren = song.spuren;
    KatalogLaengen laengen(katalog);
    std::vector<std::string> waveListe;

    ByteSchreiber w;
    w.daten().reserve(1 << 20);
    w.i32(profil.MixKennung);
    w.i32(spuren.MixDauer(laengen, song.AktuellesTempo));
    w.i16(static_cast<std::int16_t>(profil.Tempo));
    w.i32(song.AktuellesTempo);

    std::string komponist = song.Komponist;
    // A composer name read back from a file still carries the old kit marker: write it anew.
    if (const auto null = komponist.find('\0'); null != std::string::npos) komponist.resize(null);
    // The marker and digits travel behind a 0x00 inside the same length-prefixed text; cutting at
    // the first 0x00, as above, recovers the bare name.
    MixTextSchreiben(w, komponist + std::string(1, '\0') + kKitMarke + KitZiffern(song, bereiche));
    MixTextSchreiben(w, song.SongName + std::string(1, '\0') + song.mixEinstellungen.store.text());

    // The bound is inclusive, so SpurZahl + 2 entries are written: with 16 tracks that makes 18
    // entries of 8 bytes.
    for (int i = 0; i <= profil.SpurZahl + 1; ++i) {
        const auto u = static_cast<std::size_t>(i);
        w.i16(spuren.SpurPan[u]);
        w.i16(spuren.SpurVolumen[u]);
        w.i16(spuren.SpurStumm[u]);
        w.i16(spuren.SpurSolo[u]);
    }
    w.i16(mitWaves == -1 ? kWavesFlag : 0);
    MixTextSchreiben(w, kontext.ProgrammTitel);
    w.i16(9);
    for (int b = 10; b <= 19; ++b) {
        w.i32(bereiche[static_cast<std::size_t>(b)].Von);
        w.i32(bereiche[static_cast<std::size_t>(b)].Bis);
        MixTextSchreiben(w, bereiche[static_cast<std::size_t>(b)].Name);
    }
    for (const DrumPad& pad : song.DrumPads) DrumPadSchreiben(w, pad);
    DrumMasterSchreiben(w, song.DrumMaster);

    // Remember where the length goes; its value is known only once the tracks are written.
    const std::size_t p = w.pos();
    w.i32(0);
    for (int t = 0; t <= profil.SpurZahlNutzbar; ++t) {
        const SpurDaten& spur = spuren[t];
        w.u8(static_cast<std::uint8_t>(t + 1));
        w.i32(spur.Anzahl);
        for (int i = 0; i < spur.Anzahl; ++i) {
            const SpurEintrag& b = spur.Eintrag[static_cast<std::size_t>(i)];
            const std::uint8_t art = BlockArt(b.SampleNr, bereiche);
            // The sign of the stored position selects the block form, so a negative position has
            // to become 0 first.
            const std::int32_t position = std::max(b.Position, 0);
            w.u8(art);
            // A block without offsets or volume takes the short form and saves 10 bytes. The
            // complement marks it even at position 0: 0 becomes -1 and 5 becomes -6, whereas plain
            // negation would leave 0 unmarked.
            if (b.AnfangsOffset == 0 && b.EndOffset == 0 && b.Volume == 0) {
                w.i32(~position);
                w.i16(b.SampleNr);
            } else {
                w.i32(position);
                w.i16(b.SampleNr);
                w.i32(b.AnfangsOffset);
                w.i32(b.EndOffset);
                w.i16(b.Volume);
            }
            const SampleInfo* info = katalog.finden(b.SampleNr);
            // A number the catalog doesn't know still gets its full record, filled from an empty
            // SampleInfo, so the blocks after it stay aligned.
            const SampleInfo leer{};
            const SampleInfo& s = info ? *info : leer;
            if (art == 1) {
                MixTextSchreiben(w, s.Datei);
                MixTextSchreiben(w, s.Name);
                MixTextSchreiben(w, s.Name2);
                w.i16(s.Gruppe);
                w.i32(s.Takte);
                w.i16(s.Stamm);
                // Several blocks may share one wave file; it is listed once, in order of first
                // use.
                if (std::find(waveListe.begin(), waveListe.end(), s.Datei) == waveListe.end())
                    waveListe.push_back(s.Datei);
            } else if (art == 2) {
                for (std::int16_t schritt : s.DrumMuster) w.i16(schritt);
                MixTextSchreiben(w, s.Name);
                MixTextSchreiben(w, s.Name2);
            }
        }
    }
    const std::size_t e = w.pos();
    // The length counts its own four bytes: with p = 1000 and 50 bytes of track data, e is 1054
    // and 54 is stored.
    w.i32An(p, static_cast<std::int32_t>(e - p));
    w.i32(kMixEndMarke);

    SichereAusgabe aus(pfad);
    if (!aus.offen()) return false;

    if (mitWaves == -1) {
        // Only files that can be read go in; the count is written once that is known.
        std::vector<std::pair<std::string, std::FILE*>> dateien;
        for (const std::string& datei : waveListe) {
            // Only regular files, opened without waiting: a FIFO of that name must not hang.
            std::FILE* f = DatenDateiStrom(datei);
            if (f) dateien.emplace_back(datei, f);
        }
        // The loop below leaves by break rather than return, so this runs after success and
        // failure alike.
        auto schliessen = [&dateien] {
            for (auto& d : dateien) std::fclose(d.second);
        };
        // From here the count is fixed, so a wave that fails later has to fail the whole save.
        w.i32(static_cast<std::int32_t>(dateien.size()));
        bool ok = aus.schreiben(w.daten());
        std::vector<char> stueck(kWaveStueck);
        for (auto& [datei, f] : dateien) {
            if (!ok) break;
            std::fseek(f, 0, SEEK_END);
            const long laenge = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            if (laenge < 0 || laenge > INT32_MAX) {
                ok = false;
                break;
            }
            ByteSchreiber kopf;
            MixTextSchreiben(kopf, datei);
            kopf.i32(static_cast<std::int32_t>(laenge));
            ok = aus.schreiben(kopf.daten());
            // The length is already in the file, so a short read counts as failure. A wave of
            // 40000 bytes goes out as 16384, 16384 and 7232.
            long rest = laenge;
            while (ok && rest > 0) {
                const std::size_t n = static_cast<std::size_t>(std::min<long>(rest, static_cast<long>(kWaveStueck)));
                ok = std::fread(stueck.data(), 1, n, f) == n && aus.schreiben({stueck.data(), n});
                rest -= static_cast<long>(n);
            }
        }
        schliessen();
        // After a failure abschliessen is skipped, and the destructor of aus discards the
        // temporary file.
        return ok && aus.abschliessen();
    }
    return aus.schreiben(w.daten()) && aus.abschliessen();
}

bool MixSpeichern(const std::string& pfad, bool mitWaves, Song& song, MixKontext& kontext)
{
    // Set before writing, so the flag stays set even when the save fails.
    kontext.bib.einstellungen.GeaendertFlag = true;
    if (MixSchreiben(pfad, mitWaves ? -1 : 0, song, kontext)) {
        song.spuren.MixGeaendert = false;
        return true;
    }
    Meldung m;
    m.prompt = {MeldungsTeil::Text(kTextSpeichernA), MeldungsTeil::Wort(" " + pfad), MeldungsTeil::Text(kTextSpeichernB)};
    m.titelSlot = kTitelSpeichern;
    m.symbol = Meldung::Symbol::Warnung;
    kontext.meldungen.Zeigen(m);
    return false;
}

}  // namespace zelo
