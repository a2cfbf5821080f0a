// The engine's drum machine calls: RDrum, RpDrum, the drum keywords of REffekt and the pad
// sounds and metronome click handed to the sequencers. Main thread; see engine.h for the
// keywords and drum_sequencer.h for the threads.
#include "engine/engine.h"

#include "engine/engine_internal.h"
#include "engine/units.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace zelo {

namespace {

// The cast to unsigned char keeps letters outside ASCII, which may be negative as plain char, from
// being undefined input to tolower.
std::string klein(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The click used when the metronome file is missing: 15 ms of 1.5 kHz, falling off.
std::shared_ptr<SampleData> erzeugterKlick()
{
    // At 44100 Hz the integer division gives 661 frames, so 1322 interleaved values. The peak
    // stays below 0.5, and with a time constant of 4 ms about 2 percent of it is left at the end,
    // so the cut-off is not heard as a second click.
    auto d = std::make_shared<SampleData>();
    const int frames = kSampleRate * 15 / 1000;
    d->samples.resize(size_t(2 * frames));
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kSampleRate;
        const float v = float(0.5 * std::sin(2.0 * M_PI * 1500.0 * t) * std::exp(-t / 0.004));
        d->samples[size_t(2 * i)] = d->samples[size_t(2 * i + 1)] = v;
    }
    d->frames = frames;
    // klickLaden finds an already built click again by this key, so the text must be the same in
    // both places.
    d->key = "metronome click";
    // Stored last and with release order: a thread that reads Ready with acquire also sees the
    // finished samples and frame count.
    d->state.store(SampleData::Ready, std::memory_order_release);
    return d;
}

}  // namespace

// Each sequencer has its own queue. The free one is only filled here. The following one belongs to
// whoever owns the mixer, so while that is the main thread it must also take the command itself,
// at once.
void Engine::Impl::drumBefehl(const DrumBefehl& b, bool folgen)
{
    if (folgen) {
        drumFolgeBefehle.push(b);
        if (mainOwnsMixer()) drumFolge.befehleNehmen(drumFolgeBefehle);
    } else {
        drumFreiBefehle.push(b);
    }
}

// A holder may go only when both sequencers are past its generation, hence the smaller of the two.
// With 5 and 3, generations 1 and 2 are released and 3 stays.
void Engine::Impl::padHalterKuerzen()
{
    const std::uint64_t frei = std::min(drumFrei.aeltesteGeneration(), drumFolge.aeltesteGeneration());
    std::erase_if(padHalter, [&](const PadHalter& h) { return h.generation < frei; });
}

// Starts one sequencer and stops the other under the same new generation, so the two do not play
// together and both move past the older pad sounds. Pads without a usable file stay null in the
// command.
void Engine::Impl::drumStarten(DrumBefehl::Art art)
{
    // The pads' rendered files, decoded before the start (a file rendered anew is decoded again).
    PadHalter halter{++drumGeneration, {}};
    DrumBefehl start;
    start.art = art;
    start.anfangsTakt = anfangsTakt;
    start.generation = halter.generation;
    for (int p = 1; p <= kDrumPads; ++p) {
        SampleSource s;
        // Pad numbers start at 1 and their files at index 3, so pad 1 gives index 3,
        // "zsfpad1.wav", and lands in slot 0 of the arrays.
        s.path = engineDatei(tempDir, p + 2);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(s.path, ec)) continue;
        auto data = store.load(s);
        if (data->state.load(std::memory_order_acquire) != SampleData::Ready) continue;
        // The command carries a bare pointer; the shared pointer in the holder is what keeps the
        // sound alive.
        start.pads[size_t(p - 1)] = data.get();
        halter.pads[size_t(p - 1)] = std::move(data);
    }
    // The holder must be in the list before the commands go out, because a sequencer may read the
    // pads as soon as it has its command.
    padHalter.push_back(std::move(halter));
    DrumBefehl stop;
    stop.generation = start.generation;
    drumBefehl(art == DrumBefehl::Folgen ? start : stop, true);
    drumBefehl(art == DrumBefehl::Folgen ? stop : start, false);
    padHalterKuerzen();
}

// A stop takes a generation of its own but adds no holder. Once both sequencers have moved on to
// it, a later trim can release the pads of the last start.
void Engine::Impl::drumStoppen()
{
    DrumBefehl stop;
    stop.generation = ++drumGeneration;
    drumBefehl(stop, true);
    drumBefehl(stop, false);
    padHalterKuerzen();
}

// Publishes the click as a bare pointer. klickHalter only grows here, so a click that was replaced
// stays valid for a sequencer still reading it.
void Engine::Impl::klickLaden()
{
    SampleSource s;
    s.path = engineDatei(tempDir, 2);
    std::error_code ec;
    std::shared_ptr<SampleData> data;
    if (std::filesystem::is_regular_file(s.path, ec)) data = store.load(s);
    if (!data || data->state.load(std::memory_order_acquire) != SampleData::Ready) {
        auto it = std::find_if(klickHalter.begin(), klickHalter.end(),
                               [](const auto& k) { return k->key == "metronome click"; });
        data = it != klickHalter.end() ? *it : erzeugterKlick();
    }
    // Loading the same click again must not add a second entry, so the list is searched by pointer
    // first.
    if (std::find(klickHalter.begin(), klickHalter.end(), data) == klickHalter.end()) klickHalter.push_back(data);
    drum.klick.store(data.get(), std::memory_order_release);
}

// value1 is the setting and value2 the pad, counted from 0. Numbers are clamped to their range
// instead of being refused, and the result is 0 for everything but "getanzeige".
std::int64_t Engine::RDrum(const std::string& keyword, std::int64_t value1, std::int64_t value2)
{
    Impl& m = *impl_;
    m.drainEvents();
    const std::string k = klein(keyword);
    DrumEinstellungen& d = m.drum;
    const auto wert = [&](std::int64_t lo, std::int64_t hi) { return int(std::clamp(value1, lo, hi)); };
    // With a pad outside the range the pad keywords match no branch and end up in the keyword map
    // like unknown ones.
    const bool padIndex = value2 >= 0 && value2 < kDrumPads;
    if (k == "getanzeige") {
        // Reading also resets the peak, so each call reports the loudest value since the call
        // before. A peak of 0.5 gives 16384; peaks above 1 are capped at 32767.
        const float s = d.spitze.exchange(0.0f, std::memory_order_relaxed);
        return std::min<std::int64_t>(32767, std::llround(double(s) * 32767.0));
    }
    // Other queries end here, so they are not stored as settings in the keyword map.
    if (k.rfind("get", 0) == 0) return 0;
    if (k == "drumplaystart" || k == "drumdoppel") m.drumStarten(DrumBefehl::Frei);
    else if (k == "drumpreload") m.drumStarten(DrumBefehl::Folgen);
    else if (k == "drumplaystop") m.drumStoppen();
    else if (k == "anfangstakt") {
        // Kept twice: anfangsTakt goes into the next start command, startTakt is what the
        // sequencers share. The keyword "starttakt" changes only the second.
        m.anfangsTakt = wert(0, kTaktZeilen - 1);
        d.startTakt.store(m.anfangsTakt, std::memory_order_relaxed);
    } else if (k == "starttakt") d.startTakt.store(wert(0, kTaktZeilen - 1), std::memory_order_relaxed);
    else if (k == "loop") d.loop.store(value1 != 0 ? 1 : 0, std::memory_order_relaxed);
    else if (k == "looplinks") d.loopLinks.store(wert(0, kArrangementTakte - 1), std::memory_order_relaxed);
    else if (k == "taktbytes") d.taktBytes.store(std::clamp<std::int64_t>(value1, 64, std::int64_t(1) << 30), std::memory_order_relaxed);
    else if (k == "drumpan") d.pan.store(wert(0, 255), std::memory_order_relaxed);
    else if (k == "dvolume") d.volume.store(wert(0, 32767), std::memory_order_relaxed);
    else if (k == "dswing") d.swing.store(value1 != 0, std::memory_order_relaxed);
    else if (k == "lautsprecher" && padIndex) m.padEinstellungen[size_t(value2)].pan = wert(0, 255);
    else if (k == "drumpitch" && padIndex) m.padEinstellungen[size_t(value2)].pitch = wert(-12, 12);
    else if (k == "reverse" && padIndex) m.padEinstellungen[size_t(value2)].reverse = value1 != 0;
    else if (k == "drumvolume" && padIndex) m.padEinstellungen[size_t(value2)].volume = wert(0, 32767);
    else m.keywords["drum:" + k] = value1;  // the engine's own drum effects stay off
    return 0;
}

// Only the pointers are stored, so the tables remain the caller's and later changes to them need
// no new call. Other keywords are ignored.
std::int64_t Engine::RpDrum(const std::string& keyword, const void* address, std::int64_t)
{
    Impl& m = *impl_;
    const std::string k = klein(keyword);
    // The tables stay where they are for the whole run; the sequencers read them word by word.
    if (k == "adrum") m.drum.takte.store(static_cast<std::int16_t*>(const_cast<void*>(address)), std::memory_order_release);
    else if (k == "ldrum") m.drum.loops.store(static_cast<const std::int64_t*>(address), std::memory_order_release);
    return 0;
}

}  // namespace zelo
