/*
 * Builds the three region bars and ties their controls to the fields the tools read. The controls
 * they have in common are found by a name made of the bar's prefix and a role, so one set of
 * helpers serves all three through a TRegionFields of pointers. Changes flow from a control's
 * signal into its field; applyRegionBars goes the other way and has to keep signals quiet, or
 * showing a value would write it back. The bars have to be filled before they are connected or
 * applied, since a control that is not found is skipped.
 */
#include "ui/panels/tool_options/region_option_bars.h"

#include "brush/paint_state.h"
#include "commands/tool_commits.h"
#include "core/ui_language.h"
#include "ui/app/settings_io.h"
#include "ui/panels/tool_options/bar_controls.h"
#include "ui/texts/general_texts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <string>

namespace vemo {

namespace {

// The unit after the expansion, as the bars show it in every language.
const char* const kRegionOptionBarsPixelUnit = "pixel";
// The list runs from -3 to 3, so an item's index is its pixel count plus 3. Building, storing and
// showing the expansion all use this one offset.
constexpr int kExpandZero = 3; // the expansion list's item for 0

// The controls the three bars share, named prefix + role.
struct TRegionFields {
    const char* prefix;
    // The pointers lead into the targets, and handlers keep copies of this struct, so the targets
    // must live as long as the connections.
    int* reference;
    int* threshold;
    bool* antialias;
    int* extend;
    int* leakSize;
    TStoredGapClosing* gap;
};

std::string nameOf(const char* prefix, const char* role)
{
    return std::string(prefix) + role;
}

// The joined name is a temporary that lives until barChild returns, so its c_str() is valid for
// the search but must not be kept. Callers test the result for null.
template <typename T>
T* control(const QToolBar& bar, const char* prefix, const char* role)
{
    return barChild<T>(bar, nameOf(prefix, role).c_str());
}

QStringList referenceItems() { return {generalTexts(25), generalTexts(26)}; }

QStringList expandItems()
{
    QStringList items;
    for (int i = -kExpandZero; i <= kExpandZero; ++i)
        items << QString::number(i);
    return items;
}

QStringList gapItems()
{
    QStringList items;
    // The QString constructor repeats the character i times, giving "+" at index 0 up to "+++++"
    // at index 4; the index is what is stored as the level.
    for (int i = 1; i <= 5; ++i)
        items << QString(i, QLatin1Char('+'));
    return items;
}

void addReference(QToolBar& bar, const char* prefix)
{
    bar.addWidget(barLabel(generalTexts(24)));
    bar.addWidget(barCombo(nameOf(prefix, "RefCombo").c_str(), referenceItems()));
    bar.addSeparator();
}

void addTolerance(QToolBar& bar, const char* prefix)
{
    bar.addWidget(barLabel(generalTexts(162)));
    bar.addWidget(barSlider(nameOf(prefix, "ThreSlider").c_str(), 1, 254, 1));
    // The text has to match the slider's starting value by hand, because the label follows the
    // slider only once connectRegionBars has run.
    bar.addWidget(barLabel(QStringLiteral("1"), nameOf(prefix, "ThreLabel").c_str()));
    bar.addSeparator();
}

void addAntialias(QToolBar& bar, const char* prefix)
{
    QCheckBox* aa = barCheck(nameOf(prefix, "AACheck").c_str(), generalTexts(20), false);
    aa->setChecked(true);
    bar.addWidget(aa);
    bar.addSeparator();
}

void addExpand(QToolBar& bar, const char* prefix)
{
    bar.addWidget(barLabel(generalTexts(27)));
    QComboBox* extend = barCombo(nameOf(prefix, "ExtendCombo").c_str(), expandItems());
    extend->setCurrentIndex(kExpandZero);
    bar.addWidget(extend);
    bar.addWidget(barLabel(QLatin1String(kRegionOptionBarsPixelUnit)));
    bar.addSeparator();
}

void regionOptionBarsAddGap(QToolBar& bar, const char* prefix)
{
    bar.addWidget(barCheck(nameOf(prefix, "LeakCheck").c_str(), generalTexts(160), true));
    QComboBox* gap = barCombo(nameOf(prefix, "LeakCombo").c_str(), gapItems());
    gap->setFocusPolicy(Qt::StrongFocus);
    gap->setCurrentIndex(1);
    bar.addWidget(gap);
}

// Both gap signals end here, and both controls are read again whichever of them changed. The level
// is stored even while the box is off, so switching it on later brings back the same choice. With
// the box checked and "+++" chosen, enabled is true, level is 2 and leakSize is what leakSizeFor
// gives for that pair. If either control is missing, nothing is written.
void writeGap(const QToolBar& bar, const TRegionFields& f)
{
    auto* check = control<QCheckBox>(bar, f.prefix, "LeakCheck");
    auto* list = control<QComboBox>(bar, f.prefix, "LeakCombo");
    if (!check || !list)
        return;
    list->setEnabled(check->isChecked());
    f.gap->enabled = check->isChecked();
    f.gap->level = list->currentIndex();
    *f.leakSize = CPaintState::leakSizeFor(f.gap->enabled, f.gap->level);
}

// A bar's tolerance slider: the value kept and shown beside it.
std::function<void(int)> toleranceChange(QToolBar& bar, const TRegionFields& f)
{
    auto* label = control<QLabel>(bar, f.prefix, "ThreLabel");
    return [f, label](int value) {
        *f.threshold = value;
        if (label)
            label->setText(QString::number(value));
    };
}

// A bar's gap check box: the gap list usable with it, the gap kept.
std::function<void(bool)> leakChanged(QToolBar& bar, const TRegionFields& f)
{
    QToolBar* at = &bar;
    return [f, at](bool) { writeGap(*at, f); };
}

// Unlike activated, currentIndexChanged also fires when code sets the index, as valueChanged and
// toggled do for their values, so code that shows stored values has to block signals. Connecting
// alone copies nothing; a field is written when its control changes.
void regionOptionBarsConnectShared(QToolBar& bar, const TRegionFields& f,
                                   const std::function<void(int)>& onToleranceChange,
                                   const std::function<void(bool)>& onLeakChanged)
{
    if (auto* ref = control<QComboBox>(bar, f.prefix, "RefCombo"))
        QObject::connect(ref, qOverload<int>(&QComboBox::currentIndexChanged),
                         [f](int index) { *f.reference = index; });
    if (auto* slider = control<QSlider>(bar, f.prefix, "ThreSlider"))
        QObject::connect(slider, &QSlider::valueChanged, onToleranceChange);
    if (auto* aa = control<QCheckBox>(bar, f.prefix, "AACheck"))
        QObject::connect(aa, &QCheckBox::toggled, [f](bool on) { *f.antialias = on; });
    // Item 0, "-3", stores -3 and item 5, "2", stores 2.
    if (auto* extend = control<QComboBox>(bar, f.prefix, "ExtendCombo"))
        QObject::connect(extend, qOverload<int>(&QComboBox::currentIndexChanged),
                         [f](int index) { *f.extend = index - kExpandZero; });
    QToolBar* at = &bar;
    if (auto* check = control<QCheckBox>(bar, f.prefix, "LeakCheck"))
        QObject::connect(check, &QCheckBox::toggled, onLeakChanged);
    if (auto* list = control<QComboBox>(bar, f.prefix, "LeakCombo"))
        QObject::connect(list, qOverload<int>(&QComboBox::currentIndexChanged),
                         [f, at](int) { writeGap(*at, f); });
}

void showSlider(QSlider* slider, QLabel* label, int value, const QString& text)
{
    // The slider can hold only values in its range, so the target is clamped before it is
    // compared; a tolerance of 0 counts as already shown when the slider stands at 1.
    if (!slider || slider->value() == std::clamp(value, slider->minimum(), slider->maximum()))
        return;
    // With signals blocked, the handler that updates the label does not run, so the text is set
    // here.
    const QSignalBlocker block(slider);
    slider->setValue(value);
    if (label)
        label->setText(text);
}

void regionOptionBarsShowShared(QToolBar& bar, const TRegionFields& f)
{
    showIndex(control<QComboBox>(bar, f.prefix, "RefCombo"), *f.reference);
    showSlider(control<QSlider>(bar, f.prefix, "ThreSlider"),
               control<QLabel>(bar, f.prefix, "ThreLabel"), *f.threshold,
               QString::number(*f.threshold));
    showCheck(control<QCheckBox>(bar, f.prefix, "AACheck"), *f.antialias);
    // The reverse of the handler's step: a stored -2 selects item 1.
    showIndex(control<QComboBox>(bar, f.prefix, "ExtendCombo"), *f.extend + kExpandZero);
    showCheck(control<QCheckBox>(bar, f.prefix, "LeakCheck"), f.gap->enabled);
    auto* list = control<QComboBox>(bar, f.prefix, "LeakCombo");
    showIndex(list, f.gap->level);
    // Showing the check box does not reach writeGap, so the list is enabled or disabled here.
    if (list)
        list->setEnabled(f.gap->enabled);
}

struct TRegionSet {
    TRegionFields fillLasso, bucket, wand;
};

// Follows the member order of TRegionFields. Several members are int pointers, so two swapped
// entries would still compile and tie a control to the wrong field. The bucket's reference sits in
// its TBucketChoice, while its other tool fields are in the paint state. None of the three
// pointers is tested here; callers do that first.
TRegionSet fieldsOf(const TRegionBarTargets& t)
{
    CPaintState& p = *t.paint;
    TStoredSettings& s = *t.stored;
    return {
        {"fillLasso", &p.fillLassoMode1, &p.fillLassoThreshold, &p.fillLassoOption2,
         &p.fillLassoExtend, &p.fillLassoLeakSize, &s.fillLassoGap},
        {"bucket", &t.bucket->reference, &p.bucketThreshold, &p.bucketAA, &p.bucketExtend,
         &p.bucketLeakSize, &s.bucketGap},
        {"wand", &p.wandMode, &p.wandThreshold, &p.wandAA, &p.wandExtend, &p.wandLeakSize,
         &s.wandGap},
    };
}

// The fill lasso's controls that only the closed-area fill reads.
const char* const kClosedAreaGroup[] = {"fillLassoAreaCombo",    "fillLassoRefCombo",
                                        "fillLassoThreSlider",   "fillLassoExtendCombo",
                                        "fillLassoNarrowCheck",  "fillLassoLeakCheck",
                                        "fillLassoLeakCombo"};

// Switches the whole group with one flag, searching for plain QWidget because it mixes boxes,
// lists and a slider. The loop also sets the gap list, so the correction after it has to come
// last: with on true and the gap box unchecked, the list is enabled by the loop and disabled again
// below. Anti-aliasing and opacity are outside the group and stay usable.
void enableClosedAreaGroup(QToolBar& bar, bool on)
{
    for (const char* name : kClosedAreaGroup)
        if (QWidget* w = barChild<QWidget>(bar, name))
            w->setEnabled(on);
    // Inside the group the gap list still follows its box.
    auto* check = barChild<QCheckBox>(bar, "fillLassoLeakCheck");
    if (auto* list = barChild<QComboBox>(bar, "fillLassoLeakCombo"))
        list->setEnabled(on && check && check->isChecked());
}

} // namespace

void fillFillLassoBar(QToolBar& bar)
{
    const char* p = "fillLasso";
    bar.addWidget(barCheck("fillLassoClosedCheck", generalTexts(211), false));
    bar.addWidget(barCombo("fillLassoAreaCombo", {generalTexts(212), generalTexts(213),
                                                  generalTexts(214), generalTexts(215)}));
    bar.addSeparator();
    addReference(bar, p);
    addTolerance(bar, p);
    addAntialias(bar, p);
    addExpand(bar, p);
    bar.addWidget(barLabel(generalTexts(23)));
    bar.addWidget(barSlider("fillLassoAlphaSlider", 3, 255, 255));
    bar.addWidget(barLabel(QStringLiteral("100%"), "fillLassoAlphaLabel"));
    bar.addSeparator();
    QCheckBox* narrow = barCheck("fillLassoNarrowCheck", generalTexts(219), false);
    narrow->setChecked(true);
    bar.addWidget(narrow);
    bar.addSeparator();
    regionOptionBarsAddGap(bar, p);
    // An empty widget that can grow, so it takes up the spare width at the end of the bar.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    bar.addWidget(spacer);
}

void fillBucketBar(QToolBar& bar)
{
    const char* p = "bucket";
    addReference(bar, p);
    addTolerance(bar, p);
    bar.addWidget(barCheck("bucketEraseCheck", generalTexts(165), false));
    bar.addSeparator();
    addAntialias(bar, p);
    addExpand(bar, p);
    regionOptionBarsAddGap(bar, p);
}

void fillWandBar(QToolBar& bar)
{
    const char* p = "wand";
    addReference(bar, p);
    addTolerance(bar, p);
    addAntialias(bar, p);
    addExpand(bar, p);
    regionOptionBarsAddGap(bar, p);
    bar.addSeparator();
    bar.addWidget(barButton("wandDeselectButton", generalTexts(122)));
}

// Ties the shared controls bar by bar, then those that only one bar has. Run it once per set of
// bars, since a second run would add the handlers again.
void connectRegionBars(QToolBar& fillLasso, QToolBar& bucket, QToolBar& wand,
                       const TRegionBarTargets& targets, std::function<void()> deselect)
{
    if (!targets.paint || !targets.stored || !targets.bucket)
        return;
    const TRegionSet f = fieldsOf(targets);
    const auto onBarFillLassoToleranceChange = toleranceChange(fillLasso, f.fillLasso);
    const auto onBarBucketToleranceChange = toleranceChange(bucket, f.bucket);
    const auto onBarWandToleranceChange = toleranceChange(wand, f.wand);
    const auto onFillLassoLeakChanged = leakChanged(fillLasso, f.fillLasso);
    const auto onBucketLeakChanged = leakChanged(bucket, f.bucket);
    const auto onWandLeakChanged = leakChanged(wand, f.wand);
    regionOptionBarsConnectShared(fillLasso, f.fillLasso, onBarFillLassoToleranceChange,
                                  onFillLassoLeakChanged);
    regionOptionBarsConnectShared(bucket, f.bucket, onBarBucketToleranceChange, onBucketLeakChanged);
    regionOptionBarsConnectShared(wand, f.wand, onBarWandToleranceChange, onWandLeakChanged);

    CPaintState* paint = targets.paint;
    QToolBar* lasso = &fillLasso;
    if (auto* closed = barChild<QCheckBox>(fillLasso, "fillLassoClosedCheck"))
        QObject::connect(closed, &QCheckBox::toggled, [paint, lasso](bool on) {
            paint->fillLassoOption1 = on;
            enableClosedAreaGroup(*lasso, on);
        });
    if (auto* area = barChild<QComboBox>(fillLasso, "fillLassoAreaCombo"))
        QObject::connect(area, qOverload<int>(&QComboBox::currentIndexChanged),
                         [paint](int index) { paint->fillLassoMode2 = index; });
    auto* alphaLabel = barChild<QLabel>(fillLasso, "fillLassoAlphaLabel");
    const auto onBarFillLassoAlphaChange = [paint, alphaLabel](int value) {
        paint->fillLassoOpacity = value;
        if (alphaLabel)
            alphaLabel->setText(UiLanguage::alphaPercentText(value));
    };
    if (auto* alpha = barChild<QSlider>(fillLasso, "fillLassoAlphaSlider"))
        QObject::connect(alpha, &QSlider::valueChanged, onBarFillLassoAlphaChange);
    if (auto* narrow = barChild<QCheckBox>(fillLasso, "fillLassoNarrowCheck"))
        QObject::connect(narrow, &QCheckBox::toggled,
                         [paint](bool on) { paint->fillLassoNarrow = on; });
    TBucketChoice* choice = targets.bucket;
    if (auto* erase = barChild<QCheckBox>(bucket, "bucketEraseCheck"))
        QObject::connect(erase, &QCheckBox::toggled, [choice](bool on) { choice->erase = on; });
    // Runs on the press, not on the release; an empty deselect is allowed and does nothing.
    if (auto* button = barChild<QPushButton>(wand, "wandDeselectButton"))
        QObject::connect(button, &QPushButton::pressed, [deselect = std::move(deselect)] {
            if (deselect)
                deselect();
        });
}

void applyRegionBars(QToolBar& fillLasso, QToolBar& bucket, QToolBar& wand,
                     const TRegionBarTargets& targets)
{
    // fieldsOf dereferences all three, so a missing target leaves the bars as they were.
    if (!targets.paint || !targets.stored || !targets.bucket)
        return;
    const TRegionSet f = fieldsOf(targets);
    regionOptionBarsShowShared(fillLasso, f.fillLasso);
    regionOptionBarsShowShared(bucket, f.bucket);
    regionOptionBarsShowShared(wand, f.wand);
    const CPaintState& paint = *targets.paint;
    showCheck(barChild<QCheckBox>(fillLasso, "fillLassoClosedCheck"), paint.fillLassoOption1);
    showIndex(barChild<QComboBox>(fillLasso, "fillLassoAreaCombo"), paint.fillLassoMode2);
    showSlider(barChild<QSlider>(fillLasso, "fillLassoAlphaSlider"),
               barChild<QLabel>(fillLasso, "fillLassoAlphaLabel"), paint.fillLassoOpacity,
               UiLanguage::alphaPercentText(paint.fillLassoOpacity));
    showCheck(barChild<QCheckBox>(fillLasso, "fillLassoNarrowCheck"), paint.fillLassoNarrow);
    showCheck(barChild<QCheckBox>(bucket, "bucketEraseCheck"), targets.bucket->erase);
    // Has to come after regionOptionBarsShowShared, which enables the gap list by its box alone.
    // With "Closed Area" off and the gap box checked, that call leaves the list usable and this
    // one disables it.
    enableClosedAreaGroup(fillLasso, paint.fillLassoOption1);
}

} // namespace vemo
