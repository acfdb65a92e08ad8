/*
 * Builds the side panel of the 3D dialog and ties its controls to the scene and camera view held
 * by the viewport widget. Mouse events on the object list go to a list view bound to that same
 * scene, which also renders the rows. The property rows work both ways: loadCurrent fills them
 * from the current object and the edit slots write them back, with m_updating keeping one
 * direction from setting off the other. The afterEdit and afterPress callbacks let the owner bring
 * the rest of the dialog into step.
 */
#include "ui/dialogs/object3d/widget_3d_panel.h"

#include "core/key_state.h"
#include "core/ui_utils.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"
#include "ui/dialogs/object3d/widget_3d.h"
#include "ui/texts/text_edit_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"
#include "ui/widgets/icon_manager.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace vemo;

namespace {

// Rounds to the nearest pixel with halves away from zero, so 10.5 gives 11 and -0.5 gives -1; a
// plain cast would cut both toward zero.
int listPixel(double v) { return int(std::lround(v)); }

// The key state is asked for directly instead of taken from a mouse event's modifiers, so
// paintEvent, which has none, can use it too.
bool listCtrlHeld() { return isKeyDown(VK_CONTROL); }

// A row of widgets in its own widget, so that it can be hidden whole.
QWidget* propRowWidget(QWidget* parent, QHBoxLayout*& layout)
{
    // The row widget is the layout's parent and owns it; the reference only lets the caller fill
    // it. Controls in the layout are children of the row, so hiding the row hides them together.
    auto* row = new QWidget(parent);
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

// ---- Dialog3DProp

Dialog3DProp::Dialog3DProp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(perspective3DTexts(k3DTextPropTitle));
    removeContextHelpButton(this);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_name = new QLineEdit(this);
    row->addWidget(new QLabel(perspective3DTexts(k3DTextName), this), 1);
    row->addWidget(m_name, 2);
    layout->addLayout(row);
    layout->addWidget(okCancelButtons(this));
}

void Dialog3DProp::setName(const QString& name) { m_name->setText(name); }
QString Dialog3DProp::name() const { return m_name->text(); }

void Dialog3DProp::showEvent(QShowEvent* event)
{
    placeDialogOnShow(this);
    QDialog::showEvent(event);
}

void Dialog3DProp::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

// ---- Widget3DPanelList

Widget3DPanelList::Widget3DPanelList(Widget3D* viewport, QWidget* parent)
    : QWidget(parent), m_viewport(viewport)
{
    // Without tracking, Qt sends move events only while a button is down, and the list would never
    // hear of plain hovering.
    setMouseTracking(true);
    setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    connect(m_scroll, &QScrollBar::valueChanged, this, &Widget3DPanelList::onScroll);
    // The addresses of the viewport's own scene and view are handed over, so list and viewport
    // work on the same objects and the viewport must stay alive as long as this widget is in use.
    m_list.bindScene(&viewport->scene(), &viewport->view());
    askName = [this](QString& name) {
        Dialog3DProp dialog(this);
        dialog.setName(name);
        // On cancel the caller's string is left as it was; it takes the new text only after
        // acceptance.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.name();
        return true;
    };
    setMinimumHeight(scaleUi(80));
}

// Reached when the user moves the bar, and also from setRange in updateScroll when a shorter list
// forces the value down.
void Widget3DPanelList::onScroll(int value)
{
    m_list.setScrollValue(value);
    update();
}

// Gives the bar a strip at the right edge and the list the remaining width. Both resizing and
// painting call this, so a list that grew or shrank through an edit gets a fitting range at its
// next repaint.
void Widget3DPanelList::updateScroll()
{
    const int bar = scaleUi(20);
    m_scroll->setGeometry(width() - bar, 0, bar, height());
    const T3DListScroll s = m_list.resize(width() - bar, height());
    m_scroll->setRange(0, s.maximum);
    m_scroll->setPageStep(s.pageStep);
    m_scroll->setSingleStep(s.singleStep);
    // Read back after setRange, which clamps the value: at 50 with a new maximum of 30 the bar
    // holds 30, and the list has to use that figure too.
    m_list.setScrollValue(m_scroll->value());
}

void Widget3DPanelList::paintEvent(QPaintEvent*)
{
    updateScroll();
    std::vector<T3DListLabel> labels;
    // The labels come back as data and are drawn after paintTo, so that the rows do not cover
    // them.
    m_list.render(listCtrlHeld(), &labels);
    QPainter painter(this);
    m_list.paintTo(painter);
    for (const T3DListLabel& label : labels) {
        QFont font = painter.font();
        // Qt needs a pixel size above zero, so smaller ones are raised to 1.
        font.setPixelSize(std::max(1, label.pixelSize));
        font.setBold(label.bold);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(label.color));
        // The point is the left end of the text's baseline, not its top left corner.
        painter.drawText(label.x, label.y, QString::fromStdWString(label.text));
    }
}

void Widget3DPanelList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScroll();
    update();
}

void Widget3DPanelList::mousePressEvent(QMouseEvent* event)
{
    // Every press counts as a left press.
    m_list.press(listPixel(event->localPos().x()), listPixel(event->localPos().y()), 1, listCtrlHeld());
    update();
    // A changed selection or visibility shows in the viewport too, so it is redrawn before the
    // owner's callback runs.
    m_viewport->redraw();
    if (afterPress)
        afterPress();
}

void Widget3DPanelList::mouseMoveEvent(QMouseEvent* event)
{
    m_list.move(listPixel(event->localPos().x()), listPixel(event->localPos().y()));
    update();
}

void Widget3DPanelList::mouseReleaseEvent(QMouseEvent*)
{
    m_list.release();
    update();
    m_viewport->redraw();
}

void Widget3DPanelList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int x = listPixel(event->localPos().x());
    const int y = listPixel(event->localPos().y());
    // doubleClick takes no position, so the list is told first where the pointer is.
    m_list.move(x, y);
    const int row = m_list.doubleClick(listCtrlHeld());
    // A row without an object gives null, and the renaming is passed over.
    if (C3DObject* object = m_viewport->scene().object(row)) {
        QString name = QString::fromStdWString(object->name);
        if (askName && askName(name)) {
            object->name = name.toStdWString();
            update();
        }
    }
    // Qt delivers the second press of a double click as this event instead of a press event.
    // Passing it on as a press keeps the list in step with the press and release pairs it gets
    // otherwise.
    m_list.press(x, y, 1, listCtrlHeld());
    update();
}

void Widget3DPanelList::leaveEvent(QEvent*)
{
    // Reports a point far outside the widget, where no row lies, so that the last hover position
    // does not linger.
    m_list.move(99999, 99999);
    update();
}

// The empty override leaves the event accepted, while QWidget's own version would ignore it and
// let it go on to the parent. Turning the wheel over the rows therefore does nothing.
void Widget3DPanelList::wheelEvent(QWheelEvent*) {}

// ---- Widget3DPanelProp

Widget3DPanelProp::Widget3DPanelProp(Widget3D* viewport, QWidget* parent)
    : QWidget(parent), m_viewport(viewport)
{
    // Fixed takes the height from sizeHint, and Maximum lets the width shrink but not grow beyond
    // it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const char* axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        QHBoxLayout* row = nullptr;
        m_sizeRow[i] = propRowWidget(this, row);
        m_size[i] = new QLineEdit(QStringLiteral("100"), m_sizeRow[i]);
        row->addWidget(new QLabel(QString::fromLatin1(axes[i]), m_sizeRow[i]), 1);
        row->addWidget(m_size[i], 2);
        row->addWidget(new QLabel(QStringLiteral("cm"), m_sizeRow[i]), 1);
        // textEdited is sent for the user's typing but not for setText, so loading an object does
        // not come back as an edit.
        connect(m_size[i], &QLineEdit::textEdited, this, &Widget3DPanelProp::onEditControl);
        layout->addWidget(m_sizeRow[i]);
    }
    for (int i = 0; i < 2; ++i) {
        QHBoxLayout* row = nullptr;
        m_divRow[i] = propRowWidget(this, row);
        auto* spin = new QSpinBox(m_divRow[i]);
        // This also lifts the value from Qt's initial 0 to 1; the signal is connected later, so
        // the slot does not see that change.
        spin->setRange(1, 100);
        row->addWidget(new QLabel(perspective3DTexts(i == 0 ? k3DTextDivLong : k3DTextDivShort),
                                  m_divRow[i]),
                       2);
        row->addWidget(spin, 1);
        // Unlike textEdited, valueChanged also fires when code sets the value, which is why
        // m_updating has to be raised around setValue.
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &Widget3DPanelProp::onEditControl);
        (i == 0 ? m_divLong : m_divShort) = spin;
        layout->addWidget(m_divRow[i]);
    }
    {
        QHBoxLayout* row = nullptr;
        m_angleRow = propRowWidget(this, row);
        m_angle = new QSlider(Qt::Horizontal, m_angleRow);
        m_angle->setRange(30, 135);
        m_angleValue = new QLabel(QStringLiteral("90 ") + perspective3DTexts(k3DTextDeg), m_angleRow);
        row->addWidget(new QLabel(perspective3DTexts(k3DTextFov), m_angleRow), 1);
        row->addWidget(m_angle, 2);
        row->addWidget(m_angleValue, 1);
        connect(m_angle, &QSlider::valueChanged, this, &Widget3DPanelProp::onSlider);
        layout->addWidget(m_angleRow);
    }
    {
        QHBoxLayout* row = nullptr;
        m_checkRow = propRowWidget(this, row);
        m_default = new QCheckBox(perspective3DTexts(k3DTextDefaultCamera), m_checkRow);
        // The empty labels on either side take up spare width and keep the box away from the row's
        // edges.
        row->addWidget(new QLabel(m_checkRow));
        row->addWidget(m_default);
        row->addWidget(new QLabel(m_checkRow));
        // clicked, unlike toggled, is not sent by setChecked, so loadCurrent can tick the box
        // without reaching onCheck.
        connect(m_default, &QCheckBox::clicked, this, &Widget3DPanelProp::onCheck);
        layout->addWidget(m_checkRow);
    }
    {
        QHBoxLayout* row = nullptr;
        m_buttonRow = propRowWidget(this, row);
        m_update = new QPushButton(perspective3DTexts(k3DTextUpdate), m_buttonRow);
        row->addWidget(new QLabel(m_buttonRow));
        row->addWidget(m_update);
        row->addWidget(new QLabel(m_buttonRow));
        connect(m_update, &QPushButton::clicked, this, &Widget3DPanelProp::onButton);
        layout->addWidget(m_buttonRow);
    }
    layout->addStretch();
}

// A constant hint instead of the layout's own: as long as the rows fit into it, the list below
// does not jump when an object with fewer rows is selected.
QSize Widget3DPanelProp::sizeHint() const { return QSize(scaleUi(220), scaleUi(150)); }

void Widget3DPanelProp::showRowsFor(int kind)
{
    // Everything is hidden first, so a kind not handled below leaves the panel empty. A plane has
    // two sizes, which use the X and Z rows; its Y row stays hidden.
    for (QWidget* w : {m_sizeRow[0], m_sizeRow[1], m_sizeRow[2], m_divRow[0], m_divRow[1],
                       m_angleRow, m_checkRow, m_buttonRow})
        w->hide();
    if (kind == k3DObjectBox) {
        for (QWidget* w : {m_sizeRow[0], m_sizeRow[1], m_sizeRow[2], m_divRow[0], m_divRow[1]})
            w->show();
    } else if (kind == k3DObjectPlane) {
        for (QWidget* w : {m_sizeRow[0], m_sizeRow[2], m_divRow[0], m_divRow[1]})
            w->show();
    } else if (kind == k3DObjectCamera) {
        for (QWidget* w : {m_angleRow, m_checkRow, m_buttonRow})
            w->show();
    }
}

void Widget3DPanelProp::setKind(int kind)
{
    if (kind != m_kind) {
        m_kind = kind;
        showRowsFor(kind);
    }
}

void Widget3DPanelProp::loadCurrent()
{
    // With no current object the rows keep what they last showed.
    const C3DObject* o = m_viewport->scene().currentObject();
    if (!o)
        return;
    // Without this, setting the long divisions would run onEditControl, which would write the
    // previous object's short divisions into this one before its own were loaded.
    m_updating = true;
    setKind(o->kind);
    // Six significant digits: 100 stays 100 and 33.333333 shows as 33.3333.
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    if (o->kind == k3DObjectBox) {
        for (int i = 0; i < 3; ++i)
            m_size[i]->setText(number(o->boxSize[i]));
        m_divLong->setValue(o->divLong);
        m_divShort->setValue(o->divShort);
        updateDivisionsForBox();
    } else if (o->kind == k3DObjectPlane) {
        m_size[0]->setText(number(o->planeSize[0]));
        m_size[2]->setText(number(o->planeSize[1]));
        m_divLong->setValue(o->divLong);
        m_divShort->setValue(o->divShort);
        updateDivisionsForPlane();
    } else if (o->kind == k3DObjectCamera) {
        // The slider holds whole degrees from 30 to 135 and clamps: an angle of 45.5 puts it at
        // 45, while the label below still prints 45.5.
        m_angle->setValue(int(o->camera.angle));
        m_angleValue->setText(number(o->camera.angle) + QStringLiteral(" deg"));
        m_default->setChecked(o->defaultCamera);
        // The box is locked for the camera that already is the default, so the mark can be given
        // to another camera but not simply taken off.
        m_default->setEnabled(!o->defaultCamera);
    }
    updateUpdateButton();
    m_updating = false;
}

// A box with three equal sides is held to one long division and its spin box is locked: 100, 100,
// 100 locks it, 100, 100, 120 frees it, with the value staying at 1. The sizes are read from the
// object, so they must be stored before the call. setValue emits a signal, so m_updating must be
// raised.
void Widget3DPanelProp::updateDivisionsForBox()
{
    const C3DObject* o = m_viewport->scene().currentObject();
    const bool cube = o && o->boxSize[0] == o->boxSize[1] && o->boxSize[1] == o->boxSize[2];
    m_divLong->setEnabled(!cube);
    if (cube)
        m_divLong->setValue(1);
}

// The same rule for a plane with its two sides: 100 by 100 is held to one long division, 100 by 50
// is not.
void Widget3DPanelProp::updateDivisionsForPlane()
{
    const C3DObject* o = m_viewport->scene().currentObject();
    const bool square = o && o->planeSize[0] == o->planeSize[1];
    m_divLong->setEnabled(!square);
    if (square)
        m_divLong->setValue(1);
}

// The button is enabled only while the view differs from what the camera stores. For other kinds
// its row is hidden and its state is left alone.
void Widget3DPanelProp::updateUpdateButton()
{
    const C3DObject* o = m_viewport->scene().currentObject();
    if (o && o->kind == k3DObjectCamera)
        m_update->setEnabled(!m_viewport->view().matchesCamera(o->camera));
}

void Widget3DPanelProp::onEditControl()
{
    C3DObject* o = m_viewport->scene().currentObject();
    if (m_updating || !o)
        return;
    // The division update below may set a spin box, whose signal would bring control back into
    // this slot.
    m_updating = true;
    if (o->kind == k3DObjectBox) {
        for (int i = 0; i < 3; ++i)
            o->boxSize[i] = m_size[i]->text().toDouble();
        o->divLong = m_divLong->value();
        o->divShort = m_divShort->value();
        updateDivisionsForBox();
        // Read a second time because the call above may have set the spin box to 1. If the third
        // side is typed to match the others while the divisions stand at 4, the object first gets
        // 4, then 1, and the mesh is built with 1.
        o->divLong = m_divLong->value();
        o->rebuildMesh();
    } else if (o->kind == k3DObjectPlane) {
        o->planeSize[0] = m_size[0]->text().toDouble();
        o->planeSize[1] = m_size[2]->text().toDouble();
        o->divLong = m_divLong->value();
        o->divShort = m_divShort->value();
        updateDivisionsForPlane();
        o->divLong = m_divLong->value();
        o->rebuildMesh();
    }
    m_updating = false;
    m_viewport->redraw();
    // These edits go past the viewport's control, so its flag is set from here.
    m_viewport->control().changed = true;
    if (afterEdit)
        afterEdit();
}

// Changes only the view's angle, not the camera object. The object takes it over when the button
// runs onButton, so the button's state is refreshed here and afterEdit is not called.
void Widget3DPanelProp::onSlider(int value)
{
    const C3DObject* o = m_viewport->scene().currentObject();
    if (m_updating || !o || o->kind != k3DObjectCamera)
        return;
    m_angleValue->setText(QString::number(value) + QStringLiteral(" deg"));
    m_viewport->view().angle = value;
    updateUpdateButton();
    m_viewport->redraw();
}

void Widget3DPanelProp::onCheck()
{
    const C3DObject* o = m_viewport->scene().currentObject();
    if (m_updating || !o || o->kind != k3DObjectCamera)
        return;
    // The click has already ticked the box; locking it now matches what loadCurrent shows for a
    // default camera.
    m_default->setEnabled(false);
    m_viewport->scene().setDefaultCamera(m_viewport->scene().current());
    m_viewport->redraw();
    if (afterEdit)
        afterEdit();
}

void Widget3DPanelProp::onButton()
{
    C3DObject* o = m_viewport->scene().currentObject();
    if (m_updating || !o || o->kind != k3DObjectCamera)
        return;
    // Takes the view's present state, including an angle set by the slider, into the camera; the
    // button is then judged against this new record.
    o->camera = m_viewport->view().cameraRecord();
    updateUpdateButton();
    m_viewport->redraw();
    if (afterEdit)
        afterEdit();
}

// ---- Widget3DPanel

Widget3DPanel::Widget3DPanel(Widget3D* viewport, QWidget* parent)
    : QWidget(parent), m_viewport(viewport)
{
    setMouseTracking(true);
    // An ignored height lets the panel take whatever the surrounding layout has to give.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Ignored);
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    m_prop = new Widget3DPanelProp(viewport, this);
    m_list = new Widget3DPanelList(viewport, this);
    auto* tools = new QToolBar(this);
    tools->setIconSize(QSize(scaleUi(20), scaleUi(20)));
    UIIconManager& icons = UIIconManager::instance();
    m_addBox = icons.createAction(QStringLiteral(":/images/3d_add_box"),
                                  perspective3DTexts(k3DTextAddBox), this);
    m_addPlane = icons.createAction(QStringLiteral(":/images/3d_add_plane"),
                                    perspective3DTexts(k3DTextAddPlane), this);
    m_addCamera = icons.createAction(QStringLiteral(":/images/3d_add_camera"),
                                     perspective3DTexts(k3DTextAddCamera), this);
    m_duplicate = icons.createAction(QStringLiteral(":/images/icon_copy"),
                                     perspective3DTexts(k3DTextDuplicate), this);
    m_delete = icons.createAction(QStringLiteral(":/images/icon_trash"),
                                  perspective3DTexts(k3DTextDelete), this);
    tools->addAction(m_addBox);
    tools->addAction(m_addPlane);
    tools->addAction(m_addCamera);
    tools->addSeparator();
    tools->addAction(m_duplicate);
    tools->addSeparator();
    tools->addAction(m_delete);
    // The actions go straight to the viewport; the panel follows through the viewport's afterEdit
    // callback, which the owner sets.
    connect(m_addBox, &QAction::triggered, viewport, &Widget3D::addBox);
    connect(m_addPlane, &QAction::triggered, viewport, &Widget3D::addPlane);
    connect(m_addCamera, &QAction::triggered, viewport, &Widget3D::addCamera);
    connect(m_duplicate, &QAction::triggered, viewport, &Widget3D::duplicateCurrent);
    connect(m_delete, &QAction::triggered, viewport, &Widget3D::deleteCurrent);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    // A click on Ok leaves the keyboard focus where it is. The button is not connected here; the
    // owner reaches it through okButton().
    m_ok->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_prop);
    // Only the list has a stretch factor, so it gets the spare height.
    layout->addWidget(m_list, 1);
    layout->addWidget(tools);
    layout->addWidget(m_ok);
}

QSize Widget3DPanel::sizeHint() const { return QSize(scaleUi(220), scaleUi(200)); }

// Has to be called again after the selection or the number of objects changes. With no current
// object the actions keep their last state.
void Widget3DPanel::updateActions()
{
    const C3DScene& scene = m_viewport->scene();
    const C3DObject* o = scene.currentObject();
    if (!o)
        return;
    // At capacity nothing can be added or duplicated, but deleting stays possible, which frees a
    // place. The stage can be neither duplicated nor deleted.
    const bool full = scene.count() >= C3DScene::kCapacity;
    m_addBox->setEnabled(!full);
    m_addPlane->setEnabled(!full);
    m_addCamera->setEnabled(!full);
    m_duplicate->setEnabled(!full && !o->isStage());
    m_delete->setEnabled(!o->isStage());
}
