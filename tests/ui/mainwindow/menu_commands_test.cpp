// The View, Animation, Tool, Window and Help menus: every row run on a small document
// with its effect and its enabled and checked states, and every shortcut
// command's key reaching its row.
#include "main_window_fixture.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "support/unity_id.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/shortcut_store.h"
#include "ui/actions/ui_registry.h"
#include "_manga/canvas_settings.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "ui/app/app_state.h"
#include "ui/app/dock_table.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/widget_central.h"
#include "ui/canvas/widget_timeline.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/color_commands.h"
#include "ui/commands/help_commands.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/select_menu_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/commands/window_commands.h"
#include "ui/panels/brushes/brush_list_commands.h"
#include "ui/dialogs/about/dialog_about.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/texts/language_setting.h"
#include "ui/widgets/trackbar_widgets.h"
#include "ui/dialogs/color_management/dialog_cms.h"
#include "ui/dialogs/comic_guide/dialog_comic_guide.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/dialogs/logs/dialog_debug.h"
#include "ui/dialogs/onion/dialog_onion_color.h"
#include "ui/dialogs/onion/dialog_onion_play.h"
#include "ui/dialogs/tablet_api/dialog_tablet_api.h"
#include "ui/dialogs/timeline/dialog_timeline.h"
#include "ui/panels/gradients/builtin_gradients.h"
#include "color/color_manager.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/mainwindow/window_layout.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/app/data_paths.h"
#include "ui/texts/message_box.h"
#include <QtCore/QFileInfo>
#include <QtCore/QDir>

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

#include <functional>
#include <vector>

using namespace vemo;

// Outside the namespace below, which moc does not see, and so named apart.
namespace {

// Takes the addresses handed to the system's browser.
class MenuUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they arrived; the website test compares the whole list, so a second
    // opening would fail it as much as a wrong address.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices finds this slot by its name, given as the string "open" to setUrlHandler,
    // and calls it through the meta-object. Renaming it, changing its parameter or taking it out
    // of the slots section would still compile but catch nothing.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

// Runs menu rows the way a user does: trigger the QAction, then look at the state behind it, then
// refresh the menu and look at the row. Much of that state hangs on AppState::instance(), which
// other tests in the process share, so tests that change it keep the old values and write them
// back at the end.
class MenuCommands : public mwtest::MainWindowFixture {
protected:
    // EXPECT is used because gtest's ASSERT macros need a function returning void. An unknown id
    // is reported by name and null is still returned, so an id that is dereferenced at once has to
    // exist in the registry.
    QAction* action(const char* id) const
    {
        QAction* a = window->actionRegistry()->action(QLatin1String(id));
        EXPECT_TRUE(a) << id;
        return a;
    }
    // Enabled, checked and visible states are brought up to date by this call, so tests make it
    // after changing state and before reading a row.
    void refresh(vemo::TMenu menu) { window->refreshMenu(menu); }
    // A reference to the canvas's live transform, not a snapshot: reading it again after a trigger
    // gives the new zoom, rotation and mirroring.
    static const vemo::CViewTransform& view(WidgetCanvas* canvas) { return *canvas->core()->view()->transform(); }
};

// One step of the view table: the row to run, a condition on the canvas afterwards, and the row
// expected to carry a check mark. A non-null checkedRow is also triggered a second time by the
// loop, to switch it off again.
struct TViewCase {
    const char* action;
    std::function<bool(WidgetCanvas*)> holds; // after the row ran
    const char* checkedRow;                  // the row the refresh checks after it, or null
};

} // namespace

TEST_F(MenuCommands, ColorRowsSwapAndResetThePaintColoursAndTransparentStopsTheSwap)
{
    // The paint state is shared through AppState, so the colours and the transparent flag are kept
    // here and written back on the last lines.
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    const uint32_t fore = paint.foreColor(), back = paint.backColor();
    const bool transparent = paint.foreTransparent;
    paint.setForeColor(0xFF112233u);
    paint.setBackColor(0xFF445566u);
    paint.foreTransparent = false;
    refresh(vemo::kMenuColor);
    EXPECT_FALSE(action("action_ColorTrans")->isChecked());
    // The colour dock's R, G and B fields, as they read.
    const auto fields = [this] {
        // Reads the three line edits by object name and joins them. A field that is not found
        // reads as "none", which turns up in the failure text instead of crashing the test.
        QStringList texts;
        for (const char* name : {"ColorRed", "ColorGreen", "ColorBlue"}) {
            const auto* edit = window->findChild<QLineEdit*>(QLatin1String(name));
            texts << (edit ? edit->text() : QStringLiteral("none"));
        }
        return texts.join(QLatin1Char(' ')).toStdString();
    };

    action("action_ColorSwap")->trigger();
    EXPECT_EQ(paint.foreColor(), 0xFF445566u);
    EXPECT_EQ(paint.backColor(), 0xFF112233u);
    // The dock shows the new foreground in decimal: 0xFF445566 splits into 0x44 = 68, 0x55 = 85
    // and 0x66 = 102.
    EXPECT_EQ(fields(), "68 85 102");

    action("action_ColorTrans")->trigger(); // checks it: the foreground erases
    EXPECT_TRUE(paint.foreTransparent);
    // The foreground is 0xFF445566 since the first swap. A second swap that worked would bring
    // back 0xFF112233, so the unchanged value shows that transparency stopped it.
    action("action_ColorSwap")->trigger();
    EXPECT_EQ(paint.foreColor(), 0xFF445566u);
    refresh(vemo::kMenuColor);
    EXPECT_TRUE(action("action_ColorTrans")->isChecked());

    // Initialize is run while the foreground is still transparent, so it has to clear that flag as
    // well as set opaque black on white.
    action("action_ColorInitialize")->trigger();
    EXPECT_EQ(paint.foreColor(), 0xFF000000u);
    EXPECT_EQ(paint.backColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(paint.foreTransparent);
    EXPECT_EQ(fields(), "0 0 0");
    refresh(vemo::kMenuColor);
    EXPECT_FALSE(action("action_ColorTrans")->isChecked());
    paint.setForeColor(fore);
    paint.setBackColor(back);
    paint.foreTransparent = transparent;
}

// Transparent, Swap, Initialize and a press on the dock's colour swatch wait
// while the current canvas refuses commands, and act once it no longer does.
TEST_F(MenuCommands, ColourRowsAndTheSwatchSwapWaitWhileTheCanvasRefusesCommands)
{
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    const uint32_t fore = paint.foreColor(), back = paint.backColor();
    const bool transparent = paint.foreTransparent;
    WidgetCanvas* canvas = addCanvas();
    auto* swatch = window->findChild<QWidget*>(QStringLiteral("ColorForeBack"));
    ASSERT_TRUE(swatch);
    // One way of changing the colours, with the state expected after it acted on a foreground of
    // 0xFF112233, a background of 0xFF445566 and the transparent flag off.
    struct TInput {
        const char* what;
        std::function<void()> run;
        uint32_t fore, back; // after it acted
        bool transparent;
    };
    const TInput inputs[] = {
        {"Transparent", [this] { action("action_ColorTrans")->trigger(); }, 0xFF112233u, 0xFF445566u, true},
        {"Swap", [this] { action("action_ColorSwap")->trigger(); }, 0xFF445566u, 0xFF112233u, false},
        {"Initialize", [this] { action("action_ColorInitialize")->trigger(); }, 0xFF000000u, 0xFFFFFFFFu, false},
        {"swatch", [swatch] { QTest::mouseClick(swatch, Qt::LeftButton); }, 0xFF445566u, 0xFF112233u, false},
    };
    // One state in which the canvas refuses commands: set(true) enters it and set(false) leaves
    // it.
    struct TGuard {
        const char* state;
        std::function<void(bool)> set;
    };
    vemo::CCanvasCore& core = *canvas->core();
    const TGuard guards[] = {
        {"stroke", [&core](bool on) { core.controller()->strokeTool()->strokeActive = on; }},
        {"document busy", [&core](bool on) { core.document()->setBusy(on); }},
    };
    // Both guards are crossed with all four inputs, eight rounds in all. Each round tries the
    // input twice, once refused and once accepted, so an input that does nothing at all cannot
    // pass.
    for (const TGuard& guard : guards)
        for (const TInput& input : inputs) {
            SCOPED_TRACE(std::string(guard.state) + ", " + input.what);
            // Reset in each round, because the accepted run at the end of the round before left
            // other colours or the transparent flag behind.
            paint.setForeColor(0xFF112233u);
            paint.setBackColor(0xFF445566u);
            paint.foreTransparent = false;
            refresh(vemo::kMenuColor);
            // The guard goes on after the refresh, so the rows' enabled states were still taken
            // from a canvas that accepts commands. What is tested is that the command itself
            // declines.
            guard.set(true);
            input.run();
            EXPECT_EQ(paint.foreColor(), 0xFF112233u);
            EXPECT_EQ(paint.backColor(), 0xFF445566u);
            EXPECT_FALSE(paint.foreTransparent);
            // Triggering a checkable QAction flips its mark before the command runs. No refresh is
            // made here, so a command that declines has to put the mark back on its own.
            EXPECT_FALSE(action("action_ColorTrans")->isChecked()) << "the check mark shows the colour kept";
            guard.set(false);
            // The same input with the guard off now has to act; for Swap the pair becomes
            // 0xFF445566 over 0xFF112233.
            input.run();
            EXPECT_EQ(paint.foreColor(), input.fore);
            EXPECT_EQ(paint.backColor(), input.back);
            EXPECT_EQ(paint.foreTransparent, input.transparent);
            EXPECT_EQ(action("action_ColorTrans")->isChecked(), input.transparent);
        }
    paint.setForeColor(fore);
    paint.setBackColor(back);
    paint.foreTransparent = transparent;
}

// The palette rows answer their file dialog and message boxes through the
// hooks; each answer is what the next dialog returns.
class ColorPaletteRows : public MenuCommands {
protected:
    // The base SetUp runs first because the palette panel is looked up in the window. Both hooks
    // capture this fixture, and the values they return are read when a dialog is asked for, so a
    // test can change path and answer between two triggers.
    void SetUp() override
    {
        MenuCommands::SetUp();
        palette = window->docks()->palettePanel();
        ASSERT_TRUE(palette);
        // Returns path as the chosen file and notes whether the dialog was for saving and which
        // folder it would start in. An empty path stands for a cancelled dialog.
        previousFile = vemo::setPaletteFileDialogHook([this](bool save, const QString&, const QString& folder) {
            saves.push_back(save);
            folders << folder;
            return path;
        });
        previousBox = vemo::setMessageBoxHook(
            [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
                messages << text;
                return answer;
            });
        // shown() gives a reference, so this replaces the palette's own contents. The three
        // entries have different names and colours, which lets the tests tell a kept order or name
        // from a lost one.
        shown() = {{0xFF102030u, L"first"}, {0xFF405060u, L"second"}, {0xFFFFFFFFu, L"third"}};
        palette->list()->setCurrent(palette->list()->current());
    }
    // The hooks go back before the fixture is destroyed; left in place they would call into a dead
    // object from the next test that opens a dialog.
    void TearDown() override
    {
        vemo::setPaletteFileDialogHook(previousFile);
        vemo::setMessageBoxHook(previousBox);
        MenuCommands::TearDown();
    }
    // The current palette itself, not a copy: assigning to the result changes what the panel holds
    // and what the export rows write.
    vemo::TSwatchList& shown() { return palette->list()->palette(palette->list()->current()); }
    // Leaves the names out, so that a list read from a file can be compared with the original by
    // colour and order alone.
    static std::vector<uint32_t> colours(const vemo::TSwatchList& list)
    {
        std::vector<uint32_t> out;
        for (const vemo::TSwatchEntry& e : list)
            out.push_back(e.color);
        return out;
    }

    vemo::WidgetPalette* palette = nullptr;
    QString path;
    // One entry for each file dialog, true for saving and false for opening, in the order they
    // were asked.
    std::vector<bool> saves;
    QStringList folders;
    QStringList messages;
    // Returned from each message box until a test changes it; Ok lets a question go ahead and
    // Cancel stops it.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // The hooks in force before SetUp, which TearDown puts back.
    vemo::TPaletteFileDialogHook previousFile;
    vemo::TMessageBoxHook previousBox;
};

TEST_F(ColorPaletteRows, APaletteFileAndAnAcoFileBringBackTheColoursAfterAClear)
{
    const vemo::TSwatchList before = shown();
    // An export row with the import row that reads the same kind of file. namesKept is true for
    // the palette file alone; after the ACO file the names are not compared.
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
        // Cleared for each case, since the check below expects exactly one saving dialog followed
        // by one opening dialog.
        saves.clear();
        action(c.exportRow)->trigger();
        ASSERT_TRUE(QFile::exists(path));

        // The first clear is cancelled and the second confirmed. The refusal is checked while the
        // palette is still full, the state in which a clear that ignored the answer would show.
        answer = QMessageBox::Cancel;
        action("action_ColorClearPalette")->trigger();
        EXPECT_EQ(shown().size(), before.size()) << "a cancelled question keeps the colours";
        answer = QMessageBox::Ok;
        action("action_ColorClearPalette")->trigger();
        EXPECT_TRUE(shown().empty());
        // An empty palette leaves nothing to clear or export, so those rows go grey, while the
        // import row stays enabled as the way to fill it again.
        refresh(vemo::kMenuColor);
        for (const char* id : {"action_ColorClearPalette", "action_ColorExportPalette", "action_ColorExportACO"})
            EXPECT_FALSE(action(id)->isEnabled()) << id;
        EXPECT_TRUE(action(c.importRow)->isEnabled());

        action(c.importRow)->trigger();
        EXPECT_EQ(colours(shown()), colours(before));
        if (c.namesKept) {
            EXPECT_EQ(shown()[1].name, before[1].name);
        }
        EXPECT_EQ(saves, (std::vector<bool>{true, false}));
        refresh(vemo::kMenuColor);
        EXPECT_TRUE(action("action_ColorExportACO")->isEnabled());
        // Put back by hand so that the next case starts with the names too, whatever the import
        // just made of them.
        shown() = before;
    }
    // Two questions in each of two cases make four. Since the hook notes the text of every box,
    // the count also shows that the exports and imports themselves went through without a message.
    ASSERT_EQ(messages.size(), 4); // the two clears' questions, twice
    // The question ends with the palette's number counted from one: for index 0 the text closes
    // with a blank line and "#1".
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\n\n#%1").arg(palette->list()->current() + 1)));
}

TEST_F(ColorPaletteRows, APaletteIsExportedToTheFolderDocumentsAreSavedToAndTheRestStartOnTheDesktop)
{
    // With no path each dialog is cancelled at once, but the hook has already noted its starting
    // folder, which is what this test reads.
    path.clear();
    const QString saved = root.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    window->settings()->setValue(QStringLiteral("main/saveFolder"), saved);
    for (const char* id : {"action_ColorExportPalette", "action_ColorImportPalette", "action_ColorExportACO",
                           "action_ColorImportACO"})
        action(id)->trigger();
    const QString desktop = vemo::desktopFolder();
    // The folders come in the order of the triggers. Exporting the palette starts in
    // main/saveFolder; importing one, and both ACO rows, start on the desktop even though that
    // setting is there.
    EXPECT_EQ(folders, (QStringList{saved, desktop, desktop, desktop}));
    window->settings()->remove(QStringLiteral("main/saveFolder"));
    folders.clear();
    action("action_ColorExportPalette")->trigger();
    EXPECT_EQ(folders, QStringList{desktop}) << "no folder saved to yet";
}

TEST_F(ColorPaletteRows, FilesThatDoNotReadOrWriteAreReportedAndChangeNothing)
{
    const std::vector<uint32_t> before = colours(shown());
    path = root.filePath(QStringLiteral("damaged.aco"));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromHex("0001ffff0000"));
    // Closing flushes the bytes to disk; the import opens the file by its path and would otherwise
    // find it still empty.
    damaged.close();
    action("action_ColorImportACO")->trigger();
    action("action_ColorImportPalette")->trigger(); // no palette either, and not reported
    EXPECT_EQ(colours(shown()), before);

    // The parent folders do not exist, so the file cannot be created and the export has to report
    // a failure.
    path = root.filePath(QStringLiteral("no/such/folder/out.aco"));
    action("action_ColorExportACO")->trigger();
    // Three rows have run but two messages are expected: the unreadable ACO import and the failed
    // ACO export, in that order. The palette import in between adds none.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Not supported ACO format"), QStringLiteral("Save ACO Failed")}));

    // An empty path is a choice not to go on, unlike a file that fails, so none of the four rows
    // may put up a message or touch the colours.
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

    // Wheel and Bar set one picker mode, 1 for the wheel and 0 for the bar, so after each trigger
    // one of the two rows is checked and the other is not.
    action("action_ColorWheel")->trigger();
    EXPECT_EQ(picker.mode(), 1);
    refresh(vemo::kMenuColor);
    EXPECT_TRUE(action("action_ColorWheel")->isChecked());
    EXPECT_FALSE(action("action_ColorBar")->isChecked());
    action("action_ColorBar")->trigger();
    EXPECT_EQ(picker.mode(), 0);
    refresh(vemo::kMenuColor);
    EXPECT_TRUE(action("action_ColorBar")->isChecked());
    EXPECT_FALSE(action("action_ColorWheel")->isChecked());

    // The starting size is read rather than assumed, so the test holds whichever size the palette
    // began with.
    const bool large = paletteList->grid().isLarge();
    action("action_ColorLargePalette")->trigger();
    EXPECT_EQ(paletteList->grid().isLarge(), !large);
    EXPECT_EQ(historyList->grid().isLarge(), !large) << "both lists take the cell size";
    refresh(vemo::kMenuColor);
    EXPECT_EQ(action("action_ColorLargePalette")->isChecked(), !large);

    EXPECT_FALSE(paletteList->grid().isLocked());
    action("action_ColorLockPalette")->trigger();
    EXPECT_TRUE(paletteList->grid().isLocked());
    refresh(vemo::kMenuColor);
    EXPECT_TRUE(action("action_ColorLockPalette")->isChecked());

    addCanvas();
    refresh(vemo::kMenuColor);
    EXPECT_FALSE(action("action_ColorSelectedPalette")->isVisible());

    vemo::CPaintState& paint = *AppState::instance()->paintState();
    // A transparent foreground has no colour to exchange, and the refresh greys Swap for it. The
    // flag is cleared again before the gradient checks.
    paint.foreTransparent = true;
    refresh(vemo::kMenuColor);
    EXPECT_FALSE(action("action_ColorSwap")->isEnabled());
    paint.foreTransparent = false;

    refresh(vemo::kMenuColor);
    EXPECT_TRUE(action("action_ColorGradEdit")->isEnabled());
    // Opening the gradient editor also makes the gradient tool current, and the row goes grey
    // while the editor shows.
    action("action_ColorGradEdit")->trigger();
    EXPECT_TRUE(docks->isGradientEditorVisible());
    EXPECT_EQ(vemo::toolIndexOf(*AppState::instance()->toolState(), *AppState::instance()->canvasSettings()),
              vemo::kToolGradient);
    refresh(vemo::kMenuColor);
    EXPECT_FALSE(action("action_ColorGradEdit")->isEnabled()) << "the editor shows already";
    // The tool is shared state, so the brush is chosen again for the tests that follow.
    action("action_ToolBrush")->trigger();
}

TEST_F(MenuCommands, BrushSizeRowsStepThroughThePresets)
{
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    const double saved = paint.currentBrush().curR;
    // From 15 the next preset is 20. Two steps back from there go through 15 to 12, so the size
    // ends one preset below where it began.
    paint.currentBrush().setCurrentRadius(15.0);
    action("action_BrushNextSize")->trigger();
    EXPECT_EQ(paint.currentBrush().curR, 20.0);
    action("action_BrushPrevSize")->trigger();
    action("action_BrushPrevSize")->trigger();
    EXPECT_EQ(paint.currentBrush().curR, 12.0);
    EXPECT_EQ(action("action_BrushNextSize")->shortcut(), QKeySequence(QStringLiteral("]")));
    paint.currentBrush().setCurrentRadius(saved);
}

// Open Brush Edit Dialog shows the editor for the brush in use and hides it
// again; its check mark says whether the editor is visible, and an open
// editor follows the brush chosen in the list.
TEST_F(MenuCommands, BrushEditRowShowsAndHidesTheEditor)
{
    // The editor belongs to the brush list panel and is made once. The same pointer is used to the
    // end of the test, since the row shows and hides it instead of making a new one.
    WidgetBrush* dock = window->findChild<WidgetBrush*>();
    ASSERT_TRUE(dock);
    WidgetBrushList* panel = dock->brushList();
    CBrushListData& list = *panel->list();
    ASSERT_GE(list.count(), 2);
    ASSERT_TRUE(panel->selectBrush(0));
    refresh(vemo::kMenuBrush);
    EXPECT_FALSE(action("action_BrushEdit")->isChecked());
    DialogBrushEdit* editor = panel->editor(); // the refresh made it
    ASSERT_TRUE(editor);
    EXPECT_EQ(DialogBrushEdit::instance(), editor);
    // Making the editor during the refresh must not show it, or opening the menu would put a
    // window on the screen.
    EXPECT_FALSE(editor->isVisible());

    action("action_BrushEdit")->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->brush(), list.at(0));
    refresh(vemo::kMenuBrush);
    EXPECT_TRUE(action("action_BrushEdit")->isChecked());

    // The selection changes while the editor is open, and the editor has to move to entry 1. Left
    // on entry 0, its next store would write to the wrong brush.
    ASSERT_TRUE(panel->selectBrush(1));
    EXPECT_EQ(editor->brush(), list.at(1));
    EXPECT_EQ(editor->nameEdit()->text(), QString::fromStdWString(list.at(1)->name));

    // A size set in the control panel shows in the open editor, and the
    // editor's next store keeps it.
    dock->brushControl()->setSize(37.0);
    // The size set in the panel appears with one decimal, 37 as "37.0". This has to happen at
    // once, because the editor's stores write the width along with whatever else was changed.
    EXPECT_EQ(editor->widthEdit()->text(), QStringLiteral("37.0"));
    // The bar is moved to 40 and its release callback is run by hand, which stores the brush. 40
    // percent becomes an alpha of 0.4, and the width stored with it must be the panel's 37 and not
    // an older value.
    editor->opacityBar()->bar.setValue(0, 40);
    editor->opacityBar()->releaseCallback();
    EXPECT_DOUBLE_EQ(list.at(1)->curR, 37.0);
    EXPECT_DOUBLE_EQ(list.at(1)->alpha, 0.4);
    EXPECT_EQ(dock->brushControl()->opacityPercent(), 40); // the panels follow the editor

    // Hides the window; the editor object stays alive and is read again on the next line.
    action("action_BrushEdit")->trigger();
    EXPECT_FALSE(editor->isVisible());
    refresh(vemo::kMenuBrush);
    EXPECT_FALSE(action("action_BrushEdit")->isChecked());
}

// Previous and Next Size are offered while the brush's size can move
// along the size list, and neither without a list.
TEST_F(MenuCommands, BrushSizeStepsAreOfferedWhileTheSizeCanMoveAlongTheList)
{
    WidgetBrush* dock = window->findChild<WidgetBrush*>();
    ASSERT_TRUE(dock && dock->brushSize());
    WidgetBrushSize& sizes = *dock->brushSize();
    // The size list and the brush's radius outlast the loop, so both are kept and written back at
    // the end.
    const std::vector<double> kept = sizes.sizes();
    vemo::CBrushInfo& brush = AppState::instance()->paintState()->currentBrush();
    const double keptSize = brush.curR;
    // With 5, 10 and 20 in the list, 5 can only grow and 20 can only shrink. 12 lies between two
    // entries and can do both, 3 lies below the list and can only grow, and 30 above it can only
    // shrink. An empty list offers neither.
    const struct {
        std::vector<double> list;
        double size;
        bool previous, next;
    } cases[] = {
        {{5, 10, 20}, 5, false, true},  {{5, 10, 20}, 20, true, false}, {{5, 10, 20}, 12, true, true},
        {{5, 10, 20}, 3, false, true},  {{5, 10, 20}, 30, true, false}, {{}, 10, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        sizes.setSizes(c.list);
        // The radius is written directly, so sizes that are not in the list, such as 3, 12 and 30,
        // can be tried.
        brush.curR = c.size;
        refresh(vemo::kMenuBrush);
        EXPECT_EQ(action("action_BrushPrevSize")->isEnabled(), c.previous);
        EXPECT_EQ(action("action_BrushNextSize")->isEnabled(), c.next);
    }
    sizes.setSizes(kept);
    brush.curR = keptSize;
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
    refresh(vemo::kMenuBrush);
    // At index 0 there is nothing before the current brush, so Previous is grey while Next is
    // offered; the last entry is checked the other way round below.
    EXPECT_FALSE(action("action_BrushPrev")->isEnabled());
    EXPECT_TRUE(action("action_BrushNext")->isEnabled());
    action("action_BrushNext")->trigger();
    EXPECT_EQ(list.currentIndex(), 1);
    // Compares addresses: the paint state's current brush is the list's own entry, so a stroke and
    // an edit made in the list work on the same brush.
    EXPECT_EQ(&paint.currentBrush(), list.current());
    refresh(vemo::kMenuBrush);
    EXPECT_TRUE(action("action_BrushPrev")->isEnabled());
    // The first trigger goes from 1 to 0 and the second has nowhere to go. The index must stay at
    // 0 and not wrap round to the end.
    action("action_BrushPrev")->trigger();
    action("action_BrushPrev")->trigger(); // stays at the first
    EXPECT_EQ(list.currentIndex(), 0);
    ASSERT_TRUE(panel->selectBrush(list.count() - 1));
    refresh(vemo::kMenuBrush);
    EXPECT_FALSE(action("action_BrushNext")->isEnabled());
    // Run at the last entry, where the index has to stay, just as Previous stays at the first.
    action("action_BrushNext")->trigger();
    EXPECT_EQ(list.currentIndex(), list.count() - 1);

    const int n = list.count();
    const std::wstring name = list.current()->name;
    // The last of n brushes is copied. The copy takes index n - 1 and the original moves on to n,
    // so the current index stays the same while the count grows by one.
    action("action_BrushDuplicate")->trigger();
    ASSERT_EQ(list.count(), n + 1);
    EXPECT_EQ(list.currentIndex(), n - 1) << "the copy in the copied entry's place";
    EXPECT_EQ(list.current()->name, name);

    WidgetBrushBottom* bar = dock->bottomBar();
    // The bar's questions are replaced by functions that answer at once, because a real dialog
    // would wait for a user. False refuses the removal and true allows it.
    bar->setDeleteQuestion([](QWidget*, const QString&) { return false; });
    action("action_BrushRemove")->trigger();
    EXPECT_EQ(list.count(), n + 1); // refused
    bar->setDeleteQuestion([](QWidget*, const QString&) { return true; });
    action("action_BrushRemove")->trigger();
    EXPECT_EQ(list.count(), n);

    const std::size_t groups = list.groups().size();
    // The answer has two parts: the name goes out through the pointer, and true says the user
    // accepted it.
    bar->setGroupNameQuestion([](QWidget*, const QString&, QString* out) {
        *out = QStringLiteral("Inks");
        return true;
    });
    action("action_BrushAddGroup")->trigger();
    EXPECT_EQ(list.groups().size(), groups + 1);

    // Add Brush: a plain brush after the current one, open in the editor
    // (the presets are the bar's add menu's).
    const int before = list.currentIndex();
    // The new brush goes in right after the current one, at before + 1, and becomes current. By
    // now the count is n again, so one more gives n + 1.
    action("action_BrushAdd")->trigger();
    ASSERT_EQ(list.count(), n + 1);
    EXPECT_EQ(list.currentIndex(), before + 1);
    EXPECT_EQ(list.current()->name, L"NONAME");
    EXPECT_TRUE(panel->isEditorVisible());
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
    // The dock's state is read rather than assumed, and two triggers bring back whichever state it
    // had.
    const bool shown = dock->isVisible();
    action("action_WindowBrushPreview")->trigger();
    EXPECT_EQ(dock->isVisible(), !shown);
    action("action_WindowBrushPreview")->trigger();
    EXPECT_EQ(dock->isVisible(), shown);
}

// Runs once without a document, where the rows must be grey, and then through a table whose steps
// build on one another.
TEST_F(MenuCommands, ViewRowsNeedADocumentAndChangeItsView)
{
    refresh(vemo::kMenuView);
    for (const char* id : {"action_ViewZoomIn", "action_ViewZoom100", "action_ViewFlip", "action_ViewActiveLayer"})
        EXPECT_FALSE(action(id)->isEnabled()) << id;

    window->show();
    WidgetCanvas* canvas = addCanvas(64, 48);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewZoomIn")->isEnabled());

    // The order matters, as each step starts from the view the last one left. Zoom runs from 1.0
    // to above it, then to 2.0 and below it. Left leaves the page turned, Flip is switched off
    // again by the loop, and so FlipInit still has a rotation to clear before Right turns the page
    // afresh.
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
        refresh(vemo::kMenuView);
        // Both checkable rows are looked at after every step, so a mark that appears where it does
        // not belong is caught as well as one that is absent.
        for (const char* row : {"action_ViewFlip", "action_ViewActiveLayer"})
            EXPECT_EQ(action(row)->isChecked(), c.checkedRow && qstrcmp(row, c.checkedRow) == 0) << row;
        if (c.checkedRow) // back, so the next case starts from the plain view
            action(c.checkedRow)->trigger();
    }
}

TEST_F(MenuCommands, ReleaseRotateFlipIsEnabledOnlyForATurnedOrMirroredView)
{
    refresh(vemo::kMenuView);
    EXPECT_FALSE(action("action_ViewFlipInit")->isEnabled()) << "no document";
    window->show();
    addCanvas(64, 48);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A sequence, not separate cases: each row acts on the view left by the one before. The null
    // step checks the plain view, and each FlipInit is followed by the row going grey again.
    const struct {
        const char* run;
        bool enabled;
    } steps[] = {
        {nullptr, false},
        {"action_ViewLeft", true},
        {"action_ViewFlipInit", false},
        {"action_ViewFlip", true},
        {"action_ViewFlipInit", false},
        {"action_ViewRight", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.run ? s.run : "plain view");
        if (s.run)
            action(s.run)->trigger();
        refresh(vemo::kMenuView);
        EXPECT_EQ(action("action_ViewFlipInit")->isEnabled(), s.enabled);
    }
}

// The state expected of one Animation row after a refresh. The check mark is compared for disabled
// rows too, since a grey row can still show its setting.
struct TAnimeRowState {
    const char* row;
    bool enabled;
    bool checked;
};

TEST_F(MenuCommands, AnimationRowsNeedADocumentAndTheirOnionRowsAnimationMode)
{
    // Refreshes first and then compares the rows under the given label. It also checks in each of
    // these states that the Timeline row stays hidden.
    const auto expectRows = [this](const char* when, std::initializer_list<TAnimeRowState> rows) {
        SCOPED_TRACE(when);
        refresh(vemo::kMenuAnime);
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
    // With a document but the mode off, the onion switch itself is the one row offered. Bright is
    // grey but checked: it shows the document's current setting, which the mode does not change.
    expectRows("mode off", {{"action_AnimeOnion", true, false}, {"action_AnimeOnionNextPrev", false, false},
                            {"action_AnimeOnionBase", false, false}, {"action_AnimeOnionBright", false, true},
                            {"action_AnimeOnionOpacity", false, false}, {"action_AnimeOnionUpper", false, false}});

    action("action_AnimeOnion")->trigger();
    EXPECT_TRUE(anime.enabled);
    // A single frame has nothing to step to.
    expectRows("mode on, one frame", {{"action_AnimeOnion", true, true}, {"action_AnimeOnionNextPrev", true, true},
                                      {"action_AnimeOnionBase", true, false}, {"action_AnimeOnionBright", true, true},
                                      {"action_AnimeOnionUpper", false, false}, {"action_AnimeOnionLower", false, false}});

    // NextPrev starts checked and goes off, while Base starts unchecked and goes on. Opacity and
    // Bright are two rows for one choice, so choosing Opacity also takes the mark from Bright.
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
    // Base goes off again before the second layer is added, so that both layers count in the
    // two-frame case.
    action("action_AnimeOnionBase")->trigger();

    int pos = 0;
    // A second layer is what the step rows were waiting for: with one frame they were grey
    // although the mode was on.
    ASSERT_TRUE(canvas->document()->addLayer32(pos, false, false));
    expectRows("two frames", {{"action_AnimeOnionUpper", true, false}, {"action_AnimeOnionLower", true, false}});
}

// Uses refreshAllMenus in place of the single-menu refresh, to show that the two ways of
// refreshing agree on when a row is offered.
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
    // The animation mode is the one thing changed before the second refresh, so the step row's new
    // state comes from it alone.
    action("action_AnimeOnion")->trigger();
    window->refreshAllMenus();
    EXPECT_TRUE(action("action_AnimeOnionUpper")->isEnabled());
}

// Three layers serve as three frames. The steps are tried with the mode off, then on, and last
// during a transform.
TEST_F(MenuCommands, FrameStepsWrapAndWaitForAnimationModeAndTransforms)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    vemo::CMangaDoc& doc = *canvas->document();
    int pos = 0;
    ASSERT_TRUE(doc.addLayer32(pos, false, false));
    ASSERT_TRUE(doc.addLayer32(pos, false, false));
    doc.setCurrentLayer(0);

    // No refresh has been made since the layers were added, so it is the command that must notice
    // the mode is off, and layer 0 stays current.
    action("action_AnimeOnionUpper")->trigger();
    EXPECT_EQ(doc.currentLayerIndex(), 0) << "animation mode is off";

    action("action_AnimeOnion")->trigger();
    refresh(vemo::kMenuAnime);
    // Each step continues from the last. Upper goes 0, 1, 2 and wraps to 0; Lower wraps from 0 to
    // 2 and then goes down to 1. The animation's current frame has to move along with the layer.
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
    // Only the transform's active flag is raised; no real transform is run. The layer must stay at
    // 1, where the last step left it, and the flag is lowered again before the canvas goes away.
    transform->active.store(true);
    action("action_AnimeOnionUpper")->trigger();
    EXPECT_EQ(doc.currentLayerIndex(), 1) << "a transform is in progress";
    transform->active.store(false);
}

TEST_F(MenuCommands, AutoPlayShowsThePlaybackWindowInAnimationModeAndPlaysEachFrameForItsLength)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(40, 20);
    vemo::CMangaDoc& doc = *canvas->document();
    int pos = 0;
    ASSERT_TRUE(doc.addLayer32(pos, false, false));
    // The second layer lasts three ticks while the first keeps its single one, so playback has to
    // count ticks and not just layers.
    doc.layerAt(1)->setFrameNum(3);
    doc.anime()->setFps(6);
    refresh(vemo::kMenuAnime);
    EXPECT_FALSE(action("action_AnimeOnionPlay")->isEnabled()) << "animation mode is off";
    action("action_AnimeOnion")->trigger();
    refresh(vemo::kMenuAnime);
    ASSERT_TRUE(action("action_AnimeOnionPlay")->isEnabled());

    action("action_AnimeOnionPlay")->trigger();
    auto* play = window->findChild<DialogOnionPlay*>();
    ASSERT_TRUE(play);
    // A tick from the running timer would take a step of its own between the calls below and upset
    // the expected sequence.
    play->timer()->stop(); // the steps below are taken by hand
    EXPECT_TRUE(play->isVisible());
    EXPECT_EQ(vemo::onionFpsAt(play->fpsBox()->currentIndex()), 6) << "the document's speed";
    // Six frames a second give 1000 / 6 = 166 milliseconds, the fraction dropped.
    EXPECT_EQ(play->timer()->interval(), 166);
    refresh(vemo::kMenuAnime);
    EXPECT_TRUE(action("action_AnimeOnionPlay")->isChecked());

    WidgetOnionFrame* preview = play->preview();
    // The preview takes a new size in two parts: it is marked as resized, and the idle call
    // accepts the size once it has been left alone for a while. Without the wait the frames could
    // be drawn for an old size.
    preview->markResized();
    QTest::qWait(300); // a new size is taken once it has stayed a while
    preview->idleResize();
    const QSize box = preview->size();
    // Frame 0 lasts one tick, frame 1 three: positions 0, 1, 1, 1, then 0 again.
    const bool advances[] = {true, false, false, true, true};
    // renderNext answers true on a frame's last tick, and advance is called only then. Frame 0 is
    // done in one call, frame 1 answers false, false, true, and the fifth call shows frame 0
    // again.
    for (bool expected : advances) {
        const bool moved = preview->renderNext(false);
        EXPECT_EQ(moved, expected);
        if (moved)
            preview->advance();
    }
    const QSize shown = preview->frameImage().size();
    EXPECT_TRUE(shown.width() == box.width() || shown.height() == box.height()) << "fitted into the preview";
    // The document is 40 by 20, so the picture has to be twice as wide as high; two pixels are
    // allowed for rounding.
    EXPECT_NEAR(shown.width(), 2 * shown.height(), 2) << "at the document's aspect";
    EXPECT_TRUE(preview->shownFromCache()) << "the second showing of frame 0 is the kept one";
    // Five calls drew two different frames, and each is kept once. Clearing drops both.
    EXPECT_EQ(preview->keptFrames(), 2);
    preview->clearCache();
    EXPECT_EQ(preview->keptFrames(), 0);

    action("action_AnimeOnionPlay")->trigger();
    EXPECT_FALSE(play->isVisible());
    refresh(vemo::kMenuAnime);
    EXPECT_FALSE(action("action_AnimeOnionPlay")->isChecked());
    // The row hid the window and did not destroy it, so there is still exactly one to find.
    EXPECT_EQ(window->findChildren<DialogOnionPlay*>().size(), 1) << "one window for the run";
}

TEST_F(MenuCommands, TheOnionCacheFlagDropsThePlaybackWindowsKeptFrames)
{
    window->show();
    // The flag can arrive before the playback window was ever made, and the main window has to
    // cope with that.
    window->mangaUpdate(vemo::update_flag::ONION_CACHE); // no window yet: nothing to clear
    WidgetCanvas* canvas = addCanvas(40, 20);
    action("action_AnimeOnion")->trigger();
    refresh(vemo::kMenuAnime);
    action("action_AnimeOnionPlay")->trigger();
    auto* play = window->findChild<DialogOnionPlay*>();
    ASSERT_TRUE(play);
    play->timer()->stop();
    WidgetOnionFrame* preview = play->preview();
    preview->markResized();
    QTest::qWait(300);
    preview->idleResize();
    ASSERT_TRUE(canvas->document());
    preview->renderNext(false);
    ASSERT_EQ(preview->keptFrames(), 1);
    // An ordinary layer update keeps the rendered frame. The ONION_CACHE flag is the one expected
    // to drop it, so code that changes what a frame looks like has to send that flag.
    window->mangaUpdate(vemo::update_flag::LAYER);
    EXPECT_EQ(preview->keptFrames(), 1);
    window->mangaUpdate(vemo::update_flag::ONION_CACHE);
    EXPECT_EQ(preview->keptFrames(), 0);
}

TEST(OnionFps, TheListGivesItsSpeedsAndIgnoresOthers)
{
    // These are plain TESTs without the window fixture, and Qt needs an application object before
    // the combo box below can be made.
    uitest::application();
    // The table has twelve entries, so 12 is one past its end. Indexes outside it, on either side,
    // give 8.
    EXPECT_EQ(vemo::onionFpsAt(12), 8);
    EXPECT_EQ(vemo::onionFpsAt(-1), 8);
    EXPECT_EQ(vemo::onionFpsAt(2), 24);
    QComboBox box;
    vemo::onionFpsTable(&box);
    EXPECT_EQ(box.count(), 12);
    box.setCurrentIndex(0);
    // 15 is not among the listed speeds, so the selection stays where it was; 24 is, and moves it
    // to index 2.
    vemo::onionSelectFps(&box, 15);
    EXPECT_EQ(box.currentIndex(), 0);
    vemo::onionSelectFps(&box, 24);
    EXPECT_EQ(box.currentIndex(), 2);
}

TEST_F(MenuCommands, TimelineSettingsResampleTheDocumentOrRecordTheResolutionAlone)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(40, 20);
    vemo::CMangaDoc& doc = *canvas->document();
    doc.setDpi(300);
    vemo::CMangaUndo& history = *canvas->core()->history();
    refresh(vemo::kMenuAnime);
    EXPECT_FALSE(action("action_AnimeTimelineSettings")->isVisible()) << "the row never shows";

    // Has to be called before the row is triggered. The trigger does not return while the modal
    // dialog is open, so the timer queued here fires inside the dialog's own event loop, edits it
    // and accepts it. The edit is captured by value because this function has returned by then.
    const auto answer = [](std::function<void(DialogTimeline&)> edit) {
        QTimer::singleShot(0, [edit] {
            auto* dialog = qobject_cast<DialogTimeline*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            edit(*dialog);
            dialog->accept();
        });
    };
    QString keptHeight;
    answer([&keptHeight](DialogTimeline& d) {
        d.widthField()->setText(QStringLiteral("80"));
        // Setting the text from code is not typing, so the handler for typed input is called by
        // hand. It fills in the other side: 80 is twice the width of 40, so the height of 20
        // becomes 40.
        d.onEditWidth(d.widthField()->text());
        keptHeight = d.heightField()->text();
    });
    action("action_AnimeTimelineSettings")->trigger();
    EXPECT_EQ(keptHeight, QStringLiteral("40")) << "the proportions are kept";
    EXPECT_EQ(doc.width(), 80);
    EXPECT_EQ(doc.height(), 40);
    ASSERT_TRUE(history.canUndo());
    // Resampling changes the width and the height together, yet one undo must bring the old page
    // back and leave nothing more to undo.
    canvas->undo();
    EXPECT_EQ(doc.width(), 40);
    EXPECT_FALSE(history.canUndo()) << "one record";

    QString status;
    // Takes any status message already waiting, so that the one found further down comes from the
    // change of resolution.
    AppState::instance()->takePendingStatus(&status);
    answer([](DialogTimeline& d) { d.resolutionField()->setText(QStringLiteral("350")); });
    action("action_AnimeTimelineSettings")->trigger();
    EXPECT_EQ(doc.dpi(), 350);
    ASSERT_TRUE(AppState::instance()->takePendingStatus(&status)) << "the status line follows the resolution";
    EXPECT_TRUE(status.contains(QStringLiteral("350 dpi"))) << status.toStdString();
    // A resolution typed by itself leaves the pixels alone: the width is still 40, and one undo
    // puts back the 300.
    EXPECT_EQ(doc.width(), 40);
    ASSERT_TRUE(history.canUndo());
    canvas->undo();
    EXPECT_EQ(doc.dpi(), 300);

    answer([](DialogTimeline&) {});
    action("action_AnimeTimelineSettings")->trigger();
    EXPECT_FALSE(history.canUndo()) << "nothing changed, nothing recorded";
}

TEST(TimelineDialog, UnitsConvertTheLastTypedValueAndBadInputIsKeptInRange)
{
    uitest::application();
    DialogTimeline d;
    // 600 by 300 pixels at 300 dpi. 50 percent of the width is 300 pixels, and with the
    // proportions kept the height field follows to 50 percent as well.
    d.setDocumentSize(600, 300, 300);
    d.widthUnit()->setCurrentIndex(DialogTimeline::kPercent);
    d.heightUnit()->setCurrentIndex(DialogTimeline::kPercent);
    d.widthField()->setText(QStringLiteral("50"));
    d.onEditWidth(d.widthField()->text());
    EXPECT_EQ(d.heightField()->text(), QStringLiteral("50"));
    EXPECT_EQ(d.widthPixels(), 300);

    d.constrainBox()->setChecked(false);
    d.widthUnit()->setCurrentIndex(DialogTimeline::kCm);
    // 2.54 cm is one inch, which at 300 dpi is 300 pixels. Changing the unit to inches then
    // rewrites the same length as 1.00 without changing it.
    d.widthField()->setText(QStringLiteral("2.54"));
    d.onEditWidth(d.widthField()->text());
    EXPECT_EQ(d.widthPixels(), 300);
    d.widthUnit()->setCurrentIndex(DialogTimeline::kInch);
    EXPECT_EQ(d.widthField()->text(), QStringLiteral("1.00"));

    d.widthUnit()->setCurrentIndex(DialogTimeline::kPixel);
    // The width is held between 1 and 20000 pixels: 0 and a word that is no number both give 1,
    // and 30000 is cut to 20000. The field keeps the text as typed.
    for (const auto& [text, pixels] : {std::pair<const char*, int>{"0", 1}, {"word", 1}, {"30000", 20000}}) {
        d.widthField()->setText(QString::fromLatin1(text));
        EXPECT_EQ(d.widthPixels(), pixels) << text;
    }
}

TEST_F(MenuCommands, TheTimelineRowShowsAndHidesTheStripUnderTheDocuments)
{
    window->show();
    addCanvas(32, 32);
    WidgetTimeline* strip = window->widgetCentral()->timeline();
    ASSERT_TRUE(strip);
    // isHidden tells whether the strip itself was hidden, whatever the widgets around it do. Two
    // triggers bring back the state found here.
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
    // A reference, so the comparisons at the end of each pass see what the rows have written by
    // then.
    const vemo::TStoredGrid& stored = AppState::instance()->storedSettings().grid;
    const TDisplayCase cases[] = {
        {"action_ViewGrid", [&] { return settings.grid.isVisible(); }},
        {"action_ViewPixelGrid", [&] { return settings.grid.isPixelGridVisible(); }},
        {"action_ViewGuides", [&] { return settings.showGuides != 0; }},
        {"action_ViewRulers", [&] { return settings.showRulers != 0; }},
        {"action_ViewBrushSize", [&] { return settings.showBrushSize != 0; }},
    };
    // The settings belong to the application and not to a page, so the same expectations run first
    // without a document and then with one.
    for (bool withDocument : {false, true}) {
        if (withDocument) {
            window->show();
            addCanvas(32, 32);
        }
        for (const TDisplayCase& c : cases) {
            SCOPED_TRACE(std::string(c.row) + (withDocument ? " with a document" : ""));
            // Each row is flipped and flipped back, comparing with the value found, so the
            // starting settings do not matter and are left as they were.
            const bool before = c.on();
            action(c.row)->trigger();
            EXPECT_EQ(c.on(), !before);
            refresh(vemo::kMenuView);
            EXPECT_EQ(action(c.row)->isChecked(), !before);
            action(c.row)->trigger();
            EXPECT_EQ(c.on(), before);
        }
        EXPECT_EQ(stored.shown, settings.grid.isVisible()) << "the grid kept for the next start";
        EXPECT_EQ(stored.pixelGridShown, settings.grid.isPixelGridVisible());
    }
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewGrid")->isEnabled());
    // Guides can be switched at any time, but the refresh greys the row while the document has no
    // guide lines to show.
    EXPECT_FALSE(action("action_ViewGuides")->isEnabled()) << "no guide lines";
}

TEST_F(MenuCommands, TransparentBackgroundIsOneUndoRecordAndDecidesTheBackgroundRows)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    vemo::CMangaDoc& doc = *canvas->document();
    vemo::CMangaUndo& history = *canvas->core()->history();
    // ViewBG is offered for an opaque page and the dark checkerboard for a transparent one, so in
    // both states one row is grey and the other is not.
    doc.setCheckerBackground(false); // an opaque page to start from
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewBG")->isEnabled());
    EXPECT_FALSE(action("action_ViewCheckerDark")->isEnabled());
    EXPECT_FALSE(action("action_ViewTrans")->isChecked());

    action("action_ViewTrans")->trigger();
    EXPECT_TRUE(doc.isCheckerBackground());
    EXPECT_TRUE(history.canUndo());
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewTrans")->isChecked());
    EXPECT_FALSE(action("action_ViewBG")->isEnabled());
    EXPECT_TRUE(action("action_ViewCheckerDark")->isEnabled());

    // The dark checkerboard is a display choice that adds no undo record. That is why the single
    // undo below takes back the switch to transparency and not this.
    action("action_ViewCheckerDark")->trigger();
    EXPECT_TRUE(doc.isCheckerDark());
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewCheckerDark")->isChecked());

    canvas->undo();
    EXPECT_FALSE(doc.isCheckerBackground()) << "undo brings the opaque background back";
}

TEST_F(MenuCommands, ComicGuideRowNeedsAGuideAndFlipsItsDisplay)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(32, 32);
    vemo::TComicGuide& guide = canvas->document()->comicGuide();
    // The guide's flag is set directly, which tries the row without going through the settings
    // dialog. With no guide defined there is nothing to show or hide.
    guide.defined = 0;
    refresh(vemo::kMenuView);
    EXPECT_FALSE(action("action_ViewComicShow")->isEnabled());
    guide.defined = 1;
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewComicShow")->isEnabled());
    const bool shown = guide.visible != 0;
    action("action_ViewComicShow")->trigger();
    EXPECT_EQ(guide.visible != 0, !shown);
    refresh(vemo::kMenuView);
    EXPECT_EQ(action("action_ViewComicShow")->isChecked(), !shown);
}

TEST_F(MenuCommands, GridSettingsAcceptedAreKeptForTheNextStart)
{
    vemo::TGridSettings& grid = AppState::instance()->canvasSettings()->grid;
    // Both structures are shared and the test changes them, so whole copies are kept and assigned
    // back at the end.
    vemo::TStoredGrid& stored = AppState::instance()->storedSettings().grid;
    const vemo::TGridSettings savedGrid = grid;
    const vemo::TStoredGrid savedStored = stored;
    stored.unit = -1; // nothing the dialog would write
    // Queued before the trigger, so that it fires while the dialog is open. The dialog is accepted
    // without an edit, and the unit must still be written over the -1.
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
    // Guards the loop: a group that came back empty would otherwise pass without checking
    // anything. A row added to or taken from the Tool menu has to change this number.
    ASSERT_EQ(rows.size(), 19u);
    for (QAction* row : rows) {
        SCOPED_TRACE(row->objectName().toStdString());
        refresh(vemo::kMenuTool);
        // The Tool menu never shows Liquify (a hidden action takes no trigger).
        if (row->objectName() == QLatin1String("action_ToolLiquify")) {
            EXPECT_FALSE(row->isVisible());
            continue;
        }
        // No document is opened in this test, so the tool rows have to be offered without one.
        EXPECT_TRUE(row->isEnabled());
        row->trigger();
        refresh(vemo::kMenuTool);
        const vemo::TActionRow* spec = vemo::findActionRow(row->objectName().toLatin1().constData());
        ASSERT_TRUE(spec);
        // The row's table entry carries the index of its tool, and that index has to agree with
        // the one worked out from the tool state and canvas settings. A row wired to the wrong
        // tool fails here.
        EXPECT_EQ(vemo::toolIndexOf(*AppState::instance()->toolState(), *AppState::instance()->canvasSettings()),
                  spec->parameter);
        // The tool rows behave as one choice: the row just run is checked and all the others are
        // not.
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
    // Both docks are shown first, so the checks do not rest on the layout the window started with.
    layer->show();
    brush->show();
    refresh(vemo::kMenuWindow);
    EXPECT_TRUE(action("action_WindowLayer")->isChecked());
    EXPECT_TRUE(action("action_WindowLayer")->isEnabled());
    // The reference dock starts hidden and can be shown.
    EXPECT_TRUE(action("action_WindowReference")->isEnabled());
    EXPECT_FALSE(action("action_WindowReference")->isChecked());

    action("action_WindowLayer")->trigger();
    EXPECT_FALSE(layer->isVisible());
    refresh(vemo::kMenuWindow);
    EXPECT_FALSE(action("action_WindowLayer")->isChecked());
    action("action_WindowLayer")->trigger();
    EXPECT_TRUE(layer->isVisible());

    const bool statusShown = window->statusBar()->isVisible();
    action("action_WindowStatus")->trigger();
    EXPECT_NE(window->statusBar()->isVisible(), statusShown);
    refresh(vemo::kMenuWindow);
    EXPECT_EQ(action("action_WindowStatus")->isChecked(), !statusShown);
    action("action_WindowStatus")->trigger();

    EXPECT_EQ(action("action_WindowShowHide")->shortcut(), QKeySequence(Qt::Key_Tab));
    // Tab's command takes the docks away together. While they are away their rows are grey, and a
    // row triggered all the same must not bring back a single dock.
    action("action_WindowShowHide")->trigger();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(brush->isVisible());
    refresh(vemo::kMenuWindow);
    EXPECT_FALSE(action("action_WindowLayer")->isEnabled());
    EXPECT_FALSE(action("action_WindowBrush")->isEnabled());
    action("action_WindowLayer")->trigger();
    EXPECT_FALSE(layer->isVisible());
    // The second run brings back the docks that were open, and their rows are offered again.
    action("action_WindowShowHide")->trigger();
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(brush->isVisible());
    refresh(vemo::kMenuWindow);
    EXPECT_TRUE(action("action_WindowLayer")->isEnabled());
}

// Show/Hide twice gives back every dock at the size and place it had, however
// often, and the docks it hid are still the painter's open docks to the
// settings saved meanwhile.
TEST_F(MenuCommands, ShowHideTwiceGivesTheDockLayoutBackAndKeepsThePaintersChoice)
{
    // A fixed size, so that dock positions can be compared as exact numbers.
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const char* name : {"DockColor", "DockColorHistory", "DockBrushControl", "DockBrush", "DockLayer"})
        if (auto* d = window->findChild<QDockWidget*>(QLatin1String(name)))
            d->show();
    QApplication::processEvents();
    // One line for each visible dock, with its name, position and size, so a mismatch prints which
    // dock moved. With all docks away the text is empty.
    const auto layout = [&] {
        QStringList rows;
        for (QDockWidget* d : docks)
            if (d->isVisible()) {
                const QRect r = d->geometry();
                rows << QStringLiteral("%1 %2,%3 %4x%5").arg(d->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            }
        return rows.join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = layout();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Three rounds, since an error of a pixel or a slowly growing dock may show only after the
    // docks have been put away more than once.
    for (int round = 0; round < 3; ++round) {
        action("action_WindowShowHide")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(layout(), "") << "round " << round;
        QSettings config(folder.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        // Saved while every dock is out of sight. The layer dock must be written as visible
        // because the painter had it open, and the reference dock as not; otherwise quitting in
        // this state would lose the layout.
        saveDockVisibility(config, *window);
        EXPECT_TRUE(config.value(QStringLiteral("layer/visible")).toBool()) << "round " << round;
        EXPECT_FALSE(config.value(QStringLiteral("reference/visible")).toBool()) << "round " << round;
        action("action_WindowShowHide")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(layout(), before) << "round " << round;
    }
}

// Every dock the window makes has its entry in the dock table and one Window
// row, which shows and hides that dock and is ticked while it shows; every
// dock row names a dock of the table.
TEST_F(MenuCommands, EveryDockHasOneWindowRowThatShowsAndHidesIt)
{
    for (std::size_t i = 0; i < actionRowCount(); ++i)
        if (actionRows()[i].run == &onWindowDockRow) {
            EXPECT_NE(dockEntry(actionRows()[i].dock), nullptr) << actionRows()[i].id << " names no dock";
        }
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(docks.isEmpty());
    // With the counts equal and each dock found in the table by name, a dock without an entry is
    // caught, and so is an entry for which no dock was made.
    EXPECT_EQ(std::size_t(docks.size()), dockEntryCount());
    for (QDockWidget* dock : docks) {
        const std::string name = dock->objectName().toStdString();
        const TDockEntry* entry = nullptr;
        for (std::size_t i = 0; i < dockEntryCount(); ++i)
            if (name == dockEntries()[i].dock)
                entry = &dockEntries()[i];
        ASSERT_NE(entry, nullptr) << name << " is not in the dock table";
        const TActionRow* row = nullptr;
        for (std::size_t i = 0; i < actionRowCount(); ++i)
            if (actionRows()[i].run == &onWindowDockRow && actionRows()[i].dock == entry->id) {
                // The loop goes on after the first match, so a second row for the same dock is
                // reported here and not passed over.
                EXPECT_EQ(row, nullptr) << name << " has two Window rows";
                row = &actionRows()[i];
            }
        ASSERT_NE(row, nullptr) << name << " has no Window row";
        QAction* a = action(row->id);
        ASSERT_NE(a, nullptr) << row->id;
        // Docks start open or closed, so each is compared with its own first state. The second
        // trigger puts it back before the next dock is tried.
        const bool shown = dock->isVisible();
        a->trigger();
        EXPECT_NE(dock->isVisible(), shown) << row->id;
        refresh(vemo::kMenuWindow);
        EXPECT_EQ(a->isChecked(), dock->isVisible()) << row->id;
        a->trigger();
        EXPECT_EQ(dock->isVisible(), shown) << row->id;
    }
}

TEST_F(MenuCommands, NewViewShowsTheSameDocumentInASecondWindow)
{
    window->show();
    refresh(vemo::kMenuWindow);
    EXPECT_FALSE(action("action_WindowNewView")->isEnabled());
    // Run without a document, the command must make no window rather than an empty one.
    action("action_WindowNewView")->trigger();
    EXPECT_TRUE(window->canvasWindows().empty());

    WidgetCanvas* first = addCanvas(32, 32);
    first->document()->setName(L"page.kvp");
    refresh(vemo::kMenuWindow);
    EXPECT_TRUE(action("action_WindowNewView")->isEnabled());
    action("action_WindowNewView")->trigger();
    const std::vector<WidgetCanvas*> views = window->canvasWindows();
    ASSERT_EQ(views.size(), 2u);
    // The order of the windows is not promised, so the new view is found as the one that is not
    // the first.
    WidgetCanvas* second = views[0] == first ? views[1] : views[0];
    // The two views share one document and slot; it is not a copy, so an edit in one window is an
    // edit in the other.
    EXPECT_EQ(second->document(), first->document());
    EXPECT_EQ(second->slot(), first->slot());
    EXPECT_EQ(second->document()->name(), L"page.kvp");

    // Closing one view leaves the document to the other.
    delete first->parentWidget();
    // Deleting the parent window deletes the first canvas with it. The document has to live on for
    // the second view, which is read again here.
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
            // Counts only boxes with the question icon; the comparison adds 1 for those and 0 for
            // others. The answer is captured by reference, so the test can change it from Cancel
            // to Ok.
            questions += icon == QMessageBox::Question;
            return answer;
        });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* layer = window->findChild<QDockWidget*>(QStringLiteral("DockLayer"));
    ASSERT_TRUE(layer);
    // Hides one dock and the status bar, so that Initialize has something to bring back and a
    // cancelled question something to leave alone.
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
    refresh(vemo::kMenuWindow);
    EXPECT_FALSE(action("action_WindowInitialize")->isEnabled());
    action("action_WindowShowHide")->trigger();
    refresh(vemo::kMenuWindow);
    EXPECT_TRUE(action("action_WindowInitialize")->isEnabled());
    vemo::setMessageBoxHook(previous);
}

TEST_F(MenuCommands, TheWebsiteIsAWebAddressFromTheSettingsOrThePlaceholder)
{
    QTemporaryDir dir;
    QSettings config(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    const QUrl placeholder(QStringLiteral("https://marrowlark.invalid/"));
    // With no settings at all, or with none stored under the key, the placeholder address is used.
    EXPECT_EQ(vemo::officialWebsiteUrl(nullptr), placeholder);
    EXPECT_EQ(vemo::officialWebsiteUrl(&config), placeholder);
    // A stored web address is opened as it stands. A file path, a script and plain words all fall
    // back to the placeholder, so the settings file cannot make the row open anything but a web
    // page.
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

    MenuUrlCatcher catcher;
    // Takes over the https scheme so that no browser starts during the run.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    action("action_HelpOfficial")->trigger();
    // Removed before the catcher goes out of scope; otherwise Qt would be left with a handler
    // whose object is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls, QList<QUrl>{placeholder});
}

TEST_F(MenuCommands, TheLanguageRowsShowTheChoiceAndAnotherChoiceClosesAfterTheNotice)
{
    QStringList notices;
    QStringList questions;
    QMessageBox::StandardButton saveAnswer = QMessageBox::Cancel;
    const auto previous = vemo::setMessageBoxHook(
        [&](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
            if (icon == QMessageBox::Information)
                notices << text;
            if (icon == QMessageBox::Question)
                questions << text;
            // The two kinds of box are told apart by their buttons: one that offers No is the
            // question about saving and gets saveAnswer, and anything else, such as the notice,
            // gets Ok.
            return buttons.testFlag(QMessageBox::No) ? saveAnswer : QMessageBox::Ok;
        });
    window->show();
    window->setLanguageIndex(1);
    QAction* submenu = window->actionRegistry()->action(QStringLiteral("menu_HelpLanguage"));
    ASSERT_TRUE(submenu);
    refresh(vemo::kMenuHelp);
    EXPECT_TRUE(submenu->isEnabled());
    const std::vector<QAction*> rows = window->actionRegistry()->actionsInGroup(vemo::kGroupHelpLanguage);
    ASSERT_EQ(rows.size(), 14u);
    for (QAction* row : rows) {
        const vemo::TActionRow* spec = vemo::findActionRow(row->objectName().toLatin1().constData());
        // Index 1 was set above, so the row whose parameter is 1 is checked and the other thirteen
        // are not.
        EXPECT_EQ(row->isChecked(), spec->parameter == 1) << spec->id;
        // Hindi, Bengali and Polish have no texts of their own to offer.
        EXPECT_EQ(row->isVisible(), spec->parameter < 11) << spec->id;
    }

    // With a document open the submenu waits; a row reached all the same
    // asks to save first, and a refused close keeps the choice.
    addCanvas()->document()->setModified();
    refresh(vemo::kMenuHelp);
    EXPECT_FALSE(submenu->isEnabled());

    action("action_HelpEnglish")->trigger(); // the current choice
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(window->isVisible());
    // Another language shows the notice and then tries to close the window. The save question is
    // answered with Cancel, so the window stays open, but the choice of index 8 is already taken.
    action("action_HelpGerman")->trigger();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("In order to update the language setting")));
    EXPECT_EQ(questions.size(), 1) << "the modified document";
    EXPECT_EQ(window->languageIndex(), 8);
    EXPECT_TRUE(window->isVisible()) << "the save question was cancelled";
    // No lets the close go ahead without saving. The language file is read only after that, to see
    // the choice the next start will find.
    saveAnswer = QMessageBox::No;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(vemo::readLanguageSetting(window->paths().language), 8) << "for the next start";
    vemo::setMessageBoxHook(previous);
}

TEST_F(MenuCommands, HelpSwitchesFlipTheirSettingAndTheRefreshChecksThem)
{
    // The loop uses one index both here and as the THelpSwitch value, so this order has to match
    // the enum from kHelpMultiThreading to kHelpDebugLayer. A switch added to the enum needs its
    // row at the same place.
    const char* const rows[] = {"action_HelpMT",
                                "action_HelpBrushDirty",
                                "action_HelpFastKVP",
                                "action_HelpEventThread",
                                "action_HelpDebugUpdateRegion",
                                "action_HelpDebugShowStroke",
                                "action_HelpDebugShowFragment",
                                "action_HelpDebugLayer"};
    addCanvas(16, 16); // the stroke and dab marks lay the canvas out again
    for (int i = vemo::kHelpMultiThreading; i <= vemo::kHelpDebugLayer; ++i) {
        const auto which = vemo::THelpSwitch(i);
        SCOPED_TRACE(rows[i]);
        // Read first and restored by the second trigger, since these switches apply to the whole
        // process.
        const bool before = vemo::helpSwitchOn(which);
        refresh(vemo::kMenuHelp);
        EXPECT_EQ(action(rows[i])->isChecked(), before);
        action(rows[i])->trigger();
        EXPECT_EQ(vemo::helpSwitchOn(which), !before);
        refresh(vemo::kMenuHelp);
        EXPECT_EQ(action(rows[i])->isChecked(), !before);
        action(rows[i])->trigger();
        EXPECT_EQ(vemo::helpSwitchOn(which), before);
    }
}

TEST_F(MenuCommands, TheDebugSubmenuShowsOnlyOnceTheDebugLogWasOpened)
{
    QAction* submenu = action("menu_HelpDebug");
    // The log window stays once it was opened, possibly by an earlier test in the same process.
    // The hidden state can be checked only if that has not happened yet.
    if (!debugLogWindow()) {
        refresh(vemo::kMenuHelp);
        EXPECT_FALSE(submenu->isVisible());
        openDebugLog();
    }
    refresh(vemo::kMenuHelp);
    EXPECT_TRUE(submenu->isVisible());
    for (const char* row : {"action_HelpDebug0", "action_HelpDebug4"})
        EXPECT_TRUE(action(row)->isEnabled()) << row;
    debugLogWindow()->hide();
}

TEST_F(MenuCommands, AboutShowsTheVersionAndTheLibrariesAndSevenPressesOpenTheDebugLog)
{
    if (debugLogWindow())
        debugLogWindow()->hide();
    QString title;
    int rows = 0;
    // Runs inside the About box's event loop while the trigger below is waiting, so the locals
    // captured by reference are still alive.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<DialogAbout*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        title = box->windowTitle();
        rows = box->libraryList()->count();
        for (int i = 0; i < 6; ++i)
            QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
        EXPECT_TRUE(box->isVisible()) << "six presses with Shift open nothing";
        // The seventh plain press opens the debug log and also ends the About box. Nothing here
        // accepts or rejects it, so if it stayed open the trigger would not return.
        for (int i = 0; i < 7; ++i)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    });
    action("action_HelpAbout")->trigger();
    EXPECT_TRUE(title.startsWith(QStringLiteral("ver "))) << qPrintable(title);
    // The prefix "ver " is four characters long, so a longer title shows that something follows
    // it.
    EXPECT_GT(title.size(), 4);
    EXPECT_GE(rows, 7);
    ASSERT_TRUE(debugLogWindow());
    EXPECT_TRUE(debugLogWindow()->isVisible());
    debugLogWindow()->hide();
}

// Shortcuts the settings file cannot take are told, and still hold for the
// run; a file that takes them is written without a word.
TEST_F(MenuCommands, ShortcutsThatCannotBeSavedAreTold)
{
    const QString file = window->paths().shortcut;
    QFile::remove(file);
    // A folder in the file's place: no write can replace it.
    ASSERT_TRUE(QDir().mkpath(file));
    QStringList warnings;
    const auto previous = vemo::setMessageBoxHook(
        [&warnings](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            if (icon == QMessageBox::Warning)
                warnings << text;
            return QMessageBox::Ok;
        });
    {
        // Given its own block so that it is gone before the checks and before the second round
        // sets up another one.
        const mwtest::DialogAccepter accept(true);
        action("action_FileShortcut")->trigger();
    }
    ASSERT_EQ(warnings.size(), 1);
    // The warning has to name the file, so that the user knows which one could not be written.
    EXPECT_TRUE(warnings[0].contains(file)) << warnings[0].toStdString();
    warnings.clear();
    // With the folder out of the way the same command has to succeed, without a warning and with a
    // real file in that place.
    ASSERT_TRUE(QDir(file).removeRecursively());
    {
        const mwtest::DialogAccepter accept(true);
        action("action_FileShortcut")->trigger();
    }
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(QFileInfo(file).isFile());
    vemo::setMessageBoxHook(previous);
}

// Qt's About box has Qt's own status-bar words and the menu role Qt gives it.
TEST_F(MenuCommands, AboutQtNamesItselfInTheStatusBar)
{
    QAction* row = action("action_HelpQt");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->statusTip(), QStringLiteral("Show the Qt library's About box"));
    // The role lets Qt place the row where the platform expects it, such as in the application
    // menu on macOS.
    EXPECT_EQ(row->menuRole(), QAction::AboutQtRole);
}

// Answers every question with answer and counts them.
struct TQuestionAnswer {
    // Can be changed between two triggers, because the hooks hold the struct by reference.
    QMessageBox::StandardButton answer;
    int asked = 0;
};

TEST_F(MenuCommands, RestoreGradientsAsksThenPutsBackTheBuiltInSetWithTheIndexInside)
{
    std::vector<vemo::CGradient>& list = window->docks()->gradients();
    std::vector<vemo::CGradient> builtin;
    vemo::appendBuiltinGradientSet(builtin);
    ASSERT_FALSE(builtin.empty());
    list = builtin;
    // Appends from the separate copy. Inserting a vector's own range into itself is not allowed,
    // since growing it would invalidate the iterators.
    list.insert(list.end(), builtin.begin(), builtin.end()); // longer than the set
    int& current = window->docks()->currentGradient();
    // The last index of the doubled list, so it lies past the end once the list is back to a
    // single set.
    current = int(list.size()) - 1;
    TQuestionAnswer reply{QMessageBox::Cancel};
    const auto previous = vemo::setMessageBoxHook([&](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
        ++reply.asked;
        return reply.answer;
    });
    action("action_HelpRestoreGrads")->trigger();
    EXPECT_EQ(reply.asked, 1);
    EXPECT_EQ(list.size(), 2 * builtin.size()) << "Cancel keeps the list";

    reply.answer = QMessageBox::Ok;
    action("action_HelpRestoreGrads")->trigger();
    vemo::setMessageBoxHook(previous);
    EXPECT_EQ(reply.asked, 2);
    EXPECT_EQ(list.size(), builtin.size());
    EXPECT_EQ(current, 0) << "an index past the new set becomes the first";
    // An index the new set still has stays.
    current = 5;
    // A hook that agrees to everything, for the two restores left. The index 5 is inside the
    // built-in set and has to survive the first of them.
    const auto again = vemo::setMessageBoxHook(
        [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    action("action_HelpRestoreGrads")->trigger();
    EXPECT_EQ(current, 5);
    // Once the editor was made, even hidden, the new set starts at its first.
    window->docks()->showGradientEditor();
    // The editor is hidden but now exists, and that alone changes the outcome: the same index 5
    // now goes back to 0.
    window->docks()->hideGradientEditor();
    current = 5;
    action("action_HelpRestoreGrads")->trigger();
    vemo::setMessageBoxHook(again);
    EXPECT_EQ(current, 0);
}

TEST_F(MenuCommands, RestorePresetBrushesAsksThenRebuildsTheListAndWritesIt)
{
    WidgetBrushList* list = window->docks()->brushPanel()->brushList();
    const int presets = list->list()->count();
    ASSERT_GT(presets, 1);
    // The copy makes the list one longer than the presets, and choosing entry 2 moves the index
    // off 0, so both have something to be restored from.
    vemo::brushDuplicate(*list);
    list->selectBrush(2);
    ASSERT_EQ(list->list()->count(), presets + 1);
    TQuestionAnswer reply{QMessageBox::Cancel};
    const auto previous = vemo::setMessageBoxHook([&](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
        ++reply.asked;
        return reply.answer;
    });
    action("action_HelpRestoreBrushML")->trigger();
    EXPECT_EQ(list->list()->count(), presets + 1) << "Cancel keeps the list";
    reply.answer = QMessageBox::Ok;
    action("action_HelpRestoreBrushML")->trigger();
    vemo::setMessageBoxHook(previous);
    EXPECT_EQ(reply.asked, 2);
    EXPECT_EQ(list->list()->count(), presets);
    EXPECT_EQ(list->list()->currentIndex(), 0);
    // The erasers must not be left empty when the brushes are rebuilt.
    EXPECT_GT(window->docks()->erasers().count(), 0);
}

TEST_F(MenuCommands, OnionSkinSettingsKeepTheChosenTintsOnOkAndPutThemBackOnCancel)
{
    vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const uint32_t previous = settings.onionPrevColor, next = settings.onionNextColor;
    // Queues what the user would do: set both swatches, then close with OK or Cancel. It has to be
    // called before the trigger, which waits until the dialog is closed.
    const auto choose = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<DialogOnionColor*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // The two colours carry alpha 0x00 and 0x80 on purpose. After OK both must be stored
            // with 0xFF, so 0x00123456 becomes 0xFF123456.
            dialog->swatch(WidgetOnionColor::kPrevious)->setColor(0x00123456u);
            dialog->swatch(WidgetOnionColor::kNext)->setColor(0x80654321u);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    };
    refresh(vemo::kMenuAnime);
    EXPECT_TRUE(action("action_AnimeOnionSettings")->isEnabled()) << "offered without a document";
    // Cancel is tried first, while the settings still hold their old tints, so a change that leaks
    // through is seen.
    choose(false);
    action("action_AnimeOnionSettings")->trigger();
    EXPECT_EQ(settings.onionPrevColor, previous);
    EXPECT_EQ(settings.onionNextColor, next);

    addCanvas(16, 16);
    choose(true);
    action("action_AnimeOnionSettings")->trigger();
    EXPECT_EQ(settings.onionPrevColor, 0xFF123456u) << "tints are opaque";
    EXPECT_EQ(settings.onionNextColor, 0xFF654321u);
    settings.onionPrevColor = previous;
    settings.onionNextColor = next;
}

TEST_F(MenuCommands, ComicGuideSettingsOnOkIsOneRecordAndShowTheGuide)
{
    refresh(vemo::kMenuView);
    EXPECT_FALSE(action("action_ViewComicSettings")->isEnabled()) << "needs a document";
    // At 350 dpi this page measures 2893 / 350 * 2.54 = 21.0 cm by 4092 / 350 * 2.54 = 29.7 cm,
    // which the dialog's first numbers are worked out from.
    WidgetCanvas* canvas = addCanvas(2893, 4092);
    vemo::CMangaDoc& doc = *canvas->document();
    doc.setDpi(350);
    doc.comicGuide().defined = 0;
    doc.comicGuide().visible = 0;
    vemo::CMangaUndo& history = *canvas->core()->history();
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewComicSettings")->isEnabled());

    QStringList shown;
    const auto answer = [&shown](bool accept) {
        QTimer::singleShot(0, [&shown, accept] {
            auto* dialog = qobject_cast<DialogComicGuide*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // Emptied on each run, since the second dialog would otherwise add its fields to those
            // of the first.
            shown.clear();
            for (int i = 0; i < DialogComicGuide::kFieldCount; ++i)
                shown << dialog->field(i)->text();
            dialog->unitBox(DialogComicGuide::kOuterWidth)->setCurrentIndex(2); // inch, the number kept
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(false);
    action("action_ViewComicSettings")->trigger();
    // For a page of 21.0 by 29.7 cm the outer frame is offered 0.6 cm smaller each way, 20.4 by
    // 29.1, and the inner one 2 cm smaller again, 18.4 by 27.1.
    EXPECT_EQ(shown, (QStringList{"20.4", "29.1", "18.4", "27.1", "3.0", "0"})) << "an A4 page at 350 dpi";
    EXPECT_FALSE(history.canUndo()) << "Cancel records nothing";
    EXPECT_FALSE(doc.comicGuide().defined);

    answer(true);
    action("action_ViewComicSettings")->trigger();
    const vemo::TComicGuide& guide = doc.comicGuide();
    EXPECT_TRUE(guide.defined && guide.visible);
    // The unit was changed to inches but the number was not converted: 20.4 stays 20.4 and unit
    // index 2 is stored beside it.
    EXPECT_DOUBLE_EQ(guide.outerWidth, 20.4);
    EXPECT_EQ(guide.outerWidthUnit, 2);
    EXPECT_DOUBLE_EQ(guide.nuritashi, 0.3);
    ASSERT_TRUE(history.canUndo());
    canvas->undo();
    EXPECT_FALSE(doc.comicGuide().defined) << "undo takes the guide away again";
}

TEST_F(MenuCommands, ColourManagementSettingsEditLiveAndCancelPutsTheManagerBack)
{
    window->show();
    WidgetCanvas* canvas = addCanvas(16, 16);
    vemo::CColorManager& manager = *canvas->document()->colorManager();
    // Starts from a known state, so that the dialog switching it on can be seen. The profile and
    // the intent are noted for the check after Cancel.
    manager.setEnabled(false);
    const bool hadRgb = manager.hasRgbProfile();
    const int intent = manager.intent();
    // What was seen while the dialog was open, kept for checking after it closed; by then Cancel
    // has already put the manager back.
    struct TSeen {
        bool enabledLive = false;
        QString rgbLabel;
    } seen;
    const auto answer = [&seen, &manager](bool accept) {
        QTimer::singleShot(0, [&seen, &manager, accept] {
            auto* dialog = qobject_cast<DialogCMS*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // The dialog's handlers are called directly and change the document's manager at once,
            // without waiting for OK. Cancel therefore has to restore everything they touched.
            dialog->onEnabled(true);
            seen.enabledLive = manager.isEnabled();
            dialog->onComboRGB(1); // "-----": no RGB profile
            seen.rgbLabel = dialog->rgbLabel()->text();
            dialog->onComboRGB(0); // the box's title: nothing
            dialog->onComboIntent(2);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    // Cancel runs first, so the three values are compared with the state from before any dialog.
    answer(false);
    action("action_ViewCMSSettings")->trigger();
    EXPECT_TRUE(seen.enabledLive) << "the dialog acts at once";
    EXPECT_EQ(seen.rgbLabel, QStringLiteral("-----"));
    EXPECT_FALSE(manager.isEnabled()) << "Cancel puts the copy back";
    EXPECT_EQ(manager.hasRgbProfile(), hadRgb);
    EXPECT_EQ(manager.intent(), intent);

    answer(true);
    action("action_ViewCMSSettings")->trigger();
    EXPECT_TRUE(manager.isEnabled());
    // Entry 1 took the profile away and entry 0 after it must not have changed that, so no RGB
    // profile is left.
    EXPECT_FALSE(manager.hasRgbProfile());
    EXPECT_EQ(manager.intent(), 2);
    EXPECT_TRUE(canvas->document()->isModified());
}

TEST_F(MenuCommands, ColourManagementRowsSwitchTheDocumentsProfileAndProof)
{
    refresh(vemo::kMenuView);
    EXPECT_FALSE(action("action_ViewCMS")->isEnabled());
    WidgetCanvas* canvas = addCanvas(16, 16);
    vemo::CColorManager& manager = *canvas->document()->colorManager();
    manager.setEnabled(false);
    manager.setProofing(false);
    refresh(vemo::kMenuView);
    // Whether a display profile exists depends on the machine, so the row is compared with the
    // manager and not with a fixed answer.
    ASSERT_EQ(action("action_ViewCMS")->isEnabled(), manager.hasDisplayProfile());
    EXPECT_FALSE(action("action_ViewCMS")->isChecked());
    EXPECT_FALSE(action("action_ViewCMSProof")->isEnabled()) << "no proof while the profile is off";
    action("action_ViewCMS")->trigger();
    EXPECT_TRUE(manager.isEnabled());
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewCMS")->isChecked());
    // Proofing needs the management switched on and a CMYK profile as well; the first has just
    // been met, so the row now follows the second.
    EXPECT_EQ(action("action_ViewCMSProof")->isEnabled(), manager.hasCmykProfile());
    action("action_ViewCMSProof")->trigger();
    EXPECT_TRUE(manager.isProofing());
    refresh(vemo::kMenuView);
    EXPECT_TRUE(action("action_ViewCMSProof")->isChecked());
    action("action_ViewCMS")->trigger();
    EXPECT_FALSE(manager.isEnabled());
}

TEST_F(MenuCommands, ThePenInputChoiceIsAskedAtTheStoredValueAndSetsTheTabletMode)
{
    // A reference into the shared settings: the loop writes the stored choice through it and later
    // reads what the dialog left there.
    int& choice = AppState::instance()->storedSettings().tabletApi;
    vemo::CCanvasSettings& canvas = *AppState::instance()->canvasSettings();
    const int savedChoice = choice, savedMode = canvas.tabletMode();
    struct TCase {
        int stored;
        int pick; // the button pressed, or none
        bool accept;
        int choiceAfter, modeAfter;
    };
    // Each line is a run from stored choice to result. In the second, stored 2 with the touch pen
    // picked and OK gives choice 0 and mode 0. In the third nothing is picked, so -1 stays and the
    // mode is 1.
    const TCase cases[] = {
        {2, DialogTabletAPI::kTouchPen, false, 2, 2},       // Cancel changes nothing
        {2, DialogTabletAPI::kTouchPen, true, 0, 0},
        {-1, DialogTabletAPI::kNone, true, -1, 1},           // no choice: asked again next time
        {0, DialogTabletAPI::kTabletPc, true, 2, 2},
    };
    for (const TCase& c : cases) {
        choice = c.stored;
        // -1 means no choice was made and is not a mode, so the canvas starts at mode 1 in that
        // case.
        canvas.setTabletMode(c.stored < 0 ? 1 : c.stored);
        // -2 is not one of the stored values, so a dialog that did not open is told apart from one
        // that opened at -1.
        int shown = -2;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<DialogTabletAPI*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            shown = dialog->api();
            // For kNone there is no button to press, so the null check leaves the dialog as it
            // opened.
            if (QRadioButton* radio = dialog->button(c.pick))
                radio->setChecked(true);
            c.accept ? dialog->accept() : dialog->reject();
        });
        action("action_FileStylusAPI")->trigger();
        EXPECT_EQ(shown, c.stored) << "opens at the stored choice";
        EXPECT_EQ(choice, c.choiceAfter) << c.stored << " " << c.pick;
        EXPECT_EQ(canvas.tabletMode(), c.modeAfter) << c.stored << " " << c.pick;
    }
    choice = savedChoice;
    canvas.setTabletMode(savedMode);
}

TEST_F(MenuCommands, TheFastKvpChoiceReachesConfigAtOnceForTheSavesToRead)
{
    const bool before = vemo::helpSwitchOn(vemo::kHelpFastKvp);
    action("action_HelpFastKVP")->trigger();
    // The value is read from the settings straight after the trigger, without closing the window,
    // because saving reads it from there. The second trigger writes the old value back.
    EXPECT_EQ(window->settings()->value(QStringLiteral("tool/saveKvpFast")).toBool(), !before);
    action("action_HelpFastKVP")->trigger();
    EXPECT_EQ(window->settings()->value(QStringLiteral("tool/saveKvpFast")).toBool(), before);
}

TEST_F(MenuCommands, LayerFilterAndSelectRowsTakeTheirCommandsKeys)
{
    vemo::ShortcutManager& store = vemo::UIRegistry::instance()->shortcuts;
    // The same three steps come back after each change of binding: set the store, take the old
    // keys off the actions, put the new ones on. The store belongs to a shared registry, so the
    // test also ends with them.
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
    // Walks the whole table and tries the rows of the three groups that have a command. A row
    // without one has no entry in the store and cannot be bound.
    for (std::size_t i = 0; i < vemo::actionRowCount(); ++i) {
        const vemo::TActionRow& row = vemo::actionRows()[i];
        if (row.group != vemo::kGroupLayer && row.group != vemo::kGroupFilter && row.group != vemo::kGroupSelect)
            continue;
        if (!row.command)
            continue;
        SCOPED_TRACE(row.id);
        vemo::ShortcutEntry binding;
        binding.name = QString::fromLatin1(row.command);
        binding.key = QStringLiteral("F13");
        binding.ctrl = binding.alt = true;
        // Drops the binding of the round before, so that the key belongs to one command at a time
        // and cannot reach two rows.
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
    // A filter that matched no row would leave the loop with nothing to check; this makes that a
    // failure.
    EXPECT_GT(bound, 0);

    // A binding taken away leaves the row without a key.
    store.loadDefaults();
    // An entry with a name and no key stands for a binding taken away; the row must then lose its
    // default Ctrl+A.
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
    // The same round as for the Layer, Filter and Select rows, but over all groups and through the
    // action registry, so a command added to any menu is covered.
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
    // Puts the default keys back in the shared store and on the window's actions after the last
    // trial binding.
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
    // The number of records is compared, so that adding the layer and naming it have to count as
    // one step to undo.
    const int records = canvas->core()->history()->count();
    action("action_SnapAdd3D")->trigger();
    ASSERT_EQ(doc.layerCount(), layers + 1);
    EXPECT_EQ(doc.currentLayer()->name(), L"3D Perspective");
    EXPECT_EQ(canvas->core()->history()->count(), records + 1);
    EXPECT_TRUE(AppState::instance()->toolState()->isPathGroup());
}

// Draw Curve and its fading twin: enabled for the curve ruler with a point
// while a raster layer is current, and each strokes the curve with the
// current brush under one record.
TEST_F(MenuCommands, DrawCurveStrokesTheCurveRulerUnderOneRecord)
{
    window->show();
    addCanvas(64, 64);
    vemo::CSnapState& snap = *AppState::instance()->snapState();
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    // The brush is pinned down so that the stroke covers known pixels: radius 4, no correction,
    // opaque black.
    paint.setStrokeBrush(&paint.mainBrush);
    paint.mainBrush.setRadius(4.0, true);
    paint.brushCorrection = 0;
    paint.foreColorValue = 0xFF000000u;
    AppState::instance()->toolState()->setBrush();
    const std::vector<vemo::TPointD> curve = {{10, 40}, {32, 20}, {54, 40}};
    const char* const rows[] = {"action_SnapDraw", "action_SnapDrawFade"};

    // Kind 6 is the curve ruler. It needs at least one point, and points held by another kind do
    // not count.
    const struct {
        const char* state;
        int kind;
        std::size_t points;
        bool enabled;
    } cases[] = {
        {"curve without points", 6, 0, false},
        {"curve with a point", 6, 1, true},
        {"curve with three points", 6, 3, true},
        {"another kind", 4, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        snap.setSnapKind(c.kind);
        snap.curvePoints.assign(curve.begin(), curve.begin() + std::ptrdiff_t(c.points));
        refresh(vemo::kMenuSnap);
        for (const char* row : rows)
            EXPECT_EQ(action(row)->isEnabled(), c.enabled) << row;
    }

    snap.setSnapKind(6);
    snap.curvePoints = curve;
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        // Each row gets a new blank canvas, so that ink left by the first cannot make the second
        // pass.
        WidgetCanvas* blank = addCanvas(64, 64);
        const vemo::CMangaLayer& layer = *blank->document()->currentLayer();
        const int records = blank->core()->history()->count();
        action(row)->trigger();
        EXPECT_EQ(blank->core()->history()->count(), records + 1);
        // The top byte is the alpha, so a value other than zero means paint. (32, 20) is the
        // curve's middle point; (32, 50) lies ten pixels below its ends, beyond the reach of a
        // brush of radius 4.
        EXPECT_NE(layer.grid32.getPixel(32, 20) >> 24, 0u) << "the curve's middle point";
        EXPECT_EQ(layer.grid32.getPixel(32, 50) >> 24, 0u) << "away from the curve";
        blank->core()->undo();
        EXPECT_EQ(layer.grid32.getPixel(32, 20) >> 24, 0u) << "one record takes it all back";
    }
    // The ruler is shared state; its points are removed and kind 0 is set, so the tests after this
    // one start without a curve.
    snap.curvePoints.clear();
    snap.setSnapKind(0);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID

#include "menu_commands_test.moc"
