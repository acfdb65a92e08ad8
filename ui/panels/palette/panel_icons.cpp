#include "ui/panels/palette/panel_icons.h"

#include "core/ui_utils.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>

namespace vemo {

QIcon panelIcon(const char* themeName, TPanelIcon fallback)
{
    const int side = scaleUi(16);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), std::max(2, side / 8)));
        const int m = side / 4;
        const int c = side / 2, e = side - m;
        switch (fallback) {
        case TPanelIcon::Cross:
            painter.drawLine(m, m, e, e);
            painter.drawLine(m, e, e, m);
            break;
        case TPanelIcon::Square: painter.drawRect(m, m, e - m, e - m); break;
        case TPanelIcon::Ring: painter.drawEllipse(QPoint(c, c), c - m, c - m); break;
        case TPanelIcon::Left:
        case TPanelIcon::Right: {
            // A quarter arc with its arrowhead at the turning end.
            const bool left = fallback == TPanelIcon::Left;
            painter.drawArc(m, m, e - m, e - m, left ? 90 * 16 : 0, 180 * 16);
            const int x = left ? m : e;
            painter.drawLine(x, c, x + (left ? 3 : -3), c - 3);
            break;
        }
        case TPanelIcon::Flip:
            painter.drawLine(c, m, c, e);
            painter.drawLine(m, c, c - 2, m + 1);
            painter.drawLine(m, c, c - 2, e - 1);
            painter.drawLine(e, c, c + 2, m + 1);
            painter.drawLine(e, c, c + 2, e - 1);
            break;
        default:
            painter.drawLine(m, c, e, c);
            if (fallback == TPanelIcon::Plus)
                painter.drawLine(c, m, c, e);
        }
    }
    return QIcon::fromTheme(QLatin1String(themeName), QIcon(pixmap));
}

} // namespace vemo
