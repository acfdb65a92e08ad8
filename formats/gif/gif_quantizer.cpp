/*
 * Reduces a frame to at most 256 colours and rewrites its pixels as table colours with their
 * indexes. buildGifColorTable copies the pixels that take part into the quantizer and splits boxes
 * over that array; the same nodes then serve as the search tree, so the table must be built before
 * a mapping call and the quantizer left unchanged until it is done. The mapping functions output
 * the table's colours, not the source's, so a later frame given that output as previous is
 * compared with the quantized picture.
 */
#include "formats/gif/gif_quantizer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace vemo {

namespace {

constexpr uint8_t kLeaf = 0x80;
// The largest possible distance is 9 * 255 * 255 = 585225, so the first leaf reached beats this
// start.
constexpr int kStartBest = 1000000;

void swapPixels(uint8_t* a, uint8_t* b)
{
    uint32_t t;
    std::memcpy(&t, a, 4);
    std::memcpy(a, b, 4);
    std::memcpy(b, &t, 4);
}

bool sameColour(const uint8_t* p, const uint8_t* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; }

// Smaller parents move down into the hole and the new pair is written once. The strict comparison
// leaves a parent of equal priority above the newcomer.
void heapPush(TGifQuantizer& q, int64_t priority, int node)
{
    int i = ++q.heapSize;
    while (i > 1 && priority > q.heapPriority[i / 2]) {
        q.heapPriority[i] = q.heapPriority[i / 2];
        q.heapNode[i] = q.heapNode[i / 2];
        i /= 2;
    }
    q.heapPriority[i] = priority;
    q.heapNode[i] = node;
}

// Needs a non-empty heap. The last pair leaves the end and sinks from the root below larger
// children.
int heapPop(TGifQuantizer& q)
{
    const int top = q.heapNode[1];
    const int64_t priority = q.heapPriority[q.heapSize];
    const int node = q.heapNode[q.heapSize];
    --q.heapSize;
    int i = 1;
    for (;;) {
        int child = i * 2;
        if (child > q.heapSize)
            break;
        if (child + 1 <= q.heapSize && q.heapPriority[child + 1] > q.heapPriority[child])
            ++child;
        if (priority >= q.heapPriority[child])
            break;
        q.heapPriority[i] = q.heapPriority[child];
        q.heapNode[i] = q.heapNode[child];
        i = child;
    }
    q.heapPriority[i] = priority;
    q.heapNode[i] = node;
    return top;
}

void searchNearest(const TGifQuantizer& q, int node, const uint8_t* colour, int& best, int& answer)
{
    const TGifBox& box = q.nodes[node];
    if (box.flags & kLeaf) {
        const int d = gifColorDistance(colour, q.table.entries[box.colourIndex]);
        if (d < best) {
            best = d;
            answer = box.colourIndex;
        }
        return;
    }
    const int c = colour[box.flags & 0x7F];
    const int t = box.splitValue;
    if (c >= t) {
        searchNearest(q, box.right, colour, best, answer);
        // Colours on the left are at most t - 1 in this channel, and 2 is the smallest channel
        // weight, so this is a lower bound for that side. With c = 10 and t = 8 it is 2 * 9 = 18,
        // and a best of 18 or less skips the left. Entries are rounded means of their box's
        // pixels, so they stay on their side of the split and the bound holds for them too.
        if (2 * (c - t + 1) * (c - t + 1) < best)
            searchNearest(q, box.left, colour, best, answer);
    } else {
        searchNearest(q, box.left, colour, best, answer);
        // The right side begins at t itself, hence no + 1.
        if (2 * (t - c) * (t - c) < best)
            searchNearest(q, box.right, colour, best, answer);
    }
}

// A per-call memo of nearest entries: photographs repeat colours often, and
// the answer for a colour never changes within one table.
class CNearestCache {
public:
    explicit CNearestCache(const TGifQuantizer& q) : m_q(q) {}
    int find(const uint8_t* colour)
    {
        // The + 1 keeps black from having key 0, which marks an empty slot.
        const uint32_t key = (uint32_t(colour[0]) << 16 | uint32_t(colour[1]) << 8 | colour[2]) + 1;
        // The top 15 bits of the product choose the slot. A colliding colour simply replaces the
        // earlier one, costing a new search but never a wrong answer, because the whole key is
        // compared.
        const uint32_t slot = (key * 2654435761u) >> (32 - kBits);
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            m_values[slot] = uint8_t(findNearestGifColor(m_q, colour));
        }
        return m_values[slot];
    }

private:
    static constexpr int kBits = 15;
    const TGifQuantizer& m_q;
    uint32_t m_keys[1 << kBits]{};
    uint8_t m_values[1 << kBits]{};
};

void putEntry(const TGifQuantizer& q, int index, uint8_t* out)
{
    std::memcpy(out, q.table.entries[index], 3);
    out[3] = uint8_t(index);
}

} // namespace

int gifColorDistance(const uint8_t* p, const uint8_t* q)
{
    const int r = int(p[0]) - q[0];
    const int g = int(p[1]) - q[1];
    const int b = int(p[2]) - q[2];
    return 2 * r * r + 4 * g * g + 3 * b * b;
}

void measureGifBox(TGifQuantizer& q, TGifBox& box)
{
    // An empty box, such as the root of a frame without changes, gets priority 0 and is therefore
    // never split.
    if (box.first >= box.end) {
        box.priority = 0;
        box.flags = uint8_t((box.flags & kLeaf) | 1);
        return;
    }
    // Six running bounds in plain variables: the loop is the hot part of
    // every split.
    int loR = 255, loG = 255, loB = 255, hiR = 0, hiG = 0, hiB = 0;
    const uint8_t* p = q.pixels.data() + size_t(box.first) * 4;
    for (int i = box.first; i < box.end; ++i, p += 4) {
        loR = std::min<int>(loR, p[0]);
        hiR = std::max<int>(hiR, p[0]);
        loG = std::min<int>(loG, p[1]);
        hiG = std::max<int>(hiG, p[1]);
        loB = std::min<int>(loB, p[2]);
        hiB = std::max<int>(hiB, p[2]);
    }
    const int lo[3] = {loR, loG, loB};
    const int hi[3] = {hiR, hiG, hiB};
    const int rR = hi[0] - lo[0];
    const int rG = hi[1] - lo[1];
    const int rB = hi[2] - lo[2];
    box.priority = int64_t(std::max({rR, rG, rB})) * (box.end - box.first);
    // Picks a channel with the largest range; ties go to green first, then blue. A priority above
    // 0 thus guarantees at least two different values in the chosen channel.
    const int channel = (rR > rG && rR > rB) ? 0 : (rB > rG ? 2 : 1);
    box.flags = uint8_t((box.flags & kLeaf) | channel);
}

// Appends a leaf and queues it. The node number is its place in q.nodes, which the tree links and
// the heap both use.
void addGifBox(TGifQuantizer& q, int first, int end)
{
    const int node = q.nodeCount++;
    TGifBox& box = q.nodes[node];
    box = TGifBox();
    box.flags = kLeaf;
    box.first = first;
    box.end = end;
    measureGifBox(q, box);
    heapPush(q, box.priority, node);
}

void partitionAroundPivot(TGifQuantizer& q, int channel, int lo, int hi, int& l, int& h, uint8_t& pivot)
{
    uint8_t* px = q.pixels.data();
    swapPixels(px + size_t(lo) * 4, px + size_t(lo + (hi - lo) / 2) * 4);
    pivot = px[size_t(lo) * 4 + channel];
    int lower = lo;
    int upper = hi;
    // Between rounds [lo, lower) is below the pivot, [lower, i) equal, [i, upper) unread and
    // [upper, hi) above. Values 3 9 5 5 1 have pivot 5 and end as 1 3 5 5 9 with l = 2 and h = 4.
    int i = lo + 1;
    while (i < upper) {
        const uint8_t v = px[size_t(i) * 4 + channel];
        if (v < pivot) {
            swapPixels(px + size_t(lower) * 4, px + size_t(i) * 4);
            ++lower;
            ++i;
        } else if (v > pivot) {
            // The pixel swapped in from the end has not been looked at yet, so i stays.
            --upper;
            swapPixels(px + size_t(upper) * 4, px + size_t(i) * 4);
        } else {
            ++i;
        }
    }
    l = lower;
    h = upper;
}

// Narrows [lo, hi) around the middle position as quickselect does, but cuts only between different
// values, so equal values never land on both sides. When the middle falls in a run of equal
// values, the nearer end of the run is taken unless that would leave a side empty. Values 1 1 1 9
// give target 2 and run [0, 3), so the result is 3 with split value 2.
int selectMedian(TGifQuantizer& q, int channel, int first, int end, uint8_t& splitValue)
{
    const int target = first + (end - first) / 2;
    int lo = first;
    int hi = end;
    while (lo < hi - 1) {
        int l = 0;
        int h = 0;
        uint8_t v = 0;
        partitionAroundPivot(q, channel, lo, hi, l, h, v);
        splitValue = v;
        if (target < l) {
            hi = l;
            continue;
        }
        lo = h;
        if (target < h) {
            if ((l != first && h - target >= target - l) || h == end)
                return l;
            // v is below 255 here: something above it lies past h.
            splitValue = uint8_t(v + 1);
            return h;
        }
    }
    splitValue = q.pixels[size_t(lo) * 4 + channel];
    return target;
}

// Expects a node already popped from the heap, with a priority above 0 so that both halves get
// pixels. The node turns from leaf to inner node, and only its children are in the heap
// afterwards.
void splitGifBox(TGifQuantizer& q, int node)
{
    const int channel = q.nodes[node].flags & 0x7F;
    const int first = q.nodes[node].first;
    const int end = q.nodes[node].end;
    uint8_t splitValue = 0;
    const int s = selectMedian(q, channel, first, end, splitValue);
    const int left = q.nodeCount;
    addGifBox(q, first, s);
    addGifBox(q, s, end);
    TGifBox& box = q.nodes[node];
    box.flags = uint8_t(channel);
    box.splitValue = splitValue;
    box.left = uint16_t(left);
    box.right = uint16_t(left + 1);
}

bool buildGifColorTable(const uint8_t* previous, const uint8_t* pixels, int width, int height, int depth,
                        TGifQuantizer& out, bool reserveTransparent)
{
    out.table = TGifColorTable();
    out.firstEntry = reserveTransparent ? 1 : 0;
    out.table.depth = std::clamp(depth, 1, 8);
    out.nodeCount = 0;
    out.heapSize = 0;
    const size_t count = size_t(std::max(0, width)) * size_t(std::max(0, height));
    try {
        out.pixels.resize(count * 4);
    } catch (const std::bad_alloc&) {
        out.pixels.clear();
        return false;
    }
    size_t n = count;
    if (previous) {
        n = 0;
        for (size_t i = 0; i < count; ++i)
            if (!sameColour(pixels + i * 4, previous + i * 4))
                std::memcpy(out.pixels.data() + 4 * n++, pixels + i * 4, 4);
    } else if (count) {
        std::memcpy(out.pixels.data(), pixels, count * 4);
    }
    // The root is node 0, where every search starts. It is added even when no pixel takes part, so
    // the heap is never empty below.
    addGifBox(out, 0, int(n));
    // Depth 8 without a reserved entry gives 256 leaves and 511 nodes, within kGifMaxNodes. Depth
    // 1 with one gives a single box, so the whole frame shares one mean colour.
    const int boxes = (1 << out.table.depth) - out.firstEntry;
    while (out.heapSize < boxes && out.heapPriority[1] > 0)
        splitGifBox(out, heapPop(out));
    // Only leaves remain in the heap, and their heap position decides their entry number.
    for (int k = 1; k <= out.heapSize; ++k) {
        TGifBox& box = out.nodes[out.heapNode[k]];
        const int entry = k - 1 + out.firstEntry;
        box.colourIndex = uint8_t(entry);
        const int64_t m = box.end - box.first;
        if (m <= 0)
            continue;
        int64_t sum[3] = {0, 0, 0};
        const uint8_t* p = out.pixels.data() + size_t(box.first) * 4;
        for (int64_t i = 0; i < m; ++i, p += 4)
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
        // Adding m / 2 rounds the mean to nearest: 10 and 13 give (23 + 1) / 2 = 12.
        for (int c = 0; c < 3; ++c)
            out.table.entries[entry][c] = uint8_t((sum[c] + m / 2) / m);
    }
    return true;
}

int findNearestGifColor(const TGifQuantizer& quantizer, const uint8_t* colour)
{
    int best = kStartBest;
    int answer = quantizer.firstEntry;
    if (quantizer.nodeCount > 0)
        searchNearest(quantizer, 0, colour, best, answer);
    return answer;
}

void mapToGifColors(const uint8_t* previous, const uint8_t* pixels, uint8_t* out, int width, int height,
                    const TGifQuantizer& quantizer)
{
    const size_t count = size_t(std::max(0, width)) * size_t(std::max(0, height));
    auto cache = std::make_unique<CNearestCache>(quantizer);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels + i * 4;
        uint8_t* o = out + i * 4;
        // Index 0 means "leave as is" here, so a previous frame calls for a table built with entry
        // 0 reserved.
        if (previous && sameColour(p, previous + i * 4)) {
            // out may be the previous frame itself.
            std::memmove(o, previous + i * 4, 3);
            o[3] = 0;
        } else {
            putEntry(quantizer, cache->find(p), o);
        }
    }
}

void diffuseToGifColors(const uint8_t* previous, const uint8_t* pixels, uint8_t* out, int width, int height,
                        const TGifQuantizer& quantizer)
{
    const int64_t count = int64_t(std::max(0, width)) * int64_t(std::max(0, height));
    // Errors are kept in 1/256 of a colour level so that small shares survive the integer
    // divisions.
    std::vector<int> error(size_t(count) * 3, 0);
    const int64_t offsets[4] = {1, int64_t(width) - 1, width, int64_t(width) + 1};
    for (int64_t p = 0; p < count; ++p) {
        int v[3];
        uint8_t wanted[3];
        for (int c = 0; c < 3; ++c) {
            // Limits the carried error to 256 levels either way, so it cannot build up without
            // bound where the table has no close colour.
            const int e = std::clamp(error[size_t(p) * 3 + c], -65536, 65536);
            v[c] = pixels[p * 4 + c] * 256 + e;
            wanted[c] = uint8_t(std::clamp((v[c] + 127) / 256, 0, 255));
        }
        uint8_t* o = out + p * 4;
        // The colour compared already includes the carried error, so a pixel unchanged in the
        // source may still be redrawn. A match passes no error on.
        if (previous && sameColour(wanted, previous + p * 4)) {
            std::memcpy(o, wanted, 3);
            o[3] = 0;
            continue;
        }
        const int k = findNearestGifColor(quantizer, wanted);
        putEntry(quantizer, k, o);
        for (int c = 0; c < 3; ++c) {
            // Measured from the unclamped value, so the part cut off at 0 or 255 is passed on as
            // well.
            const int e = v[c] - quantizer.table.entries[k][c] * 256;
            const int shares[4] = {3 * e * 2 / 16, 3 * e / 16, e / 4, e / 16};
            // Drops shares that fall below the last row.
            for (int j = 0; j < 4; ++j)
                if (p + offsets[j] < count)
                    error[size_t(p + offsets[j]) * 3 + c] += shares[j];
        }
    }
}

} // namespace vemo
