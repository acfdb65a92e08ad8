#include "image/tile_rows.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

bool fromImage(CImageTile<CImage32, 128>& im, const CImage32& src)
{
    if (!im.resize(src.width, src.height))
        return false;
    // Every tile is absent with fill value 0, so the loaded rows are zeros and
    // or-ing the source in copies it; blank segments then stay absent.
    TBlendParam32 p;
    p.op = kBlendOr;
    uint32_t* row = im.getLine(0, 0);
    if (!row && im.hasScratchRows())
        return false; // the rows would all be skipped
    for (int y = 0; y < src.height; ++y) {
        if (!im.readLine(row, 0, y, src.width))
            continue;
        blendSpanColor32To32(p, src.getLine(0, y), 0, row, 0, src.width);
        im.writeLine(row, 0, y, src.width);
    }
    return true;
}

namespace tile_rows_detail {

#ifdef VEMO_AVX2_BUILD
VEMO_AVX2_BEGIN
namespace {

// Plain functions rather than lambdas: gcc's target option reaches
// functions, and a lambda left without it would pass vectors by memory.
inline __m256i rowMoveGet(const char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void rowMovePut(char* to, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
}

inline void rowMoveStream(char* to, __m256i v)
{
    _mm256_stream_si256(reinterpret_cast<__m256i*>(to), v);
}

// The row copy of 32-byte moves, each stored through put.
template <void (*Put)(char*, __m256i)>
inline void copyRowPiecesWith(char* to, size_t bytes, const char* p1, size_t b1, const char* p2)
{
    size_t k = 0;
    for (; k + 64 <= b1; k += 64) {
        const __m256i a = rowMoveGet(p1 + k), b = rowMoveGet(p1 + k + 32);
        Put(to + k, a);
        Put(to + k + 32, b);
    }
    for (; k + 32 <= b1; k += 32)
        Put(to + k, rowMoveGet(p1 + k));
    if (k < b1) {
        // The move across the joint, from the 32 bytes that end piece 1 and
        // the 32 that start piece 2 (each piece lies in a row of `bytes`).
        alignas(32) char joint[64];
        rowMovePut(joint, rowMoveGet(p1 + b1 - 32));
        rowMovePut(joint + 32, rowMoveGet(p2));
        Put(to + k, rowMoveGet(joint + 32 - (b1 - k)));
        k += 32;
    }
    const char* q = p2 - b1;
    for (; k < bytes && (k & 63) != 0; k += 32)
        Put(to + k, rowMoveGet(q + k));
    for (; k < bytes; k += 64) {
        const __m256i a = rowMoveGet(q + k), b = rowMoveGet(q + k + 32);
        Put(to + k, a);
        Put(to + k + 32, b);
    }
}

} // namespace

void copyRowPiecesAvx2(char* to, size_t bytes, const char* p1, size_t b1, const char* p2)
{
    copyRowPiecesWith<rowMovePut>(to, bytes, p1, b1, p2);
}

void copyRowPiecesStreamAvx2(char* to, size_t bytes, const char* p1, size_t b1, const char* p2)
{
    if ((reinterpret_cast<uintptr_t>(to) & 31) != 0) {
        copyRowPiecesWith<rowMovePut>(to, bytes, p1, b1, p2);
        return;
    }
    copyRowPiecesWith<rowMoveStream>(to, bytes, p1, b1, p2);
}

void endStreamedCopy()
{
    _mm_sfence();
}
VEMO_AVX2_END
#else
void copyRowPiecesAvx2(char* to, size_t bytes, const char* p1, size_t b1, const char* p2)
{
    copyRowPieces(to, bytes, p1, b1, p2);
}

void copyRowPiecesStreamAvx2(char* to, size_t bytes, const char* p1, size_t b1, const char* p2)
{
    copyRowPieces(to, bytes, p1, b1, p2);
}

void endStreamedCopy() {}
#endif

TCopyRowPieces copyRowPiecesForThisProcessor(bool streaming)
{
    if (!cpuHasAvx2())
        return copyRowPieces;
    return streaming ? copyRowPiecesStreamAvx2 : copyRowPiecesAvx2;
}

} // namespace tile_rows_detail

} // namespace vemo
