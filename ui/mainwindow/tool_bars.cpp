/*
 * Builds the window's tool bars from tables of names: the main bar from a list of action ids, the
 * option bars by matching each name to a function that fills it. Tool, undo and snap buttons come
 * from the registry's actions. A bar is made without a parent and becomes the window's child when
 * it is added, which the later lookups by name depend on. The two bars with snap buttons get them
 * before their own controls, so the snap group leads.
 */
#include "ui/mainwindow/tool_bars.h"

#include "core/ui_utils.h"
#include "ui/actions/action_registry.h"
#include "ui/panels/tool_options/brush_option_bars.h"
#include "ui/panels/tool_options/gradient_option_bar.h"
#include "ui/panels/tool_options/region_option_bars.h"
#include "ui/panels/tool_options/shape_option_bars.h"
#include "ui/panels/tool_options/view_option_bars.h"
#include "ui/texts/general_texts.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <iterator>

namespace vemo {

namespace {

// The main tool bar's buttons; null marks a separator.
const char* const kMainToolBar[] = {
    "brushToolAction", "eraserToolAction", "dotToolAction", nullptr,
    "moveToolAction", nullptr,
    "fillToolAction", "fillLassoToolAction", "bucketToolAction", "gradToolAction", nullptr,
    "selectToolAction", "lassoToolAction", "wandToolAction", "selectPenToolAction",
    "selectEraseToolAction", nullptr,
    "textToolAction", "pathToolAction", "divToolAction", nullptr,
    "spoitToolAction", "handToolAction",
};

// The bars whose icons are scaleUi(18) square and which take no focus, so
// the canvas keeps the keys.
bool isSmallIconBar(const char* name)
{
    return qstrcmp(name, "BrushBar") == 0 || qstrcmp(name, "SelectPenBar") == 0;
}

// The name is set at once because addSnapButtons reads it and the window finds bars by it;
// QMainWindow also saves and restores tool bars under their object names. No one owns the bar
// until addToolBar takes it.
QToolBar* newBar(const char* name)
{
    auto* bar = new QToolBar;
    bar->setObjectName(QLatin1String(name));
    return bar;
}

QToolButton* undoButton(ActionRegistry& registry, const char* id)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(id));
    QAction* action = registry.action(QLatin1String(id));
    // The default action gives the button its icon, tip and enabled state and is triggered by a
    // click, so nothing here has to follow the undo state.
    button->setDefaultAction(action);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Each option bar's controls, by the bar's name.
const struct {
    const char* name;
    void (*fill)(QToolBar&);
} kBarFillers[] = {
    {"BrushBar", fillBrushBar},         {"DotBar", fillDotBar},
    {"FillBar", fillFillBar},           {"FillLassoBar", fillFillLassoBar},
    {"BucketBar", fillBucketBar},       {"WandBar", fillWandBar},
    {"GradBar", fillGradientBar},       {"MoveBar", fillMoveBar},
    {"DivideBar", fillDivideBar},       {"SelectBar", fillSelectBar},
    {"SelectPenBar", fillSelectPenBar}, {"TextBar", fillTextBar},
    {"SpoitBar", fillSpoitBar},         {"LiquifyBar", fillLiquifyBar},
    {"NullBar", fillNullBar},
};

// The snap buttons' leading label, found again when the language changes.
const char* const kSnapLabelName = "SnapLabel";

} // namespace

QToolBar* buildMainToolBar(QMainWindow& window, ActionRegistry& registry)
{
    QToolBar* bar = newBar("ToolBar");
    bar->setIconSize(QSize(scaleUi(24), scaleUi(24)));
    for (const char* id : kMainToolBar) {
        if (!id)
            bar->addSeparator();
        else if (QAction* action = registry.action(QLatin1String(id)))
            bar->addAction(action);
    }
    window.addToolBar(Qt::LeftToolBarArea, bar);
    return bar;
}

QToolBar* buildUndoBar(QMainWindow& window, ActionRegistry& registry)
{
    QToolBar* bar = newBar("UndoBar");
    bar->addWidget(undoButton(registry, "UndoUndo"));
    bar->addWidget(undoButton(registry, "UndoRedo"));
    window.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void addSnapButtons(QToolBar& bar, ActionRegistry& registry)
{
    auto* label = new QLabel(generalTexts(65));
    label->setObjectName(QLatin1String(kSnapLabelName));
    label->setMargin(scaleUi(4));
    bar.addWidget(label);
    // The selection pen does not snap to the grid; only the brush bar has that button.
    const bool grid = qstrcmp(bar.objectName().toLatin1().constData(), "BrushBar") == 0;
    // Bars other than BrushBar leave out the grid action and take the rest of the group in the
    // registry's order.
    for (QAction* action : registry.actionsInGroup(kGroupSnap))
        if (grid || action->objectName() != QLatin1String("snapGridAction"))
            bar.addAction(action);
    bar.addSeparator();
}

void retranslateBarLabels(QMainWindow& window)
{
    // The search goes through all descendants of the window, so one call reaches the label in each
    // bar that has it.
    for (QLabel* label : window.findChildren<QLabel*>(QLatin1String(kSnapLabelName)))
        label->setText(generalTexts(65));
}

std::vector<QToolBar*> buildOptionBars(QMainWindow& window, ActionRegistry& registry)
{
    std::vector<QToolBar*> bars;
    for (const char* name : kOptionBarNames) {
        QToolBar* bar = newBar(name);
        bars.push_back(bar);
        // Hidden explicitly before it joins the window, so that showing the window later doesn't
        // show this bar as well.
        if (qstrcmp(name, "BrushBar") != 0)
            bar->setVisible(false);
        if (isSmallIconBar(name)) {
            bar->setIconSize(QSize(scaleUi(18), scaleUi(18)));
            bar->setFocusPolicy(Qt::NoFocus);
            addSnapButtons(*bar, registry);
        }
        // The names in the filler table are unique, so a bar is filled at most once; a name
        // without an entry would leave its bar without controls of its own.
        for (const auto& filler : kBarFillers)
            if (qstrcmp(name, filler.name) == 0)
                filler.fill(*bar);
        window.addToolBar(Qt::TopToolBarArea, bar);
    }
    // Found by name among the window's children, so this has to follow the loop: by then both bars
    // are added and filled, and linkShapeControls finds their controls in place.
    QToolBar* brush = window.findChild<QToolBar*>(QStringLiteral("BrushBar"));
    QToolBar* dot = window.findChild<QToolBar*>(QStringLiteral("DotBar"));
    if (brush && dot)
        linkShapeControls(*brush, *dot);
    return bars;
}

} // namespace vemo
