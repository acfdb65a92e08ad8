/*
 * Splits paths into folder, name and extension, swaps extensions, and finds a free file name by
 * numbering. GetFileName and GetFileFolder leave the parsing to QFileInfo, while the extension
 * functions search the wide string for its last dot. uniqueFilePath combines these pieces with
 * file system checks, and pathHelperSelfTest turns sample results into text lines. No state is
 * kept between calls.
 */
#include "core/path_helpers.h"

#include "core/file_system.h"
#include "core/text_convert.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <climits>

namespace vemo {

std::wstring GetFileName(const std::wstring& path)
{
    return QFileInfo(QString::fromStdWString(path)).fileName().toStdWString();
}

std::wstring GetFileExt(const std::wstring& path)
{
    const std::wstring name = GetFileName(path);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

std::wstring GetFileFolder(const std::wstring& path)
{
    // absolutePath ends in "/" only for the root, so the test below avoids "//" there. A relative
    // path is resolved against the process's current directory.
    std::wstring folder =
        QFileInfo(QString::fromStdWString(path)).absoluteDir().absolutePath().toStdWString();
    if (folder.empty() || folder.back() != L'/')
        folder += pathSeparator;
    return folder;
}

std::wstring GetLower(const std::wstring& text)
{
    std::wstring lower = text;
    toLowerW(lower);
    return lower;
}

std::wstring replaceFileExt(const std::wstring& path, const std::wstring& extension)
{
    // The file name is what follows the last "/", so a dot in a folder name
    // is never taken for the extension.
    const size_t slash = path.rfind(L'/');
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    // True for an empty path and for one ending in "/", where no file name is left to change.
    if (nameStart >= path.size())
        return path;
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart)
        return path;
    // Only the last extension goes: "/a/b.tar.gz" with ".png" gives "/a/b.tar.png".
    return path.substr(0, dot) + extension;
}

std::wstring uniqueFilePath(const std::wstring& path)
{
    if (!fileExists(path))
        return path;
    const std::wstring folder = GetFileFolder(path);
    const std::wstring name = GetFileName(path);
    const std::wstring extension = GetFileExt(name);
    // Stem and extension are cut at the same last dot, so together they give the name again. An
    // existing "/a/x.png" leads to "/a/x_2.png", then "/a/x_3.png"; "notes" has no extension and
    // becomes "notes_2".
    const std::wstring stem = replaceFileExt(name, std::wstring());
    // Stopping below INT_MAX keeps ++n from overflowing.
    for (int n = 2; n < INT_MAX; ++n) {
        const std::wstring candidate = folder + stem + L"_" + intToWString(n) + extension;
        if (!fileExists(candidate))
            return candidate;
    }
    return std::wstring();
}

std::vector<std::wstring> pathHelperSelfTest()
{
    static const wchar_t* const samples[] = {
        L"/home/artist/src/marrowlark/build/release/bin/marrowlark",
        L"/home/artist/\u753b\u50cf/\u4f5c\u54c1/\u30a4\u30e9\u30b9\u30c8.PnG",
        L"/home/artist/\u753b\u50cf/\u4f5c\u54c1/\u4e0b\u66f8\u304d",
        L"X",
    };
    const std::wstring rule(37, L'=');
    std::vector<std::wstring> lines;
    // Adds 13 lines per sample; one without a dot yields an empty extension line.
    for (const wchar_t* sample : samples) {
        const std::wstring path = sample;
        lines.push_back(rule);
        lines.push_back(L"Path ->");
        lines.push_back(path);
        lines.push_back(std::wstring());
        lines.push_back(L"GetFileName ->");
        lines.push_back(GetFileName(path));
        lines.push_back(std::wstring());
        lines.push_back(L"GetFileFolder ->");
        lines.push_back(GetFileFolder(path));
        lines.push_back(std::wstring());
        lines.push_back(L"GetFileExt ->");
        lines.push_back(GetFileExt(path));
        lines.push_back(std::wstring());
    }
    const std::wstring source =
        L"Hello World \u65e5\u672c\u8a9e MiXeD cAsE \u6f2b\u753b .PSD .JPEG";
    lines.push_back(rule);
    lines.push_back(L"Source String ->");
    lines.push_back(source);
    lines.push_back(L"GetLower ->");
    lines.push_back(GetLower(source));
    return lines;
}

} // namespace vemo
