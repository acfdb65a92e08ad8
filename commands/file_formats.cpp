#include "commands/file_formats.h"

#include <cwctype>

namespace vemo {

namespace {

// gif is read but not written: a save under its name asks for another.
// clang-format off
const TFileFormat kFormats[kFileFormatCount] = {
    // id, suffixes, reader, writer, flat format, Open line, Save line, as a layer
    {kFormatKvp, {"kvp"}, kOpenKvp, kSaveKindKvp, kFlatPng,
     "Marrowlark (*.kvp)", "Marrowlark (*.kvp)", true},
    {kFormatPng, {"png"}, kOpenPng, kSaveKindFlat, kFlatPng,
     "PNG (*.png)", "PNG (*.png)", true},
    {kFormatApng, {"apng"}, kOpenApng, kSaveKindNone, kFlatPng,
     nullptr, nullptr, false},
    {kFormatJpeg, {"jpg", "jpeg", "jpe"}, kOpenRaster, kSaveKindFlat, kFlatJpeg,
     "JPEG (*.jpg *.jpeg *.jpe)", "JPEG (*.jpg)", true},
    {kFormatBmp, {"bmp"}, kOpenRaster, kSaveKindFlat, kFlatBmp,
     "Bitmap (*.bmp)", "Bitmap (*.bmp)", true},
    {kFormatGif, {"gif"}, kOpenRaster, kSaveKindAskAgain, kFlatPng,
     "GIF (*.gif)", nullptr, true},
    {kFormatPsd, {"psd"}, kOpenPsd, kSaveKindPsd, kFlatPng,
     "PSD (*.psd)", "PSD (*.psd)", false},
    {kFormatTiff, {"tif", "tiff"}, kOpenTiff, kSaveKindNone, kFlatPng,
     "TIFF (*.tif *.tiff)", nullptr, true},
};
// clang-format on

bool isListed(const TFileFormat& format, TFormatList list)
{
    switch (list) {
    case kListOpen:
        return format.openFilter != nullptr;
    case kListSave:
        return format.saveFilter != nullptr;
    case kListLayer:
        return format.asLayer;
    }
    return false;
}

// A suffix matches only in full: "jp" is no JPEG.
bool sameSuffix(const char* row, const std::wstring& lowered)
{
    size_t i = 0;
    for (; row[i] != '\0'; ++i)
        if (i >= lowered.size() || lowered[i] != wchar_t(row[i]))
            return false;
    return i == lowered.size();
}

} // namespace

const TFileFormat* fileFormatTable() { return kFormats; }

const TFileFormat& fileFormat(TFileFormatId id) { return kFormats[id]; }

const TFileFormat* fileFormatForSuffix(const std::wstring& suffix)
{
    if (suffix.empty())
        return nullptr;
    std::wstring lowered = suffix;
    for (wchar_t& c : lowered)
        c = wchar_t(std::towlower(wint_t(c)));
    for (const TFileFormat& format : kFormats)
        for (const char* row : format.suffixes)
            if (row && sameSuffix(row, lowered))
                return &format;
    return nullptr;
}

const TFileFormat* fileFormatForPath(const std::wstring& path)
{
    return fileFormatForSuffix(fileSuffixOf(path));
}

std::string formatSuffixPattern(TFormatList list)
{
    std::string pattern;
    for (const TFileFormat& format : kFormats) {
        if (!isListed(format, list))
            continue;
        for (const char* suffix : format.suffixes) {
            if (!suffix)
                continue;
            if (!pattern.empty())
                pattern += ' ';
            pattern += std::string("*.") + suffix;
        }
    }
    return pattern;
}

std::string formatFilters(TFormatList list)
{
    std::string filters;
    for (const TFileFormat& format : kFormats) {
        if (!isListed(format, list))
            continue;
        // The layer list shows the Open dialog's lines.
        const char* line = list == kListSave ? format.saveFilter : format.openFilter;
        if (!line)
            continue;
        if (!filters.empty())
            filters += ";;";
        filters += line;
    }
    return filters;
}

} // namespace vemo
