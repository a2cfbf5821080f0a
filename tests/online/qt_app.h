#pragma once
// One QApplication for every test of the process (the progress window is a widget).
#include <QApplication>

namespace zelo::test {

inline QApplication& onlineApp()
{
    static int argc = 1;
    static char name[] = "online_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

}  // namespace zelo::test
