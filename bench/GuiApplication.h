#pragma once

#include <QGuiApplication>

#include <memory>

// Painting (the raster engine, fonts, pixmaps) needs a GUI application; benchmarks create one,
// on the offscreen platform, the first time they need it.
inline void EnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "vlt_bench";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> app = []
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}
