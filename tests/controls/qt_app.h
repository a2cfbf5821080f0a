#pragma once
// The one QApplication of the controls' tests, made by the first test that needs it.
#include <QApplication>

namespace zelo::test {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "controls_tests";
    static char* argv[] = {name, nullptr};
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return *a;
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

}  // namespace zelo::test
