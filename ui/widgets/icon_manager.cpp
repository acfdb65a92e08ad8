#include "ui/widgets/icon_manager.h"

#include "core/ui_utils.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

// The resource bundle lives in the static interface library, whose
// registration a linker may drop: register it by hand once.
static void registerUiResources() { Q_INIT_RESOURCE(marrowlark_ui); }

namespace vemo {

UIIconManager& UIIconManager::instance()
{
    // Never destroyed: actions may still go away while the program ends.
    static UIIconManager* manager = [] {
        registerUiResources();
        return new UIIconManager;
    }();
    return *manager;
}

UIIconManager::UIIconManager() { m_selector.setExtraSelectors({QString()}); }

QString UIIconManager::iconFile(const QString& path) const
{
    return m_selector.select(path + QStringLiteral(".svg"));
}

QString UIIconManager::registeredFile(const QAction* action) const
{
    const auto it = m_actions.constFind(const_cast<QAction*>(action));
    return it == m_actions.constEnd() ? QString() : it->path + QStringLiteral(".svg");
}

QString UIIconManager::styleName() const
{
    const QStringList extra = m_selector.extraSelectors();
    return extra.isEmpty() ? QString() : extra.front();
}

namespace {

// The drawn icons are dark strokes: on a dark theme they are drawn light.
QIcon tintedForTheme(const QIcon& icon)
{
    if (!isDarkTheme() || icon.isNull())
        return icon;
    QIcon tinted;
    for (const int side : {16, 20, 24, 32, 48}) {
        QImage image = icon.pixmap(side, side).toImage();
        tintIconImage(image);
        tinted.addPixmap(QPixmap::fromImage(image));
    }
    return tinted;
}

} // namespace

QIcon UIIconManager::iconFor(const QString& file, const QString& themeName) const
{
    // A theme's icon is drawn light as well: theme icons are made for light
    // buttons.
    const QIcon own(file);
    return tintedForTheme(themeName.isEmpty() ? own : QIcon::fromTheme(themeName, own));
}

QAction* UIIconManager::createAction(const QString& path, const QString& text, QObject* parent,
                                     const QString& themeName)
{
    auto* action = new QAction(text, parent);
    registerAction(action, path, themeName);
    return action;
}

void UIIconManager::registerAction(QAction* action, const QString& path, const QString& themeName)
{
    if (!action)
        return;
    if (!m_actions.contains(action))
        connect(action, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
    m_actions.insert(action, TEntry{path, themeName});
    action->setIcon(iconFor(iconFile(path), themeName));
}

void UIIconManager::forget(QObject* action)
{
    // The action is only a QObject by now; its address is still the key.
    m_actions.remove(static_cast<QAction*>(action));
}

void UIIconManager::updateIcons(const QString& style)
{
    m_selector.setExtraSelectors({style});
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.key()->setIcon(iconFor(iconFile(it->path), it->themeName));
}

void updateIconsForStyle(const QString& styleName) { UIIconManager::instance().updateIcons(styleName); }

namespace {

// An icon drawn for the theme of the moment at every paint, so icons that
// no one registers follow a style change as well.
class TThemeFollowingIconEngine final : public QIconEngine {
public:
    // The theme's icon, which follows a change of icon theme by itself,
    // or the own one; read once, drawn for the theme at each paint.
    TThemeFollowingIconEngine(const QString& file, const QString& themeName)
        : m_base(themeName.isEmpty() ? QIcon(file) : QIcon::fromTheme(themeName, QIcon(file)))
    {
    }

    QIconEngine* clone() const override { return new TThemeFollowingIconEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!isDarkTheme())
            return m_base.pixmap(size, mode, state);
        QImage image = m_base.pixmap(size, QIcon::Normal, state).toImage();
        tintIconImage(image);
        const QPixmap tinted = QPixmap::fromImage(image);
        if (mode == QIcon::Normal)
            return tinted;
        // The style's own disabled or selected look, of the light drawing.
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, tinted, &option);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_base.actualSize(size, mode, state);
    }

private:
    QIcon m_base;
};

} // namespace

QIcon loadThemedIcon(const QString& path, const QString& themeName)
{
    UIIconManager::instance(); // registers the resources on first use
    return QIcon(new TThemeFollowingIconEngine(path + QStringLiteral(".svg"), themeName));
}

void tintIconImage(QImage& image)
{
    if (image.isNull())
        return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int grey = isDarkTheme() ? 220 : 128;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
}

void prepareToolWindow(QWidget*)
{
}

} // namespace vemo
