/*
 * Describes the file formats in one constant table and answers suffix lookups and dialog filter
 * texts from it. Lookups scan the rows from the top and the texts follow their order, so moving a
 * row changes what the dialogs show. Format ids index the table directly, so its rows must stand
 * in the order of the TFileFormatId values.
 */
#include "commands/file_formats.h"

#include "formats/jpeg_icc_profile.h"
#include "formats/png/png_icc_profile.h"

#include <cwctype>

namespace vemo {

namespace {

// Whether the file had a profile chunk is no matter to an open.
void takePngProfile(CColorManager& manager, const std::wstring& path) { (void)loadPngIccProfile(manager, path); }

// gif is read but not written: a save under its name asks for another.
// clang-format off
const TFileFormat kFormats[kFileFormatCount] = {
    formatRow(kFormatKvp).suffixes("kvp").opens(kOpenKvp).saves(kSaveKindKvp, saveKvpStep)
        .openLine("Marrowlark (*.kvp)").saveLine("Marrowlark (*.kvp)").asLayer(kLayerDocument),
    formatRow(kFormatPng).suffixes("png").opens(kOpenPng, kRasterReaderPng).profile(takePngProfile)
        .savesFlat(kFlatPng).openLine("PNG (*.png)").saveLine("PNG (*.png)").asLayer(),
    formatRow(kFormatApng).suffixes("apng").opens(kOpenApng, kRasterReaderPng).profile(takePngProfile),
    formatRow(kFormatJpeg).suffixes("jpg", "jpeg", "jpe").opens(kOpenRaster).profile(loadJpegIccProfile)
        .savesFlat(kFlatJpeg).openLine("JPEG (*.jpg *.jpeg *.jpe)").saveLine("JPEG (*.jpg)").asLayer(),
    formatRow(kFormatBmp).suffixes("bmp").opens(kOpenRaster).savesFlat(kFlatBmp)
        .openLine("Bitmap (*.bmp)").saveLine("Bitmap (*.bmp)").asLayer(),
    formatRow(kFormatGif).suffixes("gif").opens(kOpenRaster).saves(kSaveKindAskAgain)
        .openLine("GIF (*.gif)").asLayer(),
    formatRow(kFormatPsd).suffixes("psd").opens(kOpenPsd).saves(kSaveKindPsd, savePsdStep)
        .openLine("PSD (*.psd)").saveLine("PSD (*.psd)"),
    formatRow(kFormatTiff).suffixes("tif", "tiff").opens(kOpenTiff, kRasterReaderTiff)
        .openLine("TIFF (*.tif *.tiff)").asLayer(),
};
// clang-format on

bool isListed(const TFileFormat& format, TFormatList list)
{
    // A row's list membership follows from what it sets: gif has an open line but no save line, so
    // it is listed for opening and not for saving. The apng row sets neither line and no layer
    // road, so it is in no list, yet its suffix is still found.
    switch (list) {
    case kListOpen:
        return format.openFilter != nullptr;
    case kListSave:
        return format.saveFilter != nullptr;
    case kListLayer:
        return format.layerRoad != kLayerNone;
    }
    return false;
}

// A suffix matches only in full: "jp" is no JPEG.
bool sameSuffix(const char* row, const std::wstring& lowered)
{
    // The row "jpe" against "jpeg" ends with i at 3 and a size of 4, so it does not match. Only
    // the caller's text is lowered, so the table's suffixes must be written in lower case.
    size_t i = 0;
    for (; row[i] != '\0'; ++i)
        if (i >= lowered.size() || lowered[i] != wchar_t(row[i]))
            return false;
    return i == lowered.size();
}

} // namespace

const TFileFormat* fileFormatTable() { return kFormats; }

// The id is used unchecked and must be that of a row.
const TFileFormat& fileFormat(TFileFormatId id) { return kFormats[id]; }

const TFileFormat* fileFormatForSuffix(const std::wstring& suffix)
{
    if (suffix.empty())
        return nullptr;
    std::wstring lowered = suffix;
    for (wchar_t& c : lowered)
        c = wchar_t(std::towlower(wint_t(c)));
    // Unused suffix slots are null and skipped; the first matching row wins.
    for (const TFileFormat& format : kFormats)
        for (const char* row : format.suffixes)
            if (row && sameSuffix(row, lowered))
                return &format;
    return nullptr;
}

const TFileFormat* fileFormatForPath(const std::wstring& path)
{
    // Null when no row has the path's suffix, so callers must test the result.
    return fileFormatForSuffix(fileSuffixOf(path));
}

// Takes every suffix of a listed row: the save list gives "*.jpg *.jpeg *.jpe" for JPEG, though
// its save line names only *.jpg.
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
        // Matters for the layer list, where rows are chosen by their layer road and not by having
        // an open line.
        if (!line)
            continue;
        if (!filters.empty())
            filters += ";;";
        filters += line;
    }
    return filters;
}

} // namespace vemo
