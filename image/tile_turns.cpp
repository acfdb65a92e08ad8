/*
 * Turns tiled images by mirroring, flipping or rotating them, for five pixel types, along two
 * separate paths. Whole-image turns copy the image into a second one, empty or resize the first,
 * then write the pixels back one by one at positions worked out by a single mapping function.
 * Rectangle turns work in place through a buffer of one row or column, after the rectangle is cut
 * to the image. The public functions at the end only pick a pixel type, a turn and a path. None of
 * them returns a result, and the progress callback's answer is dropped, so it cannot stop a turn
 * halfway.
 */
#include "image/tile_turns.h"

#include "image/tile_copy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vemo {

namespace {

// Mirror swaps left and right, Flip swaps top and bottom, and Half does both. Left is a quarter
// turn counterclockwise and Right a quarter turn clockwise, so each undoes the other.
enum class TTurn { Mirror, Flip, Half, Left, Right };

// Quarter turns swap width and height, so they need a new grid; the other turns keep the size.
bool isQuarter(TTurn turn) { return turn == TTurn::Left || turn == TTurn::Right; }

// Maps source pixel (x, y) to its place in the result. w and h are the size of the source, not of
// the result, which is h by w after a quarter turn. With w = 4 and h = 3, the top right pixel (3,
// 0) goes to (0, 0) for Left and to (2, 3) for Right, the bottom right corner of the 3 by 4
// result. A source position inside w by h always lands inside the result.
void turnedPosition(TTurn turn, int w, int h, int x, int y, int& tx, int& ty)
{
    switch (turn) {
    case TTurn::Mirror: tx = w - 1 - x; ty = y; break;
    case TTurn::Flip: tx = x; ty = h - 1 - y; break;
    case TTurn::Half: tx = w - 1 - x; ty = h - 1 - y; break;
    case TTurn::Left: tx = y; ty = w - 1 - x; break;
    case TTurn::Right: tx = h - 1 - y; ty = x; break;
    }
}

// Leaves the turned pixels in image and the unturned original in temporary, which is only read
// once the copy is made. The two must be different objects, since image is emptied before
// temporary is read back.
template <class T>
void turnFrom(CImageTile<T, 128>& image, CImageTile<T, 128>& temporary, TTurn turn,
              TProgressFunc progress)
{
    // Taken before the resize below, because the mapping needs the source size after image.width
    // and image.height have changed.
    const int w = image.width, h = image.height;
    // Without a complete copy nothing may be cleared: the image stays.
    if (!copyFrom(temporary, image) || temporary.width != w || temporary.height != h)
        return;
    if (isQuarter(turn)) {
        if (!image.resize(h, w)) {
            // The grid for the new size cannot be had: the pixels go back.
            const auto fill = image.defaultFill;
            (void)image.resize(w, h);
            // The fill is read before the second resize and put back after it, so the restored
            // image does not depend on what resize does to that field. It is set before clear and
            // before the grid is copied back from the complete copy checked above.
            image.defaultFill = fill;
            image.clear();
            (void)image.copyGridFrom(temporary);
            return;
        }
    } else {
        image.clear();
    }
    // Tiles cannot be moved whole, because the image size need not be a multiple of the tile side.
    // At width 300 a mirror sends columns 0 to 127 to 172 to 299, which straddle two tiles.
    constexpr int n = CImageTile<T, 128>::kTileSize;
    for (int r = 0; r < temporary.rows; ++r) {
        for (int c = 0; c < temporary.cols; ++c) {
            const T* tile = temporary.tile(c, r);
            const auto fill = temporary.fillValue(c, r);
            // A cell with no tile and a zero fill is skipped, so its target pixels keep what the
            // clear or the resize above left there. A cell with no tile but another fill still has
            // to be written out.
            if (!tile && fill == 0)
                continue;
            // Tiles at the right and bottom edges can reach past the image. At width 300 the third
            // tile covers 256 to 383 but the loop stops at 300; mirroring x = 300 would give -1.
            const int x1 = std::min(w, (c + 1) * n), y1 = std::min(h, (r + 1) * n);
            for (int y = r * n; y < y1; ++y)
                for (int x = c * n; x < x1; ++x) {
                    int tx = 0, ty = 0;
                    turnedPosition(turn, w, h, x, y, tx, ty);
                    image.setPixel(tx, ty, tile ? temporary.getPixel(x, y) : fill);
                }
        }
        (void)reportProgressCount(progress, r, temporary.rows);
    }
}

template <class T>
void turn(CImageTile<T, 128>& image, TTurn how, TProgressFunc progress)
{
    // Holds a full copy of the image for the length of the turn and is freed on return.
    CImageTile<T, 128> temporary;
    turnFrom(image, temporary, how, progress);
}

// rect within the image; empty when they do not meet.
template <class T>
TRect clipToImage(const CImageTile<T, 128>& image, const TRect& rect)
{
    // The edges are compared in 64 bits and cut to the image before they are narrowed to int. For
    // a rect at x = -10 with width 50 on an image 30 wide, x0 is 0 and x1 is 30.
    const int64_t x0 = std::max<int64_t>(rect.x, 0), y0 = std::max<int64_t>(rect.y, 0);
    const int64_t x1 = std::min<int64_t>(rect.right64(), image.width);
    const int64_t y1 = std::min<int64_t>(rect.bottom64(), image.height);
    if (rect.width <= 0 || rect.height <= 0 || x1 <= x0 || y1 <= y0)
        return TRect();
    return TRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

// Turns the rectangle upside down one column at a time; pixels outside it are not touched.
template <class T>
void flipRect(CImageTile<T, 128>& image, const TRect& rect, TProgressFunc progress)
{
    const TRect r = clipToImage(image, rect);
    // Testing one side is enough, since the clipped rectangle is either empty or positive both
    // ways.
    if (r.width <= 0)
        return;
    // Allocated before any pixel changes and reused for every column.
    std::vector<typename CImageTile<T, 128>::Pixel> column(size_t(r.height));
    for (int x = r.x; x < r.right(); ++x) {
        // The whole column is read before any of it is written, since source and target are the
        // same pixels; otherwise the second half would read values already replaced.
        for (int j = 0; j < r.height; ++j)
            column[size_t(j)] = image.getPixel(x, r.y + j);
        // With r.y = 10 and a height of 3, the value from row 10 goes to row 12, row 11 stays, and
        // row 12 goes to row 10.
        for (int k = 0; k < r.height; ++k)
            image.setPixel(x, r.y + r.height - 1 - k, column[size_t(k)]);
        (void)reportProgressRatio(progress, x - r.x, r.width);
    }
}

// The same method as flipRect with the axes exchanged: it buffers one row, writes it back
// reversed, and reports progress per row.
template <class T>
void mirrorRect(CImageTile<T, 128>& image, const TRect& rect, TProgressFunc progress)
{
    const TRect r = clipToImage(image, rect);
    if (r.height <= 0)
        return;
    std::vector<typename CImageTile<T, 128>::Pixel> row(size_t(r.width));
    for (int y = r.y; y < r.bottom(); ++y) {
        for (int j = 0; j < r.width; ++j)
            row[size_t(j)] = image.getPixel(r.x + j, y);
        for (int k = 0; k < r.width; ++k)
            image.setPixel(r.x + r.width - 1 - k, y, row[size_t(k)]);
        (void)reportProgressRatio(progress, y - r.y, r.height);
    }
}

template <class T>
TRect whole(const CImageTile<T, 128>& image)
{
    return TRect(0, 0, image.width, image.height);
}

} // namespace

void mirrorTile1(CImageTile1& image, TProgressFunc progress) { turn(image, TTurn::Mirror, progress); }
void mirrorTile8(CImageTile8& image, TProgressFunc progress) { turn(image, TTurn::Mirror, progress); }
void mirrorTile16(CImageTile16& image, TProgressFunc progress) { turn(image, TTurn::Mirror, progress); }
void mirrorTile32(CImageTile32& image, TProgressFunc progress) { turn(image, TTurn::Mirror, progress); }
void mirrorTile64(CImageTile64& image, TProgressFunc progress) { turn(image, TTurn::Mirror, progress); }

void flipTile1(CImageTile1& image, TProgressFunc progress) { turn(image, TTurn::Flip, progress); }
void flipTile8(CImageTile8& image, TProgressFunc progress) { turn(image, TTurn::Flip, progress); }
void flipTile16(CImageTile16& image, TProgressFunc progress) { turn(image, TTurn::Flip, progress); }
void flipTile32(CImageTile32& image, TProgressFunc progress) { turn(image, TTurn::Flip, progress); }
void flipTile64(CImageTile64& image, TProgressFunc progress) { turn(image, TTurn::Flip, progress); }

void rotate180Tile1(CImageTile1& image, TProgressFunc progress) { turn(image, TTurn::Half, progress); }
void rotate180Tile8(CImageTile8& image, TProgressFunc progress) { turn(image, TTurn::Half, progress); }
void rotate180Tile16(CImageTile16& image, TProgressFunc progress) { turn(image, TTurn::Half, progress); }
void rotate180Tile32(CImageTile32& image, TProgressFunc progress) { turn(image, TTurn::Half, progress); }
void rotate180Tile64(CImageTile64& image, TProgressFunc progress) { turn(image, TTurn::Half, progress); }
// The From variants let the caller supply the second image. Its former content is replaced, and
// after a completed turn it holds the image as it was before.
void rotate180Tile1From(CImageTile1& image, CImageTile1& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Half, progress);
}
void rotate180Tile8From(CImageTile8& image, CImageTile8& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Half, progress);
}
void rotate180Tile16From(CImageTile16& image, CImageTile16& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Half, progress);
}
void rotate180Tile32From(CImageTile32& image, CImageTile32& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Half, progress);
}
void rotate180Tile64From(CImageTile64& image, CImageTile64& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Half, progress);
}

// After a quarter turn the image's width and height are exchanged, so sizes a caller read earlier
// no longer hold.
void rotateLeftTile1(CImageTile1& image, TProgressFunc progress) { turn(image, TTurn::Left, progress); }
void rotateLeftTile8(CImageTile8& image, TProgressFunc progress) { turn(image, TTurn::Left, progress); }
void rotateLeftTile16(CImageTile16& image, TProgressFunc progress) { turn(image, TTurn::Left, progress); }
void rotateLeftTile32(CImageTile32& image, TProgressFunc progress) { turn(image, TTurn::Left, progress); }
void rotateLeftTile64(CImageTile64& image, TProgressFunc progress) { turn(image, TTurn::Left, progress); }
void rotateLeftTile1From(CImageTile1& image, CImageTile1& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Left, progress);
}
void rotateLeftTile8From(CImageTile8& image, CImageTile8& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Left, progress);
}
void rotateLeftTile16From(CImageTile16& image, CImageTile16& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Left, progress);
}
void rotateLeftTile32From(CImageTile32& image, CImageTile32& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Left, progress);
}
void rotateLeftTile64From(CImageTile64& image, CImageTile64& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Left, progress);
}

void rotateRightTile1(CImageTile1& image, TProgressFunc progress) { turn(image, TTurn::Right, progress); }
void rotateRightTile8(CImageTile8& image, TProgressFunc progress) { turn(image, TTurn::Right, progress); }
void rotateRightTile16(CImageTile16& image, TProgressFunc progress) { turn(image, TTurn::Right, progress); }
void rotateRightTile32(CImageTile32& image, TProgressFunc progress) { turn(image, TTurn::Right, progress); }
void rotateRightTile64(CImageTile64& image, TProgressFunc progress) { turn(image, TTurn::Right, progress); }
void rotateRightTile1From(CImageTile1& image, CImageTile1& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Right, progress);
}
void rotateRightTile8From(CImageTile8& image, CImageTile8& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Right, progress);
}
void rotateRightTile16From(CImageTile16& image, CImageTile16& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Right, progress);
}
void rotateRightTile32From(CImageTile32& image, CImageTile32& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Right, progress);
}
void rotateRightTile64From(CImageTile64& image, CImageTile64& temporary, TProgressFunc progress)
{
    turnFrom(image, temporary, TTurn::Right, progress);
}

void flipRectTile1(CImageTile1& image, const TRect& rect, TProgressFunc progress) { flipRect(image, rect, progress); }
void flipRectTile8(CImageTile8& image, const TRect& rect, TProgressFunc progress) { flipRect(image, rect, progress); }
void flipRectTile16(CImageTile16& image, const TRect& rect, TProgressFunc progress) { flipRect(image, rect, progress); }
void flipRectTile32(CImageTile32& image, const TRect& rect, TProgressFunc progress) { flipRect(image, rect, progress); }
void flipRectTile64(CImageTile64& image, const TRect& rect, TProgressFunc progress) { flipRect(image, rect, progress); }
// Gives the same pixel order as flipTile1 but in place, with a buffer of one column instead of a
// second image.
void flipTile1Whole(CImageTile1& image, TProgressFunc progress) { flipRect(image, whole(image), progress); }
void flipTile8Whole(CImageTile8& image, TProgressFunc progress) { flipRect(image, whole(image), progress); }
void flipTile32Whole(CImageTile32& image, TProgressFunc progress) { flipRect(image, whole(image), progress); }
void flipTile64Whole(CImageTile64& image, TProgressFunc progress) { flipRect(image, whole(image), progress); }

void mirrorRectTile1(CImageTile1& image, const TRect& rect, TProgressFunc progress) { mirrorRect(image, rect, progress); }
void mirrorRectTile8(CImageTile8& image, const TRect& rect, TProgressFunc progress) { mirrorRect(image, rect, progress); }
void mirrorRectTile16(CImageTile16& image, const TRect& rect, TProgressFunc progress) { mirrorRect(image, rect, progress); }
void mirrorRectTile32(CImageTile32& image, const TRect& rect, TProgressFunc progress) { mirrorRect(image, rect, progress); }
void mirrorRectTile64(CImageTile64& image, const TRect& rect, TProgressFunc progress) { mirrorRect(image, rect, progress); }
void mirrorTile1Whole(CImageTile1& image, TProgressFunc progress) { mirrorRect(image, whole(image), progress); }
// Swaps left and right, so it matches the mirror functions here and not the flip ones, which swap
// top and bottom.
void flipHorizontalFull(CImageTile8& image, TProgressFunc progress) { mirrorRect(image, whole(image), progress); }

} // namespace vemo
