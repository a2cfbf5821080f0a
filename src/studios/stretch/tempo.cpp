/*
 * Arithmetic behind the time stretch: a sample's length becomes a tempo, tempos become slider
 * positions, and two tempos become the engine's ratio. The length estimate and the bar used to
 * judge it share one formula, and a tempo of zero or less is caught before it can divide.
 */
#include "studios/stretch/tempo.h"

#include "base/arith.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zelo::studios {

namespace {
int begrenzt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, 32767)); }
}  // namespace

std::int64_t TaktFrames(int tempo) { return tempo > 0 ? std::int64_t(44100) * 240 / tempo : 0; }

int TempoAusLaenge(std::int64_t t, int tempo)
{
    if (t < 100) return tempo;
    const std::int64_t takt = TaktFrames(tempo);
    // At tempo 120 a bar is 88200 frames: 400000 frames halve to 200000, then 100000, giving
    // int(106.04) = 106. Tempo 0 has a bar of 0, so t shrinks to 1 and the next test returns the
    // tempo.
    for (int i = 0; i < 1024 && t > 2 * takt + 1; ++i) t = roundEven(double(t) / 2.0);
    if (t < takt || (2 * takt - 600 < t && t < 2 * takt + 600)) return tempo;
    return int(0.2 + 44100.0 / double(t) * 240.0);
}

int QuellTempoBegrenzt(int tempo, int editionTempo)
{
    const int unten = int(roundEven(editionTempo / 2.0));
    return std::clamp(tempo, unten, 2 * editionTempo);
}

int QuellReglerWert(int quellTempo, int zielTempo)
{
    if (zielTempo <= 0) return 0;
    return begrenzt(roundEven(32767.0 - (double(quellTempo) / zielTempo - 0.5) * 32767.0));
}

int ReglerWertAusTempo(int b, int t)
{
    if (t <= 0) return 16384;
    // For t = 120, b = 60 gives 32767, 120 gives 16383 and 240 gives 0.
    if (b > t) return begrenzt(roundEven(16384.0 - double(b - t) * 16384.0 / t));
    return begrenzt(roundEven(32767.0 - (b - t / 2.0) * 16384.0 / (t / 2.0)));
}

int StretchRegler(int quellTempo, int zielTempo)
{
    if (zielTempo == 0) return 0;
    return int(roundEven(quellTempo * 16384.0 / zielTempo));
}

int DialogTempo(const std::string& text)
{
    // Leading blanks, a sign, digits and a decimal point, as far as they go.
    const std::string s = text.substr(0, 6);
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::string zahl;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) zahl += s[i++];
    bool punkt = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) zahl += c;
        else if (c == '.' && !punkt) {
            punkt = true;
            zahl += c;
        } else break;
    }
    const double wert = zahl.empty() ? 0.0 : std::strtod(zahl.c_str(), nullptr);
    // Text without a number counts as 0 and so becomes 70.
    return int(std::clamp<std::int64_t>(roundEven(wert), 70, 280));
}

}  // namespace zelo::studios
