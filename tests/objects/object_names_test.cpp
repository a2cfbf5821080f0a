// The object names the code uses (obj::B_Disk) against the data the program loads: each names
// an object that a scene shows, and the program's own "pkonst" gives it the header's number.
#include "screen/data_file.h"
#include "screen/laden.h"
#include "screen/seiten_datei.h"
#include "screen/objekte.h"
#include "base/edition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kProgramm = ZELO_PROGRAM_DIR;

// The objects the code handles by the rules although no scene of this skin shows them: the
// second quit button and the object whose command does nothing.
const std::set<std::string> kOhneSzeneBehandelt = {"B_Schluss", "B_Untaetig"};

std::string lesen(const fs::path& p)
{
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every name after "obj::" in the texts; the header's own helpers are no objects.
std::set<std::string> genannteObjekte(const std::vector<std::string>& texte)
{
    static const std::regex name(R"(\bobj::([A-Z]_\w+))");
    std::set<std::string> namen;
    for (const auto& t : texte)
        for (std::sregex_iterator it(t.begin(), t.end(), name), ende; it != ende; ++it) namen.insert((*it)[1]);
    return namen;
}

std::vector<std::string> quelltexte()
{
    std::vector<std::string> texte;
    for (const auto& e : fs::recursive_directory_iterator(ZELO_SOURCE_DIR "/src"))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
            texte.push_back(lesen(e.path()));
    return texte;
}

int nummerImKopf(const std::string& name)
{
    for (const auto& o : zelo::obj::kAlle)
        if (name == o.name) return o.nummer;
    return 0;
}

// The screen data as the program loads it at start, the scenes of its objects from the page
// file (the pictures are not needed here).
const zelo::ScreenData& daten()
{
    static const zelo::ScreenData d = [] {
        zelo::ScreenData data;
        zelo::LadenEingabe in;
        in.programmPfad = kProgramm;
        in.profile = zelo::profileForTitle("Brixa Zelo3");
        in.tempOrdner = fs::temp_directory_path() / "zelo-object-names-test";
        fs::create_directories(in.tempOrdner);
        zelo::SzenenParameterTabelle parameter;
        zelo::BildTabelle bilder;
        zelo::LadenHooks hooks;
        hooks.seitenDatei = [&](zelo::ScreenData& sd, const zelo::DataMessageSink& sink) {
            zelo::SzenenEinlesen(
                zelo::readDataFile(kProgramm, "seiten"), sd.objekte, parameter, bilder, zelo::BildOrt{},
                [](const std::string&) { return zelo::BildRecord{}; },
                [](const zelo::SeitenMeldung& m) { ADD_FAILURE() << m.titel << ": " << m.meldung.display(); }, sink);
        };
        zelo::ladeTexteFuerStart(data.texte, kProgramm, in.profile);
        zelo::Laden(
            data, in, [](const zelo::DataMessage& m) { ADD_FAILURE() << m.display(); }, hooks);
        return data;
    }();
    return d;
}

// The names among `namen` whose object no scene of the loaded data shows.
std::set<std::string> ohneSzene(const std::set<std::string>& namen)
{
    std::set<std::string> ohne;
    for (const auto& n : namen) {
        const zelo::SeitenObjekt* o = daten().objekt(nummerImKopf(n));
        if (!o || o->Szenen == 0) ohne.insert(n);
    }
    return ohne;
}

TEST(ObjectNames, EveryObjectTheCodeNamesIsShownByAScene)
{
    const auto namen = genannteObjekte(quelltexte());
    ASSERT_GT(namen.size(), 200u);
    for (const auto& n : namen) EXPECT_NE(nummerImKopf(n), 0) << n << " is not in the header";
    // Exactly the known ones go without a scene: a new one fails, and so does a stale exception.
    EXPECT_EQ(ohneSzene(namen), kOhneSzeneBehandelt);
}

TEST(ObjectNames, TheCheckFindsANameThatNoSceneHas)
{
    struct Fall {
        const char* text;
        std::set<std::string> ohne;
    };
    const Fall faelle[] = {
        {"if (onr == obj::B_Disk) setZustand(obj::B_Neu, 0);", {}},
        {"case obj::B_Schluss: return;", {"B_Schluss"}},
        {"blenden.Plotaktiv(obj::B_Untaetig); // obj::B_Play", {"B_Untaetig"}},
        {"static_assert(obj::reihe(obj::B_Pad0, obj::B_Pad15, 16));", {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(ohneSzene(genannteObjekte({f.text})), f.ohne);
    }
}

TEST(ObjectNames, TheHeaderGivesEachObjectTheNumberTheProgramLoads)
{
    int gezeigt = 0;
    for (const auto& o : zelo::obj::kAlle) {
        const auto nummer = daten().objektNummer(o.name);
        if (kOhneSzeneBehandelt.count(o.name)) {
            EXPECT_FALSE(nummer) << o.name << " has no scene, so no data file names it";
            continue;
        }
        ASSERT_TRUE(nummer) << o.name;
        EXPECT_EQ(*nummer, o.nummer) << o.name;
        const zelo::SeitenObjekt* so = daten().objekt(o.nummer);
        ASSERT_NE(so, nullptr) << o.name;
        EXPECT_EQ(so->Name, o.name);
        if (so->Szenen != 0) ++gezeigt;
    }
    EXPECT_EQ(gezeigt + int(kOhneSzeneBehandelt.size()), int(std::size(zelo::obj::kAlle)));
}

}  // namespace
