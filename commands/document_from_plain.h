// New documents from one plain 8-bit or 1-bit image: the canvas takes the
// image's size and one layer of the image's depth holds its pixels exactly.
// The 32-bit form is initDocumentFromImage32 (commands/document_image_files.h).
#pragma once

namespace vemo {

class CCanvasCore;
class CImage1;
class CImage8;

// The canvas's document emptied to the image's size with one 8-bit (1-bit)
// layer holding the image's values, its history emptied. False, with the
// document as initDocument left it, for an image without area or when the
// layer cannot be made or filled.
[[nodiscard]] bool initDocumentFromImage8(CCanvasCore& canvas, const CImage8& image);
[[nodiscard]] bool initDocumentFromImage1(CCanvasCore& canvas, const CImage1& image);

} // namespace vemo
