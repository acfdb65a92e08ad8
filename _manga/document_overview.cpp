/*
 * Sizes, copies and frees the navigator's two images together with their scale. No pixels are
 * drawn here: after a resize, filling both images is left to other code.
 */
#include "_manga/document_overview.h"

#include <cmath>

namespace vemo {

void CDocumentOverview::copyTo(CImage32& image, CImage32& reduced, double& scale) const
{
    (void)image.copyFrom(m_image);
    (void)reduced.copyFrom(m_reduced);
    scale = m_scale;
}

void CDocumentOverview::copyFrom(const CImage32& image, const CImage32& reduced, double scale)
{
    (void)m_image.copyFrom(image);
    (void)m_reduced.copyFrom(reduced);
    m_scale = scale;
}

void CDocumentOverview::resize(int w, int h, int canvasWidth, int canvasHeight)
{
    (void)m_image.resize(w, h);
    // The largest scale whose next halving still fits, so the reduced image
    // is at most twice the navigator's size.
    double scale = std::ldexp(1.0, -10);
    double cw = canvasWidth, ch = canvasHeight;
    // For a 4000 by 3000 canvas with w and h both 200, the fifth halving gives 125 by 93.75 and
    // fits, so the scale is 1/16 and the reduced image 250 by 187. If none of the ten halvings
    // fits, 1/1024 stays.
    for (int i = 1; i <= 10; ++i) {
        cw *= 0.5;
        ch *= 0.5;
        if (cw <= w && ch <= h) {
            scale = std::ldexp(1.0, -(i - 1));
            break;
        }
    }
    int rw = int(std::trunc(canvasWidth * scale));
    int rh = int(std::trunc(canvasHeight * scale));
    (void)m_reduced.resize(rw == 0 ? 1 : rw, rh == 0 ? 1 : rh);
    m_scale = scale;
}

void CDocumentOverview::resizeReduced(int w, int h) { (void)m_reduced.resize(w, h); }

uint64_t CDocumentOverview::memoryBytes() const
{
    return uint64_t(m_image.pitch) * uint64_t(m_image.height)
           + uint64_t(m_reduced.pitch) * uint64_t(m_reduced.height);
}

void CDocumentOverview::release()
{
    m_image.releaseBuffer();
    m_reduced.releaseBuffer();
}

} // namespace vemo
