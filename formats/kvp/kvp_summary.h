// Small questions about a native document answered without loading it: its
// size and counts, its stored thumbnail and a display title taken from its
// layer names. Only the header and the XML part are read, and for the
// thumbnail one chunk of the binary part.
//
// The file is outside bytes: every number is read without trusting it, the
// thumbnail's size is checked against the chunk before a pixel is copied,
// and a read that fails leaves its outputs as far as it got without ever
// ending the program.
#pragma once

#include "objects/comic_page_size.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CImage32;

// Thumbnails larger than this on a side are refused (the writer makes them
// no larger than its 256-pixel box).
constexpr int kMaxKvpThumbnailSide = 4096;

struct TKvpInfo {
    int32_t width = 1;
    int32_t height = 1;
    uint32_t dpi = 600;
    int32_t layerCount = 0;
    int32_t comicFrameCount = 0; // comic page objects on vector layers
    TComicPageSize comicPage;    // of the last comic page object found

    // Fills the summary from an XML part in memory (a NUL after it is
    // allowed). Width, height, dpi and the counts are reset first; a missing
    // or unreadable number reads as 0. False when the bytes do not parse or
    // the root "Kviapp" is missing.
    [[nodiscard]] bool readXml(const char* bytes, size_t length);
    // The same from an extracted XML part file.
    [[nodiscard]] bool read(const std::wstring& xmlPath);
};

// The summary of a kvp file. False when its header or XML part is unsound.
[[nodiscard]] bool readKvpInfo(const std::wstring& path, TKvpInfo& info);

// The stored thumbnail into image; widthOut and heightOut receive the
// document's canvas size (not the thumbnail's), set before the thumbnail is
// looked for. False, image untouched, without a "Thumb", when its chunk is
// missing or holds fewer bytes than its size needs, or its size is not 1 to
// kMaxKvpThumbnailSide on each side.
[[nodiscard]] bool readKvpThumbnail(CImage32& image, const std::wstring& path, int& widthOut,
                                    int& heightOut);
// The same from an XML part already in memory; binStart is where the chunks
// of the file begin. binEnd is not used.
[[nodiscard]] bool readKvpThumbnailFromBuffer(CImage32& image, const std::vector<char>& xmlBytes,
                                              const std::wstring& path, int64_t binStart,
                                              int64_t binEnd, int& widthOut, int& heightOut);

// The same from an extracted XML part file; false also when the kvp file's
// size is no longer binEnd.
[[nodiscard]] bool readKvpThumbnailFromXmlFile(CImage32& image, const std::wstring& xmlPath,
                                               const std::wstring& path, int64_t binStart,
                                               int64_t binEnd, int& widthOut, int& heightOut);

// The title of a document from its layer names: the text after prefix (the
// interface language code and ":") in the last name carrying it, else the
// text after fallbackPrefix in the last name carrying that, else the first
// layer's whole name. Empty when the file does not read or has no layer.
std::wstring readKvpTitle(const std::wstring& path, const std::wstring& prefix,
                          const std::wstring& fallbackPrefix);
// The same rule over the names in document order.
std::wstring kvpTitleFromNames(const std::vector<std::wstring>& names, const std::wstring& prefix,
                               const std::wstring& fallbackPrefix);

} // namespace vemo
