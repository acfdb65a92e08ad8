// The View, Tool, Window and Help menus: every row run on a small document
// with its effect and its enabled and checked states, and every shortcut
// command's key reaching its row.
#include "main_window_fixture.h"

#include "_manga/manga_doc.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/shortcut_store.h"
#include "ui/actions/ui_registry.h"
#include "ui/app/app_state.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/texts/message_box.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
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

#include "menu_commands_test.moc"
