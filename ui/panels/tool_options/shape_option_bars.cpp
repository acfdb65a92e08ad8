/*
 * Builds the fill, selection, selection-pen and text bars, ties their controls to the paint state
 * and kept settings, and shows those fields back on the controls. The fill functions give the
 * controls object names, and the later steps look them up by name, skipping one that is not found.
 * The order matters: a bar is filled, then connectShapeBars copies its starting values into the
 * fields, then stored settings may be read and applyShapeBars shows them. Connecting after the
 * settings were read would overwrite them with the bar's starting values. The connections keep raw
 * pointers to the bars and fields, so both must stay alive while the controls do.
 */
#include "ui/panels/tool_options/shape_option_bars.h"

#include "brush/paint_state.h"
#include "core/ui_language.h"
#include "ui/app/settings_io.h"
#include "ui/panels/tool_options/bar_controls.h"
#include "ui/panels/tool_options/brush_option_bars.h"
#include "ui/panels/tool_options/round_corner_combo.h"
#include "ui/texts/general_texts.h"
#include "ui/widgets/icon_manager.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>

#include <iterator>

namespace vemo {

namespace {

// The controls the fill and selection bars share, by their names.
struct TShapeNames {
    const char* shape;
    const char* round;
    const char* roundList;
    const char* centre;
    const char* ratio;
    const char* icons; // the shape icons' path, before "", "_ellipse", "_polygon"
};

// The entries are matched to the struct's members by position. Two swapped strings still compile,
// but would tie a box to the other box's field.
const TShapeNames kFillNames = {"fillShapeCombo",      "fillRoundCheck",     "fillRoundCombo",
                                "fillFromCenterCheck", "fillConstrainCheck", ":/images/tool_fill"};
const TShapeNames kSelectNames = {"selectShapeCombo",  "selectRoundCheck",
                                  "selectRoundCombo",  "selectCenterCheck",
                                  "selectRatioCheck",  ":/images/tool_select"};

// The fields one bar's shared controls write.
struct TShapeFields {
    // These point into the paint state itself. connectShared hands the pointers on to long-lived
    // signal handlers, so they must not point at temporaries.
    bool* antialias;
    bool* rounded;
    // A fraction, while the list shows whole percent: 0.25 here appears as 25 on the bar.
    double* cornerRate;
    bool* fromCentre;
    bool* square;
};

// The selection operations' actions, in the order of their numbers.
const char* const kOperationNames[] = {"selectNewAction", "selectAddAction", "selectSubAction",
                                       "selectAndAction"};
// Read with the same index as kOperationNames and kOperationTips, so an operation must be added at
// the same place in the three tables.
const char* const kOperationIcons[] = {":/images/select_new", ":/images/select_add",
                                       ":/images/select_sub", ":/images/select_and"};
const int kOperationTips[] = {221, 222, 223, 224};

// The selection bar's transform buttons and the kind each starts.
const struct {
    const char* name;
    int text;
    // The number handed to the transform hook. It is not the row's position: the second row starts
    // kind 2 and the third kind 1, so the loop index cannot stand in for it.
    int kind;
} kTransformButtons[] = {
    {"selectTransformButton", 190, 0},
    {"selectFreeButton", 191, 2},
    {"selectMeshButton", 192, 1},
};

// One past the last item of the symmetry list. The preset table must therefore hold one entry more
// than the list shows, and that last entry means no symmetry.
constexpr int kNoSymmetryPreset = kShapeSymmetryItemCount;

// The order of the items fixes the shape numbers, since the list's index goes straight to the
// chosen-shape hooks and is compared with the kShapeList constants.
QComboBox* shapeList(const TShapeNames& names)
{
    auto* list = barCombo(names.shape, {});
    const QString base = QLatin1String(names.icons);
    // Adding the first item moves the list's index from -1 to 0. The list is connected later, so
    // no shape is reported as chosen while the bar is being built.
    list->addItem(loadThemedIcon(base), generalTexts(34));
    list->addItem(loadThemedIcon(base + QStringLiteral("_ellipse")), generalTexts(35));
    list->addItem(loadThemedIcon(base + QStringLiteral("_polygon")), generalTexts(36));
    return list;
}

// For options that are on by default: connectBox later copies this checked state into the field,
// so the field starts true without a second default elsewhere.
QCheckBox* checkedBox(const char* name, int text)
{
    QCheckBox* box = barCheck(name, generalTexts(text), false);
    box->setChecked(true);
    return box;
}

QCheckBox* gridSnapBox(const char* name)
{
    QCheckBox* box = barCheck(name, generalTexts(123), false);
    box->setEnabled(false);
    return box;
}

// The sign after the list is a label of its own, so the list's text stays a bare number for
// roundCornerRate to read.
void addCorners(QToolBar& bar, const TShapeNames& names)
{
    bar.addWidget(barCheck(names.round, generalTexts(22), false));
    bar.addWidget(makeRoundCornerCombo(names.roundList));
    bar.addWidget(barLabel(QStringLiteral("%")));
}

void addCentreAndRatio(QToolBar& bar, const TShapeNames& names)
{
    bar.addWidget(barCheck(names.centre, generalTexts(85), false));
    bar.addWidget(barCheck(names.ratio, generalTexts(86), false));
}

// The box writes its field now and at each change: the bar starts its tool
// as it shows, and kept settings are shown on it later.
void connectBox(QToolBar& bar, const char* name, bool* field)
{
    if (auto* box = barChild<QCheckBox>(bar, name)) {
        *field = box->isChecked();
        // toggled also fires when code changes the check, not just on a click. Code that merely
        // shows a value must therefore block the signal or accept the write.
        QObject::connect(box, &QCheckBox::toggled, [field](bool on) { *field = on; });
    }
}

// Ties the four boxes and the corner list to one bar's fields. The names and the fields must
// belong to the same tool, or one bar would steer the other's options.
void connectShared(QToolBar& bar, const TShapeNames& names, const char* aaName,
                   const TShapeFields& f)
{
    const std::pair<const char*, bool*> boxes[] = {
        {aaName, f.antialias}, {names.round, f.rounded}, {names.centre, f.fromCentre},
        {names.ratio, f.square}};
    for (const auto& [name, field] : boxes)
        connectBox(bar, name, field);
    if (auto* list = barChild<QComboBox>(bar, names.roundList)) {
        // Callers pass a temporary TShapeFields that is gone after the call, so the handler below
        // captures this copied pointer and not the struct.
        double* rate = f.cornerRate;
        *rate = roundCornerRate(*list);
        // The list can be edited, so this follows the text and not the index: a typed percentage
        // reaches the field just as a picked one does.
        QObject::connect(list, &QComboBox::currentTextChanged,
                         [rate](const QString& text) { *rate = roundCornerRate(text); });
    }
}

// The reverse of connectShared, with the fields only read here. They come as writable pointers
// because both directions share the one struct.
void showShared(QToolBar& bar, const TShapeNames& names, const char* aaName,
                const TShapeFields& f)
{
    showCheck(barChild<QCheckBox>(bar, aaName), *f.antialias);
    showCheck(barChild<QCheckBox>(bar, names.round), *f.rounded);
    showCheck(barChild<QCheckBox>(bar, names.centre), *f.fromCentre);
    showCheck(barChild<QCheckBox>(bar, names.ratio), *f.square);
    if (auto* list = barChild<QComboBox>(bar, names.roundList)) {
        // The text is rounded to whole percent, so 0.125 shows as 13. Unblocked, the text change
        // would run the handler from connectShared and could put the rounded figure over the finer
        // value.
        const QSignalBlocker block(list);
        // Rounding also hides binary fractions: 0.29 * 100 comes out just under 29, which plain
        // truncation would show as 28.
        list->setEditText(QString::number(qRound(*f.cornerRate * 100.0)));
    }
}

TShapeFields fillFields(CPaintState& p)
{
    // By position: fillScale is the corner rate, fillOption1 draws from the centre and fillOption2
    // constrains the proportions.
    return {&p.fillAA, &p.fillRoundCorner, &p.fillScale, &p.fillOption1, &p.fillOption2};
}

// The selection's rounded-corner box is the paint state's third selection
// option, as the fill's "RoundCorner" has its own field.
TShapeFields selectFields(CPaintState& p)
{
    return {&p.selectAA, &p.selectOption3, &p.selectScale, &p.selectOption1, &p.selectOption2};
}

// Unlike connectBox this reports later changes only. The shape the list starts with is not passed
// to the hook.
void connectShapeList(QToolBar& bar, const char* name, std::function<void(int)> chosen)
{
    if (auto* list = barChild<QComboBox>(bar, name))
        QObject::connect(list, qOverload<int>(&QComboBox::currentIndexChanged),
                         [chosen = std::move(chosen)](int index) {
                             // Calling an empty std::function throws, so a hook left unset is
                             // skipped here.
                             if (chosen)
                                 chosen(index);
                         });
}

// Works out the preset from the box and the list together, so it can be run after a change to
// either one. If one of the two is not found, the paint state keeps its preset.
void writeSymmetry(const QToolBar& bar, CPaintState& paint)
{
    auto* box = barChild<QCheckBox>(bar, "shapeSymmetryCheck");
    auto* list = barChild<QComboBox>(bar, "shapeSymmetryCombo");
    if (!box || !list)
        return;
    // The list can be used only while symmetry is on. Its chosen item is kept while it is
    // disabled, and ticking the box again brings that preset back.
    list->setEnabled(box->isChecked());
    const int preset = box->isChecked() ? list->currentIndex() : kNoSymmetryPreset;
    // An unchecked box gives kNoSymmetryPreset. A checked box over a list with nothing chosen
    // gives index -1, which the range test also turns into the no-symmetry entry instead of
    // reading before the table.
    paint.shapeSymmetry = shapeSymmetryPresets()[std::size_t(
        preset >= 0 && preset <= kNoSymmetryPreset ? preset : kNoSymmetryPreset)];
}

void connectSymmetry(QToolBar& fill, CPaintState& paint, std::function<void()> changed)
{
    QToolBar* bar = &fill;
    CPaintState* state = &paint;
    // The box and the list both write the whole preset from the two.
    const auto onShapeSymmetry = [bar, state, changed = std::move(changed)](bool) {
        // The preset is stored before the hook runs, so a redraw started by the hook reads the new
        // symmetry.
        writeSymmetry(*bar, *state);
        if (changed)
            changed();
    };
    // Adapts the list's int signal to the box's handler. Both arguments are ignored, as
    // writeSymmetry reads the controls itself.
    const auto onShapeSymmetryIndex = [onShapeSymmetry](int) { onShapeSymmetry(true); };
    if (auto* box = barChild<QCheckBox>(fill, "shapeSymmetryCheck"))
        QObject::connect(box, &QCheckBox::clicked, onShapeSymmetry);
    if (auto* list = barChild<QComboBox>(fill, "shapeSymmetryCombo"))
        QObject::connect(list, qOverload<int>(&QComboBox::currentIndexChanged), onShapeSymmetryIndex);
}

// Sets every operation's check and not just the chosen one's, which makes the actions exclusive
// without an action group. A number outside 0 to 3 leaves them all unchecked.
void onSelectOp(QToolBar& bar, int op)
{
    for (int i = 0; i < int(std::size(kOperationNames)); ++i)
        if (auto* action = barChild<QAction>(bar, kOperationNames[i])) {
            const QSignalBlocker block(action);
            action->setChecked(i == op);
        }
}

// The operation checked on the bar and kept for the selection tools.
void chooseOperation(QToolBar& bar, CPaintState& paint, int op)
{
    // Clicking a checkable action flips it before triggered fires, so clicking the checked Add
    // would leave it unchecked. This call checks it again.
    onSelectOp(bar, op);
    paint.selectOperation = op;
}

void onSelectNew(QToolBar& bar, CPaintState& paint) { chooseOperation(bar, paint, 0); }
void onSelectAdd(QToolBar& bar, CPaintState& paint) { chooseOperation(bar, paint, 1); }
void onSelectSub(QToolBar& bar, CPaintState& paint) { chooseOperation(bar, paint, 2); }
void onSelectAnd(QToolBar& bar, CPaintState& paint) { chooseOperation(bar, paint, 3); }

void connectOperations(QToolBar& select, CPaintState& paint)
{
    QToolBar* bar = &select;
    CPaintState* state = &paint;
    using TOperationRun = void (*)(QToolBar&, CPaintState&);
    // Must stand in the order of kOperationNames. The assertion below compares the counts and
    // cannot notice two swapped handlers.
    const TOperationRun runs[] = {onSelectNew, onSelectAdd, onSelectSub, onSelectAnd};
    static_assert(std::size(runs) == std::size(kOperationNames));
    for (int i = 0; i < int(std::size(kOperationNames)); ++i)
        if (auto* action = barChild<QAction>(select, kOperationNames[i])) {
            const TOperationRun run = runs[i];
            // triggered comes from the user's action and not from setChecked, so the checks set by
            // onSelectOp do not lead back here.
            QObject::connect(action, &QAction::triggered, [bar, state, run] { run(*bar, *state); });
        }
}

// Runs the hook as the mouse button goes down, without waiting for its release over the button.
void connectPress(QToolBar& bar, const char* name, std::function<void()> run)
{
    if (auto* button = barChild<QPushButton>(bar, name))
        QObject::connect(button, &QPushButton::pressed, [run = std::move(run)] {
            if (run)
                run();
        });
}

} // namespace

void fillFillBar(QToolBar& bar)
{
    bar.addWidget(shapeList(kFillNames));
    bar.addSeparator();
    bar.addWidget(gridSnapBox("fillGridSnapCheck"));
    bar.addSeparator();
    bar.addWidget(barCheck("shapeSymmetryCheck", generalTexts(kGeneralTextSymmetry), true));
    // Only the first items of the brush's symmetry list are taken. Their indexes are used directly
    // on the shape preset table, so the two must agree in order.
    QComboBox* symmetry = barCombo("shapeSymmetryCombo",
                                   brushSymmetryItems().mid(0, kShapeSymmetryItemCount), 20);
    // Matches the unchecked box beside it. From the connection on, writeSymmetry keeps the two in
    // step.
    symmetry->setEnabled(false);
    bar.addWidget(symmetry);
    bar.addSeparator();
    bar.addWidget(checkedBox("fillAACheck", 20));
    bar.addSeparator();
    addCorners(bar, kFillNames);
    bar.addSeparator();
    addCentreAndRatio(bar, kFillNames);
    bar.addSeparator();
    bar.addWidget(barLabel(generalTexts(23)));
    // Runs from 3 to 255 and starts at 255, so the fill's opacity cannot be brought down to 0 with
    // the slider.
    bar.addWidget(barSlider("fillAlphaSlider", 3, 255, 255));
    // Written out to match the slider's start at 255, because connecting the slider sets the field
    // but leaves the label until the first change.
    bar.addWidget(barLabel(QStringLiteral("100%"), "fillAlphaLabel"));
    // Takes up the width left over, which keeps the controls before it together at the start of
    // the bar.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    bar.addWidget(spacer);
}

void fillSelectBar(QToolBar& bar)
{
    bar.addWidget(shapeList(kSelectNames));
    bar.addSeparator();
    for (int i = 0; i < int(std::size(kOperationNames)); ++i) {
        // The bar is the action's parent, so it deletes the action and the lookup by name among
        // its children can find it.
        auto* action = new QAction(loadThemedIcon(QLatin1String(kOperationIcons[i])), QString(),
                                   &bar);
        action->setObjectName(QLatin1String(kOperationNames[i]));
        action->setCheckable(true);
        // New starts checked, in step with the operation 0 that connectShapeBars stores.
        action->setChecked(i == 0);
        action->setToolTip(generalTexts(kOperationTips[i]));
        bar.addAction(action);
    }
    // The commands before the shape options, so that a narrow window keeps
    // them on the bar and folds the options away first.
    bar.addSeparator();
    bar.addWidget(barButton("selectDeselectButton", generalTexts(122)));
    for (const auto& b : kTransformButtons)
        bar.addWidget(barButton(b.name, generalTexts(b.text)));
    bar.addSeparator();
    bar.addWidget(gridSnapBox("selectGridSnapCheck"));
    bar.addWidget(checkedBox("selectAACheck", 20));
    bar.addSeparator();
    addCorners(bar, kSelectNames);
    bar.addSeparator();
    addCentreAndRatio(bar, kSelectNames);
}

void fillSelectPenBar(QToolBar& bar)
{
    bar.addWidget(checkedBox("selectPenAACheck", 20));
    bar.addSeparator();
    bar.addWidget(barButton("selectPenDeselectButton", generalTexts(122)));
}

void fillTextBar(QToolBar& bar)
{
    bar.addWidget(checkedBox("textAACheck", 20));
}

// Call it once per set of bars, after they are filled: a second call would add a second set of
// handlers, and a press would then run its hook twice.
void connectShapeBars(QToolBar& fill, QToolBar& select, QToolBar& selectPen, QToolBar& text,
                      CPaintState& paint, TStoredSettings& stored, TShapeBarHooks hooks)
{
    connectShared(fill, kFillNames, "fillAACheck", fillFields(paint));
    connectShared(select, kSelectNames, "selectAACheck", selectFields(paint));
    connectShapeList(fill, kFillNames.shape, std::move(hooks.fillShapeChosen));
    connectShapeList(select, kSelectNames.shape, std::move(hooks.selectShapeChosen));
    connectSymmetry(fill, paint, std::move(hooks.symmetryChanged));
    connectOperations(select, paint);

    // Stores the starting symmetry directly, so symmetryChanged is not called while the bars are
    // being set up.
    writeSymmetry(fill, paint);
    paint.selectOperation = 0;

    CPaintState* state = &paint;
    auto* alphaLabel = barChild<QLabel>(fill, "fillAlphaLabel");
    if (auto* alpha = barChild<QSlider>(fill, "fillAlphaSlider")) {
        // The handler below hears changes only, so the starting value has to be copied here.
        paint.fillOpacity = alpha->value();
        const auto onBarFillAlphaChange = [state, alphaLabel](int value) {
            state->fillOpacity = value;
            if (alphaLabel)
                alphaLabel->setText(UiLanguage::alphaPercentText(value));
        };
        QObject::connect(alpha, &QSlider::valueChanged, onBarFillAlphaChange);
    }

    connectBox(selectPen, "selectPenAACheck", &paint.selectPenAA);
    connectBox(text, "textAACheck", &stored.textAA);
    // Copied and not moved, since the selection pen's button needs the same hook in the next line.
    connectPress(select, "selectDeselectButton", hooks.deselect);
    connectPress(selectPen, "selectPenDeselectButton", hooks.deselect);
    for (const auto& b : kTransformButtons) {
        const int kind = b.kind;
        // The hook needs an argument, so it is wrapped. connectPress then sees a wrapper that is
        // never empty, which is why the hook itself is tested inside.
        connectPress(select, b.name, [transform = hooks.transform, kind] {
            if (transform)
                transform(kind);
        });
    }
}

void applyShapeBars(QToolBar& fill, QToolBar& select, QToolBar& selectPen, QToolBar& text,
                    CPaintState& paint, const TStoredSettings& stored)
{
    showShared(fill, kFillNames, "fillAACheck", fillFields(paint));
    showShared(select, kSelectNames, "selectAACheck", selectFields(paint));
    // The stored operation is shown without going through chooseOperation, so the field is only
    // read.
    onSelectOp(select, paint.selectOperation);
    if (auto* alpha = barChild<QSlider>(fill, "fillAlphaSlider")) {
        // With the signal blocked, the slider's own handler does not run, so the field stays as it
        // is and the label has to be set here as well.
        const QSignalBlocker block(alpha);
        alpha->setValue(paint.fillOpacity);
        if (auto* label = barChild<QLabel>(fill, "fillAlphaLabel"))
            label->setText(UiLanguage::alphaPercentText(alpha->value()));
    }
    showCheck(barChild<QCheckBox>(selectPen, "selectPenAACheck"), paint.selectPenAA);
    showCheck(barChild<QCheckBox>(text, "textAACheck"), stored.textAA);
}

void enableShapeOptions(QToolBar& bar, int shape)
{
    // The bar is recognised by its shape list: one without the fill's list is taken to be the
    // selection bar.
    const TShapeNames& names =
        barChild<QComboBox>(bar, kFillNames.shape) ? kFillNames : kSelectNames;
    const bool lasso = shape == kShapeListLasso;
    // A rectangle (0) gets both groups, an ellipse (1) has sides but no corners, a polygon (2) has
    // corners but no sides, and the lasso (-1) gets neither.
    const bool corners = !lasso && shape != kShapeListEllipse;
    const bool sides = !lasso && shape != kShapeListPolygon;
    const std::pair<const char*, bool> rows[] = {{names.shape, !lasso},
                                                 {names.round, corners},
                                                 {names.roundList, corners},
                                                 {names.centre, sides},
                                                 {names.ratio, sides}};
    for (const auto& [name, on] : rows)
        if (auto* w = barChild<QWidget>(bar, name))
            w->setEnabled(on);
    // The lasso's -1 would clear the list, so it is left showing the last shape while it is
    // disabled.
    if (!lasso)
        showIndex(barChild<QComboBox>(bar, names.shape), shape);
}

} // namespace vemo
