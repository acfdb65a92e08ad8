/*
 * Builds the two option strips and carries what the user picks in them to the transform host.
 * start() fills the widgets from the remembered choices and the caller's state, then passes
 * settings on to the host; later the widgets' signals do so one change at a time. Changes that
 * alter the preview are followed by relayout(), which redraws it. Most lists and boxes listen to
 * signals that only the user's own action sends, so start() can set them without an echo; the two
 * division lists also react to changes made by code.
 */
#include "ui/canvas/transform_strips.h"

#include "core/numeric.h"
#include "core/ui_utils.h"
#include "ui/actions/action_texts.h"
#include "ui/canvas/transform_strip_host.h"
#include "ui/texts/document_dialog_texts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace vemo {

namespace {

QString text(int id) { return actionText(kTextTableTransform, id); }

// The explicit minimum width replaces the widget's own hint, so the layout can squeeze the strip.
// Without focus, the widget leaves the keyboard focus where it was when clicked; focus = true
// keeps the widget's default policy. The pointer comes back in its own type, so the call can wrap
// a new expression.
template <typename W>
W* narrow(W* w, bool focus = false)
{
    w->setMinimumWidth(scaleUi(10));
    if (!focus)
        w->setFocusPolicy(Qt::NoFocus);
    return w;
}

QPushButton* button(int id)
{
    auto* b = new QPushButton(text(id));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The entries stand in the order of the filter index, so the list's index goes to the host as it
// is.
QComboBox* filterList()
{
    auto* c = narrow(new QComboBox);
    c->addItems({text(5), text(6), text(7)});
    return c;
}

QComboBox* divisionList()
{
    auto* c = narrow(new QComboBox, true);
    c->setMaxVisibleItems(20);
    for (int n = 1; n <= 12; ++n)
        c->addItem(QString::number(n));
    // Entry i shows i + 1 divisions, so index 3 starts the list at 4. No slot is connected yet, so
    // this applies no mesh size.
    c->setCurrentIndex(3);
    return c;
}

// The leading stretch takes up the spare width and pushes the widgets to the far end. The row has
// no parent until addLayout() hands it to the column.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    for (QWidget* w : widgets)
        h->addWidget(w);
    return h;
}

// Made with the owner as its parent, the layout becomes the owner's, and widgets added to it or to
// its rows become the owner's children, deleted with it.
QVBoxLayout* column(QWidget* owner)
{
    auto* v = new QVBoxLayout(owner);
    v->setContentsMargins(2, 2, 2, 2);
    return v;
}

// Paints the background through the style, so style sheets reach the strip.
void paintStyled(QWidget* w)
{
    QStyleOption option;
    option.initFrom(w);
    QPainter painter(w);
    w->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, w);
}

// OK applies the transform (or cancels one without changes), Cancel puts
// the pixels back.
void connectEndButtons(QPushButton* ok, QPushButton* cancel, TransformStripHost& host)
{
    // The lambdas hold the host by reference, so it must outlive the buttons.
    QObject::connect(ok, &QPushButton::clicked, ok, [&host] {
        if (host.hasCanvas())
            host.commit();
    });
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&host] {
        if (host.hasCanvas())
            host.cancel();
    });
}

// A remembered index outside 0..2 falls back to 1, bilinear: both -1 and 3 give 1.
int clampFilter(int index) { return index >= 0 && index <= 2 ? index : 1; }

} // namespace

QString transformAngleText(double radians)
{
    double degrees = radToDeg(radians);
    // 190 degrees becomes -170, while exactly 180 stays positive.
    if (degrees > 180.0)
        degrees -= 360.0;
    // The cut goes toward zero on both sides: 12.39 gives 12.3 and -12.39 gives -12.3.
    const double tenth = std::trunc(degrees * 10.0) / 10.0;
    // -0.4 truncates to a negative zero; it reads as 0.
    return QString::number(tenth == 0.0 ? 0.0 : tenth, 'g', 6) + QLatin1Char(' ') +
           rotateAngleTexts(2);
}

WidgetTransform::WidgetTransform(TransformStripHost& host, QWidget* parent)
    : QWidget(parent), m_host(host)
{
    auto* title = new QLabel(text(0));
    title->setMinimumWidth(scaleUi(10));
    angleLabel = new QLabel(QStringLiteral("0 deg"));
    flipButton = narrow(button(14));
    anchorCombo = narrow(new QComboBox);
    anchorCombo->addItems({text(15), text(16)});
    perspectiveCheck = narrow(new QCheckBox(text(4)));
    perspectiveCheck->setChecked(true);
    filterCombo = filterList();
    okButton = button(1);
    cancelButton = button(2);

    QVBoxLayout* v = column(this);
    v->addWidget(title);
    v->addLayout(row({angleLabel, flipButton, anchorCombo, perspectiveCheck, filterCombo}));
    v->addLayout(row({okButton, cancelButton}));

    connect(flipButton, &QPushButton::clicked, this, [this] { onFlip(); });
    connect(perspectiveCheck, &QCheckBox::clicked, this, [this] { onPersp(); });
    connectEndButtons(okButton, cancelButton, m_host);
    // activated comes only from the user's pick, not from setCurrentIndex(), so filling the lists
    // in start() does not write to the remembered choices.
    connect(filterCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { onFilterSelect(i); });
    connect(anchorCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { onAnchorSelect(i); });
}

int WidgetTransform::filter() const { return filterCombo->currentIndex(); }

void WidgetTransform::start(bool filterApplies, bool perspective)
{
    TTransformChoices& c = m_host.choices();
    filterCombo->setEnabled(filterApplies);
    filterCombo->setCurrentIndex(clampFilter(c.transformFilter));
    // Any remembered value other than 0 shows as the second entry, which matches the flag passed
    // to the host below.
    anchorCombo->setCurrentIndex(c.anchor == 0 ? 0 : 1);
    perspectiveCheck->setChecked(perspective);
    show();
    updateAngle();
    if (!m_host.hasCanvas())
        return;
    // The host gets the index from the list, already clamped, not the remembered value. This also
    // happens when the list is disabled.
    m_host.setPreviewFilter(filterCombo->currentIndex());
    m_host.setAnchorFixCenter(c.anchor == 0);
}

void WidgetTransform::updateAngle()
{
    if (!m_host.hasCanvas())
        return;
    angleLabel->setText(m_host.isPlainTransform() ? transformAngleText(m_host.angle()) : QString());
}

void WidgetTransform::onFlip()
{
    if (!m_host.hasCanvas())
        return;
    m_host.toggleFlip();
    m_host.relayout();
}

void WidgetTransform::onPersp()
{
    if (!m_host.hasCanvas())
        return;
    // clicked is sent after the box has changed, so isChecked() is the new state.
    m_host.setPerspective(perspectiveCheck->isChecked());
    m_host.relayout();
}

void WidgetTransform::onFilterSelect(int index)
{
    if (!m_host.hasCanvas())
        return;
    // Stored as well as applied, so the next start() shows the same filter.
    m_host.choices().transformFilter = index;
    m_host.setPreviewFilter(index);
    m_host.relayout();
}

void WidgetTransform::onAnchorSelect(int index)
{
    if (!m_host.hasCanvas())
        return;
    // The index is remembered, but the host takes a flag: 0 gives true, 1 gives false.
    m_host.choices().anchor = index;
    m_host.setAnchorFixCenter(index == 0);
}

void WidgetTransform::paintEvent(QPaintEvent*) { paintStyled(this); }

WidgetTransformMesh::WidgetTransformMesh(TransformStripHost& host, QWidget* parent)
    : QWidget(parent), m_host(host)
{
    columnLabel = narrow(new QLabel(text(10)), true);
    columnCombo = divisionList();
    rowLabel = narrow(new QLabel(text(11)), true);
    rowCombo = divisionList();
    filterCombo = filterList();
    symmetryXCheck = new QCheckBox(text(17));
    symmetryYCheck = new QCheckBox(text(18));
    lockCheck = new QCheckBox(text(19));
    okButton = button(1);
    cancelButton = button(2);

    QVBoxLayout* v = column(this);
    v->addLayout(row({columnLabel, columnCombo, rowLabel, rowCombo, filterCombo, symmetryXCheck,
                      symmetryYCheck, lockCheck}));
    v->addLayout(row({okButton, cancelButton}));

    // onDiv() relies on currentIndexChanged also firing for changes made by code: when it moves
    // the other list, that list's connection applies the size.
    connect(columnCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { onDiv(columnCombo, rowCombo); });
    connect(rowCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { onDiv(rowCombo, columnCombo); });
    connectEndButtons(okButton, cancelButton, m_host);
    connect(filterCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (!m_host.hasCanvas())
            return;
        m_host.choices().meshFilter = i;
        m_host.setPreviewFilter(i);
        m_host.relayout();
    });
    connect(symmetryXCheck, &QCheckBox::clicked, this, [this] { applyOptions(); });
    connect(symmetryYCheck, &QCheckBox::clicked, this, [this] { applyOptions(); });
    connect(lockCheck, &QCheckBox::clicked, this, [this](bool on) {
        if (m_host.hasCanvas())
            m_host.setMeshLocked(on);
    });
}

int WidgetTransformMesh::filter() const { return filterCombo->currentIndex(); }

// The division lists keep what they last showed, and their size is sent to the new transform. The
// lock box only displays the given state, while the symmetry boxes are also sent on through
// applyOptions().
void WidgetTransformMesh::start(bool filterApplies, bool locked, bool symmetricX, bool symmetricY)
{
    columnCombo->setEnabled(true);
    rowCombo->setEnabled(true);
    if (m_host.hasCanvas())
        m_host.setMeshSize(columnCombo->currentIndex() + 2, rowCombo->currentIndex() + 2);
    filterCombo->setEnabled(filterApplies);
    filterCombo->setCurrentIndex(clampFilter(m_host.choices().meshFilter));
    lockCheck->setChecked(locked);
    symmetryXCheck->setChecked(symmetricX);
    symmetryYCheck->setChecked(symmetricY);
    show();
    applyOptions();
    if (m_host.hasCanvas())
        m_host.setPreviewFilter(filterCombo->currentIndex());
}

void WidgetTransformMesh::onDiv(QComboBox* changed, QComboBox* other)
{
    if (!m_host.hasCanvas())
        return;
    // Index 0 is one division. With rows at 1, picking 1 column moves the rows to index 1; that
    // nested call finds indexes 1 and 0, passes this test and applies 2 by 3 points. The return
    // keeps the size from being applied a second time.
    if (changed->currentIndex() == 0 && other->currentIndex() == 0) {
        other->setCurrentIndex(1); // runs its own slot, which applies the size
        return;
    }
    applyMeshSize();
}

// Does not check for a canvas itself; onDiv() has done so before calling. Index + 2 is the points
// per side: index 3 shows 4 divisions and gives 5 points.
void WidgetTransformMesh::applyMeshSize()
{
    m_host.setMeshSize(columnCombo->currentIndex() + 2, rowCombo->currentIndex() + 2);
    m_host.relayout();
}

// Both flags go together, so a click on one box sends the other's current state again.
void WidgetTransformMesh::applyOptions()
{
    if (m_host.hasCanvas())
        m_host.setMeshSymmetry(symmetryXCheck->isChecked(), symmetryYCheck->isChecked());
}

void WidgetTransformMesh::paintEvent(QPaintEvent*) { paintStyled(this); }

} // namespace vemo
