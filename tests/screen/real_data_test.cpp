// The readers on the data files the build generates into the program folder: every edition,
// the smallest and the largest layout, no developer message, every slot and key the code
// reads present.
#include "screen/data_file.h"
#include "screen/laden.h"
#include "fixture_dir.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

namespace fs = std::filesystem;

TEST(ScreenRealData, EveryEditionLoadsWithoutDeveloperMessages)
{
    const fs::path program = ZELO_PROGRAM_DIR;
    // Without generated files the test is skipped and does not fail. Otherwise the silent handling
    // of missing files would show up as a row of empty slots.
    if (!fs::exists(program / "pkonst") || !fs::exists(program / "k6inf")) GTEST_SKIP() << "no generated data files";

    // Slots the program shows and keys it reads directly.
    std::vector<int> slots{1, 2, 24, 25, 61, 74, 75, 78, 94, 95, 100, 170, 171, 176, 177};
    // Both ends of each range belong to it. The first element is spelled out as std::pair so that
    // the element type can be deduced for the braces after it.
    for (auto [a, b] : {std::pair{5, 7}, {10, 15}, {35, 38}, {48, 51}, {54, 56}, {106, 115}, {121, 123}, {146, 151},
                        {160, 163}, {185, 199}, {216, 218}, {221, 223}, {246, 267}})
        for (int s = a; s <= b; ++s) slots.push_back(s);
    // These texts are fetched from the collection by key, so filling a slot would not be enough
    // for them.
    const std::vector<std::string> keys{"M_PROGEND_TITLE", "M_OK", "M_YES", "M_NO", "M_CANCEL", "DISK_LOAD", "DISK_SAVE",
                                        "DISK_IMPORT", "DISK_EXPORT", "S_EQ1", "S_EQ2", "S_EQ3", "A_EXPORT_TITLE"};

    for (const char* title : {"Brixa Zelo3", "Brixa Zelo4", "Calvo Zelo", "Norvik Style Zelo", "Zelo Special Edition2"}) {
        for (auto [breite, index] : {std::pair{640, 0}, std::pair{1280, 8}}) {
            const auto profile = profileForTitle(title);
            // A missing language file is reported here and the loop goes on, so the other editions
            // are still checked.
            if (!findDataFile(program, profile.SprachDatei)) {
                ADD_FAILURE() << "no language file " << profile.SprachDatei;
                continue;
            }
            test::FixtureDir temp;
            // Each run starts with empty tables. Entries already present are not replaced, so a
            // shared ScreenData would keep the texts of the edition before.
            ScreenData data;
            std::vector<DataMessage> messages;
            LadenEingabe ein;
            ein.programmPfad = program;
            ein.profile = profile;
            ein.layout.LayoutBreite = breite;
            ein.layout.LayoutHoehe = breite * 3 / 4;
            ein.layout.Umrechnungsfaktor = breite / 32;
            ein.layout.LayoutIndex = index;
            ein.tempOrdner = temp.path();
            // The start texts must be in place before Laden, as in the fixture tests. No hooks are
            // passed, so only the readers' own work is checked.
            ladeTexteFuerStart(data.texte, program, profile);
            Laden(data, ein, [&](const DataMessage& m) { messages.push_back(m); });

            for (const auto& m : messages) ADD_FAILURE() << title << " " << breite << ": " << m.display();
            // A missing pkonst gives a highest number of 0 and no message, so the empty message
            // list alone would not reveal it.
            EXPECT_GT(data.objekte.HoechsteObjektnummer, 1000) << title;
            // When IstBrixa3 is set, the expected name is fixed, whatever title selected the
            // profile.
            EXPECT_EQ(data.text(2), profile.IstBrixa3 ? std::string("Brixa Zelo3") : std::string(title))
                << "the language file's product entry (\"##PRODUCT##\" + name) names the edition";
            for (int s : slots) {
                if (s == 100) continue;  // filled only when slot 74's entry moves slot 75 there
                EXPECT_FALSE(data.text(s).empty()) << title << " slot " << s;
            }
            for (const auto& k : keys) EXPECT_TRUE(data.texte.hasKey(k)) << title << " key " << k;
            const SeitenObjekt* track = data.objekt(3);
            EXPECT_GT(track->Koordinaten[Hoehe], 0) << title << " " << breite << ": track rows need a height";
        }
    }
}

}  // namespace
}  // namespace zelo
