/*
 * Offers the window styles as a submenu, applies the one picked and keeps the choice in the
 * settings. One untranslated style name travels through it all as the row's data: the row text,
 * the Qt style, the palette and the icons are derived from it, and loading and saving compare or
 * store it. The menu is looked up by object name on each use, so until buildStyleMenu has run,
 * loading, saving and retranslating do nothing. The dark window frame is handled apart, as an X
 * property written at once or when the window comes to exist.
 */
#include "ui/mainwindow/window_style.h"

#include "_manga/canvas_settings.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/texts/menu_texts.h"
#include "ui/widgets/icon_manager.h"

#include <QtCore/QEvent>
#include <QtCore/QSettings>
#include <QtGui/QPalette>
#include <QtWidgets/QAction>
#include <QtWidgets/QActionGroup>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QWidget>
#include <QtX11Extras/QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vemo {

namespace {

const QString kStyleKey = QStringLiteral("main/style");
const QString kDefaultStyle = QStringLiteral("Default");
const QString kFusion = QStringLiteral("Fusion");
const QString kDarkWord = QStringLiteral("dark");
const char* const kMenuName = "menu_Style";

// The Window menu's texts of the submenu.
constexpr int kTextStyleMenu = 19;
constexpr int kTextDefaultStyle = 20;
constexpr int kTextDarkStyle = 21;

bool isDarkName(const QString& name)
{
    // The word counts wherever it stands, so a style Qt itself offers with "dark" in its name gets
    // the dark theme and palette too.
    return name.contains(kDarkWord, Qt::CaseInsensitive);
}

// The Qt style a name stands for: a dark name is its base style's.
QString baseStyleOf(const QString& name)
{
    if (!isDarkName(name))
        return name;
    // "Fusion Dark" loses the word, leaving "Fusion " and, trimmed, "Fusion". The bare name "dark"
    // leaves nothing and stands for Fusion.
    QString base = name;
    base.remove(kDarkWord, Qt::CaseInsensitive);
    base = base.trimmed();
    return base.isEmpty() ? kFusion : base;
}

QString rowText(const QString& name)
{
    // The default and dark rows have translated texts, shown without their mnemonic mark; the dark
    // one takes the base style's name as its argument. Other styles show their own name.
    if (name == kDefaultStyle)
        return menuWindowTexts(kTextDefaultStyle).remove(QLatin1Char('&'));
    if (isDarkName(name))
        return menuWindowTexts(kTextDarkStyle).remove(QLatin1Char('&')).arg(baseStyleOf(name));
    return name;
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(42, 42, 42), text(220, 220, 220), dim(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(90, 160, 230));
    p.setColor(QPalette::Highlight, QColor::fromRgb(kDarkThemeHighlight));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, QColor(20, 20, 20));
    // setColor without a group sets a role for all groups, the disabled one included, so the
    // dimmed text has to be set after the colours above or they would overwrite it.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}

QMenu* styleMenu(const QMainWindow& window)
{
    return window.findChild<QMenu*>(QLatin1String(kMenuName));
}

// Waits for the server's answer, and creates the atom when it does not exist yet. The reply is
// allocated by xcb and freed here; without a reply the result is XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void writeThemeVariant(const QWidget& window, bool dark)
{
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection)
        return;
    const xcb_atom_t variant = internAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    // winId() would create the native window if there were none, so both callers first test
    // WA_WState_Created.
    const xcb_window_t id = xcb_window_t(window.winId());
    if (dark) {
        static const char kDark[] = "dark";
        // The length is counted in 8-bit units without the closing zero: sizeof kDark is 5, so 4
        // are sent.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, variant, utf8, 8, uint32_t(sizeof kDark - 1), kDark);
    } else {
        xcb_delete_property(connection, id, variant);
    }
    // xcb buffers requests; without the flush the change could wait until something else sends the
    // buffer.
    xcb_flush(connection);
}

// Writes the wanted frame once the window exists (its first show), then goes.
class CPendingTitleBar : public QObject {
public:
    static constexpr const char* kName = "pendingDarkTitleBar";
    // The window is the parent, so a wish still waiting goes with a window that is never shown.
    CPendingTitleBar(QWidget* window, bool dark) : QObject(window), m_dark(dark)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    void setDark(bool dark) { m_dark = dark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
            auto* window = static_cast<QWidget*>(watched);
            // The event alone is not enough: the property needs a native window, so the filter
            // stays until one exists.
            if (window->testAttribute(Qt::WA_WState_Created)) {
                writeThemeVariant(*window, m_dark);
                window->removeEventFilter(this);
                // The object is inside its own event filter here and must not be deleted on the
                // spot. With the filter taken off first, no further event writes the property
                // again before the deletion.
                deleteLater();
            }
        }
        return false;
    }

private:
    bool m_dark;
};

} // namespace

void setDarkTitleBar(QWidget* window, bool on)
{
    if (!window || !QX11Info::isPlatformX11())
        return;
    // The frame belongs to the top-level window, so any widget inside it may be passed.
    window = window->window();
    // Found by its name: the class has no meta-object of its own to be
    // found by.
    auto* pending = static_cast<CPendingTitleBar*>(
        window->findChild<QObject*>(QLatin1String(CPendingTitleBar::kName), Qt::FindDirectChildrenOnly));
    if (window->testAttribute(Qt::WA_WState_Created)) {
        // A wish still waiting is dropped, or its older value could overwrite the one written now.
        delete pending;
        writeThemeVariant(*window, on);
    } else if (pending) {
        pending->setDark(on);
    } else {
        new CPendingTitleBar(window, on);
    }
}

QStringList windowStyleNames()
{
    QStringList names{kDefaultStyle};
    const QStringList keys = QStyleFactory::keys();
    names << keys;
    // With the keys "Windows" and "Fusion" the list is "Default", "Windows", "Fusion", "Fusion
    // Dark".
    if (keys.contains(kFusion, Qt::CaseInsensitive))
        names << kFusion + QStringLiteral(" Dark");
    return names;
}

QMenu* buildStyleMenu(QMainWindow& window, std::function<void(QAction*)> picked)
{
    // A second call returns the menu already there; its picked is dropped and the first one stays
    // connected.
    if (QMenu* built = styleMenu(window))
        return built;
    auto* windowMenu = window.findChild<QMenu*>(QStringLiteral("menu_Window"));
    if (!windowMenu)
        return nullptr;
    windowMenu->addSeparator();
    QMenu* menu = windowMenu->addMenu(menuWindowTexts(kTextStyleMenu));
    menu->setObjectName(QLatin1String(kMenuName));
    // The action may share the name, since styleMenu searches for a QMenu and passes over actions.
    menu->menuAction()->setObjectName(QLatin1String(kMenuName));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const QString& name : windowStyleNames()) {
        QAction* row = menu->addAction(rowText(name));
        row->setObjectName(QStringLiteral("action_WindowStyle_") + QString(name).remove(QLatin1Char(' ')));
        // The name is kept apart from the text, so a change of language leaves what is applied and
        // saved as it was.
        row->setData(name);
        row->setCheckable(true);
        group->addAction(row);
    }
    QObject::connect(group, &QActionGroup::triggered, menu, [picked = std::move(picked)](QAction* row) {
        if (picked)
            picked(row);
    });
    return menu;
}

void retranslateStyleMenu(QMainWindow& window)
{
    QMenu* menu = styleMenu(window);
    if (!menu)
        return;
    menu->setTitle(menuWindowTexts(kTextStyleMenu));
    for (QAction* row : menu->actions())
        row->setText(rowText(row->data().toString()));
}

void applyDarkTheme(bool dark)
{
    // The flag goes first, because the canvas colour read below follows it.
    setDarkTheme(dark);
    if (AppState* state = AppState::instance())
        if (CCanvasSettings* canvas = state->canvasSettings())
            canvas->viewBackground = themeCanvasBackground();
}

bool isDarkStyle()
{
    return isDarkTheme();
}

void applyWindowStyle(const QString& name)
{
    const bool dark = isDarkName(name);
    applyDarkTheme(dark);
    // For "Fusion Dark" this creates "Fusion", while the icons are asked for by the full name,
    // "fusion dark". An unknown dark name falls back to the platform's style but keeps the dark
    // palette.
    QStyle* style = name == kDefaultStyle ? nullptr : QStyleFactory::create(baseStyleOf(name));
    QString iconStyle = name.toLower();
    if (!style) {
        // "Default", or a name this desktop lacks: the platform's own.
        style = new QProxyStyle;
        iconStyle.clear();
    }
    QApplication::setStyle(style);
    // Set after the style, as installing a style may bring its own palette. The application now
    // owns style, which stays valid until another one replaces it.
    QApplication::setPalette(dark ? darkPalette() : style->standardPalette());
    updateIconsForStyle(iconStyle);
}

void loadWindowStyle(const QSettings& config, QMainWindow& window, const std::function<void(QAction*)>& picked)
{
    const QMenu* menu = styleMenu(window);
    if (!menu)
        return;
    const QString name = config.value(kStyleKey, kDefaultStyle).toString();
    for (QAction* row : menu->actions())
        if (row->data().toString() == name) {
            // Checking a row from code does not emit triggered, so picked has to be called here
            // for the style to take effect.
            row->setChecked(true);
            if (picked)
                picked(row);
            return;
        }
}

void saveWindowStyle(QSettings& config, const QMainWindow& window)
{
    const QMenu* menu = styleMenu(window);
    if (!menu)
        return;
    // The group is exclusive, so the first checked row is the only one.
    for (const QAction* row : menu->actions())
        if (row->isChecked()) {
            config.setValue(kStyleKey, row->data().toString());
            return;
        }
}

} // namespace vemo
