// Animated PNG reading: the frames of an APNG (or the single image of a plain
// PNG) composed onto a running canvas the way an APNG player shows them, and
// the questions the open and GIF-conversion commands ask about a file.
//
// The reader treats the file as hostile. Chunk lengths and types, CRCs of
// the chunks it uses, the header, the frame controls (sequence numbers,
// rectangles inside the canvas, known operations, no more frames than acTL
// announced) and the image sizes (TPngLimits) are checked before use. A
// structural fault ends the reading; damaged image data still delivers its
// frame (rows that cannot be decoded are opaque black). In both cases
// error() reports the first problem, so a caller can tell a clean file.
#pragma once

#include "formats/png/png_chunk_source.h"
#include "formats/png/png_chunks.h"
#include "formats/png/png_frame_decoder.h"
#include "image/image32.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vemo {

class CPngReader {
public:
    CPngReader();
    ~CPngReader();
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    // Opens the file (or borrows the bytes, which must outlive the reader)
    // and checks the signature. False when either fails.
    [[nodiscard]] bool open(const std::wstring& path);
    [[nodiscard]] bool openMemory(const void* data, size_t size);

    // Size caps for the header and frames; set before reading.
    void setLimits(const TPngLimits& limits) { m_limits = limits; }

    // Consumes one chunk and may deliver one frame (isFrame) before or after
    // it: image becomes a copy of the composed canvas, frameIndex and the
    // delays those of the frame (0/0 for an image without frame control).
    // Returns whether there is more to read; the caller keeps calling while
    // it is true and looks at isFrame after every call, the last included.
    //
    // Frame indexes follow acTL's count: 0, 1, 2, ... when the default image
    // is the first frame; with a hidden default image it is delivered as 0,
    // the first animation frame as 1, the second again as 1, then 2, 3, ...
    [[nodiscard]] bool readFrame(CImage32& image, bool& isFrame, int& frameIndex, int& delayNumerator,
                   int& delayDenominator);

    // The first problem met (kPngOk for a clean file read so far).
    TPngError error() const { return m_error; }
    const TPngHeader& header() const { return m_header; }
    const TApngAnimationControl& animationControl() const { return m_animation; }
    const TApngFrameControl& frameControl() const { return m_frameControl; }
    // An acTL chunk came before the image data.
    bool isAnimated() const { return m_animated; }

private:
    void resetState();
    void setError(TPngError error);
    TPngError consume(const TPngChunk& chunk);
    TPngError readSmallPayload(const TPngChunk& chunk, uint8_t* buffer, size_t capacity,
                               size_t& got);
    TPngError streamData();
    void deliver(CImage32& image, bool& isFrame, int& frameIndex, int& delayNumerator,
                 int& delayDenominator);

    CPngChunkSource m_source;
    TPngLimits m_limits;
    TPngHeader m_header;
    TApngFrameControl m_frameControl;
    TApngAnimationControl m_animation;
    CImage32 m_canvas;
    CImage32 m_frame;
    CImage32 m_saved;
    TPngColorInfo m_colors;
    CPngFrameDecoder m_decoder;
    TPngError m_error = kPngOk;

    int m_chunkCount = 0;
    bool m_haveHeader = false;
    bool m_animated = false;
    int m_run = 0;                 // kind of the data run being collected, 0 for none
    bool m_idatSeen = false;
    bool m_idatDone = false;       // the default image was delivered
    bool m_idatHasControl = false; // an fcTL came before the default image
    bool m_controlPending = false; // an fcTL waits for its data
    uint32_t m_nextSequence = 0;
    uint32_t m_controlCount = 0;
    int m_frameCounter = 0;
    bool m_firstFrameCounted = true;
    bool m_done = false;
};

// Reads the header and the acTL chunk: true when the file is a PNG with an
// acTL chunk before its image data. Width and height are set from IHDR even
// when the result is false.
[[nodiscard]] bool readApngInfo(const std::wstring& path, int& width, int& height,
                                int& frameCount, int& playCount);
bool isApngFile(const std::wstring& path);
// Seconds of play time: the sum of every fcTL's delay (a denominator of 0
// counting as 100); 0 when the file is no APNG.
double apngDuration(const std::wstring& path);

// What loadApngFrames records of each kept frame.
struct TApngFrameInfo {
    int frameIndex = 0;
    int delayNumerator = 0;
    int delayDenominator = 0;
};

// The frames of an animation; the list owns its images.
struct TApngFrameList {
    static constexpr int kMaxFrames = 1024;
    std::unique_ptr<CImage32> frames[kMaxFrames];
    TApngFrameInfo info[kMaxFrames];
    int count = 0;
    int lastIndex = -1;

    void clear();
    // Null outside 0 .. count - 1.
    CImage32* frame(int i) const { return i >= 0 && i < count ? frames[i].get() : nullptr; }
};

// Default cap on the bytes of the frames loadApngFrames keeps; the available
// memory lowers it further.
constexpr size_t kApngFrameListMaxBytes = size_t(2) << 30;

// Reads every frame of the file into new images appended to the list, up to
// kMaxFrames frames and maxBytes bytes of pixels (0: the default cap);
// reading stops at either cap. True when the file opened as PNG and at
// least one frame was kept. The reader's first problem goes to *error when
// given, so a damaged file can load the frames it has and still be reported.
[[nodiscard]] bool loadApngFrames(const std::wstring& path, TApngFrameList& list,
                                  TPngError* error = nullptr, size_t maxBytes = 0);

// Makes every pixel opaque (alpha OR 0xFF) and returns false: the stand-in
// result of the image loader for formats it does not decode.
bool makePlaceholderImage(CImage32& image);

} // namespace vemo
