// Entry point of the zelo program.
#include "shell/application.h"
#include "shell/options.h"

#include <QApplication>

#include <cstdio>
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
    if (frueh.export_) {
        std::fputs("zelo: --export is not available yet in this build; nothing was written\n", stderr);
        return 3;
    }

    if (!frueh.fehler.empty() && !frueh.nurUnbekannteOptionen) {
        std::fprintf(stderr, "zelo: %s\nTry 'zelo --help'.\n", frueh.fehler.c_str());
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("zelo");
    QApplication::setApplicationVersion(ZELO_VERSION);
    std::vector<std::string> argumente;
    const QStringList qargs = QApplication::arguments();
    for (qsizetype i = 1; i < qargs.size(); ++i) argumente.push_back(qargs[i].toStdString());
    const zelo::Optionen optionen = zelo::leseOptionen(argumente);
    if (!optionen.fehler.empty()) {
        std::fprintf(stderr, "zelo: %s\nTry 'zelo --help'.\n", optionen.fehler.c_str());
        return 2;
    }
    zelo::ZeloApp zelo(optionen, QApplication::applicationDirPath().toStdString());
    return zelo.Main();
}
