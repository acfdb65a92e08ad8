// Fuzz target: arbitrary bytes as a kvp file read by the summary readers
// (size and counts, thumbnail, title) and as an XML part on its own. A
// failed thumbnail read must leave the image as it was; a clean one must
// give a thumbnail within the reader's bounds.
#include "formats/kvp/kvp_summary.h"
#include "image/image32.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TKvpInfo raw;
    (void)raw.readXml(reinterpret_cast<const char*>(data), size);

    const std::wstring path = fuzz::writeInputFile(data, size, "summary.kvp");
    if (path.empty())
        return 0;
    TKvpInfo info;
    (void)readKvpInfo(path, info);

    CImage32 image;
    if (!image.resize(2, 3))
        return 0;
    image.fill(0xFF00FF00u);
    int w = 0, h = 0;
    if (readKvpThumbnail(image, path, w, h)) {
        if (image.width < 1 || image.height < 1 || image.width > kMaxKvpThumbnailSide
            || image.height > kMaxKvpThumbnailSide)
            std::abort();
    } else if (image.width != 2 || image.height != 3 || image.getPixel(1, 2) != 0xFF00FF00u) {
        std::abort();
    }
    (void)readKvpTitle(path, L"ja:", L"en:");
    return 0;
}
