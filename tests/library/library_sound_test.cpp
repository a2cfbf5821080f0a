// Every entry of the generated library catalogs, decoded from its archive on its own.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <map>

#include "library/catalog.h"
#include "base/sichere_datei.h"
#include "test_support.h"

namespace zelo {
namespace {

// A window onto one stream inside the archive. It doesn't own the bytes, so the archive string
// must outlive it, and pos counts from the start of the window.
struct Slice {
    const char* data;
    sf_count_t size;
    sf_count_t pos = 0;
};
sf_count_t sLength(void* u) { return static_cast<Slice*>(u)->size; }
// The target is clamped to the window, so a seek can't reach the neighbouring streams; the end
// position itself is allowed.
sf_count_t sSeek(sf_count_t off, int whence, void* u)
{
    auto* s = static_cast<Slice*>(u);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->size;
    s->pos = std::clamp<sf_count_t>(base + off, 0, s->size);
    return s->pos;
}
// Returns fewer bytes than asked for near the end: with size 100 and pos 90, a request for 20
// yields 10, and the next one 0. That is how libsndfile learns that the stream is over.
sf_count_t sRead(void* ptr, sf_count_t count, void* u)
{
    auto* s = static_cast<Slice*>(u);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, s->size - s->pos));
    std::memcpy(ptr, s->data + s->pos, static_cast<std::size_t>(n));
    s->pos += n;
    return n;
}
sf_count_t sWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t sTell(void* u) { return static_cast<Slice*>(u)->pos; }

struct Decoded {
    bool ok = false;
    int channels = 0, rate = 0;
    std::vector<float> frames;  // interleaved
};

// Shows libsndfile one stream as if it were a complete file. A range that is empty, negative or
// beyond the archive, or a stream that can't be opened, leaves ok false and frames empty. ok also
// needs the full frame count from the header to be delivered, so a stream cut short counts as
// failed.
Decoded decode(const std::string& archive, std::int64_t pos, std::int64_t len)
{
    Decoded d;
    if (pos < 0 || len <= 0 || pos + len > static_cast<std::int64_t>(archive.size())) return d;
    Slice slice{archive.data() + pos, len};
    SF_VIRTUAL_IO io{sLength, sSeek, sRead, sWrite, sTell};
    // libsndfile expects a zeroed SF_INFO when opening for reading and fills it in from the
    // stream.
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &slice);
    if (!f) return d;
    d.channels = info.channels;
    d.rate = info.samplerate;
    d.frames.resize(static_cast<std::size_t>(info.frames * info.channels));
    d.ok = sf_readf_float(f, d.frames.data(), info.frames) == info.frames;
    sf_close(f);
    return d;
}

// Walks the catalog in number order and decodes each occupied entry. It returns void because the
// ASSERT macros return from the function they stand in, so the first entry that can't be decoded
// ends the whole check.
void checkLibrary(const char* title)
{
    const EditionProfile ed = profileForTitle(title);
    const std::string base = std::string(ZELO_PRODUCT_DIR) + "/zelo/zsf/" + ed.BibliotheksKuerzel;
    std::string archive;
    ASSERT_TRUE(DateiLesen(base, archive)) << base;
    Katalog k(ed.MaxSamples);
    KatalogKopf kopf;
    Einstellungen e;
    const auto bericht = KatalogLesen(base + ".inf", kopf, e, k);
    ASSERT_TRUE(bericht.geoeffnet);
    EXPECT_EQ(bericht.verworfen, 0);

    // VierTaktSamples counts bytes of one bar of 16-bit stereo, and a frame of that takes 4 bytes.
    const long barFrames = static_cast<long>(ed.VierTaktSamples / 4);
    std::map<int, int> proGruppe;
    std::int64_t ende = 0;
    for (int n = 1; n <= k.MaxSamples(); ++n) {
        const SampleInfo& s = k[n];
        if (!s.belegt()) continue;
        SCOPED_TRACE(std::string(title) + " sample " + std::to_string(n) + " " + s.Name);
        ASSERT_LE(n, kBibliothekBis);
        EXPECT_EQ(s.Quelle, kQuelleBibliothek);
        EXPECT_FALSE(s.Name.empty());
        EXPECT_FALSE(s.Name2.empty());
        EXPECT_FALSE(s.Datei.empty());
        // ende is where the previous stream stopped. With the comparison against the archive size
        // after the loop, this proves that there is no gap, overlap or unlisted tail.
        EXPECT_EQ(s.ArchivPos, ende) << "streams lie back to back";
        ende = s.ArchivPos + static_cast<std::int64_t>(s.ArchivLaenge);
        ++proGruppe[s.Gruppe];

        const Decoded d = decode(archive, s.ArchivPos, s.ArchivLaenge);
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.channels, 2);
        ASSERT_EQ(d.rate, 44100);
        const std::size_t frames = d.frames.size() / 2;
        // Groups 1 to 10 must fill whole bars exactly, or they would drift when repeated. The
        // others are one-shots of less than two seconds.
        const bool loop = s.Gruppe >= 1 && s.Gruppe <= 10;
        if (loop) {
            EXPECT_TRUE(s.Takte == 1 || s.Takte == 2 || s.Takte == 4);
            EXPECT_EQ(frames, static_cast<std::size_t>(s.Takte * barFrames));
        } else {
            EXPECT_TRUE(s.Gruppe >= 13 && s.Gruppe <= 18);
            EXPECT_LT(frames, static_cast<std::size_t>(2 * 44100));
        }

        for (int c = 0; c < 2; ++c) {
            double peak = 0.0, sum = 0.0;
            for (std::size_t i = 0; i < frames; ++i) {
                const double v = d.frames[2 * i + static_cast<std::size_t>(c)];
                peak = std::max(peak, std::fabs(v));
                sum += v;
            }
            // -1 dB corresponds to a peak of about 0.891. A silent channel would pass this line,
            // since the logarithm of 0 is minus infinity, so the next check is needed to catch it.
            EXPECT_LT(20.0 * std::log10(peak), -1.0) << "channel " << c;
            EXPECT_GT(peak, 0.05) << "not silent";
            EXPECT_LT(std::fabs(sum / static_cast<double>(frames)), 0.002) << "DC offset, channel " << c;

            // Reads the channel as a ring. The remainder of a negative number is negative in C++,
            // hence the added m: index -1 becomes m - 1, the last frame.
            auto at = [&](long i) {
                const long m = static_cast<long>(frames);
                return d.frames[2 * static_cast<std::size_t>(((i % m) + m) % m) + static_cast<std::size_t>(c)];
            };
            if (loop) {
                // The step across the seam is no larger than the steps around it.
                const long m = static_cast<long>(frames);
                const double seam = std::fabs(at(0) - at(m - 1));
                double local = 0.0;
                // Takes the largest step among the 64 before and the 64 after the seam. i = 0 is
                // the seam itself and is left out, as it would otherwise justify its own size. The
                // small constant below leaves room where the surroundings are almost silent.
                for (long i = -64; i <= 64; ++i)
                    if (i != 0) local = std::max(local, static_cast<double>(std::fabs(at(i) - at(i - 1))));
                EXPECT_LE(seam, 2.0 * local + 1e-3) << "click at the seam, channel " << c;
            } else {
                // A one-shot starts and ends in silence.
                EXPECT_LT(std::fabs(at(static_cast<long>(frames) - 1)), 0.01);
            }
        }
    }
    EXPECT_EQ(ende, static_cast<std::int64_t>(archive.size()));
    // Indexing the map adds a missing group with the value 0, which then fails the lower bound.
    // Groups 11 and 12 are asked with count instead, so that the question doesn't create them.
    for (int g = 1; g <= 10; ++g) {
        EXPECT_GE(proGruppe[g], 10) << "group " << g;
        EXPECT_LE(proGruppe[g], 20) << "group " << g;
    }
    for (int g = 13; g <= 18; ++g) EXPECT_GE(proGruppe[g], 4) << "group " << g;
    EXPECT_EQ(proGruppe.count(11), 0u);
    EXPECT_EQ(proGruppe.count(12), 0u);
}

TEST(GeneratedLibrary, DanceEditionDecodesCleanly) { checkLibrary("Brixa Zelo3"); }
TEST(GeneratedLibrary, HipHopEditionDecodesCleanly) { checkLibrary("Norvik Style Zelo"); }

// A quick look at five titles without decoding. file_size throws if the archive is absent, which
// also fails the test.
TEST(GeneratedLibrary, EveryEditionHasItsArchiveAndCatalog)
{
    for (const char* title : {"Brixa Zelo3", "Brixa Zelo4", "Calvo Zelo", "Norvik Style Zelo", "Zelo Special Edition2"}) {
        const EditionProfile ed = profileForTitle(title);
        const std::string base = std::string(ZELO_PRODUCT_DIR) + "/zelo/zsf/" + ed.BibliotheksKuerzel;
        EXPECT_GT(std::filesystem::file_size(base), 1000000u) << title;
        Katalog k(ed.MaxSamples);
        KatalogKopf kopf;
        Einstellungen e;
        EXPECT_GT(KatalogLesen(base + ".inf", kopf, e, k).eintraege, 100) << title;
    }
}

}  // namespace
}  // namespace zelo

namespace zelo {
namespace {

// Runs the generator again into a private folder and compares with the library in the product
// folder. Title and style must match those the product library was generated with, and the output
// has to depend on nothing else, such as time or target path.
TEST(GeneratedLibrary, SameBuildGivesTheSameLibrary)
{
    testing::TempDir dir;
    // The quotes keep paths with blanks together in the shell.
    const std::string cmd = std::string("\"") + ZELO_LIBGEN + "\" --title \"Brixa Zelo3\" --style dance --out \"" +
                            dir.str() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string base = std::string(ZELO_PRODUCT_DIR) + "/zelo/zsf/brixa30";
    std::string a, b;
    ASSERT_TRUE(DateiLesen(base, a));
    ASSERT_TRUE(DateiLesen(dir.file("brixa30"), b));
    // Compared as a plain bool so that a failure doesn't print both binary archives.
    EXPECT_TRUE(a == b) << "archive differs";
    EXPECT_EQ(testing::readFile(base + ".inf"), testing::readFile(dir.file("brixa30.inf")));
}

}  // namespace
}  // namespace zelo
