/*
 * Stores a window's layout in an ini file, and separately derives two canvas sizes from
 * default-constructed settings.
 */
#include "ui/app/startup_layout.h"

#include "_manga/canvas_settings.h"
#include "ui/app/ini_settings.h"


bool writeStartupLayout(const QString& file, const QByteArray& geometry, const QByteArray& state)
{
    const auto settings = newIniSettings(file);
    settings->setValue(QStringLiteral("main/geometry2"), geometry);
    settings->setValue(QStringLiteral("main/windowState2"), state);
    settings->setValue(QStringLiteral("main/style"), QStringLiteral("Default"));
    // setValue returns no result, so a failed write shows only here.
    return saveIniSettings(*settings);
}

void scaleCanvasSizesToUi(vemo::CCanvasSettings& settings, double scale)
{
    const vemo::CCanvasSettings builtIn;
    // The cast drops the fraction: a size of 50 at scale 1.25 gives 62.
    settings.layerThumbSize = static_cast<int32_t>(builtIn.layerThumbSize * scale);
    settings.handleMarkSize = builtIn.handleMarkSize * scale;
}
