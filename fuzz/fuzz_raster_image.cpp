// Fuzz target: arbitrary bytes as a picture on the Qt-decoded road: the
// raster open (by the reader the first byte picks: PNG, TIFF or the
// system's readers), a brush tip and a brush texture.
#include "brush/brush_textures.h"
#include "brush/brush_tip_images.h"
#include "commands/document_image_files.h"
#include "image/image32.h"
#include "image/image8.h"

#include "fuzz_app.h"
#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vemo::fuzz::ensureApplication();
    if (size == 0)
        return 0;
    const std::wstring path = vemo::fuzz::writeInputFile(data + 1, size - 1, "input.img");
    if (path.empty())
        return 0;
    const vemo::TRasterReader readers[] = {vemo::kRasterReaderPng, vemo::kRasterReaderTiff,
                                           vemo::kRasterReaderSystem};
    const vemo::TRasterReader reader = readers[data[0] % 3];
    // The side limit is the system readers'; PNG and TIFF have limits of
    // their own.
    (void)vemo::loadRasterImage(path, reader, [reader](const vemo::CImage32& image, int) {
        if (image.width <= 0 || image.height <= 0
            || (reader == vemo::kRasterReaderSystem
                && (image.width > vemo::kRasterMaxSide || image.height > vemo::kRasterMaxSide)))
            std::abort();
        return true;
    });
    vemo::CImage32 tip;
    if (vemo::readTipPicture(path, tip)
        && (tip.width > vemo::kMaxTipSide || tip.height > vemo::kMaxTipSide))
        std::abort();
    vemo::CImage8 texture;
    if (vemo::readPngTexture(path, texture)
        && (texture.width > vemo::kMaxTextureSide || texture.height > vemo::kMaxTextureSide))
        std::abort();
    return 0;
}
