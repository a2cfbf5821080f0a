// The catalog text file: 13 header values, the "[SAMPLES]" marker, then one record of twelve
// lines for every entry in use. Values stand one per line; strings in double quotes.
#include <charconv>
#include <limits>

#include "library/catalog.h"
#include "base/sichere_datei.h"
#include "base/text.h"

namespace zelo {

namespace {

// Header lines have indexes 0 to 12, so the marker of a complete file stands at index 13;
// kopfLesen and KatalogAlsText both rely on that order.
constexpr int kKopfZeilen = 13;
constexpr int kRecordZeilen = 12;

struct Wert {
    std::string text;
    bool inAnfuehrung = false;
};

// One line split at commas outside double quotes; quotes removed, unquoted values trimmed.
std::vector<Wert> werteDerZeile(std::string_view zeile)
{
    std::vector<Wert> werte;
    std::size_t i = 0;
    const std::size_t n = zeile.size();
    // Every pass stores one value, so the result is never empty: a blank line gives one empty
    // unquoted value, and 5, gives two, the second empty.
    while (true) {
        while (i < n && (zeile[i] == ' ' || zeile[i] == '\t')) ++i;
        Wert w;
        if (i < n && zeile[i] == '"') {
            w.inAnfuehrung = true;
            const std::size_t ende = zeile.find('"', i + 1);
            if (ende == std::string_view::npos) {
                w.text = std::string(zeile.substr(i + 1));
                i = n;
            } else {
                // There is no escape for a quote inside a string. Whatever stands between the
                // closing quote and the next comma is dropped, so "ab"x,3 gives ab and 3.
                w.text = std::string(zeile.substr(i + 1, ende - i - 1));
                i = ende + 1;
            }
            while (i < n && zeile[i] != ',') ++i;
        } else {
            const std::size_t ende = std::min(zeile.find(',', i), n);
            std::string_view t = zeile.substr(i, ende - i);
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
            w.text = std::string(t);
            i = ende;
        }
        werte.push_back(std::move(w));
        if (i >= n) break;
        ++i;  // the comma
    }
    return werte;
}

// The views point into text, which must outlive them. LF, CR and CR LF each end one line; blank
// lines stay as empty views, and a terminator at the very end adds no further line.
std::vector<std::string_view> zeilenVon(std::string_view text)
{
    std::vector<std::string_view> zeilen;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            zeilen.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) zeilen.push_back(text.substr(start));
    return zeilen;
}

// Accepts t only if the whole of it is one integer that fits T; ziel is unchanged on failure.
template <typename T>
bool ganzzahl(std::string_view t, T& ziel)
{
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    // Parsed wide and checked against T afterwards: 40000 for a signed 16-bit field is refused
    // instead of being cut down by the cast.
    long long v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return false;
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    ziel = static_cast<T>(v);
    return true;
}

// A line holding exactly one unquoted integer.
template <typename T>
bool zahlZeile(std::string_view zeile, T& ziel)
{
    const auto w = werteDerZeile(zeile);
    return w.size() == 1 && !w[0].inAnfuehrung && ganzzahl(w[0].text, ziel);
}

// A line holding exactly one quoted string.
bool textZeile(std::string_view zeile, std::string& ziel)
{
    const auto w = werteDerZeile(zeile);
    if (w.size() != 1 || !w[0].inAnfuehrung) return false;
    ziel = textFromFile(w[0].text);
    return true;
}

// The single value of a header line; a line of several values is kept whole and unquoted.
KopfWert kopfWert(std::string_view zeile)
{
    const auto w = werteDerZeile(zeile);
    if (w.size() == 1) return KopfWert{textFromFile(w[0].text), w[0].inAnfuehrung};
    std::string_view t = zeile;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return KopfWert{textFromFile(t), false};
}

bool istSamplesMarke(std::string_view zeile)
{
    const auto w = werteDerZeile(zeile);
    return w.size() == 1 && equalsIgnoreCase(w[0].text, "[SAMPLES]");
}

// anzahl is the number of lines before the marker. Fields are found by position alone, and a line
// that is missing or empty leaves its field as the caller passed it in.
void kopfLesen(const std::vector<std::string_view>& zeilen, std::size_t anzahl, KatalogKopf& kopf,
               Einstellungen& einstellungen)
{
    auto setzeText = [&](std::size_t i, std::string& ziel) {
        if (i >= anzahl) return;
        const KopfWert w = kopfWert(zeilen[i]);
        if (!w.text.empty()) ziel = w.text;
    };
    auto setzeWert = [&](std::size_t i, KopfWert& ziel) {
        if (i >= anzahl) return;
        KopfWert w = kopfWert(zeilen[i]);
        if (!w.text.empty()) ziel = std::move(w);
    };
    setzeText(0, kopf.ArbeitsPfad);
    setzeText(1, kopf.LetzterMix);
    if (anzahl > 2) {
        const KopfWert w = kopfWert(zeilen[2]);
        if (w.text == "#TRUE#") kopf.QuickHilfe = true;
        else if (w.text == "#FALSE#") kopf.QuickHilfe = false;
    }
    for (std::size_t k = 0; k < 4; ++k) setzeWert(3 + k, kopf.Werte4bis7[k]);
    setzeText(7, kopf.KitArchiv1);
    setzeText(8, kopf.KitArchiv2);
    setzeText(9, kopf.KitArchiv3);
    setzeText(10, kopf.ExtraArchiv);
    setzeWert(11, kopf.Wert12);
    if (anzahl > 12) {
        const KopfWert w = kopfWert(zeilen[12]);
        if (!w.text.empty()) einstellungen.store.replace(w.text);
    }
}

// Parses the record starting at line p into e (n is its number). False when the lines do
// not have the shape of a record; e is then unspecified.
bool recordLesen(const std::vector<std::string_view>& zeilen, std::size_t p, int& n, SampleInfo& e)
{
    // A record cut off by the end of the file is refused before any line is read; the accesses
    // through z depend on this check.
    if (p + kRecordZeilen > zeilen.size()) return false;
    const auto z = [&](int k) { return zeilen[p + static_cast<std::size_t>(k)]; };
    if (!zahlZeile(z(0), n)) return false;
    if (!zahlZeile(z(1), e.Quelle)) return false;
    if (!textZeile(z(2), e.Kennung)) return false;
    if (!zahlZeile(z(3), e.ArchivPos) || e.ArchivPos < 0) return false;
    if (!zahlZeile(z(4), e.ArchivLaenge) || e.ArchivLaenge < 0) return false;
    if (!textZeile(z(5), e.Name)) return false;
    if (!textZeile(z(6), e.Name2)) return false;
    if (!zahlZeile(z(7), e.Takte) || e.Takte < 0) return false;
    if (!zahlZeile(z(8), e.Gruppe)) return false;
    // The record's own number decides what its tenth line holds: a drum pattern or one quoted file
    // name.
    if (istDrumMusterNummer(n)) {
        if (findIgnoreCase(e.Name, "[K6]") != std::string::npos) {
            // The rest of the line is not a pattern of ours: discarded, DrumMuster kept.
            e.Datei.clear();
        } else {
            const auto w = werteDerZeile(z(9));
            if (w.size() != 16) return false;
            for (std::size_t k = 0; k < 16; ++k)
                if (w[k].inAnfuehrung || !ganzzahl(w[k].text, e.DrumMuster[k])) return false;
        }
    } else if (!textZeile(z(9), e.Datei)) {
        return false;
    }
    if (!zahlZeile(z(10), e.Stamm)) return false;
    // The closing line must hold one empty value, quoted or not, which helps to refuse twelve
    // lines counted from a wrong start.
    const auto ende = werteDerZeile(z(11));
    return ende.size() == 1 && ende[0].text.empty();
}

// The reader knows no escapes: a quote would end the string early, and a line break would shift
// the lines after it. Both are replaced one for one, so 12" Mix is stored as 12' Mix.
std::string sauber(std::string_view s)
{
    std::string r(s);
    for (char& c : r) {
        if (c == '"') c = '\'';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    return r;
}

void textZeileSchreiben(std::string& out, std::string_view s)
{
    out += '"';
    out += sauber(s);
    out += "\"\r\n";
}

void zahlZeileSchreiben(std::string& out, long long v)
{
    out += std::to_string(v);
    out += "\r\n";
}

void kopfWertSchreiben(std::string& out, const KopfWert& w)
{
    if (w.inAnfuehrung) {
        textZeileSchreiben(out, w.text);
    } else {
        out += sauber(w.text);
        out += "\r\n";
    }
}

}  // namespace

// Fills katalog in place: an entry without a record in the text keeps its content, and of two
// records with the same number the later one wins, though both are counted in eintraege. Lines
// that form no record are passed one at a time until recordLesen succeeds again.
KatalogLeseBericht KatalogAusText(std::string_view text, KatalogKopf& kopf, Einstellungen& einstellungen,
                                  Katalog& katalog)
{
    KatalogLeseBericht bericht;
    bericht.geoeffnet = true;
    const auto zeilen = zeilenVon(text);

    // The header ends at the "[SAMPLES]" marker; a damaged header with lines missing still
    // finds its records.
    std::size_t marke = kKopfZeilen;
    // The marker is looked for only up to index 13. Found at 11, it makes eleven lines header and
    // starts the records at index 12; not found, marke stays 13.
    for (std::size_t i = 0; i < zeilen.size() && i <= kKopfZeilen; ++i) {
        if (istSamplesMarke(zeilen[i])) {
            marke = i;
            break;
        }
    }
    bericht.kopfVollstaendig = marke == kKopfZeilen && zeilen.size() > kKopfZeilen;
    kopfLesen(zeilen, std::min<std::size_t>(marke, zeilen.size()), kopf, einstellungen);

    std::size_t p = marke + 1;
    // True while passing lines that belong to no readable record, so that one damaged stretch adds
    // one to verworfen and not one per line.
    bool imSchaden = false;
    while (p < zeilen.size()) {
        int n = 0;
        if (zeilen[p].empty() && !imSchaden) {
            ++p;
            continue;
        }
        SampleInfo e;
        bool ok = recordLesen(zeilen, p, n, e);
        if (ok) {
            imSchaden = false;
            if (SampleInfo* ziel = katalog.finden(n)) {
                // Fields a record does not carry keep their content: Breite always, and in
                // the drum-pattern range Datei (not stored) and, under the "[K6]" rule, the steps.
                const bool k6 = istDrumMusterNummer(n) && findIgnoreCase(e.Name, "[K6]") != std::string::npos;
                if (istDrumMusterNummer(n)) e.Datei = k6 ? std::string() : ziel->Datei;
                if (k6) e.DrumMuster = ziel->DrumMuster;
                e.Breite = ziel->Breite;
                *ziel = std::move(e);
                ++bericht.eintraege;
            } else {
                ++bericht.verworfen;
            }
            // This holds for a record whose number the catalog does not know as well: its shape
            // was right, so the next one starts twelve lines on.
            p += kRecordZeilen;
        } else {
            if (!imSchaden) ++bericht.verworfen;
            imSchaden = true;
            // Example: a record with its fifth line spoiled fails at its start; p then moves line
            // by line to the number of the next record, and verworfen has risen by one.
            ++p;
        }
    }
    return bericht;
}

KatalogLeseBericht KatalogLesen(const std::string& pfad, KatalogKopf& kopf, Einstellungen& einstellungen,
                                Katalog& katalog)
{
    std::string inhalt;
    // An unreadable file ends here, with kopf, einstellungen and katalog untouched.
    if (!DateiLesen(pfad, inhalt)) return {};
    return KatalogAusText(inhalt, kopf, einstellungen, katalog);
}

// Order and quoting must mirror kopfLesen and recordLesen, which go by position. The header is two
// texts, the switch, four values, four archive texts, one value and the store text, 13 lines in
// all.
std::string KatalogAlsText(const KatalogKopf& kopf, const Einstellungen& einstellungen, const Katalog& katalog)
{
    std::string out;
    textZeileSchreiben(out, kopf.ArbeitsPfad);
    textZeileSchreiben(out, kopf.LetzterMix);
    out += kopf.QuickHilfe ? "#TRUE#\r\n" : "#FALSE#\r\n";
    for (const auto& w : kopf.Werte4bis7) kopfWertSchreiben(out, w);
    textZeileSchreiben(out, kopf.KitArchiv1);
    textZeileSchreiben(out, kopf.KitArchiv2);
    textZeileSchreiben(out, kopf.KitArchiv3);
    textZeileSchreiben(out, kopf.ExtraArchiv);
    kopfWertSchreiben(out, kopf.Wert12);
    textZeileSchreiben(out, einstellungen.store.text());
    textZeileSchreiben(out, "[SAMPLES]");
    for (int n = 1; n <= katalog.MaxSamples(); ++n) {
        const SampleInfo& e = katalog[n];
        // Free entries are left out. Since every record opens with its number, entries 1 and 5
        // alone give two records that find their places again.
        if (e.Quelle == kQuelleFrei) continue;
        zahlZeileSchreiben(out, n);
        zahlZeileSchreiben(out, e.Quelle);
        textZeileSchreiben(out, e.Kennung);
        zahlZeileSchreiben(out, e.Datei.empty() ? 0 : e.ArchivPos);
        zahlZeileSchreiben(out, e.ArchivLaenge);
        textZeileSchreiben(out, e.Name);
        textZeileSchreiben(out, e.Name2);
        zahlZeileSchreiben(out, e.Takte);
        zahlZeileSchreiben(out, e.Gruppe);
        if (istDrumMusterNummer(n)) {
            for (std::size_t k = 0; k < 16; ++k) {
                if (k) out += ',';
                out += std::to_string(e.DrumMuster[k]);
            }
            out += "\r\n";
        } else {
            textZeileSchreiben(out, e.Datei);
        }
        zahlZeileSchreiben(out, e.Stamm);
        // The twelfth line; without it recordLesen refuses the record.
        textZeileSchreiben(out, "");
    }
    return out;
}

// The text is complete in memory before the file is touched; false means that the new content did
// not replace the old.
bool KatalogSchreiben(const std::string& pfad, const KatalogKopf& kopf, const Einstellungen& einstellungen,
                      const Katalog& katalog)
{
    return DateiSicherSchreiben(pfad, KatalogAlsText(kopf, einstellungen, katalog));
}

}  // namespace zelo
