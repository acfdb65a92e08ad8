/*
 * Shows a shared gradient list as rows of swatches beside a stop bar and settings for the current
 * gradient, and writes edits straight into that list. The dialog owns neither the list nor the
 * current index; its parts reach the gradient through editedGradient(), which pulls the index back
 * into range. The child widgets draw and track the mouse, then report through callbacks that the
 * constructor fills in. Changes end in afterChange(), which refreshes the controls, the swatches
 * and the bar, previews the gradient map in that mode and tells the outside through
 * gradientChanged. Code that inserts or erases gradients must call refreshList() before
 * afterChange(), so that rows and gradients match again.
 */
#include "ui/panels/gradients/dialog_grad_edit.h"
#include "ui/widgets/paint_memory_edge.h"

#include "brush/paint_state.h"
#include "commands/filter_command.h"
#include "controls/gradient_button.h"
#include "formats/palette/gradient_files.h"
#include "core/ui_utils.h"
#include "ui/panels/gradients/widget_grad_prop.h"
#include "core/timer.h"
#include "ui/app/program_title.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/icon_manager.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cstdlib>

namespace vemo {

namespace {

// Ids that dialogTexts() turns into the texts shown; they are not texts themselves.
constexpr int kTextGradientEdit = 3000;
constexpr int kTextGradientMap = 3001;
constexpr int kTextGradient = 3037;
constexpr int kTextRemoveQuestion = 3052;
constexpr int kTextAddGradient = 3055;
constexpr int kTextDuplicate = 3056;
constexpr int kTextRemoveGradient = 3057;
constexpr int kTextExport = 3058;
constexpr int kTextImport = 3059;

// Written as 0xAARRGGBB and read with QColor::fromRgba, which keeps the alpha byte: 0xFF makes
// them opaque.
constexpr QRgb kListBackground = 0xFF808080u;
constexpr QRgb kRowOutline = 0xFF404040u;
constexpr QRgb kAccent = 0xFF3399FFu; // the program's accent colour

// Qt's filter form, a label with the pattern in brackets: the file dialogs list the names that
// match the pattern.
QString kvgFilter() { return dialogTexts(kTextGradient) + QStringLiteral(" (*.kvg)"); }


// A list button with the program's own icon (a theme's where it has one)
// and its tip; the icon follows the window style.
QToolButton* toolButton(QWidget* parent, const char* name, const char* ownIcon, const char* themeIcon, int tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // The button is the action's parent, so both go together, and the connection below cannot
    // outlive either of them.
    QAction* a = UIIconManager::instance().createAction(QLatin1String(ownIcon), QString(), b,
                                                        QLatin1String(themeIcon));
    a->setToolTip(dialogTexts(tip));
    a->setStatusTip(dialogTexts(tip));
    // Taken once by hand, since the changed signal connected below reports later changes alone.
    b->setIcon(a->icon());
    b->setToolTip(a->toolTip());
    // A style switch redraws the action's icon: the button takes it.
    QObject::connect(a, &QAction::changed, b, [b, a] { b->setIcon(a->icon()); });
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The source is asked again at each paint and mouse event instead of keeping a pointer, because an
// insertion or removal in the gradient list may move its elements.
WidgetGradEdit::WidgetGradEdit(TGradientSource gradient, CPaintState& paint, QWidget* parent)
    : QWidget(parent), m_gradient(std::move(gradient)), m_paint(paint)
{
    setObjectName(QStringLiteral("GradStopBar"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// The width of 1 leaves the width to the layout. With the Minimum vertical policy the scaled
// height of 60 is the least the bar gets.
QSize WidgetGradEdit::sizeHint() const { return QSize(scaleUi(1), scaleUi(60)); }

// The bar is rendered afresh at each paint with the paint colours of that moment, so update() is
// enough after an edit or a colour change. Without a gradient it is filled with the window colour.
void WidgetGradEdit::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        const CGradient* g = m_gradient();
        if (g)
            m_view.render(*g, m_paint.foreColor(), m_paint.backColor(), palette().window().color().rgba());
        else
            m_view.fill(palette().window().color().rgba());
        QPainter painter(this);
        m_view.drawAt(painter, 0, 0);
    });
}

void WidgetGradEdit::resizeEvent(QResizeEvent*) { m_view.resizeBar(width(), height()); }

void WidgetGradEdit::mousePressEvent(QMouseEvent* event)
{
    if (CGradient* g = m_gradient())
        m_view.press(*g, event->pos().x(), event->pos().y());
    // Runs even when there is no gradient or no stop was hit; the listener has to read the
    // selection itself.
    if (pressed)
        pressed();
    update();
}

void WidgetGradEdit::mouseMoveEvent(QMouseEvent* event)
{
    CGradient* g = m_gradient();
    if (!g)
        return;
    if (m_view.isDragging()) {
        m_view.drag(*g, event->pos().x(), event->pos().y());
        update();
        // The pointer g is used again below, so this callback must not insert or erase gradients.
        if (moved)
            moved();
    }
    setCursor(m_view.isOverStop(*g, event->pos().x(), event->pos().y()) ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void WidgetGradEdit::mouseReleaseEvent(QMouseEvent*)
{
    // Read before release() ends the drag. A plain click on a stop is no completed change and must
    // not set off the work that follows one, such as the gradient map's preview.
    const bool dragged = m_view.isDragging();
    m_view.release();
    if (dragged && released)
        released();
    update();
}

// Both references are kept, not copied, so the gradients and the paint state must outlive the
// widget.
WidgetGradList::WidgetGradList(const std::vector<CGradient>& gradients, const CPaintState& paint,
                               QWidget* parent)
    : QListWidget(parent), m_gradients(gradients), m_paint(paint)
{
    setUniformItemSizes(true);
    // With this mode the scroll bar counts pixels, not rows. The wheel step of rowHeight() and the
    // kept scroll offset rely on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that came and went would change the viewport's width, and a new width throws away the
    // kept swatches.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFixedWidth(scaleUi(20));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// One value for all lists of this class, held in pixels: hideEvent writes it and showEvent reads
// it.
int& WidgetGradList::keptScroll()
{
    static int value = 0;
    return value;
}

QSize WidgetGradList::sizeHint() const { return QSize(1, scaleUi(320)); }

int WidgetGradList::rowHeight() const { return gradientRowHeight(); }

void WidgetGradList::setRows(const QStringList& names)
{
    // Clearing also drops the current row, so the caller has to select one again; refreshList()
    // does so with the list's signals blocked.
    clear();
    for (const QString& name : names) {
        auto* row = new QListWidgetItem(name);
        row->setSizeHint(QSize(1, rowHeight()));
        addItem(row);
    }
    invalidateRows();
}

// Needed whenever a gradient, the order of the rows or a paint colour changes: kept swatches hold
// the pixels of the moment they were drawn, and a repaint alone would show them again.
void WidgetGradList::invalidateRows()
{
    m_cache.invalidate();
    viewport()->update();
}

// Returns the kept image if it has the asked width, else draws and stores a new one. The row must
// be a valid index into the gradients. The reference points into the cache, so a caller that needs
// the image past the next call has to copy it.
const QImage& WidgetGradList::swatch(int row, int width)
{
    if (const QImage* kept = m_cache.find(row)) {
        if (kept->width() == width)
            return *kept;
        // One swatch of another width means the viewport has changed, so the whole cache goes and
        // the other rows are drawn again as they are asked for.
        m_cache.invalidate(); // drawn for another width
    }
    return m_cache.store(row, gradientRowSwatch(m_gradients[std::size_t(row)], width, rowHeight(),
                                                m_paint.foreColor(), m_paint.backColor()));
}

void WidgetGradList::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The cache is fitted to the rows that the viewport's height can show, so it has to follow the
    // height.
    m_cache.resize(viewport()->height(), rowHeight());
    verticalScrollBar()->setSingleStep(rowHeight());
}

void WidgetGradList::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    // One row per wheel event, however large its delta. QScrollBar keeps the value within its
    // range, so the ends need no check.
    bar->setValue(bar->value() + (event->angleDelta().y() < 0 ? rowHeight() : -rowHeight()));
    viewport()->update();
    event->accept();
}

void WidgetGradList::showEvent(QShowEvent* event)
{
    QListWidget::showEvent(event);
    // Set after the base class has handled the show. An offset beyond the end of a shorter list is
    // cut to the scroll bar's maximum.
    verticalScrollBar()->setValue(keptScroll());
}

void WidgetGradList::hideEvent(QHideEvent* event)
{
    keptScroll() = verticalScrollBar()->value();
    QListWidget::hideEvent(event);
}

void WidgetGradList::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first: it makes the pressed row current, which reaches the dialog
    // through currentRowChanged before any drag starts.
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A press below the last row drags the current gradient.
    m_pressedRow = indexAt(event->pos()).row();
    // In an empty list this is -1 as well, and the move and release handlers then start no drag.
    if (m_pressedRow < 0)
        m_pressedRow = currentRow();
    m_pressY = event->pos().y();
    m_pointer = event->pos();
    m_dragging = false;
    m_dropRow = -1;
}

void WidgetGradList::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // The list's own drag selection stays off: a drag moves a gradient.
    m_pointer = event->pos();
    // Worked out anew at each move, so bringing the pointer back near the press calls the drag
    // off. With rows 32 pixels high the limit is 32 / 3 = 10 pixels, counted up or down; sideways
    // movement does not count.
    m_dragging = std::abs(event->pos().y() - m_pressY) >= rowHeight() / 3;
    m_dropRow = m_dragging ? indexAt(event->pos()).row() : -1;
    viewport()->update();
}

void WidgetGradList::mouseReleaseEvent(QMouseEvent* event)
{
    // Both are copied before the reset, and the reset comes before the callback: that one may
    // rebuild the rows, and a repaint must not find a drag still under way.
    const bool dragged = m_dragging;
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    m_dragging = false;
    m_dropRow = -1;
    viewport()->update();
    if (!dragged || pressed < 0) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    // The release ends the drag here; the list's own release would pick the
    // row under it.
    setState(NoState);
    // The drop row is taken from the release point, not from the last move, and is -1 where no row
    // lies under it.
    if (moved)
        moved(pressed, indexAt(event->pos()).row());
}

void WidgetGradList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // Called last, since the listener may close the dialog that holds this list.
    if (event->button() == Qt::LeftButton && doubleClicked)
        doubleClicked();
}

void WidgetGradList::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(viewport());
        const int width = viewport()->width();
        const int height = rowHeight();
        painter.fillRect(viewport()->rect(), QColor::fromRgba(kListBackground));
        QImage dragged;
        // The gradients are shared and can change before setRows() runs again; the smaller count
        // keeps both lookups in range.
        const int rows = std::min(count(), int(m_gradients.size()));
        for (int i = 0; i < rows; ++i) {
            const QRect r = visualItemRect(item(i));
            // Rows outside the viewport are skipped, so no swatch is drawn or stored for them.
            if (!r.intersects(viewport()->rect()))
                continue;
            const QImage& image = swatch(i, width);
            painter.drawImage(QPoint(0, r.top()), image);
            // Adjacent rows share one line.
            painter.setPen(QColor::fromRgba(kRowOutline));
            // A one-pixel outline covers height + 1 lines. A row of height 30 at top 0 has its
            // lower line at y = 30, the first line of the next row.
            painter.drawRect(0, r.top(), width - 1, height);
            // A copy, which QImage shares cheaply: a later swatch() call may replace what the
            // reference points to. If the pressed row is scrolled out of view this stays null and
            // no swatch follows the pointer.
            if (i == m_pressedRow)
                dragged = image;
        }
        if (!m_dragging) {
            // Drawn after the loop because the frame's lower line lies on the next row, whose
            // swatch would cover it. Two accent outlines and a white one sit inside each other,
            // each one pixel further in.
            if (currentRow() >= 0 && currentRow() < rows) {
                const int top = visualItemRect(item(currentRow())).top();
                painter.setPen(QColor::fromRgba(kAccent));
                painter.drawRect(0, top, width - 1, height);
                painter.drawRect(1, top + 1, width - 3, height - 2);
                painter.setPen(Qt::white);
                painter.drawRect(2, top + 2, width - 5, height - 4);
            }
            return;
        }
        // The pressed row travels with the pointer, its middle on it.
        if (!dragged.isNull())
            painter.drawImage(QPoint(m_pointer.x(), m_pointer.y() - dragged.height() / 2), dragged);
        // The soft band the layer list draws, across the boundary above the row.
        if (m_dropRow >= 0) {
            const int y = visualItemRect(item(m_dropRow)).top();
            for (const TDropBand& band : kDropIndicatorBands) {
                QColor colour = QColor::fromRgba(kAccent);
                colour.setAlpha(band.opacity);
                painter.fillRect(QRect(0, y + band.dy, width, band.rows), colour);
            }
        }
    });
}

// The list and the index are held by reference and must outlive the dialog. The order of
// construction matters: the settings widget is handed the stop bar, and setEditMode() and
// refreshList() at the end use the widgets made before them.
DialogGradEdit::DialogGradEdit(std::vector<CGradient>& list, int& current, CPaintState& paint, QWidget* parent)
    : QDialog(parent), m_gradients(list), m_current(current), m_paint(paint)
{
    setObjectName(QStringLiteral("DialogGradEdit"));
    setWindowTitle(dialogTexts(kTextGradientEdit));
    removeContextHelpButton(this);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    box->addLayout(left, 2);
    box->addLayout(right, 3);
    m_list = new WidgetGradList(m_gradients, m_paint, this);
    m_list->moved = [this](int pressed, int dropRow) { (void)moveGradient(pressed, dropRow); };
    m_list->setObjectName(QStringLiteral("GradList"));
    left->addWidget(m_list, 99);
    m_bar = new WidgetGradEdit([this] { return editedGradient(); }, paint, this);
    m_addGradient = toolButton(this, "GradAdd", ":/images/icon_file", "document-new", kTextAddGradient);
    m_duplicate = toolButton(this, "GradDuplicate", ":/images/icon_copy", "edit-copy", kTextDuplicate);
    m_removeGradient = toolButton(this, "GradRemove", ":/images/icon_trash", "edit-delete", kTextRemoveGradient);
    auto* exportButton = toolButton(this, "GradExport", ":/images/grad_export", "", kTextExport);
    auto* importButton = toolButton(this, "GradImport", ":/images/grad_import", "", kTextImport);
    auto* listBar = new QHBoxLayout;
    for (QToolButton* b : {m_addGradient, m_duplicate, m_removeGradient}) {
        b->setIconSize(QSize(scaleUi(20), scaleUi(20)));
        listBar->addWidget(b);
    }
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    listBar->addWidget(separator);
    for (QToolButton* b : {exportButton, importButton}) {
        b->setIconSize(QSize(scaleUi(20), scaleUi(20)));
        listBar->addWidget(b);
    }
    listBar->addStretch(1);
    left->addLayout(listBar, 1);
    QObject::connect(m_addGradient, &QToolButton::clicked, this, [this] { addGradient(); });
    QObject::connect(m_duplicate, &QToolButton::clicked, this, [this] { duplicateGradient(); });
    QObject::connect(m_removeGradient, &QToolButton::clicked, this, [this] { removeGradient(); });
    QObject::connect(exportButton, &QToolButton::clicked, this, [this] {
        // Checked before the file dialog opens, so that no path is asked for when there is nothing
        // to write.
        if (!editedGradient())
            return;
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export KVG"), proposedExportPath(),
                                                          kvgFilter());
        // An empty path means the file dialog was cancelled.
        if (!path.isEmpty())
            (void)exportCurrent(path);
    });
    QObject::connect(importButton, &QToolButton::clicked, this, [this] {
        const QStringList paths =
            QFileDialog::getOpenFileNames(this, QStringLiteral("Import KVG"), QString(), kvgFilter());
        if (!paths.isEmpty())
            (void)importFiles(paths);
    });
    // The settings edit the same gradient and stop as the bar. While a value is still changing
    // just the bar is repainted; the costlier refresh of the swatches and the map preview waits
    // for the release.
    m_prop = new WidgetGradProp([this] { return editedGradient(); }, [this] { return m_bar->view().selectedStop(); },
                                [this](bool released) {
                                    if (released)
                                        afterChange();
                                    else
                                        m_bar->update();
                                },
                                this, m_bar);
    // Changes the one row's text in place, which keeps the selection and the scroll offset; item()
    // gives null for an index without a row.
    m_prop->renamed = [this] {
        if (QListWidgetItem* item = m_list->item(m_current))
            item->setText(QString::fromStdWString(m_gradients[size_t(m_current)].displayName()));
    };
    m_prop->paintColor = [this](int kind) { return kind == kGradientBack ? m_paint.backColor() : m_paint.foreColor(); };
    m_addStop = m_prop->addButton;
    m_removeStop = m_prop->removeButton;
    right->addWidget(m_prop);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setVisible(false);
    right->addWidget(m_buttons);

    QObject::connect(m_buttons, &QDialogButtonBox::accepted, this, &DialogGradEdit::accept);
    QObject::connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QObject::connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes from an empty or cleared list, and the current row needs no work.
        if (row < 0 || row == m_current)
            return;
        setCurrent(row);
        // setCurrent() does not preview the gradient map; this call does.
        afterChange();
    });
    // A double click ends the choice: OK for the gradient map, else the
    // editor closes.
    m_list->doubleClicked = [this] {
        if (m_mapMode)
            accept();
        else
            hide();
    };
    QObject::connect(m_addStop, &QPushButton::clicked, this, [this] { addStop(); });
    QObject::connect(m_removeStop, &QPushButton::clicked, this, [this] { removeStop(); });
    m_bar->pressed = [this] {
        updateButtons();
        m_prop->updateControls();
    };
    m_bar->moved = [this] { m_prop->updatePositionLabel(); };
    m_bar->released = [this] { afterChange(); };
    setEditMode();
    refreshList();
}

// Null for an empty list. Otherwise the shared index itself is corrected, not a copy: with 3
// gradients an index of 7 becomes 2. The pointer holds until the list next gains or loses an
// element.
CGradient* DialogGradEdit::editedGradient()
{
    if (m_gradients.empty())
        return nullptr;
    m_current = std::clamp(m_current, 0, int(m_gradients.size()) - 1);
    return &m_gradients[size_t(m_current)];
}

void DialogGradEdit::refreshList()
{
    // Keeps the row changes of the rebuild from reaching the currentRowChanged handler, which
    // would take them for a pick by the user.
    const QSignalBlocker block(m_list);
    QStringList names;
    for (const CGradient& g : m_gradients)
        names << QString::fromStdWString(g.displayName());
    m_list->setRows(names);
    if (editedGradient())
        m_list->setCurrentRow(m_current);
    updateButtons();
}

void DialogGradEdit::setCurrent(int index)
{
    if (index < 0 || index >= int(m_gradients.size()))
        return;
    m_current = index;
    CGradient* g = editedGradient();
    CGradEditView& v = m_bar->view();
    // The selected stop carries over to the new gradient as far as that has stops: stop 4 becomes
    // 2 in a gradient of 3 stops. The inner max keeps the upper bound from falling to -1 when
    // there are none.
    v.setSelectedStop(std::clamp(v.selectedStop(), 0, std::max(0, g->stopCount() - 1)));
    {
        // The row is set from here, so its signal must not come back into this method.
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(index);
    }
    updateButtons();
    m_prop->updateControls();
    m_bar->update();
    if (gradientChanged)
        gradientChanged();
}

bool DialogGradEdit::moveGradient(int pressed, int dropRow)
{
    const int target = moveGradientRow(m_gradients, pressed, dropRow);
    // A negative row means the order is unchanged, so nothing is refreshed.
    if (target < 0)
        return false;
    // Set before refreshList(), which selects the row of m_current; the old index would now name
    // another gradient.
    m_current = target;
    refreshList();
    setCurrent(target);
    // False, because the moved gradient keeps its colours and the map on the canvas is still
    // right.
    afterChange(false);
    return true;
}

void DialogGradEdit::addStop()
{
    CGradient* g = editedGradient();
    if (!g)
        return;
    // A stop goes between the selected one and its right neighbour; the
    // last stop has none. The selection stays where it was.
    const int i = m_bar->view().selectedStop();
    // With 3 stops, 0 and 1 pass, and 2 has no neighbour to its right.
    if (i < 0 || i >= g->stopCount() - 1)
        return;
    g->insertStopBetween(i, m_paint.foreColor(), m_paint.backColor());
    afterChange();
}

void DialogGradEdit::removeStop()
{
    CGradient* g = editedGradient();
    // With 3 stops just index 1 can go: 0 and 2 are the ends.
    const int i = m_bar->view().selectedStop();
    // The ends stay, so a gradient keeps its two stops at 0 and 1.
    if (!g || i <= 0 || i >= g->stopCount() - 1 || g->stopCount() <= 2)
        return;
    g->removeStop(i); // the index stays, on the stop that followed
    afterChange();
}

void DialogGradEdit::addGradient()
{
    CGradient g;
    g.init(dialogTexts(kTextGradient).toStdWString(), 0, 0);
    g.setModifiedMark(false);
    g.addStop(0xFF000000u, 1.0, kGradientLinear, 0.0);
    g.addStop(0xFFFFFFFFu, 1.0, kGradientLinear, 1.0);
    // The new gradient takes the current one's place, which moves one down: with index 2 it
    // becomes row 2 and the former row 2 becomes row 3. An empty list takes it at 0.
    const int at = m_gradients.empty() ? 0 : std::clamp(m_current, 0, int(m_gradients.size()));
    m_gradients.insert(m_gradients.begin() + at, g);
    m_current = at;
    refreshList();
    afterChange();
}

void DialogGradEdit::duplicateGradient()
{
    const CGradient* g = editedGradient();
    if (!g)
        return;
    // Copied out first, because the insertion may move the elements and leave g dangling. The
    // index is unchanged afterwards, so the copy is current and its original is the row below.
    const CGradient copy = *g;
    m_gradients.insert(m_gradients.begin() + m_current, copy);
    refreshList();
    afterChange();
}

void DialogGradEdit::removeGradient()
{
    const CGradient* g = editedGradient();
    if (!g || m_gradients.size() <= 1)
        return;
    const QString name = QString::fromStdWString(g->name());
    const bool yes = confirmRemove ? confirmRemove(name)
                                   : QMessageBox::question(this, QString(),
                                                           dialogTexts(kTextRemoveQuestion) + QStringLiteral("\n\n") + name,
                                                           QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    if (!yes)
        return;
    m_gradients.erase(m_gradients.begin() + m_current);
    // The gradient above becomes current: after removing row 3 it is row 2, and after removing row
    // 0 it stays 0, on the one that followed.
    m_current = std::max(m_current - 1, 0);
    refreshList();
    afterChange();
}

bool DialogGradEdit::exportCurrent(const QString& path)
{
    const CGradient* g = editedGradient();
    // False without a gradient as well as when the export fails.
    return g && exportGradient(path.toStdWString(), *g);
}

int DialogGradEdit::importFiles(const QStringList& paths)
{
    int read = 0;
    // The index does not change in the loop, so each file is given the same position. A file that
    // cannot be read is left out of the count and does not stop the others.
    for (const QString& p : paths)
        if (importGradient(p.toStdWString(), m_gradients, std::clamp(m_current, 0, int(m_gradients.size()))))
            ++read;
    refreshList();
    afterChange();
    return read;
}

void DialogGradEdit::updateButtons()
{
    const CGradient* g = editedGradient();
    m_duplicate->setEnabled(g != nullptr);
    m_removeGradient->setEnabled(m_gradients.size() > 1);
}

// The common end of an edit. It expects as many rows as gradients, since it uses m_current for
// both.
void DialogGradEdit::afterChange(bool preview)
{
    updateButtons();
    m_prop->updateControls();
    // The edit may have changed the name shown, so the row's text is set again without rebuilding
    // the list.
    if (QListWidgetItem* item = m_list->item(m_current))
        item->setText(QString::fromStdWString(m_gradients[size_t(m_current)].displayName()));
    m_list->invalidateRows();
    m_bar->update();
    if (m_mapMode && preview)
        previewGradientMap();
    if (gradientChanged)
        gradientChanged();
}

// Undoes what setGradientMapMode() set on the widgets. The stored host may stay, as it is used in
// map mode alone.
void DialogGradEdit::setEditMode()
{
    m_mapMode = false;
    setWindowTitle(dialogTexts(kTextGradientEdit));
    m_prop->shapeCombo->setEnabled(true);
    m_prop->spreadCombo->setEnabled(true);
    m_buttons->setVisible(false);
}

// Does not preview by itself: the first preview comes when the dialog shows, so call this before
// showing it.
void DialogGradEdit::setGradientMapMode(TFilterDialogHost host)
{
    m_host = std::move(host);
    m_mapMode = true;
    setWindowTitle(dialogTexts(kTextGradientMap));
    // The map reads colours along the gradient only.
    m_prop->shapeCombo->setEnabled(false);
    m_prop->spreadCombo->setEnabled(false);
    m_buttons->setVisible(true);
}

QString DialogGradEdit::proposedExportPath()
{
    const CGradient* g = editedGradient();
    QString name = g ? QString::fromStdWString(g->displayName()) : QString();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Cuts at the last dot: "sky.dark.kvg" gives "sky.dark". Without a gradient the name is empty
    // and the path is the folder with its slash.
    if (dot >= 0)
        name.truncate(dot);
    return desktopFolder() + QLatin1Char('/') + name;
}

// Returns the position to read or write; through saved, which may be null, the caller also gets
// the flag that tells whether a position was stored yet.
QPoint& DialogGradEdit::savedPosition(bool** saved)
{
    static QPoint position;
    static bool isSaved = false;
    if (saved)
        *saved = &isSaved;
    return position;
}

void DialogGradEdit::previewGradientMap()
{
    TFilterCore core;
    const CGradient* g = editedGradient();
    // Without a host callback, or when it reports no core to work on, the preview is quietly left
    // out.
    if (!g || !m_host.currentCore || !m_host.currentCore(core))
        return;
    previewGradMapFilter(core, *g, m_paint.foreColor(), m_paint.backColor());
    if (m_host.requestRepaint)
        m_host.requestRepaint();
}

void DialogGradEdit::applyGradientMap()
{
    TFilterCore core;
    const CGradient* g = editedGradient();
    // The filter is looked up by its action name, so it runs through the host's own entry. If that
    // has no apply function, OK just closes the dialog.
    const TFilterEntry* entry = hostEntry(m_host, "action_FilterGradMap");
    if (!g || !entry || !entry->apply || !m_host.currentCore || !m_host.currentCore(core))
        return;
    TFilterValues v;
    // The gradient is passed by pointer into the shared list, so the list must not change until
    // apply returns.
    v.own.gradient = g;
    v.own.fore = m_paint.foreColor();
    v.own.back = m_paint.backColor();
    const int64_t started = elapsedMs();
    if (m_host.beginBusy)
        m_host.beginBusy();
    (void)entry->apply(core, v, m_host.progress);
    // Pairs with beginBusy above whatever apply returns, so the busy state does not stay on.
    if (m_host.endBusy)
        m_host.endBusy();
    // Timed like every filter, even when it changed no pixel.
    benchLog(QStringLiteral("Gradient Map: ") + QString::number(elapsedMs() - started) + QStringLiteral(" [ms]"));
    if (m_host.requestRepaint)
        m_host.requestRepaint();
}

// The width is the wish here; the height of 1 leaves the height to what the layout needs at least.
QSize DialogGradEdit::sizeHint() const { return QSize(scaleUi(500), 1); }

void DialogGradEdit::accept()
{
    // Applied before the base class closes the dialog, while the gradient and the host are still
    // at hand. In edit mode accepting just closes.
    if (m_mapMode)
        applyGradientMap();
    QDialog::accept();
}

void DialogGradEdit::hideEvent(QHideEvent* event)
{
    bool* saved = nullptr;
    // pos() and the later move() both count the window frame, so the dialog comes back to the same
    // spot without drifting.
    savedPosition(&saved) = pos();
    *saved = true;
    QDialog::hideEvent(event);
}

void DialogGradEdit::showEvent(QShowEvent* event)
{
    // Every gradient dialog opens where the last one closed.
    bool* saved = nullptr;
    const QPoint at = savedPosition(&saved);
    // The gradient map's dialog has no parent: it centres over the window
    // it was opened from.
    const QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // Without a stored place the dialog is centred over its parent's window or the active one. The
    // active window can be this dialog itself, which gives nothing to centre on, and the window
    // system's placement then stands.
    if (*saved)
        move(at);
    else if (over && over != this)
        centerOnWidget(this, over);
    QDialog::showEvent(event);
    m_prop->updateControls();
    // Where the list, the stop bar and the settings came to be, for the
    // scenarios, once the shown dialog is laid out.
    if (startupTraceEnabled())
        QTimer::singleShot(0, this, [this] {
            for (const QWidget* w : {static_cast<const QWidget*>(m_list), static_cast<const QWidget*>(m_bar),
                                     static_cast<const QWidget*>(m_prop)}) {
                const QPoint at = w->mapToGlobal(QPoint(0, 0));
                startupTrace(QStringLiteral("widget gradedit %1 visible=%2 %3x%4+%5+%6")
                                 .arg(w->objectName())
                                 .arg(w->isVisible() ? 1 : 0)
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(at.x())
                                 .arg(at.y()));
            }
        });
    // The canvas shows the map as soon as the dialog opens, before any edit.
    if (m_mapMode)
        previewGradientMap();
    if (gradientChanged)
        gradientChanged();
}

} // namespace vemo
