/*
 * Reads the page file line by line and fills the object table, the parameter lines of each scene
 * and the picture table. A header line sets the current scene, its parameter lines follow, and
 * then come objects: a name line, a type word and, for some types, extra lines. ReadLine sets the
 * object number as a side effect, so the order of reads matters. Once reading ends, JustageObjekte
 * derives Quellbild from the collected scene bits.
 */
#include "screen/seiten_datei.h"

#include "screen/data_file.h"
#include "screen/line_reader.h"
#include "screen/number_text.h"
#include "screen/objekte.h"
#include "base/arith.h"
#include "base/text.h"

#include <algorithm>

namespace zelo {

namespace {

struct SzeneName {
    const char* name;
    SzenenEintrag eintrag;
};

// The index is the bit's position plus one: 512 is 2 to the 9th, so Booster has index 10. The
// index selects the parameter rows, the bit is merged into an object's Szenen.
constexpr SzeneName kSzenen[] = {
    {"Hauptbild", {1, 1}},   {"Soundgruppen", {2, 2}}, {"Drumpads", {4, 3}},   {"Mixer", {8, 4}},
    {"Timestretch", {16, 5}}, {"Matrix", {32, 6}},     {"Effect", {64, 7}},    {"Booster", {512, 10}},
    {"Animator", {1024, 11}}, {"Scratch", {2048, 12}},
};

struct TypWort {
    const char* wort;
    int typ;
};

constexpr TypWort kTypen[] = {
    {"Special", 1},     {"Regler", 2},    {"Help", 3},       {"RollOverButton", 4}, {"OnOffRollOverButton", 5},
    {"OnOffButton", 6}, {"RadioButton", 7}, {"Animation", 8}, {"Button", 9},         {"QRegler", 10},
    {"Platzhalter", 0},
};

// Only the second character decides, so a parameter line with an underscore there would end its
// block.
bool istObjektZeile(const std::string& s) { return s.size() >= 2 && s[1] == '_'; }
bool istKopfzeile(const std::string& s) { return !s.empty() && s[0] == ':'; }

}  // namespace

SzenenEintrag szeneNachName(std::string_view header)
{
    if (!header.empty() && header.front() == ':') header.remove_prefix(1);
    for (const auto& s : kSzenen)
        if (equalsIgnoreCase(header, s.name)) return s.eintrag;
    return {};
}

int typNachWort(std::string_view wort)
{
    for (const auto& t : kTypen)
        if (equalsIgnoreCase(wort, t.wort)) return t.typ;
    return -1;
}

std::string BildOrt::pfad(const std::string& name) const
{
    // Only the picture's own name is lowered: the folders above it keep their spelling.
    return GrafikPfad + toLowerAscii(trimBlanks(name) + std::string(1, BildKennbuchstabe));
}

int LadepublicBild(BildTabelle& tabelle, const BildOrt& ort, const std::string& name, const BildLader& laden)
{
    const std::string pfad = ort.pfad(name);
    for (int i = 0; i < tabelle.anzahl(); ++i)
        if (equalsIgnoreCase(tabelle.eintraege[static_cast<std::size_t>(i)].pfad, pfad)) return i;
    // The record is stored even without a loader, so the caller gets a valid index and the same
    // path is not loaded twice. pfad is set last because the loader's result replaces the whole
    // record.
    BildRecord rec;
    if (laden) rec = laden(pfad);
    rec.pfad = pfad;
    tabelle.eintraege.push_back(rec);
    return tabelle.anzahl() - 1;
}

const std::string& SzenenParameterTabelle::zeile(int index, int nr) const
{
    static const std::string leer;
    if (index < 0 || index >= kIndizes || nr < 0 || nr >= kZeilen) return leer;
    return zeilen[static_cast<std::size_t>(index)][static_cast<std::size_t>(nr)];
}

SeitenErgebnis SzenenEinlesen(const std::vector<std::string>& lines, ObjektTabelle& objekte,
                              SzenenParameterTabelle& parameter, BildTabelle& bilder, const BildOrt& ort,
                              const BildLader& laden, const SeitenMeldungSink& sink, const DataMessageSink& lineSink)
{
    SeitenErgebnis ergebnis;
    LineReader reader(lines, "seiten", objekte, lineSink);
    auto melde = [&](std::string text, std::string titel) {
        if (sink) sink({{std::move(text), "seiten", reader.lineNumber()}, std::move(titel)});
    };

    int bit = 0;
    int index = 0;
    int nummer = 0;
    std::string zeile;
    bool haveLine = reader.ReadLine(zeile, nummer);
    while (haveLine) {
        if (istKopfzeile(zeile)) {
            const SzenenEintrag s = szeneNachName(zeile);
            const bool bekannt = s.bit != 0;
            if (bekannt) {
                bit = s.bit;
                index = s.index;
            } else {
                // The previous scene's bit and index stay in force, so objects after an unknown
                // header still join that scene, while the header's parameter lines are read and
                // dropped.
                melde("Fehler im Text ''seiten'' bei " + zeile, "Unbekannte Seitenbezeichnung");
            }
            // The parameter block: lines up to the next object line or header, the first eight kept.
            int nr = 0;
            while ((haveLine = reader.ReadLine(zeile, nummer)) && !istKopfzeile(zeile) && !istObjektZeile(zeile)) {
                if (bekannt && nr < SzenenParameterTabelle::kZeilen)
                    parameter.zeilen[static_cast<std::size_t>(index)][static_cast<std::size_t>(nr)] = zeile;
                ++nr;
            }
            // zeile already holds the next header or object line, so the main loop must examine it
            // without reading again.
            continue;
        }
        if (!istObjektZeile(zeile)) {
            haveLine = reader.ReadLine(zeile, nummer);
            continue;
        }

        SeitenObjekt* o = objekte.objekt(nummer);
        if (o) {
            o->Name = zeile;
            // Bits accumulate, so an object listed under Soundgruppen (2) and Mixer (8) ends with
            // 10.
            o->Szenen = static_cast<std::uint16_t>(o->Szenen | bit);
        }
        std::string wort;
        if (!reader.ReadLine(wort, nummer)) break;
        const int typ = typNachWort(wort);
        if (typ < 0) {
            ++ergebnis.fehler;
            melde("Fehler im Text ''seiten'' bei : " + wort, "Unbekannter Konstantentyp");
            // Four unknown type words are tolerated; the fifth is still reported and then ends the
            // reading. Extra lines of a skipped object fall through as non-object lines.
            if (ergebnis.fehler > 4) {
                ergebnis.abgebrochen = true;
                break;
            }
            haveLine = reader.ReadLine(zeile, nummer);
            continue;
        }
        if (o) o->Typ = static_cast<std::int16_t>(typ);
        // The extra lines belong to the object even when ReadLine finds other names in them.
        const int objektNummer = nummer;
        std::string extra;
        if (typ == 2 || typ == 10) {
            // The read comes before the test of o, so the value and picture lines are consumed
            // even without an object and the reader stays in step.
            if (reader.ReadLine(extra, nummer) && o) {
                // Clamped first, because converting a double outside the 32-bit range to an
                // integer is undefined.
                const double wert = std::clamp(numberValue(extra), -2147483648.0, 2147483647.0);
                o->Zustand = static_cast<std::int32_t>(roundEven(wert));
            }
            if (reader.ReadLine(extra, nummer) && o) o->BildNummer = LadepublicBild(bilder, ort, extra, laden);
        } else if (typ == 7) {
            if (reader.ReadLine(extra, nummer)) {
                int gruppe = 0;
                if (equalsIgnoreCase(extra, "Aufnahmegruppe")) gruppe = 1;
                else if (equalsIgnoreCase(extra, "Drumgruppe")) gruppe = 2;
                else if (equalsIgnoreCase(extra, "Soundgruppe")) gruppe = 3;
                if (gruppe != 0 && o) o->Gruppe = static_cast<std::int16_t>(gruppe);
                // Only groups 2 and 3 have a further line, the object's Text; reading one for
                // group 1 would swallow the next object's name.
                if (gruppe == 2 || gruppe == 3) {
                    if (reader.ReadLine(extra, nummer) && o) o->Text = extra;
                }
            }
        }
        nummer = objektNummer;
        haveLine = reader.ReadLine(zeile, nummer);
    }
    // Needs the complete Szenen bits, so it follows the last page; it also runs after an aborted
    // read.
    JustageObjekte(objekte);
    return ergebnis;
}

void JustageObjekte(ObjektTabelle& objekte)
{
    for (int n = 1; n <= objekte.HoechsteObjektnummer; ++n) {
        SeitenObjekt* o = objekte.objekt(n);
        if (!o) continue;
        const int s = o->Szenen;
        // The order of the tests decides for objects on several pages: Mixer with Soundgruppen
        // gives 1, Timestretch with Soundgruppen gives 0, and Booster with Soundgruppen keeps the
        // value it had.
        if (s & szene::Mixer) o->Quellbild = 1;
        else if (s & szene::Booster) {
            if (!(s & szene::Soundgruppen)) o->Quellbild = 1;
        } else if (s & szene::Timestretch) o->Quellbild = (s & szene::Soundgruppen) ? 0 : 1;
        else o->Quellbild = 0;
    }
    // Comes after the loop so that it overrides whatever the scene bits gave this object.
    if (SeitenObjekt* eins = objekte.objekt(obj::A_Liste)) eins->Quellbild = 0;
}

}  // namespace zelo
