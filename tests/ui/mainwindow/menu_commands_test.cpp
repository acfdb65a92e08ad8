// The View, Animation, Tool, Window and Help menus: every row run on a small document
// with its effect and its enabled and checked states, and every shortcut
// command's key reaching its row.
#include "main_window_fixture.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/shortcut_store.h"
#include "ui/actions/ui_registry.h"
#include "_manga/canvas_settings.h"
#include "history/undo_history.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/widget_central.h"
#include "ui/canvas/widget_timeline.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/select_menu_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/texts/message_box.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

#include <functional>

namespace {

class MenuCommands : public mwtest::MainWindowFixture {
protected:
    QAction* action(const char* id) const
    {
        QAction* a = window->actionRegistry()->action(QLatin1String(id));
        EXPECT_TRUE(a) << id;
        return a;
    }
    void refresh(const char* slot) { QMetaObject::invokeMethod(window.get(), slot); }
    static const vemo::CViewTransform& view(WidgetCanvas* canvas) { return *canvas->core()->view()->transform(); }
};

// Takes the addresses handed to the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

struct TViewCase {
    const char* action;
    std::function<bool(WidgetCanvas*)> holds; // after the row ran
    const char* checkedRow;                  // the row the refresh checks after it, or null
};

} // namespace

TEST_F(MenuCommands, ColorRowsSwapAndResetThePaintColoursAndTransparentStopsTheSwap)
{
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    const uint32_t fore = paint.foreColor(), back = paint.backColor();
    const bool transparent = paint.foreTransparent;
    paint.setForeColor(0xFF112233u);
    paint.setBackColor(0xFF445566u);
    paint.foreTransparent = false;
    refresh("onColorMenu");
    EXPECT_FALSE(action("action_ColorTrans")->isChecked());

    action("action_ColorSwap")->trigger();
    EXPECT_EQ(paint.foreColor(), 0xFF445566u);
    EXPECT_EQ(paint.backColor(), 0xFF112233u);

    action("action_ColorTrans")->trigger(); // checks it: the foreground erases
    EXPECT_TRUE(paint.foreTransparent);
    action("action_ColorSwap")->trigger();
    EXPECT_EQ(paint.foreColor(), 0xFF445566u);
    refresh("onColorMenu");
    EXPECT_TRUE(action("action_ColorTrans")->isChecked());

    action("action_ColorInitialize")->trigger();
    EXPECT_EQ(paint.foreColor(), 0xFF000000u);
    EXPECT_EQ(paint.backColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(paint.foreTransparent);
    refresh("onColorMenu");
    EXPECT_FALSE(action("action_ColorTrans")->isChecked());
    paint.setForeColor(fore);
    paint.setBackColor(back);
    paint.foreTransparent = transparent;
}

// The palette rows answer their file dialog and message boxes through the
// hooks; each answer is what the next dialog returns.
class ColorPaletteRows : public MenuCommands {
protected:
    void SetUp() override
    {
        MenuCommands::SetUp();
        palette = window->docks()->palettePanel();
        ASSERT_TRUE(palette);
        previousFile = vemo::setPaletteFileDialogHook([this](bool save, const QString&) {
            saves.push_back(save);
            return path;
        });
        previousBox = vemo::setMessageBoxHook(
            [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
                messages << text;
                return answer;
            });
        shown() = {{0xFF102030u, L"first"}, {0xFF405060u, L"second"}, {0xFFFFFFFFu, L"third"}};
        palette->list()->setCurrent(palette->list()->current());
    }
    void TearDown() override
    {
        vemo::setPaletteFileDialogHook(previousFile);
        vemo::setMessageBoxHook(previousBox);
        MenuCommands::TearDown();
    }
    vemo::TSwatchList& shown() { return palette->list()->palette(palette->list()->current()); }
    static std::vector<uint32_t> colours(const vemo::TSwatchList& list)
    {
        std::vector<uint32_t> out;
        for (const vemo::TSwatchEntry& e : list)
            out.push_back(e.color);
        return out;
    }

    vemo::WidgetPalette* palette = nullptr;
    QString path;
    std::vector<bool> saves;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    vemo::TPaletteFileDialogHook previousFile;
    vemo::TMessageBoxHook previousBox;
};

TEST_F(ColorPaletteRows, APaletteFileAndAnAcoFileBringBackTheColoursAfterAClear)
{
    const vemo::TSwatchList before = shown();
    struct TCase {
        const char* exportRow;
        const char* importRow;
        const char* file;
        bool namesKept;
    };
    for (const TCase& c : {TCase{"action_ColorExportPalette", "action_ColorImportPalette", "p.mlp", true},
                           TCase{"action_ColorExportACO", "action_ColorImportACO", "p.aco", false}}) {
        SCOPED_TRACE(c.file);
        path = root.filePath(QLatin1String(c.file));
        saves.clear();
        action(c.exportRow)->trigger();
        ASSERT_TRUE(QFile::exists(path));

        answer = QMessageBox::Cancel;
        action("action_ColorClearPalette")->trigger();
        EXPECT_EQ(shown().size(), before.size()) << "a cancelled question keeps the colours";
        answer = QMessageBox::Ok;
        action("action_ColorClearPalette")->trigger();
        EXPECT_TRUE(shown().empty());
        refresh("onColorMenu");
        for (const char* id : {"action_ColorClearPalette", "action_ColorExportPalette", "action_ColorExportACO"})
            EXPECT_FALSE(action(id)->isEnabled()) << id;
        EXPECT_TRUE(action(c.importRow)->isEnabled());

        action(c.importRow)->trigger();
        EXPECT_EQ(colours(shown()), colours(before));
        if (c.namesKept) {
            EXPECT_EQ(shown()[1].name, before[1].name);
        }
        EXPECT_EQ(saves, (std::vector<bool>{true, false}));
        refresh("onColorMenu");
        EXPECT_TRUE(action("action_ColorExportACO")->isEnabled());
        shown() = before;
    }
    ASSERT_EQ(messages.size(), 4); // the two clears' questions, twice
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\n\n#%1").arg(palette->list()->current() + 1)));
}

TEST_F(ColorPaletteRows, FilesThatDoNotReadOrWriteAreReportedAndChangeNothing)
{
    const std::vector<uint32_t> before = colours(shown());
    path = root.filePath(QStringLiteral("damaged.aco"));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromHex("0001ffff0000"));
    damaged.close();
    action("action_ColorImportACO")->trigger();
    action("action_ColorImportPalette")->trigger(); // no palette either, and not reported
    EXPECT_EQ(colours(shown()), before);

    path = root.filePath(QStringLiteral("no/such/folder/out.aco"));
    action("action_ColorExportACO")->trigger();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Not supported ACO format"), QStringLiteral("Save ACO Failed")}));

    path.clear(); // cancelled: no file, no message
    messages.clear();
    for (const char* id : {"action_ColorImportACO", "action_ColorExportACO", "action_ColorImportPalette",
                           "action_ColorExportPalette"})
        action(id)->trigger();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(colours(shown()), before);
}

TEST_F(MenuCommands, ColorRowsShowThePickerFormThePaletteFlagsAndTheGradientEditor)
{
    window->show();
    MainWindowDocks* docks = window->docks();
    vemo::SwatchListWidget* paletteList = docks->palettePanel()->list();
    vemo::SwatchListWidget* historyList = docks->historyPanel()->list();
    const vemo::CColorPicker& picker = docks->colorPanel()->picker()->picker();

    action("action_ColorWheel")->trigger();
    EXPECT_EQ(picker.mode(), 1);
    refresh("onColorMenu");
    EXPECT_TRUE(action("action_ColorWheel")->isChecked());
    EXPECT_FALSE(action("action_ColorBar")->isChecked());
    action("action_ColorBar")->trigger();
    EXPECT_EQ(picker.mode(), 0);
    refresh("onColorMenu");
    EXPECT_TRUE(action("action_ColorBar")->isChecked());
    EXPECT_FALSE(action("action_ColorWheel")->isChecked());

    const bool large = paletteList->grid().isLarge();
    action("action_ColorLargePalette")->trigger();
    EXPECT_EQ(paletteList->grid().isLarge(), !large);
    EXPECT_EQ(historyList->grid().isLarge(), !large) << "both lists take the cell size";
    refresh("onColorMenu");
    EXPECT_EQ(action("action_ColorLargePalette")->isChecked(), !large);

    EXPECT_FALSE(paletteList->grid().isLocked());
    action("action_ColorLockPalette")->trigger();
    EXPECT_TRUE(paletteList->grid().isLocked());
    refresh("onColorMenu");
    EXPECT_TRUE(action("action_ColorLockPalette")->isChecked());

    addCanvas();
    refresh("onColorMenu");
    EXPECT_FALSE(action("action_ColorSelectedPalette")->isVisible());

    vemo::CPaintState& paint = *AppState::instance()->paintState();
    paint.foreTransparent = true;
    refresh("onColorMenu");
    EXPECT_FALSE(action("action_ColorSwap")->isEnabled());
    paint.foreTransparent = false;

    refresh("onColorMenu");
    EXPECT_TRUE(action("action_ColorGradEdit")->isEnabled());
    action("action_ColorGradEdit")->trigger();
    EXPECT_TRUE(docks->isGradientEditorVisible());
    EXPECT_EQ(vemo::toolIndexOf(*AppState::instance()->toolState(), *AppState::instance()->canvasSettings()),
              vemo::kToolGradient);
    refresh("onColorMenu");
    EXPECT_FALSE(action("action_ColorGradEdit")->isEnabled()) << "the editor shows already";
    action("action_ToolBrush")->trigger();
}

TEST_F(MenuCommands, BrushSizeRowsStepThroughThePresets)
{
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    const double saved = paint.currentBrush().curR;
    paint.currentBrush().setCurrentRadius(15.0);
    action("action_BrushNextSize")->trigger();
    EXPECT_EQ(paint.currentBrush().curR, 20.0);
    action("action_BrushPrevSize")->trigger();
    action("action_BrushPrevSize")->trigger();
    EXPECT_EQ(paint.currentBrush().curR, 12.0);
    EXPECT_EQ(action("action_BrushNextSize")->shortcut(), QKeySequence(QStringLiteral("]")));
    paint.currentBrush().setCurrentRadius(saved);
}

// The brush rows step through the dock's list and run its bottom bar: the
// same questions, answered here, and the same list afterwards.
TEST_F(MenuCommands, BrushRowsStepThroughTheListAndEditIt)
{
    WidgetBrush* dock = window->findChild<WidgetBrush*>();
    ASSERT_TRUE(dock);
    WidgetBrushList* panel = dock->brushList();
    CBrushListData& list = *panel->list();
    ASSERT_GE(list.count(), 2);
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    ASSERT_TRUE(panel->selectBrush(0));
    refresh("onBrushMenu");
    EXPECT_FALSE(action("action_BrushPrev")->isEnabled());
    EXPECT_TRUE(action("action_BrushNext")->isEnabled());
    action("action_BrushNext")->trigger();
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(&paint.currentBrush(), list.current());
    refresh("onBrushMenu");
    EXPECT_TRUE(action("action_BrushPrev")->isEnabled());
    action("action_BrushPrev")->trigger();
    action("action_BrushPrev")->trigger(); // stays at the first
    EXPECT_EQ(list.currentIndex(), 0);
    ASSERT_TRUE(panel->selectBrush(list.count() - 1));
    refresh("onBrushMenu");
    EXPECT_FALSE(action("action_BrushNext")->isEnabled());
    action("action_BrushNext")->trigger();
    EXPECT_EQ(list.currentIndex(), list.count() - 1);

    const int n = list.count();
    const std::wstring name = list.current()->name;
    action("action_BrushDuplicate")->trigger();
    ASSERT_EQ(list.count(), n + 1);
    EXPECT_EQ(list.currentIndex(), n);
    EXPECT_EQ(list.current()->name, name);

    WidgetBrushBottom* bar = dock->bottomBar();
    bar->setDeleteQuestion([](QWidget*, const QString&) { return false; });
    action("action_BrushRemove")->trigger();
    EXPECT_EQ(list.count(), n + 1); // refused
    bar->setDeleteQuestion([](QWidget*, const QString&) { return true; });
    action("action_BrushRemove")->trigger();
    EXPECT_EQ(list.count(), n);

    const std::size_t groups = list.groups().size();
    bar->setGroupNameQuestion([](QWidget*, const QString&, QString* out) {
        *out = QStringLiteral("Inks");
        return true;
    });
    action("action_BrushAddGroup")->trigger();
    EXPECT_EQ(list.groups().size(), groups + 1);

    bar->setPresetQuestion([](QWidget*, vemo::CBrushInfo* brush) {
        brush->name = L"From the menu";
        return true;
    });
    action("action_BrushAdd")->trigger();
    ASSERT_EQ(list.count(), n + 1);
    EXPECT_EQ(list.current()->name, L"From the menu");
    for (const char* id : {"action_BrushAdd", "action_BrushAddGroup", "action_BrushDuplicate", "action_BrushRemove"})
        EXPECT_EQ(action(id)->text().isEmpty(), false) << id;
}

// The brush preview has a dock of its own, which the Window menu's row
// shows and hides, and which follows the size chosen in the brush dock.
TEST_F(MenuCommands, TheBrushPreviewLivesInItsOwnDock)
{
    QDockWidget* dock = window->findChild<QDockWidget*>(QStringLiteral("DockBrushPreview"));
    ASSERT_TRUE(dock);
    EXPECT_TRUE(qobject_cast<WidgetBrushPreview*>(dock->widget()));
    EXPECT_FALSE(dock->windowTitle().isEmpty());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const bool shown = dock->isVisible();
    action("action_WindowBrushPreview")->trigger();
    EXPECT_EQ(dock->isVisible(), !shown);
    action("action_WindowBrushPreview")->trigger();
    EXPECT_EQ(dock->isVisible(), shown);
}

TEST_F(MenuCommands, ViewRowsNeedADocumentAndChangeItsView)
{
    refresh("onViewMenu");
    for (const char* id : {"action_ViewZoomIn", "action_ViewZoom100", "action_ViewFlip", "action_ViewActiveLayer"})
        EXPECT_FALSE(action(id)->isEnabled()) << id;

    window->show();
    WidgetCanvas* canvas = addCanvas(64, 48);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    refresh("onViewMenu");
    EXPECT_TRUE(action("action_ViewZoomIn")->isEnabled());

    const TViewCase cases[] = {
        {"action_ViewZoom100", [](WidgetCanvas* c) { return view(c).zoom() == 1.0; }, nullptr},
        {"action_ViewZoomIn", [](WidgetCanvas* c) { return view(c).zoom() > 1.0; }, nullptr},
        {"action_ViewZoom200", [](WidgetCanvas* c) { return view(c).zoom() == 2.0; }, nullptr},
        {"action_ViewZoomOut", [](WidgetCanvas* c) { return view(c).zoom() < 2.0; }, nullptr},
        {"action_ViewZoomAdjust", [](WidgetCanvas* c) { return view(c).zoom() > 0.0; }, nullptr},
        {"action_ViewLeft", [](WidgetCanvas* c) { return view(c).rotation() != 0.0; }, nullptr},
        {"action_ViewFlip", [](WidgetCanvas* c) { return view(c).mirrorX() < 0; }, "action_ViewFlip"},
        {"action_ViewFlipInit", [](WidgetCanvas* c) { return view(c).rotation() == 0.0 && view(c).mirrorX() > 0; },
         nullptr},
        {"action_ViewRight", [](WidgetCanvas* c) { return view(c).rotation() != 0.0; }, nullptr},
        {"action_ViewActiveLayer", [](WidgetCanvas* c) { return c->document()->showActiveLayerOnly(); },
         "action_ViewActiveLayer"},
    };
    for (const TViewCase& c : cases) {
        SCOPED_TRACE(c.action);
        action(c.action)->trigger();
        EXPECT_TRUE(c.holds(canvas));
        refresh("onViewMenu");
        for (const char* row : {"action_ViewFlip", "action_ViewActiveLayer"})
            EXPECT_EQ(action(row)->isChecked(), c.checkedRow && qstrcmp(row, c.checkedRow) == 0) << row;
        if (c.checkedRow) // back, so the next case starts from the plain view
            action(c.checkedRow)->trigger();
    }
}

struct TAnimeRowState {
    const char* row;
    bool enabled;
    bool checked;
};

TEST_F(MenuCommands, AnimationRowsNeedADocumentAndTheirOnionRowsAnimationMode)
{
    const auto expectRows = [this](const char* when, std::initializer_list<TAnimeRowState> rows) {
        SCOPED_TRACE(when);
        refresh("onAnimeMenu");
        for (const TAnimeRowState& r : rows) {
            EXPECT_EQ(action(r.row)->isEnabled(), r.enabled) << r.row;
            EXPECT_EQ(action(r.row)->isChecked(), r.checked) << r.row;
        }
        EXPECT_FALSE(action("action_AnimeTimeline")->isVisible());
    };
    expectRows("no document", {{"action_AnimeOnion", false, false}, {"action_AnimeOnionNextPrev", false, false},
                               {"action_AnimeOnionBase", false, false}, {"action_AnimeOnionBright", false, false},
                               {"action_AnimeOnionOpacity", false, false}, {"action_AnimeOnionUpper", false, false},
                               {"action_AnimeOnionLower", false, false}});
    action("action_AnimeOnion")->trigger(); // nothing to act on

    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    vemo::CMangaAnime& anime = *canvas->document()->anime();
    expectRows("mode off", {{"action_AnimeOnion", true, false}, {"action_AnimeOnionNextPrev", false, false},
                            {"action_AnimeOnionBase", false, false}, {"action_AnimeOnionBright", false, true},
                            {"action_AnimeOnionOpacity", false, false}, {"action_AnimeOnionUpper", false, false}});

    action("action_AnimeOnion")->trigger();
    EXPECT_TRUE(anime.enabled);
    // A single frame has nothing to step to.
    expectRows("mode on, one frame", {{"action_AnimeOnion", true, true}, {"action_AnimeOnionNextPrev", true, true},
                                      {"action_AnimeOnionBase", true, false}, {"action_AnimeOnionBright", true, true},
                                      {"action_AnimeOnionUpper", false, false}, {"action_AnimeOnionLower", false, false}});

    action("action_AnimeOnionNextPrev")->trigger();
    action("action_AnimeOnionBase")->trigger();
    action("action_AnimeOnionOpacity")->trigger();
    EXPECT_FALSE(anime.showNextPrev);
    EXPECT_TRUE(anime.baseLayer);
    EXPECT_TRUE(anime.onionByOpacity());
    expectRows("switches flipped", {{"action_AnimeOnionNextPrev", true, false}, {"action_AnimeOnionBase", true, true},
                                    {"action_AnimeOnionBright", true, false}, {"action_AnimeOnionOpacity", true, true}});
    action("action_AnimeOnionBright")->trigger();
    EXPECT_FALSE(anime.onionByOpacity());
    action("action_AnimeOnionBase")->trigger();

    int pos = 0;
    ASSERT_TRUE(canvas->document()->addLayer32(pos, false, false));
    expectRows("two frames", {{"action_AnimeOnionUpper", true, false}, {"action_AnimeOnionLower", true, false}});
}

TEST_F(MenuCommands, TheRefreshBeforeAKeyKeepsTheViewAndAnimationRules)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    int pos = 0;
    ASSERT_TRUE(canvas->document()->addLayer32(pos, false, false));
    canvas->document()->setCheckerBackground(false);
    window->refreshAllMenus();
    // Two frames, but animation mode is off; an opaque page has no checkerboard.
    EXPECT_FALSE(action("action_AnimeOnionUpper")->isEnabled());
    EXPECT_FALSE(action("action_ViewCheckerDark")->isEnabled());
    EXPECT_TRUE(action("action_ViewBG")->isEnabled());
    action("action_AnimeOnion")->trigger();
    window->refreshAllMenus();
    EXPECT_TRUE(action("action_AnimeOnionUpper")->isEnabled());
}

TEST_F(MenuCommands, FrameStepsWrapAndWaitForAnimationModeAndTransforms)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    vemo::CMangaDoc& doc = *canvas->document();
    int pos = 0;
    ASSERT_TRUE(doc.addLayer32(pos, false, false));
    ASSERT_TRUE(doc.addLayer32(pos, false, false));
    doc.setCurrentLayer(0);

    action("action_AnimeOnionUpper")->trigger();
    EXPECT_EQ(doc.currentLayerIndex(), 0) << "animation mode is off";

    action("action_AnimeOnion")->trigger();
    refresh("onAnimeMenu");
    const std::pair<const char*, int> steps[] = {
        {"action_AnimeOnionUpper", 1}, {"action_AnimeOnionUpper", 2}, {"action_AnimeOnionUpper", 0},
        {"action_AnimeOnionLower", 2}, {"action_AnimeOnionLower", 1},
    };
    for (const auto& [row, layer] : steps) {
        action(row)->trigger();
        EXPECT_EQ(doc.currentLayerIndex(), layer) << row;
        EXPECT_EQ(doc.anime()->currentFrame(), layer) << row;
    }

    vemo::CTransformState* transform = canvas->core()->view()->transformState();
    ASSERT_TRUE(transform);
    transform->active.store(true);
    action("action_AnimeOnionUpper")->trigger();
    EXPECT_EQ(doc.currentLayerIndex(), 1) << "a transform is in progress";
    transform->active.store(false);
}

TEST_F(MenuCommands, TheTimelineRowShowsAndHidesTheStripUnderTheDocuments)
{
    window->show();
    addCanvas(32, 32);
    WidgetTimeline* strip = window->widgetCentral()->timeline();
    ASSERT_TRUE(strip);
    const bool hidden = strip->isHidden();
    action("action_AnimeTimeline")->trigger();
    EXPECT_EQ(strip->isHidden(), !hidden);
    action("action_AnimeTimeline")->trigger();
    EXPECT_EQ(strip->isHidden(), hidden);
}

struct TDisplayCase {
    const char* row;
    std::function<bool()> on; // the setting behind the row
};

TEST_F(MenuCommands, SharedDisplayRowsFlipTheCanvasSettingsWithOrWithoutADocument)
{
    vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const vemo::TStoredGrid& stored = AppState::instance()->storedSettings().grid;
    const TDisplayCase cases[] = {
        {"action_ViewGrid", [&] { return settings.grid.isVisible(); }},
        {"action_ViewPixelGrid", [&] { return settings.grid.isPixelGridVisible(); }},
        {"action_ViewGuides", [&] { return settings.showGuides != 0; }},
        {"action_ViewRulers", [&] { return settings.showRulers != 0; }},
        {"action_ViewBrushSize", [&] { return settings.showBrushSize != 0; }},
    };
    for (bool withDocument : {false, true}) {
        if (withDocument) {
            window->show();
            addCanvas(32, 32);
        }
        for (const TDisplayCase& c : cases) {
            SCOPED_TRACE(std::string(c.row) + (withDocument ? " with a document" : ""));
            const bool before = c.on();
            action(c.row)->trigger();
            EXPECT_EQ(c.on(), !before);
            refresh("onViewMenu");
            EXPECT_EQ(action(c.row)->isChecked(), !before);
            action(c.row)->trigger();
            EXPECT_EQ(c.on(), before);
        }
        EXPECT_EQ(stored.shown, settings.grid.isVisible()) << "the grid kept for the next start";
        EXPECT_EQ(stored.pixelGridShown, settings.grid.isPixelGridVisible());
    }
    refresh("onViewMenu");
    EXPECT_TRUE(action("action_ViewGrid")->isEnabled());
    EXPECT_FALSE(action("action_ViewGuides")->isEnabled()) << "no guide lines";
}

TEST_F(MenuCommands, TransparentBackgroundIsOneUndoRecordAndDecidesTheBackgroundRows)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    vemo::CMangaDoc& doc = *canvas->document();
    vemo::CMangaUndo& history = *canvas->core()->history();
    doc.setCheckerBackground(false); // an opaque page to start from
    refresh("onViewMenu");
    EXPECT_TRUE(action("action_ViewBG")->isEnabled());
    EXPECT_FALSE(action("action_ViewCheckerDark")->isEnabled());
    EXPECT_FALSE(action("action_ViewTrans")->isChecked());

    action("action_ViewTrans")->trigger();
    EXPECT_TRUE(doc.isCheckerBackground());
    EXPECT_TRUE(history.canUndo());
    refresh("onViewMenu");
    EXPECT_TRUE(action("action_ViewTrans")->isChecked());
    EXPECT_FALSE(action("action_ViewBG")->isEnabled());
    EXPECT_TRUE(action("action_ViewCheckerDark")->isEnabled());

    action("action_ViewCheckerDark")->trigger();
    EXPECT_TRUE(doc.isCheckerDark());
    refresh("onViewMenu");
    EXPECT_TRUE(action("action_ViewCheckerDark")->isChecked());

    canvas->undo();
    EXPECT_FALSE(doc.isCheckerBackground()) << "undo brings the opaque background back";
}

TEST_F(MenuCommands, ComicGuideRowNeedsAGuideAndFlipsItsDisplay)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    vemo::TComicGuide& guide = canvas->document()->comicGuide();
    guide.defined = 0;
    refresh("onViewMenu");
    EXPECT_FALSE(action("action_ViewComicShow")->isEnabled());
    guide.defined = 1;
    refresh("onViewMenu");
    EXPECT_TRUE(action("action_ViewComicShow")->isEnabled());
    const bool shown = guide.visible != 0;
    action("action_ViewComicShow")->trigger();
    EXPECT_EQ(guide.visible != 0, !shown);
    refresh("onViewMenu");
    EXPECT_EQ(action("action_ViewComicShow")->isChecked(), !shown);
}

TEST_F(MenuCommands, GridSettingsAcceptedAreKeptForTheNextStart)
{
    vemo::TGridSettings& grid = AppState::instance()->canvasSettings()->grid;
    vemo::TStoredGrid& stored = AppState::instance()->storedSettings().grid;
    const vemo::TGridSettings savedGrid = grid;
    const vemo::TStoredGrid savedStored = stored;
    stored.unit = -1; // nothing the dialog would write
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    action("action_ViewGridSettings")->trigger();
    EXPECT_EQ(stored.unit, grid.unit());
    grid = savedGrid;
    stored = savedStored;
}

TEST_F(MenuCommands, ToolRowsChooseTheirToolAndTheRefreshChecksOnlyIt)
{
    window->show();
    const std::vector<QAction*> rows = window->actionRegistry()->actionsInGroup(vemo::kGroupToolMenu);
    ASSERT_EQ(rows.size(), 19u);
    for (QAction* row : rows) {
        SCOPED_TRACE(row->objectName().toStdString());
        EXPECT_TRUE(row->isEnabled());
        row->trigger();
        refresh("onToolMenu");
        const vemo::TActionRow* spec = vemo::findActionRow(row->objectName().toLatin1().constData());
        ASSERT_TRUE(spec);
        EXPECT_EQ(vemo::toolIndexOf(*AppState::instance()->toolState(), *AppState::instance()->canvasSettings()),
                  spec->parameter);
        for (QAction* other : rows)
            EXPECT_EQ(other->isChecked(), other == row) << other->objectName().toStdString();
    }
    action("action_ToolBrush")->trigger();
}

TEST_F(MenuCommands, WindowRowsShowAndHideTheirDocksAndShowHideTakesThemAllAway)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* layer = window->findChild<QDockWidget*>(QStringLiteral("DockLayer"));
    auto* brush = window->findChild<QDockWidget*>(QStringLiteral("DockBrush"));
    ASSERT_TRUE(layer && brush);
    layer->show();
    brush->show();
    refresh("onWindowMenu");
    EXPECT_TRUE(action("action_WindowLayer")->isChecked());
    EXPECT_TRUE(action("action_WindowLayer")->isEnabled());
    // A panel this window has no dock for cannot be chosen.
    EXPECT_FALSE(action("action_WindowReference")->isEnabled());

    action("action_WindowLayer")->trigger();
    EXPECT_FALSE(layer->isVisible());
    refresh("onWindowMenu");
    EXPECT_FALSE(action("action_WindowLayer")->isChecked());
    action("action_WindowLayer")->trigger();
    EXPECT_TRUE(layer->isVisible());

    const bool statusShown = window->statusBar()->isVisible();
    action("action_WindowStatus")->trigger();
    EXPECT_NE(window->statusBar()->isVisible(), statusShown);
    refresh("onWindowMenu");
    EXPECT_EQ(action("action_WindowStatus")->isChecked(), !statusShown);
    action("action_WindowStatus")->trigger();

    EXPECT_EQ(action("action_WindowShowHide")->shortcut(), QKeySequence(Qt::Key_Tab));
    action("action_WindowShowHide")->trigger();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(brush->isVisible());
    refresh("onWindowMenu");
    EXPECT_FALSE(action("action_WindowLayer")->isEnabled());
    EXPECT_FALSE(action("action_WindowBrush")->isEnabled());
    action("action_WindowLayer")->trigger();
    EXPECT_FALSE(layer->isVisible());
    action("action_WindowShowHide")->trigger();
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(brush->isVisible());
    refresh("onWindowMenu");
    EXPECT_TRUE(action("action_WindowLayer")->isEnabled());
}

TEST_F(MenuCommands, NewViewShowsTheSameDocumentInASecondWindow)
{
    window->show();
    refresh("onWindowMenu");
    EXPECT_FALSE(action("action_WindowNewView")->isEnabled());
    action("action_WindowNewView")->trigger();
    EXPECT_TRUE(window->canvasWindows().empty());

    WidgetCanvas* first = addCanvas(32, 32);
    first->document()->setName(L"page.kvp");
    refresh("onWindowMenu");
    EXPECT_TRUE(action("action_WindowNewView")->isEnabled());
    action("action_WindowNewView")->trigger();
    const std::vector<WidgetCanvas*> views = window->canvasWindows();
    ASSERT_EQ(views.size(), 2u);
    WidgetCanvas* second = views[0] == first ? views[1] : views[0];
    EXPECT_EQ(second->document(), first->document());
    EXPECT_EQ(second->slot(), first->slot());
    EXPECT_EQ(second->document()->name(), L"page.kvp");

    // Closing one view leaves the document to the other.
    delete first->parentWidget();
    ASSERT_EQ(window->canvasWindows().size(), 1u);
    EXPECT_TRUE(second->isValid());
    EXPECT_EQ(second->document()->name(), L"page.kvp");
}

TEST_F(MenuCommands, InitializeAsksThenBringsEveryDockAndTheStatusBarBack)
{
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    int questions = 0;
    const auto previous = vemo::setMessageBoxHook(
        [&](QMessageBox::Icon icon, const QString&, QMessageBox::StandardButtons) {
            questions += icon == QMessageBox::Question;
            return answer;
        });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* layer = window->findChild<QDockWidget*>(QStringLiteral("DockLayer"));
    ASSERT_TRUE(layer);
    layer->hide();
    window->statusBar()->hide();

    action("action_WindowInitialize")->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(layer->isVisible()) << "cancelled";

    answer = QMessageBox::Ok;
    action("action_WindowInitialize")->trigger();
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());

    // While Show/Hide keeps the docks away, Initialize is not offered.
    action("action_WindowShowHide")->trigger();
    refresh("onWindowMenu");
    EXPECT_FALSE(action("action_WindowInitialize")->isEnabled());
    action("action_WindowShowHide")->trigger();
    refresh("onWindowMenu");
    EXPECT_TRUE(action("action_WindowInitialize")->isEnabled());
    vemo::setMessageBoxHook(previous);
}

TEST_F(MenuCommands, TheWebsiteIsAWebAddressFromTheSettingsOrThePlaceholder)
{
    QTemporaryDir dir;
    QSettings config(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    const QUrl placeholder(QStringLiteral("https://marrowlark.invalid/"));
    EXPECT_EQ(vemo::officialWebsiteUrl(nullptr), placeholder);
    EXPECT_EQ(vemo::officialWebsiteUrl(&config), placeholder);
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.invalid/help", "https://example.invalid/help"},
        {"file:///bin/sh", "https://marrowlark.invalid/"},
        {"javascript:alert(1)", "https://marrowlark.invalid/"},
        {"not an address", "https://marrowlark.invalid/"},
    };
    for (const auto& [stored, opened] : cases) {
        config.setValue(QStringLiteral("help/officialUrl"), QString::fromLatin1(stored));
        EXPECT_EQ(vemo::officialWebsiteUrl(&config), QUrl(QString::fromLatin1(opened))) << stored;
    }

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    action("action_HelpOfficial")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls, QList<QUrl>{placeholder});
}

TEST_F(MenuCommands, TheLanguageRowsShowTheChoiceAndAnotherChoiceClosesAfterTheNotice)
{
    QStringList notices;
    const auto previous = vemo::setMessageBoxHook(
        [&notices](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
            if (icon == QMessageBox::Information)
                notices << text;
            return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        });
    window->show();
    window->setLanguageIndex(1);
    QAction* submenu = window->actionRegistry()->action(QStringLiteral("menu_HelpLanguage"));
    ASSERT_TRUE(submenu);
    refresh("onHelpMenu");
    EXPECT_TRUE(submenu->isEnabled());
    const std::vector<QAction*> rows = window->actionRegistry()->actionsInGroup(vemo::kGroupHelpLanguage);
    ASSERT_EQ(rows.size(), 14u);
    for (QAction* row : rows) {
        const vemo::TActionRow* spec = vemo::findActionRow(row->objectName().toLatin1().constData());
        EXPECT_EQ(row->isChecked(), spec->parameter == 1) << spec->id;
        // Hindi, Bengali and Polish have no texts of their own to offer.
        EXPECT_EQ(row->isVisible(), spec->parameter < 11) << spec->id;
    }

    addCanvas();
    refresh("onHelpMenu");
    EXPECT_FALSE(submenu->isEnabled());

    action("action_HelpEnglish")->trigger(); // the current choice
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(window->isVisible());
    action("action_HelpGerman")->trigger();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("In order to update the language setting")));
    EXPECT_EQ(window->languageIndex(), 8);
    EXPECT_FALSE(window->isVisible());
    vemo::setMessageBoxHook(previous);
}

TEST_F(MenuCommands, HelpSwitchesFlipTheirSettingAndTheRefreshChecksThem)
{
    const char* const rows[] = {"action_HelpMT", "action_HelpBrushDirty", "action_HelpFastKVP",
                                "action_HelpEventThread"};
    for (int i = vemo::kHelpMultiThreading; i <= vemo::kHelpEventThread; ++i) {
        const auto which = vemo::THelpSwitch(i);
        SCOPED_TRACE(rows[i]);
        const bool before = vemo::helpSwitchOn(which);
        refresh("onHelpMenu");
        EXPECT_EQ(action(rows[i])->isChecked(), before);
        action(rows[i])->trigger();
        EXPECT_EQ(vemo::helpSwitchOn(which), !before);
        refresh("onHelpMenu");
        EXPECT_EQ(action(rows[i])->isChecked(), !before);
        action(rows[i])->trigger();
        EXPECT_EQ(vemo::helpSwitchOn(which), before);
    }
}

TEST_F(MenuCommands, TheFastKvpChoiceReachesConfigAtOnceForTheSavesToRead)
{
    const bool before = vemo::helpSwitchOn(vemo::kHelpFastKvp);
    action("action_HelpFastKVP")->trigger();
    EXPECT_EQ(window->settings()->value(QStringLiteral("tool/saveKvpFast")).toBool(), !before);
    action("action_HelpFastKVP")->trigger();
    EXPECT_EQ(window->settings()->value(QStringLiteral("tool/saveKvpFast")).toBool(), before);
}

TEST_F(MenuCommands, LayerFilterAndSelectRowsTakeTheirCommandsKeys)
{
    vemo::ShortcutManager& store = vemo::UIRegistry::instance()->shortcuts;
    store.loadDefaults();
    window->clearShortcuts();
    window->applyShortcuts();
    // Defaults reach these menus' rows.
    const std::pair<const char*, const char*> defaults[] = {
        {"action_SelectAll", "Ctrl+A"}, {"action_LayerDuplicate", "Ctrl+J"}, {"action_FilterLevel", "Ctrl+L"},
        {"action_LayerClear", "Del"},
    };
    for (const auto& [id, keys] : defaults) {
        auto* row = window->findChild<QAction*>(QLatin1String(id));
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(row->shortcut(), QKeySequence(QLatin1String(keys))) << id;
    }

    int bound = 0;
    using TRows = const vemo::TLayerMenuRow* (*)();
    using TCount = std::size_t (*)();
    const std::pair<TRows, TCount> tables[] = {{vemo::layerMenuRows, vemo::layerMenuRowCount},
                                               {vemo::filterMenuRows, vemo::filterMenuRowCount},
                                               {vemo::selectMenuRows, vemo::selectMenuRowCount}};
    for (const auto& [rows, count] : tables)
        for (std::size_t i = 0; i < count(); ++i) {
            const vemo::TLayerMenuRow& row = rows()[i];
            if (!row.id || !row.shortcutCommand)
                continue;
            SCOPED_TRACE(row.id);
            vemo::ShortcutEntry binding;
            binding.name = QString::fromLatin1(row.shortcutCommand);
            binding.key = QStringLiteral("F13");
            binding.ctrl = binding.alt = true;
            store.loadDefaults();
            ASSERT_TRUE(store.entry(binding.name)) << "not a shortcut command";
            store.setBinding(binding);
            window->clearShortcuts();
            window->applyShortcuts();
            auto* action = window->findChild<QAction*>(QLatin1String(row.id));
            ASSERT_TRUE(action);
            EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+F13")));
            ++bound;
        }
    EXPECT_GT(bound, 0);

    // A binding taken away leaves the row without a key.
    store.loadDefaults();
    vemo::ShortcutEntry none;
    none.name = QStringLiteral("SelectAll");
    store.setBinding(none);
    window->clearShortcuts();
    window->applyShortcuts();
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("action_SelectAll"))->shortcut().isEmpty());
    store.loadDefaults();
    window->clearShortcuts();
    window->applyShortcuts();
}

TEST_F(MenuCommands, EveryCommandWithARowTakesAKeyBoundInTheStore)
{
    vemo::ShortcutManager& store = vemo::UIRegistry::instance()->shortcuts;
    const vemo::TActionRow* rows = vemo::actionRows();
    int bound = 0;
    for (std::size_t i = 0; i < vemo::actionRowCount(); ++i) {
        if (!rows[i].command)
            continue;
        SCOPED_TRACE(rows[i].command);
        vemo::ShortcutEntry binding;
        binding.name = QString::fromLatin1(rows[i].command);
        binding.key = QStringLiteral("F13");
        binding.ctrl = binding.alt = true;
        store.loadDefaults();
        ASSERT_TRUE(store.entry(binding.name)) << "not a shortcut command";
        store.setBinding(binding);
        window->clearShortcuts();
        window->applyShortcuts();
        EXPECT_EQ(action(rows[i].id)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+F13")));
        ++bound;
    }
    store.loadDefaults();
    window->clearShortcuts();
    window->applyShortcuts();
    EXPECT_GT(bound, 0);
}

// Add 3D Perspective: one recorded layer named after the Snap menu's 3D
// entry, and the object tool chosen to place its points.
TEST_F(MenuCommands, AddPerspectiveMakesANamedLayerAndPicksTheObjectTool)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(64, 64);
    vemo::CMangaDoc& doc = *canvas->document();
    const int layers = doc.layerCount();
    const int records = canvas->core()->history()->count();
    action("action_SnapAdd3D")->trigger();
    ASSERT_EQ(doc.layerCount(), layers + 1);
    EXPECT_EQ(doc.currentLayer()->name(), L"3D Perspective");
    EXPECT_EQ(canvas->core()->history()->count(), records + 1);
    EXPECT_TRUE(AppState::instance()->toolState()->isPathGroup());
}

#include "menu_commands_test.moc"
