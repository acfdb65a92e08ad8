/*
 * Paints the interface's icon files at a given pixel size and hands them to the overlay painter,
 * which receives each under its index. Both setters work through pictureOnWhite and reuse one
 * image buffer for their whole loop. An icon whose image cannot be had is skipped, and the loop
 * goes on with the next.
 */
#include "ui/canvas/curve_icons.h"

#include "canvas/view_overlay.h"
#include "core/ui_utils.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstring>

bool pictureOnWhite(const char* file, int side, vemo::CImage32& image)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        // The painter has its own scope so that it has ended before the pixels are read below.
        QPainter p(&picture);
        QIcon(QString::fromLatin1(file)).paint(&p, 0, 0, side, side);
    }
    // The copy writes side * 4 bytes a row, 80 for a side of 20, so the image must have its size
    // first.
    if (!image.resize(side, side))
        return false;
    // Both hold a pixel as 0xAARRGGBB in a 32-bit word.
    for (int y = 0; y < side; ++y)
        std::memcpy(image.pixelAddress(0, y), picture.constScanLine(y), size_t(side) * 4);
    return true;
}

void setCurveIcons(vemo::CViewOverlay& painter)
{
    // The position in this list is the index the painter gets, so the order matters.
    const char* const files[4] = {":/images/curve_rotate.svg", ":/images/curve_flip_v.svg",
                                  ":/images/curve_flip_h.svg", ":/images/curve_close.svg"};
    vemo::CImage32 image;
    for (int i = 0; i < 4; ++i)
        if (pictureOnWhite(files[i], vemo::scaleUi(20), image))
            painter.setCurveIcon(i, image);
}

void setMaterialIcons(vemo::CViewOverlay& painter)
{
    const char* const files[5] = {":/images/material_op_rot.svg", ":/images/material_op_up.svg",
                                  ":/images/material_op_down.svg", ":/images/material_op_delete.svg",
                                  ":/images/material_op_prop.svg"};
    // The panel places its icons 30 pixels apart, whatever the interface scale.
    vemo::CImage32 image;
    for (int i = 0; i < 5; ++i)
        if (pictureOnWhite(files[i], 30, image))
            painter.setIcon(i, image);
}
