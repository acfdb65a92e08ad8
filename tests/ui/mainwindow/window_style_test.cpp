// The window style: the Style submenu's rows, the dark theme a name turns
// on with the canvas surround that follows it, "main/style" read and
// written through the ticked row, and the docks' buttons and the lists'
// selected rows that read in every style the user switches to.
#include "ui/mainwindow/window_style.h"

#include "_manga/canvas_settings.h"
#include "blend/pixel_color.h"
#include "core/ui_utils.h"
#include "image/image32.h"
#include "image/ui_paint.h"
#include "ui/app/app_state.h"
#include "main_window_fixture.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/gradients/dialog_grad_edit.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

#include <memory>
#include <string>

using namespace vemo;

namespace {

struct WindowStyle : ::testing::Test, uitest::WithApplication {
    WindowStyle()
    {
        window.menuBar()->addMenu(QStringLiteral("Window"))->setObjectName(QStringLiteral("menu_Window"));
        menu = buildStyleMenu(window, [this](QAction* row) { picked = row; });
    }
    ~WindowStyle() override { applyWindowStyle(QStringLiteral("Default")); }
    QAction* row(const QString& name) const
    {
        for (QAction* a : menu->actions())
            if (a->data().toString() == name)
                return a;
        return nullptr;
    }

    QMainWindow window;
    QMenu* menu = nullptr;
    QAction* picked = nullptr;
    QTemporaryDir dir;
};

TEST_F(WindowStyle, TheMenuOffersDefaultQtsStylesAndADarkOne)
{
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(buildStyleMenu(window, {}), menu) << "built once";
    QStringList names;
    for (const QAction* a : menu->actions())
        names << a->data().toString();
    // The platform's own first, then the styles Qt 5 builds in on this
    // desktop (no style plug-ins are installed), the dark one last.
    const QStringList expected{QStringLiteral("Default"), QStringLiteral("Windows"), QStringLiteral("Fusion"),
                               QStringLiteral("Fusion Dark")};
    EXPECT_EQ(names, expected) << qPrintable(names.join(QStringLiteral(", ")));
    EXPECT_EQ(row(QStringLiteral("Fusion Dark"))->text(), QStringLiteral("Fusion (Dark)"));
    row(QStringLiteral("Fusion"))->trigger();
    EXPECT_EQ(picked, row(QStringLiteral("Fusion")));
    EXPECT_TRUE(picked->isChecked());
}

TEST_F(WindowStyle, ADarkNameTurnsOnTheDarkThemeAndItsCanvasSurround)
{
    const struct {
        const char* name;
        bool dark;
        const char* qtStyle; // the application style's name, or null for the platform's
    } cases[] = {
        {"Fusion Dark", true, "fusion"}, {"fusion DARK", true, "fusion"}, {"Windows", false, "windows"},
        {"Default", false, nullptr},    {"NoSuchStyle", false, nullptr},
    };
    for (const auto& c : cases) {
        applyWindowStyle(QLatin1String(c.name));
        EXPECT_EQ(isDarkStyle(), c.dark) << c.name;
        EXPECT_EQ(AppState::instance()->canvasSettings()->viewBackground, c.dark ? 0xFF4A4747u : 0xFF707070u)
            << c.name;
        if (c.qtStyle) {
            EXPECT_EQ(QApplication::style()->objectName(), QLatin1String(c.qtStyle)) << c.name;
        }
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, c.dark) << c.name;
    }
}

TEST_F(WindowStyle, TheTickedRowIsKeptAndTickedAgainAtTheNextStart)
{
    QSettings config(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    saveWindowStyle(config, window);
    EXPECT_FALSE(config.contains(QStringLiteral("main/style"))) << "nothing ticked, nothing written";
    loadWindowStyle(config, window, [this](QAction* r) { picked = r; });
    EXPECT_EQ(picked, row(QStringLiteral("Default"))) << "an absent key reads as Default";
    row(QStringLiteral("Fusion Dark"))->setChecked(true);
    saveWindowStyle(config, window);
    EXPECT_EQ(config.value(QStringLiteral("main/style")).toString(), QStringLiteral("Fusion Dark"));

    QMainWindow next;
    next.menuBar()->addMenu(QStringLiteral("Window"))->setObjectName(QStringLiteral("menu_Window"));
    QMenu* again = buildStyleMenu(next, {});
    QAction* ticked = nullptr;
    loadWindowStyle(config, next, [&ticked](QAction* r) { ticked = r; });
    ASSERT_NE(ticked, nullptr);
    EXPECT_EQ(ticked->data().toString(), QStringLiteral("Fusion Dark"));
    EXPECT_TRUE(ticked->isChecked());
    EXPECT_EQ(ticked->parent(), again);
    config.setValue(QStringLiteral("main/style"), QStringLiteral("Motif"));
    ticked = nullptr;
    loadWindowStyle(config, next, [&ticked](QAction* r) { ticked = r; });
    EXPECT_EQ(ticked, nullptr) << "a style this desktop lacks picks nothing";
}

// Through the real window: a style picked in Window > Style is in Config.ini
// once the window has closed as the program closes it, and the next window
// starts in it with its row ticked. Each round leaves a different style
// than the one before, back to Default last.
struct StyleRestart : mwtest::PrivateFolders {
    void TearDown() override { applyWindowStyle(QStringLiteral("Default")); }
};

TEST_F(StyleRestart, TheStylePickedInTheMenuIsSavedAtCloseAndBackAtTheNextStart)
{
    const struct {
        const char* name;
        const char* qtStyle; // the application style's name, or null for the platform's
        bool dark;
    } rounds[] = {{"Fusion Dark", "fusion", true}, {"Windows", "windows", false}, {"Default", nullptr, false}};
    QString before = QStringLiteral("Default");
    for (const auto& r : rounds) {
        const QString name = QLatin1String(r.name);
        QString config;
        {
            MainWindow window;
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QAction* ticked = nullptr;
            for (QAction* a : window.findChild<QMenu*>(QStringLiteral("menu_Style"))->actions())
                if (a->isChecked())
                    ticked = a;
            ASSERT_NE(ticked, nullptr) << r.name << ": a row is ticked at the start";
            EXPECT_EQ(ticked->data().toString().toStdString(), before.toStdString())
                << r.name << ": the start ticks the style kept";
            const QString rowName = QStringLiteral("action_WindowStyle_") + QString(name).remove(QLatin1Char(' '));
            auto* row = window.findChild<QAction*>(rowName);
            ASSERT_NE(row, nullptr) << r.name;
            row->trigger();
            EXPECT_TRUE(row->isChecked()) << r.name;
            EXPECT_EQ(isDarkStyle(), r.dark) << r.name;
            if (r.qtStyle) {
                EXPECT_EQ(QApplication::style()->objectName().toStdString(), r.qtStyle) << r.name;
            }
            config = window.paths().config;
            EXPECT_TRUE(window.close()) << r.name;
        }
        EXPECT_EQ(QSettings(config, QSettings::IniFormat).value(QStringLiteral("main/style")).toString().toStdString(),
                  r.name)
            << r.name << ": the close kept the style picked";
        // Another style meanwhile: the next start has to put the kept one back.
        applyWindowStyle(QLatin1String(r.dark ? "Windows" : "Fusion Dark"));
        MainWindow next;
        EXPECT_EQ(isDarkStyle(), r.dark) << r.name << ": the next start's theme";
        if (r.qtStyle) {
            EXPECT_EQ(QApplication::style()->objectName().toStdString(), r.qtStyle)
                << r.name << ": the next start's style";
        }
        before = name;
    }
}

// The relative luminance of a colour, and the contrast of two (1 to 21):
// 3 is where a drawn shape starts to read on its ground.
double luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour an icon is drawn in: the mean of its solid pixels.
QColor inkOf(const QImage& image)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() < 160)
                continue;
            r += p.redF();
            g += p.greenF();
            b += p.blueF();
            ++n;
        }
    return n ? QColor::fromRgbF(r / n, g / n, b / n) : QColor();
}

class DockButtons : public mwtest::MainWindowFixture {
protected:
    void TearDown() override
    {
        applyWindowStyle(QStringLiteral("Default"));
        MainWindowFixture::TearDown();
        QIcon::setThemeName(m_themeName);
        QIcon::setThemeSearchPaths(m_themePaths);
    }
    void checkEveryStyle();
    // Every button of the docks and of the gradient editor that shows an
    // icon (the bars' own overflow buttons are the style's).
    QList<QToolButton*> buttons() const
    {
        QList<QToolButton*> all;
        QList<QWidget*> owners;
        for (QDockWidget* dock : window->findChildren<QDockWidget*>())
            owners << dock;
        for (DialogGradEdit* editor : window->findChildren<DialogGradEdit*>())
            owners << editor;
        for (QWidget* owner : owners)
            for (QToolButton* b : owner->findChildren<QToolButton*>())
                if (!b->icon().isNull() && !b->objectName().startsWith(QLatin1String("qt_")))
                    all << b;
        return all;
    }

private:
    const QString m_themeName = QIcon::themeName();
    const QStringList m_themePaths = QIcon::themeSearchPaths();
};

// Default, Fusion (Dark), then Default again in one run: each time every
// dock button's icon stands apart from the button's ground, clearly as it
// shows enabled and still visibly as it shows disabled.
void DockButtons::checkEveryStyle()
{
    window->resize(1280, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->docks()->showGradientEditor();
    QCoreApplication::processEvents();
    const QStringList styles{QStringLiteral("Default"), QStringLiteral("Fusion Dark"), QStringLiteral("Default")};
    for (const QString& style : styles) {
        applyWindowStyle(style);
        QCoreApplication::processEvents();
        const QList<QToolButton*> all = buttons();
        ASSERT_GE(all.size(), 20) << qPrintable(style) << ": the docks' buttons are found";
        for (QToolButton* b : all) {
            const QString name = b->objectName().isEmpty() && b->defaultAction()
                                     ? b->defaultAction()->toolTip()
                                     : b->objectName();
            const QString where = style + QStringLiteral(": ") + b->window()->objectName() + QLatin1Char('/') +
                                  b->parentWidget()->objectName() + QLatin1Char('/') + name;
            // Each button as it shows enabled and disabled, whichever it is
            // now: most wait for a document or a choice.
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const bool enabled = mode == QIcon::Normal;
                const QImage icon =
                    b->icon().pixmap(b->iconSize(), mode, b->isChecked() ? QIcon::On : QIcon::Off).toImage();
                const QColor ink = inkOf(icon);
                ASSERT_TRUE(ink.isValid()) << qPrintable(where) << ": the icon has no solid pixel";
                const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
                const double least = std::min(contrast(ink, b->palette().color(group, QPalette::Button)),
                                              contrast(ink, b->palette().color(group, QPalette::Window)));
                EXPECT_GE(least, enabled ? 3.0 : 1.5)
                    << qPrintable(where) << (enabled ? " enabled" : " disabled") << ": ink "
                    << qPrintable(ink.name()) << " on " << qPrintable(b->palette().color(group, QPalette::Button).name());
            }
        }
    }
}

// The colour most pixels of a part of an image have: a row's ground under
// its texts and pictures.
QColor groundOf(const QImage& image, const QRect& part)
{
    std::map<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// In the dark style a selected row's text reads on its highlight (4.5 to 1)
// in every list: the brush list's current row as it shows, the row boxes
// the layer list draws for its current and other selected layers, and the
// palette's pair the Qt lists draw with. The light style keeps its light
// blue box.
TEST_F(DockButtons, EverySelectedRowReadsInTheDarkStyle)
{
    window->resize(1280, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    applyWindowStyle(QStringLiteral("Fusion Dark"));
    ASSERT_TRUE(isDarkStyle());
    auto* brushes = window->findChild<WidgetBrushList*>(QStringLiteral("BrushList"));
    ASSERT_NE(brushes, nullptr);
    const QListWidgetItem* current = brushes->currentItem();
    ASSERT_NE(current, nullptr) << "a brush is current at the start";
    brushes->scrollToItem(current);
    QCoreApplication::processEvents();
    const QRect row = brushes->visualItemRect(current).adjusted(1, 1, -1, -1);
    const QImage shown = brushes->viewport()->grab().toImage();
    ASSERT_TRUE(shown.rect().contains(row));
    const QColor text = QColor::fromRgba(themeListText());
    const QColor ground = groundOf(shown, row);
    EXPECT_GE(contrast(text, ground), 4.5) << "the brush list's current row: " << qPrintable(text.name()) << " on "
                                           << qPrintable(ground.name());

    for (const bool strong : {true, false}) {
        CImage32 box(1, 1);
        box.fill(themeListBackground());
        drawThemeBox(box, 0, 0, 1, 1, strong);
        const QColor boxed = QColor::fromRgb(box.getPixel(0, 0));
        EXPECT_GE(contrast(text, boxed), 4.5)
            << (strong ? "the current" : "a selected") << " layer's row: " << qPrintable(boxed.name());
    }
    const QPalette palette = QApplication::palette();
    EXPECT_GE(contrast(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)), 4.5)
        << "the palette's selected rows: " << qPrintable(palette.color(QPalette::Highlight).name());

    applyWindowStyle(QStringLiteral("Fusion"));
    CImage32 light(1, 1);
    light.fill(themeListBackground());
    drawThemeBox(light, 0, 0, 1, 1, true);
    CImage32 expected(1, 1);
    expected.fill(0xFFFFFFFFu);
    (void)expected.blendRect(0, 0, 1, 1, highlightColor(), 196);
    EXPECT_EQ(light.getPixel(0, 0), expected.getPixel(0, 0)) << "the light style's box is the light blue";
}

// The program's own icons, where no icon theme is installed.
TEST_F(DockButtons, EveryOwnIconReadsOnItsButtonInEachStyleWithoutARestart) { checkEveryStyle(); }

// A desktop theme whose icons are drawn black, as most are for light
// buttons: in the dark style they are drawn light too.
TEST_F(DockButtons, EveryThemeIconReadsOnItsButtonInEachStyleWithoutARestart)
{
    const QString folder = root.filePath(QStringLiteral("icons/inkblack"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/16x16/actions")));
    QFile index(folder + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=inkblack\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
    index.close();
    QImage black(16, 16, QImage::Format_ARGB32);
    black.fill(Qt::transparent);
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            black.setPixelColor(x, y, Qt::black);
    // Every theme name the docks and the gradient editor ask for.
    for (const char* name : {"color-picker", "document-new", "document-open", "document-save-as", "edit-clear",
                             "edit-copy", "edit-delete", "folder-new", "go-down", "insert-image", "insert-object",
                             "list-add", "list-remove", "object-flip-horizontal", "object-rotate-left",
                             "object-rotate-right", "system-software-install", "view-refresh", "zoom-fit-best",
                             "zoom-in", "zoom-out"})
        ASSERT_TRUE(black.save(folder + QStringLiteral("/16x16/actions/") + QLatin1String(name) +
                               QStringLiteral(".png")));
    QIcon::setThemeSearchPaths({root.filePath(QStringLiteral("icons"))});
    QIcon::setThemeName(QStringLiteral("inkblack"));
    ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("list-add")));
    checkEveryStyle();
}

} // namespace
