/*
 * Joins a toolbar, a 3D viewport and an object panel into one dialog that is used again for each
 * edit. setObject loads copies into the viewport, the tool actions pass their state on through
 * followFlags, and callbacks from the viewport and the panel refresh the other parts. Ok only
 * accepts; the caller then fetches the result with updateObject. Since the instance lives on
 * between runs, showEvent clears the mark for edits and hideEvent puts the tools back to select.
 */
#include "ui/dialogs/object3d/dialog_3d.h"

#include "core/ui_utils.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"
#include "ui/app/widget_trace.h"
#include "ui/dialogs/object3d/widget_3d.h"
#include "ui/dialogs/object3d/widget_3d_panel.h"
#include "ui/texts/text_edit_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"
#include "ui/widgets/icon_manager.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

using namespace vemo;

namespace {

Dialog3D* g_dialog3D = nullptr;

} // namespace

// The parent counts only in the call that creates the dialog; later calls ignore it.
Dialog3D* Dialog3D::instance(QWidget* parent)
{
    if (!g_dialog3D)
        g_dialog3D = new Dialog3D(parent);
    return g_dialog3D;
}

Dialog3D::Dialog3D(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(perspective3DTexts(k3DTextTitle));
    removeContextHelpButton(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setMouseTracking(true);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    tools->setOrientation(Qt::Vertical);
    tools->setIconSize(QSize(scaleUi(20), scaleUi(20)));
    UIIconManager& icons = UIIconManager::instance();
    const auto action = [&](const char* icon, int text, bool checkable) {
        QAction* a = icons.createAction(QString::fromLatin1(icon), perspective3DTexts(text), this);
        a->setCheckable(checkable);
        tools->addAction(a);
        return a;
    };
    m_camera = action(":/images/3d_add_camera", k3DTextCameraMode, true);
    tools->addSeparator();
    m_select = action(":/images/3d_select", k3DTextSelectTool, true);
    m_move = action(":/images/3d_move", k3DTextMoveTool, true);
    m_rotate = action(":/images/3d_rotate", k3DTextRotateTool, true);
    tools->addSeparator();
    m_merge = action(":/images/3d_merge_canvas", k3DTextMergeCanvas, true);
    // Ground acts once per click, so unlike the others it holds no checked state.
    m_ground = action(":/images/3d_ground", k3DTextGround, false);
    m_select->setChecked(true);

    m_viewport = new Widget3D(this);
    m_hint = new QLabel(this);
    m_hint->setContentsMargins(4, 4, 4, 4);
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_viewport, 99);
    middle->addWidget(m_hint, 1);
    // The panel takes the viewport in its constructor, so the viewport has to exist first.
    m_panel = new Widget3DPanel(m_viewport, this);
    layout->addWidget(tools, 1);
    layout->addLayout(middle, 99);
    layout->addWidget(m_panel, 50);

    // The camera action uses toggled, which setChecked fires too, while the others use triggered,
    // which it doesn't. That lets setMode set the tools' check marks without running their slots
    // again, and it is why hideEvent blocks the camera action's signals.
    connect(m_camera, &QAction::toggled, this, &Dialog3D::onActionCamera);
    connect(m_select, &QAction::triggered, this, &Dialog3D::onActionSelect);
    connect(m_move, &QAction::triggered, this, &Dialog3D::onActionMove);
    connect(m_rotate, &QAction::triggered, this, &Dialog3D::onActionRotate);
    connect(m_merge, &QAction::triggered, this, &Dialog3D::onActionMerge);
    connect(m_ground, &QAction::triggered, this, &Dialog3D::onActionGround);
    connect(m_panel->okButton(), &QPushButton::clicked, this, &Dialog3D::onButtonOk);

    // The full refresh after a scene edit or a press in the list. The pointer version below leaves
    // out the viewport's update, because the mouse and wheel handlers have already asked for it.
    const auto follow = [this] {
        m_viewport->update();
        m_panel->list()->update();
        m_panel->prop()->loadCurrent();
        m_panel->updateActions();
        updateHint();
    };
    m_viewport->afterEdit = follow;
    m_viewport->afterPointer = [this] {
        m_panel->list()->update();
        m_panel->prop()->loadCurrent();
        m_panel->prop()->updateUpdateButton();
        m_panel->updateActions();
    };
    m_panel->list()->afterPress = follow;
    m_panel->prop()->afterEdit = [this] { m_panel->list()->update(); };
    confirmClose = [this] {
        return QMessageBox::warning(this, QString(), perspective3DTexts(k3DTextCloseQuestion),
                                    QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
}

QSize Dialog3D::sizeHint() const { return QSize(scaleUi(700), scaleUi(400)); }

// The viewport loads first, because the list is bound to the viewport's own scene and view, not to
// those of the object.
void Dialog3D::setObject(const CVectorObject& object)
{
    m_viewport->loadObject(object);
    m_panel->list()->list().bindScene(&m_viewport->scene(), &m_viewport->view());
    m_panel->list()->update();
    m_panel->prop()->loadCurrent();
    m_panel->updateActions();
}

void Dialog3D::updateObject(CVectorObject& object) { m_viewport->storeObject(object); }

// Copies the check marks into the viewport's plain flags, which its cursor and canvas background
// depend on. The viewport doesn't watch the actions, so this must follow each change of their
// state.
void Dialog3D::followFlags()
{
    m_viewport->cameraOn = m_camera->isChecked();
    m_viewport->moveOn = m_move->isChecked();
    m_viewport->rotateOn = m_rotate->isChecked();
    m_viewport->mergeOn = m_merge->isChecked();
    m_viewport->updateCursor();
}

// The tools are in no exclusive action group, so each mark is set here by comparison. It also
// covers a click on the active tool: Qt has just unchecked it, and setChecked brings the mark
// back.
void Dialog3D::setMode(int mode)
{
    m_select->setChecked(mode == C3DViewControl::kModeSelect);
    m_move->setChecked(mode == C3DViewControl::kModeMove);
    m_rotate->setChecked(mode == C3DViewControl::kModeRotate);
    m_viewport->control().mode = mode;
    followFlags();
    m_viewport->refresh();
    updateHint();
}

void Dialog3D::onActionCamera(bool on)
{
    m_viewport->control().cameraMode = on;
    // The tools are disabled but keep their marks, so that leaving camera mode can return to the
    // earlier tool. With move checked, switching the camera on sets the select mode, and switching
    // it off sets the move mode again.
    for (QAction* a : {m_select, m_move, m_rotate})
        a->setEnabled(!on);
    int mode = C3DViewControl::kModeSelect;
    if (!on && m_move->isChecked())
        mode = C3DViewControl::kModeMove;
    if (!on && m_rotate->isChecked())
        mode = C3DViewControl::kModeRotate;
    m_viewport->control().mode = mode;
    followFlags();
    m_viewport->refresh();
    updateHint();
}

void Dialog3D::onActionSelect() { setMode(C3DViewControl::kModeSelect); }
void Dialog3D::onActionMove() { setMode(C3DViewControl::kModeMove); }
void Dialog3D::onActionRotate() { setMode(C3DViewControl::kModeRotate); }

void Dialog3D::onActionMerge()
{
    // The flag must be copied first, since refresh reads mergeOn to decide whether to sample the
    // canvas or drop the background.
    followFlags();
    m_viewport->refresh();
}

void Dialog3D::onActionGround()
{
    m_viewport->groundCurrent();
    m_panel->list()->update();
}

void Dialog3D::onButtonOk() { accept(); }

// Later tests override earlier ones, so the camera mode's hint wins over the tools'. For move and
// rotate, a stage or a camera object gets its own text; with nothing selected the plain tool hint
// is shown.
void Dialog3D::updateHint()
{
    const C3DObject* o = m_viewport->scene().currentObject();
    const bool stage = o && o->isStage();
    const bool camera = o && o->kind == k3DObjectCamera;
    int text = k3DTextHintSelect;
    if (m_move->isChecked())
        text = stage ? k3DTextHintStage : camera ? k3DTextHintCameraObject : k3DTextHintMove;
    if (m_rotate->isChecked())
        text = stage ? k3DTextHintStage : camera ? k3DTextHintCameraObject : k3DTextHintRotate;
    if (m_camera->isChecked())
        text = k3DTextHintCamera;
    m_hint->setText(perspective3DTexts(text));
}

void Dialog3D::showEvent(QShowEvent* event)
{
    placeDialogWithSizeOnShow(this);
    QDialog::showEvent(event);
    // For the scenarios: the viewport and the buttons, once laid out.
    QTimer::singleShot(0, this, [this] {
        traceWidget(QStringLiteral("dialog3d"), QStringLiteral("Viewport"), m_viewport);
        traceWidget(QStringLiteral("dialog3d"), QStringLiteral("Ok"), m_panel->okButton());
        for (QWidget* w : m_panel->addBoxAction()->associatedWidgets())
            if (w != m_panel && w->inherits("QToolButton"))
                traceWidget(QStringLiteral("dialog3d"), QStringLiteral("AddBox"), w);
        for (QWidget* w : m_camera->associatedWidgets())
            if (w->inherits("QToolButton"))
                traceWidget(QStringLiteral("dialog3d"), QStringLiteral("CameraMode"), w);
    });
    updateHint();
    // Drops a part of a wheel step left from the last run, which would otherwise count towards the
    // first zoom.
    resetWidget3DWheel();
    // Edits count from the moment the dialog appears. A mark left from an earlier run would make
    // reject ask about an untouched scene.
    m_viewport->control().changed = false;
    m_panel->updateActions();
}

void Dialog3D::hideEvent(QHideEvent* event)
{
    keepDialogGeometry(this);
    // Enabled by hand, because the blocked signal below keeps onActionCamera from doing it.
    for (QAction* a : {m_select, m_move, m_rotate})
        a->setEnabled(true);
    {
        // Without the blocker, unchecking would run onActionCamera and refresh the viewport,
        // perhaps sampling the canvas, while the dialog is closing.
        const QSignalBlocker quiet(m_camera);
        m_camera->setChecked(false);
    }
    m_select->setChecked(true);
    m_move->setChecked(false);
    m_rotate->setChecked(false);
    // The control keeps its own mode and camera state besides the check marks, so both are reset
    // here to match them.
    m_viewport->control().mode = C3DViewControl::kModeSelect;
    m_viewport->control().cameraMode = false;
    followFlags();
    QDialog::hideEvent(event);
}

// An empty confirmClose counts as consent, and a false answer returns before QDialog::reject,
// which keeps the dialog open. Ok goes through accept and so doesn't ask.
void Dialog3D::reject()
{
    // Escape and the title bar's close both ask first when edits would go.
    if (m_viewport->control().changed && confirmClose && !confirmClose())
        return;
    QDialog::reject();
}
