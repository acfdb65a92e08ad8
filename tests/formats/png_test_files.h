// Builders of PNG bytes for the PNG tests: chunks with zlib's CRC, headers,
// animation chunks, and image data packed, filtered and interlaced here
// independently of the code under test.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pngtest {

inline std::string be32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline std::string be16(uint32_t v)
{
    return std::string{char(v >> 8), char(v)};
}

inline std::string signature()
{
    return std::string("\x89PNG\r\n\x1a\n", 8);
}

// A chunk with its CRC; crcDelta spoils the CRC when not 0.
inline std::string chunk(const std::string& type, const std::string& payload, uint32_t crcDelta = 0)
{
    const std::string body = type + payload;
    const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    return be32(uint32_t(payload.size())) + body + be32(crc + crcDelta);
}

inline std::string ihdr(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0,
                        int compression = 0, int filter = 0)
{
    return chunk("IHDR", be32(w) + be32(h) + std::string{char(depth), char(colorType), char(compression),
                                                         char(filter), char(interlace)});
}

inline std::string iend()
{
    return chunk("IEND", "");
}

inline std::string actl(uint32_t frames, uint32_t plays)
{
    return chunk("acTL", be32(frames) + be32(plays));
}

inline std::string fctl(uint32_t seq, uint32_t w, uint32_t h, uint32_t x, uint32_t y, int num,
                        int den, int dispose = 0, int blend = 0)
{
    return chunk("fcTL", be32(seq) + be32(w) + be32(h) + be32(x) + be32(y) + be16(num) + be16(den)
                             + std::string{char(dispose), char(blend)});
}

inline std::string fdat(uint32_t seq, const std::string& data)
{
    return chunk("fdAT", be32(seq) + data);
}

inline std::string deflate(const std::string& raw, int level = 6)
{
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), level);
    out.resize(n);
    return out;
}

// An image as samples: channels per pixel in file order, each < 2^depth.
struct TSamples {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 1;
    int depth = 8;
    std::vector<uint16_t> v; // width x height x channels

    uint16_t at(uint32_t x, uint32_t y, int c) const { return v[(size_t(y) * width + x) * channels + c]; }
};

// A reproducible pattern of samples.
inline TSamples pattern(uint32_t w, uint32_t h, int channels, int depth, uint32_t seed = 1)
{
    TSamples s;
    s.width = w;
    s.height = h;
    s.channels = channels;
    s.depth = depth;
    s.v.resize(size_t(w) * h * channels);
    uint32_t x = seed * 2654435761u + 12345;
    const uint32_t mask = depth == 16 ? 0xFFFF : (1u << depth) - 1;
    for (auto& e : s.v) {
        x = x * 1103515245u + 12345u;
        e = uint16_t((x >> 9) & mask);
    }
    return s;
}

// Packs one row of pixels (x0, x0 + dx, ...) into file bytes.
inline std::string packRow(const TSamples& s, uint32_t y, uint32_t x0, uint32_t dx)
{
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (uint32_t x = x0; x < s.width; x += dx)
        for (int c = 0; c < s.channels; ++c) {
            const uint32_t v = s.at(x, y, c);
            if (s.depth == 16) {
                out += be16(v);
            } else if (s.depth == 8) {
                out += char(v);
            } else {
                acc = (acc << s.depth) | v;
                bits += s.depth;
                if (bits == 8) {
                    out += char(acc);
                    acc = 0;
                    bits = 0;
                }
            }
        }
    if (bits > 0)
        out += char(acc << (8 - bits));
    return out;
}

inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Filters one row against the previous raw row (empty for the first).
inline std::string filterRow(const std::string& row, const std::string& prior, int bpp, int type)
{
    std::string out(1, char(type));
    for (size_t i = 0; i < row.size(); ++i) {
        const int x = uint8_t(row[i]);
        const int a = i >= size_t(bpp) ? uint8_t(row[i - bpp]) : 0;
        const int b = prior.empty() ? 0 : uint8_t(prior[i]);
        const int c = (!prior.empty() && i >= size_t(bpp)) ? uint8_t(prior[i - bpp]) : 0;
        int p = 0;
        switch (type) {
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) / 2; break;
        case 4: p = paeth(a, b, c); break;
        default: p = 0; break;
        }
        out += char(uint8_t(x - p));
    }
    return out;
}

// The inflated image data: filterType 0..4 for every row, or -1 to cycle
// through all five. Interlace 1 gives the seven Adam7 passes.
inline std::string imageData(const TSamples& s, int filterType = 0, int interlace = 0)
{
    const int bpp = std::max(1, s.channels * s.depth / 8);
    struct P { uint32_t x0, y0, dx, dy; };
    const P adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const P whole[1] = {{0, 0, 1, 1}};
    const P* passes = interlace ? adam7 : whole;
    const int n = interlace ? 7 : 1;
    std::string out;
    int k = 0;
    for (int p = 0; p < n; ++p) {
        if (passes[p].x0 >= s.width || passes[p].y0 >= s.height)
            continue;
        std::string prior;
        for (uint32_t y = passes[p].y0; y < s.height; y += passes[p].dy) {
            const std::string row = packRow(s, y, passes[p].x0, passes[p].dx);
            const int type = filterType < 0 ? (k++ % 5) : filterType;
            out += filterRow(row, prior, bpp, type);
            prior = row;
        }
    }
    return out;
}

// A whole PNG: header, extra chunks, the data as one IDAT, IEND.
inline std::string pngFile(const TSamples& s, int colorType, const std::string& extra = "",
                           int filterType = 0, int interlace = 0)
{
    return signature() + ihdr(s.width, s.height, s.depth, colorType, interlace) + extra
           + chunk("IDAT", deflate(imageData(s, filterType, interlace))) + iend();
}

struct TChunk {
    std::string type;
    std::string payload;
    bool crcOk = false;
};

inline uint32_t load32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16
           | uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

// The chunks of a whole file after its signature; stops at the first chunk
// that does not fit.
inline std::vector<TChunk> chunks(const std::string& file)
{
    std::vector<TChunk> out;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t n = load32(file, at);
        if (n > file.size() - at - 12)
            break;
        TChunk c;
        c.type = file.substr(at + 4, 4);
        c.payload = file.substr(at + 8, n);
        const std::string body = file.substr(at + 4, 4 + size_t(n));
        c.crcOk = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())))
                  == load32(file, at + 8 + n);
        out.push_back(c);
        at += 12 + size_t(n);
    }
    return out;
}

} // namespace pngtest
