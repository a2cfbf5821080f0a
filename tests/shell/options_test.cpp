#include "shell/options.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(Options, ReadsEveryOption)
{
    const Optionen o = leseOptionen({"--title", "Calvo Zelo", "--window", "--screen", "1600x1200"});
    ASSERT_EQ(o.fehler, "");
    ASSERT_TRUE(o.titel);
    EXPECT_EQ(*o.titel, "Calvo Zelo");
    EXPECT_TRUE(o.fenster);
    EXPECT_EQ(o.bildschirmX, 1600);
    EXPECT_EQ(o.bildschirmY, 1200);
    EXPECT_FALSE(o.hilfe);
    EXPECT_EQ(o.Kommandozeile, "--title Calvo Zelo --window --screen 1600x1200");

    const Optionen g = leseOptionen({"--title=Brixa Zelo4", "--screen=800x600"});
    EXPECT_EQ(*g.titel, "Brixa Zelo4");
    EXPECT_EQ(g.bildschirmX, 800);
    EXPECT_FALSE(leseOptionen({}).titel.has_value());
}

TEST(Options, RejectsBadInput)
{
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--screen", "1600"}, {"--screen", "x600"}, {"--screen", "0x600"}, {"--screen", "16a0x600"},
             {"--screen", "99999x600"}, {"--screen"}, {"--title"}, {"--frobnicate"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const Optionen o = leseOptionen(args);
        EXPECT_NE(o.fehler, "");
        EXPECT_EQ(o.bildschirmX, 0);
        EXPECT_EQ(o.nurUnbekannteOptionen, args[0] == "--frobnicate");
    }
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
    EXPECT_FALSE(introUeberspringen("--window", false));
    EXPECT_FALSE(introUeberspringen("d ", false));
    EXPECT_FALSE(introUeberspringen("", false));
    EXPECT_TRUE(introUeberspringen("", true));
}

}  // namespace
}  // namespace zelo
