// The brush list panel: the entries of one brush list by name with a small
// stroke of each, grouped, the current one highlighted; the rows are drawn
// by the row logic (controls/brush_list_view) into its own picture. It shows either the
// drawing tools' brush list or the eraser tool's list, each keeping its own
// current entry and scroll position. A stroke is drawn
// only when its row first comes into view, so a long list opens at once. Choosing an entry makes it the brush the next
// strokes draw with; the panel holds no brush state of its own.
#pragma once

#include "controls/brush_list_view.h"
#include "core/ui_utils.h"

#include <QtCore/QBasicTimer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QListWidget>

#include <functional>
#include <memory>
#include <unordered_map>

namespace vemo {
class CBrushInfo;
class CPaintState;
class CToolState;
}
class CBrushListData;
class DialogBrushEdit;
class QAction;
class QMenu;

class WidgetBrushList : public QListWidget {
    Q_OBJECT
public:
    // Both must outlive the panel.
    WidgetBrushList(CBrushListData* list, vemo::CPaintState* paint, QWidget* parent = nullptr);

    // The list shown, which every command here acts on.
    CBrushListData* list() const { return m_list; }
    // The eraser tool's list, shown in mode 1; it must outlive the panel.
    void setEraserList(CBrushListData* erasers) { m_lists[kEraserMode] = erasers; }
    // 0 shows the drawing tools' list, 1 the eraser list (when there is
    // one); any other value only shows the list again. Refused, nothing
    // changed, while busy.
    enum { kBrushMode = 0, kEraserMode = 1 };
    bool setMode(int mode);
    int mode() const { return m_mode; }
    // The shown list's current entry becomes the brush in use; with no
    // entry the strokes fall back to the paint state's own brush. False
    // while busy.
    bool selectCurrent();
    // Brush records change only while no canvas draws with them: while
    // busy answers true (a canvas has pen events waiting or a stroke
    // running) every change here is refused. Without a check nothing is
    // busy.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }
    bool isBusy() const { return m_busy && m_busy(); }
    // Makes entry i current and the paint state's stroke brush (or, for
    // the dot pen, liquify and the pattern brush, the paint state's own
    // brush of that tool). False for an index outside the list and while
    // busy.
    bool selectBrush(int entry);
    // The tool state that decides which brush a choice makes the stroke
    // brush; the program's shared one when none is set. Not owned.
    void setToolState(const vemo::CToolState* tools) { m_tools = tools; }
    // The list commands: each keeps the paint state pointing at the current
    // entry (or at its own brush once the list is empty) and shows the
    // list again. Their results are those of CBrushListData; while busy
    // they fail.
    // A copy of the entry in its place, made current; the entry moves one
    // row down.
    int duplicateBrush(int entry);
    // Removal deletes the tip image and the script the entry leaves without
    // a user in either list (by exact name, only inside their folders);
    // restoring the defaults keeps every file.
    enum class TRemoveFiles { DeleteOrphans, Keep };
    bool removeBrush(int entry, TRemoveFiles files = TRemoveFiles::DeleteOrphans);
    // The folders of the tip images and of the scripts, each ending in "/";
    // an empty one is the program's (brushBitmapFolder, brushScriptFolder).
    void setFileFolders(const QString& tips, const QString& scripts);
    QString tipFolder() const;
    QString scriptFolder() const;
    // Every entry of list is about to go, whichever list is shown: the
    // stroke stops drawing with any of them and the editor (open or
    // closed) forgets each, as removeBrush does for one entry.
    void letGoOfList(const CBrushListData& list);
    bool moveBrush(int from, int to);
    // A copy of the brush right after the current entry, made current;
    // -1 while busy.
    int insertBrushAfterCurrent(const vemo::CBrushInfo& brush);
    // The refresh entry point: shows the list as it now is.
    void relayout();
    // Tall rows (the preview list view) or rows as high as the stroke icon
    // (the simple one, the start); shows the list again.
    void setLargeRows(bool large);
    bool largeRows() const { return m_largeRows; }
    // The rows' height: the stroke icon's with its margins, or the tall
    // rows' when higher.
    int rowHeight() const;
    // The row logic the mouse goes through: which row a point is on, group
    // headers opening and closing, entries dragged to a new place or into a
    // group.
    vemo::CBrushListView& view() { return m_view; }
    const vemo::CBrushListView& view() const { return m_view; }
    // The list entry a row shows, -1 for a group header.
    int entryAtRow(int row) const;
    // The group whose header a row shows, -1 for an entry row.
    int groupAtRow(int row) const;

    // ---- Groups of the shown list. None of these saves the list: it is
    // written with the next save of the lists (at the latest at the close).

    // How a group's name is asked: the proposed text in, the answer out;
    // false when cancelled.
    using TAskName = bool (*)(QWidget* parent, const QString& proposed, QString* name);
    void setGroupNameQuestion(TAskName ask) { m_askName = ask; }
    // Asks for a new name of the group; false when cancelled or no group.
    bool renameGroup(int group);
    // Removes a group that no entry belongs to; false otherwise.
    bool deleteGroup(int group);
    // The group changes places with the one above (step -1) or below (+1),
    // both keeping their entries; false at either end.
    bool moveGroup(int group, int step);
    // The menu a right click on a group header opens, its entries (rename,
    // delete, up, down) enabled for the group; menuGroup is the group it
    // acts on, -1 none.
    QMenu* groupMenu() const { return m_groupMenu; }
    enum { kGroupRename, kGroupDelete, kGroupUp, kGroupDown, kGroupEntries };
    QAction* groupAction(int entry) const { return m_groupActions[entry]; }
    int menuGroup() const { return m_menuGroup; }
    void updateGroupMenu(int group);
    // The menu a right click anywhere else opens: export the brush in use,
    // import brush files; both disabled while the eraser tool is active.
    // Their choice asks the owner (exportRequested, importRequested).
    QMenu* entryMenu() const { return m_entryMenu; }
    enum { kEntryExport, kEntryImport, kEntryMenuEntries };
    QAction* entryAction(int entry) const { return m_entryActions[entry]; }
    // How a context menu is run at a screen point; tests answer it
    // themselves. By default the menu runs modally there.
    using TRunMenu = std::function<void(QMenu* menu, const QPoint& at)>;
    void setMenuRunner(TRunMenu run) { m_runMenu = std::move(run); }
    // Shows the current entry in the editor (a double click on an entry);
    // nothing on a group header, with an empty list or no current entry.
    void editCurrentBrush();
    // How far the list scrolls each 50 ms while a dragged entry is held
    // above or below it.
    static constexpr int kAutoScrollStep = 10;
    // The stroke icon of an entry, drawn on first use; a null pixmap for
    // an index outside the list, and before the program's first paint (the
    // rows are painted again with their strokes right after it).
    QPixmap entryIcon(int entry);
    // The same stroke as the row logic draws it; null outside the list.
    const vemo::CImage32* entryStroke(int entry);
    static QSize iconSize();
    // The stroke's size in the rows shown: iconSize in the small rows, a
    // longer and taller stroke under the large rows' labels.
    QSize strokeSize() const;
    // How many entries have their icon drawn (the rows seen so far).
    int drawnIconCount() const { return m_strokes.count(); }

    // The brush editor, made on first use with this list as its parent. It
    // edits the current entry in place, never an entry that left the list.
    DialogBrushEdit* editor();
    // Hides the editor when it is visible, else shows it for the current
    // brush.
    void editBrush();
    // The editor shows that entry of the list, opened when hidden.
    void showInEditor(vemo::CBrushInfo* brush);
    // The same for the current entry, just added: Cancel in the editor
    // takes the add back (the entry goes, the one before it is current
    // again); OK, Esc, the close button or another brush shown keep it.
    void showAddedInEditor();
    bool isEditorVisible() const;

Q_SIGNALS:
    void brushSelected(int entry);
    // The editor changed the current brush: the panels showing it refresh.
    void brushEdited();
    // A group was renamed, deleted or moved.
    void groupsEdited();
    // The entry menu's export and import.
    void exportRequested();
    void importRequested();
    // The rows were laid out again: entries may have come, gone or moved,
    // or the other list is shown.
    void rowsChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void onRowChanged(int row);
    // The entry (or no entry) the current tool draws with.
    void useBrush(vemo::CBrushInfo* entry);
    // The view's geometry from the widget's: width, scroll value, row height.
    void syncView();
    void buildGroupMenu();
    void buildEntryMenu();
    // The menu of a right-button release at the point (viewport pixels):
    // the group menu over a header, else the entry menu.
    void runContextMenu(const QPoint& at);
    // The files of brush that no other entry of either list names, as
    // paths inside their folders.
    QStringList filesOnlyUsedBy(const vemo::CBrushInfo& brush) const;
    // The refresh after a group change: the rows again, and the owner told.
    void groupsChanged();
    void traceGroups();
    // The editor's Cancel, Esc or close button: the entry showAddedInEditor
    // showed goes again.
    void takeBackAdded();
    void traceHeaders();

    // The rows' gear, its side before scaling and the colour it was made in.
    static constexpr int kOptionIconSize = 12;
    uint32_t m_optionIconColour = vemo::themeListText();
    CBrushListData* m_list;
    CBrushListData* m_lists[2];
    int m_mode = kBrushMode;
    // Each list's scroll value as of the last release of the handle.
    int m_scroll[2] = {0, 0};
    vemo::CPaintState* m_paint;
    const vemo::CToolState* m_tools = nullptr;
    bool m_filling = false;
    bool m_largeRows = false;
    std::function<bool()> m_busy;
    vemo::CBrushThumbSlots m_strokes;
    // The theme the strokes were drawn in: a stroke is drawn in the theme's
    // colours, so a change of theme draws them afresh.
    bool m_strokesDark = vemo::isDarkTheme();
    // The rows' strokes wait for the program's first paint.
    bool m_strokesDue = false;
    DialogBrushEdit* m_editor = nullptr;
    // The entry showAddedInEditor showed, until the editor leaves it; only
    // compared, never followed (it may have left the list meanwhile).
    const vemo::CBrushInfo* m_addedInEditor = nullptr;
    TAskName m_askName = nullptr;
    QMenu* m_groupMenu = nullptr;
    QAction* m_groupActions[kGroupEntries] = {};
    int m_menuGroup = -1;
    QMenu* m_entryMenu = nullptr;
    QAction* m_entryActions[kEntryMenuEntries] = {};
    TRunMenu m_runMenu;
    QBasicTimer m_autoScroll;
    // The wheel's turn and the touchpad's travel not yet a whole row.
    int m_wheelAngle = 0;
    int m_wheelPixels = 0;
    QString m_tipFolder;
    QString m_scriptFolder;
    std::unique_ptr<vemo::CBrushListModel> m_model;
    vemo::CBrushListView m_view;
    QString m_tracedGroups;
    QStringList m_tracedHeaders;
};
