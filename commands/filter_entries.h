// The Filter menu as one table: an entry per filter with its menu row (id,
// text, key command, place), the one rule that enables it, its parameters
// as the dialog shows them, and its preview and apply on the filter core
// through one signature that takes the parameter values.
//
// A filter with a parameter dialog is its entry alone: the interface lays
// the dialog out from the parameter table. A filter whose dialog really
// differs says it has one of its own; the interface registers that dialog
// against the entry's id, and its OK runs the entry's apply with the
// dialog's values.
#pragma once

#include "commands/filter_command.h"
#include "history/update_flags.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vemo {

class CGradient;
class CMangaDoc;
struct TBalanceAmounts;
struct TComicLineSettings;
struct TLevelParams;
struct TWagaraSettings;

// What the enable rules read of a document.
struct TFilterTargets {
    int depth = 0;             // of the selected, shown, unlocked raster layers: 32, 8, 1 or 0
    int targets = 0;           // the filter targets
    int rasterTargets = 0;     // of them, raster layers
    bool pixelsEdited = false; // the current layer's pixels (not its mask) are the edit target
    bool selection = false;    // anything is selected
    // The current layer's kind while it is shown, unlocked and its pixels
    // edited (a command that writes the current layer alone takes it); else 0.
    int currentKind = 0;
};
TFilterTargets filterTargetsOf(const CMangaDoc& document);

enum class TFilterParamKind { slider, spin, combo, check };

// How a value shows beside its slider.
enum class TFilterNumber {
    none,          // no value label
    plain,         // "12"
    signedValue,   // "+12", "0", "-12"
    signedFrom100, // the offset from a neutral 100, signed
    radius,        // the mapped value: two decimals below 10, whole above
    percent,       // "100 %"
};

// When the last value is kept for the next opening.
enum class TFilterKeep { never, onChange, onHide };

// Slider positions spread over values: fractions of the slider's range
// against values, piecewise linear.
struct TFilterValueMap {
    const double (*points)[2] = nullptr;
    int count = 0;
    double start = 0; // the value of the first opening
};

struct TFilterParam {
    int textId = 0;                // its caption in the filter texts
    const char* caption = nullptr; // or a caption the same in every language
    TFilterParamKind kind = TFilterParamKind::slider;
    int low = 0, high = 0, start = 0; // positions; start at the first opening
    TFilterKeep keep = TFilterKeep::never;
    TFilterValueMap map; // without points: the value is the position
    TFilterNumber number = TFilterNumber::none;
    std::array<int, 4> items{}; // a combo's item texts (0 ends the list)
    // Stretch of the caption, the control and the value in their row.
    std::array<int, 3> stretch{};
};

// The most parameters an entry has.
constexpr std::size_t kMaxFilterParams = 6;

// What an own dialog hands its entry beside the numbers: the levels,
// curves, balance, pattern, lines or gradient no number holds. The entry
// reads the one its filter takes; while it is null (an apply at once, the
// table's tests) the filter's neutral start stands in.
struct TFilterOwnSettings {
    const TLevelParams* levels = nullptr;
    const TToneCurveTables* curves = nullptr;
    const TBalanceAmounts* balance = nullptr;
    const TWagaraSettings* wagara = nullptr;
    const TComicLineSettings* lines = nullptr;
    const CGradient* gradient = nullptr;
    uint32_t fore = 0xFF000000u, back = 0xFFFFFFFFu; // the gradient map's two colours
};

// The parameter values as preview and apply take them: each position, or
// its mapped value, and an own dialog's settings.
struct TFilterValues {
    std::array<double, kMaxFilterParams> numbers{};
    TFilterOwnSettings own;

    double& operator[](std::size_t i) { return numbers[i]; }
    double operator[](std::size_t i) const { return numbers[i]; }
};

using TFilterPreviewRun = void (*)(TFilterCore& core, const TFilterValues& values);
using TFilterApplyRun = bool (*)(TFilterCore& core, const TFilterValues& values,
                                 TProgressFunc progress);

// How a row opens its filter.
enum class TFilterDialogKind : int {
    parameters, // the dialog laid out from the parameter table
    atOnce,     // no dialog: the apply runs at once
    own,        // a dialog of its own, registered by the interface against the entry's id
    none,       // no filter behind the row
};

// Where the apply asks the canvas to repaint, around the benchmark log line.
enum class TFilterRepaint { none, beforeLog, afterLog };

// How a parameter dialog behaves beyond its parameters.
struct TFilterDialogLook {
    int titleText = 0;                // filter text of the title
    int previewBoxText = 0;           // a "Preview" box with this text; 0 none
    int periodMs = 100, quietMs = 50; // the preview timer and the rest before a preview
    int width = 0;                    // the dialog's width hint before scaling; 0 none
    bool previewAtShow = false;
    bool previewOnChange = false; // every change previews at once
    const char* benchLabel = "";  // the benchmark log line's label
    TFilterRepaint repaint = TFilterRepaint::none;
    bool skipWhenNeutral = false; // OK applies nothing while every value is 0
    bool noProgress = false;      // the apply reports no progress
    // What the value labels read until the dialog is first shown; null: their values.
    const char* labelsBeforeShow = nullptr;
    // The wide slider dialogs take a size policy of their own (horizontal
    // Minimum, vertical Preferred); the others keep the default.
    bool minimumWidthPolicy = false;
};

struct TFilterEntry {
    const char* id = nullptr;      // the menu row's object name
    const char* english = nullptr; // its English text
    int textId = 0; // its text in the Layer menu table; 0: the English text everywhere
    const char* keyCommand = nullptr; // the shortcut command that binds its key, or null
    bool hidden = false;              // never shown
    bool separatorBefore = false;     // its place: a separator above it in the menu
    bool (*allowed)(const TFilterTargets&) = nullptr;
    TFilterDialogKind dialog = TFilterDialogKind::parameters;
    const TFilterParam* params = nullptr;
    int paramCount = 0;
    TFilterDialogLook look;
    TFilterPreviewRun preview = nullptr; // null: the filter has no preview
    TFilterApplyRun apply = nullptr;
    // The refresh after an apply at once.
    TUpdateFlags appliedFlags = update_flag::LAYER | update_flag::NAVI | update_flag::CHILD;
    // The key command's key of a new installation, or null, and its
    // modifiers: Ctrl 1, Shift 2, Alt 4.
    const char* defaultKey = nullptr;
    int defaultModifiers = 0;

    const TFilterParam& param(int i) const { return params[i]; }
    // The values of the first opening (mapped where a parameter maps).
    TFilterValues startValues() const;
};

// The entries in menu order.
const TFilterEntry* filterEntries();
std::size_t filterEntryCount();

// The entry of the row with this object name, or null.
const TFilterEntry* findFilterEntry(const char* id);

// The hue slider's value as the hue filters take it: 0..359 degrees.
int hueDegrees(int sliderValue);

// A slider position as its parameter's value, and a value back as the
// nearest position.
double filterParamValue(const TFilterParam& param, int position);
int filterParamPosition(const TFilterParam& param, double value);

} // namespace vemo
