#include "ui/canvas/curve_icons.h"

#include "canvas/view_overlay.h"
#include "core/ui_utils.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstring>

void setCurveIcons(vemo::CViewOverlay& painter)
{
    const char* const files[4] = {":/images/curve_rotate.svg", ":/images/curve_flip_v.svg",
                                  ":/images/curve_flip_h.svg", ":/images/curve_close.svg"};
    const int side = vemo::scaleUi(20);
    for (int i = 0; i < 4; ++i) {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        {
            QPainter p(&picture);
            QIcon(QString::fromLatin1(files[i])).paint(&p, 0, 0, side, side);
        }
        vemo::CImage32 image;
        if (!image.resize(side, side))
            continue;
        // Both hold a pixel as 0xAARRGGBB in a 32-bit word.
        for (int y = 0; y < side; ++y)
            std::memcpy(image.pixelAddress(0, y), picture.constScanLine(y), size_t(side) * 4);
        painter.setCurveIcon(i, image);
    }
}
