#pragma once
// The one QApplication of the screen tests, made by the first test that needs it.
#include <QApplication>

namespace zelo {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "screenui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = qobject_cast<QApplication*>(QCoreApplication::instance())
                                    ? static_cast<QApplication*>(QCoreApplication::instance())
                                    : new QApplication(argc, argv);
    return *a;
}

}  // namespace zelo
