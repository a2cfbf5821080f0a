/*
 * Decodes the best video stream and the best sound stream of a file to their end and returns what
 * was found in one struct. Packets are taken in file order and sent to the decoder of their
 * stream, and a shared lambda fetches the finished frames at once. After the last packet both
 * decoders are flushed, so frames they held back are counted too. Callers look at ok before using
 * the picture fields and at ton before the sound fields.
 */
#pragma once
// Reads a video back with FFmpeg's libraries for the tests: its size and rate, every video frame
// (the luma of the first and the last), the sound stream's rate, channels and sample count.
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace zelo::test {

// fehler is filled only when the file cannot be opened; ok false with an empty fehler means there
// was no video stream.
struct GelesenesVideo {
    bool ok = false;
    std::string fehler;
    int breite = 0, hoehe = 0;
    double fps = 0;
    std::int64_t bilder = 0;
    std::vector<std::uint8_t> erstesBild, letztesBild;  // luma, row by row
    bool ton = false;
    int rate = 0, kanaele = 0;
    std::int64_t samples = 0;
    int spitze = 0;  // largest sound sample (16-bit formats)
};

inline GelesenesVideo liesVideo(const std::string& pfad)
{
    GelesenesVideo v;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, pfad.c_str(), nullptr, nullptr) < 0) {
        v.fehler = "cannot open " + pfad;
        return v;
    }
    avformat_find_stream_info(fmt, nullptr);
    const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int as = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* ctx[2] = {nullptr, nullptr};
    const int index[2] = {vs, as};
    for (int i = 0; i < 2; ++i) {
        // A missing stream has a negative index. Its context stays null, and the loops below skip
        // it.
        if (index[i] < 0) continue;
        const AVCodecParameters* par = fmt->streams[index[i]]->codecpar;
        ctx[i] = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
        avcodec_parameters_to_context(ctx[i], par);
        avcodec_open2(ctx[i], avcodec_find_decoder(par->codec_id), nullptr);
    }
    if (vs >= 0) {
        v.breite = fmt->streams[vs]->codecpar->width;
        v.hoehe = fmt->streams[vs]->codecpar->height;
        // avg_frame_rate has a numerator of 0 when it is unknown; r_frame_rate then takes its
        // place.
        v.fps = av_q2d(fmt->streams[vs]->avg_frame_rate.num ? fmt->streams[vs]->avg_frame_rate : fmt->streams[vs]->r_frame_rate);
    }
    if (as >= 0) {
        v.ton = true;
        v.rate = fmt->streams[as]->codecpar->sample_rate;
        v.kanaele = fmt->streams[as]->codecpar->ch_layout.nb_channels;
    }
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    // Fetches until the decoder has no more to give, since one packet may yield several frames or
    // none. Index 0 is the video, 1 the sound.
    auto abholen = [&](int i) {
        while (avcodec_receive_frame(ctx[i], f) >= 0) {
            if (i == 0) {
                std::vector<std::uint8_t> luma;
                // Copied row by row, because linesize may be wider than the picture and the
                // padding must not enter the comparison.
                for (int y = 0; y < f->height; ++y)
                    luma.insert(luma.end(), f->data[0] + y * f->linesize[0], f->data[0] + y * f->linesize[0] + f->width);
                // The first picture is copied before luma is moved away in the next line.
                if (v.bilder == 0) v.erstesBild = luma;
                v.letztesBild = std::move(luma);
                ++v.bilder;
            } else {
                // nb_samples counts per channel, so the sum compares directly with the song's
                // frames.
                v.samples += f->nb_samples;
                // S16 is interleaved, so data[0] holds all channels; FLTP is planar, so data[0] is
                // the first channel only. With other formats spitze stays 0.
                if (f->format == AV_SAMPLE_FMT_S16) {
                    const auto* s = reinterpret_cast<const std::int16_t*>(f->data[0]);
                    for (int k = 0; k < f->nb_samples * f->ch_layout.nb_channels; ++k)
                        v.spitze = std::max(v.spitze, int(s[k] < 0 ? -s[k] : s[k]));
                } else if (f->format == AV_SAMPLE_FMT_FLTP) {
                    const auto* s = reinterpret_cast<const float*>(f->data[0]);
                    for (int k = 0; k < f->nb_samples; ++k) v.spitze = std::max(v.spitze, int(32767 * (s[k] < 0 ? -s[k] : s[k])));
                }
            }
        }
    };
    while (av_read_frame(fmt, p) >= 0) {
        for (int i = 0; i < 2; ++i)
            if (ctx[i] && p->stream_index == index[i] && avcodec_send_packet(ctx[i], p) >= 0) abholen(i);
        av_packet_unref(p);
    }
    for (int i = 0; i < 2; ++i)
        if (ctx[i]) {
            // A null packet tells the decoder that the input has ended, so it releases the frames
            // it still holds.
            avcodec_send_packet(ctx[i], nullptr);
            abholen(i);
            avcodec_free_context(&ctx[i]);
        }
    av_frame_free(&f);
    av_packet_free(&p);
    avformat_close_input(&fmt);
    v.ok = vs >= 0;
    return v;
}

}  // namespace zelo::test
