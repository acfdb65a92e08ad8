#include "color/icc_profile_files.h"

#include "color/color_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <lcms2.h>

#include <cstdlib>

namespace vemo {

bool readIccProfileInfo(const uint8_t* bytes, size_t length, bool& isCmyk, std::string& description)
{
    if (!bytes || length == 0 || length > UINT32_MAX)
        return false;
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes, cmsUInt32Number(length));
    if (!profile)
        return false;
    description = iccProfileDescription(profile);
    cmsCloseProfile(profile);
    const uint32_t space = iccColorSpace(bytes, length);
    if (space != kIccRgbSpace && space != kIccCmykSpace)
        return false;
    isCmyk = space == kIccCmykSpace;
    return true;
}

std::vector<std::wstring> systemColorDirectories()
{
    const QString home = QDir::homePath();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const QString personal = dataHome && *dataHome ? QString::fromLocal8Bit(dataHome) : home + QStringLiteral("/.local/share");
    const QStringList folders = {personal + QStringLiteral("/icc"), home + QStringLiteral("/.color/icc"),
                                 QStringLiteral("/usr/local/share/color/icc"), QStringLiteral("/usr/share/color/icc"),
                                 QStringLiteral("/var/lib/colord/icc")};
    std::vector<std::wstring> found;
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir())
            continue;
        const std::wstring path = info.absoluteFilePath().toStdWString();
        bool seen = false;
        for (const std::wstring& f : found)
            seen = seen || f == path;
        if (!seen)
            found.push_back(path);
    }
    return found;
}

std::wstring systemColorDirectory()
{
    const std::vector<std::wstring> folders = systemColorDirectories();
    return folders.empty() ? std::wstring() : folders.front();
}

} // namespace vemo
