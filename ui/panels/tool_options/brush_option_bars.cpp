/*
 * Fills the brush and dot option bars with their controls and defines what the items of their
 * shape and symmetry lists mean. Texts and presets are built separately and matched by index
 * alone, so symmetryItems must keep the order of symmetryPreset, and kShapeTextIds that of
 * strokeShapeFor. Fill both bars first, then call linkShapeControls, which finds the controls by
 * name and does nothing if one is missing. The signals connected here only keep controls in step
 * with each other; no paint state is written.
 */
#include "ui/panels/tool_options/brush_option_bars.h"

#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "ui/actions/action_texts.h"
#include "ui/panels/tool_options/bar_controls.h"
#include "ui/texts/general_texts.h"
#include "ui/widgets/slider_alpha.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>

#include <algorithm>

namespace vemo {

namespace {

// The shape list's general text ids, in index order.
const int kShapeTextIds[] = {111, 112, 113, 114, 118, 115, 119, 116};
constexpr int kGlobalTextId = 2200; // "(Global)" of the dialog texts
// The unit after the dot size, as the bar shows it in every language.
const char* const kPixelUnit = "pixel";

QString withGlobal(int id)
{
    return generalTexts(id) + QLatin1Char(' ') + actionText(kTextTableDialog, kGlobalTextId);
}

QStringList shapeItems()
{
    QStringList items;
    for (int id : kShapeTextIds)
        items << generalTexts(id);
    return items;
}

QStringList symmetryItems()
{
    const QString rotate = generalTexts(kGeneralTextRotate);
    const QString mirror = generalTexts(kGeneralTextMirror);
    const QString tile = generalTexts(kGeneralTextTile);
    const QString halfDrop = generalTexts(kGeneralTextHalfDrop);
    QStringList items{generalTexts(kGeneralTextBilateral), generalTexts(kGeneralTextVertical)};
    // Gives items 2..9, a plain and a mirrored one for each count: n = 4 lands on items 6 and 7.
    // The tiles follow as 10..12 and the half drops as 13 and 14, fifteen items in all.
    for (int n = 2; n <= 5; ++n) {
        const QString r = rotate + QStringLiteral(" %1").arg(n);
        items << r << r + mirror;
    }
    for (int n = 2; n <= 4; ++n)
        items << tile + QStringLiteral(" %1x%1").arg(n);
    items << QStringLiteral("2x2 ") + halfDrop << QStringLiteral("4x4 ") + halfDrop;
    return items;
}

QStringList stabilizerItems()
{
    QStringList items;
    // The index is what gets stored, by way of the same sliderToValue, so text and stored level
    // cannot drift apart.
    for (int i = 0; i < kStabilizerItemCount; ++i)
        items << QString::number(sliderToValue(i));
    return items;
}

// Preset i of the symmetry lists (the shape list's first ten are the same).
CSymmetryRuler symmetryPreset(int i)
{
    CSymmetryRuler r;
    if (i < 2) {
        r.mode = CSymmetryRuler::kMirror;
        r.mirrorAxis = i;
    } else if (i < 10) {
        r.mode = CSymmetryRuler::kRotational;
        // Two neighbouring items share a sector count and the odd one is mirrored: i = 6 and i = 7
        // both give 4 sectors, with the kaleidoscope on for 7.
        r.sectorCount = i / 2 + 1;
        r.kaleidoscope = i % 2 == 1;
    } else {
        // Items 10..12 give 2, 3 and 4 cells a side. Items 13 and 14 give 2 and 4 with the grid
        // flag set, which is the half drop.
        const int n = i < 13 ? i - 8 : (i == 13 ? 2 : 4);
        r.mode = CSymmetryRuler::kGrid;
        r.setGridCounts(n, n);
        r.setGridFlag(i >= 13);
    }
    return r;
}

template <typename T>
T* child(QToolBar& bar, const char* name)
{
    return bar.findChild<T*>(QLatin1String(name));
}

} // namespace

int strokeShapeFor(bool shapeChecked, int index, bool selectionTool, bool& equalSides)
{
    static const int kShapes[] = {1, 2, 3, 4, 4, 5, 5, 6};
    equalSides = false;
    // Index -1, from a list without a selection, is caught here before it can reach the table. The
    // result 0 means freehand.
    if (!shapeChecked || selectionTool || index < 0 || index >= 8)
        return 0;
    // Items 3 and 4 share shape 4, and items 5 and 6 share shape 5; only this flag separates them.
    // Index 6 returns 5 with equalSides true.
    equalSides = index == 4 || index == 6;
    return kShapes[index];
}

QStringList brushSymmetryItems() { return symmetryItems(); }

std::array<CSymmetryRuler, 16> brushSymmetryPresets()
{
    std::array<CSymmetryRuler, 16> p{};
    // The loop stops before entry 15, which keeps the default ruler and stands for no symmetry.
    for (int i = 0; i < 15; ++i)
        p[std::size_t(i)] = symmetryPreset(i);
    return p;
}

std::array<CSymmetryRuler, 11> shapeSymmetryPresets()
{
    std::array<CSymmetryRuler, 11> p{};
    // Entry 10 stays a default ruler in the same way; the grid presets are left out of this list.
    for (int i = 0; i < 10; ++i)
        p[std::size_t(i)] = symmetryPreset(i);
    return p;
}

void fillBrushBar(QToolBar& bar)
{
    QComboBox* type = barCombo("brushTypeCombo", shapeItems());
    type->setEnabled(false);
    // Fifteen items exceed the ten that Qt shows by default, so 20 lets the whole list open
    // without scrolling.
    QComboBox* symmetry = barCombo("brushSymmetryCombo", symmetryItems(), 20);
    symmetry->setEnabled(false);
    QCheckBox* aa = barCheck("brushAACheck", withGlobal(20), false);
    // Ticked before the bar is connected, so connectBrushBarsToPaintState reads anti-aliasing as
    // on.
    aa->setChecked(true);

    bar.addWidget(barCheck("brushShapeCheck", generalTexts(117), true));
    bar.addWidget(type);
    bar.addSeparator();
    QCheckBox* symmetryCheck = barCheck("brushSymmetryCheck", generalTexts(kGeneralTextSymmetry), true);
    bar.addWidget(symmetryCheck);
    bar.addWidget(symmetry);
    bar.addSeparator();
    bar.addWidget(aa);
    bar.addSeparator();
    bar.addWidget(barLabel(withGlobal(21)));
    bar.addWidget(barCombo("brushCorrectionCombo", stabilizerItems(), 50));
    bar.addSeparator();
    bar.addWidget(barCheck("brushBothZeroCheck", generalTexts(172), false));
    const auto onBrushSymmetry = [symmetry](bool on) { symmetry->setEnabled(on); };
    // Only a user's click enables the list this way. Code that ticks the box with setChecked has
    // to enable the list itself, as brushBarStateShowIndex does.
    QObject::connect(symmetryCheck, &QCheckBox::clicked, symmetry, onBrushSymmetry);
}

void fillDotBar(QToolBar& bar)
{
    QComboBox* type = barCombo("dotTypeCombo", shapeItems());
    type->setEnabled(false);
    // The slider starts at 255 before its signal is connected, so the label needs its matching
    // 100% text from the start.
    QSlider* alpha = barSlider("dotAlphaSlider", 3, 255, 255);
    QLabel* percent = barLabel(QStringLiteral("100%"), "dotAlphaLabel");

    bar.addWidget(barCheck("dotShapeCheck", generalTexts(117), true));
    bar.addWidget(type);
    bar.addSeparator();
    // Item i stands for size i + 1; showDot relies on this when it subtracts 1 from the size.
    bar.addWidget(barCombo("dotPxCombo", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    bar.addWidget(barLabel(QLatin1String(kPixelUnit)));
    bar.addSeparator();
    bar.addWidget(barLabel(generalTexts(23)));
    bar.addWidget(alpha);
    bar.addWidget(percent);
    bar.addSeparator();
    bar.addWidget(barCheck("dotAACheck", generalTexts(20), false));
    const auto onBarDotAlphaChange = [percent](int v) { percent->setText(UiLanguage::alphaPercentText(v)); };
    QObject::connect(alpha, &QSlider::valueChanged, percent, onBarDotAlphaChange);
}

void linkShapeControls(QToolBar& brushBar, QToolBar& dotBar)
{
    auto* brushCheck = child<QCheckBox>(brushBar, "brushShapeCheck");
    auto* dotCheck = child<QCheckBox>(dotBar, "dotShapeCheck");
    auto* brushType = child<QComboBox>(brushBar, "brushTypeCombo");
    auto* dotType = child<QComboBox>(dotBar, "dotTypeCombo");
    if (!brushCheck || !dotCheck || !brushType || !dotType)
        return;
    // Either box sets the other and both lists; setChecked and an equal
    // index emit nothing back, so the mirroring stops after one step.
    const auto onBrushShape = [brushCheck, dotCheck, brushType, dotType](bool on) {
        // For a click on the brush box this line changes nothing; for a click on the dot box it
        // emits the brush box's toggled, and that is how the choice reaches the paint state.
        brushCheck->setChecked(on);
        dotCheck->setChecked(on);
        brushType->setEnabled(on);
        dotType->setEnabled(on);
    };
    const auto onDotShape = onBrushShape;
    const auto onBrushTypeIndex = [dotType](int index) { dotType->setCurrentIndex(index); };
    const auto onDotTypeIndex = [brushType](int index) { brushType->setCurrentIndex(index); };
    QObject::connect(brushCheck, &QCheckBox::clicked, dotCheck, onBrushShape);
    QObject::connect(dotCheck, &QCheckBox::clicked, brushCheck, onDotShape);
    // A new index goes across once: the second list emits its own change and sets the first to the
    // index it already has, which emits nothing.
    QObject::connect(brushType, QOverload<int>::of(&QComboBox::currentIndexChanged), dotType,
                     onBrushTypeIndex);
    QObject::connect(dotType, QOverload<int>::of(&QComboBox::currentIndexChanged), brushType,
                     onDotTypeIndex);
}

} // namespace vemo
