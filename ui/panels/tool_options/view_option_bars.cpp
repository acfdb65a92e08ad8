/*
 * Builds the picker, move, divide, liquify and empty-tool bars, connects the first four to the
 * paint state and the program's hooks, and shows stored values on them. Controls are found by
 * object name, so the names used in filling and in connecting must match. Fill the bars first,
 * then connect them, then apply the stored values: connecting copies the move, divide and
 * liquify-strength controls into the paint state, which would overwrite values read earlier. The
 * handlers hold pointers to the bars and the paint state, which must outlive the connections.
 */
#include "ui/panels/tool_options/view_option_bars.h"

#include "brush/paint_state.h"
#include "ui/panels/tool_options/bar_controls.h"
#include "ui/texts/general_texts.h"
#include "ui/widgets/icon_manager.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>

#include <iterator>

namespace vemo {

namespace {

// The picker's boxes that only the canvas reference reads.
const char* const kCanvasOnlyBoxes[] = {"spoitIgnoreLayerColorCheck", "spoitIgnoreDraftCheck"};

// The rows' order is the order on the bar and also the index into the handlers in connectViewBars:
// left, up, down, right.
const struct {
    const char* name;
    const char* icon;
    int tip;
} kNudges[] = {
    {"moveLeftAction", ":/images/move_left", 174},
    {"moveUpAction", ":/images/move_up", 175},
    {"moveDownAction", ":/images/move_down", 176},
    {"moveRightAction", ":/images/move_right", 177},
};

// The liquify modes, in the order of their numbers.
const struct {
    // A row's position is the mode number that is stored for the liquify brush, so moving a row
    // changes what a stored number selects.
    const char* icon;
    int tip;
} kLiquifyModes[] = {
    {":/images/tool_liquify_expansion", 240}, {":/images/tool_liquify", 241},
    {":/images/tool_liquify_push", 242},      {":/images/tool_liquify_right", 243},
    {":/images/tool_liquify_left", 244},
};

// Gives liquifyAction0 to liquifyAction4. Building, connecting and checking the modes all go
// through this one function, which keeps the names alike.
QString liquifyModeName(int mode) { return QStringLiteral("liquifyAction%1").arg(mode); }

// The divide bar's gaps: a spin box and its unit list, by axis.
struct TGapNames {
    const char* spin;
    const char* unit;
};
const TGapNames kGapX = {"divideXSpin", "divideUnitXCombo"};
const TGapNames kGapY = {"divideYSpin", "divideUnitYCombo"};
// The place of "mm" in the list that addGap builds. The same index is stored as the unit, with 0
// for pixel.
constexpr int kUnitMillimetres = 1;

// The move and divide bars' labels stand without the bar margin.
QLabel* plainLabel(const QString& text, const char* name = nullptr)
{
    QLabel* label = barLabel(text, name);
    label->setMargin(0);
    return label;
}

// The action belongs to the bar, which deletes it. It is returned so that the caller can make it
// checkable or disable it.
QAction* barAction(QToolBar& bar, const QString& name, const char* icon, int tip)
{
    auto* action = new QAction(loadThemedIcon(QLatin1String(icon)), QString(), &bar);
    action->setObjectName(name);
    action->setToolTip(generalTexts(tip));
    bar.addAction(action);
    return action;
}

void addGap(QToolBar& bar, int text, const TGapNames& names, int value)
{
    bar.addWidget(plainLabel(generalTexts(text)));
    auto* spin = new QSpinBox;
    spin->setObjectName(QLatin1String(names.spin));
    // The limits hold for both units. Changing the unit does not convert the number, so 6 mm
    // becomes 6 pixel.
    spin->setRange(1, 100);
    spin->setValue(value);
    // The box does not take the keyboard focus, so key presses stay with the widget that has it.
    spin->setFocusPolicy(Qt::NoFocus);
    bar.addWidget(spin);
    QComboBox* unit = barCombo(names.unit, {QStringLiteral("pixel"), QStringLiteral("mm")});
    unit->setCurrentIndex(kUnitMillimetres);
    bar.addWidget(unit);
}

// Only the enabled state changes. The checks and their fields stay, so going back to the canvas
// reference brings the former choices back.
void enableCanvasOnlyBoxes(QToolBar& spoit, bool canvasReference)
{
    for (const char* name : kCanvasOnlyBoxes)
        if (auto* box = barChild<QCheckBox>(spoit, name))
            if (box->isEnabled() != canvasReference)
                box->setEnabled(canvasReference);
}

// Checks one mode and clears the others by hand, as the actions are in no exclusive group. A click
// on the checked mode has already unchecked it when this runs, and this checks it again.
void onLiquifyType(QToolBar& bar, int mode)
{
    for (int i = 0; i < int(std::size(kLiquifyModes)); ++i)
        if (auto* action = barChild<QAction>(bar, liquifyModeName(i).toLatin1().constData())) {
            // Keeps the setting of the checks from sending toggled signals, so that showing a mode
            // does not look like a change.
            const QSignalBlocker block(action);
            action->setChecked(i == mode);
        }
}

// For hooks that may be left unset: calling an empty std::function would throw.
void run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// Connects a control if the bar has one of that name and type, and does nothing otherwise. The
// handler is copied into the connection, so what it captures by pointer must live on after this
// call.
template <typename Control, typename Signal, typename Write>
void bind(QToolBar& bar, const char* name, Signal signal, Write write)
{
    if (auto* control = barChild<Control>(bar, name))
        QObject::connect(control, signal, write);
}

// The fixed box and the strength are passed on in one call, so a change to either sends both. If
// one of the controls is not found, nothing is written.
void writeLiquifyOptions(QToolBar& bar, CPaintState& paint)
{
    auto* fixed = barChild<QCheckBox>(bar, "liquifyFixedCheck");
    auto* strength = barChild<QSlider>(bar, "liquifyStrengthSlider");
    if (fixed && strength)
        paint.setLiquifyOptions(fixed->isChecked(), strength->value());
}

// Copies the controls' present values into the fields, whichever of them changed. Running it again
// without a change writes the same values.
void writeMoveAndDivide(QToolBar& move, QToolBar& divide, CPaintState& paint)
{
    if (auto* each = barChild<QCheckBox>(move, "moveEachCheck"))
        paint.moveUndoEach = each->isChecked();
    if (auto* pick = barChild<QCheckBox>(move, "movePickLayerCheck"))
        paint.pointerOptionPickLayer = pick->isChecked();
    // Pairs a gap's control names with the addresses of its number and its unit, so that one loop
    // serves both axes.
    const std::pair<const TGapNames*, std::pair<int*, int*>> gaps[] = {
        {&kGapX, {&paint.divideX, &paint.divideUnitX}},
        {&kGapY, {&paint.divideY, &paint.divideUnitY}}};
    for (const auto& [names, fields] : gaps) {
        if (auto* spin = barChild<QSpinBox>(divide, names->spin))
            *fields.first = spin->value();
        if (auto* unit = barChild<QComboBox>(divide, names->unit))
            *fields.second = unit->currentIndex();
    }
}

} // namespace

void fillSpoitBar(QToolBar& bar)
{
    bar.addWidget(barLabel(generalTexts(24)));
    // Item 0 is the canvas reference: connectViewBars enables the two canvas-only boxes for that
    // index alone.
    bar.addWidget(barCombo("spoitRefCombo", {generalTexts(25), generalTexts(26)}));
    bar.addSeparator();
    bar.addWidget(barCheck("spoitIgnoreLayerColorCheck", generalTexts(124), true));
    bar.addSeparator();
    bar.addWidget(barCheck("spoitIgnoreDraftCheck", generalTexts(125), true));
    bar.addSeparator();
    bar.addWidget(barCheck("spoitTransparentCheck", generalTexts(300), true));
    bar.addSeparator();
    bar.addWidget(barLabel(generalTexts(126)));
    // The item's index is stored unchanged as the picker's mode, so the order of these items
    // matters.
    bar.addWidget(barCombo("spoitAverageCombo",
                           {generalTexts(127), generalTexts(128), generalTexts(129)}));
}

void fillMoveBar(QToolBar& bar)
{
    bar.addWidget(barCheck("moveEachCheck", generalTexts(170), false));
    QPushButton* determine = barButton("moveDeterminButton", generalTexts(171));
    // Starts disabled, as do the nudges below. Connecting the bar does not change that.
    determine->setEnabled(false);
    bar.addWidget(determine);
    bar.addSeparator();
    bar.addWidget(barCheck("movePickLayerCheck", generalTexts(73), false));
    bar.addSeparator();
    bar.addWidget(plainLabel(generalTexts(173)));
    for (const auto& n : kNudges)
        barAction(bar, QLatin1String(n.name), n.icon, n.tip)->setEnabled(false);
}

void fillDivideBar(QToolBar& bar)
{
    // The gaps start at 2 mm and 6 mm, and connectViewBars stores them as the numbers 2 and 6 with
    // unit 1.
    addGap(bar, 82, kGapX, 2);
    bar.addSeparator();
    addGap(bar, 83, kGapY, 6);
    bar.addSeparator();
    QPushButton* add = barButton("divideButton", generalTexts(84));
    add->setEnabled(false);
    bar.addWidget(add);
}

void fillLiquifyBar(QToolBar& bar)
{
    for (int i = 0; i < int(std::size(kLiquifyModes)); ++i) {
        QAction* action = barAction(bar, liquifyModeName(i), kLiquifyModes[i].icon,
                                    kLiquifyModes[i].tip);
        action->setCheckable(true);
        // Mode 0 is checked to begin with, but connecting does not store it. applyViewBars
        // replaces this check with the stored mode.
        action->setChecked(i == 0);
    }
    bar.addSeparator();
    bar.addWidget(plainLabel(generalTexts(230)));
    QSlider* strength = barSlider("liquifyStrengthSlider", 1, 100, 50);
    // Lets the slider take the focus by click or Tab, so the strength can also be changed with the
    // arrow keys.
    strength->setFocusPolicy(Qt::StrongFocus);
    bar.addWidget(strength);
    // Must match the slider's start at 50, since the label is otherwise written only when the
    // value changes.
    bar.addWidget(plainLabel(QStringLiteral("50"), "liquifyStrengthLabel"));
    bar.addSeparator();
    bar.addWidget(barCheck("liquifyFixedCheck", generalTexts(231), false));
    QPushButton* fix = barButton("liquifyFixButton", generalTexts(232));
    fix->setFocusPolicy(Qt::StrongFocus);
    fix->setEnabled(false);
    bar.addWidget(fix);
}

void fillNullBar(QToolBar& bar)
{
    bar.addWidget(plainLabel(generalTexts(37), "nullBarLabel"));
}

void connectViewBars(QToolBar& spoit, QToolBar& move, QToolBar& divide, QToolBar& liquify,
                     CPaintState& paint, TViewBarHooks hooks)
{
    CPaintState* p = &paint;
    QToolBar* picker = &spoit;
    // qOverload names the int form of the signal, which is needed where Qt declares more than one
    // signal of that name.
    bind<QComboBox>(spoit, "spoitRefCombo", qOverload<int>(&QComboBox::currentIndexChanged),
                    [p, picker](int index) {
                        p->spoitSource = index;
                        // Index 0 enables the two boxes and other indexes disable them, at once
                        // with the change of the reference.
                        enableCanvasOnlyBoxes(*picker, index == 0);
                    });
    bind<QComboBox>(spoit, "spoitAverageCombo", qOverload<int>(&QComboBox::currentIndexChanged),
                    [p](int index) { p->spoitMode = index; });
    // These fields follow later changes. The three picker fields are not written while connecting,
    // so they keep their values until a box is toggled.
    const std::pair<const char*, bool*> pickerBoxes[] = {
        {"spoitIgnoreLayerColorCheck", &paint.spoitIgnoreLayerColor},
        {"spoitIgnoreDraftCheck", &paint.spoitIgnoreDraft},
        {"spoitTransparentCheck", &paint.spoitTransparent},
        {"movePickLayerCheck", &paint.pointerOptionPickLayer}};
    for (const auto& [name, field] : pickerBoxes) {
        // A plain copy of the pointer, because a structured binding cannot be captured by a lambda
        // before C++20.
        bool* target = field;
        // The last row's box stands on the move bar, so the bar is chosen by name. qstrcmp
        // compares the characters, where == would compare addresses.
        QToolBar& bar = qstrcmp(name, "movePickLayerCheck") == 0 ? move : spoit;
        bind<QCheckBox>(bar, name, &QCheckBox::toggled, [target](bool on) { *target = on; });
    }

    const auto onBarMoveEach = [p, determine = hooks.determine](bool on) {
        // The field is set before the hook runs, so the hook already reads the new choice.
        p->moveUndoEach = on;
        run(determine);
    };
    const auto onBarMoveDetermin = [determine = hooks.determine] { run(determine); };
    // clicked fires for the user and not for setChecked, so showing a stored value does not run
    // the determine hook.
    bind<QCheckBox>(move, "moveEachCheck", &QCheckBox::clicked, onBarMoveEach);
    bind<QPushButton>(move, "moveDeterminButton", &QPushButton::pressed, onBarMoveDetermin);
    // The nudge hook takes two arguments, so run cannot serve it and the test for an unset hook is
    // repeated here.
    const auto nudgeBy = [nudge = hooks.nudge](int dx, int dy) {
        if (nudge)
            nudge(dx, dy);
    };
    // One press asks for one step. The y axis points down, so up is (0, -1) and down is (0, 1).
    const auto onBarMoveLeft = [nudgeBy](bool) { nudgeBy(-1, 0); };
    const auto onBarMoveUp = [nudgeBy](bool) { nudgeBy(0, -1); };
    const auto onBarMoveDown = [nudgeBy](bool) { nudgeBy(0, 1); };
    const auto onBarMoveRight = [nudgeBy](bool) { nudgeBy(1, 0); };
    // Held as std::function because each lambda has a type of its own and an array needs one. The
    // order must follow kNudges, as the assertion below checks the count alone.
    const std::function<void(bool)> nudges[] = {onBarMoveLeft, onBarMoveUp, onBarMoveDown, onBarMoveRight};
    static_assert(std::size(nudges) == std::size(kNudges));
    for (std::size_t i = 0; i < std::size(kNudges); ++i)
        bind<QAction>(move, kNudges[i].name, &QAction::triggered, nudges[i]);

    QToolBar* moveBar = &move;
    QToolBar* divideBar = &divide;
    // Captures copied pointers and not references to this function's locals, as the handler runs
    // long after the function has returned.
    auto writeDivide = [moveBar, divideBar, p] { writeMoveAndDivide(*moveBar, *divideBar, *p); };
    for (const TGapNames* names : {&kGapX, &kGapY}) {
        bind<QSpinBox>(divide, names->spin, qOverload<int>(&QSpinBox::valueChanged),
                       [writeDivide](int) { writeDivide(); });
        bind<QComboBox>(divide, names->unit, qOverload<int>(&QComboBox::currentIndexChanged),
                        [writeDivide](int) { writeDivide(); });
    }
    const auto onDivideButton = [add = hooks.addPanelMaterial] { run(add); };
    bind<QPushButton>(divide, "divideButton", &QPushButton::pressed, onDivideButton);
    // Stores the starting gaps and units, and also the move bar's two boxes, which
    // writeMoveAndDivide reads along with them.
    writeDivide();

    QToolBar* liquifyBar = &liquify;
    // Mode k checked alone, kept for the liquify brush, the panels told.
    const auto liquifyMode = [p, liquifyBar, chosen = hooks.liquifyModeChosen](int k) {
        onLiquifyType(*liquifyBar, k);
        // The mode is stored before the hook runs, so panels that refresh in answer to it read the
        // new number.
        p->liquifyBrush.options.liquifyMode = k;
        run(chosen);
    };
    const auto onLiquify0 = [liquifyMode] { liquifyMode(0); };
    const auto onLiquify1 = [liquifyMode] { liquifyMode(1); };
    const auto onLiquify2 = [liquifyMode] { liquifyMode(2); };
    const auto onLiquify3 = [liquifyMode] { liquifyMode(3); };
    const auto onLiquify4 = [liquifyMode] { liquifyMode(4); };
    // The index is the mode number, so the handlers must stay in the order 0 to 4. The assertion
    // that follows compares only the counts.
    const std::function<void()> modes[] = {onLiquify0, onLiquify1, onLiquify2, onLiquify3, onLiquify4};
    static_assert(std::size(modes) == std::size(kLiquifyModes));
    for (int i = 0; i < int(std::size(kLiquifyModes)); ++i)
        bind<QAction>(liquify, liquifyModeName(i).toLatin1().constData(), &QAction::triggered,
                      modes[std::size_t(i)]);
    auto* strengthLabel = barChild<QLabel>(liquify, "liquifyStrengthLabel");
    // Runs at every step of a drag, so the label and the brush follow the handle.
    const auto onBarLiquifyValueChange = [p, liquifyBar, strengthLabel](int value) {
        if (strengthLabel)
            strengthLabel->setText(QString::number(value));
        writeLiquifyOptions(*liquifyBar, *p);
    };
    // Runs once as a drag ends, for work that need not follow each step. A change by keyboard
    // sends valueChanged without this signal.
    const auto onBarLiquifyValueReleased = [released = hooks.liquifyStrengthSet] { run(released); };
    const auto onLiquifyDone = [done = hooks.liquifyDone] { run(done); };
    bind<QSlider>(liquify, "liquifyStrengthSlider", &QSlider::valueChanged, onBarLiquifyValueChange);
    bind<QSlider>(liquify, "liquifyStrengthSlider", &QSlider::sliderReleased, onBarLiquifyValueReleased);
    bind<QCheckBox>(liquify, "liquifyFixedCheck", &QCheckBox::toggled,
                    [p, liquifyBar](bool) { writeLiquifyOptions(*liquifyBar, *p); });
    // Uses clicked, so the button must be released over itself before the hook runs. The determine
    // and divide buttons act on the press.
    bind<QPushButton>(liquify, "liquifyFixButton", &QPushButton::clicked, onLiquifyDone);
    // Gives the brush the bar's starting strength and fixed state, as the handlers above run only
    // on a change.
    writeLiquifyOptions(liquify, paint);
}

void applyViewBars(QToolBar& spoit, QToolBar& move, QToolBar& divide, QToolBar& liquify,
                   const CPaintState& paint)
{
    showIndex(barChild<QComboBox>(spoit, "spoitRefCombo"), paint.spoitSource);
    showIndex(barChild<QComboBox>(spoit, "spoitAverageCombo"), paint.spoitMode);
    showCheck(barChild<QCheckBox>(spoit, "spoitIgnoreLayerColorCheck"),
              paint.spoitIgnoreLayerColor);
    showCheck(barChild<QCheckBox>(spoit, "spoitIgnoreDraftCheck"), paint.spoitIgnoreDraft);
    showCheck(barChild<QCheckBox>(spoit, "spoitTransparentCheck"), paint.spoitTransparent);
    // Called directly, because setting the list to the index it already has sends no signal, and
    // the boxes must still match the stored source.
    enableCanvasOnlyBoxes(spoit, paint.spoitSource == 0);
    showCheck(barChild<QCheckBox>(move, "moveEachCheck"), paint.moveUndoEach);
    showCheck(barChild<QCheckBox>(move, "movePickLayerCheck"), paint.pointerOptionPickLayer);
    // The values are copied before any control is touched, so what is shown does not depend on
    // handlers that write the fields.
    const std::pair<const TGapNames*, std::pair<int, int>> gaps[] = {
        {&kGapX, {paint.divideX, paint.divideUnitX}}, {&kGapY, {paint.divideY, paint.divideUnitY}}};
    for (const auto& [names, values] : gaps) {
        if (auto* spin = barChild<QSpinBox>(divide, names->spin)) {
            // Unblocked, showing the first gap would run writeMoveAndDivide, which would copy
            // controls not yet updated over the stored values.
            const QSignalBlocker block(spin);
            spin->setValue(values.first);
        }
        showIndex(barChild<QComboBox>(divide, names->unit), values.second);
    }
    // A stored mode outside 0 to 4 matches no action and leaves all five unchecked.
    onLiquifyType(liquify, paint.liquifyBrush.options.liquifyMode);
}

} // namespace vemo
