// Fuzz target: arbitrary bytes read as a PSD file's merged image and as its
// thumbnail. A clean read must give a picture inside the header's bounds,
// a thumbnail one inside the thumbnail's; anything else only has to end
// without harm (a file without a thumbnail gives the placeholder picture).
#include "formats/psd/psd_layout.h"
#include "formats/psd/psd_merged_reader.h"
#include "image/image32.h"

#include "fuzz_app.h"

#include <cstdint>
#include <cstdlib>

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vemo::fuzz::ensureApplication(); // Qt's JPEG reader for the thumbnail
    CImage32 image;
    if (readPsdMergedImageFromMemory(data, size, image)
        && (image.width < 1 || image.height < 1 || image.width > kPsdMaxSide || image.height > kPsdMaxSide))
        std::abort();
    CImage32 thumbnail;
    int width = 0, height = 0;
    const bool read = readPsdThumbnailFromMemory(data, size, thumbnail, width, height, decodePsdThumbnailJpeg);
    if (read && (thumbnail.width < 1 || thumbnail.height < 1 || thumbnail.width > kPsdMaxThumbnailSide
                 || thumbnail.height > kPsdMaxThumbnailSide))
        std::abort();
    return 0;
}
