#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/widgets/paint_memory_edge.h"

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/brush_preview.h"
#include "canvas/canvas_view.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/app/first_paint.h"
#include "ui/app/program_title.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/widgets/layer_blend_items.h"
#include "ui/texts/brush_preset_texts.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTimerEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kGroupRole = Qt::UserRole + 2;

// Rows are drawn by the row logic into its own image; the delegate only
// gives every row, header or entry, the one height the logic counts with.
class BrushRowDelegate : public QStyledItemDelegate {
public:
    explicit BrushRowDelegate(WidgetBrushList* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(m_list->rowHeight());
        return s;
    }

private:
    WidgetBrushList* m_list;
};

// The shown list as the row logic reads and changes it.
class ListModel : public vemo::CBrushListModel {
public:
    explicit ListModel(WidgetBrushList& widget) : m_widget(widget) {}
    int brushCount() const override { return m_widget.list()->count(); }
    int brushGroup(int brush) const override
    {
        const vemo::CBrushInfo* b = m_widget.list()->at(brush);
        return b ? b->group : -1;
    }
    const std::vector<vemo::TBrushGroup>& groups() const override { return m_widget.list()->groups(); }
    int currentBrush() const override { return m_widget.list()->currentIndex(); }
    void selectBrush(int brush) override { (void)m_widget.selectBrush(brush); }
    void setGroupExpanded(int group, bool expand) override
    {
        if (m_widget.list()->setGroupExpanded(group, expand))
            m_widget.relayout();
    }
    void setBrushGroup(int brush, int group) override
    {
        if (m_widget.list()->setGroup(brush, group))
            m_widget.relayout();
    }
    void moveBrush(int from, int to, int group) override
    {
        CBrushListData& list = *m_widget.list();
        if (list.move(from, to))
            (void)list.setGroup(to, group);
        m_widget.relayout();
    }
    bool brushLook(int brush, vemo::TBrushRowLook& look) const override
    {
        const vemo::CBrushInfo* b = m_widget.list()->at(brush);
        if (!b)
            return false;
        look.label = b->name;
        if (b->blend != 1)
            look.label += L" [" + vemo::blendModeText(b->blend) + L"]";
        look.kind = b->kind();
        look.size = b->curR;
        look.baseSize = b->R;
        return true;
    }
    const vemo::CImage32* brushStroke(int brush) override { return m_widget.entryStroke(brush); }

private:
    WidgetBrushList& m_widget;
};

} // namespace

WidgetBrushList::WidgetBrushList(CBrushListData* list, vemo::CPaintState* paint, QWidget* parent)
    : QListWidget(parent), m_list(list), m_lists{list, nullptr}, m_paint(paint)
{
    m_model = std::make_unique<ListModel>(*this);
    m_view.bind(m_model.get());
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The row logic counts in pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new BrushRowDelegate(this));
    m_view.setOptionIcon(vemo::makeGearIcon(vemo::scaleUi(kOptionIconSize), m_optionIconColour));
    // Rows all have the icon's height: the view need not measure each.
    setUniformItemSizes(true);
    // Hovered rows are tinted: moves come without a button too.
    viewport()->setMouseTracking(true);
    connect(this, &QListWidget::currentRowChanged, this, &WidgetBrushList::onRowChanged);
    // A scroll bar of a row's width, which a click leaves the focus alone.
    verticalScrollBar()->setFixedWidth(vemo::scaleUi(20));
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    // Wheel turns are not remembered, only where the handle was left.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { m_scroll[m_mode] = verticalScrollBar()->value(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { traceHeaders(); });
    m_askName = &askBrushGroupName;
    m_runMenu = [](QMenu* menu, const QPoint& at) { (void)menu->exec(at); };
    buildGroupMenu();
    buildEntryMenu();
    relayout();
}

void WidgetBrushList::buildEntryMenu()
{
    m_entryMenu = new QMenu(this);
    m_entryMenu->setObjectName(QStringLiteral("brushEntryMenu"));
    m_entryActions[kEntryExport] =
        m_entryMenu->addAction(vemo::brushPresetTexts(vemo::kBrushPresetExportCaption) + QStringLiteral("..."));
    m_entryActions[kEntryExport]->setObjectName(QStringLiteral("brushEntryExport"));
    m_entryActions[kEntryImport] =
        m_entryMenu->addAction(vemo::brushPresetTexts(vemo::kBrushPresetImportCaption) + QStringLiteral("..."));
    m_entryActions[kEntryImport]->setObjectName(QStringLiteral("brushEntryImport"));
    connect(m_entryActions[kEntryExport], &QAction::triggered, this, &WidgetBrushList::exportRequested);
    connect(m_entryActions[kEntryImport], &QAction::triggered, this, &WidgetBrushList::importRequested);
}

void WidgetBrushList::runContextMenu(const QPoint& at)
{
    m_menuGroup = -1;
    QMenu* menu = m_entryMenu;
    if (m_view.hoverIsGroup() && m_view.hoverHit() >= 0) {
        updateGroupMenu(m_view.hoverHit());
        menu = m_groupMenu;
    } else {
        // The eraser list has no brush files to trade.
        const vemo::CToolState* tools = m_tools ? m_tools : AppState::instance()->toolState();
        const bool enabled = !tools->isEraser();
        for (QAction* action : m_entryActions)
            action->setEnabled(enabled);
    }
    m_runMenu(menu, viewport()->mapToGlobal(at));
}

void WidgetBrushList::buildGroupMenu()
{
    m_groupMenu = new QMenu(this);
    m_groupMenu->setObjectName(QStringLiteral("brushGroupMenu"));
    // "Edit Group Name...", "Delete Group", then "Move Upper", "Move Lower".
    const int textIds[kGroupEntries] = {8, 9, 11, 12};
    const char* const names[kGroupEntries] = {"brushGroupRename", "brushGroupDelete", "brushGroupUp",
                                              "brushGroupDown"};
    for (int i = 0; i < kGroupEntries; ++i) {
        if (i == kGroupUp)
            m_groupMenu->addSeparator();
        m_groupActions[i] = m_groupMenu->addAction(vemo::brushPresetTexts(textIds[i]));
        m_groupActions[i]->setObjectName(QLatin1String(names[i]));
    }
    connect(m_groupActions[kGroupRename], &QAction::triggered, this, [this] { (void)renameGroup(m_menuGroup); });
    connect(m_groupActions[kGroupDelete], &QAction::triggered, this, [this] { (void)deleteGroup(m_menuGroup); });
    connect(m_groupActions[kGroupUp], &QAction::triggered, this, [this] { (void)moveGroup(m_menuGroup, -1); });
    connect(m_groupActions[kGroupDown], &QAction::triggered, this, [this] { (void)moveGroup(m_menuGroup, 1); });
}

int WidgetBrushList::groupAtRow(int row) const
{
    const QListWidgetItem* it = item(row);
    return it && it->data(kEntryRole).toInt() < 0 ? it->data(kGroupRole).toInt() : -1;
}

void WidgetBrushList::updateGroupMenu(int group)
{
    const int groups = int(m_list->groups().size());
    m_menuGroup = group >= 0 && group < groups ? group : -1;
    const bool valid = m_menuGroup >= 0;
    m_groupActions[kGroupRename]->setEnabled(valid);
    m_groupActions[kGroupDelete]->setEnabled(valid && !m_list->groupHasEntries(m_menuGroup));
    m_groupActions[kGroupUp]->setEnabled(valid && groups >= 2 && m_menuGroup > 0);
    m_groupActions[kGroupDown]->setEnabled(valid && groups >= 2 && m_menuGroup < groups - 1);
}

void WidgetBrushList::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's menus open at the right button's release, so that a drag
    // with the right button can move an entry first; the menu key opens
    // the same menus where the pointer hovers.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    syncView();
    m_view.move(event->pos().x(), event->pos().y());
    runContextMenu(event->pos());
}

void WidgetBrushList::groupsChanged()
{
    relayout();
    Q_EMIT groupsEdited();
}

bool WidgetBrushList::renameGroup(int group)
{
    if (isBusy() || group < 0 || group >= int(m_list->groups().size()) || !m_askName)
        return false;
    QString name;
    if (!m_askName(this, QString::fromStdWString(m_list->groups()[size_t(group)].name), &name))
        return false;
    (void)m_list->renameGroup(group, name.toStdWString());
    groupsChanged();
    return true;
}

bool WidgetBrushList::deleteGroup(int group)
{
    // A group that still holds entries stays: its entries would lose it.
    if (isBusy() || group < 0 || m_list->groupHasEntries(group) || !m_list->removeGroup(group))
        return false;
    groupsChanged();
    return true;
}

bool WidgetBrushList::moveGroup(int group, int step)
{
    if (isBusy() || !m_list->swapGroups(group, group + step))
        return false;
    groupsChanged();
    return true;
}

bool WidgetBrushList::setMode(int mode)
{
    if (isBusy())
        return false;
    if ((mode == kBrushMode || mode == kEraserMode) && m_lists[mode]) {
        m_mode = mode;
        m_list = m_lists[mode];
    }
    relayout();
    // The range must be the shown list's before its scroll value goes back.
    doItemsLayout();
    verticalScrollBar()->setValue(m_scroll[m_mode]);
    return true;
}

bool WidgetBrushList::selectCurrent()
{
    if (isBusy())
        return false;
    if (m_list->current())
        return selectBrush(m_list->currentIndex());
    // The dot pen and the other tools with a brush of their own keep it
    // with an empty list too.
    useBrush(nullptr);
    Q_EMIT brushSelected(-1);
    return true;
}

int WidgetBrushList::entryAtRow(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(kEntryRole).toInt() : -1;
}

void WidgetBrushList::useBrush(vemo::CBrushInfo* entry)
{
    const vemo::CToolState* tools = m_tools ? m_tools : AppState::instance()->toolState();
    vemo::applyBrushForTool(*m_paint, *tools, entry);
}

bool WidgetBrushList::selectBrush(int entry)
{
    if (isBusy()) {
        // Scenarios tell a refused choice from keys that never came.
        if (startupTraceEnabled())
            startupTrace(QStringLiteral("brush %1 refused: the canvas is drawing").arg(entry));
        return false;
    }
    if (!m_list->select(entry))
        return false;
    useBrush(m_list->current());
    for (int row = 0; row < count(); ++row) {
        if (entryAtRow(row) == entry && currentRow() != row) {
            m_filling = true;
            setCurrentRow(row);
            m_filling = false;
        }
    }
    Q_EMIT brushSelected(entry);
    // An open editor follows the brush in use.
    if (isEditorVisible()) {
        if (m_list->current() != m_addedInEditor)
            m_addedInEditor = nullptr;
        m_editor->getBrushInfo(m_list->current(), true);
    }
    return true;
}

DialogBrushEdit* WidgetBrushList::editor()
{
    if (m_editor)
        return m_editor;
    m_editor = new DialogBrushEdit(m_paint, this);
    m_editor->setBusyCheck([this] { return isBusy(); });
    m_editor->setLiveCheck([this](const vemo::CBrushInfo* brush) {
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->at(i) == brush)
                return true;
        return false;
    });
    connect(m_editor, &DialogBrushEdit::brushApplied, this, &WidgetBrushList::brushEdited);
    // OK keeps an added entry; Esc and the close button leave the editor as
    // Cancel does, so they take it back too.
    connect(m_editor, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Rejected)
            takeBackAdded();
        m_addedInEditor = nullptr;
    });
    connect(m_editor, &DialogBrushEdit::cancelled, this, &WidgetBrushList::takeBackAdded);
    return m_editor;
}

void WidgetBrushList::takeBackAdded()
{
    const vemo::CBrushInfo* added = std::exchange(m_addedInEditor, nullptr);
    if (!added || !m_editor || m_editor->brush() != added)
        return;
    for (int entry = 0; entry < m_list->count(); ++entry)
        if (m_list->at(entry) == added) {
            // Added right after the entry that was current then.
            if (removeBrush(entry) && entry > 0)
                selectBrush(entry - 1);
            return;
        }
}

bool WidgetBrushList::isEditorVisible() const
{
    return m_editor && m_editor->isVisible();
}

void WidgetBrushList::editBrush()
{
    if (isEditorVisible()) {
        m_editor->hide();
        return;
    }
    vemo::CBrushInfo* brush = m_list->current();
    m_addedInEditor = nullptr;
    if (!brush)
        return;
    editor()->getBrushInfo(brush, true);
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

void WidgetBrushList::showInEditor(vemo::CBrushInfo* brush)
{
    m_addedInEditor = nullptr;
    if (!brush)
        return;
    editor()->getBrushInfo(brush, true);
    if (!m_editor->isVisible())
        m_editor->show();
}

void WidgetBrushList::showAddedInEditor()
{
    vemo::CBrushInfo* added = m_list->current();
    showInEditor(added);
    if (added)
        m_addedInEditor = added;
}

int WidgetBrushList::duplicateBrush(int entry)
{
    if (isBusy())
        return -1;
    // The copy takes the entry's row, so the highlight stays where it was.
    const int copy = m_list->duplicate(entry);
    if (copy >= 0) {
        relayout();
        selectBrush(copy);
        if (copy == m_list->count() - 2)
            scrollToBottom();
    }
    return copy;
}

int WidgetBrushList::insertBrushAfterCurrent(const vemo::CBrushInfo& brush)
{
    if (isBusy())
        return -1;
    vemo::CBrushInfo copy = brush;
    // Placed after the current entry, the brush joins its group.
    if (const vemo::CBrushInfo* current = m_list->current())
        copy.group = current->group;
    const int entry = m_list->insert(copy, m_list->currentIndex() + 1);
    if (entry >= 0) {
        relayout();
        selectBrush(entry);
    }
    return entry;
}

void WidgetBrushList::setFileFolders(const QString& tips, const QString& scripts)
{
    m_tipFolder = tips;
    m_scriptFolder = scripts;
}

QString WidgetBrushList::tipFolder() const
{
    return m_tipFolder.isEmpty() ? QString::fromStdWString(vemo::brushBitmapFolder()) : m_tipFolder;
}

QString WidgetBrushList::scriptFolder() const
{
    return m_scriptFolder.isEmpty() ? QString::fromStdWString(vemo::brushScriptFolder()) : m_scriptFolder;
}

namespace {

bool namesTip(const vemo::CBrushInfo& brush, const std::wstring& file)
{
    for (const vemo::CBrushStroke& stroke : brush.unified.stroke)
        for (const vemo::CBrushTip& tip : stroke.tips)
            if (tip.file() == file)
                return true;
    return false;
}

} // namespace

QStringList WidgetBrushList::filesOnlyUsedBy(const vemo::CBrushInfo& brush) const
{
    // Both lists count: an eraser may share a brush's tip. Any tip of any
    // stroke counts as a use, whatever the kind, so a file still named
    // anywhere stays.
    const auto usedElsewhere = [&](const std::function<bool(const vemo::CBrushInfo&)>& uses) {
        for (const CBrushListData* list : {m_lists[0], m_lists[1], m_list}) {
            if (!list)
                continue;
            for (int i = 0; i < list->count(); ++i)
                if (list->at(i) != &brush && uses(*list->at(i)))
                    return true;
        }
        return false;
    };
    QStringList paths;
    QString path;
    const std::vector<vemo::CBrushTip>& tips = brush.unified.stroke[0].tips;
    if (brush.usesTipImage() && !tips.empty()) {
        const std::wstring tip = tips.front().file();
        if (!tip.empty() && !tipFolder().isEmpty() &&
            fileInFolder(tipFolder(), QString::fromStdWString(tip), &path) &&
            !usedElsewhere([&tip](const vemo::CBrushInfo& other) { return namesTip(other, tip); }))
            paths << path;
    }
    const std::wstring& script = brush.options.scriptFile;
    if (brush.isScript() && !script.empty() && !scriptFolder().isEmpty() &&
        fileInFolder(scriptFolder(), QString::fromStdWString(script), &path) &&
        !usedElsewhere([&script](const vemo::CBrushInfo& other) { return other.options.scriptFile == script; }))
        paths << path;
    return paths;
}

bool WidgetBrushList::removeBrush(int entry, TRemoveFiles files)
{
    if (isBusy())
        return false;
    const QStringList orphans = files == TRemoveFiles::DeleteOrphans && m_list->at(entry)
                                    ? filesOnlyUsedBy(*m_list->at(entry))
                                    : QStringList();
    // The stroke must not keep drawing with a brush that is gone.
    if (m_list->at(entry) == &m_paint->currentBrush())
        useBrush(nullptr);
    if (m_addedInEditor == m_list->at(entry))
        m_addedInEditor = nullptr;
    if (m_editor && m_list->at(entry))
        m_editor->forgetBrush(m_list->at(entry));
    if (!m_list->remove(entry))
        return false;
    for (const QString& path : orphans) {
        // A read-only file goes too: it was the entry's alone.
        (void)makeOwnerWritable(path);
        if (!QFile::remove(path) && QFile::exists(path))
            debugLog(QStringLiteral("brush file not deleted: ") + path);
    }
    relayout();
    if (m_list->current())
        selectBrush(m_list->currentIndex());
    return true;
}

void WidgetBrushList::letGoOfList(const CBrushListData& list)
{
    for (int entry = 0; entry < list.count(); ++entry) {
        const vemo::CBrushInfo* brush = list.at(entry);
        if (brush == &m_paint->currentBrush())
            useBrush(nullptr);
        if (brush == m_addedInEditor)
            m_addedInEditor = nullptr;
        if (m_editor)
            m_editor->forgetBrush(brush);
    }
}

bool WidgetBrushList::moveBrush(int from, int to)
{
    if (isBusy())
        return false;
    if (!m_list->move(from, to))
        return false;
    relayout();
    selectBrush(m_list->currentIndex());
    return true;
}

QSize WidgetBrushList::iconSize()
{
    // Fits a small row with a margin above and below.
    return {vemo::scaleUi(72), vemo::scaleUi(16)};
}

QSize WidgetBrushList::strokeSize() const
{
    // A large row's stroke fills it: five rows wide, one high.
    const int h = rowHeight();
    return m_largeRows ? QSize(5 * h, h) : iconSize();
}

const vemo::CImage32* WidgetBrushList::entryStroke(int entry)
{
    if (m_strokesDark != vemo::isDarkTheme()) {
        m_strokes.clear();
        m_strokesDark = vemo::isDarkTheme();
    }
    const vemo::CBrushInfo* brush = m_list->at(entry);
    if (!brush)
        return nullptr;
    // Kept by entry, not by brush id: a copied brush keeps its id but may
    // be changed apart from its original. A relayout forgets them all.
    const uint32_t now = uint32_t(vemo::elapsedMs());
    if (m_strokes.slotOf(entry) >= 0)
        return m_strokes.get(entry, now, nullptr);
    // At the program's start the rows show their names first and their
    // strokes right after the first paint.
    if (firstPaintHeld()) {
        if (!m_strokesDue) {
            m_strokesDue = true;
            deferUntilFirstPaint(this, [this] {
                m_strokesDue = false;
                viewport()->update();
            });
        }
        return nullptr;
    }
    // The icon keeps its transparency, so it needs a straight-alpha image
    // rather than the opaque screen image.
    const QSize size = strokeSize();
    return m_strokes.get(entry, now, [&](vemo::CImage32& image) {
        if (!image.resize(size.width(), size.height()))
            return false;
        (void)vemo::renderBrushListIcon(*brush, image, 0);
        return true;
    });
}

QPixmap WidgetBrushList::entryIcon(int entry)
{
    const vemo::CImage32* image = entryStroke(entry);
    if (!image)
        return {};
    QImage argb(image->width, image->height, QImage::Format_ARGB32);
    for (int y = 0; y < image->height; ++y)
        std::copy_n(image->pixelAddress(0, y), image->width, reinterpret_cast<uint32_t*>(argb.scanLine(y)));
    return QPixmap::fromImage(argb);
}

void WidgetBrushList::setLargeRows(bool large)
{
    m_largeRows = large;
    m_view.setMode(large ? 1 : 0);
    relayout();
}

int WidgetBrushList::rowHeight() const
{
    return vemo::CBrushListView::modeRowHeight(m_largeRows ? 1 : 0);
}

void WidgetBrushList::syncView()
{
    m_view.setRowHeight(rowHeight());
    m_view.setWidth(viewport()->width());
    m_view.setOrigin(0);
    m_view.setScroll(verticalScrollBar()->value());
}

namespace {

int buttonOf(const QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton)
        return vemo::kBrushButtonLeft;
    return event.button() == Qt::RightButton ? vemo::kBrushButtonRight : 0;
}

} // namespace

void WidgetBrushList::mousePressEvent(QMouseEvent* event)
{
    const int button = buttonOf(*event);
    // Nothing changes while a canvas draws with the brushes.
    if (!button || isBusy()) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    syncView();
    (void)m_view.press(event->pos().x(), event->pos().y(), button);
    viewport()->update();
    event->accept();
}

void WidgetBrushList::mouseMoveEvent(QMouseEvent* event)
{
    syncView();
    const bool held = m_view.pressed();
    // A press whose release went elsewhere (to a menu) holds nothing.
    if (held && event->buttons() == Qt::NoButton)
        m_view.cancel();
    const int hoverRow = m_view.hoverRow(), hoverHit = m_view.hoverHit();
    const bool onGear = m_view.pointerOnOptionIcon();
    m_view.move(event->pos().x(), event->pos().y());
    // Scrolls while a dragged entry is held above or below the list; the
    // tick runs only while a drag does, so an idle list wakes nothing.
    if (m_view.dragging() && !m_autoScroll.isActive())
        m_autoScroll.start(50, Qt::CoarseTimer, this);
    // The hovered row is tinted and the gear answers the pointer: a repaint
    // when either changed.
    if (held || hoverRow != m_view.hoverRow() || hoverHit != m_view.hoverHit()
        || onGear != m_view.pointerOnOptionIcon())
        viewport()->update();
    event->accept();
}

bool WidgetBrushList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        // Far outside: no row is hovered.
        m_view.move(99999, 99999);
        viewport()->update();
    }
    return QListWidget::viewportEvent(event);
}

void WidgetBrushList::mouseReleaseEvent(QMouseEvent* event)
{
    const int button = buttonOf(*event);
    if (!button) {
        event->accept();
        return;
    }
    syncView();
    const bool held = m_view.pressed();
    if (isBusy())
        m_view.cancel();
    m_view.move(event->pos().x(), event->pos().y());
    const vemo::TBrushListRelease result = m_view.release(event->pos().x(), event->pos().y(), button);
    if (result.code == vemo::kBrushReleaseMoved && startupTraceEnabled())
        startupTrace(QStringLiteral("brush list moved to %1").arg(result.index));
    if (held)
        viewport()->update();
    event->accept();
    // A drag with the right button moves the entry and then opens the menu.
    if (button == vemo::kBrushButtonRight) {
        runContextMenu(event->pos());
        return;
    }
    // A click on the gear of the entry it made current opens the editor.
    if (result.code == vemo::kBrushReleaseOption && held && !isBusy() && result.index == m_list->currentIndex())
        showInEditor(m_list->current());
}

void WidgetBrushList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int button = buttonOf(*event);
    if (!button || isBusy()) {
        event->accept();
        return;
    }
    syncView();
    m_view.move(event->pos().x(), event->pos().y());
    // The first click made the entry current; the second edits it. On a
    // header the second press is a press: it opens or closes the group
    // again.
    if (m_view.hoverRow() >= 0)
        editCurrentBrush();
    else
        (void)m_view.press(event->pos().x(), event->pos().y(), vemo::kBrushButtonLeft);
    viewport()->update();
    event->accept();
}

void WidgetBrushList::editCurrentBrush()
{
    if (m_list->count() == 0 || m_view.hoverIsGroup() || !m_list->current())
        return;
    m_addedInEditor = nullptr;
    editor()->getBrushInfo(m_list->current(), true);
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

void WidgetBrushList::wheelEvent(QWheelEvent* event)
{
    // One notch (120 eighths of a degree) is one row, whatever the system's
    // lines per notch. Smooth wheels and touchpads send a notch in parts:
    // the parts add up to rows, and a turn the other way starts afresh.
    const auto gather = [](int& sum, int delta, int step) {
        if ((sum < 0) != (delta < 0))
            sum = 0;
        sum += delta;
        const int rows = -(sum / step);
        sum %= step;
        return rows;
    };
    int rows = 0;
    if (event->angleDelta().y() != 0)
        rows = gather(m_wheelAngle, event->angleDelta().y(), 120);
    else if (event->pixelDelta().y() != 0)
        rows = gather(m_wheelPixels, event->pixelDelta().y(), std::max(1, rowHeight()));
    event->accept();
    if (rows == 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + rows * rowHeight());
    viewport()->update();
}

void WidgetBrushList::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_autoScroll.timerId()) {
        QListWidget::timerEvent(event);
        return;
    }
    if (!m_view.dragging()) {
        m_autoScroll.stop();
        return;
    }
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    QScrollBar* bar = verticalScrollBar();
    if (at.y() < 0)
        bar->setValue(bar->value() - kAutoScrollStep);
    else if (at.y() > viewport()->height())
        bar->setValue(bar->value() + kAutoScrollStep);
    else
        return;
    syncView();
    viewport()->update();
}

void WidgetBrushList::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        // The rows, the hover, the current entry and the drag feedback are the
        // row logic's picture; the items only lay the rows out for scrolling.
        syncView();
        // The gear in the list's text colour, made again when the theme changes.
        const uint32_t iconColour = vemo::themeListText();
        if (iconColour != m_optionIconColour || m_view.optionIcon().width != vemo::scaleUi(kOptionIconSize)) {
            m_optionIconColour = iconColour;
            m_view.setOptionIcon(vemo::makeGearIcon(vemo::scaleUi(kOptionIconSize), iconColour));
        }
        m_view.render(viewport()->height());
        QPainter painter(viewport());
        m_view.image().drawAt(painter, 0, 0);
        // A list filled before its window showed traces its headers' places
        // only once they are on the screen.
        traceHeaders();
    });
}

void WidgetBrushList::relayout()
{
    // Entries may have moved, gone or changed: strokes are drawn afresh.
    m_strokes.clear();
    m_filling = true;
    clear();
    // Every group keeps its header, folded or empty, so it can be opened;
    // the entries of no group follow the last group.
    for (const vemo::TBrushListRow& row : m_view.rows()) {
        if (row.header()) {
            const vemo::TBrushGroup& group = m_list->groups()[size_t(row.group)];
            auto* header = new QListWidgetItem(QString::fromStdWString(group.name), this);
            header->setData(kEntryRole, -1);
            header->setData(kGroupRole, row.group);
            header->setFlags(Qt::ItemIsEnabled);
            QFont f = header->font();
            f.setBold(true);
            header->setFont(f);
            continue;
        }
        auto* it = new QListWidgetItem(QString::fromStdWString(m_list->at(row.brush)->name), this);
        it->setData(kEntryRole, row.brush);
        if (row.brush == m_list->currentIndex())
            setCurrentItem(it);
    }
    m_filling = false;
    traceGroups();
    Q_EMIT rowsChanged();
}

void WidgetBrushList::traceGroups()
{
    // Scenarios read the groups' order, also after a restart.
    if (!startupTraceEnabled())
        return;
    QStringList names;
    for (const vemo::TBrushGroup& group : m_list->groups())
        names << QString::fromStdWString(group.name);
    const QString text = QStringLiteral("brush groups ") + names.join(QLatin1Char('|'));
    if (text != m_tracedGroups) {
        m_tracedGroups = text;
        startupTrace(text);
    }
    traceHeaders();
}

void WidgetBrushList::traceHeaders()
{
    // Where each group's header shows now, in screen pixels, for scenarios
    // that click one.
    if (!startupTraceEnabled() || !isVisible())
        return;
    QStringList lines;
    for (int r = 0; r < count(); ++r) {
        const int group = groupAtRow(r);
        const QRect rect = visualItemRect(item(r)).intersected(viewport()->rect());
        if (group < 0 || rect.height() < 4)
            continue;
        const QPoint at = viewport()->mapToGlobal(rect.topLeft());
        lines << QStringLiteral("widget brushgroup %1 visible=1 %2x%3+%4+%5")
                     .arg(group).arg(rect.width()).arg(rect.height()).arg(at.x()).arg(at.y());
    }
    if (lines == m_tracedHeaders)
        return;
    m_tracedHeaders = lines;
    for (const QString& line : lines)
        startupTrace(line);
}

void WidgetBrushList::onRowChanged(int row)
{
    if (m_filling)
        return;
    const int entry = entryAtRow(row);
    // A refused choice puts the highlight back on the brush in use.
    if (entry >= 0 && !selectBrush(entry))
        relayout();
}
