/*
 * Runs IntroAbbruch against a fake set of steps and compares the return value, the logo flag and
 * the exact order of the calls. Doppel supplies the steps; each one appends its name to a shared
 * log, so a missing, extra or misplaced call makes the comparison fail.
 */
#include "shell/intro_cancel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelo {
namespace {

struct Doppel {
    std::vector<std::string> log;
    bool antwortJa = false;
    // The callbacks capture this, so the Doppel must stay alive and in place while the returned
    // steps are in use.
    IntroSchritte schritte()
    {
        IntroSchritte s;
        s.TonStoppen = [this] { log.emplace_back("TonStoppen"); };
        s.MausWarten = [this] { log.emplace_back("MausWarten"); };
        s.MausNormal = [this] { log.emplace_back("MausNormal"); };
        s.MausUnsichtbar = [this] { log.emplace_back("MausUnsichtbar"); };
        // antwortJa is read when the question is asked, so a test may set it after construction.
        s.AbbruchFrage = [this] {
            log.emplace_back("Frage");
            return antwortJa;
        };
        s.FensterZeigen = [this] { log.emplace_back("FensterZeigen"); };
        return s;
    }
};

using V = std::vector<std::string>;

TEST(IntroAbbruch, NoPressNoChange)
{
    Doppel d;
    IntroTasten t;
    bool logo = true;
    EXPECT_FALSE(IntroAbbruch(t, logo, d.schritte()));
    EXPECT_TRUE(logo);
    EXPECT_EQ(d.log, V{});
}

TEST(IntroAbbruch, ClickReturnOrSpaceOnlyEndTheSound)
{
    for (int k = 0; k < 3; ++k) {
        Doppel d;
        IntroTasten t;
        (k == 0 ? t.linkeMaustaste : k == 1 ? t.eingabe : t.leertaste) = true;
        bool logo = true;
        EXPECT_FALSE(IntroAbbruch(t, logo, d.schritte()));
        EXPECT_FALSE(logo);
        EXPECT_EQ(d.log, (V{"TonStoppen", "MausWarten"}));
        // The press is used up: the next question sees nothing.
        d.log.clear();
        // Set again because the first call cleared it; otherwise a second reaction would go
        // unnoticed.
        logo = true;
        EXPECT_FALSE(IntroAbbruch(t, logo, d.schritte()));
        EXPECT_TRUE(logo);
    }
}

TEST(IntroAbbruch, EscapeAsks)
{
    Doppel nein;
    IntroTasten t;
    t.escape = true;
    bool logo = true;
    EXPECT_FALSE(IntroAbbruch(t, logo, nein.schritte()));
    EXPECT_FALSE(logo);
    // After a no the pointer is hidden again; the yes case below ends with FensterZeigen instead.
    EXPECT_EQ(nein.log, (V{"TonStoppen", "MausNormal", "Frage", "MausUnsichtbar"}));

    Doppel ja;
    ja.antwortJa = true;
    t.escape = true;
    logo = true;
    EXPECT_TRUE(IntroAbbruch(t, logo, ja.schritte()));
    EXPECT_EQ(ja.log, (V{"TonStoppen", "MausNormal", "Frage", "MausWarten", "FensterZeigen"}));
}

}  // namespace
}  // namespace zelo
