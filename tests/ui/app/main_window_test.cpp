// The main window's data folder, start-up marker and settings: what one run
// writes at close the next run reads.
#include "app_test_support.h"

#include "blend/blend_tables.h"
#include "canvas/brush_preview.h"
#include "image/image32.h"
#include "brush/paint_state.h"
#include "formats/palette/gradient_files.h"
#include "ui/app/app_state.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/panels/navigator/widget_navi.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/actions/ui_registry.h"
#include "ui/app/data_paths.h"
#include "ui/app/first_paint.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/app/ini_settings.h"
#include "ui/app/program_start.h"
#include "ui/canvas/widget_central.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/panels/gradients/builtin_gradients.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include <lcms2.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class MainWindowTest : public apptest::XdgFoldersTest {};

// Runs events until the window's start-up step has run; a minute without
// it fails the test instead of waiting for ever.
void waitForStartupStep(const MainWindow& window)
{
    const QDeadlineTimer limit(60000);
    while (!window.startupStepDone()) {
        if (limit.hasExpired()) {
            ADD_FAILURE() << "the start-up step did not run within a minute";
            return;
        }
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

// Holds back the timer events of one object while it is installed: a test
// that asks what happened before a timer's time keeps that timer from
// firing early on a machine slow enough to let it.
class TimerHold : public QObject {
public:
    explicit TimerHold(QObject& target) : m_target(target) { target.installEventFilter(this); }
    ~TimerHold() override { m_target.removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == &m_target && event->type() == QEvent::Timer;
    }

private:
    QObject& m_target;
};

// Records the folders the program asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

TEST_F(MainWindowTest, FirstStartMakesTheFoldersAndClearsItsMarkerAfterStarting)
{
    auto window = std::make_unique<MainWindow>();
    const DataPaths& paths = window->paths();
    EXPECT_EQ(paths.dataFolder, dataFolder());
    for (const QString& f : {paths.brushBitmap, paths.brushScript, paths.brushTexture, paths.profileFolder,
                             paths.autosave, paths.autosaveBackup})
        EXPECT_TRUE(QDir(f).exists()) << f.toStdString();
    EXPECT_TRUE(QFile::exists(paths.abortMarker));

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    window->show();
    waitForStartupStep(*window);
    EXPECT_FALSE(QFile::exists(paths.abortMarker));
    EXPECT_TRUE(recorder.urls.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(MainWindowTest, StartAfterARunThatDiedWhileStartingShowsTheDataFolder)
{
    const DataPaths paths = makeDataPaths(dataFolder());
    ASSERT_FALSE(prepareDataFolders(paths));
    ASSERT_TRUE(prepareDataFolders(paths)); // the first run's marker is still there

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    MainWindow window;
    window.show();
    waitForStartupStep(window);
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(dataFolder())});
    EXPECT_FALSE(QFile::exists(paths.abortMarker));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(MainWindowTest, PreparingTheDataFolderMakesItsTemporaryAndDebugFolders)
{
    const DataPaths paths = makeDataPaths(dataFolder());
    EXPECT_EQ(paths.tempFolder, dataFolder() + QStringLiteral("tmp/"));
    EXPECT_EQ(paths.debugFolder, dataFolder() + QStringLiteral("debug/"));
    (void)prepareDataFolders(paths);
    EXPECT_TRUE(QFileInfo(paths.tempFolder).isDir());
    EXPECT_TRUE(QFileInfo(paths.debugFolder).isDir());
}

TEST_F(MainWindowTest, RunClosedBeforeItsStartupStepLeavesNoMarker)
{
    const DataPaths paths = makeDataPaths(dataFolder());
    {
        MainWindow window;
        window.show();
        EXPECT_TRUE(QFile::exists(paths.abortMarker));
        window.close(); // before the start-up step has run
    }
    EXPECT_FALSE(QFile::exists(paths.abortMarker));
    EXPECT_FALSE(prepareDataFolders(paths)); // the next start finds no marker
}

// The program holds the brush panels' strokes until its window's first
// paint; they come right after it, and at the latest with the start-up
// step when no first paint ends the hold.
TEST_F(MainWindowTest, TheStrokesHeldForTheFirstPaintAreDrawnOnceTheWindowIsUp)
{
    for (const bool watchPaint : {true, false}) {
        SCOPED_TRACE(watchPaint ? "released by the first paint" : "released by the start-up step");
        holdUntilFirstPaint();
        MainWindow window;
        if (watchPaint)
            watchFirstPaint(window, [] { releaseFirstPaintHold(); });
        auto* preview = window.findChild<WidgetBrushPreview*>();
        auto* list = window.findChild<WidgetBrushList*>(QStringLiteral("BrushList"));
        ASSERT_TRUE(preview && list);
        if (watchPaint) {
            // The start-up step's timer (half a second) is held back until
            // the paint has come, so a slow first paint cannot let the step
            // release the strokes instead.
            auto hold = std::make_unique<TimerHold>(window);
            window.show();
            const QDeadlineTimer limit(60000);
            while (firstPaintHeld() && !limit.hasExpired()) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            ASSERT_FALSE(firstPaintHeld()) << "no first paint within a minute";
            EXPECT_FALSE(window.startupStepDone());
            hold.reset();
        } else {
            window.show();
            waitForStartupStep(window);
            EXPECT_FALSE(firstPaintHeld());
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(preview->strokeDue());
        const vemo::CImage32& shown = preview->strokeImage();
        EXPECT_GT(shown.width * shown.height, 1);
        vemo::CImage32 drawn;
        ASSERT_TRUE(drawn.resize(shown.width, shown.height));
        (void)vemo::renderBrushPreview(AppState::instance()->paintState()->currentBrush(), drawn, 0);
        bool same = true;
        for (int y = 0; y < shown.height && same; ++y)
            for (int x = 0; x < shown.width && same; ++x)
                same = shown.getPixel(x, y) == drawn.getPixel(x, y);
        EXPECT_TRUE(same) << "the preview shows the current brush's stroke";
        EXPECT_GT(list->drawnIconCount(), 0) << "the rows in view drew their strokes";
        releaseFirstPaintHold();
    }
}

// Names and stops of a gradient list, for comparing two.
std::vector<std::pair<std::wstring, std::vector<vemo::TGradientStop>>> gradientsOf(
    const std::vector<vemo::CGradient>& list)
{
    std::vector<std::pair<std::wstring, std::vector<vemo::TGradientStop>>> out;
    for (const vemo::CGradient& g : list)
        out.emplace_back(g.name(), g.stops());
    return out;
}

// At the program's start the gradients and the colour profile lists are
// read after the first paint: then they are what a start without the hold
// reads, and a window closed before it keeps the user's gradient file.
TEST_F(MainWindowTest, GradientsAndProfilesReadAfterTheFirstPaintAreTheOnesReadAtOnce)
{
    const DataPaths paths = makeDataPaths(dataFolder());
    (void)prepareDataFolders(paths);
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        ASSERT_TRUE(cmsSaveProfileToFile(srgb, QFile::encodeName(paths.profileFolder + "/own.icc").constData()));
        cmsCloseProfile(srgb);
    }
    std::vector<vemo::CGradient> mine;
    vemo::appendBuiltinGradientSet(mine);
    ASSERT_GT(mine.size(), 2u);
    mine.resize(2);
    mine[0].setName(L"mine");
    ASSERT_TRUE(vemo::saveGradientList(paths.grad.toStdWString(), mine));
    vemo::TColorProfileSettings profiles;
    initColorProfiles(paths, profiles);
    ASSERT_FALSE(profiles.rgbPaths.empty());

    holdUntilFirstPaint();
    {
        MainWindow window;
        vemo::TColorProfileSettings& shown = AppState::instance()->paintState()->colorProfileSettings();
        shown.clear();
        releaseFirstPaintHold();
        EXPECT_EQ(shown.rgbPaths, profiles.rgbPaths);
        EXPECT_EQ(shown.rgbDescriptions, profiles.rgbDescriptions);
        EXPECT_EQ(shown.cmykPaths, profiles.cmykPaths);
        EXPECT_EQ(shown.cmykDescriptions, profiles.cmykDescriptions);
        EXPECT_EQ(gradientsOf(window.docks()->gradients()), gradientsOf(mine));
        EXPECT_EQ(window.docks()->currentGradient(), 0);
    }

    holdUntilFirstPaint();
    {
        MainWindow window;
        window.show();
        window.close();
    }
    releaseFirstPaintHold();
    std::vector<vemo::CGradient> kept;
    ASSERT_EQ(vemo::loadGradientList(paths.grad.toStdWString(), kept), vemo::kGradientFileOk);
    EXPECT_EQ(gradientsOf(kept), gradientsOf(mine));
}

TEST_F(MainWindowTest, LowWindowShrinksTheToolBarIconsWhenTheSettingAsksForIt)
{
    const DataPaths paths = makeDataPaths(dataFolder());
    (void)prepareDataFolders(paths);
    newIniSettings(paths.config)->setValue(QStringLiteral("main/adjustIconSize"), true);
    MainWindow window;
    window.resize(1000, 900);
    window.show();
    const QSize tall = window.mainToolBar()->iconSize();
    window.resize(1000, 600);
    EXPECT_LT(window.mainToolBar()->iconSize().width(), tall.width());
    window.resize(1000, 900);
    EXPECT_EQ(window.mainToolBar()->iconSize(), tall);
}

TEST_F(MainWindowTest, SettingsWrittenAtCloseAreReadAtTheNextStart)
{
    {
        MainWindow window;
        window.show();
        // Above the least height of the left column's six docks.
        window.resize(640, 580);
        window.setLanguageIndex(1);
        window.close();
    }
    MainWindow next;
    EXPECT_EQ(next.size(), QSize(640, 580));
    EXPECT_EQ(next.languageIndex(), 1);
}

TEST_F(MainWindowTest, ShellHoldsTheMenusAndBarsOfTheActionTable)
{
    MainWindow window;
    EXPECT_EQ(MainWindow::instance(), &window);
    ASSERT_NE(window.menuBar(), nullptr);
    ASSERT_FALSE(window.menuBar()->actions().isEmpty());
    EXPECT_EQ(window.menuBar()->actions().first()->menu()->objectName(), QStringLiteral("menu_File"));
    ASSERT_NE(window.mainToolBar(), nullptr);
    ASSERT_NE(window.nullBar(), nullptr);
    EXPECT_EQ(window.mainToolBar()->objectName(), QStringLiteral("ToolBar"));
    EXPECT_EQ(window.toolBarArea(window.mainToolBar()), Qt::LeftToolBarArea);
    EXPECT_EQ(window.nullBar()->objectName(), QStringLiteral("NullBar"));
    EXPECT_EQ(window.toolBarArea(window.nullBar()), Qt::TopToolBarArea);
    EXPECT_EQ(window.centralWidget(), window.widgetCentral());
    EXPECT_FALSE(window.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(vemo::premultipliedAdd());
}

// The registry names the window and its panels while the window stands,
// and nothing once it is gone.
TEST_F(MainWindowTest, TheRegistryNamesTheWindowAndItsPanelsWhileItStands)
{
    vemo::UIRegistry& registry = *vemo::UIRegistry::instance();
    {
        MainWindow window;
        EXPECT_EQ(registry.mainWindow, &window);
        EXPECT_EQ(registry.central, window.widgetCentral());
        const auto* docks = window.commandDocks();
        ASSERT_NE(docks, nullptr);
        EXPECT_EQ(registry.layer, static_cast<QWidget*>(docks->layerPanel()));
        EXPECT_EQ(registry.navi, static_cast<QWidget*>(docks->naviPanel()));
        EXPECT_EQ(registry.palette, static_cast<QWidget*>(docks->palettePanel()));
        EXPECT_EQ(registry.brush, static_cast<QWidget*>(docks->brushPanel()));
        for (QWidget* panel : {registry.brushControl, registry.brushPreview, registry.brushSize, registry.color,
                               registry.colorHistory, registry.reference})
            EXPECT_NE(panel, nullptr);
    }
    EXPECT_EQ(registry.mainWindow, nullptr);
    EXPECT_EQ(registry.layer, nullptr);
    EXPECT_EQ(registry.central, nullptr);
}

// The program's windows ask for no GL surface, so their first show loads no
// GL driver.
TEST_F(MainWindowTest, TheProgramsWindowsAreRasterWindows)
{
    const bool before = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    setApplicationAttributes();
    MainWindow window;
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, before);
}

} // namespace

#include "main_window_test.moc"
