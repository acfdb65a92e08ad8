/*
 * Encodes the image as a PNG in memory, puts a one-entry icon directory in front and hands the
 * finished bytes over to replace the target in one step.
 */
#include "formats/png/ico_writer.h"

#include "core/byte_array.h"
#include "core/replacing_file.h"
#include "formats/png/apng_writer.h"
#include "image/image32.h"

#include <cstdint>

namespace vemo {

bool saveIco(const std::wstring& path, const CImage32& image)
{
    if (image.width < 1 || image.height < 1 || image.width > kIcoMaxSide
        || image.height > kIcoMaxSide)
        return false;
    CByteArray png;
    // The entry stores the PNG's length in 32 bits, so a longer one is refused.
    if (!encodePng(image, png) || png.size() > UINT32_MAX)
        return false;

    CByteArray ico;
    ico.appendInt16(0); // reserved
    ico.appendInt16(1); // icon
    ico.appendInt16(1); // one image
    // One byte holds a side of 1 to 255; 256 goes in as 0.
    ico.appendByte(uint8_t(image.width == kIcoMaxSide ? 0 : image.width));
    ico.appendByte(uint8_t(image.height == kIcoMaxSide ? 0 : image.height));
    ico.appendByte(0);   // no palette
    ico.appendByte(0);   // reserved
    ico.appendInt16(1);  // planes
    ico.appendInt16(32); // bits per pixel
    ico.appendInt32(uint32_t(png.size()));
    // 6 bytes of header and 16 of entry.
    ico.appendInt32(22); // the PNG follows the directory
    ico.append(png.data(), png.size());

    return replaceFileWith(path, ico.data(), ico.size());
}

} // namespace vemo
