/*
 * Turns a drawing function and a finished stereo wave into one video file, on a worker thread.
 * `starten` checks the job, opens the wave, both encoders and the container, and gathers them in
 * an `Ausgabe` that only then becomes shared with the thread. `arbeiten` draws frame by frame,
 * converts each picture and follows it with the sound up to the same moment, so both streams
 * advance together in the container. Atomics carry progress, cancel and outcome between the
 * threads. `beenden` has to join before it frees the `Ausgabe`, because the worker uses it until
 * its last line.
 */
#include "studios/video/video_kodierer.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace zelo::studios {

namespace {
constexpr int kRate = 44100;

std::string avFehler(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
}  // namespace

// Goes through the table in order of preference and takes the first row whose video encoder, sound
// encoder and container are all present. One missing part rules out the whole row, so `starten`
// can look up the same encoders again without expecting null.
std::optional<VideoWahl> VideoWahlFinden()
{
    const VideoWahl kWahlen[] = {
        {"avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, "AVI: MPEG-4 Part 2 video, PCM sound"},
        {"mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, "MP4: H.264 video, AAC sound"},
    };
    for (const VideoWahl& w : kWahlen)
        if (avcodec_find_encoder(AVCodecID(w.video)) && avcodec_find_encoder(AVCodecID(w.audio)) &&
            av_guess_format(w.format.c_str(), nullptr, nullptr))
            return w;
    return std::nullopt;
}

// Computed from k each time instead of adding up a rounded frame length, so the rounding does not
// pile up: at 30 fps the frames 1, 2 and 3 are at 33, 66 and 100 ms.
std::uint32_t BildZeit(std::int64_t k, int fps) { return fps > 0 ? std::uint32_t(k * 1000 / fps) : 0; }

// Adding half of `kRate` before the division rounds to the nearest frame. At 25 fps, 2646 samples
// are 1.5 frames: (66150 + 22050) / 44100 = 2. An empty wave gives 0, which is raised to 1, so
// `arbeiten` never divides its progress by zero.
std::int64_t BildAnzahl(std::int64_t samples, int fps)
{
    return std::max<std::int64_t>(1, (samples * fps + kRate / 2) / kRate);
}

// Owns everything one encoding has open. `starten` may return after any step and leaves the
// clean-up to the destructor, so a new resource belongs in here and starts as null.
struct VideoKodierer::Ausgabe {
    SNDFILE* wave = nullptr;
    std::int64_t samples = 0;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* vctx = nullptr;
    AVCodecContext* actx = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* vframe = nullptr;
    AVFrame* aframe = nullptr;
    AVPacket* paket = nullptr;
    // Non-empty exactly while a temporary file exists that must be removed. `arbeiten` clears it
    // after the rename.
    std::string temp;
    // Number of samples already handed to the sound encoder. It is also the time stamp of the next
    // sound frame, because the sound's time base is 1 / `kRate`.
    std::int64_t audioPts = 0;
    int audioBlock = 1024;

    ~Ausgabe()
    {
        if (wave) sf_close(wave);
        // The output is closed before the format context that holds its pointer is freed. After a
        // complete run `avio_closep` has already set `pb` to null, so it is not closed twice.
        if (fmt && fmt->pb) avio_closep(&fmt->pb);
        avformat_free_context(fmt);
        avcodec_free_context(&vctx);
        avcodec_free_context(&actx);
        sws_freeContext(sws);
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        av_packet_free(&paket);
        if (!temp.empty()) std::remove(temp.c_str());
    }

    // Sends a frame (null: flush) and writes every packet the encoder gives back.
    int senden(AVCodecContext* ctx, AVStream* st, AVFrame* f)
    {
        int r = avcodec_send_frame(ctx, f);
        if (r < 0) return r;
        for (;;) {
            r = avcodec_receive_packet(ctx, paket);
            // Neither code is an error here: EAGAIN means the encoder wants more input before it
            // gives another packet, EOF that a flush has delivered everything.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
            if (r < 0) return r;
            // The encoder stamps packets in its own time base, but the muxer may pick another one
            // for the stream when it writes the header. Without the conversion picture and sound
            // would play at the wrong speed.
            av_packet_rescale_ts(paket, ctx->time_base, st->time_base);
            paket->stream_index = st->index;
            r = av_interleaved_write_frame(fmt, paket);
            if (r < 0) return r;
        }
    }

    // Sound up to sample `bis` (exclusive).
    int audioBis(std::int64_t bis)
    {
        std::vector<std::int16_t> puffer(std::size_t(audioBlock) * 2);
        // Works in whole blocks and so may run past `bis` by less than one block. At 25 fps the
        // first frame asks for 1764 samples and two blocks of 1024 bring `audioPts` to 2048; the
        // next call goes on from there. Only the end of the wave gives a shorter block.
        while (audioPts < bis && audioPts < samples) {
            const int n = int(std::min<std::int64_t>(audioBlock, samples - audioPts));
            const sf_count_t gelesen = sf_readf_short(wave, puffer.data(), n);
            if (gelesen <= 0) {
                samples = audioPts;  // the wave ended early
                break;
            }
            // The encoder may still hold a reference to the buffer of the previous block. This
            // call gives the frame a buffer of its own in that case, so the samples in use are not
            // overwritten.
            int r = av_frame_make_writable(aframe);
            if (r < 0) return r;
            aframe->nb_samples = int(gelesen);
            if (actx->sample_fmt == AV_SAMPLE_FMT_S16) {
                // Four bytes a sample frame: two channels of 16 bits, interleaved just as
                // libsndfile delivers them.
                std::memcpy(aframe->data[0], puffer.data(), std::size_t(gelesen) * 4);
            } else {  // planar float (AAC)
                auto* l = reinterpret_cast<float*>(aframe->data[0]);
                auto* rr = reinterpret_cast<float*>(aframe->data[1]);
                for (sf_count_t i = 0; i < gelesen; ++i) {
                    l[i] = puffer[std::size_t(2 * i)] / 32768.0f;
                    rr[i] = puffer[std::size_t(2 * i + 1)] / 32768.0f;
                }
            }
            aframe->pts = audioPts;
            audioPts += gelesen;
            r = senden(actx, as, aframe);
            if (r < 0) return r;
        }
        return 0;
    }
};

// Defined here and not in the header because `Ausgabe` is complete only in this file, and the
// `unique_ptr` needs the complete type.
VideoKodierer::VideoKodierer() = default;

VideoKodierer::~VideoKodierer()
{
    // The cancel flag comes first, or the join would wait for the whole video. The join itself is
    // required: destroying a joinable `std::thread` ends the program.
    abbrechen();
    if (arbeiter_.joinable()) arbeiter_.join();
}

bool VideoKodierer::starten(const VideoAuftrag& auftrag)
{
    fehler_.clear();
    fortschritt_ = 0;
    fertig_ = false;
    abbrechen_ = false;
    auftrag_ = auftrag;
    // Four-two-zero video wants even sizes.
    auftrag_.breite -= auftrag_.breite % 2;
    auftrag_.hoehe -= auftrag_.hoehe % 2;
    // Tested after the rounding: a width of 641 has become 640, but a width of 1 has become 0 and
    // is refused here.
    if (auftrag_.breite < 2 || auftrag_.hoehe < 2 || auftrag_.fps < 1 || !auftrag_.bild) {
        fehler_ = "invalid video size or frame rate";
        return false;
    }
    const auto wahl = VideoWahlFinden();
    if (!wahl) {
        fehler_ = "this FFmpeg build has no video encoder for AVI or MP4";
        return false;
    }
    wahl_ = *wahl;
    auto a = std::make_unique<Ausgabe>();
    SF_INFO info{};
    a->wave = sf_open(auftrag_.wave.c_str(), SFM_READ, &info);
    // Nothing resamples or mixes channels later on. `audioBis` reads two shorts a frame and all
    // sound times count in `kRate`, so another format has to be refused.
    if (!a->wave || info.samplerate != kRate || info.channels != 2) {
        fehler_ = auftrag_.wave + ": the song's sound cannot be read";
        return false;
    }
    a->samples = info.frames;

    // The temporary file lies beside the target, so the rename stays on one file system.
    std::string muster = auftrag_.ziel + ".XXXXXX";
    const int fd = ::mkstemp(muster.data());
    if (fd < 0) {
        fehler_ = auftrag_.ziel + ": " + std::strerror(errno);
        return false;
    }
    // The video gets the usual permissions of a new file, not the temporary file's private ones.
    const mode_t maske = ::umask(0);
    ::umask(maske);
    ::fchmod(fd, 0666 & ~maske);
    ::close(fd);
    // From here on every early return removes the file through the destructor of `Ausgabe`.
    a->temp = muster;

    const AVOutputFormat* of = av_guess_format(wahl_.format.c_str(), nullptr, nullptr);
    if (avformat_alloc_output_context2(&a->fmt, of, nullptr, a->temp.c_str()) < 0 || !a->fmt) {
        fehler_ = "the video container cannot be prepared";
        return false;
    }
    const AVCodec* vc = avcodec_find_encoder(AVCodecID(wahl_.video));
    const AVCodec* ac = avcodec_find_encoder(AVCodecID(wahl_.audio));
    a->vs = avformat_new_stream(a->fmt, nullptr);
    a->as = avformat_new_stream(a->fmt, nullptr);
    a->vctx = avcodec_alloc_context3(vc);
    a->actx = avcodec_alloc_context3(ac);
    a->paket = av_packet_alloc();
    if (!a->vs || !a->as || !a->vctx || !a->actx || !a->paket) {
        fehler_ = "out of memory";
        return false;
    }
    AVCodecContext* v = a->vctx;
    v->width = auftrag_.breite;
    v->height = auftrag_.hoehe;
    // One tick is one frame, so `arbeiten` can use the frame number as the time stamp.
    v->time_base = AVRational{1, auftrag_.fps};
    v->framerate = AVRational{auftrag_.fps, 1};
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->gop_size = auftrag_.fps * 2;
    v->thread_count = 2;
    if (wahl_.video == AV_CODEC_ID_MPEG4) {
        // Selects a fixed quantiser of 4 instead of a bit rate, so the file size follows the
        // content of the pictures.
        v->flags |= AV_CODEC_FLAG_QSCALE;
        v->global_quality = FF_QP2LAMBDA * 4;
    }
    // Containers with this flag keep the codec headers once in the file header. The encoder must
    // know before it is opened, and the same holds for the sound below.
    if (a->fmt->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(v, vc, nullptr);
    if (r < 0) {
        fehler_ = "the video encoder does not start: " + avFehler(r);
        return false;
    }
    // Copied only after the open, since the encoder fills in its header data there.
    avcodec_parameters_from_context(a->vs->codecpar, v);
    a->vs->time_base = v->time_base;
    a->vs->avg_frame_rate = v->framerate;

    AVCodecContext* au = a->actx;
    au->sample_rate = kRate;
    // `audioBis` chooses between copying and splitting into two planes by this format, so a
    // further format needs a branch there too.
    au->sample_fmt = wahl_.audio == AV_CODEC_ID_AAC ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&au->ch_layout, 2);
    au->time_base = AVRational{1, kRate};
    if (wahl_.audio == AV_CODEC_ID_AAC) au->bit_rate = 192000;
    if (a->fmt->oformat->flags & AVFMT_GLOBALHEADER) au->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    r = avcodec_open2(au, ac, nullptr);
    if (r < 0) {
        fehler_ = "the sound encoder does not start: " + avFehler(r);
        return false;
    }
    avcodec_parameters_from_context(a->as->codecpar, au);
    a->as->time_base = au->time_base;
    // AAC dictates its block length. PCM reports 0 and keeps the default of 1024.
    if (au->frame_size > 0) a->audioBlock = au->frame_size;

    a->vframe = av_frame_alloc();
    a->aframe = av_frame_alloc();
    if (!a->vframe || !a->aframe) {
        fehler_ = "out of memory";
        return false;
    }
    a->vframe->format = v->pix_fmt;
    a->vframe->width = v->width;
    a->vframe->height = v->height;
    a->aframe->format = au->sample_fmt;
    a->aframe->nb_samples = a->audioBlock;
    a->aframe->sample_rate = kRate;
    av_channel_layout_copy(&a->aframe->ch_layout, &au->ch_layout);
    if (av_frame_get_buffer(a->vframe, 0) < 0 || av_frame_get_buffer(a->aframe, 0) < 0) {
        fehler_ = "out of memory";
        return false;
    }
    a->sws = sws_getContext(v->width, v->height, AV_PIX_FMT_BGRA, v->width, v->height, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!a->sws) {
        fehler_ = "the picture converter does not start";
        return false;
    }
    r = avio_open(&a->fmt->pb, a->temp.c_str(), AVIO_FLAG_WRITE);
    if (r >= 0) r = avformat_write_header(a->fmt, nullptr);
    if (r < 0) {
        fehler_ = auftrag_.ziel + ": " + avFehler(r);
        return false;
    }
    // Handed over only when nothing can fail any more. `laeuft_` is set before the thread starts,
    // because a very short run could otherwise reset it first and leave it true for good.
    aus_ = std::move(a);
    laeuft_ = true;
    arbeiter_ = std::thread([this] { arbeiten(); });
    return true;
}

void VideoKodierer::arbeiten()
{
    Ausgabe& a = *aus_;
    const int fps = auftrag_.fps;
    const std::int64_t n = BildAnzahl(a.samples, fps);
    QImage bild(auftrag_.breite, auftrag_.hoehe, QImage::Format_RGB32);
    int r = 0;
    std::string grund;
    for (std::int64_t k = 0; k < n && r >= 0; ++k) {
        if (abbrechen_) {
            grund = "cancelled";
            break;
        }
        // The same image serves all frames, so whatever the drawing function leaves unpainted
        // would still show the previous picture.
        bild.fill(Qt::black);
        auftrag_.bild(bild, BildZeit(k, fps));
        r = av_frame_make_writable(a.vframe);
        if (r < 0) break;
        const std::uint8_t* quelle[1] = {bild.constBits()};
        const int zeile[1] = {int(bild.bytesPerLine())};
        sws_scale(a.sws, quelle, zeile, 0, auftrag_.hoehe, a.vframe->data, a.vframe->linesize);
        a.vframe->pts = k;
        r = a.senden(a.vctx, a.vs, a.vframe);
        if (r >= 0) r = a.audioBis((k + 1) * kRate / fps);
        // The last thousandth is the file in place.
        fortschritt_ = int(std::min<std::int64_t>(999, (k + 1) * 999 / n));
    }
    // The frame count is rounded, so the last picture can end up to half a frame before the song,
    // 882 samples at 25 fps. The rest follows here, then both encoders are flushed before the
    // trailer closes the container.
    if (grund.empty() && r >= 0) r = a.audioBis(a.samples);
    if (grund.empty() && r >= 0) r = a.senden(a.vctx, a.vs, nullptr);
    if (grund.empty() && r >= 0) r = a.senden(a.actx, a.as, nullptr);
    if (grund.empty() && r >= 0) r = av_write_trailer(a.fmt);
    // The result counts: buffered data may reach the disk only now, and an incomplete file must
    // not be renamed over the target.
    if (grund.empty() && r >= 0) r = avio_closep(&a.fmt->pb);
    if (grund.empty() && r < 0) grund = "writing the video failed: " + avFehler(r);
    if (grund.empty()) {
        if (std::rename(a.temp.c_str(), auftrag_.ziel.c_str()) == 0) {
            a.temp.clear();
            fertig_ = true;
            fortschritt_ = 1000;
        } else {
            grund = auftrag_.ziel + ": " + std::strerror(errno);
        }
    }
    if (!grund.empty()) fehler_ = grund;
    // Comes last, after `fehler_`, which is a plain string. A reader that has seen `laeuft()` turn
    // false can therefore read the finished message.
    laeuft_ = false;
}

// May be called again: the join is skipped, `aus_` is already empty and the answer stays the same
// until the next `starten`.
bool VideoKodierer::beenden()
{
    if (arbeiter_.joinable()) arbeiter_.join();
    aus_.reset();  // removes an unfinished temporary file
    return fertig_.load();
}

}  // namespace zelo::studios
