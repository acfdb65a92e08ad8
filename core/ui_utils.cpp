/*
 * Holds process-wide interface settings in file-local globals and offers stateless helpers beside
 * them. Setters store a value and getters read it afresh on each call, so scaling and theme
 * colours follow a change at their next use. Single values are atomics, while the folder strings
 * share one mutex.
 */
#include "core/ui_utils.h"

#include "core/numeric.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace vemo {

namespace {

// Relaxed order is enough because each value stands alone: no reader infers from one of them that
// other data is ready.
constexpr auto kUiUtilsRelaxed = std::memory_order_relaxed;

std::atomic<double> g_uiScale{1.0};
std::atomic<bool> g_darkTheme{false};
std::atomic<bool> g_layerDebug{false};
std::atomic<bool> g_blendDebug{false};
std::atomic<bool> g_brushDirtyDebug{false};
std::atomic<bool> g_debugDump{false};

// The folder strings; built on first use and kept until the process ends.
struct TFolders {
    // Guards all four strings below; code that touches them takes it first.
    std::mutex mutex;
    std::wstring brushScript;
    std::wstring brushBitmap;
    std::wstring brushTexture;
    std::wstring debug;
};

TFolders& folders()
{
    static TFolders instance;
    return instance;
}

// The member pointer selects the string, so the folder setters share one locked path.
void storeFolder(std::wstring TFolders::*field, const std::wstring& value)
{
    TFolders& f = folders();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.*field = value;
}

std::wstring loadFolder(std::wstring TFolders::*field)
{
    TFolders& f = folders();
    std::lock_guard<std::mutex> lock(f.mutex);
    // The returned copy is made before the lock is released, so the caller never holds a reference
    // into the guarded string.
    return f.*field;
}

// Names of the virtual keys outside the numbered ranges (numeric pad 96..105,
// function keys 112..135), which are built from their number.
struct TKeyName {
    unsigned vk;
    const wchar_t* name;
};

constexpr TKeyName kKeyNames[] = {
    {8, L"BackSpace"}, {9, L"Tab"},       {12, L""},          {13, L"Enter"},
    {16, L"Shift"},    {17, L"Ctrl"},     {18, L"Alt"},       {27, L"Esc"},
    {29, L"\u7121\u5909\u63DB"}, // the Japanese keyboard's non-conversion key
    {32, L"Space"},    {33, L"PageUp"},   {34, L"PageDown"},  {35, L"End"},
    {36, L"Gine"},     {37, L"Left"},     {38, L"Up"},        {39, L"Right"},
    {40, L"Down"},     {45, L"Insert"},   {46, L"Delete"},    {107, L"+"},
    {109, L"-"},
};

// One themed colour: the dark value, then the light one.
struct TThemeColor {
    uint32_t dark;
    uint32_t light;
};

constexpr TThemeColor kListBackground{0xFF5C5C5Cu, 0xFFFFFFFFu};
constexpr TThemeColor kListText{0xFFFFFFFFu, 0xFF000000u};
constexpr TThemeColor kListBorder{0xFF4A4747u, 0xFF808080u};
constexpr TThemeColor kCanvasBackground{0xFF4A4747u, 0xFF707070u};
constexpr TThemeColor kPreviewBackground{0xFF505050u, 0xFFFFFFFFu};
constexpr TThemeColor kPreviewGrid{0xFFA0A0A0u, 0xFF808080u};
constexpr TThemeColor kPreviewStroke{0xFF707070u, 0xFF000000u};
constexpr TThemeColor kTipOutline{0xFFC0C0C0u, 0xFF000000u};
constexpr TThemeColor kTipBackground{0xFF202020u, 0xFFFFFFFFu};
constexpr TThemeColor kPanelBackground{0xFF585858u, 0xFFFFFFFFu};
constexpr TThemeColor kPanelLine{0xFF404040u, 0xFFE8E8E8u};

uint32_t themed(const TThemeColor& c)
{
    // The switch is read on every call, so two colours fetched around a theme change may come from
    // different themes.
    return isDarkTheme() ? c.dark : c.light;
}

} // namespace

// ---- Key names

std::wstring keyName(unsigned vk)
{
    // Both numbered ranges are tested before the table: 99 gives "Num3" and 116 gives "F5".
    if (vk >= 96 && vk <= 105)
        return L"Num" + std::to_wstring(vk - 96);
    if (vk >= 112 && vk <= 135)
        return L"F" + std::to_wstring(vk - 111);
    for (const TKeyName& k : kKeyNames) {
        if (k.vk == vk)
            return k.name;
    }
    return std::wstring();
}

// ---- Interface scale

void setUiScale(double s)
{
    // NaN compares false with both bounds and would pass through the clamp below, so it is
    // replaced first. Infinities need no such care: they end at 3.0 or 0.1.
    if (std::isnan(s))
        s = 1.0;
    g_uiScale.store(s < 0.1 ? 0.1 : (s > 3.0 ? 3.0 : s), kUiUtilsRelaxed);
}

void setUiScaleFromDpi(double logicalDpi)
{
    // A dpi of 143.9 counts as 143 and gives about 1.49; a dpi of 0 ends at the lower bound 0.1.
    setUiScale(saturateTrunc(logicalDpi) / 96.0);
}

double uiScale()
{
    return g_uiScale.load(kUiUtilsRelaxed);
}

int scaleUi(int n)
{
    constexpr double kTolerance = 1e-9;
    // Without the tolerance, a product of 100.00000000000001 would become 101. For negative n,
    // rounding up moves towards zero: -10 at 1.25 gives -12.
    return saturateTrunc(std::ceil(double(n) * uiScale() - kTolerance));
}

double scaleUiF(double v)
{
    return v * uiScale();
}

int scaleUiStep(int n)
{
    const double s = uiScale();
    int r = n;
    // The thresholds add up their doublings: at scale 2.5 only the first is met, so 16 becomes 32.
    for (double threshold : {2.0, 4.0, 8.0}) {
        if (s >= threshold)
            r *= 2;
    }
    return r;
}

int uiScaleInt()
{
    // One read serves both the test and the cast, so a concurrent change cannot mix two scales. A
    // scale of 2.9 gives 2.
    const double s = uiScale();
    return s < 1.0 ? 1 : static_cast<int>(s);
}

// ---- Drag rectangles

void equalizeMagnitude(double& a, double& b)
{
    const double ma = std::fabs(a);
    const double mb = std::fabs(b);
    // With a = 3 and b = -8, a becomes 8; with a = -5 and b = 2, b becomes 5. A zero a beside b =
    // 4 becomes -4.
    if (ma <= mb)
        a = a > 0.0 ? mb : -mb;
    else
        b = b > 0.0 ? ma : -ma;
}

void normalizeRectF(double& x, double& y, double& w, double& h)
{
    if (w < 0.0) {
        // The origin must move before the sign is flipped: x = 10, w = -4 becomes x = 6, w = 4,
        // which covers the same span.
        x += w;
        w = -w;
    }
    if (h < 0.0) {
        y += h;
        h = -h;
    }
}

void normalizeDragRect(double& x, double& y, double& w, double& h, bool square)
{
    // Squaring comes first because it needs the signs, which tell the drag's direction. From x =
    // 10 with w = -4 and h = 7, w becomes -7 and then x = 3, w = 7, so the edge where the drag
    // began stays at 10.
    if (square)
        equalizeMagnitude(w, h);
    normalizeRectF(x, y, w, h);
}

// ---- Switches

void setDarkTheme(bool on)
{
    g_darkTheme.store(on, kUiUtilsRelaxed);
}

bool isDarkTheme()
{
    return g_darkTheme.load(kUiUtilsRelaxed);
}

void setLayerDebug(bool on)
{
    g_layerDebug.store(on, kUiUtilsRelaxed);
}

bool layerDebug()
{
    return g_layerDebug.load(kUiUtilsRelaxed);
}

void setBlendDebugFlag(bool on)
{
    g_blendDebug.store(on, kUiUtilsRelaxed);
}

bool blendDebugFlag()
{
    return g_blendDebug.load(kUiUtilsRelaxed);
}

void setBrushDirtyDebug(bool on)
{
    g_brushDirtyDebug.store(on, kUiUtilsRelaxed);
}

bool brushDirtyDebug()
{
    return g_brushDirtyDebug.load(kUiUtilsRelaxed);
}

int renderQualityMode(bool a, bool b, bool c)
{
    return c ? 3 : (b ? 2 : (a ? 1 : 0));
}

// ---- Folders

void setBrushScriptFolder(const std::wstring& folder)
{
    storeFolder(&TFolders::brushScript, folder);
}

std::wstring brushScriptFolder()
{
    return loadFolder(&TFolders::brushScript);
}

void setBrushBitmapFolder(const std::wstring& folder)
{
    storeFolder(&TFolders::brushBitmap, folder);
}

std::wstring brushBitmapFolder()
{
    return loadFolder(&TFolders::brushBitmap);
}

void setBrushTextureFolder(const std::wstring& folder)
{
    storeFolder(&TFolders::brushTexture, folder);
}

std::wstring brushTextureFolder()
{
    return loadFolder(&TFolders::brushTexture);
}

void setDebugFolder(const std::wstring& folder)
{
    storeFolder(&TFolders::debug, folder);
}

std::wstring debugFolder()
{
    return loadFolder(&TFolders::debug);
}

bool hasDebugFolder()
{
    TFolders& f = folders();
    std::lock_guard<std::mutex> lock(f.mutex);
    // Tests the string in place under the lock, which spares the copy debugFolder() would make.
    return !f.debug.empty();
}

void setDebugDumpEnabled(bool on)
{
    g_debugDump.store(on, kUiUtilsRelaxed);
}

bool isDebugDumpEnabled()
{
    // The switch is tested first, so the mutex is not taken while dumps are off.
    return g_debugDump.load(kUiUtilsRelaxed) && hasDebugFolder();
}

// ---- Correction-level lists

int stepIndexToValue(int index)
{
    // The formula continues the list without a gap: index 40 gives 40, 41 gives 50 and 42 gives
    // 60. Negative indexes pass through unchanged.
    return index <= 40 ? index : 10 * index - 360;
}

int valueToStepIndex(int value)
{
    // Integer division sends a value between two levels to the lower one: 50 and 55 both give 41,
    // while 47 gives 40. Values that are on the list convert back exactly.
    return value <= 40 ? value : (value - 40) / 10 + 40;
}

int stepIndexToValueOffset(int index)
{
    // Everything sits one index later than in stepIndexToValue: 0 gives -1, 41 gives 40 and 42
    // gives 50.
    return index <= 41 ? index - 1 : 10 * index - 370;
}

int valueToStepIndexOffset(int value)
{
    // Inverse of the above for listed values: -1 gives 0, 40 gives 41 and 50 gives 42. A value of
    // 45 falls back to 41, the index of 40.
    return value <= 40 ? value + 1 : (value - 40) / 10 + 41;
}

// ---- Theme colours

uint32_t themeListBackground()
{
    return themed(kListBackground);
}

uint32_t themeListText()
{
    return themed(kListText);
}

uint32_t themeListBorder()
{
    return themed(kListBorder);
}

uint32_t themeCanvasBackground()
{
    return themed(kCanvasBackground);
}

uint32_t themePreviewBackground()
{
    return themed(kPreviewBackground);
}

uint32_t themePreviewGrid()
{
    return themed(kPreviewGrid);
}

uint32_t themePreviewStroke()
{
    return themed(kPreviewStroke);
}

uint32_t themeTipOutline()
{
    return themed(kTipOutline);
}

uint32_t themeTipBackground()
{
    return themed(kTipBackground);
}

uint32_t themePanelBackground()
{
    return themed(kPanelBackground);
}

uint32_t themePanelLine()
{
    return themed(kPanelLine);
}

void clampImageSize(int& width, int& height)
{
    // Each side is clamped by itself, so the proportions may change: 40000 by 100 becomes 32760 by
    // 100.
    width = width < 1 ? 1 : (width > kMaxCanvasSide ? kMaxCanvasSide : width);
    height = height < 1 ? 1 : (height > kMaxCanvasSide ? kMaxCanvasSide : height);
}

} // namespace vemo
