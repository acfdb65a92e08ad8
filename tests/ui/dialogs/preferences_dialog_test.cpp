// The two preference dialogs: each setting goes into the program and into
// Config.ini when OK is pressed, Cancel leaves everything as it was, the
// rotation list copes with steps it has no entry for, and a new dominant
// hand redraws the canvas cursors.
#include "ui/canvas/shown_canvas_window.h"

#include "_manga/canvas_settings.h"
#include "brush/paint_state.h"
#include "ui/app/app_state.h"
#include "ui/app/ini_settings.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/canvas_cursors.h"
#include "ui/dialogs/brush_edit/widget_brush_gamma.h"
#include "ui/dialogs/preferences/dialog_env.h"
#include "ui/dialogs/preferences/dialog_env_brush.h"
#include "ui/texts/preferences_texts.h"
#include "ui/ui_test_app.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

#include <functional>

using namespace vemo;

namespace {

// The program's preference values put back after each test, and a
// Config.ini of its own.
class PreferencesTest : public ::testing::Test, public uitest::WithApplication {
protected:
    // Keeps the program's current values before replacing them with the defaults, so every test
    // starts from the same state. The null config means the values go into the program only, and
    // config stays empty for the tests that count its keys.
    PreferencesTest()
        : app(*AppState::instance()), savedEnv(readEnvValues(app)), savedBrush(readEnvBrushValues(app)),
          config(dir.filePath("Config.ini"))
    {
        storeEnvValues(TEnvValues{}, app, nullptr);
        storeEnvBrushValues(TEnvBrushValues{}, app, nullptr);
    }
    // AppState is one object for the whole process, so values left behind would reach later tests.
    ~PreferencesTest() override
    {
        storeEnvValues(savedEnv, app, nullptr);
        storeEnvBrushValues(savedBrush, app, nullptr);
    }

    // Runs the environment dialog: edit changes its controls, then it is
    // accepted or cancelled.
    bool runEnv(const std::function<void(DialogEnv&)>& edit, bool accept = true)
    {
        // Hooks replace what the program would do around the dialog. runModal takes the place of
        // the blocking exec: it notes what the dialog shows before any edit, applies the edit and
        // returns the answer. The cast holds because runPreferencesDialog passes a DialogEnv. The
        // captured references stay valid, as the dialog has finished before this function returns.
        TPreferenceHooks hooks;
        hooks.config = &config;
        hooks.relayoutCurrent = [this] { ++relayouts; };
        hooks.reloadCursors = [this] { ++cursorReloads; };
        hooks.runModal = [&](QDialog& d) {
            shownValues = static_cast<DialogEnv&>(d).values();
            if (edit)
                edit(static_cast<DialogEnv&>(d));
            return accept ? QDialog::Accepted : QDialog::Rejected;
        };
        return runPreferencesDialog(nullptr, hooks);
    }
    bool runBrush(const std::function<void(DialogEnvBrush&)>& edit, bool accept = true)
    {
        // The same scheme for the brush dialog, without layout or cursor hooks and without noting
        // the shown values.
        TBrushPreferenceHooks hooks;
        hooks.config = &config;
        hooks.runModal = [&](QDialog& d) {
            if (edit)
                edit(static_cast<DialogEnvBrush&>(d));
            return accept ? QDialog::Accepted : QDialog::Rejected;
        };
        return runBrushPreferencesDialog(nullptr, hooks);
    }

    // Members are built in the order they are declared, and the constructor relies on it: app
    // comes before the saved values read from it, and dir before config, whose path lies inside
    // it.
    AppState& app;
    TEnvValues savedEnv;
    TEnvBrushValues savedBrush;
    QTemporaryDir dir;
    CIniSettings config;
    // What the dialog's controls held when it opened, which can differ from the value in the
    // program when a combo box has no entry for it.
    TEnvValues shownValues;
    int relayouts = 0;
    int cursorReloads = 0;
};

// Each row changes one control and names the one value and the one key that must follow.
TEST_F(PreferencesTest, EachSettingIsAppliedAndStoredOnOk)
{
    struct TCase {
        const char* key;
        std::function<void(DialogEnv&)> edit;
        std::function<void(TEnvValues&)> expect;
        QVariant stored;
    };
    // Each edit moves its control away from the default, since a row that set the default again
    // would pass even if nothing was stored. The dominant hand stays last: after the loop the
    // program still holds that row's value, and the check on rightHanded depends on it.
    const TCase cases[] = {
        {"env/wheel", [](DialogEnv& d) { d.wheelInvertCheck->setChecked(true); },
         [](TEnvValues& v) { v.wheelInvert = true; }, true},
        {"env/rotate", [](DialogEnv& d) { d.rotateStepCombo->setCurrentIndex(3); },
         [](TEnvValues& v) { v.rotateStep = 15; }, 15},
        {"env/zoomType", [](DialogEnv& d) { d.dragZoomCombo->setCurrentIndex(2); },
         [](TEnvValues& v) { v.zoomType = 2; }, 2},
        {"env/zoomDir", [](DialogEnv& d) { d.dragDirectionCombo->setCurrentIndex(1); },
         [](TEnvValues& v) { v.zoomDirection = 1; }, 1},
        {"env/initAA", [](DialogEnv& d) { d.antiAliasCheck->setChecked(false); },
         [](TEnvValues& v) { v.initAA = false; }, false},
        {"env/showNaviRot", [](DialogEnv& d) { d.rotationBarCheck->setChecked(true); },
         [](TEnvValues& v) { v.showNaviRotation = true; }, true},
        {"env/fullPath", [](DialogEnv& d) { d.fullPathCheck->setChecked(true); },
         [](TEnvValues& v) { v.fullPath = true; }, true},
        {"env/autoSave", [](DialogEnv& d) { d.autoSaveCheck->setChecked(false); },
         [](TEnvValues& v) { v.autoSave = false; }, false},
        {"env/showLarkButton", [](DialogEnv& d) { d.larkButtonCheck->setChecked(false); },
         [](TEnvValues& v) { v.larkButton = false; }, false},
        {"env/showPixivButton", [](DialogEnv& d) { d.pixivButtonCheck->setChecked(false); },
         [](TEnvValues& v) { v.pixivButton = false; }, false},
        {"env/multiTouchRotate", [](DialogEnv& d) { d.touchRotateCheck->setChecked(false); },
         [](TEnvValues& v) { v.multiTouchRotate = false; }, false},
        {"env/singleTouchPaint", [](DialogEnv& d) { d.touchPaintCheck->setChecked(false); },
         [](TEnvValues& v) { v.singleTouchPaint = false; }, false},
        {"env/rotateSnap", [](DialogEnv& d) { d.rotateSnapCheck->setChecked(false); },
         [](TEnvValues& v) { v.rotateSnap = false; }, false},
        {"env/undoLayerVisible", [](DialogEnv& d) { d.undoLayerVisibleCheck->setChecked(false); },
         [](TEnvValues& v) { v.undoLayerVisible = false; }, false},
        {"env/layerFolderType", [](DialogEnv& d) { d.layerFolderCombo->setCurrentIndex(1); },
         [](TEnvValues& v) { v.layerFolderType = 1; }, 1},
        {"env/referenceSync", [](DialogEnv& d) { d.referenceSyncCheck->setChecked(false); },
         [](TEnvValues& v) { v.referenceSync = false; }, false},
        {"env/rightHanded", [](DialogEnv& d) { d.dominantHandCombo->setCurrentIndex(1); },
         [](TEnvValues& v) { v.rightHanded = false; }, false},
    };
    for (const TCase& c : cases) {
        // Back to the defaults and an empty file, so the only difference after OK is this row's
        // own.
        storeEnvValues(TEnvValues{}, app, nullptr);
        config.clear();
        ASSERT_TRUE(runEnv(c.edit)) << c.key;
        TEnvValues expected;
        c.expect(expected);
        // The whole set is compared, so a control wired to a second setting as well, or to the
        // wrong one, fails here.
        EXPECT_TRUE(readEnvValues(app) == expected) << c.key;
        EXPECT_EQ(config.value(c.key), c.stored) << c.key;
        // What the canvas windows read live from the file, through the
        // program's own reader: a file-backed QSettings keeps a process-wide
        // copy of the file and reads it again only when its size or time
        // moved, so two writes of the same size within a millisecond read
        // back stale.
        EXPECT_EQ(readIniSettingsValues(config.path()).value(c.key).toString(), c.stored.toString()) << c.key;
    }
    // The values reach the parts of the program that use them.
    EXPECT_EQ(app.canvasSettings()->rightHanded, 0);
    // One relayout for each accepted dialog, whichever setting was changed.
    EXPECT_EQ(relayouts, int(std::size(cases)));
}

// The dominant hand is among the edits on purpose: a cancelled change of hand must not reload the
// cursors either. The edits act on the dialog's controls alone until OK reads them.
TEST_F(PreferencesTest, CancelChangesNothingNotEvenTheLayout)
{
    const TEnvValues before = readEnvValues(app);
    EXPECT_FALSE(runEnv(
        [](DialogEnv& d) {
            d.wheelInvertCheck->setChecked(true);
            d.rotateStepCombo->setCurrentIndex(1);
            d.dominantHandCombo->setCurrentIndex(1);
            d.autoSaveCheck->setChecked(false);
        },
        false));
    EXPECT_TRUE(readEnvValues(app) == before);
    EXPECT_TRUE(config.allKeys().isEmpty());
    EXPECT_EQ(relayouts, 0);
    EXPECT_EQ(cursorReloads, 0);

    const TEnvBrushValues brushBefore = readEnvBrushValues(app);
    EXPECT_FALSE(runBrush([](DialogEnvBrush& d) { d.huionCheck->setChecked(true); }, false));
    EXPECT_TRUE(readEnvBrushValues(app) == brushBefore);
    EXPECT_TRUE(config.allKeys().isEmpty());
}

// There are two ways to a step without an entry. Reading a file limits the step to 1 to 90, so 200
// becomes 90 and 0 becomes 1. A value held in memory is not limited, so 60 stays 60 until the
// dialog opens. Pressing OK then replaces either with the 90 shown, even though the user touched
// nothing.
TEST_F(PreferencesTest, RotationStepsWithoutAnEntryShowAndStoreNinety)
{
    // The step as held, and what a file's "env/rotate" is read into.
    struct TCase {
        const char* name;
        bool fromFile;
        int value;
        int heldStep;
    };
    const TCase cases[] = {
        {"a held 60", false, 60, 60},
        {"a stored 200", true, 200, 90},
        {"a stored 0", true, 0, 1},
        {"a stored 45", true, 45, 45},
    };
    for (const TCase& c : cases) {
        if (c.fromFile) {
            QSettings file(dir.filePath("Start.ini"), QSettings::IniFormat);
            // The rows share one file name, so what an earlier row wrote is removed first.
            file.clear();
            file.setValue("env/rotate", c.value);
            loadProgramSettings(file, app);
        } else {
            app.canvasSettings()->rotateStep = c.value;
        }
        EXPECT_EQ(app.canvasSettings()->rotateStep, c.heldStep) << c.name;
        config.clear();
        // An empty edit: the dialog is opened and accepted as it stands.
        ASSERT_TRUE(runEnv(nullptr)) << c.name;
        // 45 is the one step in these cases with an entry of its own. The held 60 and the limited
        // 1 both show as 90.
        const int shown = c.heldStep == 45 ? 45 : 90;
        EXPECT_EQ(shownValues.rotateStep, shown) << c.name;
        EXPECT_EQ(config.value("env/rotate").toInt(), shown) << c.name;
        EXPECT_EQ(app.canvasSettings()->rotateStep, shown) << c.name;
    }
    // Index -1 is a combo box with nothing selected, and 4 is one past the last entry, 15 degrees
    // at index 3. Both fall back to 90.
    EXPECT_EQ(DialogEnv::rotateStepDegrees(-1), 90);
    EXPECT_EQ(DialogEnv::rotateStepDegrees(4), 90);
}

// Follows a change of hand from the dialog through the config to the cursor picture of a real
// canvas window.
TEST_F(PreferencesTest, ANewDominantHandReloadsTheCanvasCursors)
{
    test::CCanvasServices services;
    test::CQuietCanvasHost host;
    auto window = test::showCanvasWindow(services, host);
    // Fetches the cursor anew on every call, so the later comparisons see what the window holds
    // after the reload.
    const auto brushCursor = [&] { return window->toolCursor(kCursorBrush)->pixmap().toImage(); };
    const QImage rightHanded = brushCursor();
    ASSERT_EQ(rightHanded, makeCanvasCursor(kCursorBrush, true, 1).pixmap().toImage());
    // The window reads the hand from the same Config.ini the dialog writes.
    TPreferenceHooks hooks;
    // The host's config and not the fixture's, because the window looks up the hand there when it
    // reloads. relayoutCurrent stays unset, so the dialog's code has to cope with an empty hook.
    hooks.config = &host.config;
    hooks.reloadCursors = [&] {
        ++cursorReloads;
        // Cursor pictures are made when they are loaded, so a new hand in the config changes
        // nothing on screen until this call.
        window->loadCursors();
    };
    hooks.runModal = [](QDialog& d) {
        static_cast<DialogEnv&>(d).dominantHandCombo->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(runPreferencesDialog(nullptr, hooks));
    EXPECT_EQ(cursorReloads, 1);
    // Two checks: the picture differs from the old one, and it is the left-handed one, not merely
    // another.
    EXPECT_NE(brushCursor(), rightHanded);
    EXPECT_EQ(brushCursor(), makeCanvasCursor(kCursorBrush, false, 1).pixmap().toImage());

    // OK with the same hand leaves the cursors alone.
    hooks.runModal = [](QDialog&) { return int(QDialog::Accepted); };
    // The dialog now opens with the left hand already selected. The reload depends on a change of
    // hand, not on pressing OK, so the count stays at 1.
    ASSERT_TRUE(runPreferencesDialog(nullptr, hooks));
    EXPECT_EQ(cursorReloads, 1);
}

// before prepares a state other than the defaults where a row needs one, edit works the dialog,
// and check looks at the part of the program that uses the value.
TEST_F(PreferencesTest, BrushSettingsAreAppliedAndStoredOnOk)
{
    struct TCase {
        const char* name;
        std::function<void()> before;
        std::function<void(DialogEnvBrush&)> edit;
        std::function<void()> check;
        const char* key;
        QVariant stored;
    };
    // References to the live objects, so the checks, which capture them, see the values after each
    // run and not copies from before the loop.
    CCanvasSettings& canvas = *app.canvasSettings();
    CPaintState& paint = *app.paintState();
    TStoredSettings& stored = app.storedSettings();
    const TCase cases[] = {
        {"Tablet PC is kind 2", nullptr, [](DialogEnvBrush& d) { d.apiCombo->setCurrentIndex(2); },
         [&] {
             EXPECT_EQ(stored.tabletApi, 2);
             EXPECT_EQ(canvas.tabletMode(), 2);
         },
         "env/tabletAPI3", 2},
        {"the Wintab pressure start", nullptr,
         [](DialogEnvBrush& d) { d.wintabPressureStartCheck->setChecked(true); },
         [&] { EXPECT_TRUE(stored.wintabSensitive); }, "env/wintabSens", true},
        {"mouse coordinates", nullptr, [](DialogEnvBrush& d) { d.brushCoordCombo->setCurrentIndex(1); },
         [&] { EXPECT_EQ(stored.brushCoordinates, 1); }, "env/brushCoord", 1},
        {"Eyedropper shown, Eraser chosen", [&] { canvas.rightButtonEyedropper = 1; },
         [](DialogEnvBrush& d) {
             // Confirms that the dialog opened on the value set by before; otherwise choosing
             // index 0 might change nothing and the row would still pass.
             EXPECT_EQ(d.rightButtonCombo->currentText(), preferencesTexts(22));
             d.rightButtonCombo->setCurrentIndex(0);
         },
         [&] { EXPECT_EQ(canvas.rightButtonEyedropper, 0); }, "env/rightSpoit", false},
        {"the HUION box on", nullptr, [](DialogEnvBrush& d) { d.huionCheck->setChecked(true); },
         [&] {
             // The pressure input mode is the opposite of this box: checked turns it off,
             // unchecked turns it on. The next row therefore starts with the box stored as on,
             // since unchecking a box that is already off would test nothing.
             EXPECT_TRUE(stored.tabletWorkaround);
             EXPECT_FALSE(paint.pressureInputMode);
         },
         "env/huion", true},
        {"the HUION box off", [&] { storeEnvBrushValues({1, false, 0, false, true, 1.0}, app, nullptr); },
         [](DialogEnvBrush& d) { d.huionCheck->setChecked(false); },
         [&] { EXPECT_TRUE(paint.pressureInputMode); }, "env/huion", false},
        {"a gamma past the curve's end", nullptr, [](DialogEnvBrush& d) { d.pressureCurve->gamma = 9.0; },
         [&] { EXPECT_DOUBLE_EQ(paint.brushPressureGamma, 4.0); }, "env/brushPressureGamma", 4.0},
    };
    for (const TCase& c : cases) {
        // Defaults first, then the row's own start state, which would be overwritten the other way
        // round. The config is cleared last, so the key found afterwards was written by the
        // dialog.
        storeEnvBrushValues(TEnvBrushValues{}, app, nullptr);
        if (c.before)
            c.before();
        config.clear();
        ASSERT_TRUE(runBrush(c.edit)) << c.name;
        c.check();
        // Compared as text, so a number or a switch matches whether the config hands it back in
        // its own type or as a string.
        EXPECT_EQ(config.value(c.key).toString(), c.stored.toString()) << c.name;
    }
}

// Needs no saved preferences and so uses no fixture, which is why the application has to be
// created by hand before the dialogs below.
TEST(PreferencesTexts, RowsAndFallbacks)
{
    uitest::application();
    // English: the table's words, and nothing for ids without a row.
    EXPECT_EQ(preferencesTexts(4), "Environment Setting");
    // The ids have gaps inside the table as well as ends, and both must give an empty string: 12
    // and 47 lie between rows, -1 and 133 outside.
    EXPECT_EQ(preferencesTexts(60), "Brush Environment Settings");
    EXPECT_EQ(preferencesTexts(132), "Left-Handed (left-handed cursor)");
    for (int id : {-1, 12, 15, 23, 40, 47, 133})
        EXPECT_TRUE(preferencesTexts(id).isEmpty()) << id;
    // The dialogs take their words from the same table. The combo texts also fix the order of the
    // entries, which matters because settings are chosen by index: 0 is 90 degrees, and 2 is the
    // disabled drag zoom.
    DialogEnv env;
    EXPECT_EQ(env.windowTitle(), "Environment Setting");
    EXPECT_EQ(env.dragZoomCombo->itemText(2), "Disabled");
    EXPECT_EQ(env.rotateStepCombo->itemText(0), "90");
    DialogEnvBrush brush;
    EXPECT_EQ(brush.windowTitle(), "Brush Environment Settings");
    EXPECT_EQ(brush.apiCombo->itemText(2), "Tablet PC");
}

} // namespace
