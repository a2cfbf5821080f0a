// The generated help pages: every edition's help window finds its own page in the product
// root, the page carries the edition's title, and it is a self-contained page a browser loads
// as written (balanced elements, links only to anchors of the same page, nothing fetched).
#include "screen/dialoge.h"
#include "base/edition.h"
#include "base/paths.h"

#include <QGuiApplication>
#include <QString>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string>& titel()
{
    static const std::vector<std::string> t = {"Brixa Zelo3", "Brixa Zelo4", "Calvo Zelo", "Norvik Style Zelo",
                                               "Zelo Special Edition2"};
    return t;
}

std::string lesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Qt's text document lays out with fonts, which need the application object.
void guiAnwendung()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "help_pages_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

std::string stamm(const std::string& datei) { return fs::path(datei).stem().string(); }

// Opening and closing tags in order; void elements and the doctype stand alone. Returns the
// first fault, empty when every element is closed in the right order.
std::string elementFehler(const std::string& html)
{
    static const std::set<std::string> leer = {"meta", "br", "hr", "img", "link", "input", "col", "wbr"};
    static const std::regex tag(R"(<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*>)");
    std::vector<std::string> offen;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[2];
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool schliesst = (*it)[1].length() > 0;
        if (leer.count(name)) continue;
        if (!schliesst) {
            offen.push_back(name);
            continue;
        }
        if (offen.empty() || offen.back() != name)
            return "</" + name + "> closes " + (offen.empty() ? std::string("nothing") : "<" + offen.back() + ">");
        offen.pop_back();
    }
    return offen.empty() ? std::string() : "<" + offen.back() + "> is never closed";
}

std::vector<std::string> alle(const std::string& text, const std::regex& muster)
{
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), muster); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

class HelpPages : public ::testing::TestWithParam<std::string> {
protected:
    // The product root as the program derives it from its own folder.
    std::string basis = zelo::bestimmePfade(ZELO_PROGRAM_DIR).BasisPfad;
};

TEST_P(HelpPages, TheHelpWindowFindsTheEditionsOwnPage)
{
    const zelo::EditionProfile profil = zelo::profileForTitle(GetParam());
    const std::string seite = zelo::HilfeDateiFinden(basis, profil.HilfeDatei, profil.IstNorvik);
    ASSERT_FALSE(seite.empty()) << "no help page in " << basis;
    EXPECT_TRUE(fs::is_regular_file(seite)) << seite;
    // Not a fall-back: the page found is the one named after the edition's help file.
    EXPECT_EQ(stamm(seite), stamm(profil.HilfeDatei));
    EXPECT_EQ(fs::path(seite).extension(), ".html");
    EXPECT_EQ(fs::weakly_canonical(fs::path(seite).parent_path()), fs::weakly_canonical(basis));
}

TEST_P(HelpPages, PageNamesTheEditionAndNoOther)
{
    const zelo::EditionProfile profil = zelo::profileForTitle(GetParam());
    const std::string html = lesen(zelo::HilfeDateiFinden(basis, profil.HilfeDatei, profil.IstNorvik));
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(html.find("{PRODUCT}"), std::string::npos) << "a title placeholder was left in the page";
    EXPECT_NE(html.find("<title>" + GetParam() + " - Help</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1>" + GetParam() + "</h1>"), std::string::npos);
    for (const std::string& andere : titel()) {
        if (andere != GetParam() && andere.find(GetParam()) == std::string::npos) {
            EXPECT_EQ(html.find(andere), std::string::npos) << "page of " << GetParam() << " names " << andere;
        }
    }
}

TEST_P(HelpPages, PageIsWellFormedAndSelfContained)
{
    const zelo::EditionProfile profil = zelo::profileForTitle(GetParam());
    const std::string html = lesen(zelo::HilfeDateiFinden(basis, profil.HilfeDatei, profil.IstNorvik));
    ASSERT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_EQ(elementFehler(html), "");

    // Every link goes to an anchor of this page, and every anchor exists once.
    const std::vector<std::string> ids = alle(html, std::regex(R"re(\sid="([^"]*)")re"));
    const std::set<std::string> idMenge(ids.begin(), ids.end());
    EXPECT_EQ(idMenge.size(), ids.size()) << "an id is used twice";
    const std::vector<std::string> links = alle(html, std::regex(R"re(href="([^"]*)")re"));
    EXPECT_FALSE(links.empty());
    for (const std::string& l : links) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l[0], '#') << "link leaves the page: " << l;
        EXPECT_TRUE(idMenge.count(l.substr(1))) << "no anchor for " << l;
    }
    // Nothing is run or fetched when the page opens.
    for (const char* verboten : {"<script", "<link", "<img", "<iframe", "src=", "url(", "@import", "http:", "https:"})
        EXPECT_EQ(html.find(verboten), std::string::npos) << verboten;

    // Qt's HTML reader takes the page: its title and text come through.
    guiAnwendung();
    QTextDocument dokument;
    dokument.setHtml(QString::fromStdString(html));
    EXPECT_EQ(dokument.metaInformation(QTextDocument::DocumentTitle).toStdString(), GetParam() + " - Help");
    const QString text = dokument.toPlainText();
    EXPECT_TRUE(text.startsWith(QString::fromStdString(GetParam()))) << text.left(80).toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('<'))) << "markup shows as text";
}

// The guide says where the sample list opens as the screen has it: the sound-group overlay
// lies below the tracks (below the drum track row), so samples are dragged up onto them.
TEST_P(HelpPages, GuidePlacesTheSampleListWhereTheScreenHasIt)
{
    // Top and bottom of an object in the screen description the skin is made from.
    auto senkrecht = [](int nummer) {
        std::ifstream in(std::string(ZELO_SOURCE_DIR) + "/data/objects.txt");
        std::string zeile;
        while (std::getline(in, zeile)) {
            std::istringstream z(zeile);
            int n = 0, x = 0, y = 0, b = 0, h = 0;
            std::string name, szenen, typ;
            if ((z >> n >> name >> szenen >> typ >> x >> y >> b >> h) && n == nummer) return std::pair{y, y + h};
        }
        return std::pair{-1, -1};
    };
    const auto liste = senkrecht(917);
    const auto drumspur = senkrecht(101);
    ASSERT_GE(liste.first, 0);
    ASSERT_GE(drumspur.first, 0);
    ASSERT_GE(liste.first, drumspur.second) << "the screen has moved the list: say so in the guide";

    const zelo::EditionProfile profil = zelo::profileForTitle(GetParam());
    const std::string html = lesen(zelo::HilfeDateiFinden(basis, profil.HilfeDatei, profil.IstNorvik));
    EXPECT_NE(html.find("samples opens below the tracks"), std::string::npos);
    EXPECT_EQ(html.find("opens above the tracks"), std::string::npos);
    EXPECT_EQ(html.find("usable below the list"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Editions, HelpPages, ::testing::ValuesIn(titel()), [](const auto& param) {
    std::string n;
    for (char c : param.param)
        if (std::isalnum(static_cast<unsigned char>(c))) n += c;
    return n;
});

// A page the help window did not look for would be dead weight in the product: the product
// root holds exactly the pages of the five editions.
TEST(HelpPagesInProduct, ExactlyOnePagePerEdition)
{
    const std::string basis = zelo::bestimmePfade(ZELO_PROGRAM_DIR).BasisPfad;
    std::set<std::string> erwartet;
    for (const std::string& t : titel()) erwartet.insert(stamm(zelo::profileForTitle(t).HilfeDatei) + ".html");
    std::set<std::string> gefunden;
    for (const auto& e : fs::directory_iterator(basis)) {
        const std::string n = e.path().filename().string();
        if (e.is_regular_file() && (e.path().extension() == ".html" || e.path().extension() == ".htm")) gefunden.insert(n);
    }
    EXPECT_EQ(gefunden, erwartet);
    EXPECT_EQ(erwartet.size(), titel().size()) << "two editions share a help file";
}

}  // namespace
