// The time-lapse recorder of a canvas window: while a recording runs, the
// window offers it a frame every 100 ms; it renders a small preview of the
// document through the canvas core, scales it into a fixed frame on dark
// grey, and appends the frame to an animated PNG only when the picture has
// changed and enough time has passed. After the first frame only the
// changed rectangle is stored. The file replaces its target when the
// recording ends, complete; a recording whose file cannot be made does not
// start.
#pragma once

#include "formats/png/apng_writer.h"
#include "image/image32.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

class CCanvasCore;

class CCanvasPreviewCache {
public:
    CCanvasPreviewCache();
    // Ends a running recording.
    ~CCanvasPreviewCache();
    CCanvasPreviewCache(const CCanvasPreviewCache&) = delete;
    CCanvasPreviewCache& operator=(const CCanvasPreviewCache&) = delete;

    // Starts a recording into path with frames of width x height (each kept
    // to 1..2048) at framesPerSecond; a recording already running is ended
    // first, complete. False, and no recording, when the file cannot be
    // made or the frame cannot be had.
    [[nodiscard]] bool save(const std::wstring& path, int width, int height, int framesPerSecond, bool mirror);
    // Offers one frame: true when one was written. Unless forced, none is
    // taken sooner than 1000 / framesPerSecond ms after the last or when
    // the preview has not changed; none at all while a transform is being
    // edited. delay counts in 1 / framesPerSecond seconds.
    bool capture(CCanvasCore& core, bool force, int delay);
    bool refresh(CCanvasCore& core) { return capture(core, false, 1); }
    // Ends a running recording: the last frame once more for a second, the
    // file finished and put in place. True when the file is complete;
    // false when a write failed or nothing was recording.
    bool flush();

    bool isRecording() const { return m_recording; }
    const std::wstring& outputPath() const { return m_path; }
    int frameCount() const { return m_writer.frameCount(); }
    const CImage32& frame() const { return m_frame; }
    int cacheMs() const { return m_cacheMs; }
    int stretchMs() const { return m_stretchMs; }
    int diffMs() const { return m_diffMs; }
    int addMs() const { return m_addMs; }
    // The millisecond clock; elapsedMs by default (tests set their own).
    void setClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

private:
    CApngWriter m_writer;
    bool m_recording = false;
    std::wstring m_path;
    CImage32 m_frame;
    CImage32 m_lastFrame;
    CImage32 m_lastPreview;
    int64_t m_lastCaptureMs = 0;
    bool m_captured = false;
    int m_frameWidth = 1;
    int m_frameHeight = 1;
    int m_framesPerSecond = 1;
    bool m_mirror = false;
    int m_cacheMs = 0;
    int m_stretchMs = 0;
    int m_diffMs = 0;
    int m_addMs = 0;
    std::function<int64_t()> m_clock;
};

// The source averaged over the areas of a w x h grid laid on it (larger
// sizes repeat source pixels); dst becomes w x h.
[[nodiscard]] bool areaResample32(const CImage32& source, int w, int h, CImage32& dst);

} // namespace vemo
