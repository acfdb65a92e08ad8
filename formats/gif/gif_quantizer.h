// The colour table of one GIF frame and the mapping of its pixels.
//
// A median cut splits the box with the largest channel range times pixel
// count next (the boxes wait in a max-heap) until the table is full; a k-d
// tree over the boxes finds the nearest entry with perceptual channel
// weights. Entry 0 is reserved in a table whose frame needs transparency:
// it is the transparent index through which a frame leaves the pixels that
// did not change since the previous frame. A frame without (the first, or
// any frame when deltas are off) has all 2^depth entries for colours, so a
// 256-colour picture keeps every colour.
//
// Input pixels are byte quadruples R, G, B, A in row order (alpha is not
// read); output pixels are quadruples R, G, B, index: the entry's colour
// and its index. A previous frame is such an output of the frame before.
#pragma once

#include <cstdint>
#include <vector>

namespace vemo {

struct TGifColorTable {
    int depth = 8;            // 1..8: the table has 2^depth entries
    uint8_t entries[256][4]{}; // R, G, B and an unread byte; entry 0 is black
};

struct TGifBox {
    uint8_t flags = 0; // bit 7: leaf; bits 0-6: split channel of an inner node
    uint8_t colourIndex = 0;
    uint8_t splitValue = 0; // an inner node: values at least this go right
    uint16_t left = 0;
    uint16_t right = 0;
    int first = 0; // the pixel range [first, end) of the working array
    int end = 0;
    int64_t priority = 0; // largest channel range x pixel count (64-bit: large frames)
};

constexpr int kGifMaxNodes = 512;

struct TGifQuantizer {
    int nodeCount = 0;
    TGifBox nodes[kGifMaxNodes];
    TGifColorTable table;
    // 1-based max-heap of (priority, node) over the current leaves.
    int firstEntry = 1; // 0 when entry 0 is a colour rather than transparency
    int heapSize = 0;
    int64_t heapPriority[kGifMaxNodes + 1]{};
    int heapNode[kGifMaxNodes + 1]{};
    // The frame's pixels, reordered in place by the median search.
    std::vector<uint8_t> pixels;
};

// 2 dR^2 + 4 dG^2 + 3 dB^2.
int gifColorDistance(const uint8_t* p, const uint8_t* q);

// The table of the frame (count = width x height pixels) at depth 1..8.
// With a previous frame only the pixels whose colour differs from it take
// part; reserveTransparent keeps entry 0 out of the colours. Fails (false)
// only when the working copy cannot be allocated.
[[nodiscard]] bool buildGifColorTable(const uint8_t* previous, const uint8_t* pixels, int width, int height,
                                      int depth, TGifQuantizer& out, bool reserveTransparent = true);

// The nearest entry (firstEntry .. the last colour) to the colour's R, G, B.
int findNearestGifColor(const TGifQuantizer& quantizer, const uint8_t* colour);

// Each pixel to its nearest entry; a pixel equal in colour to the previous
// frame's becomes that quadruple with index 0 (transparent).
void mapToGifColors(const uint8_t* previous, const uint8_t* pixels, uint8_t* out, int width, int height,
                    const TGifQuantizer& quantizer);

// The same with error diffusion (6, 3, 4 and 1 sixteenths to the right,
// below-left, below and below-right neighbours by flat index).
void diffuseToGifColors(const uint8_t* previous, const uint8_t* pixels, uint8_t* out, int width, int height,
                        const TGifQuantizer& quantizer);

// The steps of the median cut, exposed for tests.
void addGifBox(TGifQuantizer& q, int first, int end);
void measureGifBox(TGifQuantizer& q, TGifBox& box);
void splitGifBox(TGifQuantizer& q, int node);
// Reorders [first, end) of the working array on channel c so that the
// returned index splits it at its median; splitValue is the least value of
// the right part.
int selectMedian(TGifQuantizer& q, int channel, int first, int end, uint8_t& splitValue);
// Three-way partition of [lo, hi) around the value of its middle element:
// [lo, l) below, [l, h) equal, [h, hi) above.
void partitionAroundPivot(TGifQuantizer& q, int channel, int lo, int hi, int& l, int& h, uint8_t& pivot);

} // namespace vemo
