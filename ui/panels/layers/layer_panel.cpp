/*
 * Builds the controls around the layer list and keeps them in step with the current layer. Input
 * runs one way: a control's handler runs a command on the canvas and passes the resulting flags to
 * report, which refreshes the panel, then the bottom bar, then calls the owner's sink. State runs
 * the other way through updateControls, which copies the document's values into the widgets.
 * Handlers call updateControls after report as well, since a command that changed nothing reports
 * nothing and the control must still go back to what the document holds.
 */
#include "ui/panels/layers/layer_panel.h"

#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "canvas/canvas_core.h"
#include "commands/document_settings.h"
#include "commands/layer_property_commands.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "canvas/command_frame.h"
#include "history/update_flags.h"
#include "ui/app/app_state.h"
#include "ui/app/memory_edge.h"
#include "ui/app/program_title.h"
#include "ui/app/settings_io.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/dialogs/layer_properties/dialog_layer_opacity.h"
#include "ui/widgets/layer_blend_items.h"
#include "ui/panels/layers/layer_list_widget.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/layer_texts.h"
#include "ui/widgets/icon_manager.h"
#include "ui/widgets/trackbar_widgets.h"

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <iterator>

namespace vemo {

namespace {

// The flags that make refresh read the document again; a change carrying none of them leaves the
// controls and the list as they are.
constexpr uint32_t kLayerFlags = update_flag::LAYER | update_flag::LAYER_R | update_flag::CHILD
                                 | update_flag::CHILD_R | update_flag::CHILD_LAYERPREVIEW;
// The opacity bar never sets less than 3.
constexpr int kMinOpacity = 3;

// Opacity is stored as a byte, up to 255, and shown as a percentage.
QString percentText(int opacity)
{
    return QString::number(byteToPercent(opacity)) + QStringLiteral(" %");
}

QCheckBox* checkBox(int textId, QWidget* parent)
{
    auto* box = new QCheckBox(layerTexts(textId), parent);
    // A click leaves the keyboard focus where it was.
    box->setFocusPolicy(Qt::NoFocus);
    // An explicit minimum replaces the one Qt derives from the caption, so a long text does not
    // keep the dock from getting narrow.
    box->setMinimumWidth(scaleUi(10));
    return box;
}

// Null without a canvas, a document or any layer. Callers lean on the reverse: a result that is
// not null proves that the canvas and its document exist, so they use both unchecked.
const CMangaLayer* currentLayerOf(CCanvasCore* canvas)
{
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    return doc && doc->layerCount() ? doc->currentLayer() : nullptr;
}

// These four wrap the document's questions as plain functions, so that the button table can hold
// their addresses in one pointer type.
bool mayAdd(const CMangaDoc& doc)
{
    return doc.canAddLayer();
}
bool mayDuplicate(const CMangaDoc& doc)
{
    return doc.canDuplicateSelected();
}
bool mayMergeDown(const CMangaDoc& doc)
{
    return doc.canMergeDown();
}
bool mayDelete(const CMangaDoc& doc)
{
    // The answer is not a plain bool; anything but 0 permits the deletion.
    return doc.canDeleteLayer() != 0;
}

struct TBottomButton {
    int tipId;
    const char* themeIcon;
    const char* ownIcon; // where the theme has none
    // Returns the update flags that run passes to report; 0 means nothing changed.
    uint32_t (*command)(CCanvasCore*);
    bool (*allowed)(const CMangaDoc&); // the document lets it run now
    bool shown;          // the 8-bit and 1-bit adds stay off the bar (the Layer menu has them)
    bool separatorAfter; // the bar groups adding, copying and merging, and deleting
    TCommandGuard guard; // what the window checks before the command
};

// The bottom bar in its order: add, add 8-bit, add 1-bit, add folder,
// duplicate, merge down, delete.
const TBottomButton kBottomButtons[] = {
    {kLayerTextAdd, "list-add", ":/images/layer_add", onLayerAddARGB, mayAdd, true, false, kGuardAddLayer},
    {kLayerTextAdd8, "insert-image", ":/images/layer_add8", onLayerAdd8, mayAdd, false, false, kGuardAddLayer},
    {kLayerTextAdd1, "insert-object", ":/images/layer_add1", onLayerAdd1, mayAdd, false, false, kGuardAddLayer},
    {kLayerTextAddFolder, "folder-new", ":/images/layer_folder", onLayerAddFolder, mayAdd, true, true, kGuardAddLayer},
    {kLayerTextDuplicate, "edit-copy", ":/images/layer_duplicate", onLayerDuplicate, mayDuplicate, true, false, kGuardPen},
    {kLayerTextMergeDown, "go-down", ":/images/layer_merge", onLayerMerge, mayMergeDown, true, true, kGuardPen},
    {kLayerTextDelete, "edit-delete", ":/images/layer_delete", onLayerRemove, mayDelete, true, false, kGuardPen},
};

} // namespace

LayerPanel::LayerPanel(TCanvasSource canvas, TUpdateSink changed, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas)), m_changed(std::move(changed))
{
    m_blend = new QComboBox(this);
    m_blend->setFocusPolicy(Qt::NoFocus);
    m_blend->setMaxVisibleItems(20);
    // Starts with the modes of an ordinary layer; updateControls swaps the list when a folder
    // becomes current.
    fillLayerBlend(m_blend, false);
    // Only the user's choice applies a mode; refills never do.
    connect(m_blend, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { blendChosen(index); });

    m_opacity = new WidgetTrackbarSimple(this);
    m_opacity->bar.setRange(kMinOpacity, 255, 255);
    m_opacity->bar.setEnabled(false);
    m_percent = new QLabel(QStringLiteral("100 %"), this);
    // The widest percentage stays whole in a narrow dock.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + scaleUi(2));
    // During a drag only the percentage follows the knob. The layer is changed once, on release,
    // so one drag runs one opacity command.
    const auto showKnob = [this] {
        if (currentLayerOf(m_canvas ? m_canvas() : nullptr))
            m_percent->setText(percentText(int(m_opacity->bar.value(0))));
    };
    m_opacity->pressCallback = showKnob;
    m_opacity->moveCallback = showKnob;
    m_opacity->releaseCallback = [this] { opacityReleased(); };
    // A click on the percentage opens the opacity presets.
    m_percent->setCursor(Qt::PointingHandCursor);
    m_percent->installEventFilter(this);
    // The menu code reaches the stored percentage and the dialog only through these three
    // callables, so replacing one changes every place that uses it.
    m_customPercent = [] { return AppState::instance()->storedSettings().layerCustomOpacity; };
    m_setCustomPercent = [](int percent) { AppState::instance()->storedSettings().layerCustomOpacity = percent; };
    m_runOpacityDialog = [](DialogLayerOpacity& dialog) { return dialog.exec() == QDialog::Accepted; };
    buildOpacityMenu();

    m_protect = checkBox(kLayerTextProtectAlpha, this);
    m_clip = checkBox(kLayerTextClipping, this);
    m_lock = checkBox(kLayerTextLock, this);
    // clicked and not toggled: Qt sends clicked for the user's action but not for setChecked, so
    // updateControls can set the boxes without starting a command. By the time it arrives the box
    // has already flipped.
    connect(m_protect, &QCheckBox::clicked, this, [this] { run(onLayerProtectAlpha, kGuardCanvasFloating); });
    connect(m_clip, &QCheckBox::clicked, this, [this] { run(onLayerClipping, kGuardCanvasFloating); });
    connect(m_lock, &QCheckBox::clicked, this, [this] { run(onLayerLock, kGuardCanvasFloating); });
    m_showActive = checkBox(kLayerTextActiveOnly, this);
    connect(m_showActive, &QCheckBox::clicked, this, [this] { onShowActive(); });

    // The list reports to the panel and not straight to the owner, so a change made in a row also
    // updates the controls and the bottom bar. The refresh this causes in the list reports nothing
    // back, so there is no loop.
    m_list = new LayerListWidget(m_canvas, [this](uint32_t flags) { report(flags); }, this);

    m_bottom = new QToolBar(this);
    m_bottom->setIconSize(QSize(scaleUi(20), scaleUi(20)));
    for (const TBottomButton& button : kBottomButtons) {
        QAction* action = UIIconManager::instance().createAction(QLatin1String(button.ownIcon), QString(), m_bottom,
                                                                 QLatin1String(button.themeIcon));
        action->setStatusTip(layerTexts(button.tipId));
        action->setToolTip(layerTexts(button.tipId));
        const auto command = button.command;
        const TCommandGuard guard = button.guard;
        connect(action, &QAction::triggered, this, [this, command, guard] { run(command, guard); });
        // Every action is kept, on the bar or not, because updateBottomBar pairs m_bottomActions
        // with kBottomButtons by index. Skipping the hidden ones would shift the states of those
        // after them.
        m_bottomActions.push_back(action);
        if (button.shown)
            m_bottom->addAction(action);
        if (button.separatorAfter)
            m_bottom->addSeparator();
    }

    // Kept apart from the table, as it is not put on the bar and has its own condition,
    // canAddMask, but it takes the same way through run.
    m_addMask = UIIconManager::instance().createAction(QStringLiteral(":/images/layer_add"), QString(), this,
                                                        QStringLiteral("list-add"));
    m_addMask->setObjectName(QStringLiteral("action_LayerAddMask"));
    connect(m_addMask, &QAction::triggered, this, [this] { run(onLayerAddLM, kGuardAddLayer); });

    // Names for the scenarios' widget dump.
    setObjectName(QStringLiteral("LayerPanel"));
    m_blend->setObjectName(QStringLiteral("LayerBlend"));
    m_opacity->setObjectName(QStringLiteral("LayerOpacity"));
    m_list->setObjectName(QStringLiteral("LayerList"));
    m_bottom->setObjectName(QStringLiteral("LayerBottomBar"));
    m_showActive->setObjectName(QStringLiteral("LayerShowActive"));

    // The stretches of both rows add up to 8, label 2 in each, so the blend box lines up with the
    // opacity bar and reaches as far as the percentage: 6 against 5 + 1.
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(new QLabel(layerTexts(kLayerTextOpacity), this), 2);
    opacityRow->addWidget(m_opacity, 5);
    opacityRow->addWidget(m_percent, 1);
    auto* blendRow = new QHBoxLayout;
    blendRow->addWidget(new QLabel(layerTexts(kLayerTextBlend), this), 2);
    blendRow->addWidget(m_blend, 6);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_protect);
    checks->addWidget(m_clip);
    checks->addWidget(m_lock);
    auto* column = new QVBoxLayout(this);
    // No margins: on a laptop's screen the right column of docks has not a
    // pixel to spare, and the dock frames the strip already.
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(opacityRow);
    column->addLayout(blendRow);
    column->addLayout(checks);
    column->addWidget(m_showActive);
    // The only stretch in the column: spare height goes to the list, while the rows above and the
    // bar below keep theirs.
    column->addWidget(m_list, 1);
    column->addWidget(m_bottom);
    // Both write into widgets and actions made above, so they have to come last.
    updateControls();
    updateBottomBar();
}

// The panel is brought up to date before the sink is called, so whatever the owner does in answer
// finds it current. The bottom bar is updated for any flags, also for those refresh ignores.
void LayerPanel::report(uint32_t flags)
{
    if (!flags)
        return;
    refresh(flags);
    updateBottomBar();
    if (m_changed)
        m_changed(flags);
}

void LayerPanel::updateBottomBar()
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    // Without a document every button goes grey. The test of doc comes first because allowed takes
    // a reference.
    for (std::size_t i = 0; i < m_bottomActions.size() && i < std::size(kBottomButtons); ++i)
        m_bottomActions[i]->setEnabled(doc && kBottomButtons[i].allowed(*doc));
    if (m_addMask)
        m_addMask->setEnabled(doc && canAddMask(*doc));
}

// The common way for the buttons, the three check boxes and the mask action. When memory runs out,
// the flags reported are those runAtMemoryEdge returns in place of the command's.
void LayerPanel::run(uint32_t (*command)(CCanvasCore*), TCommandGuard guard)
{
    // A button's command that runs out of memory ends here, not in Qt's
    // slot call, and the panel shows what the document holds after it.
    const auto canvas = [this] { return m_canvas ? m_canvas() : nullptr; };
    report(runAtMemoryEdge(canvas, this, [&]() -> uint32_t {
        // A refusal gives 0, so nothing is reported; an unset guard lets the command run. The
        // canvas is asked for again after the guard, so the command works on what is current then.
        if (m_guard && !m_guard(guard))
            return 0;
        return command(canvas());
    }));
    updateControls(); // a refused toggle puts the box back
}

void LayerPanel::onShowActive()
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    // The click has already flipped the box, so leaving without updateControls would show a state
    // the document does not have.
    if (!canvas || !canvas->document() || canvasHoldsPenEvents(*canvas)) {
        updateControls();
        return;
    }
    // What floats lands first, as in the other handlers here, and its flags are kept so that the
    // landing is reported as well.
    uint32_t flags = canvas->endFloating(true);
    {
        CWaitCursorScope wait;
        // Flips the document's own value and does not take over the box's; the call to
        // updateControls at the end then sets the box from the result.
        toggleActiveLayerOnly(*canvas->document());
    }
    // Every layer's share of the picture changes: the whole view again.
    canvas->redrawAll();
    report(flags | update_flag::CHILD_R);
    updateControls();
}

void LayerPanel::blendChosen(int index)
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const CMangaLayer* layer = currentLayerOf(canvas);
    // A layer proves the canvas, so only the controller and the worker are left to check.
    if (!layer || !canvas->controller() || canvasHoldsPenEvents(*canvas))
        return;
    uint32_t flags = canvas->endFloating(true);
    // Folders have their own list of modes, so the same index can mean another mode there and the
    // conversion has to know which list was shown.
    flags |= setBlendCommand(canvas->controller(), comboIndexToBlendMode(index, layer->isFolder()));
    report(flags);
    updateControls();
}

void LayerPanel::buildOpacityMenu()
{
    m_opacityMenu = new QMenu(this);
    m_opacityMenu->setObjectName(QStringLiteral("layerOpacityMenu"));
    for (int i = 0; i < 10; ++i) {
        // Runs from 10 for i = 0 to 100 for i = 9.
        const int percent = i * 10 + 10;
        QAction* preset = m_opacityMenu->addAction(QString::number(percent) + QStringLiteral(" %"));
        preset->setObjectName(QStringLiteral("layerOpacity%1").arg(percent));
        connect(preset, &QAction::triggered, this, [this, percent] { applyOpacityPercent(percent); });
    }
    m_opacityMenu->addSeparator();
    // Has no text yet; updateOpacityMenu writes the stored percentage in each time the menu opens.
    // The value itself is read when the entry is clicked, not when the menu is built.
    m_customOpacity = m_opacityMenu->addAction(QString());
    m_customOpacity->setObjectName(QStringLiteral("layerOpacityCustom"));
    connect(m_customOpacity, &QAction::triggered, this, [this] { applyOpacityPercent(m_customPercent()); });
    QAction* dialog = m_opacityMenu->addAction(dialogTexts(2902));
    dialog->setObjectName(QStringLiteral("layerOpacityDialog"));
    connect(dialog, &QAction::triggered, this, [this] {
        DialogLayerOpacity ask(m_customPercent(), this);
        if (m_runOpacityDialog(ask)) {
            // Stored before it is applied, so the custom entry keeps the number even if no layer
            // can take it now. A cancelled dialog stores and applies nothing.
            m_setCustomPercent(ask.percent());
            applyOpacityPercent(ask.percent());
        }
    });
}

void LayerPanel::updateOpacityMenu()
{
    m_customOpacity->setText(QString::number(m_customPercent()) + QStringLiteral(" %"));
}

bool LayerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A label has no click signal, so its presses are caught here; the constructor installs the
    // filter. Without a layer the label is disabled and the press goes the normal way.
    if (watched == m_percent && event->type() == QEvent::MouseButtonPress && m_percent->isEnabled()) {
        updateOpacityMenu();
        m_opacityMenu->exec(QCursor::pos());
        // True ends the press here, so the label never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Shared by the presets, the custom entry and the dialog. It ends in the same command as the bar,
// after turning the percentage into the stored byte.
void LayerPanel::applyOpacityPercent(int percent)
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    if (!currentLayerOf(canvas) || !canvas->controller() || canvasHoldsPenEvents(*canvas))
        return;
    uint32_t flags = canvas->endFloating(true);
    flags |= setOpacityCommand(canvas->controller(), percentToByte(percent));
    report(flags);
    updateControls();
}

void LayerPanel::opacityReleased()
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    if (!currentLayerOf(canvas) || !canvas->controller() || canvasHoldsPenEvents(*canvas))
        return;
    uint32_t flags = canvas->endFloating(true);
    // The bar already works in the stored unit, from kMinOpacity to 255, so the value needs no
    // conversion.
    flags |= setOpacityCommand(canvas->controller(), int(m_opacity->bar.value(0)));
    report(flags);
    updateControls();
}

// The one place that copies the document's state into the controls. It may run at any time, with
// no canvas, no document or no layers, and changes nothing in the document.
void LayerPanel::updateControls()
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const CMangaLayer* layer = currentLayerOf(canvas);
    const bool on = layer != nullptr;
    m_blend->setEnabled(on);
    m_opacity->bar.setEnabled(on);
    m_protect->setEnabled(on);
    m_clip->setEnabled(on);
    m_lock->setEnabled(on);
    m_percent->setEnabled(on);
    {
        const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
        // This box belongs to the document and not to a layer, so it is set ahead of the early
        // return below. The blocker keeps setChecked from sending signals.
        const QSignalBlocker a(m_showActive);
        m_showActive->setEnabled(doc != nullptr);
        m_showActive->setChecked(doc && doc->showActiveLayerOnly());
    }
    if (!on) {
        // The flag has to change together with the list. Left at true, it would make the next
        // folder look as if its modes were already filled in.
        m_blendFolder = false;
        fillLayerBlend(m_blend, false);
        const QSignalBlocker blocker(m_blend);
        m_blend->setCurrentIndex(0);
        m_percent->setText(QStringLiteral("---"));
        m_opacity->update();
        traceLayers();
        return;
    }
    // Refilled only when the kind of layer changes, for instance from a layer to a folder. It has
    // to happen before the index is set, because the index counts within the list of that kind.
    if (layer->isFolder() != m_blendFolder || m_blend->count() == 0) {
        m_blendFolder = layer->isFolder();
        fillLayerBlend(m_blend, m_blendFolder);
    }
    {
        const QSignalBlocker blocker(m_blend);
        m_blend->setCurrentIndex(blendModeToComboIndex(layer->blendMode(), layer->isFolder()));
    }
    // One mode for several selected layers would be a guess; protect alpha
    // means something only on colour layers; clipping needs a layer below
    // to clip to.
    const CMangaDoc& doc = *canvas->document();
    // These three narrow the plain enabling done above: with two layers flagged the blend box goes
    // grey again, with one or none it stays on.
    m_blend->setEnabled(doc.flaggedCount() <= 1);
    m_protect->setEnabled(layer->type() == kLayerType32Bit);
    m_clip->setEnabled(canSetClipping(doc, doc.currentLayerIndex()));
    m_opacity->bar.setValue(0, layer->opacity());
    m_percent->setText(percentText(layer->opacity()));
    // The blockers last to the end of the function and so cover the three setChecked calls.
    const QSignalBlocker p(m_protect), c(m_clip), l(m_lock);
    m_protect->setChecked(layer->isProtectAlpha());
    m_clip->setChecked(layer->isClipping());
    m_lock->setChecked(layer->isLocked());
    m_opacity->update();
    traceLayers();
}

// The list is refreshed along with the controls because the same changes can add, remove or
// reorder its rows.
void LayerPanel::refresh(uint32_t flags)
{
    if (!(flags & kLayerFlags))
        return;
    updateControls();
    m_list->refresh();
    traceLayers();
}

void LayerPanel::traceLayers()
{
    // Scenarios wait on this after adding or removing a layer instead of
    // guessing when the panel has taken it.
    if (!startupTraceEnabled())
        return;
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    const QString text = doc ? QStringLiteral("layers %1 current %2").arg(doc->layerCount()).arg(doc->currentIndexOrNone())
                             : QStringLiteral("layers 0 current -1");
    // updateControls has already traced when refresh calls this again; the comparison keeps that
    // to one line for each state.
    if (text != m_tracedLayers) {
        m_tracedLayers = text;
        startupTrace(text);
    }
}

// Returns how many thumbnails were drawn. 0 also stands for a canvas that is busy, so it does not
// prove that all of them are up to date.
int LayerPanel::refreshThumbnails()
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    // Layers may be changing while pen events are queued, a stroke runs or the pointer is down, so
    // their pixels are left alone until a later call.
    if (!canvas || !canvas->document() || canvasHoldsPenEvents(*canvas) || canvas->isStroking()
        || canvas->isPointerDown())
        return 0;
    const int drawn = m_thumbnails.refresh(*canvas->document());
    // A repaint is enough, as new thumbnails change neither the number of rows nor their height.
    if (drawn > 0)
        m_list->update();
    return drawn;
}

} // namespace vemo
