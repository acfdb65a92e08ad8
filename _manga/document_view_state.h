// The document's view-side state: the background behind the picture, the
// navigator's overview, the axis lock of moves and the show-current-layer-only
// option. The document derives from it, so its members are the document's.
//
// It describes what views show or how they act, yet the document keeps it:
// the document's own operations and files read it with no view at hand.
#pragma once

#include "_manga/document_overview.h"
#include "image/image32.h"

#include <atomic>
#include <cstdint>

namespace vemo {

class CDocumentViewState {
public:
    CDocumentViewState(const CDocumentViewState&) = delete;
    CDocumentViewState& operator=(const CDocumentViewState&) = delete;

    uint32_t backgroundColor() const { return m_bgColor; }
    void setBackgroundColor(uint32_t argb) { m_bgColor = argb; }
    bool isCheckerBackground() const { return m_checkerBG != 0; }
    void setCheckerBackground(bool on) { m_checkerBG = on ? 1 : 0; }
    bool isCheckerDark() const { return m_checkerDark != 0; }
    void setCheckerDark(bool on) { m_checkerDark = on ? 1 : 0; }

    // Faces over the navigator's overview (document_overview.h): the image,
    // the canvas reduced by the scale, and the scale, copied out and in.
    // Fitting it to a size is the document's resizeOverview.
    void getOverview(CImage32& overview, CImage32& reduced, double& scale) const
    {
        m_overview.copyTo(overview, reduced, scale);
    }
    void setOverview(const CImage32& overview, const CImage32& reduced, double scale)
    {
        m_overview.copyFrom(overview, reduced, scale);
    }
    const CImage32& overview() const { return m_overview.image(); }
    const CImage32& overviewReduced() const { return m_overview.reduced(); }
    double overviewScale() const { return m_overview.scale(); }

    // Moves follow one axis only: set by the pointer controller, read by the
    // layers' moves (which have no view at hand), also on the render
    // threads of a second view while the first one's pointer presses.
    void setAxisLock(bool on) { m_axisLock.store(on, std::memory_order_relaxed); }
    bool isAxisLocked() const { return m_axisLock.load(std::memory_order_relaxed); }
    bool showActiveLayerOnly() const { return m_showActiveLayerOnly != 0; }
    void setShowActiveLayerOnly(bool on) { m_showActiveLayerOnly = on ? 1 : 0; }

protected:
    CDocumentViewState() = default;
    ~CDocumentViewState() = default;

    uint32_t m_bgColor = 0xFFFFFFFFu; // file attributes "bgColorR", "bgColorG", "bgColorB"
    uint8_t m_checkerBG = 1;   // "checkerBG"
    uint8_t m_checkerDark = 0; // "checkerDark"
    CDocumentOverview m_overview;
    std::atomic<bool> m_axisLock{false};
    uint8_t m_showActiveLayerOnly = 0;
};

} // namespace vemo
