#include "ui/panels/palette/panel_icons.h"

#include "core/ui_utils.h"
#include "ui/widgets/icon_manager.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <utility>

namespace vemo {

namespace {

void drawShape(QPainter& painter, TPanelIcon shape, int side)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const int m = side / 4;
    const int c = side / 2, e = side - m;
    switch (shape) {
    case TPanelIcon::Cross:
        painter.drawLine(m, m, e, e);
        painter.drawLine(m, e, e, m);
        break;
    case TPanelIcon::Square: painter.drawRect(m, m, e - m, e - m); break;
    case TPanelIcon::Ring: painter.drawEllipse(QPoint(c, c), c - m, c - m); break;
    case TPanelIcon::Left:
    case TPanelIcon::Right: {
        // A quarter arc with its arrowhead at the turning end.
        const bool left = shape == TPanelIcon::Left;
        painter.drawArc(m, m, e - m, e - m, left ? 90 * 16 : 0, 180 * 16);
        const int x = left ? m : e;
        painter.drawLine(x, c, x + (left ? 3 : -3), c - 3);
        break;
    }
    case TPanelIcon::Dice: {
        // A die's face showing three: a wider box than the other shapes, so
        // the pips have room inside the pen's line.
        const double a = side / 8.0, b = side - a;
        painter.drawRoundedRect(QRectF(a, a, b - a, b - a), side / 8.0, side / 8.0);
        painter.save();
        painter.setBrush(painter.pen().color());
        painter.setPen(Qt::NoPen);
        const double r = std::max(1.0, side / 14.0), step = (b - a) / 4.0;
        for (const int k : {-1, 0, 1})
            painter.drawEllipse(QPointF(side / 2.0 + k * step, side / 2.0 + k * step), r, r);
        painter.restore();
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
        if (shape == TPanelIcon::Plus)
            painter.drawLine(c, m, c, e);
    }
}

// Drawn at every paint in the application palette's button text, so the
// icon reads on the buttons of whichever style is on now, with no button
// to tell of a style change. A theme's icon is drawn in that colour too
// while the theme is dark: theme icons are made for light buttons.
class TPanelIconEngine final : public QIconEngine {
public:
    TPanelIconEngine(QString themeName, TPanelIcon shape) : m_themeName(std::move(themeName)), m_shape(shape) {}

    QIconEngine* clone() const override { return new TPanelIconEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QColor ink = inkFor(mode);
        if (!m_themeName.isEmpty() && QIcon::hasThemeIcon(m_themeName)) {
            const QPixmap theme = QIcon::fromTheme(m_themeName).pixmap(size, mode, state);
            if (!isDarkTheme())
                return theme;
            QImage image = theme.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(line[x]));
            }
            return QPixmap::fromImage(image);
        }
        QPixmap drawn(size);
        drawn.fill(Qt::transparent);
        // The strokes keep their small size in a larger slot.
        const int side = std::min({size.width(), size.height(), scaleUi(16)});
        QPainter painter(&drawn);
        painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
        painter.setPen(QPen(ink, std::max(2, side / 8)));
        drawShape(painter, m_shape, side);
        return drawn;
    }

private:
    static QColor inkFor(QIcon::Mode mode)
    {
        const QPalette palette = QGuiApplication::palette();
        if (mode == QIcon::Disabled)
            return palette.color(QPalette::Disabled, QPalette::ButtonText);
        return palette.color(QPalette::Active, mode == QIcon::Selected ? QPalette::HighlightedText
                                                                        : QPalette::ButtonText);
    }

    QString m_themeName;
    TPanelIcon m_shape;
};

} // namespace

QIcon panelIcon(const char* themeName, TPanelIcon fallback)
{
    return QIcon(new TPanelIconEngine(QLatin1String(themeName), fallback));
}

QAction* addPanelBarAction(QToolBar& bar, const char* own, const char* theme, const QString& tip,
                           const char* name)
{
    QAction* a = UIIconManager::instance().createAction(QLatin1String(own), QString(),
                                                        bar.parentWidget(), QLatin1String(theme));
    a->setStatusTip(tip);
    a->setToolTip(tip);
    bar.addAction(a);
    if (QWidget* button = bar.widgetForAction(a))
        button->setObjectName(QLatin1String(name));
    return a;
}

} // namespace vemo
