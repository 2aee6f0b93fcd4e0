// The one application object a benchmark that measures windows needs, made on first use and
// drawn offscreen unless the environment names another platform.
#pragma once

#include <QApplication>

#include <cstdlib>

inline void EnsureBenchApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
}
