/*
 * Answers size, count, thumbnail and title questions from the XML part of a document without
 * building the document itself. The XML bytes come either from extracting them out of the kvp file
 * or from an XML file already on disk, and both routes end in the same parse and root check. The
 * thumbnail route goes one step further and reads a single chunk, found by the name in the XML and
 * the binary start offset that the extraction returned. No state is kept between calls, so each
 * call parses the XML again.
 */
#include "formats/kvp/kvp_summary.h"

#include "core/file_stream.h"
#include "core/file_system.h"
#include "core/pac_container.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/text_attributes.h"
#include "formats/kvp/vector_records.h"
#include "image/image32.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vemo {

namespace {

// A decimal integer attribute; 0 when missing or not a whole number that
// fits (a document never needs anything else here).
int64_t summaryDecimal(const TiXmlElement* e, const char* name)
{
    const std::string text = xmlAttr(e, name);
    if (text.empty())
        return 0;
    // strtoll reports overflow only through errno and never clears it, so a stale value from an
    // earlier call would turn a good number into 0.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must reach the terminator, so "12px" gives 0 rather than 12.
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return 0;
    return v;
}

int32_t summaryInt32(const TiXmlElement* e, const char* name)
{
    const int64_t v = summaryDecimal(e, name);
    // Out of range becomes 0 instead of wrapping: "3000000000" fits the 64-bit read but comes back
    // as 0 here.
    return v < INT32_MIN || v > INT32_MAX ? 0 : int32_t(v);
}

// Parses bytes (a NUL after them or not); the root "Kviapp", or null.
const TiXmlElement* summaryRoot(TiXmlDocument& xml, const char* bytes, size_t length)
{
    // An empty vector may hand over a null data pointer, so null counts as an unreadable document.
    if (!bytes)
        return nullptr;
    if (!parseUntrustedXml(xml, bytes, length, kMaxXmlDepth))
        return nullptr;
    const TiXmlElement* root = xml.RootElement();
    // The element belongs to xml, so the caller must keep that document alive for as long as it
    // uses the result.
    return root && std::strcmp(root->Value(), "Kviapp") == 0 ? root : nullptr;
}

bool summaryFileBytes(const std::wstring& path, std::vector<char>& bytes)
{
    // The size is bounded before the buffer is allocated, so an oversized file costs no memory.
    const int64_t size = fileSize(path);
    if (size < 0 || size > kKvpMaxXmlBytes)
        return false;
    CFileStream in;
    if (!in.openRead(path))
        return false;
    bytes.resize(size_t(size));
    // An empty file succeeds with no bytes and is left for the parse to judge.
    return size == 0 || (in.read(bytes.data(), size) && !in.readFailed());
}

} // namespace

bool TKvpInfo::readXml(const char* bytes, size_t length)
{
    width = 1;
    height = 1;
    dpi = 600;
    layerCount = 0;
    comicFrameCount = 0;
    TiXmlDocument xml;
    const TiXmlElement* root = summaryRoot(xml, bytes, length);
    if (!root)
        return false;
    width = summaryInt32(root, "width");
    height = summaryInt32(root, "height");
    const int64_t d = summaryDecimal(root, "dpi");
    // dpi is unsigned and takes the full 32-bit range, which is why it skips the int32 helper:
    // 3000000000 is kept, while -72 becomes 0.
    dpi = d < 0 || d > int64_t(UINT32_MAX) ? 0u : uint32_t(d);
    if (const TiXmlElement* layers = root->FirstChildElement("Layers")) {
        for (const TiXmlElement* l = layers->FirstChildElement("Layer"); l;
             l = l->NextSiblingElement("Layer")) {
            // The count stops at the maximum, since going past it would be signed overflow.
            if (layerCount < INT32_MAX)
                ++layerCount;
            if (xmlAttr(l, "type") != "vector")
                continue;
            for (const TiXmlElement* s = l->FirstChildElement("S"); s;
                 s = s->NextSiblingElement("S")) {
                if (xmlAttr(s, "type") != "comic")
                    continue;
                // A frame whose page does not read still counts; its page
                // is not taken.
                TComicPageSize page;
                // Read into a local first, so a page that fails leaves the one from an earlier
                // frame in place.
                if (readComicPageSize(s, page))
                    comicPage = page;
                if (comicFrameCount < INT32_MAX)
                    ++comicFrameCount;
            }
        }
    }
    return true;
}

bool TKvpInfo::read(const std::wstring& xmlPath)
{
    std::vector<char> bytes;
    if (!summaryFileBytes(xmlPath, bytes)) {
        // readXml, which does the usual reset, is not reached on this path, so the same defaults
        // are set here.
        width = height = 1;
        dpi = 600;
        layerCount = comicFrameCount = 0;
        return false;
    }
    return readXml(bytes.data(), bytes.size());
}

bool readKvpInfo(const std::wstring& path, TKvpInfo& info)
{
    std::vector<char> bytes;
    int64_t binStart = 0, binEnd = 0;
    // A failed extraction returns before info is touched, so it keeps its earlier contents.
    if (!extractKvpXmlToBuffer(path, bytes, binStart, binEnd))
        return false;
    return info.readXml(bytes.data(), bytes.size());
}

bool readKvpThumbnailFromBuffer(CImage32& image, const std::vector<char>& xmlBytes,
                                const std::wstring& path, int64_t binStart, int64_t /*binEnd*/,
                                int& widthOut, int& heightOut)
{
    TiXmlDocument xml;
    const TiXmlElement* root = summaryRoot(xml, xmlBytes.data(), xmlBytes.size());
    if (!root)
        return false;
    // Set before the thumbnail is looked for, so the caller has the canvas size even when the
    // result is false.
    widthOut = summaryInt32(root, "width");
    heightOut = summaryInt32(root, "height");
    const TiXmlElement* thumb = root->FirstChildElement("Thumb");
    if (!thumb)
        return false;
    const int32_t tw = summaryInt32(thumb, "width");
    const int32_t th = summaryInt32(thumb, "height");
    const std::string bin = xmlAttr(thumb, "bin");
    // The size is checked before anything is read or allocated for it.
    if (tw < 1 || th < 1 || tw > kMaxKvpThumbnailSide || th > kMaxKvpThumbnailSide || bin.empty())
        return false;
    TPacHeader header;
    void* data = nullptr;
    if (!readPacChunk(path, binStart, bin, header, data))
        return false;
    // Frees the chunk on every return below, including the size refusals.
    std::unique_ptr<void, decltype(&std::free)> owned(data, &std::free);
    // Four bytes per pixel: a 256 by 192 thumbnail needs 196608 bytes, and a chunk holding more is
    // accepted with the rest ignored.
    const uint64_t need = uint64_t(tw) * uint64_t(th) * 4u;
    if (!data || uint64_t(header.rawSize) < need)
        return false;
    // Filled apart from the caller's image, which is changed only by the final copy.
    CImage32 read;
    if (!read.resize(tw, th) || read.width != tw || read.height != th)
        return false;
    const auto* src = static_cast<const uint8_t*>(data);
    // The chunk's rows follow each other without padding, while the address of each target row is
    // asked of the image, so the copy goes row by row.
    for (int y = 0; y < th; ++y)
        std::memcpy(read.pixelAddress(0, y), src + size_t(y) * size_t(tw) * 4u, size_t(tw) * 4u);
    return image.copyFrom(read);
}

bool readKvpThumbnailFromXmlFile(CImage32& image, const std::wstring& xmlPath, const std::wstring& path,
                                 int64_t binStart, int64_t binEnd, int& widthOut, int& heightOut)
{
    // The extraction's end must still be the file's: a file changed since
    // would put the chunks elsewhere.
    if (fileSize(path) != binEnd)
        return false;
    std::vector<char> bytes;
    if (!summaryFileBytes(xmlPath, bytes))
        return false;
    return readKvpThumbnailFromBuffer(image, bytes, path, binStart, binEnd, widthOut, heightOut);
}

bool readKvpThumbnail(CImage32& image, const std::wstring& path, int& widthOut, int& heightOut)
{
    std::vector<char> bytes;
    int64_t binStart = 0, binEnd = 0;
    if (!extractKvpXmlToBuffer(path, bytes, binStart, binEnd))
        return false;
    return readKvpThumbnailFromBuffer(image, bytes, path, binStart, binEnd, widthOut, heightOut);
}

std::wstring kvpTitleFromNames(const std::vector<std::wstring>& names, const std::wstring& prefix,
                               const std::wstring& fallbackPrefix)
{
    if (names.empty())
        return std::wstring();
    std::wstring prefixed, fallback;
    for (const std::wstring& name : names) {
        if (!prefix.empty()) {
            // The prefix may stand anywhere in the name, and later names overwrite earlier ones.
            // With prefix "en:", the names "en:A" and "x en:B" give "B".
            const size_t at = name.find(prefix);
            if (at != std::wstring::npos)
                prefixed = name.substr(at + prefix.size());
        }
        if (!fallbackPrefix.empty()) {
            const size_t at = name.find(fallbackPrefix);
            if (at != std::wstring::npos)
                fallback = name.substr(at + fallbackPrefix.size());
        }
    }
    // An empty remainder counts as not found: if the last match is just "en:", the fallback is
    // tried, then the first name.
    if (!prefixed.empty())
        return prefixed;
    if (!fallback.empty())
        return fallback;
    return names.front();
}

std::wstring readKvpTitle(const std::wstring& path, const std::wstring& prefix,
                          const std::wstring& fallbackPrefix)
{
    std::vector<char> bytes;
    int64_t binStart = 0, binEnd = 0;
    if (!extractKvpXmlToBuffer(path, bytes, binStart, binEnd))
        return std::wstring();
    TiXmlDocument xml;
    const TiXmlElement* root = summaryRoot(xml, bytes.data(), bytes.size());
    const TiXmlElement* layers = root ? root->FirstChildElement("Layers") : nullptr;
    std::vector<std::wstring> names;
    // An unparsed document or one without "Layers" skips the loop, and the empty list then yields
    // an empty title.
    for (const TiXmlElement* l = layers ? layers->FirstChildElement("Layer") : nullptr; l;
         l = l->NextSiblingElement("Layer"))
        names.push_back(xmlAttrW(l, "name"));
    return kvpTitleFromNames(names, prefix, fallbackPrefix);
}

} // namespace vemo
