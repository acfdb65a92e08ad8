/*
 * Builds the gradient bar and keeps the paint state's gradient fields in step with its three
 * lists. fillGradientBar has to run first, because connectGradientBar finds the controls by object
 * name and does nothing when a list is missing. After that updateGradPreview copies all three
 * indexes at once, so it does not matter which list changed.
 */
#include "ui/panels/tool_options/gradient_option_bar.h"

#include "brush/paint_state.h"
#include "ui/panels/tool_options/bar_controls.h"
#include "ui/texts/general_texts.h"
#include "ui/widgets/widget_grad.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>

namespace vemo {

namespace {

// The order of the ids is the order of the items, and an item's index is what the paint state
// stores.
QStringList textsOf(std::initializer_list<int> ids)
{
    QStringList items;
    for (int id : ids)
        items << generalTexts(id);
    return items;
}

struct TGradientLists {
    QComboBox* fill;
    QComboBox* shape;
    QComboBox* spread;
    explicit operator bool() const { return fill && shape && spread; }
};

TGradientLists listsOf(const QToolBar& bar)
{
    return {barChild<QComboBox>(bar, "gradFillCombo"), barChild<QComboBox>(bar, "gradShapeCombo"),
            barChild<QComboBox>(bar, "gradSpreadCombo")};
}

} // namespace

void fillGradientBar(QToolBar& bar)
{
    bar.addWidget(barLabel(generalTexts(29)));
    // Text 164 lands at index 3, which has to stay equal to kGradientCustomFill.
    bar.addWidget(barCombo("gradFillCombo", textsOf({32, 33, 163, 164})));
    bar.addSeparator();
    bar.addWidget(barLabel(generalTexts(28)));
    bar.addWidget(barCombo("gradShapeCombo", textsOf({30, 31})));
    bar.addSeparator();
    bar.addWidget(barLabel(generalTexts(136)));
    bar.addWidget(barCombo("gradSpreadCombo", textsOf({137, 138, 139})));
    bar.addSeparator();
    bar.addWidget(new WidgetGrad);
    bar.addSeparator();
    QCheckBox* snap = barCheck("gradGridSnapCheck", generalTexts(123), false);
    snap->setEnabled(false);
    bar.addWidget(snap);
}

WidgetGrad* gradientButton(const QToolBar& bar) { return barChild<WidgetGrad>(bar, "gradButton"); }

void updateGradPreview(QToolBar& bar, CPaintState& paint)
{
    const TGradientLists lists = listsOf(bar);
    if (!lists)
        return;
    paint.gradientFillIndex = lists.fill->currentIndex();
    paint.gradientShapeIndex = lists.shape->currentIndex();
    paint.gradientRepeatIndex = lists.spread->currentIndex();
    // With fill 3 both lists are greyed, but they keep their indexes, so the earlier choices are
    // still there when another fill is picked.
    const bool own = paint.gradientFillIndex != kGradientCustomFill;
    lists.shape->setEnabled(own);
    lists.spread->setEnabled(own);
    if (WidgetGrad* button = gradientButton(bar))
        button->update();
}

void selectCustomGradientFill(QToolBar& bar)
{
    if (QComboBox* fill = barChild<QComboBox>(bar, "gradFillCombo"))
        fill->setCurrentIndex(kGradientCustomFill);
}

void connectGradientBar(QToolBar& bar, CPaintState& paint, TGradientBarHooks hooks)
{
    const TGradientLists lists = listsOf(bar);
    if (!lists)
        return;
    QToolBar* b = &bar;
    CPaintState* state = &paint;
    // The handlers outlive this call, so they hold pointers by value. The paint state is written
    // before the hook runs, so customChosen already finds the new fill index there.
    const auto onGradFill = [b, state, customChosen = std::move(hooks.customChosen)](int index) {
        updateGradPreview(*b, *state);
        if (customChosen)
            customChosen(index == kGradientCustomFill);
    };
    // activated fires on a user's choice only, so the setCurrentIndex in selectCustomGradientFill
    // does not reach the hook.
    QObject::connect(lists.fill, qOverload<int>(&QComboBox::activated), onGradFill);
    for (QComboBox* list : {lists.shape, lists.spread})
        QObject::connect(list, qOverload<int>(&QComboBox::activated),
                         [b, state](int) { updateGradPreview(*b, *state); });
    if (WidgetGrad* button = gradientButton(bar)) {
        button->setSources(&paint, std::move(hooks.customGradient));
        button->pressed = std::move(hooks.openEditor);
    }
    updateGradPreview(bar, paint);
}

} // namespace vemo
