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
        if (fallback == TPanelIcon::Cross) {
            painter.drawLine(m, m, side - m, side - m);
            painter.drawLine(m, side - m, side - m, m);
        } else {
            painter.drawLine(m, side / 2, side - m, side / 2);
            if (fallback == TPanelIcon::Plus)
                painter.drawLine(side / 2, m, side / 2, side - m);
        }
    }
    return QIcon::fromTheme(QLatin1String(themeName), QIcon(pixmap));
}

} // namespace vemo
