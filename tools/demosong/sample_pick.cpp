/*
 * Chooses a sample number by scanning the catalog's library range upwards. pickNamedSample runs
 * that scan once for each name alternative until one gives a number, and pickSample repeats it
 * without the name when they all gave 0.
 */
#include "sample_pick.h"

#include <algorithm>

#include "base/text.h"

namespace zelo::demosong {

namespace {

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Only the installed library range: those numbers are the same in every copy of the catalog.
int best(const Katalog& katalog, int gruppe, std::string_view name, int spanTakte, bool nameNoetig)
{
    int gewaehlt = 0;
    int gewaehltTakte = 0;
    const int bis = std::min(kBibliothekBis, katalog.MaxSamples());
    for (int n = kBibliothekVon; n <= bis; ++n) {
        const SampleInfo& s = katalog[n];
        if (!s.belegt() || s.Gruppe != gruppe) continue;
        // Only lengths that fill the span in whole repeats pass: for 8 bars, 4 fits but 3 does
        // not. Testing for less than 1 first keeps the remainder from dividing by zero.
        if (s.Takte < 1 || s.Takte > spanTakte || spanTakte % s.Takte != 0) continue;
        if (nameNoetig && !startsWithIgnoreCase(s.Name, name)) continue;
        // Strictly greater, so of two equally long samples the lower number, met first, stays.
        if (s.Takte > gewaehltTakte) {
            gewaehlt = n;
            gewaehltTakte = s.Takte;
        }
    }
    return gewaehlt;
}

}  // namespace

int pickNamedSample(const Katalog& katalog, int gruppe, std::string_view name, int spanTakte)
{
    if (spanTakte < 1) return 0;
    for (;;) {
        const auto strich = name.find('|');
        // An earlier alternative wins even if a later one has a longer loop. Without a "|", substr
        // takes the whole rest of the name.
        if (const int n = best(katalog, gruppe, name.substr(0, strich), spanTakte, true)) return n;
        if (strich == std::string_view::npos) return 0;
        name.remove_prefix(strich + 1);
    }
}

int pickSample(const Katalog& katalog, int gruppe, std::string_view name, int spanTakte)
{
    if (const int n = pickNamedSample(katalog, gruppe, name, spanTakte)) return n;
    return spanTakte < 1 ? 0 : best(katalog, gruppe, name, spanTakte, false);
}

}  // namespace zelo::demosong
