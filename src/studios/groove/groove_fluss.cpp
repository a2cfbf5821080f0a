/*
 * Turns a flow into its line-based text and back, and moves that text to and from disk.
 * FlussSpeichern writes what text() produces; FlussLaden checks the size, reads the file and hands
 * it to ausText. Both directions take switch and slider names from kGrooveEffekte and
 * kGrooveRegler, whose order is also the index order of `an` and `regler`. ausText fills a fresh
 * flow and copies it over the object at the end, so a rejected text changes nothing.
 */
#include "studios/groove/groove_fluss.h"

#include "base/sichere_datei.h"
#include "base/text.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace zelo::studios {

namespace {

constexpr const char* kKopf = "ZELO-HYP";
constexpr int kVersion = 1;

// A whole number within [min, max]; false when the word is none.
bool zahl(std::istringstream& in, int min, int max, int& wert)
{
    // Read wider than int so that a large number is clamped instead of failing: 5000000000 with
    // max 1000 gives 1000. On false `wert` keeps its old value, which is how defaults survive.
    long long v = 0;
    if (!(in >> v)) return false;
    wert = static_cast<int>(std::clamp<long long>(v, min, max));
    return true;
}

}  // namespace

GrooveFluss::GrooveFluss()
{
    schritte.fill(kGrooveHalten);
    // Pitch 12 lands on steps 0, 4, 8 and 12; steps 17 to 31 stay on hold behind the end at 16.
    for (int i = 0; i < 16; i += 4) schritte[std::size_t(i)] = 12;
    schritte[16] = kGrooveEnde;
    for (std::size_t i = 0; i < kGrooveRegler.size(); ++i) regler[i] = kGrooveRegler[i].vorgabe;
}

int GrooveFluss::schritt(int i) const { return i >= 0 && i < kGrooveSchritte ? schritte[std::size_t(i)] : kGrooveEnde; }

void GrooveFluss::schrittSetzen(int i, int wert)
{
    // An index outside the matrix is ignored; kGrooveEnde is the lowest step value and so the
    // lower bound.
    if (i >= 0 && i < kGrooveSchritte) schritte[std::size_t(i)] = std::clamp(wert, kGrooveEnde, 24);
}

std::string GrooveFluss::text() const
{
    std::ostringstream o;
    o << kKopf << ' ' << kVersion << '\n';
    o << "name " << name << '\n';
    o << "schritte";
    for (int v : schritte) o << ' ' << v;
    o << '\n';
    for (std::size_t i = 0; i < an.size(); ++i) o << "an " << kGrooveEffekte[i] << ' ' << (an[i] ? 1 : 0) << '\n';
    for (std::size_t i = 0; i < regler.size(); ++i) o << "regler " << kGrooveRegler[i].name << ' ' << regler[i] << '\n';
    o << "eq";
    for (int v : eq) o << ' ' << v;
    o << '\n';
    o << "echo " << echoTyp << '\n' << "hall " << hallTyp << '\n';
    return o.str();
}

bool GrooveFluss::ausText(const std::string& inhalt)
{
    std::istringstream zeilen(inhalt);
    std::string zeile;
    if (!std::getline(zeilen, zeile) || zeile.rfind(kKopf, 0) != 0) return false;
    GrooveFluss f;
    // Clears the constructor's default bar, so a short step list is followed by holds, not by
    // leftover notes.
    f.schritte.fill(kGrooveHalten);
    while (std::getline(zeilen, zeile)) {
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        std::istringstream in(zeile);
        std::string wort;
        if (!(in >> wort)) continue;
        if (wort == "name") {
            const auto p = zeile.find(' ');
            // Cut from the raw line, not read as a word, so spaces inside the name survive.
            f.name = p == std::string::npos ? std::string() : textFromFile(zeile.substr(p + 1, 250));
        } else if (wort == "schritte") {
            // The first word that is no number ends the list; the steps after it stay on hold.
            for (int i = 0, v = 0; i < kGrooveSchritte && zahl(in, kGrooveEnde, 24, v); ++i)
                f.schritte[std::size_t(i)] = v;
        } else if (wort == "an" || wort == "regler") {
            std::string name;
            in >> name;
            if (wort == "an") {
                for (std::size_t i = 0; i < kGrooveEffekte.size(); ++i) {
                    int v = 0;
                    if (equalsIgnoreCase(name, kGrooveEffekte[i]) && zahl(in, 0, 1, v)) f.an[i] = v != 0;
                }
            } else {
                for (std::size_t i = 0; i < kGrooveRegler.size(); ++i) {
                    const GrooveReglerArt& r = kGrooveRegler[i];
                    if (equalsIgnoreCase(name, r.name)) zahl(in, r.min, r.max, f.regler[i]);
                }
            }
        } else if (wort == "eq") {
            for (std::size_t i = 0; i < f.eq.size() && zahl(in, 0, 1000, f.eq[i]); ++i) {}
        } else if (wort == "echo") {
            zahl(in, 1, 5, f.echoTyp);
        } else if (wort == "hall") {
            zahl(in, 1, 5, f.hallTyp);
        }
    }
    *this = f;
    return true;
}

bool FlussSpeichern(const GrooveFluss& f, const std::string& pfad)
{
    std::error_code ec;
    const std::filesystem::path p(pfad);
    // A folder error is dropped here; the result reported is that of the write.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return DateiSicherSchreiben(pfad, f.text());
}

bool FlussLaden(GrooveFluss& f, const std::string& pfad)
{
    std::string inhalt;
    // A flow file is a few hundred bytes; anything huge is not one.
    std::error_code ec;
    const auto groesse = std::filesystem::file_size(pfad, ec);
    if (ec || groesse > 65536 || !DateiLesen(pfad, inhalt)) return false;
    return f.ausText(inhalt);
}

}  // namespace zelo::studios
