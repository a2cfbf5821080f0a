// Entry point of the zelo program.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("zelo");
    QApplication::setApplicationVersion(ZELO_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription("Zelo, a loop-based music arranger");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    return 0;
}
