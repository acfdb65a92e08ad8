#include "ui/panels/layers/layer_list_widget.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/command_frame.h"
#include "commands/layer_property_commands.h"
#include "commands/select_commands.h"
#include "core/ui_utils.h"
#include "history/update_flags.h"
#include "ui/app/memory_edge.h"
#include "ui/app/program_title.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/dialogs/layer_properties/layer_property_editing.h"
#include "ui/texts/layer_texts.h"
#include "ui/dialogs/object3d/object3d_editing.h"
#include "ui/dialogs/text/text_editing.h"
#include "ui/widgets/scroll_range.h"
#include "ui/widgets/dropped_files.h"
#include "ui/widgets/keyboard_list.h"

#include <QtCore/QMimeData>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace vemo {

LayerListWidget::LayerListWidget(TCanvasSource canvas, TUpdateSink changed, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas)), m_changed(std::move(changed)),
      m_bar(new QScrollBar(Qt::Vertical, this))
{
    setMouseTracking(true);
    setAcceptDrops(true);
    markKeyboardList(*this);
    m_bar->setFocusPolicy(Qt::NoFocus);
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        m_view.setScrollValue(value);
        update();
    });
    buildMenu();
}

namespace {

// A document takes no more layers than this.
constexpr int kLayerLimit = 1024;

// The menu's entries: text id, and whether a separator comes before it.
struct TMenuRow {
    int textId;
    bool separatorBefore;
    const char* name; // for the scenarios, which click rows by name
};
const TMenuRow kMenuRows[LayerListWidget::kMenuEntries] = {
    {100, false, "layerListForeToLayerColour"}, {101, false, "layerListLayerColourToFore"},
    {104, true, "layerListCombineInFolder"},     {110, true, "layerListMergeFolder"},
    {105, true, "layerListImportAsSelection"},   {106, false, "layerListImportAsSelectionAdd"},
    {107, true, "layerListImportImage"},         {109, true, "layerListTextToImage"},
};

} // namespace

void LayerListWidget::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("layerListMenu"));
    for (int i = 0; i < kMenuEntries; ++i) {
        if (kMenuRows[i].separatorBefore)
            m_menu->addSeparator();
        m_actions[i] = m_menu->addAction(layerTexts(kMenuRows[i].textId));
        m_actions[i]->setObjectName(QLatin1String(kMenuRows[i].name));
        connect(m_actions[i], &QAction::triggered, this, [this, i] { runMenuEntry(i); });
    }
}

void LayerListWidget::updateMenuStates()
{
    CCanvasCore* canvas = readyCanvas();
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    const CMangaLayer* menuLayer =
        doc && m_menuLayer >= 0 && m_menuLayer < doc->layerCount() ? doc->layerAt(m_menuLayer) : nullptr;
    const CMangaLayer* current = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    const bool room = doc && doc->layerCount() < kLayerLimit;
    const bool mono = menuLayer && menuLayer->isMono();
    const bool folderWithLayers =
        current && current->isFolder() && !doc->folderContents(doc->currentLayerIndex()).empty();
    const bool selectable = doc && doc->flaggedCount() <= 1 && doc->currentLayerHasEditableContent();
    const bool states[kMenuEntries] = {
        mono, mono, room, room && folderWithLayers, selectable, selectable, room,
        menuLayer && menuLayer->isText(),
    };
    for (int i = 0; i < kMenuEntries; ++i)
        m_actions[i]->setEnabled(states[i]);
}

void LayerListWidget::runMenuEntry(int entry)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    CMangaDoc& doc = *canvas->document();
    constexpr uint32_t kFolderFlags = update_flag::LAYER | update_flag::NAVI_R | update_flag::CHILD;
    uint32_t flags = 0;
    switch (entry) {
    case kMenuForeToLayerColour:
        if (m_menuLayer >= 0)
            flags = runMenuCommand<setLayerColorFromFore>(canvas) | update_flag::LAYER | update_flag::NAVI_R
                    | update_flag::CHILD_R;
        break;
    case kMenuLayerColourToFore:
        if (m_menuLayer >= 0 && m_menuLayer < doc.layerCount() && doc.paintState()) {
            // No undo record: only the foreground colour changes.
            doc.paintState()->setForeColor(doc.layerAt(m_menuLayer)->color());
            flags = update_flag::COLOR_CHANGE;
        }
        break;
    case kMenuCombineInFolder:
        flags = onLayerCombineInFolder(canvas) | kFolderFlags;
        break;
    case kMenuMergeFolder:
        flags = onLayerMergeFolder(canvas) | kFolderFlags;
        break;
    case kMenuImportAsSelection:
    case kMenuImportAsSelectionAdd: {
        uint32_t committed = 0;
        if (CMangaEvent* controller = menuCommandController(canvas, committed)) {
            CWaitCursorScope cursor;
            (void)selectLayerPixels(controller, doc.currentLayerIndex(), 0,
                                    entry == kMenuImportAsSelectionAdd ? 1 : 0);
        }
        flags = committed | kFolderFlags;
        break;
    }
    case kMenuImportImage:
        if (m_files.openAsLayer)
            m_files.openAsLayer();
        break;
    case kMenuTextToImage:
        flags = onLayerConvert32(canvas);
        break;
    default:
        break;
    }
    layoutList();
    update();
    report(flags);
}

void LayerListWidget::scrollToCurrent()
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas || !m_bar->isEnabled() || !canvas->document()->layerCount())
        return;
    const CMangaDoc& doc = *canvas->document();
    const int row = CLayerListView::rowHeight();
    m_bar->setValue((doc.layerCount() - doc.currentLayerIndex() - 1) * row + row / 2
                    - m_view.image().height / 2);
    update();
}

void LayerListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    const CMangaLayer* current = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    const bool accepted = doc && doc->layerCount() < kLayerLimit && !(current && current->isVector())
                          && event->mimeData()->hasUrls();
    if (accepted)
        event->acceptProposedAction();
    // Scenarios release a drag only once it is taken.
    startupTrace(accepted ? QStringLiteral("layer list drag accepted") : QStringLiteral("layer list drag refused"));
}

void LayerListWidget::dropEvent(QDropEvent* event)
{
    if (!readyCanvas() || !event->mimeData()->hasUrls())
        return;
    const QStringList files = vemo::droppedLocalFiles(event->mimeData());
    event->acceptProposedAction();
    // Scenarios wait on this before they look for the new layers.
    startupTrace(QStringLiteral("layer list drop %1").arg(files.size()));
    if (!files.isEmpty() && m_files.addFiles)
        m_files.addFiles(files);
    refresh();
}

QSize LayerListWidget::sizeHint() const
{
    return QSize(scaleUi(240), CLayerListView::rowHeight() * 8);
}

CCanvasCore* LayerListWidget::readyCanvas() const
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    return canvas && canvas->document() && !canvasHoldsPenEvents(*canvas) ? canvas : nullptr;
}

void LayerListWidget::layoutList()
{
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const int rows = m_view.resize(canvas ? canvas->view() : nullptr, width() - barWidth, height());
    setScrollRange(*m_bar, rows, CLayerListView::rowHeight(), height());
    m_view.setScrollValue(sliderValue(*m_bar));
}

void LayerListWidget::refresh()
{
    layoutList();
    update();
}

void LayerListWidget::resizeEvent(QResizeEvent*)
{
    layoutList();
}

void LayerListWidget::paintEvent(QPaintEvent*)
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    // While the worker draws queued pen events the last picture stays.
    if (!canvas || !canvasHoldsPenEvents(*canvas))
        paintAtMemoryEdge(this, [&] { m_view.render(canvas ? canvas->view() : nullptr); });
    QPainter painter(this);
    painter.drawImage(0, 0, m_view.image().qimage());
    painter.setPen(QColor::fromRgba(themeListText()));
    QFont font = painter.font();
    for (const TLayerRowLabel& label : m_view.labels()) {
        font.setPixelSize(std::max(1, label.height));
        font.setBold(label.bold);
        painter.setFont(font);
        painter.drawText(QRect(label.x, label.y, width() - label.x, label.height * 2),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdWString(label.text));
    }
    drawKeyboardFocusMark(painter, *this, m_bar->isVisible() ? m_bar->width() : 0);
}

void LayerListWidget::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    TListKey key = kListKeyUp;
    switch (event->key()) {
    case Qt::Key_Up: key = kListKeyUp; break;
    case Qt::Key_Down: key = kListKeyDown; break;
    case Qt::Key_PageUp: key = kListKeyPageUp; break;
    case Qt::Key_PageDown: key = kListKeyPageDown; break;
    case Qt::Key_Home: key = kListKeyTop; break;
    case Qt::Key_End: key = kListKeyBottom; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (mods != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const int pageRows = std::max(1, m_view.image().height / CLayerListView::rowHeight());
    const uint32_t flags = m_view.keyPress(canvas->controller(), key, pageRows);
    if (!flags)
        return;
    showCurrentRow();
    update();
    report(flags);
}

void LayerListWidget::showCurrentRow()
{
    CCanvasCore* canvas = readyCanvas();
    const int top = canvas ? m_view.currentRowTop(canvas->view()) : -1;
    if (top < 0)
        return;
    const int shown = m_view.image().height;
    if (top < m_bar->value())
        m_bar->setValue(top);
    else if (top + CLayerListView::rowHeight() > m_bar->value() + shown)
        m_bar->setValue(top + CLayerListView::rowHeight() - shown);
}

void LayerListWidget::report(uint32_t flags)
{
    if (flags && m_changed)
        m_changed(flags);
}

void LayerListWidget::carryOut(const TLayerListAction& action)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    CMangaDoc& doc = *canvas->document();
    if (action.action == kListSelectRange) {
        const int from = std::min(doc.currentLayerIndex(), action.layer);
        const int to = std::max(doc.currentLayerIndex(), action.layer);
        std::vector<int> range;
        for (int i = from; i <= to; ++i)
            range.push_back(i);
        doc.selectIndices(range);
    } else if (action.action == kListToggleSelected) {
        doc.layers().setSelected(action.layer, false, false);
    } else if ((action.action == kListSelectPixels || action.action == kListAddPixels)
               && action.ctrlLayer >= 0) {
        CWaitCursorScope cursor;
        (void)selectLayerPixels(canvas->controller(), action.ctrlLayer, 0,
                                action.action == kListAddPixels ? 1 : 0);
    }
}

void LayerListWidget::mousePressEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const QPoint p = event->pos();
    m_menuLayer = -1;
    TLayerListAction action;
    const int button = event->button() == Qt::RightButton ? kButtonRight : kButtonLeft;
    uint32_t flags = m_view.mousePress(canvas->controller(), p.x(), p.y(), button, action);
    if (button == kButtonRight)
        m_menuLayer = m_view.layerAtPointer(canvas->view());
    if (action.action == kListSelectPixels || action.action == kListAddPixels)
        flags |= update_flag::CHILD;
    carryOut(action);
    update();
    report(flags);
}

void LayerListWidget::mouseMoveEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const uint32_t flags = m_view.mouseMove(canvas->view(), event->pos().x(), event->pos().y());
    update();
    report(flags);
}

void LayerListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    if (event->button() == Qt::RightButton) {
        updateMenuStates();
        m_menu->exec(event->globalPos());
        report(update_flag::NAVI_R);
        return;
    }
    TLayerListAction action;
    const uint32_t flags =
        m_view.mouseRelease(canvas->controller(), event->pos().x(), event->pos().y(), action);
    layoutList(); // a move or a folder toggle changes the rows
    update();
    // Moved layers reorder the frames the playback window keeps.
    report(action.action == kListLayersMoved ? flags | update_flag::ONION_CACHE : flags);
}

void LayerListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const int index = event->button() == Qt::LeftButton
                          ? m_view.propertiesLayerAt(canvas->view(), event->pos().x(), event->pos().y())
                          : -1;
    // Over the eye, the indent or a folder's icon the second click is one
    // more press, so the eye or the folder toggles again.
    if (index < 0) {
        mousePressEvent(event);
        return;
    }
    // Text layers edit their text, 3D layers their scene; the rest their
    // properties.
    TUpdateFlags flags = 0;
    const CMangaLayer* layer = canvas->document() ? canvas->document()->layerAt(index) : nullptr;
    if (layer && layer->isText()) {
        if (editText(canvas, nullptr, window(), index, -1, flags)) {
            layoutList();
            report(flags | update_flag::NAVI_R);
        }
        return;
    }
    if (layer && layer->isVector() && has3DObject(canvas, index)) {
        if (edit3DObject(canvas, window(), index, flags)) {
            layoutList();
            report(flags | update_flag::NAVI_R);
        }
        return;
    }
    (void)editLayerProperties(canvas, index, this, [this] {
        layoutList();
        report(update_flag::NAVI_R);
    });
}

void LayerListWidget::canvasKeyChanged(bool pressed)
{
    const int before = m_view.ctrlHoverRow();
    CCanvasCore* canvas = readyCanvas();
    if (pressed && canvas)
        m_view.updateCtrlHoverAtPointer(canvas->view());
    else
        m_view.clearCtrlHover();
    if (m_view.ctrlHoverRow() != before)
        update();
}

void LayerListWidget::leaveEvent(QEvent*)
{
    CCanvasCore* canvas = readyCanvas();
    (void)m_view.mouseMove(canvas ? canvas->view() : nullptr, 99999, 99999);
    update();
}

void LayerListWidget::wheelEvent(QWheelEvent* event)
{
    QApplication::sendEvent(m_bar, event);
}

} // namespace vemo
