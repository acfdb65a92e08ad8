// The settings in Config.ini: every key into its target and back, the
// absent-key rule, values kept to their controls' ranges, keys of others
// kept, text in UTF-8.
#include "app_test_support.h"

#include "_manga/canvas_settings.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "ui/app/app_state.h"
#include "ui/app/data_paths.h"
#include "ui/app/ini_settings.h"
#include "ui/app/settings_io.h"
#include "ui/mainwindow/main_window.h"
#include "ui/texts/language_setting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

using vemo::CCanvasSettings;
using vemo::CPaintState;
using vemo::TCanvasTouchOptions;
using vemo::TStoredSettings;

// One set of targets, as a new run holds them before loading.
struct TState {
    // Value members, so each TState starts clean and a case never sees what an earlier one loaded.
    CPaintState paint;
    CCanvasSettings canvas;
    TCanvasTouchOptions touch;
    TStoredSettings stored;

    // Runs before any load. A key absent from the file leaves its target alone, so what stands in
    // the canvas settings here is what a first start ends up with.
    TState() { vemo::applyCanvasStartValues(canvas); }
    // Loading and saving work on this object's own members: the tests pass the result on as a
    // temporary and then look at the state itself. The result must not outlive the TState it came
    // from. The braces are filled by position, so their order has to follow the fields of
    // TSettingsTargets.
    vemo::TSettingsTargets targets() { return {paint, canvas, touch, stored}; }
};

// The test framework makes a new fixture for each test, so each test has an empty folder and a
// file counter at zero. Within one test, load and save may share a file, but only when the caller
// passes the same path to both.
class SettingsIo : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on the
    // application object and on a folder that exists.
    void SetUp() override
    {
        ASSERT_TRUE(apptest::application());
        ASSERT_TRUE(m_dir.isValid());
    }

    // Only builds the name inside the temporary folder; nothing is created. The default is the
    // file a test uses when it needs the same one for several steps.
    QString path(const QString& name = QStringLiteral("Config.ini")) const { return m_dir.filePath(name); }

    // Replaces the whole file with the bytes as given, so a test controls the exact text, escapes
    // and encoding included. The file is closed when the function ends, before anyone opens it as
    // settings. A failed assertion leaves this helper only and marks the test as failed; the
    // caller still goes on.
    void writeFile(const QByteArray& text, const QString& file)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(text), text.size());
    }

    // Into a file of its own unless one is named: QSettings caches a file by
    // its path and may take a rewrite within the same second for the old one.
    void load(const QByteArray& ini, TState& state, QString file = QString())
    {
        // The counter is raised before use, so the names run Config1.ini, Config2.ini and so on
        // and never meet the plain Config.ini of path().
        if (file.isEmpty())
            file = path(QStringLiteral("Config%1.ini").arg(++m_loads));
        writeFile(ini, file);
        const auto config = newIniSettings(file);
        vemo::loadSettings(*config, state.targets());
    }

    // Opens the file as it stands and writes the targets over it, so keys already there that the
    // settings don't write are kept; ARoundTripKeepsEveryKey depends on that. The explicit
    // saveIniSettings call gives a result that can be checked, so a failed write shows up here and
    // not later as a missing key.
    void save(TState& state, const QString& file)
    {
        const auto config = newIniSettings(file);
        vemo::saveSettings(*config, state.targets());
        ASSERT_TRUE(saveIniSettings(*config));
    }

    // Removed with everything in it when the fixture goes.
    QTemporaryDir m_dir;
    // Shared by load and by EachTargetSavesIntoItsKey, so file names built from it don't repeat
    // within a test.
    int m_loads = 0;
};

// ---- Loading: one hand-written file per case

struct TLoadCase {
    // The complete text of the file, with as many sections as the case needs. An empty string
    // stands for a file without keys.
    const char* ini;
    // One return type for flags, counts, sizes and colours keeps the table in a single shape. A
    // 32-bit colour fits a double exactly, so nothing is rounded. The recent lists can't be turned
    // into a number, so those rows compare inside the function and return true as 1.
    std::function<double(const TState&)> target;
    // Flags are 0 or 1, colours the full ARGB value. Two worked ones: 1193046 is 0x123456 and
    // becomes 0xFF123456, and 2147483903 is 0x800000FF, whose alpha of 0x80 is replaced to give
    // 0xFF0000FF. A colour channel of 300 keeps its low byte, 300 - 256 = 44 = 0x2C, while the
    // channels without a key stay 0xFF.
    double expected;
};

// Numbers outside a range go to its nearest end: a paletteIndex of 99 becomes 15 and -3 becomes 0.
// Text that is no number doesn't count as absent: rotate=abc gives 1, though the start value is
// 30. Choices differ, as an unknown one falls back to a fixed entry, so gridUnit=7 gives 1. The
// file also numbers two grid units the other way round from memory: 2 loads as 3, and 3 as 2.
const TLoadCase kLoadCases[] = {
    // Colour panels.
    {"[color]\ntype=1\n", [](const TState& s) { return s.stored.colorPickerMode; }, 1},
    {"[color]\nlargePalette=false\n", [](const TState& s) { return s.stored.largePalette; }, 0},
    {"[color]\nlockPalette=true\n", [](const TState& s) { return s.stored.lockPalette; }, 1},
    {"[color]\npaletteIndex=7\n", [](const TState& s) { return s.stored.paletteIndex; }, 7},
    {"[color]\npaletteIndex=99\n", [](const TState& s) { return s.stored.paletteIndex; }, 15},
    {"[color]\npaletteIndex=-3\n", [](const TState& s) { return s.stored.paletteIndex; }, 0},
    {"[color]\npaletteIndex=blue\n", [](const TState& s) { return s.stored.paletteIndex; }, 0},
    {"[color]\ntype=9\n", [](const TState& s) { return s.stored.colorPickerMode; }, 1},
    // View: the grid and the canvas display.
    {"[view]\ngrid=true\n", [](const TState& s) { return s.stored.grid.shown; }, 1},
    {"[view]\ngridPixel=false\n", [](const TState& s) { return s.stored.grid.pixelGridShown; }, 0},
    {"[view]\nguides=false\n", [](const TState& s) { return s.canvas.showGuides; }, 0},
    {"[view]\nbrushSize=true\n", [](const TState& s) { return s.canvas.showBrushSize; }, 1},
    {"[view]\ngridUnit=0\n", [](const TState& s) { return s.stored.grid.unit; }, 0},
    {"[view]\ngridUnit=2\n", [](const TState& s) { return s.stored.grid.unit; }, 3},
    {"[view]\ngridUnit=3\n", [](const TState& s) { return s.stored.grid.unit; }, 2},
    {"[view]\ngridUnit=7\n", [](const TState& s) { return s.stored.grid.unit; }, 1},
    {"[view]\ngridSub=4\n", [](const TState& s) { return s.stored.grid.subdivisions; }, 4},
    {"[view]\ngridSub=abc\n", [](const TState& s) { return s.stored.grid.subdivisions; }, 1},
    {"[view]\ngridSub=11\n", [](const TState& s) { return s.stored.grid.subdivisions; }, 10},
    {"[view]\ngridCmX=2.5\n", [](const TState& s) { return s.stored.grid.cmX; }, 2.5},
    {"[view]\ngridCmY=0.01\n", [](const TState& s) { return s.stored.grid.cmY; }, 0.1},
    {"[view]\ngridCmX=nan\n", [](const TState& s) { return s.stored.grid.cmX; }, 0.1},
    {"[view]\ngridMmX=5000\n", [](const TState& s) { return s.stored.grid.mmX; }, 1000},
    {"[view]\ngridMmY=0\n", [](const TState& s) { return s.stored.grid.mmY; }, 1},
    {"[view]\ngridPixelX=64\n", [](const TState& s) { return s.stored.grid.pixelX; }, 64},
    {"[view]\ngridPixelY=2\n", [](const TState& s) { return s.stored.grid.pixelY; }, 5},
    {"[view]\ngridDivX=0\n", [](const TState& s) { return s.stored.grid.divisionsX; }, 1},
    {"[view]\ngridDivY=500\n", [](const TState& s) { return s.stored.grid.divisionsY; }, 100},
    // Tool options; the dot size and the stabiliser go through the brush bar's reader.
    {"[tool]\ndotPixel=1\n", [](const TState& s) { return s.paint.dotBrush.options.dotSize; }, 1},
    {"[tool]\ndotPixel=0\n", [](const TState& s) { return s.paint.dotBrush.options.dotSize; }, 1},
    {"[tool]\nbrushCorrection=100\n", [](const TState& s) { return s.paint.brushCorrection; }, 100},
    {"[tool]\nbrushCorrection=1000\n", [](const TState& s) { return s.paint.brushCorrection; }, 100},
    {"[tool]\nbrushBothZero=true\n", [](const TState& s) { return s.paint.brushBothZero; }, 1},
    {"[tool]\neraserEdge=true\n", [](const TState& s) { return s.stored.eraserEdge; }, 1},
    {"[tool]\nfillLassoThre=40\n", [](const TState& s) { return s.paint.fillLassoThreshold; }, 40},
    {"[tool]\nfillLassoThre=0\n", [](const TState& s) { return s.paint.fillLassoThreshold; }, 1},
    {"[tool]\nfillLassoNarrow=false\n", [](const TState& s) { return s.paint.fillLassoNarrow; }, 0},
    {"[tool]\nbucketAA=true\n", [](const TState& s) { return s.paint.bucketAA; }, 1},
    {"[tool]\nbucketExtend=2\n", [](const TState& s) { return s.paint.bucketExtend; }, 2},
    {"[tool]\nbucketExtend=-5\n", [](const TState& s) { return s.paint.bucketExtend; }, -3},
    {"[tool]\nbucketThre=300\n", [](const TState& s) { return s.paint.bucketThreshold; }, 254},
    {"[tool]\nwandAA=true\n", [](const TState& s) { return s.paint.wandAA; }, 1},
    {"[tool]\nwandExtend=9\n", [](const TState& s) { return s.paint.wandExtend; }, 3},
    {"[tool]\nwandThre=77\n", [](const TState& s) { return s.paint.wandThreshold; }, 77},
    {"[tool]\nmoveUndoEach=false\n", [](const TState& s) { return s.paint.moveUndoEach; }, 0},
    {"[tool]\ndivideX=12\n", [](const TState& s) { return s.paint.divideX; }, 12},
    {"[tool]\ndivideY=0\n", [](const TState& s) { return s.paint.divideY; }, 1},
    {"[tool]\ndivideUnitX=1\n", [](const TState& s) { return s.paint.divideUnitX; }, 1},
    {"[tool]\ndivideUnitY=5\n", [](const TState& s) { return s.paint.divideUnitY; }, 1},
    {"[tool]\ntextAA=false\n", [](const TState& s) { return s.stored.textAA; }, 0},
    {"[tool]\nframeWidth=25\n", [](const TState& s) { return s.stored.frameWidth; }, 25},
    {"[tool]\nframeWidth=-4\n", [](const TState& s) { return s.stored.frameWidth; }, 1},
    {"[tool]\nspoitIgnoreLayerColor=true\n", [](const TState& s) { return s.paint.spoitIgnoreLayerColor; }, 1},
    {"[tool]\nspoitIgnoreDraft=true\n", [](const TState& s) { return s.paint.spoitIgnoreDraft; }, 1},
    {"[tool]\nspoitTransparent=true\n", [](const TState& s) { return s.paint.spoitTransparent; }, 1},
    {"[tool]\nsaveKvpFast=false\n", [](const TState& s) { return s.stored.saveKvpFast; }, 0},
    // A gap pair sets the tool's gap-closing size; a level past the list is its last.
    {"[tool]\nBucketLeakChk=true\nBucketLeakCmbIdx=2\n", [](const TState& s) { return s.paint.bucketLeakSize; }, 8},
    {"[tool]\nWandLeakChk=true\nWandLeakCmbIdx=9\n", [](const TState& s) { return s.stored.wandGap.level; }, 4},
    {"[tool]\nWandLeakChk=true\nWandLeakCmbIdx=9\n", [](const TState& s) { return s.paint.wandLeakSize; }, 15},
    {"[tool]\nFillLassoLeakChk=false\nFillLassoLeakCmbIdx=3\n",
     [](const TState& s) { return s.paint.fillLassoLeakSize; }, 0},
    // Transform and colours.
    {"[etc]\ntransformFilter=0\n", [](const TState& s) { return s.stored.transformFilter; }, 1},
    {"[etc]\nmeshFilter=x\n", [](const TState& s) { return s.stored.meshFilter; }, 1},
    {"[etc]\ntransformAnchor=1\n", [](const TState& s) { return s.stored.transformAnchor; }, 1},
    {"[etc]\ncolorRestore=true\ncolorForeR=18\ncolorForeG=52\ncolorForeB=86\n",
     [](const TState& s) { return s.paint.foreColor(); }, 0xFF123456u},
    {"[etc]\ncolorRestore=true\ncolorBgR=300\n", [](const TState& s) { return s.paint.backColor(); }, 0xFF2CFFFFu},
    {"[etc]\ncolorRestore=false\ncolorForeR=255\n", [](const TState& s) { return s.paint.foreColor(); }, 0xFF000000u},
    // Environment.
    {"[env]\nwheel=true\n", [](const TState& s) { return s.canvas.invertZoomDirection; }, 1},
    {"[env]\nrotate=45\n", [](const TState& s) { return s.canvas.rotateStep; }, 45},
    {"[env]\nrotate=0\n", [](const TState& s) { return s.canvas.rotateStep; }, 1},
    {"[env]\nrotate=400\n", [](const TState& s) { return s.canvas.rotateStep; }, 90},
    {"[env]\nrotate=abc\n", [](const TState& s) { return s.canvas.rotateStep; }, 1},
    {"[env]\njpeg=80\n", [](const TState& s) { return s.stored.jpegQuality; }, 80},
    {"[env]\njpeg=0\n", [](const TState& s) { return s.stored.jpegQuality; }, 1},
    {"[env]\nzoomType=2\n", [](const TState& s) { return s.canvas.zoomDragMode; }, 2},
    {"[env]\nzoomDir=1\n", [](const TState& s) { return s.canvas.zoomDragAxis; }, 1},
    {"[env]\ntabletAPI3=2\n", [](const TState& s) { return s.canvas.tabletMode(); }, 2},
    // Never chosen (or not a kind): Qt's tablet events, as on a first start.
    {"[env]\ntabletAPI3=-1\n", [](const TState& s) { return s.stored.tabletApi; }, 1},
    {"[env]\ntabletAPI3=5\n", [](const TState& s) { return s.canvas.tabletMode(); }, 1},
    {"[env]\nwintabSens=true\n", [](const TState& s) { return s.stored.wintabSensitive; }, 1},
    {"[env]\nrotateSnap=false\n", [](const TState& s) { return s.canvas.rotateSnap; }, 0},
    {"[env]\nbrushCoord=1\n", [](const TState& s) { return s.stored.brushCoordinates; }, 1},
    {"[env]\nshowNaviRot=true\n", [](const TState& s) { return s.stored.showNaviRotation; }, 1},
    {"[env]\nfullPath=true\n", [](const TState& s) { return s.stored.fullPathTitles; }, 1},
    {"[env]\nhuion=true\n", [](const TState& s) { return s.paint.pressureInputMode; }, 0},
    {"[env]\nhuion=false\n", [](const TState& s) { return s.paint.pressureInputMode; }, 1},
    {"[env]\nrightSpoit=false\n", [](const TState& s) { return s.canvas.rightButtonEyedropper; }, 0},
    {"[env]\nbrushPressureGamma=2.5\n", [](const TState& s) { return s.paint.brushPressureGamma; }, 2.5},
    {"[env]\nbrushPressureGamma=0.1\n", [](const TState& s) { return s.paint.brushPressureGamma; }, 0.2},
    {"[env]\nbrushPressureGamma=10\n", [](const TState& s) { return s.paint.brushPressureGamma; }, 4.0},
    {"[env]\nautoSave=false\n", [](const TState& s) { return s.stored.autoSave; }, 0},
    {"[env]\nuseMonitorProfile=false\n", [](const TState& s) { return s.stored.useMonitorProfile; }, 0},
    {"[env]\nreferenceSync=false\n", [](const TState& s) { return s.stored.referenceSync; }, 0},
    {"[env]\nrightHanded=false\n", [](const TState& s) { return s.canvas.rightHanded; }, 0},
    {"[env]\nshowLarkButton=false\n", [](const TState& s) { return s.stored.showLarkButton; }, 0},
    {"[env]\nshowPixivButton=false\n", [](const TState& s) { return s.stored.showPixivButton; }, 0},
    {"[env]\nmultiTouchRotate=false\n", [](const TState& s) { return s.touch.multiTouchRotate; }, 0},
    {"[env]\nsingleTouchPaint=false\n", [](const TState& s) { return s.touch.singleTouchPaint; }, 0},
    {"[env]\nundoLayerVisible=false\n", [](const TState& s) { return s.canvas.undoLayerVisibility; }, 0},
    {"[view]\nrulers=true\n", [](const TState& s) { return s.canvas.showRulers; }, 1},
    {"[env]\nlayerFolderType=0\n", [](const TState& s) { return s.canvas.newFolderType; }, 0},
    {"[env]\nlayerFolderType=4\n", [](const TState& s) { return s.canvas.newFolderType; }, 1},
    {"[env]\nlayerCustomOpacity=30\n", [](const TState& s) { return s.stored.layerCustomOpacity; }, 30},
    {"[env]\nlayerCustomOpacity=250\n", [](const TState& s) { return s.stored.layerCustomOpacity; }, 100},
    // Anti-aliasing at start wins over four tools' own keys, not the others'.
    {"[env]\ninitAA=true\n[tool]\nbrushAA=false\n", [](const TState& s) { return s.paint.brushAA; }, 1},
    {"[env]\ninitAA=true\n[tool]\nselectPenAA=false\n", [](const TState& s) { return s.paint.selectPenAA; }, 1},
    {"[env]\ninitAA=true\n[tool]\nfillAA=false\n", [](const TState& s) { return s.paint.fillAA; }, 1},
    {"[env]\ninitAA=true\n[tool]\nbucketAA=false\n", [](const TState& s) { return s.paint.bucketAA; }, 0},
    // A fresh start: the bucket's and the wand's boxes as they are made, ticked.
    {"", [](const TState& s) { return s.paint.bucketAA; }, 1},
    {"", [](const TState& s) { return s.paint.wandAA; }, 1},
    {"[env]\ninitAA=false\n[tool]\nselectAA=false\n", [](const TState& s) { return s.paint.selectAA; }, 0},
    // Onion tints are opaque whatever alpha the file holds.
    {"[anime]\nonionColorPrev=1193046\n", [](const TState& s) { return s.canvas.onionPrevColor; }, 0xFF123456u},
    {"[anime]\nonionColorNext=2147483903\n", [](const TState& s) { return s.canvas.onionNextColor; }, 0xFF0000FFu},
    // Recent lists: in index order, gaps skipped.
    {"[mru]\nfile0=/a.kvp\nfile3=/d.kvp\nfile8=/late.kvp\n",
     [](const TState& s) { return s.stored.recentFiles.join(QLatin1Char('|')) == QStringLiteral("/a.kvp|/d.kvp"); },
     1},
    {"[mru]\nfolder1=/pictures\n",
     [](const TState& s) { return s.stored.recentFolders == QStringList{QStringLiteral("/pictures")}; }, 1},
};

// A new key needs a row for a plain value and, where it has a range, one for each end that can be
// passed.
TEST_F(SettingsIo, EachKeyLoadsIntoItsTarget)
{
    for (const TLoadCase& c : kLoadCases) {
        // A new state per row. With a shared one, a value left by the row before could satisfy a
        // row whose key is no longer read.
        TState state;
        load(c.ini, state);
        // Allows only the last few bits of a double to differ, which suits 0.1 and 2.5 and is as
        // good as equality for whole numbers. A NaN equals nothing, so the gridCmX=nan row passes
        // only if the reader replaces it. The file text is printed on failure, as the rows have no
        // names.
        EXPECT_DOUBLE_EQ(c.target(state), c.expected) << c.ini;
    }
}

// These values are what a user gets before ever changing an option. A changed default has to be
// changed here too.
TEST_F(SettingsIo, FirstStartKeepsTheStartValues)
{
    TState state;
    // The file exists but is empty, so every key counts as absent.
    load("", state);
    EXPECT_FALSE(state.stored.grid.shown);
    EXPECT_TRUE(state.stored.grid.pixelGridShown);
    EXPECT_EQ(state.canvas.showGuides, 1);
    EXPECT_EQ(state.canvas.showRulers, 0);
    EXPECT_EQ(state.stored.grid.unit, 1);
    // Not the 1 that an unreadable rotate value ends at: absent and unreadable are two different
    // cases for the reader.
    EXPECT_EQ(state.canvas.rotateStep, 30);
    EXPECT_EQ(state.canvas.zoomDragMode, 1);
    EXPECT_EQ(state.canvas.rightButtonEyedropper, 1);
    EXPECT_EQ(state.canvas.newFolderType, 1);
    EXPECT_EQ(state.paint.brushCorrection, 2);
    EXPECT_FALSE(state.stored.bucketGap.enabled);
    // The size used by the tool is derived from the stored pair: with the gap switched off it is 0
    // whatever the level. Switched on, level 2 gives 8 and level 4 gives 15 in the load cases.
    EXPECT_EQ(state.paint.bucketLeakSize, 0);
    EXPECT_TRUE(state.stored.saveKvpFast);
    EXPECT_TRUE(state.stored.autoSave);
    EXPECT_TRUE(state.stored.showLarkButton && state.stored.showPixivButton);
    EXPECT_TRUE(state.touch.multiTouchRotate && state.touch.singleTouchPaint);
    // No question about the pen input kind: Qt's tablet events serve every kind.
    EXPECT_EQ(state.stored.tabletApi, 1);
    // The input kind is held twice, in the stored settings and in the canvas settings, and loading
    // has to bring both to the same value.
    EXPECT_EQ(state.canvas.tabletMode(), 1);
}

// Covers the start values that are applied in addition to those of the TState constructor.
TEST_F(SettingsIo, TheProgramStartsWithTheBrushSizeShownAndAUnifiedBrush)
{
    const struct {
        // The first row has no key, so the start value of 1 must survive the load. The second has
        // the key set to false, so the file must win.
        const char* ini;
        uint8_t brushSize;
    } cases[] = {{"", 1}, {"[view]\nbrushSize=false\n", 0}};
    for (const auto& c : cases) {
        TState state;
        // Has to come before the load: start values are only a base, and applied afterwards they
        // could cover what the file says.
        vemo::applyEnvironmentStartValues(state.canvas, state.paint);
        load(c.ini, state);
        EXPECT_EQ(state.canvas.showBrushSize, c.brushSize) << c.ini;
        // Checked after loading and expected in both rows, so reading the settings must leave the
        // chosen brush kind in place.
        EXPECT_EQ(state.paint.stroke().brush()->kind(), vemo::kBrushKindUnified);
    }
}

TEST_F(SettingsIo, AnAbsentKeyLeavesWhatTheTargetHolds)
{
    TState state;
    // The values set here differ from the start values where FirstStartKeepsTheStartValues lists
    // them, such as a grid unit of 3 against 1 and a rotate step of 15 against 30. A reader that
    // writes its default for an absent key would therefore be noticed.
    state.stored.paletteIndex = 9;
    state.stored.grid.unit = 3;
    state.stored.grid.pixelX = 321;
    state.stored.jpegQuality = 42;
    state.stored.textAA = false;
    state.canvas.rotateStep = 15;
    state.canvas.onionPrevColor = 0xFF010203u;
    state.paint.bucketThreshold = 99;
    state.paint.divideX = 7;
    state.paint.brushPressureGamma = 3.0;
    state.paint.setForeColor(0xFF112233u);
    // Restoring colours is switched on so that the colour keys are really looked at. The file has
    // none of the channels, and each missing channel must keep the present one, which leaves
    // 0xFF112233 whole.
    state.stored.colorRestore = true;
    // A file with other keys only.
    load("[main]\nsaveFolder=/somewhere\n[env]\ninitAA=false\n", state);
    EXPECT_EQ(state.stored.paletteIndex, 9);
    EXPECT_EQ(state.stored.grid.unit, 3);
    EXPECT_EQ(state.stored.grid.pixelX, 321);
    EXPECT_EQ(state.stored.jpegQuality, 42);
    EXPECT_FALSE(state.stored.textAA);
    EXPECT_EQ(state.canvas.rotateStep, 15);
    EXPECT_EQ(state.canvas.onionPrevColor, 0xFF010203u);
    EXPECT_EQ(state.paint.bucketThreshold, 99);
    EXPECT_EQ(state.paint.divideX, 7);
    EXPECT_DOUBLE_EQ(state.paint.brushPressureGamma, 3.0);
    EXPECT_EQ(state.paint.foreColor(), 0xFF112233u);
}

// ---- Saving: the targets into an empty file, read back as text

struct TSaveCase {
    // Changes a fresh state just before it is saved. The row for env/pro changes nothing, as that
    // key is written without any target being set.
    std::function<void(TState&)> set;
    // The section and the name joined by a slash, as QSettings addresses a key.
    const char* key;
    // Its type picks the comparison, so it matters how the value is written in the table. A flag
    // must be given as true or false: given as 1 it would be compared as a number, and the text
    // "true" in the file converts to 0.
    QVariant expected;
};

// The counterpart of the load table. The swap of grid units is undone here: 2 in memory is written
// as 3, and 3 as 2. An unknown unit isn't symmetric, since 9 is written as 0 while an unknown
// number in the file loads as 1. A colour is split into channels, so 0xFF123456 gives a colorForeG
// of 0x34, and a gap gives two keys, checked in two rows.
const TSaveCase kSaveCases[] = {
    {[](TState& s) { s.stored.grid.unit = 2; }, "view/gridUnit", 3},
    {[](TState& s) { s.stored.grid.unit = 3; }, "view/gridUnit", 2},
    {[](TState& s) { s.stored.grid.unit = 9; }, "view/gridUnit", 0},
    {[](TState& s) { s.stored.grid.cmX = 2.5; }, "view/gridCmX", 2.5},
    {[](TState& s) { s.canvas.showGuides = 0; }, "view/guides", false},
    {[](TState& s) { s.canvas.showRulers = 1; }, "view/rulers", true},
    {[](TState& s) { s.stored.paletteIndex = 12; }, "color/paletteIndex", 12},
    {[](TState& s) { s.paint.bucketExtend = -2; }, "tool/bucketExtend", -2},
    {[](TState& s) { s.paint.wandThreshold = 33; }, "tool/wandThre", 33},
    {[](TState& s) { s.paint.dotBrush.options.dotSize = 3; }, "tool/dotPixel", 3},
    {[](TState& s) { s.paint.spoitTransparent = true; }, "tool/spoitTransparent", true},
    {[](TState& s) { s.stored.fillLassoGap = {true, 3}; }, "tool/FillLassoLeakChk", true},
    {[](TState& s) { s.stored.fillLassoGap = {true, 3}; }, "tool/FillLassoLeakCmbIdx", 3},
    {[](TState& s) { s.stored.saveKvpFast = false; }, "tool/saveKvpFast", false},
    {[](TState& s) { s.stored.meshFilter = 1; }, "etc/meshFilter", 1},
    {[](TState& s) { s.paint.setForeColor(0xFF123456u); }, "etc/colorForeG", 0x34},
    {[](TState& s) { s.paint.setBackColor(0xFFABCDEFu); }, "etc/colorBgB", 0xEF},
    {[](TState& s) { s.stored.colorRestore = true; }, "etc/colorRestore", true},
    {[](TState& s) { s.canvas.rotateStep = 45; }, "env/rotate", 45},
    {[](TState&) {}, "env/pro", true},
    {[](TState& s) { s.canvas.setTabletMode(2); s.stored.tabletApi = 2; }, "env/tabletAPI3", 2},
    {[](TState& s) { s.touch.singleTouchPaint = false; }, "env/singleTouchPaint", false},
    {[](TState& s) { s.paint.brushPressureGamma = 0.5; }, "env/brushPressureGamma", 0.5},
    {[](TState& s) { s.canvas.newFolderType = 0; }, "env/layerFolderType", 0},
    {[](TState& s) { s.canvas.onionNextColor = 0xFF00FF80u; }, "anime/onionColorNext", 0xFF00FF80u},
    {[](TState& s) { s.stored.recentFiles = QStringList{QStringLiteral("/x.png")}; }, "mru/file0", QStringLiteral("/x.png")},
};

TEST_F(SettingsIo, EachTargetSavesIntoItsKey)
{
    for (const TSaveCase& c : kSaveCases) {
        TState state;
        c.set(state);
        // A file of its own per case (see load).
        const QString saved = path(QStringLiteral("Saved%1.ini").arg(++m_loads));
        save(state, saved);
        // Opened directly and not through newIniSettings, so the row checks what is in the file
        // and not what the settings object still holds.
        const QSettings file(saved, QSettings::IniFormat);
        const QVariant value = file.value(QLatin1String(c.key));
        // Needed before the comparisons: an absent key gives an invalid value that converts to
        // false and 0, so rows that expect those, such as env/layerFolderType, would pass without
        // the key being written.
        EXPECT_TRUE(value.isValid()) << c.key;
        // The file holds text; compare as the reader converts it.
        if (c.expected.type() == QVariant::Bool)
            EXPECT_EQ(value.toBool(), c.expected.toBool()) << c.key;
        else if (c.expected.type() == QVariant::String)
            EXPECT_EQ(value.toString(), c.expected.toString()) << c.key;
        else
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble()) << c.key;
    }
}

TEST_F(SettingsIo, SavingLeavesReadOnlyKeysAndTheLanguageAlone)
{
    TState state;
    // The key loads into this target but is never written from it, so even a value that was
    // changed must not appear in the file.
    state.stored.eraserEdge = true;
    save(state, path());
    const QSettings file(path(), QSettings::IniFormat);
    EXPECT_FALSE(file.contains(QStringLiteral("tool/eraserEdge")));
    // Keys of the General section have no section in front of their name, so this is the whole
    // key.
    EXPECT_FALSE(file.contains(QStringLiteral("uuid")));
    for (const QString& key : file.allKeys())
        EXPECT_FALSE(key.startsWith(QStringLiteral("language/"))) << qPrintable(key);

    const QString language = path(QStringLiteral("Language.ini"));
    // The language has its own writer. Starting from no file, it must leave exactly one key
    // behind.
    ASSERT_TRUE(vemo::writeLanguageSetting(language, 3));
    EXPECT_EQ(QSettings(language, QSettings::IniFormat).allKeys(), QStringList{QStringLiteral("language/index")});
}

// A run that changes nothing writes back what it read: other Parts' keys,
// read-only keys and the stored values of later panels stay as they were.
TEST_F(SettingsIo, ARoundTripKeepsEveryKey)
{
    // All values lie within their ranges; one outside would be written back corrected and no
    // longer match. gridUnit=2 makes the full trip, to 3 in memory and back to 2. Sections such as
    // newDialog and palette stand for keys that loading and saving don't touch.
    const QByteArray ini = "[General]\nuuid={0000}\n"
                           "[main]\nsaveFolder=/home/jane.doe/Desktop\nadjustIconSize=true\n"
                           "[newDialog]\nwidth=1200\n"
                           "[palette]\nvisible=false\n"
                           "[color]\ntype=1\nlargePalette=false\nlockPalette=true\npaletteIndex=5\n"
                           "[view]\ngrid=true\ngridUnit=2\ngridSub=3\ngridCmX=2.5\ngridPixelY=64\n"
                           "[tool]\neraserEdge=true\ntextAA=false\nframeWidth=14\nWandLeakChk=true\n"
                           "WandLeakCmbIdx=3\nbucketThre=50\ndivideUnitY=1\n"
                           "[etc]\ntransformFilter=1\ntransformAnchor=1\n"
                           "[env]\njpeg=70\ntabletAPI3=0\nwintabSens=true\nlayerCustomOpacity=40\n"
                           "fullPath=true\nshowPixivButton=false\n"
                           "[mru]\nfile0=/a.kvp\nfile1=/b.psd\nfolder0=/pictures\n";
    TState first;
    // Names the file on purpose: the save that follows must meet the same file, or there would be
    // no foreign keys to keep.
    load(ini, first, path());
    save(first, path());

    // The save has changed the first file, so the starting text is written out once more under
    // another name to compare with.
    writeFile(ini, path(QStringLiteral("original.ini")));
    const QSettings written(path(), QSettings::IniFormat);
    const QSettings before(path(QStringLiteral("original.ini")), QSettings::IniFormat);
    // Goes through the keys of the starting text only. Keys that the save adds, such as env/pro,
    // are not a difference here. Comparing as text also catches a number written in another form,
    // such as 2.50 for 2.5.
    for (const QString& key : before.allKeys())
        EXPECT_EQ(written.value(key).toString(), before.value(key).toString()) << qPrintable(key);

    // And the values come back the same in a new run.
    TState second;
    {
        // Opens the file directly because load would first write text over what was saved.
        const auto config = newIniSettings(path());
        vemo::loadSettings(*config, second.targets());
    }
    const TStoredSettings& a = first.stored;
    const TStoredSettings& b = second.stored;
    EXPECT_EQ(b.colorPickerMode, a.colorPickerMode);
    EXPECT_EQ(b.paletteIndex, 5);
    // The unit in memory for the 2 in the file.
    EXPECT_EQ(b.grid.unit, 3);
    EXPECT_DOUBLE_EQ(b.grid.cmX, 2.5);
    EXPECT_EQ(b.grid.pixelY, 64);
    EXPECT_EQ(b.frameWidth, 14);
    EXPECT_TRUE(b.wandGap.enabled);
    // The level comes from a key of its own beside the flag, so both halves of the pair need
    // checking.
    EXPECT_EQ(b.wandGap.level, 3);
    EXPECT_EQ(b.jpegQuality, 70);
    EXPECT_EQ(b.tabletApi, 0);
    EXPECT_EQ(b.layerCustomOpacity, 40);
    EXPECT_FALSE(b.showPixivButton);
    EXPECT_EQ(b.recentFiles, a.recentFiles);
    EXPECT_EQ(b.recentFolders, a.recentFolders);
    EXPECT_EQ(second.paint.foreColor(), first.paint.foreColor());
}

TEST_F(SettingsIo, SkippedRecentEntriesDoNotComeBackAsCopies)
{
    TState state;
    // The gap closes on loading: the two entries become places 0 and 1 of the list. Saving goes by
    // place in the list, so the second one is no longer kept under file3.
    load("[mru]\nfile0=/a.kvp\nfile3=/d.kvp\n", state);
    save(state, path());
    TState again;
    {
        const auto config = newIniSettings(path());
        vemo::loadSettings(*config, again.targets());
        EXPECT_FALSE(config->contains(QStringLiteral("mru/file3")));
    }
    // The extra brackets are for the macro, which would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(again.stored.recentFiles, (QStringList{QStringLiteral("/a.kvp"), QStringLiteral("/d.kvp")}));
}

TEST_F(SettingsIo, ValuesAreReadWithoutBuildingObjects)
{
    // A pixmap as Qt stores one, beside the plain values Qt's writer uses.
    writeFile("[main]\npicture=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\nname=@@at\n"
              "bytes=@ByteArray(\\x1z)\nbox=@Rect(1 2 3 4)\nside=@Size(5 6)\nnone=@Invalid()\n",
              path());
    {
        const auto config = newIniSettings(path());
        // The reader hands the entry over as text. Plain kinds such as byte arrays, rectangles and
        // sizes are still converted, as the next checks show, so only the general object form is
        // left unbuilt.
        EXPECT_EQ(config->value(QStringLiteral("main/picture")).type(), QVariant::String);
        // A leading @ marks a typed value in these files, so text that starts with one is stored
        // with the sign doubled. Reading takes one away.
        EXPECT_EQ(config->value(QStringLiteral("main/name")), QVariant(QStringLiteral("@at")));
        // The length is given because the data isn't meant as a C string. The z can't be part of
        // the hex escape, which therefore ends before it and leaves two bytes.
        EXPECT_EQ(config->value(QStringLiteral("main/bytes")), QVariant(QByteArray("\x01z", 2)));
        EXPECT_EQ(config->value(QStringLiteral("main/box")), QVariant(QRect(1, 2, 3, 4)));
        EXPECT_EQ(config->value(QStringLiteral("main/side")), QVariant(QSize(5, 6)));
        // Present and valid are separate questions: the key is in the file, yet its value is an
        // invalid QVariant.
        EXPECT_TRUE(config->contains(QStringLiteral("main/none")));
        EXPECT_FALSE(config->value(QStringLiteral("main/none")).isValid());
        // Plain text that looks like a typed entry. The writer has to escape it, or the next read
        // would take it for one.
        config->setValue(QStringLiteral("main/text"), QStringLiteral("@Variant(x)"));
        // Each element needs the escape by itself, not just the list as a whole.
        config->setValue(QStringLiteral("main/list"), QStringList{"a", "@b"});
        ASSERT_TRUE(saveIniSettings(*config));
    }
    // What the writer wrote reads back the same, and no temporary file stays.
    const QString copy = path(QStringLiteral("Copy.ini"));
    // Read under a new name, so the values have to come from the bytes on disk and not from
    // something cached for the first path.
    ASSERT_TRUE(QFile::copy(path(), copy));
    const auto again = newIniSettings(copy);
    EXPECT_EQ(again->value(QStringLiteral("main/text")), QVariant(QStringLiteral("@Variant(x)")));
    EXPECT_EQ(again->value(QStringLiteral("main/list")).toStringList(), (QStringList{"a", "@b"}));
    EXPECT_EQ(again->value(QStringLiteral("main/bytes")), QVariant(QByteArray("\x01z", 2)));
    EXPECT_EQ(again->value(QStringLiteral("main/box")), QVariant(QRect(1, 2, 3, 4)));
    // Hidden entries are listed too, so a temporary file whose name starts with a dot would show
    // up. The list comes sorted by name, which fixes the order expected here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Config.ini", "Copy.ini"}));
}

TEST_F(SettingsIo, TextIsUtf8InTheFileAndInItsPath)
{
    // Written as escapes, so the names don't depend on the encoding in which the compiler reads
    // the source. The letters come from more than one script, so no single 8-bit code page would
    // do.
    const QString folder = m_dir.filePath(QStringLiteral("Zeichnungen-\u00e9\u3048"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Config.ini");
    const QString picture = QStringLiteral("/home/j\u00fcrgen/\u7d75/\u00e9t\u00e9.kvp");
    TState state;
    state.stored.recentFiles = QStringList{picture};
    state.stored.recentFolders = QStringList{QStringLiteral("/home/\u0434\u043e\u043c")};
    save(state, file);

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Looks at the raw bytes, because text stored as escapes would also read back correctly and
    // the second half of the test couldn't tell the two apart.
    EXPECT_TRUE(raw.readAll().contains(picture.toUtf8()));

    TState loaded;
    const auto config = newIniSettings(file);
    vemo::loadSettings(*config, loaded.targets());
    EXPECT_EQ(loaded.stored.recentFiles, QStringList{picture});
    EXPECT_EQ(loaded.stored.recentFolders, state.stored.recentFolders);
}

// The main window reads the settings into the program state at start and
// writes them at close.
class SettingsIoWindow : public apptest::XdgFoldersTest {};

TEST_F(SettingsIoWindow, TheMainWindowLoadsAtStartAndSavesAtClose)
{
    const DataPaths paths = makeDataPaths(dataFolder());
    ASSERT_TRUE(QDir().mkpath(paths.dataFolder));
    {
        // The block ends the life of this object, which writes its values to disk before the
        // window is made.
        QSettings config(paths.config, QSettings::IniFormat);
        // Above the range on purpose. Finding 254 afterwards shows that the window went through
        // the same bounded reading as the load cases.
        config.setValue(QStringLiteral("tool/bucketThre"), 300);
        config.setValue(QStringLiteral("view/gridPixelX"), 64);
        config.setValue(QStringLiteral("newDialog/width"), 1234);
    }
    AppState* app = AppState::instance();
    // The program state is one object shared by the whole test process. The values the test
    // changes are noted here and put back at the end, so that later tests don't inherit them.
    const int threshold = app->paintState()->bucketThreshold;
    const int gridPixelX = app->storedSettings().grid.pixelX;
    {
        MainWindow window;
        // Checked straight after construction: the settings must be in place before the window is
        // shown.
        EXPECT_EQ(app->paintState()->bucketThreshold, 254);
        EXPECT_EQ(app->storedSettings().grid.pixelX, 64);
        // Differs from the 64 that was loaded, so the file can only hold 80 if the state is
        // written again at close.
        app->storedSettings().grid.pixelX = 80;
        window.show();
        window.close();
    }
    // Opened after the window is gone, so whatever it writes on its way out is included.
    const QSettings config(paths.config, QSettings::IniFormat);
    EXPECT_EQ(config.value(QStringLiteral("view/gridPixelX")).toInt(), 80);
    // The key wasn't in the file the test prepared, so its presence is a second sign that a save
    // took place.
    EXPECT_TRUE(config.value(QStringLiteral("env/pro")).toBool());
    EXPECT_EQ(config.value(QStringLiteral("newDialog/width")).toInt(), 1234);
    EXPECT_FALSE(config.contains(QStringLiteral("language/index")));
    app->paintState()->bucketThreshold = threshold;
    app->storedSettings().grid.pixelX = gridPixelX;
}

} // namespace

// The settings may hold a service's key: written, and rewritten over a file
// that others could read, they are the owner's only.
TEST(SettingsFileMode, WrittenForTheOwnerOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Config.ini"));
    // The first round creates the file. The second finds it readable by group and others, as the
    // end of the first round left it, and must narrow it again.
    for (int round = 0; round < 2; ++round) {
        {
            const auto config = newIniSettings(file);
            // The value changes with the round, so the second one has something new to write.
            config->setValue(QStringLiteral("web/announcementKey"), QStringLiteral("key%1").arg(round));
            ASSERT_TRUE(saveIniSettings(*config));
        }
        // The word struct is required, as stat is also the name of the function called next.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        // The mask drops the file type and the special bits and keeps the nine permission bits.
        // 0600 is reading and writing for the owner and nothing for anyone else; the loosened file
        // would give 0644.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << round;
        // A file left readable by others is made the owner's again.
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
}
