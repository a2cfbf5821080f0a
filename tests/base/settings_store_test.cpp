/*
 * Checks the settings text, in which entries stand one after another as name, separator, value and
 * end marker. The tests build that text with entry, load it into a SettingsStore or let set
 * produce it, and compare it with what read and text return. The last test covers the two
 * wrappers, Einstellungen with its change flag and MixEinstellungen.
 */
#include "base/settings_store.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

std::string entry(const std::string& name, const std::string& value) { return name + "#°_#" + value + "%°_%"; }

TEST(SettingsStore, ReadsSetsAndDefaults)
{
    SettingsStore s;
    EXPECT_EQ(s.read("FXU"), "");
    s.set("FXU", "1");
    s.set("Bild1", "/x/gold.bmp");
    EXPECT_EQ(s.text(), entry("FXU", "1") + entry("Bild1", "/x/gold.bmp"));
    EXPECT_EQ(s.read("bild1"), "/x/gold.bmp") << "names compare without case";
    EXPECT_EQ(s.read("BILD1"), "/x/gold.bmp");

    s.setDefault("FXU", "7");
    EXPECT_EQ(s.read("FXU"), "1") << "a default never changes an existing value";
    s.setDefault("Style", "1");
    EXPECT_EQ(s.read("Style"), "1");
}

TEST(SettingsStore, ChangingAnEntryMovesItToTheEnd)
{
    SettingsStore s(entry("A", "1") + entry("B", "2"));
    s.set("a", "3");
    // The old entry is matched without case and removed, and the new one takes the spelling just
    // given, so A becomes a.
    EXPECT_EQ(s.text(), entry("B", "2") + entry("a", "3"));
    const std::string before = s.text();
    s.set("B", "2");
    EXPECT_EQ(s.text(), before) << "setting the current value leaves the store unchanged";
}

TEST(SettingsStore, EmptyAndBrokenEntries)
{
    SettingsStore s(entry("Empty", ""));
    EXPECT_EQ(s.read("Empty"), "");
    // An empty value and a missing entry read the same, so read alone cannot tell them apart.
    EXPECT_EQ(s.read("Absent"), "");

    SettingsStore cut(entry("A", "1") + "B#°_#2");
    EXPECT_EQ(cut.read("A"), "1");
    EXPECT_EQ(cut.read("B"), "") << "an entry without its end marker reads as absent";

    // A shorter name is found inside a longer one that ends with it: the known limit of the format.
    SettingsStore suffix(entry("XFXU", "9"));
    EXPECT_EQ(suffix.read("FXU"), "9");
}

TEST(SettingsStore, InstallationSettingsMarkChangedOnEverySet)
{
    Einstellungen e;
    e.WertVorgeben("X", "1");
    // Filling in a default does not count as a change.
    EXPECT_FALSE(e.GeaendertFlag);
    e.WertSetzen("X", "1");
    EXPECT_TRUE(e.GeaendertFlag) << "marked even when the value stays";

    MixEinstellungen m;
    m.MixWertSetzen("BOOU", "1");
    EXPECT_EQ(m.MixWertLesen("boou"), "1");
}

}  // namespace
}  // namespace zelo
