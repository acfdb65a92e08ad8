// The canvas controller's parts as the edit commands and the canvas core see
// them: the view, document, history and paint state of a controller, the
// command-running flag, the wait cursor and the exclusive side of the view's
// document lock, and the commit of a pending liquify (the canvas core commits
// it before a tool switch, the commands before they change a layer).
//
// Threads: these run on the thread that runs the controller.
#pragma once

#include "core/wait_cursor.h"

namespace vemo {

class CCanvasView;
class CDocumentLock;
class CMangaDoc;
class CMangaEvent;
class CMangaUndo;
class CPaintState;

// ---- The controller's parts (each null when the controller lacks it)

CCanvasView* commandView(const CMangaEvent* controller);
CMangaDoc* commandDocument(const CMangaEvent* controller);
CMangaUndo* commandHistory(const CMangaEvent* controller);
CPaintState* commandPaintState(const CMangaEvent* controller);

// ---- The command-running flag (CMangaEvent::commandRunning): set while a
// long command runs (its progress reports may let further events in); every
// guarded command declines while it is set. Per controller; false for null.

bool isCommandRunning(const CMangaEvent* controller);

// Holds the flag for its lifetime and gives it back on every way out; a
// scope opened while the flag is already set leaves it to the outer one.
class CCommandRunningScope {
public:
    explicit CCommandRunningScope(CMangaEvent* controller);
    ~CCommandRunningScope();
    CCommandRunningScope(const CCommandRunningScope&) = delete;
    CCommandRunningScope& operator=(const CCommandRunningScope&) = delete;

private:
    CMangaEvent* m_controller;
    bool m_wasSet;
};

// A freehand stroke is in progress on the controller. Commands that change
// the current layer or its edit target decline meanwhile: the stroke's
// pre-stroke copies follow the current layer, and the pixels it drew would
// be left without their undo record.
bool isStrokeInProgress(const CMangaEvent* controller);

// The wait cursor for its lifetime (beginWaitCursor / restoreCursor).
class CWaitCursorScope {
public:
    CWaitCursorScope() : m_handle(beginWaitCursor()) {}
    ~CWaitCursorScope() { restoreCursor(m_handle); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    TCursorHandle m_handle;
};

// The exclusive side of the view's document lock for its lifetime; nothing
// without a view.
class CEditLock {
public:
    explicit CEditLock(CCanvasView* view);
    ~CEditLock();
    CEditLock(const CEditLock&) = delete;
    CEditLock& operator=(const CEditLock&) = delete;

private:
    CDocumentLock* m_lock;
};

// The document's view cache and the whole view invalidated (either may be
// null).
void invalidateWholeView(CMangaDoc* document, CCanvasView* view);

// ---- A pending liquify

// Commits the liquify displacement into the layers under one "Liquify Done"
// record. True when there was nothing to commit or the record was pushed;
// false when the record could not be stored, in which case the liquify is
// cancelled (the layers get their pixels from before it back) so that
// nothing stays changed without a record. Either way the document's
// liquify-pending flag is cleared.
bool commitLiquify(CMangaEvent* controller);
// Nothing while the liquify tool is current; otherwise commitLiquify when
// the document's liquify-pending flag is set (liquify strokes were recorded
// since the last commit).
void commitLiquifyIfPending(CMangaEvent* controller);

} // namespace vemo
