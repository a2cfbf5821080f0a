#include "engine/drum_sequencer.h"

#include "engine/units.h"

#include <algorithm>
#include <limits>

namespace zelo {

namespace {

constexpr std::int64_t kFern = std::numeric_limits<std::int64_t>::max() / 4;

// The table and the loop ring are changed by the main thread word by word while they are read.
std::int16_t wortLesen(std::int16_t* wort) { return std::atomic_ref<std::int16_t>(*wort).load(std::memory_order_relaxed); }

std::int64_t eintragLesen(const std::int64_t* eintrag)
{
    return std::atomic_ref<std::int64_t>(*const_cast<std::int64_t*>(eintrag)).load(std::memory_order_relaxed);
}

// round(n / d) with halves to the even neighbour, for d > 0.
std::int64_t teilenGerade(std::int64_t n, std::int64_t d)
{
    std::int64_t q = n / d;
    std::int64_t r = n % d;
    if (r < 0) {
        r += d;
        q -= 1;
    }
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return q;
}

void spitzeMelden(std::atomic<float>& spitze, float wert)
{
    float alt = spitze.load(std::memory_order_relaxed);
    while (wert > alt && !spitze.compare_exchange_weak(alt, wert, std::memory_order_relaxed)) {
    }
}

// Adds a voice to `ziel` for up to `n` frames; a fading voice ends with its fade.
void mischen(std::int64_t& pos, int& fade, const SampleData*& data, float* ziel, int n)
{
    if (!data) return;
    std::int64_t m = std::min<std::int64_t>(n, data->frames - pos);
    if (fade > 0) m = std::min<std::int64_t>(m, fade);
    const float* d = data->data() + 2 * pos;
    if (fade == 0) {
        for (std::int64_t i = 0; i < 2 * m; ++i) ziel[i] += d[i];
    } else {
        const float schritt = 1.0f / float(kSchnittFrames);
        for (std::int64_t k = 0; k < m; ++k) {
            const float g = float(fade - k) * schritt;
            ziel[2 * k] += d[2 * k] * g;
            ziel[2 * k + 1] += d[2 * k + 1] * g;
        }
        fade -= int(std::max<std::int64_t>(m, 0));
        if (fade <= 0) data = nullptr;
    }
    pos += std::max<std::int64_t>(m, 0);
    if (data && pos >= data->frames) data = nullptr;
}

}  // namespace

DrumSequencer::DrumSequencer(DrumEinstellungen& einstellungen) : e_(einstellungen) {}

void DrumSequencer::befehleNehmen(DrumQueue& queue)
{
    DrumBefehl b;
    while (queue.pop(b)) apply(b);
}

void DrumSequencer::apply(const DrumBefehl& b)
{
    generation_ = b.generation;
    if (b.art == DrumBefehl::Stop) {
        if (art_ != DrumBefehl::Stop) stoppt_ = true;
        art_ = DrumBefehl::Stop;
        pads_ = {};
        position_.store(0, std::memory_order_relaxed);
        aeltesteMelden();
        return;
    }
    // A new start cuts what still sounds with the short fade.
    for (int p = 0; p < kDrumPads; ++p) {
        if (!stimmen_[size_t(p)].data) continue;
        ausklang_[size_t(p)] = stimmen_[size_t(p)];
        ausklang_[size_t(p)].fade = kSchnittFrames;
        stimmen_[size_t(p)] = Stimme{};
    }
    stoppt_ = false;
    gainGesetzt_ = false;
    art_ = b.art;
    anfangsTakt_ = b.anfangsTakt;
    pads_ = b.pads;
    uhr_ = 0;
    naechster_ = -1;
    erwartet_ = -1;
    aeltesteMelden();
}

void DrumSequencer::aeltesteMelden()
{
    std::uint64_t m = art_ != DrumBefehl::Stop ? generation_ : generation_ + 1;
    for (const Stimme& s : stimmen_)
        if (s.data) m = std::min(m, s.generation);
    for (const Stimme& s : ausklang_)
        if (s.data) m = std::min(m, s.generation);
    aelteste_.store(m, std::memory_order_release);
}

void DrumSequencer::allesAus()
{
    stimmen_ = {};
    ausklang_ = {};
    klick_ = Stimme{};
    stoppt_ = false;
}

DrumSequencer::Abschnitt DrumSequencer::abschnitt(std::int64_t frame) const
{
    // Free run counts steps from its start (zeile adds the start bar); following counts bars.
    Abschnitt a{0, art_ == DrumBefehl::Folgen ? anfangsTakt_ : 0, kFern};
    if (art_ != DrumBefehl::Folgen) return a;
    const std::int64_t* loops = e_.loops.load(std::memory_order_acquire);
    if (!loops) return a;
    // The latest repeat that has begun sets the bar; the next one ends the stretch.
    for (int i = 0; i < kLoopEintraege; ++i) {
        const std::int64_t v = eintragLesen(loops + i);
        if (v <= 0) continue;
        const std::int64_t vf = bytesToFrames(v);
        if (vf <= frame) {
            if (v > a.startBytes) {
                a.startBytes = v;
                a.takt = std::max(0, e_.loopLinks.load(std::memory_order_relaxed));
            }
        } else {
            a.endeFrame = std::min(a.endeFrame, vf);
        }
    }
    return a;
}

std::int64_t DrumSequencer::schrittFrame(const Abschnitt& a, std::int64_t schritt, std::int64_t taktBytes,
                                         bool swing) const
{
    // Bytes of step k: start + (k - 16 bar) * bar / 16; frames are a quarter of that. In 1/16000
    // frames, so that the swing delay of 103/250 of a step stays exact.
    std::int64_t n = kSwingNenner * (16 * a.startBytes + (schritt - 16 * std::int64_t(a.takt)) * taktBytes);
    if (swing && (schritt & 1)) n += kSwingZaehler * taktBytes;
    return teilenGerade(n, 64 * kSwingNenner);
}

std::int64_t DrumSequencer::ersterSchritt(const Abschnitt& a, std::int64_t frame, std::int64_t taktBytes,
                                          bool swing) const
{
    const std::int64_t erster = 16 * std::int64_t(a.takt);
    std::int64_t k = erster + (64 * frame - 16 * a.startBytes) / taktBytes - 2;
    k = std::max(k, erster);
    while (schrittFrame(a, k, taktBytes, swing) < frame) ++k;
    return k;
}

int DrumSequencer::zeile(std::int64_t schritt) const
{
    if (schritt < 0) return -1;
    const std::int64_t takt = schritt / 16;
    if (art_ == DrumBefehl::Folgen) return takt < kArrangementTakte ? int(takt) : -1;
    if (e_.loop.load(std::memory_order_relaxed) != 0) {
        const int t = e_.startTakt.load(std::memory_order_relaxed);
        return t >= 0 && t < kTaktZeilen ? t : -1;
    }
    // Free run plays on bar after bar; rows past the arrangement only when the start names them.
    const std::int64_t t = anfangsTakt_ + takt;
    const std::int64_t grenze = std::min<std::int64_t>(kTaktZeilen, std::max(kArrangementTakte, anfangsTakt_ + 1));
    return t >= 0 && t < grenze ? int(t) : -1;
}

void DrumSequencer::schlagen(std::int64_t schritt)
{
    const int s = int(schritt & 15);
    if (s % 4 == 0 && klickZugelassen_ && e_.metronom.load(std::memory_order_relaxed)) {
        if (const SampleData* k = e_.klick.load(std::memory_order_acquire)) klick_ = Stimme{k, 0, 0, generation_};
    }
    std::int16_t* takte = e_.takte.load(std::memory_order_acquire);
    const int z = zeile(schritt);
    if (!takte || z < 0) return;
    std::int16_t* zeileWorte = takte + std::int64_t(z) * kTaktWorte;
    for (int p = 0; p < kDrumPads; ++p) {
        const auto wort = static_cast<std::uint16_t>(wortLesen(zeileWorte + p));
        if (((wort >> s) & 1u) == 0 || !pads_[size_t(p)]) continue;
        Stimme& st = stimmen_[size_t(p)];
        if (st.data) {
            ausklang_[size_t(p)] = st;
            ausklang_[size_t(p)].fade = kSchnittFrames;
        }
        st = Stimme{pads_[size_t(p)], 0, 0, generation_};
    }
}

void DrumSequencer::stimmenMischen(float* bus, int frames)
{
    for (int p = 0; p < kDrumPads; ++p) {
        Stimme& a = ausklang_[size_t(p)];
        mischen(a.pos, a.fade, a.data, bus, frames);
        Stimme& s = stimmen_[size_t(p)];
        mischen(s.pos, s.fade, s.data, bus, frames);
    }
}

void DrumSequencer::render(float* out, int frames, std::int64_t t0)
{
    // The mixer at a changed speed mixes blocks a little longer than kMaxBlockFrames.
    for (int at = 0; at < frames; at += kMaxBlockFrames)
        renderTeil(out + 2 * at, std::min(kMaxBlockFrames, frames - at), t0 + at);
}

void DrumSequencer::renderTeil(float* out, int frames, std::int64_t t0)
{
    bool klingt = art_ != DrumBefehl::Stop || klick_.data;
    for (int p = 0; p < kDrumPads && !klingt; ++p) klingt = stimmen_[size_t(p)].data || ausklang_[size_t(p)].data;
    if (!klingt || frames == 0) {
        stoppt_ = false;
        return;
    }
    float* bus = bus_.data();
    std::fill(bus, bus + 2 * frames, 0.0f);
    // The metronome sounds beside the bus: neither its volume nor its mute touch it.
    float* klickZiel = out;
    const std::int64_t start = art_ == DrumBefehl::Folgen ? t0 : uhr_;
    if (art_ == DrumBefehl::Folgen && start != erwartet_) naechster_ = -1;  // the arrangement clock jumped
    const std::int64_t ende = start + frames;
    const std::int64_t taktBytes = std::max<std::int64_t>(64, e_.taktBytes.load(std::memory_order_relaxed));
    const bool swing = e_.swing.load(std::memory_order_relaxed);
    std::int64_t f = start;
    while (f < ende) {
        std::int64_t bis = ende;
        if (art_ != DrumBefehl::Stop) {
            const Abschnitt a = abschnitt(f);
            if (naechster_ < 0 || a.startBytes != aktuell_.startBytes || a.takt != aktuell_.takt) {
                aktuell_ = a;
                naechster_ = ersterSchritt(a, f, taktBytes, swing);
            }
            aktuell_.endeFrame = a.endeFrame;
            std::int64_t sf = schrittFrame(aktuell_, naechster_, taktBytes, swing);
            while (sf < f) sf = schrittFrame(aktuell_, ++naechster_, taktBytes, swing);  // swing switched on late
            if (sf == f && sf < a.endeFrame) {
                schlagen(naechster_);
                sf = schrittFrame(aktuell_, ++naechster_, taktBytes, swing);
            }
            bis = std::min({ende, sf, a.endeFrame});
        }
        const int n = int(bis - f);
        const int at = int(f - start);
        stimmenMischen(bus + 2 * at, n);
        mischen(klick_.pos, klick_.fade, klick_.data, klickZiel + 2 * at, n);
        f = bis;
    }
    if (art_ == DrumBefehl::Folgen) erwartet_ = ende;
    else uhr_ = ende;

    // The drum bus: volume and constant-power pan, mute, a stop faded out within this block.
    float zielL = 0.0f, zielR = 0.0f;
    if (!e_.stumm.load(std::memory_order_relaxed) && !stoppt_) {
        panGains(e_.pan.load(std::memory_order_relaxed), zielL, zielR);
        const float v = float(std::clamp(e_.volume.load(std::memory_order_relaxed), 0, 32767)) / 32767.0f;
        zielL *= v;
        zielR *= v;
    }
    if (!gainGesetzt_) {  // the first block of a start sounds at once, without a ramp from silence
        gainL_ = zielL;
        gainR_ = zielR;
        gainGesetzt_ = true;
    }
    const int rampe = stoppt_ ? std::min(frames, kStopFrames) : frames;
    const float dL = (zielL - gainL_) / float(rampe), dR = (zielR - gainR_) / float(rampe);
    float spitze = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float gl = i < rampe ? gainL_ + dL * float(i + 1) : zielL;
        const float gr = i < rampe ? gainR_ + dR * float(i + 1) : zielR;
        const float l = bus[2 * i], r = bus[2 * i + 1];
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        spitze = std::max({spitze, l < 0 ? -l : l, r < 0 ? -r : r});
    }
    gainL_ = zielL;
    gainR_ = zielR;
    // The meter shows the bus before its volume (the display applies the drum master volume);
    // a muted bus shows nothing.
    if (!e_.stumm.load(std::memory_order_relaxed)) spitzeMelden(e_.spitze, spitze);
    if (stoppt_) allesAus();
    if (art_ != DrumBefehl::Stop) {
        // Thousandths of a step since bar 0, never 0 while playing.
        const std::int64_t p = 16000 * std::int64_t(aktuell_.takt) +
                               (64 * ende - 16 * aktuell_.startBytes) * 1000 / taktBytes;
        position_.store(std::max<std::int64_t>(1, p), std::memory_order_relaxed);
    }
    aeltesteMelden();
}

}  // namespace zelo
