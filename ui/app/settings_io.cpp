/*
 * Moves the program's settings between a QSettings store and the live paint, canvas, touch and
 * stored state. Most keys are rows of tables that pair a key with a field, a range and a fallback,
 * and one generic loader and one generic saver walk them. Keys that need more, such as the grid
 * unit, the colours and the recent lists, have their own pairs of functions. loadSettings and
 * saveSettings run both kinds in a set order, because some loaded values decide or override
 * others. loadProgramSettings wraps the load: start values first, then the file, then the grid and
 * touch options are handed to the objects that use them.
 */
#include "ui/app/settings_io.h"

#include "_manga/canvas_settings.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/app/brush_bar_settings.h"

#include <QtCore/QSettings>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

namespace vemo {

namespace {

// ---- Plain keys: one field each, a range, maybe a fallback

using TField = std::variant<bool*, uint8_t*, int*, double*>;
using TBind = TField (*)(const TSettingsTargets&);

// What a missing key means: kNone leaves the field as it is, so the value set before the load
// stays; the others put a fixed value in the key's place.
enum class TFallback { kNone, kFalse, kTrue, kZero };
// A kLoadOnly key is still read from an existing file but is not written back by saveRow.
enum class TWay { kLoadSave, kLoadOnly };

// One key of a table. The field is given as a function from the targets to a pointer, not as a
// pointer, so a table can be built once and used with whichever targets a load or save passes in.
struct TKeyRow {
    const char* key;
    TBind field;
    double low = 0.0; // the value is kept to low..high when low < high
    double high = 0.0;
    TFallback fallback = TFallback::kNone;
    TWay way = TWay::kLoadSave;
};

// Returns an invalid QVariant for kNone, which loadRow takes as the sign to leave the field alone.
QVariant fallbackValue(TFallback fallback)
{
    switch (fallback) {
    case TFallback::kFalse:
        return false;
    case TFallback::kTrue:
        return true;
    case TFallback::kZero:
        return 0;
    case TFallback::kNone:
        break;
    }
    return {};
}

// Limits are converted to the field's own type before comparing. A row that gives no range has 0
// for both, fails the test and passes its value through. With 1..254, a stored 300 becomes 254 and
// a stored 0 becomes 1.
template <class T>
T keptInRange(T value, const TKeyRow& row)
{
    if (row.low < row.high)
        return std::clamp(value, T(row.low), T(row.high));
    return value;
}

// Takes the stored value, else the row's fallback, else returns without touching the field. The
// fallback goes through the same conversion and range as a stored value.
void loadRow(const QSettings& config, const TKeyRow& row, const TSettingsTargets& targets)
{
    QVariant value = config.value(QLatin1String(row.key));
    if (!value.isValid())
        value = fallbackValue(row.fallback);
    if (!value.isValid())
        return;
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            // The pointer type held by the variant picks the conversion. A number that cannot be
            // parsed reads as 0 and is then brought into range: text such as "abc" under
            // "view/gridSub" (1..10) gives 1.
            if constexpr (std::is_same_v<T, bool>) {
                *field = value.toBool();
            } else if constexpr (std::is_same_v<T, uint8_t>) {
                *field = value.toBool() ? 1 : 0;
            } else if constexpr (std::is_same_v<T, int>) {
                *field = keptInRange(value.toInt(), row);
            } else {
                // NaN must go before the clamp: its comparisons are false, so std::clamp would
                // hand it back unchanged. As 0 it is lifted to the lower limit, for example 0.2
                // for "env/brushPressureGamma".
                const double number = value.toDouble();
                *field = keptInRange(std::isnan(number) ? 0.0 : number, row);
            }
        },
        row.field(targets));
}

// Writes the field as it stands. The range is applied on load alone, so a value outside it can
// reach the file and is corrected the next time it is read.
void saveRow(QSettings& config, const TKeyRow& row, const TSettingsTargets& targets)
{
    if (row.way == TWay::kLoadOnly)
        return;
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            // Byte flags are written as a bool, the form loadRow reads back with toBool; any
            // nonzero byte therefore returns as 1.
            if constexpr (std::is_same_v<T, uint8_t>)
                config.setValue(QLatin1String(row.key), *field != 0);
            else
                config.setValue(QLatin1String(row.key), *field);
        },
        row.field(targets));
}

// Rows are handled one by one in table order, and a missing key in one row does not stop the rows
// after it.
void loadRows(const QSettings& config, const std::vector<TKeyRow>& rows, const TSettingsTargets& targets)
{
    for (const TKeyRow& row : rows)
        loadRow(config, row, targets);
}

void saveRows(QSettings& config, const std::vector<TKeyRow>& rows, const TSettingsTargets& targets)
{
    for (const TKeyRow& row : rows)
        saveRow(config, row, targets);
}

// The tables, each in the order its keys are read. The ranges are those of
// the controls: a tolerance slider 1..254, an expand list -3..3, a gap
// spin box 1..100, a unit list of two entries, a quality slider 1..100, a
// line width of at least one pixel.

const std::vector<TKeyRow>& colorRows()
{
    // Built at the first call and kept. The rows hold no addresses of live objects, only functions
    // that find the field, so the table does not go stale when the targets change.
    static const std::vector<TKeyRow> rows = {
        {"color/type", [](const TSettingsTargets& t) -> TField { return &t.stored.colorPickerMode; }, 0, 1},
        {"color/largePalette", [](const TSettingsTargets& t) -> TField { return &t.stored.largePalette; }},
        {"color/lockPalette", [](const TSettingsTargets& t) -> TField { return &t.stored.lockPalette; }},
        {"color/paletteIndex", [](const TSettingsTargets& t) -> TField { return &t.stored.paletteIndex; }, 0, 15},
    };
    return rows;
}

const std::vector<TKeyRow>& viewRows()
{
    // The grid rows fill the stored copy of the grid, not the canvas's own; applyStoredGrid
    // carries them over. The unit is absent here because its numbers differ between file and
    // program; see loadGridUnit.
    static const std::vector<TKeyRow> rows = {
        {"view/grid", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.shown; }},
        {"view/gridPixel", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.pixelGridShown; }},
        {"view/guides", [](const TSettingsTargets& t) -> TField { return &t.canvas.showGuides; }},
        {"view/rulers", [](const TSettingsTargets& t) -> TField { return &t.canvas.showRulers; }},
        {"view/gridSub", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.subdivisions; }, 1, 10},
        {"view/gridCmX", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.cmX; }, 0.1, 100},
        {"view/gridCmY", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.cmY; }, 0.1, 100},
        {"view/gridMmX", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.mmX; }, 1, 1000},
        {"view/gridMmY", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.mmY; }, 1, 1000},
        {"view/gridPixelX", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.pixelX; }, 5, 1000},
        {"view/gridPixelY", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.pixelY; }, 5, 1000},
        {"view/gridDivX", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.divisionsX; }, 1, 100},
        {"view/gridDivY", [](const TSettingsTargets& t) -> TField { return &t.stored.grid.divisionsY; }, 1, 100},
        {"view/brushSize", [](const TSettingsTargets& t) -> TField { return &t.canvas.showBrushSize; }},
    };
    return rows;
}

// After the brush bar's keys, which brush_bar_settings reads. The bucket's
// and the wand's anti-aliasing boxes are made ticked, so a fresh start has
// them on although the paint state begins with them off.
const std::vector<TKeyRow>& toolRows()
{
    // A row that needs a fallback but no range writes 0, 0 to reach the later members, which
    // keptInRange reads as no limits. The frame width has only a real lower limit: its upper one
    // is the largest int, which a double holds exactly.
    static const std::vector<TKeyRow> rows = {
        {"tool/eraserEdge", [](const TSettingsTargets& t) -> TField { return &t.stored.eraserEdge; }, 0, 0,
         TFallback::kNone, TWay::kLoadOnly},
        {"tool/fillAA", [](const TSettingsTargets& t) -> TField { return &t.paint.fillAA; }},
        {"tool/fillLassoThre", [](const TSettingsTargets& t) -> TField { return &t.paint.fillLassoThreshold; }, 1, 254},
        {"tool/fillLassoNarrow", [](const TSettingsTargets& t) -> TField { return &t.paint.fillLassoNarrow; }},
        {"tool/selectAA", [](const TSettingsTargets& t) -> TField { return &t.paint.selectAA; }},
        {"tool/selectPenAA", [](const TSettingsTargets& t) -> TField { return &t.paint.selectPenAA; }},
        {"tool/bucketAA", [](const TSettingsTargets& t) -> TField { return &t.paint.bucketAA; }, 0, 0,
         TFallback::kTrue},
        {"tool/bucketExtend", [](const TSettingsTargets& t) -> TField { return &t.paint.bucketExtend; }, -3, 3},
        {"tool/bucketThre", [](const TSettingsTargets& t) -> TField { return &t.paint.bucketThreshold; }, 1, 254},
        {"tool/wandAA", [](const TSettingsTargets& t) -> TField { return &t.paint.wandAA; }, 0, 0,
         TFallback::kTrue},
        {"tool/wandExtend", [](const TSettingsTargets& t) -> TField { return &t.paint.wandExtend; }, -3, 3},
        {"tool/wandThre", [](const TSettingsTargets& t) -> TField { return &t.paint.wandThreshold; }, 1, 254},
        {"tool/moveUndoEach", [](const TSettingsTargets& t) -> TField { return &t.paint.moveUndoEach; }},
        {"tool/divideX", [](const TSettingsTargets& t) -> TField { return &t.paint.divideX; }, 1, 100},
        {"tool/divideY", [](const TSettingsTargets& t) -> TField { return &t.paint.divideY; }, 1, 100},
        {"tool/divideUnitX", [](const TSettingsTargets& t) -> TField { return &t.paint.divideUnitX; }, 0, 1},
        {"tool/divideUnitY", [](const TSettingsTargets& t) -> TField { return &t.paint.divideUnitY; }, 0, 1},
        {"tool/textAA", [](const TSettingsTargets& t) -> TField { return &t.stored.textAA; }},
        {"tool/frameWidth", [](const TSettingsTargets& t) -> TField { return &t.stored.frameWidth; }, 1,
         std::numeric_limits<int>::max()},
        {"tool/spoitIgnoreLayerColor",
         [](const TSettingsTargets& t) -> TField { return &t.paint.spoitIgnoreLayerColor; }},
        {"tool/spoitIgnoreDraft", [](const TSettingsTargets& t) -> TField { return &t.paint.spoitIgnoreDraft; }},
        {"tool/spoitTransparent", [](const TSettingsTargets& t) -> TField { return &t.paint.spoitTransparent; }},
    };
    return rows;
}

// Has to be loaded before loadColors, which looks at colorRestore to decide whether the saved
// colours are taken.
const std::vector<TKeyRow>& etcRows()
{
    // The filter lists' first entry is not offered, so a 0 reads as 1.
    static const std::vector<TKeyRow> rows = {
        {"etc/transformFilter", [](const TSettingsTargets& t) -> TField { return &t.stored.transformFilter; }, 1, 2},
        {"etc/meshFilter", [](const TSettingsTargets& t) -> TField { return &t.stored.meshFilter; }, 1, 2},
        {"etc/transformAnchor", [](const TSettingsTargets& t) -> TField { return &t.stored.transformAnchor; }, 0, 1},
        {"etc/colorRestore", [](const TSettingsTargets& t) -> TField { return &t.stored.colorRestore; }},
    };
    return rows;
}

// Up to "env/brushCoord"; "env/pro" is written after it.
const std::vector<TKeyRow>& envInputRows()
{
    // Separate from envDisplayRows because the pen input kind is loaded and saved between the two
    // tables.
    static const std::vector<TKeyRow> rows = {
        {"env/wheel", [](const TSettingsTargets& t) -> TField { return &t.canvas.invertZoomDirection; }},
        {"env/rotate", [](const TSettingsTargets& t) -> TField { return &t.canvas.rotateStep; }, 1, 90},
        {"env/jpeg", [](const TSettingsTargets& t) -> TField { return &t.stored.jpegQuality; }, 1, 100},
        {"env/zoomType", [](const TSettingsTargets& t) -> TField { return &t.canvas.zoomDragMode; }, 0, 3},
        {"env/zoomDir", [](const TSettingsTargets& t) -> TField { return &t.canvas.zoomDragAxis; }, 0, 1},
        {"env/wintabSens", [](const TSettingsTargets& t) -> TField { return &t.stored.wintabSensitive; }},
        {"env/brushCoord", [](const TSettingsTargets& t) -> TField { return &t.stored.brushCoordinates; }, 0, 1},
    };
    return rows;
}

// From "env/initAA" to "env/rightHanded".
const std::vector<TKeyRow>& envDisplayRows()
{
    // Two of these fields have consequences that loadSettings works out right after this table is
    // read: tabletWorkaround sets the pressure input mode, and initAA ticks several anti-aliasing
    // options.
    static const std::vector<TKeyRow> rows = {
        {"env/initAA", [](const TSettingsTargets& t) -> TField { return &t.stored.initAA; }},
        {"env/showNaviRot", [](const TSettingsTargets& t) -> TField { return &t.stored.showNaviRotation; }},
        {"env/fullPath", [](const TSettingsTargets& t) -> TField { return &t.stored.fullPathTitles; }},
        {"env/huion", [](const TSettingsTargets& t) -> TField { return &t.stored.tabletWorkaround; }},
        {"env/rightSpoit", [](const TSettingsTargets& t) -> TField { return &t.canvas.rightButtonEyedropper; }},
        {"env/brushPressureGamma", [](const TSettingsTargets& t) -> TField { return &t.paint.brushPressureGamma; },
         0.2, 4.0},
        {"env/autoSave", [](const TSettingsTargets& t) -> TField { return &t.stored.autoSave; }},
        {"env/useMonitorProfile", [](const TSettingsTargets& t) -> TField { return &t.stored.useMonitorProfile; }},
        {"env/referenceSync", [](const TSettingsTargets& t) -> TField { return &t.stored.referenceSync; }},
        {"env/rightHanded", [](const TSettingsTargets& t) -> TField { return &t.canvas.rightHanded; }},
    };
    return rows;
}

// The two buttons fall back to shown; the touch options, which come between
// them and the layer keys, are the canvas core's.
const std::vector<TKeyRow>& envButtonRows()
{
    // With the fallback, a file without these keys shows both buttons even if the fields were
    // false before the load.
    static const std::vector<TKeyRow> rows = {
        {"env/showLarkButton", [](const TSettingsTargets& t) -> TField { return &t.stored.showLarkButton; }, 0, 0,
         TFallback::kTrue},
        {"env/showPixivButton", [](const TSettingsTargets& t) -> TField { return &t.stored.showPixivButton; }, 0, 0,
         TFallback::kTrue},
    };
    return rows;
}

const std::vector<TKeyRow>& envLayerRows()
{
    // No fallbacks here: on a first start the three fields keep what they held before loading. A
    // stored opacity above 100 becomes 100 and a negative one 0.
    static const std::vector<TKeyRow> rows = {
        {"env/undoLayerVisible", [](const TSettingsTargets& t) -> TField { return &t.canvas.undoLayerVisibility; }},
        {"env/layerFolderType", [](const TSettingsTargets& t) -> TField { return &t.canvas.newFolderType; }, 0, 1},
        {"env/layerCustomOpacity", [](const TSettingsTargets& t) -> TField { return &t.stored.layerCustomOpacity; },
         0, 100},
    };
    return rows;
}

// Always applied: a missing pair reads as off at the first level, a missing
// "tool/saveKvpFast" as on.
const std::vector<TKeyRow>& gapRows()
{
    // The on/off flag and the level are stored separately, so the level survives while gap closing
    // is off. The paint state uses neither directly: applyGapClosing turns each pair into one
    // size.
    static const std::vector<TKeyRow> rows = {
        {"tool/BucketLeakChk", [](const TSettingsTargets& t) -> TField { return &t.stored.bucketGap.enabled; }, 0, 0,
         TFallback::kFalse},
        {"tool/BucketLeakCmbIdx", [](const TSettingsTargets& t) -> TField { return &t.stored.bucketGap.level; }, 0, 4,
         TFallback::kZero},
        {"tool/WandLeakChk", [](const TSettingsTargets& t) -> TField { return &t.stored.wandGap.enabled; }, 0, 0,
         TFallback::kFalse},
        {"tool/WandLeakCmbIdx", [](const TSettingsTargets& t) -> TField { return &t.stored.wandGap.level; }, 0, 4,
         TFallback::kZero},
        {"tool/FillLassoLeakChk", [](const TSettingsTargets& t) -> TField { return &t.stored.fillLassoGap.enabled; },
         0, 0, TFallback::kFalse},
        {"tool/FillLassoLeakCmbIdx", [](const TSettingsTargets& t) -> TField { return &t.stored.fillLassoGap.level; },
         0, 4, TFallback::kZero},
        {"tool/saveKvpFast", [](const TSettingsTargets& t) -> TField { return &t.stored.saveKvpFast; }, 0, 0,
         TFallback::kTrue},
    };
    return rows;
}

// ---- Keys with their own rules

// The pen input kind, 0..2. The file holds -1 when the kind was never
// chosen; that and any other number outside the kinds keep the kind the
// program starts with.
const QString kTabletApiKey = QStringLiteral("env/tabletAPI3");

// Hands the kind to the canvas even when the key is missing or rejected, so the canvas mode and
// the stored kind agree after each load.
void loadTabletApi(const QSettings& config, const TSettingsTargets& t)
{
    if (config.contains(kTabletApiKey)) {
        const int kind = config.value(kTabletApiKey).toInt();
        // A number outside the range is ignored, not clamped: clamping would turn the "never
        // chosen" -1 into kind 0.
        if (kind >= 0 && kind <= 2)
            t.stored.tabletApi = kind;
    }
    t.canvas.setTabletMode(t.stored.tabletApi);
}

// The file numbers the grid units 0 pixels, 1 cm, 2 divisions, 3 mm; the
// program 0 pixels, 1 cm, 2 mm, 3 divisions. The swap is its own inverse.
int swappedGridUnit(int unit)
{
    // Indexed by the unit to convert, in either direction: millimetres are 2 in the program, go to
    // the file as 3, and 3 read back gives 2. Units 0 and 1 map to themselves. A number outside
    // 0..3 gives -1, which each caller handles in its own way.
    static const int kSwap[] = {0, 1, 3, 2};
    return unit >= 0 && unit <= 3 ? kSwap[unit] : -1;
}

const QString kGridUnitKey = QStringLiteral("view/gridUnit");

// A missing key or an unknown number keeps the unit the grid already has.
void loadGridUnit(const QSettings& config, TStoredGrid& grid)
{
    if (!config.contains(kGridUnitKey))
        return;
    const int unit = swappedGridUnit(config.value(kGridUnitKey).toInt());
    if (unit >= 0)
        grid.unit = unit;
}

// A unit the swap does not know comes back as -1 and is saved as 0, pixels, so the file does not
// receive a number that loadGridUnit would reject.
void saveGridUnit(QSettings& config, const TStoredGrid& grid)
{
    config.setValue(kGridUnitKey, std::max(swappedGridUnit(grid.unit), 0));
}

// The colour channels, red, green, blue, for the foreground and background.
const char* const kForeKeys[] = {"etc/colorForeR", "etc/colorForeG", "etc/colorForeB"};
const char* const kBackKeys[] = {"etc/colorBgR", "etc/colorBgG", "etc/colorBgB"};

// The colour with each channel whose key is present replaced by the low
// eight bits of the stored number.
uint32_t restoredColor(const QSettings& config, const char* const (&keys)[3], uint32_t colour)
{
    // Each channel stands alone: if only the red key exists, green and blue keep the values of the
    // colour passed in. The top byte is never changed.
    for (int i = 0; i < 3; ++i) {
        const QString key = QLatin1String(keys[i]);
        if (!config.contains(key))
            continue;
        // Red sits at bit 16, green at 8, blue at 0. With 0xFF102030 and a stored red of 200
        // (0xC8), the result is 0xFFC82030. A stored 300 is cut to 44, and -1 to 255.
        const int shift = 16 - 8 * i;
        const uint32_t channel = uint32_t(config.value(key).toInt()) & 0xFFu;
        colour = (colour & ~(0xFFu << shift)) | (channel << shift);
    }
    return colour;
}

void saveColor(QSettings& config, const char* const (&keys)[3], uint32_t colour)
{
    for (int i = 0; i < 3; ++i) {
        // The narrowing to uchar keeps just the wanted channel, using the same shifts as
        // restoredColor. The colour's top byte is not saved.
        const uchar channel = uchar(colour >> (16 - 8 * i));
        config.setValue(QLatin1String(keys[i]), QVariant::fromValue(channel));
    }
}

// Needs colorRestore already loaded from etcRows. When it is off, the current colours stay
// although the file may hold others, since saveSettings writes them regardless of the flag.
void loadColors(const QSettings& config, const TSettingsTargets& t)
{
    if (!t.stored.colorRestore)
        return;
    t.paint.setForeColor(restoredColor(config, kForeKeys, t.paint.foreColor()));
    t.paint.setBackColor(restoredColor(config, kBackKeys, t.paint.backColor()));
}

// The recent lists: "mru/file0" .. "mru/file7" and "mru/folder0" .. .
constexpr int kRecentCount = 8;

// The number is appended without a separator: "mru/file" and 3 give "mru/file3".
QString recentKey(const char* prefix, int index)
{
    return QLatin1String(prefix) + QString::number(index);
}

// Replaces the list with the file's entries. Missing slots are skipped and the rest close up: with
// only slots 0 and 2 present, the list has two entries, and with none it ends empty.
void loadRecent(const QSettings& config, const char* prefix, QStringList& list)
{
    list.clear();
    for (int i = 0; i < kRecentCount; ++i) {
        const QString key = recentKey(prefix, i);
        if (config.contains(key))
            list.append(config.value(key).toString());
    }
}

void saveRecent(QSettings& config, const char* prefix, const QStringList& list)
{
    // Goes through the eight slots whatever the list's length. Slots past its end are removed, or
    // entries dropped from the list would return at the next load; entries after the eighth are
    // not written.
    for (int i = 0; i < kRecentCount; ++i) {
        if (i < list.size())
            config.setValue(recentKey(prefix, i), list[i]);
        else
            config.remove(recentKey(prefix, i));
    }
}

const QString kOnionPrevKey = QStringLiteral("anime/onionColorPrev");
const QString kOnionNextKey = QStringLiteral("anime/onionColorNext");

// A missing key keeps the present colour. The OR makes the colour fully opaque whatever the file
// says: 0x00FF0000 is read as 0xFFFF0000, and a value that cannot be parsed as 0xFF000000.
void loadOnionColor(const QSettings& config, const QString& key, uint32_t& colour)
{
    if (config.contains(key))
        colour = config.value(key).toUInt() | 0xFF000000u;
}

// Derives the sizes the paint state works with from the stored flag and level pairs. Run it after
// those pairs change, as the sizes do not follow by themselves.
void applyGapClosing(const TSettingsTargets& t)
{
    t.paint.bucketLeakSize = CPaintState::leakSizeFor(t.stored.bucketGap.enabled, t.stored.bucketGap.level);
    t.paint.wandLeakSize = CPaintState::leakSizeFor(t.stored.wandGap.enabled, t.stored.wandGap.level);
    t.paint.fillLassoLeakSize =
        CPaintState::leakSizeFor(t.stored.fillLassoGap.enabled, t.stored.fillLassoGap.level);
}

} // namespace

// The order matters: a step may read or overwrite what an earlier one loaded. Keys missing from
// the file mostly leave their fields alone, so the targets must hold their start values before the
// call.
void loadSettings(const QSettings& config, const TSettingsTargets& t)
{
    loadRows(config, colorRows(), t);

    loadRows(config, viewRows(), t);
    loadGridUnit(config, t.stored.grid);

    loadBrushBarSettings(config, t.paint);
    loadRows(config, toolRows(), t);

    loadRows(config, etcRows(), t);
    loadColors(config, t);

    loadRows(config, envInputRows(), t);
    loadTabletApi(config, t);
    loadRows(config, envDisplayRows(), t);
    // Whole-pixel tablets need the stroke smoothing that sub-pixel samples skip.
    t.paint.pressureInputMode = !t.stored.tabletWorkaround;
    // Comes after toolRows so that it wins over the stored boxes: with initAA on, a saved
    // "tool/fillAA" of false still starts as true. The bucket's and the wand's boxes are not part
    // of this and keep their loaded values.
    if (t.stored.initAA) {
        t.paint.brushAA = true;
        t.paint.fillAA = true;
        t.paint.selectAA = true;
        t.paint.selectPenAA = true;
    }
    loadRows(config, envButtonRows(), t);
    loadCanvasTouchSettings(config, t.touch, t.canvas);
    loadRows(config, envLayerRows(), t);
    loadRecent(config, "mru/file", t.stored.recentFiles);
    loadRecent(config, "mru/folder", t.stored.recentFolders);

    loadRows(config, gapRows(), t);
    // Must follow gapRows; run earlier, it would compute the sizes from the flags and levels held
    // before the load.
    applyGapClosing(t);

    loadOnionColor(config, kOnionPrevKey, t.canvas.onionPrevColor);
    loadOnionColor(config, kOnionNextKey, t.canvas.onionNextColor);
}

// Follows the same order as loadSettings. Values worked out during a load, the leak sizes and the
// pressure input mode, are not written, because the next load derives them again from the stored
// fields.
void saveSettings(QSettings& config, const TSettingsTargets& t)
{
    saveRows(config, colorRows(), t);

    saveRows(config, viewRows(), t);
    saveGridUnit(config, t.stored.grid);

    saveBrushBarSettings(config, t.paint);
    saveRows(config, toolRows(), t);

    saveRows(config, etcRows(), t);
    // Saved even when colorRestore is off, so turning the option on later finds the last colours
    // in the file.
    saveColor(config, kForeKeys, t.paint.foreColor());
    saveColor(config, kBackKeys, t.paint.backColor());

    saveRows(config, envInputRows(), t);
    config.setValue(kTabletApiKey, t.stored.tabletApi);
    // Written as a constant on each save; it does not reflect a field of the targets.
    config.setValue(QStringLiteral("env/pro"), true);
    saveRows(config, envDisplayRows(), t);
    saveRows(config, envButtonRows(), t);
    saveCanvasTouchSettings(config, t.touch, t.canvas);
    saveRows(config, envLayerRows(), t);
    saveRecent(config, "mru/file", t.stored.recentFiles);
    saveRecent(config, "mru/folder", t.stored.recentFolders);

    saveRows(config, gapRows(), t);

    // Stored as one unsigned number, top byte included, to match the toUInt in loadOnionColor.
    // This differs from the paint colours, which take one key per channel.
    config.setValue(kOnionPrevKey, uint(t.canvas.onionPrevColor));
    config.setValue(kOnionNextKey, uint(t.canvas.onionNextColor));
}

// Belongs before the settings are loaded: it lays down the values that fields keep when their keys
// are missing. Called after a load, it could replace what the file gave.
void applyCanvasStartValues(CCanvasSettings& canvas)
{
    canvas.applyStartDefaults();
    // A stroke's display is brought up to date part by part where that is
    // cheaper than their union (Help > "Optimizing Brush Display Updates").
    setBrushDirtyDebug(true);
}

// Sets showBrushSize outright, so after a load it overrides the value read from "view/brushSize".
void applyEnvironmentStartValues(CCanvasSettings& canvas, CPaintState& paint)
{
    canvas.showBrushSize = 1;
    setBrushDirtyDebug(true);
    // The stroke may have no brush, in which case this step is skipped.
    if (CBrushInfo* brush = paint.stroke().brush())
        brush->setUnifiedKind();
}

// Copies the stored grid into the canvas's grid through its setters. loadSettings fills only the
// stored copy, so the loaded grid does not reach the canvas until this has run.
void applyStoredGrid(const TStoredGrid& stored, TGridSettings& grid)
{
    grid.setVisible(stored.shown);
    grid.setPixelGridVisible(stored.pixelGridShown);
    grid.setUnit(stored.unit);
    grid.setSubdivisions(stored.subdivisions);
    grid.setCmWidth(stored.cmX);
    grid.setCmHeight(stored.cmY);
    grid.setMmWidth(stored.mmX);
    grid.setMmHeight(stored.mmY);
    grid.setPixelWidth(stored.pixelX);
    grid.setPixelHeight(stored.pixelY);
    grid.setDivisionsX(stored.divisionsX);
    grid.setDivisionsY(stored.divisionsY);
}

// The reverse of applyStoredGrid; a field added to one needs its partner in the other.
// saveSettings writes the stored copy, so a change made in the live grid reaches the file only if
// this runs before the save.
void storeGrid(const TGridSettings& grid, TStoredGrid& stored)
{
    stored.shown = grid.isVisible();
    stored.pixelGridShown = grid.isPixelGridVisible();
    stored.unit = grid.unit();
    stored.subdivisions = grid.subdivisions();
    stored.cmX = grid.cmWidth();
    stored.cmY = grid.cmHeight();
    stored.mmX = grid.mmWidth();
    stored.mmY = grid.mmHeight();
    stored.pixelX = grid.pixelWidth();
    stored.pixelY = grid.pixelHeight();
    stored.divisionsX = grid.divisionsX();
    stored.divisionsY = grid.divisionsY();
}

// The paint state and canvas settings are dereferenced without a check, so both must exist by now.
// The start values come first, so that keys in the file can override them.
void loadProgramSettings(const QSettings& config, AppState& app)
{
    applyCanvasStartValues(*app.canvasSettings());
    // The touch options are loaded into a local copy that starts with the program's current
    // values, so missing keys can keep them. setTouchOptions at the end passes the result back;
    // without it the loaded options would be lost.
    TCanvasTouchOptions touch{app.singleTouchPaint(), app.multiTouchRotate()};
    loadSettings(config, {*app.paintState(), *app.canvasSettings(), touch, app.storedSettings()});
    applyStoredGrid(app.storedSettings().grid, app.canvasSettings()->grid);
    app.setTouchOptions(touch.singleTouchPaint, touch.multiTouchRotate);
}

// Saves the stored settings as they stand and does not fetch the grid from the canvas; a caller
// that wants the live grid saved calls storeGrid first. The touch options are read afresh and,
// unlike in the load, not passed back.
void saveProgramSettings(QSettings& config, AppState& app)
{
    TCanvasTouchOptions touch{app.singleTouchPaint(), app.multiTouchRotate()};
    saveSettings(config, {*app.paintState(), *app.canvasSettings(), touch, app.storedSettings()});
}

} // namespace vemo
