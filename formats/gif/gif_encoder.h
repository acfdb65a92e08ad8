// Animated GIF89a files written one frame at a time.
//
// Every frame gets a colour table of its own (gif_quantizer.h) and its own
// graphic control block. From the second frame on, pixels that did not
// change since the previous frame are written as the transparent index 0
// and the previous frame is left in place, which keeps animations and
// time-lapse recordings small. Looping goes in a NETSCAPE2.0 block.
//
// The encoder writes to a C stdio stream the caller opened; end closes it.
// Sizes above 65535 do not fit the format's 16-bit fields and are refused.
// Unlike the format's readers, which never learn of a short write, end
// reports any write that failed, so a full disk is not taken for success.
#pragma once

#include "formats/gif/gif_quantizer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace vemo {

constexpr int kGifMaxSide = 65535;

// Packs LZW codes low bit first into 255-byte sub-blocks.
struct TGifCodeWriter {
    uint32_t bits = 0;  // collected bits, the oldest in the low end
    int bitCount = 0;
    int blockLength = 0;
    uint8_t block[255]{};
};

// The LZW dictionary, (code, next index) to code in one step. Entries carry
// the generation that wrote them, so emptying it is a counter step rather
// than clearing 4096 x 256 entries at every clear code.
class CGifLzwDictionary {
public:
    CGifLzwDictionary();
    void clear();
    int find(int code, int index) const
    {
        const uint32_t v = m_entries[size_t(code) * 256 + size_t(index)];
        return (v >> 12) == m_generation ? int(v & 0xFFF) : 0;
    }
    void add(int code, int index, int newCode)
    {
        m_entries[size_t(code) * 256 + size_t(index)] = m_generation << 12 | uint32_t(newCode);
    }

private:
    std::unique_ptr<uint32_t[]> m_entries;
    uint32_t m_generation = 0;
};

// One frame: graphic control extension, image descriptor, the local table
// when asked, and the LZW data of the index bytes (the fourth byte of every
// quadruple, row after row), appended to out. transparentLeave leaves the
// frame in place with index 0 transparent; otherwise the frame is cleared
// to the background, with index 0 transparent only when transparency is set.
void writeGifImage(std::vector<uint8_t>& out, CGifLzwDictionary& dictionary, const uint8_t* quads, int left,
                   int top, int width, int height, int delay, const TGifColorTable& table,
                   bool transparentLeave, bool withLocalTable, bool transparency = true);

// Indexed pixels to quadruples through the table. With delta frames and a
// previous frame, input index 0 (which means transparent then) becomes the
// entry nearest to entry 0's colour; a pixel equal in colour to the previous
// frame's becomes that quadruple with index 0.
void mapIndexedToGifColors(const uint8_t* previous, const uint8_t* indexes, uint8_t* out, int width, int height,
                           const TGifColorTable& table, bool deltaFrames);

class GifEncoder {
public:
    GifEncoder();
    // Closes a stream that end did not.
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // Takes the stream (closed by end) and writes the header, the screen
    // descriptor, the global table (two black entries without one) and the
    // endless-loop block when loop is non-zero. False for a null stream or
    // a size outside 1..65535.
    [[nodiscard]] bool begin(FILE* file, int width, int height, int loop, bool noDelta,
                             const TGifColorTable* globalTable);
    // One frame of R, G, B, A pixels with a local table of depth 1..8,
    // shown for delay hundredths of a second (kept to 0..65535).
    [[nodiscard]] bool writeFrame(const uint8_t* pixels, int width, int height, int delay, int depth,
                                  bool dither);
    // One frame of R, G, B, A pixels whose alpha below kClearBelow is clear:
    // such pixels get the transparent index 0, and a frame that would show
    // a pixel clear that the frame before showed is written whole, the
    // frame before then cleared to the background. A frame with nothing
    // clear, after frames with nothing clear, is written as writeFrame
    // writes it (without dithering).
    static constexpr int kClearBelow = 128;
    [[nodiscard]] bool writeFrameWithClear(const uint8_t* pixels, int width, int height, int delay, int depth);
    // One frame of indexes into the given table, or the global one.
    [[nodiscard]] bool writeFrameGlobal(const uint8_t* indexes, int width, int height, int delay,
                                        const TGifColorTable* table);
    // The delay of the frame written last; nothing before the first frame.
    void patchDelay(int delay);
    // Trailer, the screen size when frames grew it, and the stream closed.
    // False without a stream or when any write, seek or the close failed.
    [[nodiscard]] bool end();

    bool isOpen() const { return m_file != nullptr; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }

private:
    bool resizeFrame(int width, int height);
    bool put(const void* data, size_t n);
    bool putAt(int64_t position, const void* data, size_t n);
    bool putFrame(const TGifColorTable& table, int delay, bool withLocalTable, bool transparency);

    FILE* m_file = nullptr;
    std::vector<uint8_t> m_frameBuffer; // the last frame, quadruples R, G, B, index
    std::vector<uint8_t> m_clear;       // 1 where the frames shown so far leave a pixel clear
    bool m_noPreviousFrame = true;
    bool m_deltaFrames = true;
    std::unique_ptr<TGifColorTable> m_globalTable;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_screenSizeChanged = false;
    int64_t m_lastControlPosition = -1;
    uint8_t m_lastControlByte = 0;
    int64_t m_position = 0;
    bool m_failed = false;
    std::unique_ptr<TGifQuantizer> m_quantizer;
    CGifLzwDictionary m_dictionary;
    std::vector<uint8_t> m_out;
};

} // namespace vemo
