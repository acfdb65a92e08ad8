/*
 * Fills a brush list at start from its file, from the older settings file or from the defaults,
 * and looks after the files brushes name. Each source is tried in turn, and whichever succeeds
 * leaves a current entry selected where it can. Tip images are copied into the brush folder under
 * a time-stamped name that fileInFolder has accepted.
 */
#include "ui/panels/brushes/brush_list_store.h"

#include "core/ini_text.h"
#include "formats/kvp/brush_list_ini.h"
#include "formats/kvp/brush_list_xml.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/builtin_brushes.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

std::vector<vemo::TBrushGroup> readBrushGroupIni(const QString& path)
{
    std::vector<vemo::TBrushGroup> groups;
    vemo::CIniText ini;
    if (path.isEmpty() || !ini.readFile(path, vemo::kMaxBrushListIniBytes))
        return groups;
    for (int i = 0; i < vemo::kMaxBrushListIniEntries; ++i) {
        const QString prefix = QString::number(i) + QLatin1Char('/');
        // Brushes name groups by number, so reading stops at the first gap: with names for 0, 1
        // and 3, two groups are returned.
        if (!ini.contains(prefix + QStringLiteral("name")))
            break;
        vemo::TBrushGroup group;
        group.name = ini.value(prefix + QStringLiteral("name")).toString().toStdWString();
        if (ini.contains(prefix + QStringLiteral("expand")))
            group.expand = ini.value(prefix + QStringLiteral("expand")).toBool();
        groups.push_back(std::move(group));
    }
    return groups;
}

namespace {

bool loadLegacy(CBrushListData& list, const QString& legacyPath, const QString& legacyGroupPath)
{
    std::vector<std::unique_ptr<vemo::CBrushInfo>> brushes;
    int active = 0;
    // The list is cleared only after at least one brush was read; before that a failure leaves it
    // as it was.
    if (legacyPath.isEmpty() || vemo::loadBrushListIni(legacyPath.toStdWString(), brushes, active) == 0)
        return false;
    list.clear();
    // The groups the entries name by number came in a file of their own.
    for (const vemo::TBrushGroup& group : readBrushGroupIni(legacyGroupPath)) {
        // The groups have to be in place before the brushes, because insert ungroups a brush whose
        // group does not exist yet. In the cleared list the new indices match the file's numbers.
        const int added = list.addGroup(group.name);
        (void)list.setGroupExpanded(added, group.expand);
    }
    for (const auto& b : brushes)
        list.insert(*b); // an entry naming no group read is ungrouped
    // An active index outside the list falls back to the first brush.
    if (!list.select(active))
        list.select(0);
    return true;
}

} // namespace

TBrushListLoad loadBrushListOrDefaults(CBrushListData& list, const QString& path, TBrushListKind kind,
                                       const QString& legacyPath, const QString& legacyGroupPath)
{
    TBrushListLoad result;
    // The older list is tried only when the file does not exist; a file that is there but
    // unreadable leads to the defaults.
    if (!QFileInfo::exists(path)) {
        result.fromLegacy = result.fromFile = loadLegacy(list, legacyPath, legacyGroupPath);
    } else {
        result.fromFile = list.load(path, &result.skipped);
        if (!result.fromFile)
            debugLog(QStringLiteral("brush list not readable: ") + path);
        else if (result.skipped > 0)
            debugLog(QStringLiteral("brush list: ") + QString::number(result.skipped) +
                     QStringLiteral(" damaged entries skipped in ") + path);
    }
    // A file without a single readable entry is as good as none.
    if (!result.fromFile || list.count() == 0) {
        result.fromFile = false;
        // Groups read from a file without brushes go too. The skipped count stays in the result.
        list.clear();
        if (kind == TBrushListKind::Brushes)
            addDefaultBrushes(list);
        else
            createDefaultErasers(list);
        list.select(0);
    }
    return result;
}

bool saveBrushList(const CBrushListData& list, const QString& path)
{
    return list.save(path);
}

bool fileInFolder(const QString& folder, const QString& name, QString* path)
{
    // Both kinds of slash are refused on any platform. The path is left unset on refusal, and
    // whether the file exists is not looked at.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        QFileInfo(name).fileName() != name)
        return false;
    if (path)
        *path = QDir(folder).filePath(name);
    return true;
}

QString adoptTipImage(const QString& source, const QString& folder)
{
    return adoptTipImage(source, folder, QDateTime::currentSecsSinceEpoch());
}

QString adoptTipImage(const QString& source, const QString& folder, qint64 seconds)
{
    const QString base = QFileInfo(source).fileName();
    const QString stamp = QString::number(seconds) + QLatin1Char('_');
    QString name = stamp + base;
    QString target;
    // With seconds 1000 and "tip.png" the names tried are "1000_tip.png", "1000_2_tip.png",
    // "1000_3_tip.png" and so on. A refused name ends the loop as well.
    for (int n = 2; fileInFolder(folder, name, &target) && QFileInfo::exists(target); ++n)
        name = stamp + QString::number(n) + QLatin1Char('_') + base;
    // Checked again because the loop ends both on a free name and on a refused one.
    if (!fileInFolder(folder, name, &target) || !QFile::copy(source, target)) {
        QFile::remove(target);
        return QString();
    }
    // The copy takes over the source's permissions, so one made from a read-only file would be
    // read-only too.
    makeOwnerWritable(target);
    return name;
}

bool makeOwnerWritable(const QString& path)
{
    QFile file(path);
    return file.setPermissions(file.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadUser | QFileDevice::WriteUser);
}
