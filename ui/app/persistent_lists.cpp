#include "ui/app/persistent_lists.h"

#include "ui/app/ini_settings.h"
#include "ui/app/settings_io.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// The largest brush the tools draw.
constexpr double kLargestBrushSize = 10000.0;

QString entryKey(int index, const char* field)
{
    return QString::number(index) + QLatin1Char('/') + QLatin1String(field);
}

int channelOf(const QSettings& file, int index, const char* field)
{
    return std::clamp(file.value(entryKey(index, field)).toInt(), 0, 255);
}

// Writes through the settings object; true once the file holds it all.
bool finish(QSettings& file)
{
    file.sync();
    return file.status() == QSettings::NoError;
}

QString listedForm(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

void addRecentPath(QStringList& list, const QString& path)
{
    if (path.isEmpty())
        return;
    const QString entry = listedForm(path);
    for (int i = list.size() - 1; i >= 0; --i)
        if (listedForm(list[i]) == entry)
            list.removeAt(i);
    list.prepend(entry);
    while (list.size() > kRecentListLength)
        list.removeLast();
}

void addRecentFile(TStoredSettings& stored, const QString& path)
{
    if (path.isEmpty())
        return;
    addRecentPath(stored.recentFiles, path);
    addRecentPath(stored.recentFolders, QFileInfo(listedForm(path)).absoluteDir().absolutePath());
}

TRecentPick pickRecentEntry(QStringList& list, int index, QString& path)
{
    if (index < 0 || index >= list.size())
        return TRecentPick::kNone;
    path = list[index];
    if (QFileInfo::exists(path))
        return TRecentPick::kFound;
    list.removeAt(index);
    return TRecentPick::kMissing;
}

std::vector<double> loadBrushSizes(const QString& path)
{
    std::vector<double> sizes;
    const std::unique_ptr<QSettings> file = newIniSettings(path);
    for (int i = 0; i < kMaxBrushSizes; ++i) {
        const QVariant value = file->value(entryKey(i, "size"));
        if (!value.isValid())
            break;
        bool ok = false;
        const double size = value.toDouble(&ok);
        if (ok && std::isfinite(size) && size > 0.0 && size <= kLargestBrushSize)
            sizes.push_back(size);
    }
    return sizes;
}

bool saveBrushSizes(const QString& path, const std::vector<double>& sizes)
{
    const std::unique_ptr<QSettings> file = newIniSettings(path);
    file->clear();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        file->setValue(entryKey(int(i), "size"), sizes[i]);
    return finish(*file);
}

std::vector<uint32_t> loadColorHistory(const QString& path)
{
    std::vector<uint32_t> colours;
    const std::unique_ptr<QSettings> file = newIniSettings(path);
    for (int i = 0; i < kMaxColorHistory && file->contains(entryKey(i, "r")); ++i)
        colours.push_back(0xFF000000u | uint32_t(channelOf(*file, i, "r")) << 16 |
                          uint32_t(channelOf(*file, i, "g")) << 8 | uint32_t(channelOf(*file, i, "b")));
    return colours;
}

bool saveColorHistory(const QString& path, const std::vector<uint32_t>& colours)
{
    const std::unique_ptr<QSettings> file = newIniSettings(path);
    file->clear();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const uint32_t c = colours[i];
        file->setValue(entryKey(int(i), "r"), QVariant::fromValue<uchar>(uchar(c >> 16)));
        file->setValue(entryKey(int(i), "g"), QVariant::fromValue<uchar>(uchar(c >> 8)));
        file->setValue(entryKey(int(i), "b"), QVariant::fromValue<uchar>(uchar(c)));
    }
    return finish(*file);
}

} // namespace vemo
