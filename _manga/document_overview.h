// The navigator's overview of one document: an image at the navigator's
// size, the canvas reduced by a power of one half that fits it, and that
// scale.
//
// It describes what a view shows, yet the document keeps it: the document's
// own operations (a canvas-size change, adding a vector layer, its memory
// count) and the thumbnail written into document files use it with no view
// at hand. The document's overview members are faces over this object.
#pragma once

#include "image/image32.h"

#include <cstdint>

namespace vemo {

class CDocumentOverview {
public:
    static constexpr double kDefaultScale = 0.25;

    // Both images empty, the scale 0.25.
    CDocumentOverview() = default;
    CDocumentOverview(const CDocumentOverview&) = delete;
    CDocumentOverview& operator=(const CDocumentOverview&) = delete;

    const CImage32& image() const { return m_image; }
    const CImage32& reduced() const { return m_reduced; }
    double scale() const { return m_scale; }

    // The two images and the scale copied out and in.
    void copyTo(CImage32& image, CImage32& reduced, double& scale) const;
    void copyFrom(const CImage32& image, const CImage32& reduced, double scale);
    // The image w by h, and a canvasWidth by canvasHeight canvas reduced at
    // the largest power of one half (1 down to 1/1024) whose next halving
    // fits w by h, each side at least 1.
    void resize(int w, int h, int canvasWidth, int canvasHeight);
    // The reduced image alone to w by h; the scale stays.
    void resizeReduced(int w, int h);
    // Bytes of the rows of both images.
    uint64_t memoryBytes() const;
    // Both images' pixels freed, as the document frees them while it is
    // destroyed; the images are not read again.
    void release();

private:
    CImage32 m_image;
    CImage32 m_reduced;
    double m_scale = kDefaultScale;
};

} // namespace vemo
