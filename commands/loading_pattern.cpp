/*
 * Draws a frame of the pulse from the time alone, so no state is kept between frames; the Qt
 * version copies that frame row by row as straight alpha and premultiplies it last.
 */
#include "commands/loading_pattern.h"

#include "blend/pixel_blend32.h"
#include "draw/circle_fill.h"
#include "image/image32.h"

#include <cstring>

namespace vemo {

void drawLoadingPattern(CImage32& image, int64_t n)
{
    image.fill(0);
    // The second modulo folds a negative n into 0 to 799, so -100 gives 700.
    const int64_t phase = ((n % 800) + 800) % 800;
    const double x = double(phase) / 800.0;
    // b falls as the circle grows: at n = 400 it is 127, and in an image 100 wide the radius is
    // 24.
    const unsigned b = unsigned((1.0 - x) * 255.0);
    uint32_t colour = 0xFF606060u;
    pixelBlend32Normal(colour, 0xFFFFFFFFu, b);
    TDabPaint32 paint;
    paint.value = colour;
    paint.opacity = uint8_t(b);
    paint.antialias = 1;
    paint.subdivisions = 5;
    paint.overMode = 1;
    const double radius = image.width * 0.48 * x;
    if (radius > 0.0)
        (void)fillCircleAAImage32(paint, image, TDabPoint(image.width / 2.0, image.height / 2.0, radius));
}

QImage loadingPatternImage(int side, int64_t n)
{
    CImage32 frame;
    if (side < 1 || !frame.resize(side, side))
        return QImage();
    drawLoadingPattern(frame, n);
    QImage image(side, side, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < side; ++y)
        std::memcpy(image.scanLine(y), frame.pixelPtrConst(0, y), size_t(side) * 4);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace vemo
