#include "ui/app/data_paths.h"

#include "brush/paint_state.h"
#include "color/icc_profile_files.h"
#include "core/replacing_file.h"
#include "core/ui_utils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

QString standardDataFolder()
{
    const QStringList found = QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation);
    QString folder = found.isEmpty() ? QDir::homePath() : found.first();
    folder = QDir(folder).absolutePath();
    QDir().mkpath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

DataPaths makeDataPaths(const QString& dataFolder)
{
    DataPaths p;
    const QString& d = dataFolder;
    p.dataFolder = d;
    p.profileFolder = d + QStringLiteral("icc_profile");
    p.tempFolder = d + QStringLiteral("tmp/");
    p.debugFolder = d + QStringLiteral("debug/");
    p.initialize = d + QStringLiteral("Initialize.ini");
    p.config = d + QStringLiteral("Config.ini");
    p.brush = d + QStringLiteral("Brush.ini");
    p.brushGroup = d + QStringLiteral("BrushGroup.ini");
    p.eraser = d + QStringLiteral("Eraser.ini");
    p.eraserGroup = d + QStringLiteral("EraserGroup.ini");
    p.brushSize = d + QStringLiteral("BrushSize.ini");
    p.brushNew = d + QStringLiteral("BrushNew.xml");
    p.eraserNew = d + QStringLiteral("EraserNew.xml");
    p.language = d + QStringLiteral("Language.ini");
    p.colorHistory = d + QStringLiteral("ColorHistory.ini");
    p.newHistory = d + QStringLiteral("NewHistory.ini");
    p.shortcut = d + QStringLiteral("Shortcut.ini");
    p.grad = d + QStringLiteral("grad.xml");
    p.abortMarker = d + QStringLiteral("_Abort.dat");
    p.brushBitmap = d + QStringLiteral("brush_bitmap/");
    p.brushScript = d + QStringLiteral("brush_script/");
    p.brushTexture = d + QStringLiteral("brush_texture/");
    p.autosave = d + QStringLiteral("autosave/");
    p.autosaveBackup = d + QStringLiteral("autosave_backup/");
    return p;
}

namespace {

// An older writer's lock is a few lines: process, program, machine.
constexpr qint64 kMaxLockBytes = 4096;
// That writer held its lock for one write and, as Qt's lock files do by
// default, counted one older than this as stale whoever held it.
constexpr int kOldWriterStaleMs = 30000;

void removeStaleSettingsLock(const QString& file)
{
    // An older version wrote its settings through a lock file beside them,
    // "<file>.lock", and a killed run left it. It goes when its process is
    // gone or when it is older than its writer's own limit, whatever it
    // holds (a write cut short leaves it empty or half written); a lock
    // that a running older version holds now stays. Only a plain file of
    // this user's, small as a lock is: never a link, whose target would be
    // someone else's.
    const QString path = file + QStringLiteral(".lock");
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size > kMaxLockBytes)
        return;
    QLockFile lock(path);
    lock.setStaleLockTime(kOldWriterStaleMs);
    if (lock.tryLock(0))
        lock.unlock(); // removes the file
}

} // namespace

void removeLeftoverTemporaries(const DataPaths& paths)
{
    const QString reference = paths.dataFolder + QStringLiteral("Reference.ini");
    for (const QString* file :
         {&paths.initialize, &paths.config, &paths.brush, &paths.brushGroup, &paths.eraser, &paths.eraserGroup,
          &paths.brushSize, &paths.brushNew, &paths.eraserNew, &paths.language, &paths.colorHistory,
          &paths.newHistory, &paths.shortcut, &paths.grad, &reference})
    {
        (void)vemo::removeStaleTempFiles(QFileInfo(*file).absoluteFilePath().toStdWString());
        removeStaleSettingsLock(*file);
    }
}

namespace {
bool g_dataFolderShared = false;
}

void setDataFolderShared(bool shared) { g_dataFolderShared = shared; }
bool dataFolderShared() { return g_dataFolderShared; }

bool prepareDataFolders(const DataPaths& paths)
{
    // The instance a shared folder belongs to may be writing its
    // temporaries there now.
    if (!g_dataFolderShared)
        removeLeftoverTemporaries(paths);
    for (const QString* folder : {&paths.brushBitmap, &paths.brushScript, &paths.brushTexture, &paths.tempFolder,
                                  &paths.debugFolder, &paths.profileFolder, &paths.autosave, &paths.autosaveBackup})
        QDir().mkpath(*folder);
    vemo::setBrushBitmapFolder(paths.brushBitmap.toStdWString());
    vemo::setBrushScriptFolder(paths.brushScript.toStdWString());
    vemo::setBrushTextureFolder(paths.brushTexture.toStdWString());

    if (g_dataFolderShared)
        return false;
    const bool markerFound = QFile::exists(paths.abortMarker);
    QFile marker(paths.abortMarker);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close();
    return markerFound;
}

void removeStartupMarker(const DataPaths& paths)
{
    if (g_dataFolderShared)
        return;
    QFile::remove(paths.abortMarker);
}

void initColorProfiles(const DataPaths& paths, vemo::TColorProfileSettings& lists)
{
    lists.clear();
    for (const std::wstring& folder : vemo::colorProfileFolders())
        lists.scanFolder(folder);
    // The program's own folder is read even where the desktop has none.
    lists.scanFolder(paths.profileFolder.toStdWString());
}
