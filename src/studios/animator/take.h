#pragma once
// An animator take: the user's actions during playback as timed events, and its file.
//
// File format (all numbers little-endian):
//   bytes 0..7    "ZANIMTK1"
//   bytes 8..11   unsigned 32-bit event count n
//   then n events of 12 bytes each: unsigned 32-bit time in milliseconds from the song's start,
//   signed 32-bit kind (`Ereignis::Taste`, `Ereignis::Wert1`, `Ereignis::Wert2`), signed 32-bit value
//   (a key code, or a value 0..1000).
// The file holds exactly n events; anything else is a damaged file. Events are kept sorted by time.
//
// Threads: plain functions on values; any thread. Units: milliseconds.

#include <cstdint>
#include <string>
#include <vector>

namespace zelo::studios {

struct Ereignis {
    enum Art : std::int32_t { Taste = 1, Wert1 = 7, Wert2 = 6 };
    std::uint32_t ms = 0;
    std::int32_t art = Taste;
    std::int32_t wert = 0;
    bool operator==(const Ereignis&) const = default;
};

using Take = std::vector<Ereignis>;

struct TakeGelesen {
    bool ok = false;
    Take take;
    std::string fehler;  // why the file was refused (empty when ok)
};

// Writes the take into a temporary file beside `pfad` and renames it over `pfad`.
bool TakeSchreiben(const std::string& pfad, const Take& take);
TakeGelesen TakeLesen(const std::string& pfad);
// The sorted union of two takes: every event of both, by time; an event both hold appears once.
// At the same time the previous take's events come first.
Take TakeMischen(const Take& neu, const Take& alt);

}  // namespace zelo::studios
