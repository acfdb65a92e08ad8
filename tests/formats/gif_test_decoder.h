// A small GIF89a reader for the tests: the blocks of a file as the format
// lays them out, and each image's LZW data decoded to its index bytes, so
// that tests can look at indexes and control bytes, which a picture
// decoder hides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

struct TFrame {
    int64_t controlPosition = -1; // offset of the 0x21 0xF9 block
    uint8_t controlPacked = 0;
    int delay = 0;
    int width = 0;
    int height = 0;
    int localDepth = 0; // 0 without a local table
    std::vector<uint8_t> indexes;
    bool sawClearAfterFull = false; // a clear code came when the table was full
};

struct TFile {
    bool ok = false;
    std::string error;
    int screenWidth = 0;
    int screenHeight = 0;
    bool loops = false;
    int loopCount = -1;
    std::vector<TFrame> frames;
};

inline int u16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// Classic LZW decoding of the concatenated sub-blocks.
inline bool decodeLzw(const std::vector<uint8_t>& data, int minSize, size_t pixels, TFrame& frame)
{
    const int clear = 1 << minSize;
    const int endCode = clear + 1;
    int size = minSize + 1;
    int next = endCode + 1;
    std::vector<int> prefix(4096, -1);
    std::vector<uint8_t> suffix(4096, 0);
    for (int i = 0; i < clear; ++i)
        suffix[size_t(i)] = uint8_t(i);
    int previous = -1;
    size_t bitPos = 0;
    std::vector<uint8_t> stack;
    auto first = [&](int code) {
        while (prefix[size_t(code)] >= 0)
            code = prefix[size_t(code)];
        return suffix[size_t(code)];
    };
    for (;;) {
        if (bitPos + size_t(size) > data.size() * 8)
            return false;
        int code = 0;
        for (int i = 0; i < size; ++i, ++bitPos)
            code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << i;
        if (code == clear) {
            // Readers take the code after a clear as a pixel: a clear after
            // the last one makes the image too long for them.
            if (frame.indexes.size() >= pixels)
                return false;
            if (next >= 4095)
                frame.sawClearAfterFull = true;
            size = minSize + 1;
            next = endCode + 1;
            previous = -1;
            continue;
        }
        if (code == endCode)
            return frame.indexes.size() == pixels;
        if (code > next || (previous < 0 && code >= clear))
            return false;
        if (previous >= 0 && next < 4096) {
            prefix[size_t(next)] = previous;
            suffix[size_t(next)] = code == next ? first(previous) : first(code);
            ++next;
            if (next == (1 << size) && size < 12)
                ++size;
        }
        stack.clear();
        for (int c = code; c >= 0; c = prefix[size_t(c)])
            stack.push_back(suffix[size_t(c)]);
        frame.indexes.insert(frame.indexes.end(), stack.rbegin(), stack.rend());
        previous = code;
    }
}

inline TFile parse(const std::vector<uint8_t>& b)
{
    TFile f;
    auto fail = [&](const char* why) {
        f.error = why;
        return f;
    };
    if (b.size() < 13 || std::string(b.begin(), b.begin() + 6) != "GIF89a")
        return fail("header");
    f.screenWidth = u16(b, 6);
    f.screenHeight = u16(b, 8);
    size_t at = 13;
    if (b[10] & 0x80)
        at += size_t(3) << ((b[10] & 7) + 1);
    TFrame pending;
    for (;;) {
        if (at >= b.size())
            return fail("no trailer");
        const uint8_t kind = b[at];
        if (kind == 0x3B) {
            f.ok = true;
            return f;
        }
        if (kind == 0x21 && at + 2 < b.size()) {
            const uint8_t label = b[at + 1];
            if (label == 0xF9) {
                pending.controlPosition = int64_t(at);
                pending.controlPacked = b[at + 3];
                pending.delay = u16(b, at + 4);
            } else if (label == 0xFF && std::string(b.begin() + at + 3, b.begin() + at + 14) == "NETSCAPE2.0") {
                f.loops = true;
                f.loopCount = u16(b, at + 16);
            }
            at += 2;
            while (at < b.size() && b[at] != 0)
                at += size_t(b[at]) + 1;
            ++at;
            continue;
        }
        if (kind != 0x2C || at + 10 > b.size())
            return fail("block");
        TFrame frame = pending;
        pending = TFrame();
        frame.width = u16(b, at + 5);
        frame.height = u16(b, at + 7);
        const uint8_t packed = b[at + 9];
        at += 10;
        if (packed & 0x80) {
            frame.localDepth = (packed & 7) + 1;
            at += size_t(3) << frame.localDepth;
        }
        if (at >= b.size())
            return fail("image");
        const int minSize = b[at++];
        std::vector<uint8_t> data;
        while (at < b.size() && b[at] != 0) {
            const size_t n = b[at];
            if (at + 1 + n > b.size())
                return fail("sub-block");
            data.insert(data.end(), b.begin() + at + 1, b.begin() + at + 1 + n);
            at += n + 1;
        }
        ++at;
        if (!decodeLzw(data, minSize, size_t(frame.width) * size_t(frame.height), frame))
            return fail("lzw");
        f.frames.push_back(std::move(frame));
    }
}

} // namespace giftest
