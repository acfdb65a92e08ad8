#include "ui/commands/file_commands.h"

#include "core/wait_cursor.h"
#include "ui/actions/action_registry.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/program_context.h"
#include "ui/texts/general_texts.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <algorithm>

namespace vemo {

void showFolderInFileBrowser(const QString& folder)
{
    const TCursorHandle cursor = beginWaitCursor();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    restoreCursor(cursor);
}

void refreshEditMenu(ActionRegistry& registry)
{
    registry.refresh(programRuleContext());
}

namespace {

constexpr int kGeneralTextImages = 56;

} // namespace

void fileNewClip()
{
    if (DocumentWindows* windows = DocumentWindows::instance())
        windows->newCanvasFromClipboard();
}

TOpenRoad openRoadForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return kOpenPng;
    if (suffix == QLatin1String("apng"))
        return kOpenApng;
    static const QStringList raster = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                       QStringLiteral("bmp"), QStringLiteral("gif")};
    if (raster.contains(suffix))
        return kOpenRaster;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return kOpenTiff;
    if (suffix == QLatin1String("kvp"))
        return kOpenKvp;
    if (suffix == QLatin1String("psd"))
        return kOpenPsd;
    return kOpenUnknown;
}

QString openFileFilters()
{
    return generalTexts(kGeneralTextImages)
           + QStringLiteral(" (*.kvp *.png *.jpg *.jpeg *.jpe *.bmp *.gif *.psd *.tif *.tiff);;Marrowlark (*.kvp)"
                            ";;PNG (*.png);;JPEG (*.jpg *.jpeg *.jpe);;Bitmap (*.bmp);;GIF (*.gif);;PSD (*.psd)"
                            ";;TIFF (*.tif *.tiff)");
}

bool isFlatSaveSuffix(const QString& suffix)
{
    static const QStringList flat = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("jpe"), QStringLiteral("bmp")};
    return flat.contains(suffix);
}

QString cutFileSuffix(const QString& path)
{
    const int nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the name belongs to a folder; one that starts the name
    // makes a hidden file, not a suffix.
    if (dot <= nameStart)
        return path;
    return path.left(dot);
}

QString proposedSaveName(const QString& documentName, const QString& saveFolder)
{
    if (documentName.isEmpty() || documentName == QLatin1String("Untitled"))
        return saveFolder;
    return cutFileSuffix(documentName);
}

QString firstFilterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace vemo
