/*
 * Shows the document's layers as a scrolling picture with the names painted over it, and turns
 * mouse, key, wheel, menu and drop input into calls on the row view and the layer commands.
 * Handlers that may change the document run inside atMemoryEdge, ask readyCanvas for a canvas they
 * may touch, gather update flags and give them to report, which calls the owner's sink. A press or
 * release also fills a TLayerListAction with work the view leaves to the widget, such as a range
 * selection or opening the properties. layoutList has to follow whatever changes the number of
 * rows or the document, because it sets the picture's size, the bar's range and the scroll
 * position kept for each document.
 */
#include "ui/panels/layers/layer_list_widget.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/command_frame.h"
#include "canvas/stroke_reports.h"
#include "commands/layer_property_commands.h"
#include "commands/select_commands.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "formats/qimage_convert.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "ui/app/memory_edge.h"
#include "ui/app/program_title.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/dialogs/layer_properties/layer_property_editing.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/texts/layer_texts.h"
#include "ui/dialogs/object3d/object3d_editing.h"
#include "ui/dialogs/text/text_editing.h"
#include "ui/widgets/scroll_range.h"
#include "ui/widgets/dropped_files.h"
#include "ui/widgets/icon_manager.h"
#include "ui/widgets/keyboard_list.h"

#include <QtCore/QMimeData>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QImageReader>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <new>
#include <utility>

namespace vemo {

LayerListWidget::LayerListWidget(TCanvasSource canvas, TUpdateSink changed, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas)), m_changed(std::move(changed)),
      m_bar(new QScrollBar(Qt::Vertical, this))
{
    // Without tracking Qt delivers moves only while a button is held, and the view needs the
    // pointer's place for its hover marks too.
    setMouseTracking(true);
    setAcceptDrops(true);
    markKeyboardList(*this);
    m_bar->setFocusPolicy(Qt::NoFocus);
    // The bar owns the scroll position: the code here scrolls by setting the bar, and the value
    // reaches the view through this handler. While layoutList has m_shownDocument at 0, a change
    // of the bar is filed under no document.
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        m_view.setScrollValue(value);
        if (m_shownDocument)
            m_scrollOf[m_shownDocument] = value;
        update();
    });
    buildMenu();
    loadIcons();
}

namespace {

// One of the list's own icons, drawn from its SVG at w by h design pixels
// times the interface scale; an empty image when it cannot be read.
QImage listIcon(const char* name, int w, int h)
{
    // The size has to be set before read(), so that the SVG is rasterised at its final size and
    // not stretched afterwards.
    QImageReader reader(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
    reader.setScaledSize(QSize(scaleUi(w), scaleUi(h)));
    QImage image = reader.read();
    // Gives the icons one pixel layout before they are tinted or copied. A null image goes back as
    // it is, which lets loadIcons test the gear for it.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// A copy that fails gives a fresh empty image, never the partly filled one.
CImage32 toIconImage(const QImage& image)
{
    CImage32 icon;
    if (!copyQImageToImage(image, icon))
        return CImage32();
    return icon;
}

} // namespace

void LayerListWidget::loadIcons()
{
    m_view.setLockIcon(toIconImage(listIcon("layer_lock", 9, 14)));
    m_view.setDraftIcon(toIconImage(listIcon("layer_draft", 10, 10)));
    m_view.setClipIcon(toIconImage(listIcon("layer_clip", 9, 10)));
    // Slot 0 takes the open folder and slot 1 the closed one.
    m_view.setFolderIcon(toIconImage(listIcon("folder_41_open", 41, 41)), 0);
    m_view.setFolderIcon(toIconImage(listIcon("folder_41_close", 41, 41)), 1);
    // The untinted gear is kept, since each theme's tint starts again from it.
    m_gearSource = listIcon("gear_18", 18, 18);
    tintGear();
    // The view is handed the address of m_gear, and tintGear later replaces the contents of that
    // same object, so a theme change needs no second call here. An unreadable source gives a null
    // pointer instead.
    m_view.setGearIcon(m_gearSource.isNull() ? nullptr : &m_gear);
}

// Runs at every paint, so it has to cost nothing while the theme stays the same. m_gearTheme
// starts at -1, which matches neither 0 nor 1, so the first call with a readable source does tint.
void LayerListWidget::tintGear()
{
    const int theme = isDarkTheme() ? 1 : 0;
    if (theme == m_gearTheme || m_gearSource.isNull())
        return;
    m_gearTheme = theme;
    // Tinting a copy keeps m_gearSource as loaded; tinting the last result would pile one theme's
    // grey on the other's.
    QImage tinted = m_gearSource;
    tintIconImage(tinted);
    m_gear = toIconImage(tinted);
}

void LayerListWidget::updateCursor()
{
    // Asks the view about the drag as it stands now, so callers first pass it the move or the
    // release and then call this.
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    if (canvas && m_view.dropWouldShow(canvas->view()))
        setCursor(Qt::DragMoveCursor);
    else
        unsetCursor();
}

void LayerListWidget::timerEvent(QTimerEvent* event)
{
    // Other timer ids belong to the base class and have to be passed on.
    if (event->timerId() == m_autoScrollTimer)
        autoScrollStep();
    else
        QWidget::timerEvent(event);
}

template <class Handler>
void LayerListWidget::atMemoryEdge(Handler&& handler)
{
    const auto canvas = [this] { return m_canvas ? m_canvas() : nullptr; };
    // A handler reports its own flags as it runs, so the wrapped call returns 0 and a normal run
    // stops at the check below. Flags other than 0 can then only come from runAtMemoryEdge itself,
    // after memory ran out, and the list is laid out and reported once more from the document.
    const TUpdateFlags flags = runAtMemoryEdge(canvas, window(), [&] {
        std::forward<Handler>(handler)();
        return TUpdateFlags(0);
    });
    if (!flags)
        return;
    // Laying out and reporting allocate too and may run out a second time. The exception has to
    // stop here because this is called straight from Qt's event handlers.
    try {
        layoutList();
        update();
        report(flags);
    } catch (const std::bad_alloc&) {
        // The warning is up; closing it draws everything again.
    }
}

// At a tick of 50 ms and 15 pixels a step the list moves about 300 pixels a second. The bar clamps
// the value at both ends, so a pointer held outside does no harm there.
void LayerListWidget::autoScrollStep()
{
    // The first tick after the drag ends stops the timer; the release does not. The id has to go
    // back to 0, as moved starts a timer only when it finds 0.
    if (m_view.draggedLayer() < 0) {
        killTimer(m_autoScrollTimer);
        m_autoScrollTimer = 0;
        return;
    }
    // Whole pixels on any scale: the step only sets the pace.
    if (m_pointerY < 0)
        m_bar->setValue(m_bar->value() - 15);
    else if (m_pointerY > height())
        m_bar->setValue(m_bar->value() + 15);
}

namespace {

// A document takes no more layers than this.
constexpr int kLayerLimit = 1024;

// The menu's entries: text id, and whether a separator comes before it.
struct TMenuRow {
    // The id that layerTexts turns into the entry's caption.
    int textId;
    bool separatorBefore;
    const char* name; // for the scenarios, which click rows by name
};
// The rows stand in the order of TMenuEntry, and the index is all that ties them together:
// buildMenu passes it to runMenuEntry, and the states in updateMenuStates are listed in the same
// order. Row 3, for instance, is the merge folder entry and kMenuMergeFolder is 3. A new entry has
// to go to the same place in all three.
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
        // i is captured by value because the loop is long over when the entry is triggered. The
        // inner lambda may use references, since atMemoryEdge runs it before returning.
        connect(m_actions[i], &QAction::triggered, this, [this, i] { atMemoryEdge([&] { runMenuEntry(i); }); });
    }
}

void LayerListWidget::updateMenuStates()
{
    // A null canvas, or one held by the worker, leaves doc null, and every entry below then comes
    // out disabled.
    CCanvasCore* canvas = readyCanvas();
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    // The index was stored at the last press and layers may have gone since, so it is checked
    // against the present count.
    const CMangaLayer* menuLayer =
        doc && m_menuLayer >= 0 && m_menuLayer < doc->layerCount() ? doc->layerAt(m_menuLayer) : nullptr;
    const CMangaLayer* current = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    // Strictly below the limit: with 1023 layers one more fits, with 1024 the entries that add a
    // layer go grey while the two selection imports may stay enabled.
    const bool room = doc && doc->layerCount() < kLayerLimit;
    const bool mono = menuLayer && menuLayer->isMono();
    const bool folderWithLayers =
        current && current->isFolder() && !doc->folderContents(doc->currentLayerIndex()).empty();
    const bool selectable = doc && doc->flaggedCount() <= 1 && doc->currentLayerHasEditableContent();
    // The colour pair and the text conversion look at the layer under the right press; the folder
    // merge and the selection pair look at the current layer.
    const bool states[kMenuEntries] = {
        mono, mono, room, room && folderWithLayers, selectable, selectable, room,
        menuLayer && menuLayer->isText(),
    };
    for (int i = 0; i < kMenuEntries; ++i)
        m_actions[i]->setEnabled(states[i]);
}

// Each case only does its work and gathers flags. Layout, repaint and report follow the switch, so
// they run after every entry, and flags left at 0 make the report a no-op.
void LayerListWidget::runMenuEntry(int entry)
{
    // Asked for again here, because the worker may have taken the canvas after the entries were
    // enabled.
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
        // menuCommandController may commit something before it hands out the controller, and says
        // so in committed. Those flags are reported even when the controller is null and no
        // selection is made.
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
        // The import goes through the owner's hook, so no flags are set here; the list is still
        // laid out again below.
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

// Brings the middle of the current row to the middle of the picture. A bar that is disabled has
// nothing to scroll, so the call does nothing.
void LayerListWidget::scrollToCurrent()
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas || !m_bar->isEnabled() || !canvas->document()->layerCount())
        return;
    const CMangaDoc& doc = *canvas->document();
    const int row = CLayerListView::rowHeight();
    // Layers count from the bottom and rows from the top, hence the turned index. With 10 layers,
    // layer 2 current, rows of 40 pixels and a picture 200 high: (10 - 2 - 1) * 40 + 20 - 100 =
    // 200. Results outside the range, as for the topmost layer, are clamped by the bar.
    m_bar->setValue((doc.layerCount() - doc.currentLayerIndex() - 1) * row + row / 2
                    - m_view.image().height / 2);
    update();
}

void LayerListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    const CMangaLayer* current = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    // Taken only with a document that has room, a current layer that is not a vector layer, and
    // URLs in the data. Without acceptance here Qt sends no drop.
    const bool accepted = doc && doc->layerCount() < kLayerLimit && !(current && current->isVector())
                          && event->mimeData()->hasUrls();
    if (accepted)
        event->acceptProposedAction();
    // Scenarios release a drag only once it is taken.
    startupTrace(accepted ? QStringLiteral("layer list drag accepted") : QStringLiteral("layer list drag refused"));
}

void LayerListWidget::dropEvent(QDropEvent* event)
{
    atMemoryEdge([&] { dropped(event); });
}

void LayerListWidget::dropped(QDropEvent* event)
{
    // Checked again, since the canvas may have become busy between the drag's entry and its
    // release.
    if (!readyCanvas() || !event->mimeData()->hasUrls())
        return;
    const QStringList files = vemo::droppedLocalFiles(event->mimeData());
    // The drop counts as taken once it carries URLs, even if no file comes out of them; the hook
    // is then skipped and the list only refreshed.
    event->acceptProposedAction();
    // Scenarios wait on this before they look for the new layers.
    startupTrace(QStringLiteral("layer list drop %1").arg(files.size()));
    if (!files.isEmpty() && m_files.addFiles)
        m_files.addFiles(files);
    refresh();
}

QSize LayerListWidget::sizeHint() const
{
    // Room for eight rows; the layout may still give more or less.
    return QSize(scaleUi(240), CLayerListView::rowHeight() * 8);
}

CCanvasCore* LayerListWidget::readyCanvas() const
{
    // The canvas is asked for on each call and never stored. A result that is not null also has a
    // document, which is why callers use document() without a check. After anything that runs its
    // own event loop, such as a menu or a dialog, it has to be asked for again.
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    return canvas && canvas->document() && !canvasHoldsPenEvents(*canvas) ? canvas : nullptr;
}

// Order matters here: bar geometry, then the view's size, which yields the row count, then the
// range, then the position. It asks for no repaint itself, so callers that changed rows add
// update().
void LayerListWidget::layoutList()
{
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const int rows = m_view.resize(canvas ? canvas->view() : nullptr, width() - barWidth, height());
    // Serial 0 stands for no document; nothing is stored under it.
    const uint64_t document = canvas && canvas->document() ? canvas->document()->serial() : 0;
    const bool otherDocument = document != m_shownDocument;
    // The range is set before the document counts as shown, so that its
    // clamping does not overwrite the position the document keeps.
    m_shownDocument = 0;
    // Say document A sits at 300 and B has only three rows. Setting B's range pulls the bar to 0,
    // and with A still marked as shown the bar's handler would store that 0 as A's position.
    setScrollRange(*m_bar, rows, CLayerListView::rowHeight(), height());
    // The same document keeps the bar's value, clamped to the new range at most. Another one gets
    // its stored value, or the top if it was never shown.
    if (otherDocument) {
        const auto kept = m_scrollOf.find(document);
        m_bar->setValue(kept != m_scrollOf.end() ? kept->second : 0);
    }
    m_shownDocument = document;
    if (document)
        m_scrollOf[document] = m_bar->value();
    // A bar whose value did not change sends no signal, so the view is told directly.
    m_view.setScrollValue(sliderValue(*m_bar));
    if (startupTraceEnabled() && canvas && canvas->document()) {
        // Scenarios click the thumbnails and the link box where a row
        // puts them at the interface scale of the run.
        const int box = CLayerListView::thumbnailBox(*canvas->document());
        const TRect link = CLayerListView::linkBox(box);
        const QString text = QStringLiteral("layer list row %1 thumbnail %2 mask %3 box %4 link %5 %6 %7")
                                 .arg(CLayerListView::rowHeight())
                                 .arg(CLayerListView::thumbnailCentreX())
                                 .arg(CLayerListView::maskCentreX())
                                 .arg(box)
                                 .arg(link.x)
                                 .arg(link.y)
                                 .arg(link.width);
        // Written only when it differs from the last line, as layouts run far more often than the
        // geometry changes.
        if (text != m_tracedGeometry) {
            m_tracedGeometry = text;
            startupTrace(text);
        }
    }
}

// A layout repaints only if it happens to move the bar, so the repaint is asked for separately.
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
    tintGear();
    // Without a canvas the view still renders, from a null view; only a busy canvas skips it. The
    // labels drawn below belong to the last render and so match the picture in either case.
    if (!canvas || !canvasHoldsPenEvents(*canvas))
        paintAtMemoryEdge(this, [&] { m_view.render(canvas ? canvas->view() : nullptr); });
    QPainter painter(this);
    painter.drawImage(0, 0, m_view.image().qimage());
    painter.setPen(QColor::fromRgba(themeListText()));
    QFont font = painter.font();
    for (const TLayerRowLabel& label : m_view.labels()) {
        // Qt accepts no pixel size of 0, which a label of no height would ask for.
        font.setPixelSize(std::max(1, label.height));
        font.setBold(label.bold);
        painter.setFont(font);
        // The box is twice the label's height so that descenders are not cut off, and
        // TextSingleLine keeps a line break in a name from running into the next row.
        painter.drawText(QRect(label.x, label.y, width() - label.x, label.height * 2),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdWString(label.text));
    }
    // The bar's width is passed so that the mark can leave it out.
    drawKeyboardFocusMark(painter, *this, m_bar->isVisible() ? m_bar->width() : 0);
}

void LayerListWidget::keyPressEvent(QKeyEvent* event)
{
    atMemoryEdge([&] { keyPressed(event); });
}

void LayerListWidget::keyPressed(QKeyEvent* event)
{
    // Shift is ignored, so Shift+Up acts as Up. The keypad flag has to go too, or the arrows of
    // the number pad would look like modified keys and be passed on below.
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
    // With Ctrl, Alt or Meta the key is not the list's, and the base class lets it travel on to
    // the parent.
    if (mods != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted before the canvas is looked at: while the worker is busy the key is swallowed
    // instead of moving something else.
    event->accept();
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    // A picture 330 high with rows of 40 gives pages of 8 rows; a list lower than one row still
    // moves by 1.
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
    // The row's top is measured in the whole list, as the bar's value is, and not from the visible
    // edge. A negative top means there is no row to show.
    const int top = canvas ? m_view.currentRowTop(canvas->view()) : -1;
    if (top < 0)
        return;
    const int shown = m_view.image().height;
    // With rows of 40, 200 pixels shown and the bar at 100: a top of 60 scrolls up to 60, a top of
    // 280 ends at 320 and scrolls down to 120, and a top of 140 moves nothing.
    if (top < m_bar->value())
        m_bar->setValue(top);
    else if (top + CLayerListView::rowHeight() > m_bar->value() + shown)
        m_bar->setValue(top + CLayerListView::rowHeight() - shown);
}

// The way out to the owner; flags of 0 or an unset sink end here quietly.
void LayerListWidget::report(uint32_t flags)
{
    if (flags && m_changed)
        m_changed(flags);
}

// Does what the view asked for but left undone. It returns no flags, so pressed adds those for the
// pixel selections itself.
void LayerListWidget::carryOut(const TLayerListAction& action)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    CMangaDoc& doc = *canvas->document();
    if (action.action == kListSelectRange) {
        // The range runs from the current layer to the clicked one in either direction, ends
        // included: current 5 and a click on 2 select 2, 3, 4 and 5.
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
        // The layer read here is ctrlLayer, which may differ from action.layer; the last argument
        // says whether the pixels join the selection or replace it.
        CWaitCursorScope cursor;
        (void)selectLayerPixels(canvas->controller(), action.ctrlLayer, 0,
                                action.action == kListAddPixels ? 1 : 0);
    }
}

void LayerListWidget::mousePressEvent(QMouseEvent* event)
{
    atMemoryEdge([&] { pressed(event); });
}

void LayerListWidget::pressed(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const QPoint p = event->pos();
    // Cleared before the button is looked at, so only a right press leaves a layer here and the
    // menu cannot act on the row of an earlier one.
    m_menuLayer = -1;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // What floats on the canvas lands before the list changes the document.
    uint32_t flags = canvas->endFloating(true);
    TLayerListAction action;
    const int button = event->button() == Qt::RightButton ? kButtonRight : kButtonLeft;
    // Taken after the floating content has landed, so that its cost does not count as the press's.
    const int64_t started = elapsedMs();
    if (button == kButtonLeft)
        beginStrokeTiming();
    // A press is tested against the thumbnails and the link box of the row
    // under it as drawn; a click may come before the paint its move asked for.
    (void)m_view.mouseMove(canvas->view(), p.x(), p.y());
    m_view.render(canvas->view());
    {
        CWaitCursorScope cursor;
        flags |= m_view.mousePress(canvas->controller(), p.x(), p.y(), button, action);
    }
    // What a press cost (a folder opened, a current layer with its copies)
    // goes to the debug log as a stroke's timing does.
    if (button == kButtonLeft) {
        debugLogLines(canvasDebugReport(*canvas));
        beginStrokeTiming();
        debugLog(QString::number(elapsedMs() - started) + QStringLiteral(" [ms]"));
    }
    if (button == kButtonRight)
        m_menuLayer = m_view.layerAtPointer(canvas->view());
    if (action.action == kListSelectPixels || action.action == kListAddPixels)
        flags |= update_flag::CHILD;
    // Carried out before the report, so that whoever gets the flags sees the finished selection.
    carryOut(action);
    update();
    // The navigator and the rows follow every press.
    report(flags | update_flag::NAVI_R | update_flag::LAYER_R);
    traceTarget();
}

void LayerListWidget::traceTarget()
{
    // Scenarios wait on this to know what a press on a thumbnail or the
    // link box did, and which record it left.
    if (!startupTraceEnabled())
        return;
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    const CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    if (!layer)
        return;
    CMangaUndo* history = canvas->history();
    const TUndoEntry* last = history ? history->lastEntry() : nullptr;
    // The link value is -1 without a mask, 0 for an unlinked mask and 1 for a linked one.
    const QString text = QStringLiteral("layer list current %1 edits %2 link %3 last %4")
                             .arg(doc->currentLayerIndex())
                             .arg(layer->isEditingMask() ? QStringLiteral("mask") : QStringLiteral("layer"))
                             .arg(layer->hasMask() ? int(layer->isMaskLinked()) : -1)
                             .arg(last ? QString::fromStdString(last->name) : QString());
    if (text != m_tracedTarget) {
        m_tracedTarget = text;
        startupTrace(text);
    }
}

void LayerListWidget::mouseMoveEvent(QMouseEvent* event)
{
    atMemoryEdge([&] { moved(event); });
}

void LayerListWidget::moved(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    // Qt keeps sending moves to the widget while a button is held, so this can be negative or
    // greater than the height. autoScrollStep reads it between moves, when the pointer rests
    // outside.
    m_pointerY = event->pos().y();
    const uint32_t flags = m_view.mouseMove(canvas->view(), event->pos().x(), event->pos().y());
    // The scroll tick runs only while a layer is dragged: an idle list
    // wakes nothing.
    if (m_view.draggedLayer() >= 0 && m_autoScrollTimer == 0)
        m_autoScrollTimer = startTimer(50, Qt::CoarseTimer);
    updateCursor();
    update();
    report(flags);
}

void LayerListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    atMemoryEdge([&] { released(event); });
}

void LayerListWidget::released(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    if (event->button() == Qt::RightButton) {
        // The states are worked out just before the menu opens. exec runs its own event loop and
        // the chosen entry runs inside it, so canvas is not used again afterwards.
        updateMenuStates();
        m_menu->exec(event->globalPos());
        report(update_flag::NAVI_R);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        report(update_flag::NAVI_R);
        return;
    }
    TLayerListAction action;
    const uint32_t flags =
        m_view.mouseRelease(canvas->controller(), event->pos().x(), event->pos().y(), action);
    layoutList(); // a move or a folder toggle changes the rows
    updateCursor();
    update();
    // Moved layers reorder the frames the playback window keeps.
    report((action.action == kListLayersMoved ? flags | update_flag::ONION_CACHE : flags) | update_flag::NAVI_R);
    traceTarget();
    // Comes last because it may open a dialog; by then the list and the panels already show the
    // result of the release.
    if (action.action == kListOpenProperties)
        openProperties(action.layer);
}

void LayerListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    atMemoryEdge([&] { doubleClicked(event); });
}

// Qt sends this in place of the second press, and a release still follows. Other buttons get index
// -1 and count as a plain press, which also sets the menu's layer again.
void LayerListWidget::doubleClicked(QMouseEvent* event)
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
        pressed(event);
        return;
    }
    // In the gear column the release opens them already.
    const int gear = m_view.gearColumnWidth();
    // With a picture 240 wide and a gear column of 24, clicks from x = 216 on stop here; going on
    // would open the dialog twice. A width of 0 turns the test off.
    if (gear > 0 && event->pos().x() >= m_view.image().width - gear)
        return;
    openProperties(index);
}

void LayerListWidget::openProperties(int index)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas || index < 0)
        return;
    // Text layers edit their text, 3D layers their scene; the rest their
    // properties.
    TUpdateFlags flags = 0;
    const CMangaLayer* layer = canvas->document() ? canvas->document()->layerAt(index) : nullptr;
    if (layer && layer->isText()) {
        // The editor fills flags and its result says whether there is anything to show; a false
        // one leaves the list and the panels alone.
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
        // This editor tells of a change through the callback, not through its result, which is
        // dropped.
        layoutList();
        report(update_flag::NAVI_R);
    });
}

// A press that finds the canvas busy clears the mark, just as a release does.
void LayerListWidget::canvasKeyChanged(bool pressed)
{
    const int before = m_view.ctrlHoverRow();
    CCanvasCore* canvas = readyCanvas();
    if (pressed && canvas)
        m_view.updateCtrlHoverAtPointer(canvas->view());
    else
        m_view.clearCtrlHover();
    // A held key repeats, so a repaint is asked for only when the marked row really changed.
    if (m_view.ctrlHoverRow() != before)
        update();
}

// Passes a position far beyond the list, so that no row counts as under the pointer any more. This
// also runs without a usable canvas, with a null view.
void LayerListWidget::leaveEvent(QEvent*)
{
    CCanvasCore* canvas = readyCanvas();
    (void)m_view.mouseMove(canvas ? canvas->view() : nullptr, 99999, 99999);
    update();
}

void LayerListWidget::wheelEvent(QWheelEvent* event)
{
    // A row a notch, whatever the desktop's lines per notch; a device that
    // reports pixels alone goes the way it was moved.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    // Only the sign counts: a delta of 120 or of 360 moves one row up, as positive means away from
    // the user.
    if (delta != 0)
        m_bar->setValue(m_bar->value() + (delta > 0 ? -1 : 1) * CLayerListView::rowHeight());
    // Accepted even at either end of the list, so the wheel never scrolls a parent instead.
    event->accept();
    update();
}

} // namespace vemo
