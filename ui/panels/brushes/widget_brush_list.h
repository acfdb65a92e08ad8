// The brush list panel: the entries of one brush list by name with a small
// stroke of each, grouped, the current one highlighted. It shows either the
// drawing tools' brush list or the eraser tool's list, each keeping its own
// current entry and scroll position. A stroke is drawn
// only when its row first comes into view, so a long list opens at once. Choosing an entry makes it the brush the next
// strokes draw with; the panel holds no brush state of its own.
#pragma once

#include <QtCore/QHash>
#include <QtGui/QPixmap>
#include <QtWidgets/QListWidget>

#include <functional>

namespace vemo {
class CBrushInfo;
class CPaintState;
}
class CBrushListData;
class DialogBrushEdit;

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
    // Makes entry i current and the paint state's stroke brush. False for
    // an index outside the list and while busy.
    bool selectBrush(int entry);
    // The list commands: each keeps the paint state pointing at the current
    // entry (or at its own brush once the list is empty) and shows the
    // list again. Their results are those of CBrushListData; while busy
    // they fail.
    int duplicateBrush(int entry);
    bool removeBrush(int entry);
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
    // The list entry a row shows, -1 for a group header.
    int entryAtRow(int row) const;
    // The stroke icon of an entry, drawn on first use; a null pixmap for
    // an index outside the list.
    QPixmap entryIcon(int entry);
    static QSize iconSize();
    // How many entries have their icon drawn (the rows seen so far).
    int drawnIconCount() const { return m_icons.size(); }

    // The brush editor, made on first use with this list as its parent. It
    // edits the current entry in place, never an entry that left the list.
    DialogBrushEdit* editor();
    // Hides the editor when it is visible, else shows it for the current
    // brush.
    void editBrush();
    bool isEditorVisible() const;

Q_SIGNALS:
    void brushSelected(int entry);
    // The editor changed the current brush: the panels showing it refresh.
    void brushEdited();

private:
    void onRowChanged(int row);

    CBrushListData* m_list;
    CBrushListData* m_lists[2];
    int m_mode = kBrushMode;
    // Each list's scroll value as of the last release of the handle.
    int m_scroll[2] = {0, 0};
    vemo::CPaintState* m_paint;
    bool m_filling = false;
    bool m_largeRows = false;
    std::function<bool()> m_busy;
    QHash<int, QPixmap> m_icons;
    DialogBrushEdit* m_editor = nullptr;
};
