#pragma once
// The sample catalog: every sound the user can place is a numbered entry saying what it is
// called, which sound group it belongs to, how many bars it lasts and where its audio data
// lies (inside a library archive, or in a file of its own). The catalog is a text file; the
// user's copy also carries the installation's settings text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/edition.h"
#include "base/settings_store.h"

namespace zelo {

// Sample-number ranges with a fixed meaning.
inline constexpr int kBibliothekVon = 1;
inline constexpr int kBibliothekBis = 1999;
inline constexpr int kDrumMusterVon = 7200;   // drum-machine patterns: entries carry DrumMuster
inline constexpr int kDrumMusterBis = 10199;
inline constexpr int kNutzerVon = 10200;      // user samples registered by SampleAnmelden
inline constexpr int kNutzerBis = 12999;
inline constexpr int kWeitereVon = 13000;

inline constexpr int kGruppenZahl = 18;
inline constexpr int kDrumGruppe = 11;        // the drum-machine group
inline constexpr int kImportGruppe = 12;      // imported user files

// Where a sample's sound data lies (SampleInfo::Quelle).
inline constexpr std::int16_t kQuelleFrei = 0;
inline constexpr std::int16_t kQuelleVorgaenger = 1;   // predecessor archive, else installed
inline constexpr std::int16_t kQuelleBibliothek = 2;   // installed library archive
inline constexpr std::int16_t kQuelleKit1 = 3;
inline constexpr std::int16_t kQuelleKit2 = 4;
inline constexpr std::int16_t kQuelleKit3 = 5;
inline constexpr std::int16_t kQuelleMedium = 6;       // medium archive, else installed
inline constexpr std::int16_t kQuelleExtra = 9;
inline constexpr std::int16_t kQuelleDrumMuster = 10;  // drum pattern: no sound data of its own
inline constexpr std::int16_t kQuelleDatei = 99;       // its own file, path in Datei

inline bool istDrumMusterNummer(int n) { return n >= kDrumMusterVon && n <= kDrumMusterBis; }
inline bool istNutzerNummer(int n) { return n >= kNutzerVon && n <= kNutzerBis; }

// One catalog entry. Field order is the order of the catalog file.
struct SampleInfo {
    std::int16_t Quelle = kQuelleFrei;   // 0 = entry free
    std::string Kennung;                 // identification; first two letters name library/style
    std::int32_t ArchivPos = 0;          // byte offset of the data in its archive
    std::int32_t ArchivLaenge = 0;       // byte size of the data in its archive
    std::string Name;                    // first line of the display name
    std::string Name2;                   // second line of the display name
    std::int32_t Takte = 0;              // length in bars
    std::int16_t Gruppe = 0;             // sound group 1..18
    std::string Datei;                   // Quelle 99: full path; else the name handed to the engine
    std::int16_t Stamm = 0;              // sample this one was derived from; 0 = none
    std::array<std::int16_t, 16> DrumMuster{};  // drum-pattern range only, stored instead of Datei
    std::int32_t Breite = 0;             // not stored: Takte x pixels per bar

    // In use: negative codes and codes of 101 and more count as free.
    bool belegt() const { return Quelle > 0 && Quelle < 101; }
    bool operator==(const SampleInfo&) const = default;
};

// The catalog by sample number 1..MaxSamples, allocated in full once.
class Katalog {
public:
    explicit Katalog(int maxSamples = 21500);

    int MaxSamples() const { return static_cast<int>(eintraege_.size()) - 1; }
    bool gueltig(int n) const { return n >= 1 && n <= MaxSamples(); }
    // Precondition: gueltig(n).
    SampleInfo& operator[](int n) { return eintraege_[static_cast<std::size_t>(n)]; }
    const SampleInfo& operator[](int n) const { return eintraege_[static_cast<std::size_t>(n)]; }
    // nullptr for a number outside 1..MaxSamples.
    SampleInfo* finden(int n) { return gueltig(n) ? &eintraege_[static_cast<std::size_t>(n)] : nullptr; }
    const SampleInfo* finden(int n) const { return gueltig(n) ? &eintraege_[static_cast<std::size_t>(n)] : nullptr; }
    // Group of sample n, 0 when n is out of range.
    int GruppeVon(int n) const { return gueltig(n) ? (*this)[n].Gruppe : 0; }

    // Breite := Takte x pixels per bar for every entry.
    void BreitenSetzen(int pixelProTakt);
    // Every entry free again.
    void leeren();

    bool operator==(const Katalog&) const = default;

private:
    std::vector<SampleInfo> eintraege_;  // index 0 unused
};

// Named sample-number ranges.
struct Bereich {
    std::string Name;
    std::int32_t Von = 0;
    std::int32_t Bis = 0;
    bool operator==(const Bereich&) const = default;
};
inline constexpr int kBereichBibliothek = 0;
inline constexpr int kBereichNutzer = 1;
inline constexpr int kBereichDrumMuster = 2;
inline constexpr int kBereichVorgaenger = 3;
inline constexpr int kBereichWeitere = 4;
inline constexpr int kBereichErsterKit = 10;   // 10..16: predecessor library and its sound kits
inline constexpr int kBereichLetzterKit = 16;
using Bereiche = std::array<Bereich, 20>;

void BereicheSetzen(Bereiche& bereiche, int maxSamples);
// Von <= nummer <= Bis of range `bereich`; false for a range index outside the table.
bool InGruppe(const Bereiche& bereiche, int nummer, int bereich);

// A header value kept exactly as read: its text and whether it stood in double quotes.
struct KopfWert {
    std::string text;
    bool inAnfuehrung = true;
    bool operator==(const KopfWert&) const = default;
};

// The 13 header values of the catalog file (the settings text, value 13, lives in Einstellungen).
struct KatalogKopf {
    std::string ArbeitsPfad;                 // folder handed to the engine
    std::string LetzterMix;                  // mix loaded at start
    bool QuickHilfe = false;                 // quick help window
    std::array<KopfWert, 4> Werte4bis7{};    // kept as read
    std::string KitArchiv1, KitArchiv2, KitArchiv3;
    std::string ExtraArchiv;
    KopfWert Wert12{};                       // kept as read
    bool operator==(const KatalogKopf&) const = default;
};

// What a catalog read found. A damaged file yields what is readable.
struct KatalogLeseBericht {
    bool geoeffnet = false;       // the file could be read at all
    bool kopfVollstaendig = false;
    int eintraege = 0;            // records stored into the catalog
    int verworfen = 0;            // records skipped: malformed or numbered out of range
};

// Reads catalog text into header, settings text and catalog. Entries not named keep their
// content; empty header values keep the current value.
KatalogLeseBericht KatalogAusText(std::string_view text, KatalogKopf& kopf, Einstellungen& einstellungen,
                                  Katalog& katalog);
KatalogLeseBericht KatalogLesen(const std::string& pfad, KatalogKopf& kopf, Einstellungen& einstellungen,
                                Katalog& katalog);

// The catalog file text: header values and every entry in use, lines ending CR LF.
std::string KatalogAlsText(const KatalogKopf& kopf, const Einstellungen& einstellungen, const Katalog& katalog);
// Writes through a temporary file in the same folder renamed over the target; false (and the
// previous file untouched) when any step fails.
bool KatalogSchreiben(const std::string& pfad, const KatalogKopf& kopf, const Einstellungen& einstellungen,
                      const Katalog& katalog);

// Message-box codes the library uses (the standard result codes).
inline constexpr int kMeldungOkAbbrechen = 1;
inline constexpr int kMeldungWarnung = 48;
inline constexpr int kAntwortOk = 1;
inline constexpr int kAntwortAbbrechen = 2;

// What the library needs from the rest of the program: the engine, the message box, the
// language texts and the steps of screens, arrangement, mix loading and online update that
// library activation runs. Every default does nothing, so tests build only what they need.
class BibliothekDienste {
public:
    virtual ~BibliothekDienste() = default;

    // Length of a wave file's sound data in bytes of 44100 Hz 16-bit stereo; 0 or less when
    // the file is not usable. The default measures the file with libsndfile.
    virtual std::int64_t WaveDauer(const std::string& pfad);
    // MP3 input: decodes to the wave named for it and puts that path into pfad. Returns false
    // when the user cancelled the decoding.
    virtual bool Mp3Vorbereiten(std::string& pfad) { return true; }
    // The message box; returns kAntwortOk or kAntwortAbbrechen.
    virtual int Meldung(const std::string& text, int stil, const std::string& titel) { return kAntwortOk; }
    // Language text by slot number.
    virtual std::string Text(int slot) { return {}; }

    virtual void ZeigerWarten(bool warten) {}
    virtual void EngineArbeitsPfad(const std::string& pfad) {}      // ASetPfad
    virtual void HauptszeneEinrichten() {}                            // scene and level meters
    virtual void TaktAnzeigeAktualisieren() {}
    virtual void ArrangementLeeren() {}
    virtual void UpdatePruefungSetzen(int startZaehler) {}
    virtual void StartMixLaden(const std::string& pfad) {}             // mix load, mode "start"
    virtual void ListeZeichnen(int seite) {}                           // sample list of a page
    virtual void ListenReglerSetzen(int wert) {}                       // the list's scroll slider
    virtual void DrumAuswahlLeeren() {}                                // pressed sample and its trims
};

// File locations the library works with; every folder ends in "/".
struct BibliotheksPfade {
    std::string WindowsPfad;   // the user's configuration folder (user catalog)
    std::string DatenPfad;     // the program's data folder; archives lie in DatenPfad + "zsf/"
    std::string MedienPfad;    // root of a second library copy; empty = none
    std::string BasisPfad;     // product root (start mix)
    std::string MixWurzel;     // the user's mixes lie in its "b_zelo3/"; empty: WindowsPfad
};

// The library's process-wide state.
struct Bibliothek {
    Bibliothek(const EditionProfile& edition, Einstellungen& einstellungen, BibliothekDienste& dienste);

    const EditionProfile& edition;
    Einstellungen& einstellungen;   // carries GeaendertFlag
    BibliothekDienste& dienste;

    Katalog katalog;
    Bereiche bereiche{};
    KatalogKopf kopf{};
    BibliotheksPfade pfade{};
    std::string LetzterOrdner;      // folder of the last user sample file
    int PixelProTakt = 16;          // the arrangement's pixels per bar

    std::string ArchivDatei() const;        // DatenPfad + "zsf/" + BibliotheksKuerzel
    std::string MedienArchivDatei() const;  // MedienPfad + "zelo/zsf/" + BibliotheksKuerzel
    std::string NutzerKatalog() const;      // WindowsPfad + InfDatei
    std::string BibliotheksKatalog() const; // ArchivDatei() + ".inf"
};

// The default working folder when the catalog names none: the user's mix folder.
std::string StandardArbeitsPfad(const BibliotheksPfade& pfade);

// Registers a wave or MP3 file as a user sample. Returns its sample number, 0 when it was
// not registered or -1 when the user cancelled.
int SampleAnmelden(Bibliothek& bib, const std::string& pfad, const std::string& name, const std::string& name2,
                   int stamm, int gruppe);

// The catalog LoadZSFs reads: the user's catalog when it is longer than 149 bytes, else the
// library's own.
std::string GelesenerKatalog(const Bibliothek& bib);
// Reads the catalog GelesenerKatalog names.
KatalogLeseBericht LoadZSFs(Bibliothek& bib);

}  // namespace zelo
