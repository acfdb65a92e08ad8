/*
 * Examines profile bytes for their description and colour space, and finds the folders where
 * profiles are installed. The folder search starts from environment variables or their defaults,
 * keeps the directories that exist, and then walks down from each to list its subfolders.
 */
#include "color/icc_profile_files.h"

#include "color/color_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <lcms2.h>

#include <cstdlib>
#include <functional>

namespace vemo {

// isCmyk is set only on success, while description is already filled when a profile opens but is
// neither RGB nor CMYK, such as a grey one.
bool readIccProfileInfo(const uint8_t* bytes, size_t length, bool& isCmyk, std::string& description)
{
    if (!bytes || length == 0 || length > UINT32_MAX)
        return false;
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes, cmsUInt32Number(length));
    if (!profile)
        return false;
    description = iccProfileDescription(profile);
    // Closed before the colour space is judged, so neither return below leaks the handle; the
    // space is read from the bytes.
    cmsCloseProfile(profile);
    const uint32_t space = iccColorSpace(bytes, length);
    if (space != kIccRgbSpace && space != kIccCmykSpace)
        return false;
    isCmyk = space == kIccCmykSpace;
    return true;
}

namespace {

// A variable that is set but empty counts as unset, so the caller's default applies.
QString environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? QString::fromLocal8Bit(value) : QString();
}

} // namespace

std::vector<std::wstring> systemColorDirectories()
{
    const QString home = QDir::homePath();
    QString dataHome = environmentPath("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = home + QStringLiteral("/.local/share");
    QString dataDirs = environmentPath("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // The user's own folders come first, and this order decides what systemColorDirectory returns.
    QStringList folders = {dataHome + QStringLiteral("/icc"), dataHome + QStringLiteral("/color/icc"),
                           home + QStringLiteral("/.color/icc")};
    // The system's profiles sit in "color/icc" of each data folder.
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << dir + QStringLiteral("/color/icc");
    folders << QStringLiteral("/var/lib/colord/icc");
    std::vector<std::wstring> found;
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir())
            continue;
        // Cleaning makes "/usr/share//color/icc" and "/usr/share/color/icc" compare equal, so a
        // folder named twice is kept once, at its first place.
        const std::wstring path = QDir::cleanPath(info.absoluteFilePath()).toStdWString();
        bool seen = false;
        for (const std::wstring& f : found)
            seen = seen || f == path;
        if (!seen)
            found.push_back(path);
    }
    return found;
}

std::vector<std::wstring> colorProfileFolders()
{
    std::vector<std::wstring> folders;
    // Depth first, by name; links to folders are not followed, so a loop
    // of links cannot run the search away, and a bound stops a huge tree.
    constexpr int kMaxDepth = 4;
    constexpr size_t kMaxFolders = 512;
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(const QString&, int)> walk = [&](const QString& folder, int depth) {
        if (folders.size() >= kMaxFolders)
            return;
        folders.push_back(folder.toStdWString());
        // Starting folders are depth 0, so a folder at depth 4 is listed but not opened.
        if (depth >= kMaxDepth)
            return;
        // The link filter applies to subfolders; a starting folder may itself be a link.
        const QStringList subfolders =
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QString& sub : subfolders)
            walk(folder + QLatin1Char('/') + sub, depth + 1);
    };
    for (const std::wstring& folder : systemColorDirectories())
        walk(QString::fromStdWString(folder), 0);
    return folders;
}

std::wstring systemColorDirectory()
{
    const std::vector<std::wstring> folders = systemColorDirectories();
    // Empty when none of the candidate folders exists.
    return folders.empty() ? std::wstring() : folders.front();
}

} // namespace vemo
