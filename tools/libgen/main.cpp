// Builds an edition's sound library into the product tree: one archive holding every sample
// as a complete FLAC stream, and the library catalog beside it naming each stream's offset
// and size. The same arguments always give the same bytes.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "content.h"
#include "library/catalog.h"
#include "base/edition.h"
#include "base/sichere_datei.h"

namespace {

// libsndfile writing into memory.
struct MemFile {
    std::vector<char> data;
    // Shared by reading, writing and seeking, as in an ordinary file. It may lie past the end of
    // data until the next write fills the gap.
    sf_count_t pos = 0;
};
sf_count_t vLength(void* u) { return static_cast<sf_count_t>(static_cast<MemFile*>(u)->data.size()); }
sf_count_t vSeek(sf_count_t off, int whence, void* u)
{
    auto* m = static_cast<MemFile*>(u);
    // Any whence other than SEEK_SET and SEEK_CUR counts from the end: with 100 bytes held, an
    // offset of -4 gives 96.
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : static_cast<sf_count_t>(m->data.size());
    m->pos = base + off;
    return m->pos;
}
sf_count_t vRead(void* ptr, sf_count_t count, void* u)
{
    auto* m = static_cast<MemFile*>(u);
    // Cuts the count to what is left, so 20 bytes asked for at position 90 of 100 give 10, and a
    // position at or past the end gives 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min<sf_count_t>(count, static_cast<sf_count_t>(m->data.size()) - m->pos));
    std::memcpy(ptr, m->data.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t vWrite(const void* ptr, sf_count_t count, void* u)
{
    auto* m = static_cast<MemFile*>(u);
    const auto end = static_cast<std::size_t>(m->pos + count);
    // Grows only when the write passes the end, and resize fills any gap with zeros. A write
    // inside the data overwrites in place, which the encoder needs to go back and complete its
    // header.
    if (end > m->data.size()) m->data.resize(end);
    std::memcpy(m->data.data() + m->pos, ptr, static_cast<std::size_t>(count));
    m->pos += count;
    return count;
}
sf_count_t vTell(void* u) { return static_cast<MemFile*>(u)->pos; }

bool encodeFlac(const libgen::Stereo& s, std::vector<char>& out)
{
    MemFile mem;
    // Filled by position, so the order must stay length, seek, read, write, tell.
    SF_VIRTUAL_IO io{vLength, vSeek, vRead, vWrite, vTell};
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    if (!f) return false;
    std::vector<short> pcm(s.size() * 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Interleaves the sides, left at 2i and right at 2i + 1. Clamping comes first because a
        // value beyond full scale would not fit a short; 1.0 becomes 32767 and -1.0 becomes
        // -32767.
        pcm[2 * i] = static_cast<short>(std::lrint(std::clamp(s.l[i], -1.0f, 1.0f) * 32767.0f));
        pcm[2 * i + 1] = static_cast<short>(std::lrint(std::clamp(s.r[i], -1.0f, 1.0f) * 32767.0f));
    }
    // sf_writef_short counts frames, not single values, so the result is compared with s.size()
    // and not with pcm.size().
    const bool ok = sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(s.size())) == static_cast<sf_count_t>(s.size());
    // Closing writes the last block and the final header through the callbacks, so it must come
    // before the bytes are moved out of mem.
    sf_close(f);
    out = std::move(mem.data);
    return ok && !out.empty();
}

bool writeBinary(const std::string& path, const std::vector<char>& bytes)
{
    return zelo::DateiSicherSchreiben(path, std::string_view(bytes.data(), bytes.size()));
}

int usage()
{
    std::cerr << "usage: zelo_libgen --title TITLE --style dance|hiphop --out DIR [--also CODE ...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string title = "Brixa Zelo3", style = "dance", outDir;
    std::vector<std::string> also;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so a last word standing alone ends in the usage text, and the
        // ++i below can't run past argv.
        if (i + 1 >= argc) return usage();
        if (a == "--title") title = argv[++i];
        else if (a == "--style") style = argv[++i];
        else if (a == "--out") outDir = argv[++i];
        else if (a == "--also") also.push_back(argv[++i]);
        else return usage();
    }
    if (outDir.empty() || (style != "dance" && style != "hiphop")) return usage();
    // Paths below are made by plain joining, outDir + code, and need the slash.
    if (outDir.back() != '/') outDir += '/';

    const zelo::EditionProfile edition = zelo::profileForTitle(title);
    const long barFrames = static_cast<long>(edition.VierTaktSamples / 4);
    const bool dance = style == "dance";
    // The seed is fixed for each style, which keeps the random choices the same from run to run.
    const auto samples = libgen::buildLibrary(dance ? libgen::Style::Dance : libgen::Style::HipHop, barFrames,
                                              dance ? 140001u : 90001u);

    zelo::Katalog katalog(edition.MaxSamples);
    std::vector<char> archive;
    int nummer = 0;
    for (const auto& s : samples) {
        std::vector<char> stream;
        if (!encodeFlac(s.audio, stream)) {
            std::cerr << "zelo_libgen: cannot encode " << s.name << "\n";
            return 1;
        }
        // Catalog numbers start at 1, so the first dance sample is entry 1 with the code d30001.
        ++nummer;
        zelo::SampleInfo& e = katalog[nummer];
        char kennung[16];
        std::snprintf(kennung, sizeof kennung, "%s%04d", dance ? "d3" : "h3", nummer);
        e.Quelle = zelo::kQuelleBibliothek;
        e.Kennung = kennung;
        // Taken before the stream is appended, so it is the offset of the stream's first byte:
        // after a first stream of 5000 bytes the second entry gets 5000. The 32-bit fields require
        // an archive below 2 GiB.
        e.ArchivPos = static_cast<std::int32_t>(archive.size());
        e.ArchivLaenge = static_cast<std::int32_t>(stream.size());
        e.Name = s.name;
        e.Name2 = s.name2;
        e.Takte = s.bars;
        e.Gruppe = static_cast<std::int16_t>(s.group);
        e.Datei = std::string(kennung) + ".flac";
        archive.insert(archive.end(), stream.begin(), stream.end());
    }

    zelo::KatalogKopf kopf;  // empty header values: the program keeps its own defaults
    zelo::Einstellungen einstellungen;
    std::filesystem::create_directories(outDir);
    // The edition's own code comes first; its archive is the one written in full, and the other
    // codes link to it.
    std::vector<std::string> codes{edition.BibliotheksKuerzel};
    codes.insert(codes.end(), also.begin(), also.end());
    const std::string first = outDir + codes.front();
    if (!writeBinary(first, archive)) {
        std::cerr << "zelo_libgen: cannot write " << first << "\n";
        return 1;
    }
    for (const auto& code : codes) {
        const std::string path = outDir + code;
        // Also protects the archive when --also repeats the edition's own code: the remove below
        // would otherwise delete the file just written.
        if (path != first) {
            // Other editions share the sounds: a hard link where the file system allows it.
            std::error_code ec;
            // A link can't be made over an existing name, so an older file goes first. The link
            // call sets ec anew, so only its own result decides whether a full copy is written.
            std::filesystem::remove(path, ec);
            std::filesystem::create_hard_link(first, path, ec);
            if (ec && !writeBinary(path, archive)) {
                std::cerr << "zelo_libgen: cannot write " << path << "\n";
                return 1;
            }
        }
        // Every code gets its own catalog with the same entries, written once its archive is in
        // place.
        if (!zelo::KatalogSchreiben(path + ".inf", kopf, einstellungen, katalog)) {
            std::cerr << "zelo_libgen: cannot write " << path << ".inf\n";
            return 1;
        }
    }
    std::cout << "zelo_libgen: " << samples.size() << " samples, " << archive.size() / 1024 << " KiB for "
              << codes.front() << "\n";
    return 0;
}
