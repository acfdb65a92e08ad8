/*
 * Builds the controls for a gradient and its selected stop, and carries values both ways between
 * them. The gradient and the stop's index are asked for through callbacks at each use, so an owner
 * can switch either and then call updateControls. Edits other than the name end in change, which
 * applies them, reloads the controls and then tells the owner whether the edit is finished. While
 * updateControls fills the controls m_loading is set, and change and the name handler do nothing.
 */
#include "ui/panels/gradients/widget_grad_prop.h"
#include "ui/widgets/paint_memory_edge.h"

#include "brush/gradient.h"
#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <utility>

namespace vemo {

namespace {

QLabel* label(int id, QWidget* parent) { return new QLabel(dialogTexts(id), parent); }

QComboBox* combo(std::initializer_list<int> ids, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    for (int id : ids)
        c->addItem(dialogTexts(id));
    return c;
}

// Pairs each widget with its stretch factor. The layout has no parent yet, so the caller has to
// hand it to addLayout, which takes ownership.
QHBoxLayout* row(std::initializer_list<std::pair<QWidget*, int>> parts)
{
    auto* r = new QHBoxLayout;
    for (const auto& [w, stretch] : parts)
        r->addWidget(w, stretch);
    return r;
}

QPushButton* button(int id, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(dialogTexts(id), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

WidgetGradProp::WidgetGradProp(TGradientSource gradient, TSelectedStop selected, std::function<void(bool)> changed,
                               QWidget* parent, QWidget* stopBar)
    : QWidget(parent), m_gradient(std::move(gradient)), m_selected(std::move(selected)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("GradProp"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    nameEdit = new QLineEdit(this);
    shapeCombo = combo({3010, 3011, 3012}, this);
    spreadCombo = combo({3031, 3032, 3033}, this);
    hueSlider = new QSlider(Qt::Horizontal, this);
    hueSlider->setRange(0, 360);
    hueLabel = new QLabel(QStringLiteral("0"), this);
    hueLabel->setObjectName(QStringLiteral("GradHueValue"));
    repeatCombo = new QComboBox(this);
    // Item 0 stands for a count of 1, so the handler below adds 1 to the index and updateControls
    // takes 1 off.
    for (int i = 1; i <= kGradientMaxRepeat; ++i)
        repeatCombo->addItem(QString::number(i));
    repeatCombo->setMaxVisibleItems(100);
    box->addLayout(row({{label(3005, this), 2}, {nameEdit, 4}}));
    box->addLayout(row({{label(3006, this), 2}, {shapeCombo, 4}}));
    box->addLayout(row({{label(3030, this), 2}, {spreadCombo, 4}}));
    box->addLayout(row({{label(3029, this), 2}, {hueSlider, 3}, {hueLabel, 1}}));
    auto* repeatRow = row({{label(3035, this), 2}, {repeatCombo, 2}});
    repeatRow->addStretch(2);
    box->addLayout(repeatRow);
    // Adding the bar to the layout makes it a child of this panel, whatever its parent was before.
    if (stopBar)
        box->addWidget(stopBar);
    addButton = button(3015, this, "GradStopAdd");
    removeButton = button(3016, this, "GradStopRemove");
    box->addLayout(row({{addButton, 0}, {removeButton, 0}}));
    invertButton = button(3034, this, "GradInvert");
    positionLabel = new QLabel(QStringLiteral("Pos: "), this);
    positionLabel->setObjectName(QStringLiteral("GradPosition"));
    box->addLayout(row({{invertButton, 1}, {positionLabel, 1}}));

    auto* group = new QGroupBox(dialogTexts(3020), this);
    auto* inner = new QVBoxLayout(group);
    kindGroup = new QButtonGroup(this);
    const int kindTexts[] = {3021, 3022, 3023};
    for (int k = 0; k < 3; ++k) {
        auto* r = new QRadioButton(dialogTexts(kindTexts[k]), group);
        // The button's id is the stop's colorKind itself: idClicked hands k back and it is stored
        // unchanged, so the order of the buttons must follow the kind values.
        kindGroup->addButton(r, k);
        inner->addWidget(r);
    }
    // The swatch keeps no colour; it asks shownColor whenever it paints, so an update() is enough
    // to refresh it.
    colorSwatch = new WidgetGradColor([this](uint32_t& c) { return shownColor(c); }, group);
    colorSwatch->setObjectName(QStringLiteral("GradColor"));
    colorSwatch->pressed = [this] { pickStopColor(); };
    applyForeButton = button(3036, group, "GradApplyFore");
    auto* swatchRow = row({{colorSwatch, 1}, {applyForeButton, 1}});
    swatchRow->addStretch(1);
    inner->addLayout(swatchRow);
    opacitySlider = new QSlider(Qt::Horizontal, group);
    opacitySlider->setRange(0, 100);
    opacityLabel = new QLabel(QStringLiteral("100 %"), group);
    opacityLabel->setObjectName(QStringLiteral("GradOpacityValue"));
    interpCombo = combo({3040, 3041, 3042, 3043, 3044, 3045}, group);
    interpAllButton = button(3053, group, "GradInterpAll");
    inner->addLayout(row({{label(3024, group), 1}, {opacitySlider, 2}, {opacityLabel, 1}}));
    inner->addLayout(row({{label(3025, group), 2}, {interpCombo, 3}}));
    auto* allRow = new QHBoxLayout;
    allRow->addStretch(2);
    allRow->addWidget(interpAllButton, 3);
    inner->addLayout(allRow);
    box->addWidget(group);
    box->addStretch(1);
    revertButton = button(3050, this, "GradRevert");
    defaultButton = button(3051, this, "GradDefault");
    box->addLayout(row({{revertButton, 1}, {defaultButton, 1}}));

    QObject::connect(applyForeButton, &QPushButton::clicked, this, [this] {
        TGradientStop* s = selectedStop();
        if (!s)
            return;
        // The stop is written directly and the empty edit after it only reloads the controls and
        // notifies the owner. The alpha byte is forced to full because a stop's opacity is kept
        // apart, in alpha.
        s->color = (paintColor ? paintColor(kGradientFore) : 0xFF000000u) | 0xFF000000u;
        change([](CGradient&) {});
    });
    // textEdited comes from the user's typing and not from setText, so loading a name does not
    // count as an edit.
    QObject::connect(nameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        CGradient* g = m_gradient ? m_gradient() : nullptr;
        if (!g || m_loading)
            return;
        g->setName(t.toStdWString());
        updateControls();
        if (renamed)
            renamed();
    });
    // activated is sent for a choice by the user and not for setCurrentIndex, so updateControls
    // can set the combos without starting another change.
    QObject::connect(shapeCombo, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int i) { change([i](CGradient& g) { g.setType(i); }); });
    QObject::connect(spreadCombo, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int i) { change([i](CGradient& g) { g.setSpread(i); }); });
    QObject::connect(repeatCombo, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int i) { change([i](CGradient& g) { g.setRepeat(i + 1); }); });
    QObject::connect(hueSlider, &QSlider::sliderMoved, this,
                     [this](int v) {
                         hueLabel->setText(QString::number(v));
                         // Passing false marks a step of a drag; the owner gets true when the
                         // handle is let go.
                         change([v](CGradient& g) { g.setHue(v); }, false);
                     });
    // The last move has already stored the hue, so the edit is empty and only the finished notice
    // matters.
    QObject::connect(hueSlider, &QSlider::sliderReleased, this, [this] { change([](CGradient&) {}); });
    QObject::connect(kindGroup, &QButtonGroup::idClicked, this, [this](int k) {
        if (TGradientStop* s = selectedStop()) {
            s->colorKind = k;
            change([](CGradient&) {});
        }
    });
    QObject::connect(opacitySlider, &QSlider::sliderMoved, this, [this](int v) {
        if (TGradientStop* s = selectedStop()) {
            s->alpha = v / 100.0;
            opacityLabel->setText(QString::number(v) + QStringLiteral(" %"));
            change([](CGradient&) {}, false);
        }
    });
    QObject::connect(opacitySlider, &QSlider::sliderReleased, this, [this] { change([](CGradient&) {}); });
    QObject::connect(interpCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (TGradientStop* s = selectedStop()) {
            // The combo's index is used as the curve's value, so its items must stay in the order
            // of the constants. An index outside them, such as -1, becomes linear.
            s->interp = i >= kGradientFlat && i <= kGradientQuint ? i : kGradientLinear;
            change([](CGradient&) {});
        }
    });
    QObject::connect(interpAllButton, &QPushButton::clicked, this, [this] {
        const TGradientStop* s = selectedStop();
        if (!s)
            return;
        // Copied out before the edit, since the loop also writes to the stop that s points to.
        const int interp = s->interp;
        change([interp](CGradient& g) {
            for (TGradientStop& t : g.stops())
                t.interp = interp;
        });
    });
    QObject::connect(invertButton, &QPushButton::clicked, this, [this] { change([](CGradient& g) { g.invertStops(); }); });
    QObject::connect(revertButton, &QPushButton::clicked, this, [this] { change([](CGradient& g) { g.revert(); }); });
    QObject::connect(defaultButton, &QPushButton::clicked, this,
                     [this] { change([](CGradient& g) { g.commitSource(); }); });
    // Already calls the gradient and selection callbacks, so both must work before the panel is
    // built. renamed, paintColor and chooseColor are still unset here; an owner that sets
    // paintColor later should have the swatch repainted.
    updateControls();
}

WidgetGradColor::WidgetGradColor(TShownColor shown, QWidget* parent) : QWidget(parent), m_shown(std::move(shown))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize WidgetGradProp::sizeHint() const { return QSize(1, scaleUi(320)); }

QSize WidgetGradColor::sizeHint() const { return QSize(scaleUi(24), scaleUi(24)); }

void WidgetGradColor::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        uint32_t colour = 0;
        // Without a stop nothing is drawn, not even the frame.
        if (!m_shown || !m_shown(colour))
            return;
        QPainter p(this);
        const QRect all = rect();
        p.fillRect(all, QColor::fromRgba(colour));
        p.setPen(QColor::fromRgba(0xFF3399FFu)); // the program's accent colour
        // A one pixel pen draws past the rectangle's width by one, hence the -1: in a swatch 24
        // wide this frame covers pixels 0 to 23 and the white one inside it, 1 to 22.
        p.drawRect(all.adjusted(0, 0, -1, -1));
        p.setPen(Qt::white);
        p.drawRect(all.adjusted(1, 1, -2, -2));
    });
}

void WidgetGradColor::mousePressEvent(QMouseEvent*)
{
    if (pressed)
        pressed();
}

// Gives the plain colour without the stop's opacity. When it returns false colour is left as it
// was, so the caller must test the result first.
bool WidgetGradProp::shownColor(uint32_t& colour) const
{
    const TGradientStop* s = selectedStop();
    if (!s)
        return false;
    if (s->colorKind == kGradientSpecified)
        colour = s->color;
    else if (paintColor)
        colour = paintColor(s->colorKind);
    else
        colour = s->colorKind == kGradientFore ? 0xFF000000u : 0xFFFFFFFFu;
    return true;
}

// Only a stop of its own colour takes a chosen one.
void WidgetGradProp::pickStopColor()
{
    TGradientStop* s = selectedStop();
    if (!s || s->colorKind != kGradientSpecified)
        return;
    // The choice is made on a copy, so cancelling leaves the stop as it was and sends no change.
    uint32_t colour = s->color;
    if (chooseColor) {
        if (!chooseColor(colour))
            return;
    } else {
        const QColor chosen = QColorDialog::getColor(QColor::fromRgba(colour));
        if (!chosen.isValid())
            return;
        colour = chosen.rgba();
    }
    s->color = colour;
    change([](CGradient&) {});
}

void WidgetGradProp::updatePositionLabel()
{
    // The percentage is cut, not rounded: a position of 0.666 shows 66.
    if (const TGradientStop* s = selectedStop())
        positionLabel->setText(dialogTexts(3038) + QString::number(int(s->position * 100.0)) + QStringLiteral(" %"));
}

// Null when there is no gradient or stopAt finds no stop, and each caller tests for it. The
// pointer leads into the gradient's own stops, so writing through it edits the gradient at once.
TGradientStop* WidgetGradProp::selectedStop() const
{
    CGradient* g = m_gradient ? m_gradient() : nullptr;
    return g ? g->stopAt(m_selected ? m_selected() : -1) : nullptr;
}

// The order matters: the edit comes first, then the controls are loaded from its result, and the
// owner is told last, when panel and gradient agree. Handlers that have already written to the
// selected stop pass an empty edit. Without a gradient, or during a load, neither the edit nor the
// notice happens.
void WidgetGradProp::change(const std::function<void(CGradient&)>& edit, bool released)
{
    CGradient* g = m_gradient ? m_gradient() : nullptr;
    if (!g || m_loading)
        return;
    edit(*g);
    updateControls();
    if (m_changed)
        m_changed(released);
}

void WidgetGradProp::updateControls()
{
    const CGradient* g = m_gradient ? m_gradient() : nullptr;
    setEnabled(g != nullptr);
    if (!g)
        return;
    m_loading = true;
    // setText moves the cursor to the end, so it is skipped when the text already matches;
    // otherwise typing in the middle of a name would throw the cursor out at every letter.
    if (nameEdit->text() != QString::fromStdWString(g->name()))
        nameEdit->setText(QString::fromStdWString(g->name()));
    shapeCombo->setCurrentIndex(std::clamp(g->type(), 0, 2));
    spreadCombo->setCurrentIndex(std::clamp(g->spread(), 0, 2));
    // A handle being dragged is left to the mouse; the label below still follows the stored hue.
    if (!hueSlider->isSliderDown())
        hueSlider->setValue(g->hue());
    // Clamped before the 1 is taken off, so a count of 0 selects item 0 and a count of 3 selects
    // item 2.
    repeatCombo->setCurrentIndex(std::clamp(g->repeat(), 1, kGradientMaxRepeat) - 1);
    hueLabel->setText(QString::number(g->hue()));
    const int k = m_selected ? m_selected() : -1;
    const TGradientStop* s = selectedStop();
    if (s) {
        // The end stops and a gradient of two keep their stops; the last
        // stop's curve leads nowhere.
        const int n = g->stopCount();
        // With three stops, stop 0 allows adding only, stop 1 adding and removing, and stop 2
        // neither. With two stops nothing can be removed.
        const bool last = k == n - 1;
        addButton->setEnabled(!last);
        removeButton->setEnabled(!last && k != 0 && n > 2);
        // setChecked does not send idClicked, so showing the kind does not write it back.
        if (QAbstractButton* b = kindGroup->button(std::clamp(s->colorKind, 0, 2)))
            b->setChecked(true);
        applyForeButton->setEnabled(s->colorKind == kGradientSpecified);
        // Clamped first, so an alpha of 1.2 shows as 100 and a negative one as 0.
        const int percent = int(std::clamp(s->alpha, 0.0, 1.0) * 100.0);
        if (!opacitySlider->isSliderDown())
            opacitySlider->setValue(percent);
        opacityLabel->setText(QString::number(percent) + QStringLiteral(" %"));
        interpCombo->setCurrentIndex(s->interp >= 0 && s->interp <= 5 ? s->interp : kGradientLinear);
        interpCombo->setEnabled(!last);
    }
    updatePositionLabel();
    colorSwatch->update();
    revertButton->setEnabled(g->isModifiedFlagged());
    defaultButton->setEnabled(g->hasChanges());
    // The only return above comes before the flag is set. A new one in between would have to clear
    // it, or the panel would ignore edits until the next full load.
    m_loading = false;
}

} // namespace vemo
