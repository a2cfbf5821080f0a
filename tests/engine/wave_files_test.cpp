// Files the program writes in the user's folders: their permission bits, and the temporary
// files a killed export leaves behind.
#include "engine_test_util.h"

#include "base/sichere_datei.h"
#include "engine/sample_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace zelo {
using namespace zelo::test;

namespace {
// The mask keeps the set-id and sticky bits in the result, so a set-id bit left on a file shows up
// in a comparison. A failed stat gives 0xffff, which is above 07777 and so matches no expected
// mode.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xffffu;
}

// Sets the umask for one case and puts the previous one back.
struct Umask {
    // umask() sets the new mask and returns the old one, so one call does both. The mask belongs
    // to the whole process; the destructor restores it even when an ASSERT leaves the test early.
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};
}  // namespace

TEST(WaveFiles, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask)
{
    struct Case {
        const char* name;
        int existing;  // mode of the file already there; -1: none
        mode_t umask;
        unsigned expected;
    };
    // New files expect 0666 with the umask bits cleared, for example 0666 & ~022 = 0644. Existing
    // files expect their own bits whatever the umask, less the set-id bit.
    const Case cases[] = {
        {"new, umask 022", -1, 022, 0644},
        {"new, umask 077", -1, 077, 0600},
        {"new, umask 002", -1, 002, 0664},
        {"existing 0600, umask 022", 0600, 022, 0600},
        {"existing 0640, umask 077", 0640, 077, 0640},
        {"existing 0666, umask 022", 0666, 022, 0666},
        {"existing 04755 (set-id dropped)", 04755, 022, 0755},
    };
    const Sound sound = constantSound(1000, 0.25f, 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string wave = folder.file("export.wav"), text = folder.file("catalog.inf");
        for (const std::string& p : {wave, text}) {
            if (c.existing < 0) continue;
            std::ofstream(p) << "old";
            // chmod sets the exact bits, whatever the umask. The case's own mask comes later, so
            // it acts only on the two writes being tested.
            ASSERT_EQ(::chmod(p.c_str(), mode_t(c.existing)), 0);
        }
        Umask mask(c.umask);
        ASSERT_TRUE(writeWave16(wave, sound.samples.data(), sound.frames()));
        ASSERT_TRUE(DateiSicherSchreiben(text, "new"));
        EXPECT_EQ(modeOf(wave), c.expected) << std::oct << modeOf(wave);
        EXPECT_EQ(modeOf(text), c.expected) << std::oct << modeOf(text);
    }
}

TEST(WaveFiles, TemporaryFilesOfAKilledExportAreRemovedByTheNextExportThere)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto stunde = std::chrono::hours(1);
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {".song.wav.a1B2c3", true, true},       // a killed export's file
        {".Other Song.WAV.Zz9Yy8", true, true},
        {".song.wav.a1B2c4", false, false},     // being written by a running export
        {".song.wav.tmp", true, false},         // not our pattern
        {"song.wav.a1B2c3", true, false},
        {".notes.txt.a1B2c3", true, false},
        {".hidden", true, false},
    };
    for (const Case& c : cases) {
        std::ofstream(folder.file(c.name)) << std::string(1000, 'x');
        // The stream above is a temporary and already closed here, so no late write can reset the
        // backdated time.
        if (c.old) fs::last_write_time(folder.file(c.name), fs::file_time_type::clock::now() - stunde);
    }
    const Sound sound = constantSound(1000, 0.25f, 0.25f);
    // No leftover is named after new.wav, so the clean-up has to go by folder, name pattern and
    // age, not by the target's name.
    ASSERT_TRUE(writeWave16(folder.file("new.wav"), sound.samples.data(), sound.frames()));
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(folder.file("new.wav")));
}

}  // namespace zelo
