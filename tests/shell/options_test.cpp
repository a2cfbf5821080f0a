/*
 * Feeds argument lists to leseOptionen and checks the Optionen it returns: values, flags, error
 * text and the joined command line. Bad input is reported through fehler in the result.
 * nachToolkit then corrects a first result using the arguments the toolkit left over, and
 * introUeberspringen works on the joined Kommandozeile rather than on single options.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(Options, ReadsEveryOption)
{
    const Optionen o = leseOptionen({"--title", "Calvo Zelo", "--window", "--screen", "1600x1200"});
    ASSERT_EQ(o.fehler, "");
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(o.titel);
    EXPECT_EQ(*o.titel, "Calvo Zelo");
    EXPECT_TRUE(o.fenster);
    EXPECT_EQ(o.bildschirmX, 1600);
    EXPECT_EQ(o.bildschirmY, 1200);
    EXPECT_FALSE(o.hilfe);
    // The arguments are joined with single spaces and without quotes, so the two-word title can no
    // longer be told apart from separate arguments here.
    EXPECT_EQ(o.Kommandozeile, "--title Calvo Zelo --window --screen 1600x1200");

    const Optionen g = leseOptionen({"--title=Brixa Zelo4", "--screen=800x600"});
    EXPECT_EQ(*g.titel, "Brixa Zelo4");
    EXPECT_EQ(g.bildschirmX, 800);
    EXPECT_FALSE(leseOptionen({}).titel.has_value());
    EXPECT_FALSE(g.nachErstemBildEnden);
    EXPECT_TRUE(leseOptionen({"--window", "--exit-after-first-frame", "d"}).nachErstemBildEnden);
}

TEST(Options, RejectsBadInput)
{
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--screen", "1600"}, {"--screen", "x600"}, {"--screen", "0x600"}, {"--screen", "16a0x600"},
             {"--screen", "99999x600"}, {"--screen"}, {"--title"}, {"--title", "Calvo"}, {"--title=Zelo"},
             {"--frobnicate"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const Optionen o = leseOptionen(args);
        EXPECT_NE(o.fehler, "");
        // A rejected size leaves no half-read value behind: "16a0x600" gives 0, not 16.
        EXPECT_EQ(o.bildschirmX, 0);
        // Set only when unknown options are the sole problem; a malformed size or title leaves it
        // false.
        EXPECT_EQ(o.nurUnbekannteOptionen, args[0] == "--frobnicate");
    }
}

TEST(Options, AMixNamedOnTheCommandLineIsOpened)
{
    struct Fall {
        std::vector<std::string> args;
        // The ending counts in any case, but a name must stand before it, so ".mix" alone opens
        // nothing. Files after --export belong to the export.
        std::string mix;
    } faelle[] = {{{"/home/u/Lied.mix"}, "/home/u/Lied.mix"},
                  {{"--title", "Calvo Zelo", "Mein Lied.MIX"}, "Mein Lied.MIX"},
                  {{"Lied.mix", "d"}, "Lied.mix"},
                  {{"--export", "a.mix", "b.wav"}, ""},
                  {{"d"}, ""},
                  {{".mix"}, ""},
                  {{"notes.txt"}, ""}};
    for (const Fall& f : faelle) {
        const Optionen o = leseOptionen(f.args);
        EXPECT_EQ(o.mixDatei, f.mix) << o.Kommandozeile;
        EXPECT_EQ(o.fehler, "") << o.Kommandozeile;
    }
}

TEST(Options, TitlesAreTheEditionsInAnyCase)
{
    for (const char* t : {"Brixa Zelo3", "brixa zelo4", "CALVO ZELO", "Norvik Style Zelo", "Zelo Special Edition2"})
        EXPECT_EQ(leseOptionen({"--title", t}).fehler, "") << t;
    const Optionen o = leseOptionen({"--title", "Calvo"});
    // The message quotes the rejected title and also names a valid one.
    EXPECT_NE(o.fehler.find("\"Calvo\""), std::string::npos) << o.fehler;
    EXPECT_NE(o.fehler.find("\"Zelo Special Edition2\""), std::string::npos) << o.fehler;
}

// The toolkit takes "--title T" out of the arguments on X11: the title given still counts, and
// only what the toolkit left over can be unknown.
TEST(Options, TheToolkitsOwnArgumentsNeitherLoseNorFaultTheOptions)
{
    // "-platform" and "xcb" are unknown to leseOptionen, so this first result carries an error
    // that is not final yet.
    const Optionen gegeben = leseOptionen({"--title", "Calvo Zelo", "-platform", "xcb", "--window", "d"});
    EXPECT_TRUE(gegeben.nurUnbekannteOptionen);
    const Optionen o = nachToolkit(gegeben, {"--window", "d"});
    EXPECT_EQ(o.fehler, "");
    ASSERT_TRUE(o.titel);
    EXPECT_EQ(*o.titel, "Calvo Zelo");
    EXPECT_TRUE(o.fenster);
    // The kept command line still ends in "d", so the intro is skipped.
    EXPECT_TRUE(introUeberspringen(o.Kommandozeile, false));
    // Here the toolkit left the unknown option over, so the error stays.
    EXPECT_NE(nachToolkit(leseOptionen({"--frobnicate"}), {"--frobnicate"}).fehler, "");
}

TEST(Options, HelpVersionAndReservedExport)
{
    EXPECT_TRUE(leseOptionen({"--help"}).hilfe);
    EXPECT_TRUE(leseOptionen({"--version"}).version);
    const Optionen e = leseOptionen({"--export", "a.mix", "out.wav"});
    EXPECT_TRUE(e.export_);
    EXPECT_EQ(e.exportArgumente, (std::vector<std::string>{"a.mix", "out.wav"}));
    EXPECT_NE(hilfeText().find("--screen WxH"), std::string::npos);
}

TEST(Options, LastCharacterDOrShiftSkipsTheIntro)
{
    EXPECT_TRUE(introUeberspringen(leseOptionen({"--window", "d"}).Kommandozeile, false));
    EXPECT_TRUE(introUeberspringen("xD", false));
    // There is a d inside "--window", but only the last character counts, and that is w. In the
    // next case it is a space.
    EXPECT_FALSE(introUeberspringen("--window", false));
    EXPECT_FALSE(introUeberspringen("d ", false));
    EXPECT_FALSE(introUeberspringen("", false));
    EXPECT_TRUE(introUeberspringen("", true));
}

}  // namespace
}  // namespace zelo
