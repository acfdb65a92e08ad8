// The program's settings in Config.ini: what each key is read into at start
// and written from at close.
//
// A key missing from the file leaves its target at the value it already
// holds, except where a key names its own fallback (the close-the-gap pairs,
// fast kvp saving, the two canvas buttons and the two touch options). A
// number that is text reads as 0. Numbers are kept to the ranges of the
// controls that show them, since a hand-edited file may hold anything.
//
// Keys whose panels and dialogs are still to come are read into
// TStoredSettings and written back from it, so their values survive a run
// unchanged until those panels take them over. Keys this code does not know
// are left in the file as they are. Language.ini's "language/index", the
// window layout, "main/adjustIconSize" and "uuid" are the main window's.
//
// GUI thread only.
#pragma once

#include <QtCore/QStringList>

class AppState;
class QSettings;

namespace vemo {

class CCanvasSettings;
class TGridSettings;
class CPaintState;
struct TCanvasTouchOptions;

// The grid the View menu shows. Units: 0 pixels, 1 cm, 2 mm, 3 divisions.
struct TStoredGrid {
    bool shown = false;
    bool pixelGridShown = true;
    int unit = 1;
    int subdivisions = 1; // 1..10
    double cmX = 1.0;     // 0.1..100
    double cmY = 1.0;
    double mmX = 10.0;    // 1..1000
    double mmY = 10.0;
    int pixelX = 100;     // 5..1000
    int pixelY = 100;
    int divisionsX = 2;   // 1..100
    int divisionsY = 2;
};

// A "Close the gap" check box with its level list (0..4).
struct TStoredGapClosing {
    bool enabled = false;
    int level = 0;
};

// Settings kept for panels, dialogs and main-window choices that do not hold
// them themselves yet; the initial values are those of a first start.
struct TStoredSettings {
    // Colour panels.
    int colorPickerMode = 0; // 0 colour bar, 1 colour wheel
    bool largePalette = true;
    bool lockPalette = false;
    int paletteIndex = 0; // 0..15

    TStoredGrid grid;

    // Option bar controls without a paint-state field.
    bool eraserEdge = false; // read, never written
    bool textAA = true;
    TStoredGapClosing bucketGap;
    TStoredGapClosing wandGap;
    TStoredGapClosing fillLassoGap;

    // Main window choices.
    int frameWidth = 10; // comic frame line width, at least 1
    bool saveKvpFast = true;
    bool colorRestore = false; // colours of the last run restored at start
    int tabletApi = 1;         // pen input kind, 0..2; every kind is Qt's tablet events
    bool wintabSensitive = false;
    int brushCoordinates = 0; // 0 tablet, 1 mouse coordinates
    bool initAA = true;       // the painting tools start anti-aliased
    bool showNaviRotation = false;
    bool tabletWorkaround = false; // the tablet reports whole pixels only
    bool autoSave = true;
    bool showLarkButton = true;
    bool showPixivButton = true;
    int layerCustomOpacity = 66; // percent, 0..100

    // Environment.
    int transformFilter = 2; // interpolation of the transform strips, 1..2
    int meshFilter = 2;
    int transformAnchor = 0; // 0..1
    int jpegQuality = 95;    // 1..100
    bool useMonitorProfile = true;
    bool fullPathTitles = false;
    bool referenceSync = true;

    // The recent lists, newest first, at most eight entries each.
    QStringList recentFiles;
    QStringList recentFolders;
};

// What the keys are read into and written from. Not owned.
struct TSettingsTargets {
    CPaintState& paint;
    CCanvasSettings& canvas;
    TCanvasTouchOptions& touch;
    TStoredSettings& stored;
};

// Every key of config into the targets, group by group: "color/", "view/",
// "tool/", "etc/", "env/", "mru/", the close-the-gap pairs and fast kvp
// saving, "anime/". The foreground and background colours are read only
// while "Restore colours" is on; with initAA on, the brush, fill, selection
// and selection-pen tools start anti-aliased whatever their keys say.
void loadSettings(const QSettings& config, const TSettingsTargets& targets);

// The targets into config, in the same order; keys that are only read
// ("tool/eraserEdge") keep what the file holds, "env/pro" is written true.
// The recent lists replace the file's: indexes past a list's end are
// removed, so entries skipped on reading do not come back as copies.
void saveSettings(QSettings& config, const TSettingsTargets& targets);

// The canvas settings a first start uses where Config.ini has no key: the
// record's start defaults (CCanvasSettings::applyStartDefaults), so that a
// load takes none of what a test or an earlier window left in the shared
// record.
// The dirty-part repaint of strokes is switched on with them.
void applyCanvasStartValues(CCanvasSettings& canvas);

// What the program sets once, when its main window is made and before the
// settings are loaded (so these are the values of a first start): the
// brush-size outline on, the dirty-part repaint of strokes on, and the
// current stroke's brush of the unified kind.
void applyEnvironmentStartValues(CCanvasSettings& canvas, CPaintState& paint);
// The stored grid into the canvas settings' grid (through its setters, so
// stored values outside the ranges are brought into them), and back. The
// stored copy is what the settings file receives at exit: a command that
// changes the canvas grid stores it back.
void applyStoredGrid(const TStoredGrid& stored, TGridSettings& grid);
void storeGrid(const TGridSettings& grid, TStoredGrid& stored);

// The main window's calls: applyCanvasStartValues, then loadSettings, over
// the program state (the paint state, the canvas settings, the touch options
// and the stored values); and saveSettings from it.
void loadProgramSettings(const QSettings& config, AppState& app);
void saveProgramSettings(QSettings& config, AppState& app);

} // namespace vemo
