// Images of every depth to and from the system clipboard (its main mode,
// never the selection), and what the clipboard holds.
//
// Colour images travel as 32-bit ARGB with straight alpha, which Qt offers
// to other programs as PNG with its alpha. 8-bit and 1-bit masks go as a
// grey or black-and-white image (a covered pixel is black) and, beside it,
// as a private type that keeps their depth, preferred when pasting: through
// a PNG they would come back as colour. Whatever comes from the clipboard
// is read as hostile: the private type is taken only when its size fields
// match its length.
#pragma once

#include "image/tile_image.h"

#include <QtGui/QImage>

namespace vemo {

class CImage1;
class CImage8;
class CImage32;

// The private types of the masks.
inline constexpr const char* kClipboardMask8Type = "application/x-marrowlark-mask8";
inline constexpr const char* kClipboardMask1Type = "application/x-marrowlark-mask1";

// False when there is no clipboard (no application); otherwise the image is
// on the clipboard.
bool copyTileImageToClipboard(const CImageTile32& image);
bool copyTileImage8ToClipboard(const CImageTile8& image);
bool copyTileImage1ToClipboard(const CImageTile1& image);
// Plain images, through a tile image of the same size; false for null.
bool copyImageToClipboard(const CImage32* image);
bool copyImage8ToClipboard(const CImage8* image);

bool clipboardHasImage();
bool clipboardHasText();

// The clipboard's image into the image of its depth (32, 8 or 1, set in
// depth): a private mask type first, then the image by its depth (32-bit
// formats as straight-alpha ARGB, premultiplied ones converted; 1-bit ones
// inverted; any other as grey, 255 minus the luma of each colour). False,
// and nothing touched, when the clipboard holds no image, and false when the
// copy failed (no memory for the size).
bool pasteClipboardImage(CImageTile32& image32, CImageTile8& image8, CImageTile1& image1,
                         int& depth);
// The same into a 32-bit image: masks are drawn in white.
bool pasteClipboardImage32(CImageTile32& image32, int& depth);
// pasteClipboardImage32's picture as a 32-bit ARGB QImage, no resolution
// set; null when the clipboard holds none or it cannot be had.
QImage clipboardImageArgb();

} // namespace vemo
