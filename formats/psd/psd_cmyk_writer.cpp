/*
 * Flattens the document, converts it row by row to four 8-bit ink planes through the colour
 * manager's proof profile, and writes them as a layerless CMYK PSD. The whole picture is converted
 * in memory before the target is begun, so a failed render or allocation never reaches the file.
 * The output goes through a replacing file, and only the final commit reports success; each
 * earlier return gives an error code.
 */
#include "formats/psd/psd_cmyk_writer.h"

#include "_manga/manga_doc.h"
#include "color/color_manager.h"
#include "core/byte_array.h"
#include "core/replacing_file.h"
#include "formats/psd/psd_output.h"
#include "image/image32.h"
#include "render/layer_compositor.h"

#include <QtCore/QFile>

#include <memory>
#include <new>
#include <vector>

namespace vemo {

namespace {

constexpr int kBitOpOver = 5;
constexpr int kModeCmyk = 4;

} // namespace

bool canExportCmyk(CMangaDoc& document)
{
    CColorManager* colours = document.colorManager();
    return colours && colours->isEnabled() && colours->isProofing() && colours->canProof();
}

int writePsdMerged(const std::wstring& path, CMangaDoc& document, const CImage32* thumbnail,
                   TPsdJpegEncoder encoder, TProgressFunc progress)
{
    if (!canExportCmyk(document))
        return kCmykNoProof;
    CColorManager& colours = *document.colorManager();
    const int w = document.width();
    const int h = document.height();
    if (w > kPsdMaxSide || h > kPsdMaxSide)
        return kCmykTooLarge;
    const size_t plane = size_t(w) * size_t(h);
    // Planar, not interleaved: ink c of pixel (x, y) sits at c * plane + y * w + x. In a 2 x 2
    // image, magenta of pixel (1, 1) is at 4 + 2 + 1 = 7.
    std::unique_ptr<uint8_t[]> planes(new (std::nothrow) uint8_t[plane * 4]);
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> cmyk;
    CImage32 flat;
    try {
        rgb.resize(size_t(w) * 3);
        cmyk.resize(size_t(w) * 4);
    } catch (const std::bad_alloc&) {
        return kCmykNoMemory;
    }
    if (!planes || !flat.resize(w, h) || flat.width != w || flat.height != h)
        return kCmykNoMemory;
    TRenderOptions render;
    render.setBackground(document);
    if (!document.compositor() || !document.compositor()->flattenToImage(flat, render, nullptr))
        return kCmykWriteFailed;
    // Must precede the conversion, which reads only the three colour bytes and drops alpha.
    if (document.isCheckerBackground() && !flat.applyBitOp(kBitOpOver, 0xFFFFFFFFu))
        return kCmykWriteFailed;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = flat.pixelPtrConst(0, y);
        for (int x = 0; x < w; ++x) {
            rgb[size_t(x) * 3] = uint8_t(row[x] >> 16);
            rgb[size_t(x) * 3 + 1] = uint8_t(row[x] >> 8);
            rgb[size_t(x) * 3 + 2] = uint8_t(row[x]);
        }
        // The result is 16 bits per ink, of which the high byte is kept: 65535 becomes 255 and is
        // stored as 0, no ink is stored as 255.
        colours.toCmykRow(rgb.data(), cmyk.data(), size_t(w));
        // The file stores ink as 255 minus its amount.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                planes[size_t(c) * plane + size_t(y) * size_t(w) + size_t(x)]
                    = uint8_t(255 - (cmyk[size_t(x) * 4 + size_t(c)] >> 8));
        (void)reportProgressRatio(progress, y + 1, h);
    }
    flat.releaseBuffer();

    const bool swap = psdHostNeedsSwap;
    CByteArray resources;
    appendPsdResolution(resources, document.dpi(), swap);
    if (thumbnail)
        (void)appendPsdThumbnail(resources, *thumbnail, swap, encoder);
    appendPsdGuides(resources, document, swap);
    if (colours.hasCmykProfile())
        appendPsdIccProfile(resources, colours.cmykProfileData(), swap);

    CReplacingFile target;
    if (!target.begin(path))
        return kCmykWriteFailed;
    QFile file;
    // The handle belongs to the target, so closing the QFile must leave it open for the commit.
    if (!file.open(target.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return kCmykWriteFailed;
    {
        CPsdOutput out(&file);
        out.write("8BPS", 4);
        out.writeU16(1);
        out.writeZeros(6);
        out.writeU16(4);
        out.writeU32(uint32_t(h));
        out.writeU32(uint32_t(w));
        out.writeU16(8);
        out.writeU16(kModeCmyk);
        out.writeU32(0);
        out.writeU32(uint32_t(resources.size()));
        out.write(resources);
        // Zero length: no layer and mask section. The 0 after it selects raw data, so the planes
        // follow without a byte-count table.
        out.writeU32(0);
        out.writeU16(0);
        out.write(planes.get(), plane * 4);
        // QFile buffers, so a write error may surface only at the flush.
        if (out.failed() || !file.flush())
            return kCmykWriteFailed;
    }
    file.close();
    return target.commit() ? kCmykWritten : kCmykWriteFailed;
}

} // namespace vemo
