// The disk and web menus, the file dialogs, the rename dialog, the help window and the
// progress window on the offscreen platform. The dialogs are answered through their
// `zeigen` functions, which fill the fields the user would.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/catalog.h"
#include "library/umbenennen.h"
#include "screen/dialoge.h"
#include "screen/menues.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;

// Qt allows one application object per process and needs it before the first widget. The tests
// that build widgets therefore call this first; the first call creates the object and later calls
// return the same one.
QApplication& app()
{
    // QApplication takes argc by reference and keeps using it and argv for as long as it lives, so
    // both are static.
    static int argc = 1;
    static char name[] = "dialoge_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Builds the text tables the windows are filled from. The numbered texts repeat their own number,
// so a label that reads "T112" proves which slot it was filled from.
TextTabellen Texte()
{
    TextTabellen t;
    const std::pair<const char*, const char*> keyed[] = {
        {"DISK_LOAD", "Load mix..."},   {"DISK_SAVE", "Save mix..."},      {"DISK_IMPORT", "Import..."},
        {"DISK_EXPORT", "Export..."},   {"DISK_AVI", "Video..."},          {"M_WWWARCHIV", "Sound archive"},
        {"M_WWWZELO", "On the web"},    {"S_WWWZELO", "zelo.example.org"}, {"M_RENAME_FLOW", "Rename flow"},
        {"M_FLOW_NAME", "Flow name"},
    };
    for (const auto& [k, v] : keyed) t.TextSammlung[k] = v;
    t.DialogTexte["DLG_SAVE_TITLE"] = "Save mix";
    t.DialogTexte["DLG_MIX_FILEFILTER"] = "Mixes (*.mix)|*.mix";
    for (int s : {111, 112, 113, 114, 115, 185, 186, 187, 188, 189, 190}) t.setText(s, "T" + std::to_string(s));
    return t;
}

// ---- Menus ---------------------------------------------------------------------------------

TEST(Menues, DiskMenuHasFiveEntriesExceptInSpecialEdition)
{
    const TextTabellen t = Texte();
    // The last argument marks the Special Edition, whose disk menu has one entry fewer.
    EXPECT_EQ(MenueEintraege(kMenueDisk, t, false),
              (std::vector<std::string>{"Load mix...", "Save mix...", "Import...", "Export...", "Video..."}));
    EXPECT_EQ(MenueEintraege(kMenueDisk, t, true).size(), 4u);
    EXPECT_EQ(MenueEintraege(kMenueWeb, t, false), (std::vector<std::string>{"Sound archive", "On the web"}));
}

TEST(Menues, EntriesRouteToTheirCommands)
{
    app();
    const TextTabellen t = Texte();
    std::vector<std::string> gerufen;
    MenueFenster m(t, false);
    // Builds an action that adds its name to gerufen. The name is a literal and its pointer is
    // copied; the list is captured by reference and is declared before the menu window, so it
    // outlives the actions.
    auto merke = [&](const char* n) { return [&gerufen, n] { gerufen.push_back(n); }; };
    m.aktionen.drumTastenLoeschen = merke("drumTasten");
    m.aktionen.mixLaden = merke("laden");
    m.aktionen.mixSpeichern = merke("speichern");
    m.aktionen.waveImport = merke("import");
    m.aktionen.waveExport = merke("export");
    m.aktionen.aviExport = merke("avi");
    m.aktionen.archivOeffnen = merke("archiv");
    m.aktionen.webKnopfPassiv = merke("knopf16");
    // Returning true means that a browser took the address, so keinBrowser must stay out of the
    // expected lists.
    m.aktionen.webOeffnen = [&](const std::string& a) {
        gerufen.push_back("web " + a);
        return true;
    };
    m.aktionen.keinBrowser = [&](const std::string&) { gerufen.push_back("keinBrowser"); };

    const struct {
        int art, eintrag;
        std::vector<std::string> erwartet;
    } faelle[] = {
        {kMenueDisk, 0, {"drumTasten", "laden"}},
        {kMenueDisk, 1, {"drumTasten", "speichern"}},
        {kMenueDisk, 2, {"drumTasten", "import"}},
        {kMenueDisk, 3, {"drumTasten", "export"}},
        {kMenueDisk, 4, {"drumTasten", "avi"}},
        {kMenueWeb, 0, {"drumTasten", "archiv", "knopf16"}},
        {kMenueWeb, 1, {"drumTasten", "web http://zelo.example.org", "knopf16"}},
    };
    for (const auto& f : faelle) {
        gerufen.clear();
        QMenu* menue = m.DiskMenue(f.art, 10, 20, nullptr, true);
        ASSERT_NE(menue, nullptr);
        EXPECT_EQ(m.Art, f.art);
        EXPECT_EQ(m.Modus, 0);
        const auto acts = menue->actions();
        // Fatal, because the entry is then used as an index.
        ASSERT_GT(acts.size(), f.eintrag);
        acts[f.eintrag]->trigger();
        // Whatever the trigger has queued runs now, before the calls are compared.
        QApplication::processEvents();
        EXPECT_EQ(gerufen, f.erwartet) << "menu " << f.art << " entry " << f.eintrag;
    }
}

// The web entry opens the address the settings give; when no browser takes it the user is
// told which address it was.
TEST(Menues, WebEntryOpensTheSetAddressAndSaysSoWhenNoBrowserTakesIt)
{
    app();
    const TextTabellen t = Texte();
    for (const bool browser : {true, false}) {
        MenueFenster m(t, false);
        std::vector<std::string> geoeffnet, gemeldet;
        m.aktionen.webAdresse = [] { return std::string("www.example.net/zelo "); };
        m.aktionen.webOeffnen = [&](const std::string& a) {
            geoeffnet.push_back(a);
            return browser;
        };
        m.aktionen.keinBrowser = [&](const std::string& a) { gemeldet.push_back(a); };
        // Runs the entry's command directly with the window's actions, without building a menu.
        presetstart(kMenueWeb, 1, m.aktionen, t);
        EXPECT_EQ(geoeffnet, std::vector<std::string>{"http://www.example.net/zelo"});
        // With a browser nothing is reported. Without one the report must hold the same completed
        // address that was tried, once.
        EXPECT_EQ(gemeldet, browser ? std::vector<std::string>{} : geoeffnet) << "browser " << browser;
    }
}

TEST(Menues, AudioDeviceEntryEndsTheDiskMenuOnlyWhenSomeoneTakesIt)
{
    app();
    const TextTabellen t = Texte();
    int gerufen = 0;
    for (const bool se2 : {false, true}) {
        MenueFenster m(t, se2);
        const auto zahl = MenueEintraege(kMenueDisk, t, se2).size();
        // Nobody takes it: the disk menu is just the disk commands.
        EXPECT_EQ(m.DiskMenue(kMenueDisk, 0, 0, nullptr, false)->actions().size(), qsizetype(zahl));
        // Setting this action is what adds the entry. The menu is asked for again afterwards and
        // must have grown by two, a separator and the entry: from 5 to 7, or from 4 to 6 in the
        // Special Edition.
        m.aktionen.audioGeraet = [&gerufen] { ++gerufen; };
        const auto acts = m.DiskMenue(kMenueDisk, 0, 0, nullptr, false)->actions();
        ASSERT_EQ(acts.size(), qsizetype(zahl + 2));
        EXPECT_TRUE(acts[qsizetype(zahl)]->isSeparator());
        EXPECT_EQ(acts.back()->text(), "Audio device...");
        acts.back()->trigger();
        QApplication::processEvents();
        // The web menu never has it.
        EXPECT_EQ(m.DiskMenue(kMenueWeb, 0, 0, nullptr, false)->actions().size(), 2);
    }
    // One trigger for each of the two editions; building the menus alone must not call the action.
    EXPECT_EQ(gerufen, 2);
}

TEST(Menues, WebAddressKeepsAnExistingScheme)
{
    TextTabellen t = Texte();
    t.TextSammlung["S_WWWZELO"] = "https://zelo.example.org/\r\n";
    EXPECT_EQ(WebAdresse(t), "https://zelo.example.org/");
}

TEST(Menues, FilterBecomesQtFilter)
{
    EXPECT_EQ(QtFilter("Mixes (*.mix)|*.mix"), "Mixes (*.mix)");
    // The input alternates descriptions and patterns. Qt takes the patterns from the brackets,
    // separated by spaces, so the comma goes. "All" has no brackets and gets its pattern added,
    // and the two filters are joined by ";;".
    EXPECT_EQ(QtFilter("Samples (*.zsf, *.wav)|*.zsf;*.wav|All|*.*"), "Samples (*.zsf *.wav);;All (*.*)");
}

// The four sort entries behave as one exclusive group, and each passes its own code to sortieren.
// Import order is checked at the start with code 1; the others send 2, 8 and 4.
TEST(Menues, ListMenuChecksExactlyOneSortOrder)
{
    app();
    const TextTabellen t = Texte();
    ListenMenue m(t);
    std::vector<int> sortiert;
    int umbenannt = 0, geloescht = 0;
    m.aktionen.sortieren = [&](int s) { sortiert.push_back(s); };
    m.aktionen.umbenennen = [&] { ++umbenannt; };
    m.aktionen.loeschen = [&] { ++geloescht; };
    EXPECT_TRUE(m.sortimport->isChecked());
    EXPECT_EQ(m.SortModus, 1);
    m.sortalpha->trigger();
    EXPECT_FALSE(m.sortimport->isChecked());
    EXPECT_TRUE(m.sortalpha->isChecked());
    m.sortlang->trigger();
    m.sortharm->trigger();
    EXPECT_TRUE(m.sortharm->isChecked());
    EXPECT_FALSE(m.sortlang->isChecked());
    EXPECT_FALSE(m.sortalpha->isChecked());
    // The codes are in the order of the triggers: alpha, lang, harm. They are compared before harm
    // is triggered again, so this does not settle whether a repeat sorts once more.
    EXPECT_EQ(sortiert, (std::vector<int>{2, 8, 4}));
    // Triggering a checked entry again keeps it the one checked.
    m.sortharm->trigger();
    EXPECT_TRUE(m.sortharm->isChecked());
    m.sampleloesch->trigger();
    m.samplename->trigger();
    QApplication::processEvents();
    // Each command ran exactly once, and none of the sort entries set it off.
    EXPECT_EQ(umbenannt, 1);
    EXPECT_EQ(geloescht, 1);
}

// ---- File dialogs ----------------------------------------------------------------------------

TEST(DateiDialoge, SaveDialogCarriesNamesAndWavesChoice)
{
    app();
    const TextTabellen t = Texte();
    const fs::path ordner = fs::temp_directory_path() / ("zelo-dialoge-" + std::to_string(::getpid()));
    fs::create_directories(ordner);
    DateiDialoge d(t);
    // Counts the calls of nachDialog, which has to run after a cancelled dialog as well as after
    // an accepted one.
    int nach = 0;
    d.nachDialog = [&] { ++nach; };
    MixSpeicherFelder vorgabe{"old.mix", "Song", "Anna", false};
    // Takes the place of the dialog's modal run: it gets the finished dialog, edits the fields as
    // a user would and returns the result. The cast holds because DateiDialoge passes its own
    // DateiDialog here.
    d.zeigen = [&](QDialog& dlg) {
        auto& dd = static_cast<DateiDialog&>(dlg);
        EXPECT_EQ(dd.art, DateiDialog::Art::MixSpeichern);
        EXPECT_EQ(dd.windowTitle(), "Save mix");
        EXPECT_EQ(dd.songFeld->text(), "Song");
        EXPECT_EQ(dd.komponistFeld->text(), "Anna");
        EXPECT_EQ(dd.datei->directory().absolutePath().toStdString(), ordner.string());
        dd.songFeld->setText(" New Song ");
        dd.komponistFeld->setText("Bo");
        dd.wavesBox->setChecked(true);
        // No file of that name exists yet, and the name has no ending. The path must come back
        // just so, without ".mix" added.
        dd.datei->selectFile(QString::fromStdString((ordner / "take").string()));
        return int(QDialog::Accepted);
    };
    const auto wahl = d.mixSpeichern(ordner.string(), vorgabe);
    ASSERT_TRUE(wahl.has_value());
    EXPECT_EQ(wahl->pfad, (ordner / "take").string());
    // The dialog returns the text as typed, with its spaces.
    EXPECT_EQ(wahl->songName, " New Song ");
    EXPECT_EQ(wahl->komponist, "Bo");
    EXPECT_TRUE(wahl->mitWaves);
    EXPECT_EQ(nach, 1);

    d.zeigen = [](QDialog&) { return int(QDialog::Rejected); };
    // A cancelled save gives no value, so it cannot be confused with empty fields. A cancelled
    // load gives an empty path.
    EXPECT_FALSE(d.mixSpeichern(ordner.string(), vorgabe).has_value());
    EXPECT_EQ(d.mixLaden(ordner.string()), "");
    // One accepted and two cancelled dialogs make three.
    EXPECT_EQ(nach, 3) << "the window comes back after every dialog";

    std::ofstream(ordner / "a.mix") << "x";
    d.zeigen = [&](QDialog& dlg) {
        auto& dd = static_cast<DateiDialog&>(dlg);
        // Loading asks for a file alone, so the fields for the song's details are not created and
        // their pointers stay null.
        EXPECT_EQ(dd.songFeld, nullptr);
        dd.datei->selectFile(QString::fromStdString((ordner / "a.mix").string()));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(d.mixLaden(ordner.string()), (ordner / "a.mix").string());
    fs::remove_all(ordner);
}

// ---- Rename dialog ---------------------------------------------------------------------------

TEST(Umbenennen, NamesAreTrimmedCutAndMadeSafeForTheCatalog)
{
    // Outer spaces go, double quotes become single ones, and carriage return and line feed each
    // become a space, which is why "\r\n" leaves two. The length is limited to 250 bytes, and a
    // name of spaces alone ends up empty.
    const struct {
        std::string ein, aus;
    } faelle[] = {
        {"  Bass  ", "Bass"},
        {"say \"hi\"", "say 'hi'"},
        {"two\r\nlines", "two  lines"},
        {std::string(300, 'a'), std::string(250, 'a')},
        {"   ", ""},
    };
    for (const auto& f : faelle) EXPECT_EQ(KatalogName(f.ein), f.aus) << f.ein;
    // A cut never splits a character.
    const std::string umlaute = std::string(249, 'a') + "\xC3\xA4\xC3\xA4";
    // The input is 249 bytes followed by two characters of two bytes each in UTF-8. The limit of
    // 250 falls inside the first of them, so that character is dropped whole and 249 bytes remain.
    EXPECT_EQ(KatalogName(umlaute), std::string(249, 'a'));
}

TEST(Umbenennen, OkRenamesTheEntryAndCancelKeepsIt)
{
    app();
    const TextTabellen t = Texte();
    SampleInfo s;
    s.Name = "Old";
    s.Name2 = "Two";
    Einstellungen e;
    // The form hands back what was typed; the catalog's rules make the names of it.
    auto zeigen = [&](const DialogZeigen& klicken) {
        // UmbenennenZeigen returns both names, or nothing after a cancel. Only a pair is passed
        // on, so a cancelled dialog touches neither the entry nor the changed flag.
        const auto namen = UmbenennenZeigen(t, s.Name, s.Name2, klicken);
        if (namen) Umbenennen(s, namen->first, namen->second, e);
        return namen.has_value();
    };
    const bool abgebrochen = zeigen([](QDialog& d) {
        auto& u = static_cast<UmbenennenDialog&>(d);
        u.Text1->setText("Changed");
        u.abb->click();
        // The click has already closed the dialog, so result() holds the answer that a modal run
        // would have returned.
        return d.result();
    });
    EXPECT_FALSE(abgebrochen);
    EXPECT_EQ(s.Name, "Old");
    EXPECT_FALSE(e.GeaendertFlag);

    const bool ok = zeigen([](QDialog& d) {
        auto& u = static_cast<UmbenennenDialog&>(d);
        // The form opens with the old name again, which shows that the text typed before the
        // cancel was dropped.
        EXPECT_EQ(u.Text1->text(), "Old");
        EXPECT_EQ(u.Label1->text(), "T111");
        EXPECT_EQ(u.Label3->text(), "T112");
        EXPECT_EQ(u.Label2->text(), "T113");
        EXPECT_EQ(u.abb->text(), "T114");
        EXPECT_EQ(u.ok->text(), "T115");
        u.Text1->setText("  New \"Bass\" ");
        u.Text2->setText(" line ");
        u.ok->click();
        return d.result();
    });
    EXPECT_TRUE(ok);
    // The typed text was "  New \"Bass\" "; trimming and replacing the quotes happen when the
    // entry is renamed, not in the form.
    EXPECT_EQ(s.Name, "New 'Bass'");
    EXPECT_EQ(s.Name2, "line");
    EXPECT_TRUE(e.GeaendertFlag);

    // The last argument switches the form to renaming a flow, which replaces two of the labels
    // with the flow texts.
    UmbenennenDialog fluss(t, s.Name, s.Name2, true);
    EXPECT_EQ(fluss.Label1->text(), "Rename flow");
    EXPECT_EQ(fluss.Label3->text(), "Flow name");
}

// ---- Help window -----------------------------------------------------------------------------

TEST(Hilfe, FindsTheEditionsPageThenFallbacks)
{
    const fs::path b = fs::temp_directory_path() / ("zelo-hilfe-" + std::to_string(::getpid()));
    fs::remove_all(b);
    fs::create_directories(b);
    // The names are appended directly, so the base path has to end with a slash.
    const std::string basis = b.string() + "/";
    // With an empty folder the two modes differ: this one finds nothing, while the call with true
    // still names "Zelo.html", though no such file exists.
    EXPECT_EQ(HilfeDateiFinden(basis, "Brixa3.hlp", false), "");
    EXPECT_EQ(HilfeDateiFinden(basis, "NorvikStyle.hlp", true), basis + "Zelo.html");
    // The files are added from the weakest fallback to the best match, and each new one must win
    // over those already there. Creating them in another order would hide the fallbacks.
    std::ofstream(b / "other.html") << "x";
    EXPECT_EQ(HilfeDateiFinden(basis, "Brixa3.hlp", false), basis + "other.html");
    std::ofstream(b / "Groove.html") << "x";
    // With true, "Groove.html" is preferred to the arbitrary page that was there before it.
    EXPECT_EQ(HilfeDateiFinden(basis, "NorvikStyle.hlp", true), basis + "Groove.html");
    std::ofstream(b / "Brixa3.htm") << "x";
    // The edition's own name wins over both other pages, even with the short ending; ".html" then
    // wins over ".htm".
    EXPECT_EQ(HilfeDateiFinden(basis, "Brixa3.hlp", false), basis + "Brixa3.htm");
    std::ofstream(b / "Brixa3.html") << "x";
    EXPECT_EQ(HilfeDateiFinden(basis, "Brixa3.hlp", false), basis + "Brixa3.html");
    fs::remove_all(b);
}

TEST(Hilfe, QuickBoxIsKeptAndHelpPageOpened)
{
    app();
    const TextTabellen t = Texte();
    const fs::path b = fs::temp_directory_path() / ("zelo-hilfe2-" + std::to_string(::getpid()));
    fs::create_directories(b);
    std::ofstream(b / "Brixa3.html") << "<html></html>";
    HilfeDienste d;
    d.basisPfad = b.string() + "/";
    // The settings name the old help format, and the page is found by the same name with an HTML
    // ending.
    d.hilfeDatei = "Brixa3.hlp";
    std::vector<std::string> geoeffnet;
    // Records the page instead of starting a browser and reports success.
    d.oeffnen = [&](const std::string& p) {
        geoeffnet.push_back(p);
        return true;
    };
    bool quick = false;
    Einstellungen e;

    // The first round leaves the box alone and closes with OK: nothing may be marked as changed,
    // and no page may open.
    HilfeZeigen(t, quick, e, d, [](QDialog& dlg) {
        auto& f = static_cast<HilfeFenster&>(dlg);
        EXPECT_TRUE(f.demo->isHidden());
        EXPECT_EQ(f.ok->text(), "T185");
        EXPECT_EQ(f.windowTitle(), "T190");
        EXPECT_FALSE(f.Quick->isChecked());
        f.ok->click();
        return f.result();
    });
    EXPECT_FALSE(quick);
    EXPECT_FALSE(e.GeaendertFlag) << "nothing changed";
    EXPECT_TRUE(geoeffnet.empty());

    // The second round ticks the box and leaves through the help button. The choice must be kept
    // on this way out too, and the page opened once.
    HilfeZeigen(t, quick, e, d, [](QDialog& dlg) {
        auto& f = static_cast<HilfeFenster&>(dlg);
        f.Quick->setChecked(true);
        f.winhelp->click();
        return f.result();
    });
    EXPECT_TRUE(quick);
    EXPECT_TRUE(e.GeaendertFlag);
    EXPECT_EQ(geoeffnet, std::vector<std::string>{(b / "Brixa3.html").string()});
    fs::remove_all(b);
}

// ---- Progress window ---------------------------------------------------------------------------

TEST(Verlauf, BarFollowsTheFractionWithinTheFrame)
{
    app();
    Verlauf v;
    v.Starten("Export");
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.AWert, 0);
    // The bar stays hidden while the fraction is 0.
    EXPECT_FALSE(v.Farbe->isVisible());
    EXPECT_EQ(v.Farbe->palette().color(QPalette::Window), QColor(0, 0, 192));
    const int rahmen = v.Rahmen->width();
    // Fatal, because in a frame without width each fraction would give a bar of 0 pixels and the
    // checks below would prove nothing.
    ASSERT_GT(rahmen, 10);
    // The bar starts one pixel inside the frame's left edge and is one pixel lower than the frame,
    // so the border stays visible.
    EXPECT_EQ(v.Farbe->x(), v.Rahmen->x() + 1);
    EXPECT_EQ(v.Farbe->height(), v.Rahmen->height() - 1);
    // Values outside 0 to 1 are clamped: 1.7 fills the frame and -0.2 empties it. The case after
    // that shows that the bar grows again from 0.
    const struct {
        double ein, wert;
    } faelle[] = {{0.5, 0.5}, {1.7, 1.0}, {-0.2, 0.0}, {0.25, 0.25}};
    for (const auto& f : faelle) {
        v.SetProzent(f.ein);
        EXPECT_DOUBLE_EQ(v.AWert, f.wert) << f.ein;
        // The width is cut to whole pixels, so half of a frame 101 pixels wide gives 50.
        EXPECT_EQ(v.Farbe->width(), int(f.wert * rahmen)) << f.ein;
    }
    EXPECT_FALSE(v.CancelClick);
    // Cancelling hides the window and leaves CancelClick set, so the running work can still read
    // it after the window has gone.
    v.Cancel->click();
    EXPECT_TRUE(v.CancelClick);
    EXPECT_FALSE(v.isVisible());
    // Starting again has to clear the flag, or the next run would look cancelled from its first
    // step.
    v.Starten("Again");
    EXPECT_FALSE(v.CancelClick);
    // The normal end hides the window as well.
    v.Beenden();
    EXPECT_FALSE(v.isVisible());
}

}  // namespace
}  // namespace zelo
