// A canvas window host that keeps its settings in an INI file of a folder of
// its own and leaves everything else to the host's defaults.
#pragma once

#include "ui/canvas/canvas_window_host.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

namespace vemo {
namespace test {

class CSettingsCanvasHost : public CanvasWindowHost {
public:
    CSettingsCanvasHost() : config(dir.filePath("Config.ini"), QSettings::IniFormat) {}
    QSettings* settings() override { return &config; }
    QTemporaryDir dir;
    QSettings config;
};

} // namespace test
} // namespace vemo
