// Finding and reading data files; the private folder of the temporary files.
#include "screen/data_file.h"
#include "screen/temp_files.h"
#include "fixture_dir.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

namespace fs = std::filesystem;
using test::FixtureDir;

TEST(ScreenDataFile, ExactNameFirstThenIgnoringCase)
{
    FixtureDir dir;
    dir.write("FONTS", "upper\n");
    EXPECT_EQ(findDataFile(dir.path(), "fonts"), dir.path() / "FONTS");
    // Now both spellings exist side by side, which needs a file system that distinguishes case.
    // The exact one must win.
    dir.write("fonts", "exact\n");
    EXPECT_EQ(findDataFile(dir.path(), "fonts"), dir.path() / "fonts");
    EXPECT_FALSE(findDataFile(dir.path(), "pkonst"));
    fs::create_directory(dir.path() / "Seiten");
    EXPECT_FALSE(findDataFile(dir.path(), "seiten")) << "a folder is no data file";
    EXPECT_FALSE(findDataFile(dir.path() / "missing", "fonts"));
}

TEST(ScreenDataFile, LinesWithoutLineEndsAndWindows1252)
{
    FixtureDir dir;
    // The literal is split after \xDF because the following e would be read as another hex digit.
    // FC DF is not valid UTF-8, so that line is converted from Windows-1252, while the UTF-8 line
    // stays as it is.
    dir.write("text", "one\r\ntwo\n\nGr\xFC\xDF" "e\r\n\xC3\xA4 utf8\nlast");
    const auto lines = readDataFile(dir.path(), "TEXT");
    const std::vector<std::string> expected{"one", "two", "", "Grüße", "ä utf8", "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(readDataFile(dir.path(), "absent").empty());
    // The three bytes of the byte order mark are dropped; otherwise the first name would not be
    // recognised.
    dir.write("bom", "\xEF\xBB\xBFM_FIRST\nx");
    EXPECT_EQ(readDataFile(dir.path(), "bom"), (std::vector<std::string>{"M_FIRST", "x"}));
    dir.write("empty", "");
    EXPECT_TRUE(readDataFile(dir.path(), "empty").empty());
}

TEST(ScreenTempFiles, SixNamesAndLeftoversRemovedWithoutFollowingLinks)
{
    FixtureDir dir;
    // One leftover is a plain file and one a link. Removal must delete the link itself, not what
    // it points to.
    dir.write("_s_mall2.tmp", "left from an earlier run");
    const fs::path victim = dir.write("victim", "must survive");
    fs::create_symlink(victim, dir.path() / "_s_mall5.tmp");
    const auto names = tempDateien(dir.path());
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(names[static_cast<std::size_t>(n - 1)], dir.path() / ("_s_mall" + std::to_string(n) + ".tmp"));
        // symlink_status looks at the link, not its target, so a link left behind would be
        // noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(names[static_cast<std::size_t>(n - 1)])));
    }
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_EQ(readDataLines(victim), std::vector<std::string>{"must survive"});
}

}  // namespace
}  // namespace zelo
