#pragma once
// The one QApplication of a test process, made by the first test that needs it (widgets, timers
// and the network need one; a process may hold only one).
#include <QApplication>

namespace zelo::test {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "zelo_tests";
    static char* argv[] = {name, nullptr};
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

}  // namespace zelo::test
