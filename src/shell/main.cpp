// Entry point of the zelo program.
#include "shell/application.h"
#include "drums/drum_export.h"
#include "playback/headless_export.h"
#include "screen/laden.h"
#include "screen/texts.h"
#include "shell/options.h"
#include "base/paths.h"
#include "base/platform.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Help, version and the headless export are answered before any window system is touched.
    const zelo::Optionen frueh = zelo::leseOptionen(std::vector<std::string>(argv + 1, argv + argc));
    if (frueh.hilfe) {
        std::fputs(zelo::hilfeText().c_str(), stdout);
        return 0;
    }
    if (frueh.version) {
        std::printf("zelo %s\n", ZELO_VERSION);
        return 0;
    }
    // Unknown options alone are let through here, because the toolkit may still claim them as its
    // own; the check after QApplication deals with those that remain.
    if (!frueh.fehler.empty() && !frueh.nurUnbekannteOptionen) {
        std::fprintf(stderr, "zelo: %s\nTry 'zelo --help'.\n", frueh.fehler.c_str());
        return 2;
    }
    if (frueh.export_) {
        // No window, no single instance: the product tree of this executable and the user's
        // catalog, rendered through the export path.
        if (frueh.exportArgumente.size() != 2) {
            std::fputs("zelo: --export needs MIX OUT.wav\nTry 'zelo --help'.\n", stderr);
            return 2;
        }
        // If the link cannot be read, the folder comes from argv[0], made absolute against the
        // current directory.
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        const std::string programm = ec ? std::filesystem::absolute(argv[0]).parent_path().string() : exe.parent_path().string();
        const zelo::Pfade pfade = zelo::bestimmeNutzerPfade(programm, zelo::windowsPfad(), zelo::nutzerDatenPfad());
        zelo::HeadlessExportOptionen o;
        o.basisPfad = pfade.BasisPfad;
        o.windowsPfad = pfade.WindowsPfad;
        o.savWurzel = pfade.SavWurzel;
        o.mixWavesPfad = pfade.MixWavesPfad;
        o.titel = zelo::anwendungsTitel(frueh.titel, programm);
        o.fehlendeErlaubt = frueh.fehlendeErlaubt;
        // The hook below holds a reference to this table, so it has to live until
        // runHeadlessExport returns.
        zelo::TextTabellen texte;
        // Needs o.titel already set, since the title selects the profile whose texts are loaded.
        zelo::ladeTexteFuerStart(texte, programm, zelo::profileForTitle(o.titel));
        o.text = [&texte](int slot) { return texte.text(slot); };
        o.drums = zelo::drums::exportDrums;
        return zelo::runHeadlessExport(frueh.exportArgumente[0], frueh.exportArgumente[1], o);
    }

    // Has to come before the arguments are read again, because its constructor removes the options
    // it understands, and before ZeloApp, because widgets need a running QApplication.
    QApplication app(argc, argv);
    QApplication::setApplicationName("zelo");
    QApplication::setApplicationVersion(ZELO_VERSION);
    std::vector<std::string> argumente;
    const QStringList qargs = QApplication::arguments();
    // Starts at 1 because entry 0 is the program name, which was left out of the first parse as
    // well.
    for (qsizetype i = 1; i < qargs.size(); ++i) argumente.push_back(qargs[i].toStdString());
    // The toolkit has taken its own arguments out, on X11 "--title T" among them.
    const zelo::Optionen optionen = zelo::nachToolkit(frueh, argumente);
    // Unlike the first check, this one makes no exception for unknown options: the toolkit has had
    // its turn, so an error left now ends the start with code 2.
    if (!optionen.fehler.empty()) {
        std::fprintf(stderr, "zelo: %s\nTry 'zelo --help'.\n", optionen.fehler.c_str());
        return 2;
    }
    // Declared after app and therefore destroyed before it, so its widgets are gone when the
    // toolkit shuts down.
    zelo::ZeloApp zelo(optionen, QApplication::applicationDirPath().toStdString());
    return zelo.Main();
}
