/*
 * Ties the controls of the brush and dot bars to CPaintState in both directions.
 * connectBrushBarsToPaintState finds the controls by object name, stores their present values and
 * lets their signals write later changes, so the bars must be filled first. applyBrushOptionBars
 * goes the other way with signals blocked, so that showing a value does not write it back. Both
 * bars have shape controls but only the brush bar's pair is read, so the dot bar's pair counts
 * only once linkShapeControls has joined them.
 */
#include "ui/panels/tool_options/brush_bar_state.h"

#include "brush/paint_state.h"
#include "core/ui_language.h"
#include "ui/panels/tool_options/brush_option_bars.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vemo {

namespace {

// One past the list's items 0..14, and the index of the default ruler that ends
// brushSymmetryPresets.
constexpr int kNoSymmetry = 15;

template <typename T>
T* brushBarStateChild(const QToolBar& bar, const char* name)
{
    return bar.findChild<T*>(QLatin1String(name));
}

bool sameRuler(const CSymmetryRuler& a, const CSymmetryRuler& b)
{
    // These fields alone decide whether a ruler counts as a preset. If symmetryPreset starts to
    // tell two presets apart by another field, it has to be compared here too, or the search
    // returns the earlier of the two.
    return a.mode == b.mode && a.mirrorAxis == b.mirrorAxis && a.sectorCount == b.sectorCount
        && a.kaleidoscope == b.kaleidoscope && a.gridColumns == b.gridColumns
        && a.gridRows == b.gridRows && a.gridStagger == b.gridStagger;
}

// The shape list's item of a stroke shape; -1 for freehand or no item.
int shapeItemFor(int shape, bool equalSides)
{
    // Rectangle and ellipse take two list items each, told apart by equalSides: an ellipse gives 6
    // with equal sides and 5 without. The numbers follow the order of the kShapes table in
    // strokeShapeFor.
    switch (shape) {
    case CPaintState::kShapeLine: return 0;
    case CPaintState::kShapePolyline: return 1;
    case CPaintState::kShapePolygon: return 2;
    case CPaintState::kShapeRect: return equalSides ? 4 : 3;
    case CPaintState::kShapeEllipse: return equalSides ? 6 : 5;
    case CPaintState::kShapeCurve: return 7;
    default: return -1;
    }
}

void brushBarStateShowCheck(QCheckBox* box, bool on)
{
    if (box && box->isChecked() != on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
}

void brushBarStateShowIndex(QComboBox* box, int index, bool enabled)
{
    if (!box)
        return;
    // The enabled state is set even when index is negative, while the selection then stays as it
    // was. Callers pass -1 to grey the list and keep its last choice.
    box->setEnabled(enabled);
    if (index >= 0 && box->currentIndex() != index) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    }
}

void showShape(QToolBar& brushBar, QToolBar& dotBar, const CPaintState& paint, bool selectionTool)
{
    const int item = shapeItemFor(paint.brushShapeMode, paint.brushShapeFlag);
    if (item < 0 && selectionTool)
        return;
    const bool on = item >= 0;
    // Both bars are set one by one, because linkShapeControls cannot mirror here: it listens to
    // clicked, which setChecked does not emit, and to index changes, which are blocked.
    brushBarStateShowCheck(brushBarStateChild<QCheckBox>(brushBar, "brushShapeCheck"), on);
    brushBarStateShowCheck(brushBarStateChild<QCheckBox>(dotBar, "dotShapeCheck"), on);
    brushBarStateShowIndex(brushBarStateChild<QComboBox>(brushBar, "brushTypeCombo"), item, on);
    brushBarStateShowIndex(brushBarStateChild<QComboBox>(dotBar, "dotTypeCombo"), item, on);
}

void showSymmetry(QToolBar& brushBar, const CPaintState& paint)
{
    const int item = brushSymmetryPresetIndex(paint.brushSymmetry);
    if (item < 0)
        return;
    const bool on = item != kNoSymmetry;
    brushBarStateShowCheck(brushBarStateChild<QCheckBox>(brushBar, "brushSymmetryCheck"), on);
    // Without symmetry the list keeps its item, so ticking the box again brings that preset back
    // through onBrushSymmetry.
    brushBarStateShowIndex(brushBarStateChild<QComboBox>(brushBar, "brushSymmetryCombo"), on ? item : -1, on);
}

void showDot(QToolBar& dotBar, const CPaintState& paint)
{
    const CBrushInfo& dot = paint.dotBrush;
    // Size 1 is item 0. A size outside the list shows the nearest end: with three items, size 5
    // gives 4, clamped to item 2.
    if (auto* size = brushBarStateChild<QComboBox>(dotBar, "dotPxCombo"))
        brushBarStateShowIndex(size, std::clamp(dot.options.dotSize - 1, 0, size->count() - 1), true);
    if (auto* slider = brushBarStateChild<QSlider>(dotBar, "dotAlphaSlider")) {
        // An alpha of 0.5 gives 127.5, rounded to 128. With the slider's range of 3..255, an alpha
        // of 0 is shown at 3 while the paint state keeps its 0.
        const int value = std::clamp(int(std::lround(dot.alpha * 255.0)), slider->minimum(),
                                     slider->maximum());
        if (slider->value() != value) {
            const QSignalBlocker block(slider);
            slider->setValue(value);
            // The label otherwise follows valueChanged, which is blocked here, so its text has to
            // be set by hand.
            if (auto* label = brushBarStateChild<QLabel>(dotBar, "dotAlphaLabel"))
                label->setText(UiLanguage::alphaPercentText(value));
        }
    }
    brushBarStateShowCheck(brushBarStateChild<QCheckBox>(dotBar, "dotAACheck"),
              dot.unified.stroke[0].uAA == CBrushStroke::kAAOn);
}

} // namespace

int brushSymmetryPresetIndex(const CSymmetryRuler& ruler)
{
    const auto presets = brushSymmetryPresets();
    // The first equal record wins. A rotational ruler with 3 sectors and the kaleidoscope on, its
    // other fields at their defaults, is found at index 5.
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (sameRuler(presets[i], ruler))
            return int(i);
    return -1;
}

void writeBrushShape(const QToolBar& brushBar, CPaintState& paint, bool selectionTool)
{
    const auto* check = brushBarStateChild<QCheckBox>(brushBar, "brushShapeCheck");
    const auto* type = brushBarStateChild<QComboBox>(brushBar, "brushTypeCombo");
    // An unticked box or a selection tool still makes the call, with false, so that an earlier
    // shape gives way to freehand. If either control is missing, the shape stays untouched.
    if (check && type)
        paint.setBrushShape(check->isChecked() && !selectionTool, type->currentIndex());
}

void connectBrushBarsToPaintState(QToolBar& brushBar, QToolBar& dotBar, CPaintState& paint,
                                  TBrushBarHooks hooks)
{
    // The slots run long after this function has returned, so they hold the hooks through a shared
    // pointer; a reference to the parameter would dangle.
    const auto h = std::make_shared<TBrushBarHooks>(std::move(hooks));
    const auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    QToolBar* brush = &brushBar;
    CPaintState* p = &paint;

    // The dot bar's shape controls mirror these, so the brush bar's pair is
    // the one to read.
    const auto shape = [brush, p, h] {
        writeBrushShape(*brush, *p, h->selectionToolCurrent && h->selectionToolCurrent());
    };
    // Bound to toggled because a click on the dot bar's box reaches this one through setChecked,
    // which emits toggled but not clicked.
    if (auto* box = brushBarStateChild<QCheckBox>(brushBar, "brushShapeCheck"))
        QObject::connect(box, &QCheckBox::toggled, box, shape);
    if (auto* list = brushBarStateChild<QComboBox>(brushBar, "brushTypeCombo"))
        QObject::connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), list, shape);
    // This calls the selectionToolCurrent hook right away, so whatever the hook uses must exist
    // before the bars are connected.
    shape();

    auto* symmetryCheck = brushBarStateChild<QCheckBox>(brushBar, "brushSymmetryCheck");
    auto* symmetryList = brushBarStateChild<QComboBox>(brushBar, "brushSymmetryCombo");
    if (symmetryCheck && symmetryList) {
        const auto presets = brushSymmetryPresets();
        // Always a whole preset record; unchecked is the no-symmetry one,
        // whatever the (then disabled) list shows.
        const auto choose = [p, h, call, presets](int item) {
            // A list without a selection reports -1, which onBrushSymmetry and
            // onBrushSymmetryIndex pass on; it leaves the ruler unchanged.
            if (item < 0 || item >= int(presets.size()))
                return;
            p->brushSymmetry = presets[std::size_t(item)];
            call(h->symmetryChanged);
        };
        const auto onBrushSymmetry = [choose, symmetryList](bool on) {
            choose(on ? symmetryList->currentIndex() : kNoSymmetry);
        };
        const auto onBrushSymmetryIndex = [choose](int item) {
            if (item < kNoSymmetry)
                choose(item);
        };
        QObject::connect(symmetryCheck, &QCheckBox::clicked, symmetryCheck, onBrushSymmetry);
        QObject::connect(symmetryList, QOverload<int>::of(&QComboBox::currentIndexChanged),
                         symmetryList, onBrushSymmetryIndex);
        // The first value is stored directly and symmetryChanged does not run for it; the dot
        // options below are likewise stored without dotBrushChanged.
        const int item = symmetryCheck->isChecked() ? symmetryList->currentIndex() : kNoSymmetry;
        p->brushSymmetry = presets[std::size_t(item >= 0 && item < kNoSymmetry ? item : kNoSymmetry)];
    }

    if (auto* aa = brushBarStateChild<QCheckBox>(brushBar, "brushAACheck")) {
        const auto write = [p](bool on) { p->brushAA = on; };
        QObject::connect(aa, &QCheckBox::toggled, aa, write);
        write(aa->isChecked());
    }
    if (auto* level = brushBarStateChild<QComboBox>(brushBar, "brushCorrectionCombo")) {
        // No selection (-1) counts as item 0. The list's texts come from sliderToValue as well, so
        // the stored level is the number the user sees.
        const auto write = [p](int i) { p->brushCorrection = sliderToValue(std::max(i, 0)); };
        QObject::connect(level, QOverload<int>::of(&QComboBox::currentIndexChanged), level, write);
        write(level->currentIndex());
    }
    if (auto* zero = brushBarStateChild<QCheckBox>(brushBar, "brushBothZeroCheck")) {
        const auto write = [p](bool on) { p->brushBothZero = on; };
        QObject::connect(zero, &QCheckBox::toggled, zero, write);
        write(zero->isChecked());
    }

    auto* size = brushBarStateChild<QComboBox>(dotBar, "dotPxCombo");
    auto* alpha = brushBarStateChild<QSlider>(dotBar, "dotAlphaSlider");
    auto* dotAA = brushBarStateChild<QCheckBox>(dotBar, "dotAACheck");
    if (size && alpha && dotAA) {
        // The three controls write the dot pen's options together.
        const auto onBarDotPxChange = [p, h, call, size, alpha, dotAA](int) {
            // The values are read from the controls and the signal's argument is ignored, which
            // lets one body serve both an item index and a slider value.
            p->setDotPenOptions(size->currentIndex(), alpha->value(), dotAA->isChecked());
            call(h->dotBrushChanged);
        };
        const auto onBarDotAlphaChange = onBarDotPxChange;
        const auto onBarDotAAChange = [onBarDotPxChange](bool) { onBarDotPxChange(0); };
        QObject::connect(size, QOverload<int>::of(&QComboBox::currentIndexChanged), size, onBarDotPxChange);
        QObject::connect(alpha, &QSlider::valueChanged, alpha, onBarDotAlphaChange);
        QObject::connect(dotAA, &QCheckBox::toggled, dotAA, onBarDotAAChange);
        p->setDotPenOptions(size->currentIndex(), alpha->value(), dotAA->isChecked());
    }
}

void applyBrushOptionBars(QToolBar& brushBar, QToolBar& dotBar, const CPaintState& paint,
                          bool selectionTool)
{
    showShape(brushBar, dotBar, paint, selectionTool);
    showSymmetry(brushBar, paint);
    brushBarStateShowCheck(brushBarStateChild<QCheckBox>(brushBar, "brushAACheck"), paint.brushAA);
    // A level between two list items is shown as an item but stays unrounded in the paint state,
    // since the blocked signal cannot store the item's level over it.
    brushBarStateShowIndex(brushBarStateChild<QComboBox>(brushBar, "brushCorrectionCombo"),
              valueToSlider(paint.brushCorrection), true);
    brushBarStateShowCheck(brushBarStateChild<QCheckBox>(brushBar, "brushBothZeroCheck"), paint.brushBothZero);
    showDot(dotBar, paint);
}

} // namespace vemo
