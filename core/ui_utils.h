// Small process-wide services the engine offers the interface and its own
// painters: key names, the interface scale, drag-rectangle helpers, the drop
// indicator of list images, the process-wide switches and folders, the maps
// of the correction-level lists and the theme colour table.
//
// Free functions over a few globals. Written on the GUI thread (at start-up or
// from a menu command) and read from the GUI thread and the canvas worker,
// which sees a toggled switch on its next read. The switches and the scale
// are relaxed atomics (plain loads and stores, defined under concurrent use);
// the folder strings are guarded, since a string is no single word.
//
// What the main window does with these (reading the screen's resolution at
// start-up, the Help-menu toggles, storing settings) stays in the interface.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {


// ---- Key names

// The short name of a Windows virtual-key code shown in the held-keys status
// text ("Space", "Ctrl", "F5", "Num3", ...); empty for codes without a name
// (code 12, clear, has an empty name too).
std::wstring keyName(unsigned vk);

// ---- Interface scale

// Stores s clamped into 0.1 .. 3.0 (a non-number reads as 1.0).
void setUiScale(double s);
// The start-up rule: the screen's logical horizontal dots per inch truncated
// to a whole number, divided by 96 and stored through setUiScale (120 dpi
// gives 1.25). `main` passes the primary screen's value.
void setUiScaleFromDpi(double logicalDpi);
double uiScale(); // 1.0 until set

// n times the scale rounded up, so that design sizes never shrink below their
// share (10 at 1.25 gives 13). A product within 1e-9 of a whole number counts
// as that number, so that a scale such as 100/96 does not add a pixel for a
// rounding error.
int scaleUi(int n);
double scaleUiF(double v); // v times the scale, unrounded
// n doubled once for each of the scales 2, 4 and 8 reached: for painters that
// draw at whole multiples of a base size.
int scaleUiStep(int n);
// 1 below scale 1.0, else the scale truncated (1, 2 or 3).
int uiScaleInt();

// ---- Drag rectangles

// The extent of smaller magnitude takes the other's magnitude, keeping its own
// sign (0 counts as negative); on equal magnitudes a takes b's. Constrains a
// dragged box to a square or circle.
void equalizeMagnitude(double& a, double& b);
// A negative width moves x left by it and turns positive; likewise y, h.
void normalizeRectF(double& x, double& y, double& w, double& h);
// equalizeMagnitude(w, h) when square, then normalizeRectF.
void normalizeDragRect(double& x, double& y, double& w, double& h, bool square);

// ---- Process-wide switches and folders (all off or empty at start)

void setDarkTheme(bool on);
bool isDarkTheme();
// The selected-row highlight of the dark theme, shared by the dark palette's
// Highlight and the lists the engine paints: dark enough that their white
// text reads on it, which the light theme's light blue is not.
constexpr uint32_t kDarkThemeHighlight = 0xFF325A96u;
void setLayerDebug(bool on);
bool layerDebug();
// Copied into the compositing records of strokes, merges and the view.
void setBlendDebugFlag(bool on);
bool blendDebugFlag();
// Dirty-part repaint: the canvas may repaint (and the stroke tool refresh)
// the dirty parts one by one instead of their union.
void setBrushDirtyDebug(bool on);
bool brushDirtyDebug();

// The three quality switches of a compositor as one mode: 3 when c, else 2
// when b, else 1 when a, else 0.
int renderQualityMode(bool a, bool b, bool c);

// Folders of brush scripts, brush bitmaps and brush textures, each with its
// trailing '/'; callers append a file name. The getters return copies.
void setBrushScriptFolder(const std::wstring& folder);
std::wstring brushScriptFolder();
void setBrushBitmapFolder(const std::wstring& folder);
std::wstring brushBitmapFolder();
void setBrushTextureFolder(const std::wstring& folder);
std::wstring brushTextureFolder();

// Debug image dumps write only while the switch is on and a folder is set.
void setDebugFolder(const std::wstring& folder);
std::wstring debugFolder();
bool hasDebugFolder();
void setDebugDumpEnabled(bool on);
bool isDebugDumpEnabled(); // the switch and hasDebugFolder()

// ---- Correction-level lists: levels 0, 1, ..., 40, then 50, 60, 70, ...

int stepIndexToValue(int index);  // index up to 40, else 10 * index - 360
int valueToStepIndex(int value);  // value up to 40, else (value - 40) / 10 + 40
// The brush panel's list, whose index 0 stands for the value -1.
int stepIndexToValueOffset(int index); // index - 1 up to 41, else 10 * index - 370
int valueToStepIndexOffset(int value); // value + 1 up to 40, else (value - 40) / 10 + 41

// ---- Theme colours (0xAARRGGBB): the dark value while the dark theme is on

uint32_t themeListBackground();    // dark 0xFF5C5C5C, light 0xFFFFFFFF
uint32_t themeListText();          // dark 0xFFFFFFFF, light 0xFF000000
uint32_t themeListBorder();        // dark 0xFF4A4747, light 0xFF808080
uint32_t themeCanvasBackground();  // dark 0xFF4A4747, light 0xFF707070
uint32_t themePreviewBackground(); // dark 0xFF505050, light 0xFFFFFFFF
uint32_t themePreviewGrid();       // dark 0xFFA0A0A0, light 0xFF808080
uint32_t themePreviewStroke();     // dark 0xFF707070, light 0xFF000000
uint32_t themeTipOutline();        // dark 0xFFC0C0C0, light 0xFF000000
uint32_t themeTipBackground();     // dark 0xFF202020, light 0xFFFFFFFF
uint32_t themePanelBackground();   // dark 0xFF585858, light 0xFFFFFFFF
uint32_t themePanelLine();         // dark 0xFF404040, light 0xFFE8E8E8

// The drop place of a list being reordered: a soft band of ten rows round
// the row boundary y, darkest in the middle. Each entry is rows y + dy ..
// y + dy + rows - 1 blended source-over at the opacity, drawn in this order.
struct TDropBand {
    int dy;
    int rows;
    int opacity;
};
constexpr TDropBand kDropIndicatorBands[] = {
    {-2, 4, 192}, {-3, 1, 128}, {2, 1, 128}, {-4, 1, 64}, {3, 1, 64}, {-5, 1, 48}, {4, 1, 48},
};

// Canvas and layer sides: each value below 1 becomes 1, each above 32760
// becomes 32760.
constexpr int kMaxCanvasSide = 32760;
void clampImageSize(int& width, int& height);

} // namespace vemo
