/*
 * Resizes the canvas, rescales the image, turns the document and samples a small preview of it.
 * The three commands first estimate memory against a cap and set refused when it would not fit.
 * Resizes then prepare new grids, push the undo record and apply, so the costly allocation fails
 * before anything is recorded. A turn works the other way round: it is carried out first and
 * reversed if its record cannot be stored. A result with neither changed nor refused set means
 * there was nothing to do, an argument was out of range, or the turn or its record failed.
 */
#include "commands/document_size.h"

#include "_manga/document_reshape.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/rect.h"
#include "core/timer.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "image/image_base.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace vemo {

namespace {

// The document's caches at the new size: composite copies and view images
// of up to 8 bytes a pixel, a few of them.
constexpr uint64_t kCacheBytesPerPixel = 16;

// A cap of 0 stands for the image memory limit of the program.
bool fits(const CMangaDoc& doc, int width, int height, bool resample, size_t memoryCap)
{
    const uint64_t cap = memoryCap ? memoryCap : imageMemoryCap();
    return documentSizeNeed(doc, width, height, resample) <= cap;
}

} // namespace

// Counts the present content, the new content beside it and the caches, since old and new exist
// together for a while. With 100 MB held, resampling 1000 x 1000 to 2000 x 2000 gives a ratio of
// 4: 100 + 400 + 64 = 564 MB.
uint64_t documentSizeNeed(const CMangaDoc& doc, int width, int height, bool resample)
{
    const uint64_t held = doc.memoryUsage();
    uint64_t content = held;
    if (resample && doc.width() > 0 && doc.height() > 0) {
        const double ratio = double(width) * double(height) / (double(doc.width()) * doc.height());
        // Shrinking counts as ratio 1, so the estimate for the new content does not drop below
        // what is held now.
        content = uint64_t(double(held) * std::max(ratio, 1.0));
    }
    return held + content + uint64_t(width) * uint64_t(height) * kCacheBytesPerPixel;
}

// Fills pixels row by row, with pixel x, y at y * width + x. The size comes from the sampled image
// rather than the box, and the outputs stay untouched when it returns false.
bool documentPreview(const CMangaDoc& doc, int boxWidth, int boxHeight,
                     std::vector<uint32_t>& pixels, int& width, int& height)
{
    if (doc.width() <= 0 || doc.height() <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return false;
    const TRect fitted = fitAspect(boxWidth, boxHeight, doc.width(), doc.height());
    CImage32 image;
    if (!doc.sampleMergedScaled(TRect(0, 0, doc.width(), doc.height()),
                                TRect(0, 0, fitted.width, fitted.height), image))
        return false;
    width = image.width;
    height = image.height;
    pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = image.getPixel(x, y);
    return true;
}

TDocumentSizeResult canvasSizeCommand(CMangaDoc& doc, CMangaUndo& history, int width,
                                      int height, int anchor, bool crop, TProgressFunc progress,
                                      size_t memoryCap)
{
    TDocumentSizeResult result;
    width = std::clamp(width, 1, kMaxDocumentSide);
    height = std::clamp(height, 1, kMaxDocumentSide);
    const bool sameSize = width == doc.width() && height == doc.height();
    // An unchanged size still has work to do when cropping is asked for and some layer reaches
    // beyond the canvas.
    if (sameSize && !(crop && doc.hasOffCanvasLayer()))
        return result;
    if (anchor < 0 || anchor > 8)
        return result;
    if (!fits(doc, width, height, false, memoryCap)) {
        result.refused = true;
        return result;
    }
    // The new grids are made before the record: a resize that runs out of
    // memory part way changes nothing and records nothing.
    CDocumentResize resize;
    if (!resize.prepareCanvasAnchored(doc, width, height, anchor, crop)) {
        result.refused = true;
        return result;
    }
    const int64_t t0 = elapsedMs();
    // The record is pushed while the document still has its old size and content; if that fails,
    // the prepared grids are dropped with the local resize object.
    if (!history.pushDocument(doc, std::string(), nullptr))
        return result;
    doc.setModified();
    const int64_t t1 = elapsedMs();
    resize.apply(doc, progress);
    result.pushMs = t1 - t0;
    result.executeMs = elapsedMs() - t1;
    result.changed = true;
    return result;
}

TDocumentSizeResult imageSizeCommand(CMangaDoc& doc, CMangaUndo& history, int width, int height,
                                     int dpi, int kind, TProgressFunc progress, size_t memoryCap)
{
    TDocumentSizeResult result;
    width = std::clamp(width, 1, kMaxDocumentSide);
    height = std::clamp(height, 1, kMaxDocumentSide);
    if (width == doc.width() && height == doc.height()) {
        const int before = doc.dpi();
        // The setter may store something other than it was given, as with 0 or less for the
        // default, so the stored value is read back and compared. The old value returns before the
        // record is pushed, so a failed push leaves the resolution as it was.
        doc.setDpi(dpi);
        if (doc.dpi() == before)
            return result;
        const int after = doc.dpi();
        doc.setDpi(before);
        if (!history.pushDpi(before, after, std::string()))
            return result;
        doc.setModified();
        doc.setDpi(after);
        doc.rebuildHalftones();
        result.changed = true;
        return result;
    }
    if (!fits(doc, width, height, true, memoryCap)) {
        result.refused = true;
        return result;
    }
    // The scaled grids are made before the record, as for the canvas size.
    const int64_t t0 = elapsedMs();
    CDocumentResize resize;
    // The scaling happens here, which is why the progress callback goes to this call and apply
    // gets none.
    if (!resize.prepareImage(doc, width, height, kind, progress)) {
        result.refused = true;
        return result;
    }
    const int64_t t1 = elapsedMs();
    if (!history.pushDocument(doc, "Resolution", nullptr))
        return result;
    doc.setModified();
    const int64_t t2 = elapsedMs();
    const int dpiBefore = doc.dpi();
    doc.setDpi(dpi);
    resize.apply(doc, nullptr);
    // Halftones depend on the resolution, so they are rebuilt once the new dpi and the new grids
    // are both in place.
    if (doc.dpi() != dpiBefore)
        doc.rebuildHalftones();
    result.pushMs = t2 - t1;
    // Work lies on both sides of the push: with t0 = 0, t1 = 80, t2 = 90 and the end at 100,
    // pushMs is 10 and executeMs is 80 + 10 = 90.
    result.executeMs = (t1 - t0) + (elapsedMs() - t2);
    result.changed = true;
    return result;
}

TDocumentSizeResult rotateDocumentCommand(CMangaDoc& doc, CMangaUndo& history, int kind,
                                          TProgressFunc progress, size_t memoryCap)
{
    // Indexed by kind, so the order must match the kinds that turnDocumentAsRecorded and the
    // history record understand.
    static const char* const kNames[] = {
        "Rotate (Right)", "Rotate (Left)", "Rotate (180deg)", "Rotate (Mirror)", "Rotate (Upside Down)",
    };
    TDocumentSizeResult result;
    if (kind < 0 || kind >= int(std::size(kNames)))
        return result;
    // Kinds 0 and 1 are quarter turns and swap the sides: 1200 x 800 becomes 800 x 1200. The
    // others keep the size.
    const bool quarter = kind == 0 || kind == 1;
    const int width = quarter ? doc.height() : doc.width();
    const int height = quarter ? doc.width() : doc.height();
    if (!fits(doc, width, height, false, memoryCap)) {
        result.refused = true;
        return result;
    }
    // A turn is undone by the inverse turn, so its record keeps the kind
    // alone rather than a copy of the document.
    // The turn comes first: one that runs out of memory turns back what it
    // had turned and leaves nothing recorded; a record that cannot be
    // stored turns the document back.
    const int64_t t0 = elapsedMs();
    bool turned = false;
    try {
        turned = turnDocumentAsRecorded(doc, kind, false, progress);
    } catch (const std::bad_alloc&) {
        turned = false;
    }
    if (!turned)
        return result;
    const int64_t t1 = elapsedMs();
    // The turn has already happened, so a failed push is answered by the same kind with the
    // inverse flag set, before the document is marked modified.
    if (!history.pushRotateCanvas(kind, kNames[kind])) {
        (void)turnDocumentAsRecorded(doc, kind, true, nullptr);
        return result;
    }
    doc.setModified();
    result.executeMs = t1 - t0;
    result.pushMs = elapsedMs() - t1;
    result.changed = true;
    return result;
}

} // namespace vemo
