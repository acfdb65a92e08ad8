/*
 * Turns canvas previews into frames of an animated PNG, and holds the area-averaging scaler that
 * this needs. save() sets the frame size and opens the writer, capture() then composes and appends
 * pictures, and flush() closes the file; outside that span capture() and flush() return false.
 * m_lastPreview and m_lastFrame carry the previous picture from one capture to the next, the first
 * to detect an unchanged document, the second to find the changed rectangle.
 */
#include "canvas/canvas_preview_cache.h"

#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "core/rect.h"
#include "core/timer.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr uint32_t kFrameGrey = 0xFF202020u;
constexpr int kMaxFrameSide = 2048;

} // namespace

bool areaResample32(const CImage32& source, int w, int h, CImage32& dst)
{
    if (w < 1 || h < 1 || !dst.resize(w, h) || dst.width != w || dst.height != h)
        return false;
    const int sw = source.width, sh = source.height;
    for (int y = 0; y < h; ++y) {
        const int y0 = int(int64_t(y) * sh / h);
        // The lower bound of one row keeps n above zero when enlarging. Shrinking 5 rows to 2
        // gives the spans 0..2 and 2..5, with no gap or overlap.
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * sh / h));
        for (int x = 0; x < w; ++x) {
            const int x0 = int(int64_t(x) * sw / w);
            const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * sw / w));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint32_t* row = source.pixelPtrConst(0, sy);
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (row[sx] >> (8 * c)) & 0xFF;
            }
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            uint32_t out = 0;
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 4; ++c)
                out |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
            dst.pixelPtr(0, y)[x] = out;
        }
    }
    return true;
}

CCanvasPreviewCache::CCanvasPreviewCache() : m_clock([] { return elapsedMs(); }) {}

CCanvasPreviewCache::~CCanvasPreviewCache() { (void)flush(); }

bool CCanvasPreviewCache::save(const std::wstring& path, int width, int height, int framesPerSecond, bool mirror)
{
    // Must come before the members below change: flush() still writes the old m_frame with the old
    // rate.
    if (m_recording)
        (void)flush();
    m_frameWidth = std::clamp(width, 1, kMaxFrameSide);
    m_frameHeight = std::clamp(height, 1, kMaxFrameSide);
    m_framesPerSecond = std::max(1, framesPerSecond);
    if (!m_frame.resize(m_frameWidth, m_frameHeight) || m_frame.width != m_frameWidth
        || m_frame.height != m_frameHeight)
        return false;
    if (!m_writer.open(path, m_framesPerSecond, 0))
        return false;
    m_frame.fill(kFrameGrey);
    (void)m_lastPreview.resize(1, 1);
    (void)m_lastFrame.resize(1, 1);
    // Lets the first capture() past both the interval and the unchanged-preview tests.
    m_captured = false;
    m_mirror = mirror;
    m_path = path;
    m_cacheMs = m_stretchMs = m_diffMs = m_addMs = 0;
    m_recording = true;
    return true;
}

bool CCanvasPreviewCache::capture(CCanvasCore& core, bool force, int delay)
{
    if (!m_recording)
        return false;
    // m_clock governs the pacing alone; the cost counters read elapsedMs directly.
    const int64_t now = m_clock();
    const CTransformState* transform = core.view() ? core.view()->transformState() : nullptr;
    if ((transform && transform->isActive()) || (core.controller() && core.controller()->hasActiveTransform()))
        return false;
    // Integer division: 30 frames per second gives 33 ms, and rates above 1000 give no wait.
    if (!force && m_captured && now - m_lastCaptureMs < 1000 / m_framesPerSecond)
        return false;
    int64_t t = elapsedMs();
    const CImage32& preview = core.renderPreview(2 * m_frameWidth, 2 * m_frameHeight, m_mirror, true);
    m_cacheMs += int(elapsedMs() - t);
    // Leaves m_lastCaptureMs alone, so the next offer is compared again without a new wait.
    if (!force && m_captured && preview.equals(m_lastPreview))
        return false;

    t = elapsedMs();
    const TRect fit = fitAspect(m_frameWidth, m_frameHeight, preview.width, preview.height);
    CImage32 scaled;
    // A very long, thin preview can fit to a side of 0, which areaResample32 refuses.
    if (!areaResample32(preview, std::max(1, fit.width), std::max(1, fit.height), scaled))
        return false;
    m_stretchMs += int(elapsedMs() - t);
    // Clears the previous picture, which would otherwise show around a smaller one.
    m_frame.fill(kFrameGrey);
    (void)m_frame.paste(m_frameWidth / 2 - scaled.width / 2, m_frameHeight / 2 - scaled.height / 2, scaled);

    bool written = false;
    if (m_writer.frameCount() > 0) {
        t = elapsedMs();
        TRect changed = CImage32::diffBounds(m_frame, m_lastFrame);
        m_diffMs += int(elapsedMs() - t);
        // An identical frame still takes its time on screen: one pixel.
        if (changed.width < 1 || changed.height < 1)
            changed = TRect(0, 0, 1, 1);
        t = elapsedMs();
        written = m_writer.writeFrame(m_frame, changed, delay);
    } else {
        t = elapsedMs();
        written = m_writer.addFrame(m_frame, delay);
    }
    m_addMs += int(elapsedMs() - t);
    // Read before rendering, so rendering time counts towards the interval.
    m_lastCaptureMs = now;
    m_captured = true;
    (void)m_lastPreview.copyFrom(preview);
    (void)m_lastFrame.copyFrom(m_frame);
    return written;
}

bool CCanvasPreviewCache::flush()
{
    if (!m_recording)
        return false;
    // Cleared first, so a later flush(), such as the destructor's, does nothing.
    m_recording = false;
    const bool last = m_writer.addFrame(m_frame, m_framesPerSecond);
    // finish() stands first so that it runs even when the last frame failed.
    return m_writer.finish() && last;
}

} // namespace vemo
