// The enabled, checked and visible rules of the action table: named
// predicates over what the menus may see of the program (the current
// document, the open document count, the clipboard, the current tool and
// snap). Rules about the document's contents ask the engine's command rules,
// so a menu row and the command behind it agree.
//
// Menu states are never kept live: the refresh before a menu opens (and
// before a shortcut is handled) asks these rules and sets the states.
#pragma once

#include <string>

namespace vemo {

class CCanvasCore;
class CMangaDoc;
class CommandHost;

// At most this many documents are open at once (one per document slot).
constexpr int kMaxOpenDocuments = 32;

// What the rules read; filled by the main window's refresh.
struct TRuleContext {
    const CMangaDoc* doc = nullptr; // the current document window's, or null
    // Its canvas core, set only while it holds a document: the rows' canvas
    // rules read it.
    const CCanvasCore* canvas = nullptr;
    int selectionDisplay = 0;         // the canvas settings' selection display mode
    int openDocuments = 0;
    bool clipboardHasContent = false; // something the paste commands take
    bool canUndo = false;             // the current document's history
    bool canRedo = false;
    bool recordingLapse = false;      // the current window records a time-lapse
    int recentFileCount = 0;
    int recentFolderCount = 0;
    int currentTool = 0;              // row index among the tool actions
    int snapKind = 0;                 // 0 off .. 8 grid
    int snapRecordCount = 0;          // saved rulers of the current document
    bool snapSettingMode = false;     // the snap's guide is being placed
    int snapCurvePoints = 0;          // points of the curve ruler
    // The main window the commands run in, or null: the rows' program rules
    // read its docks and dialogs there.
    CommandHost* host = nullptr;
};

enum TEnableRule : int {
    kEnableAlways,
    kEnableSlotFree,               // fewer than kMaxOpenDocuments documents
    kEnableSlotFreeWithClipboard,  // and the clipboard holds something
    kEnableDocument,               // a document window is current
    kEnableDocumentSlotFree,
    kEnableSeveralLayers,          // the current document has two layers or more
    kEnableNotRecordingLapse,
    kEnableRecordingLapse,
    kEnableCanUndo,
    kEnableCanRedo,
    kEnableDocumentSelection,      // a document whose selection holds something
    kEnableDocumentClipboard,
    kEnableDocumentAlways,         // a document; the command is never refused
    kEnableRecentFiles,            // the recent-file list is not empty
    kEnableRecentFolders,
    kEnableSnapSettings,           // a document, not placing, a kind with a guide
    kEnableSnapCurveDraw,          // the curve kind with a point, a raster layer current
    kEnableSnapSave,               // a document, not placing, a kind with a ruler to store
    // The Snap menu's Settings row: a document, not placing, a kind whose
    // ruler the document stores (the tool bar's button also takes 3D
    // perspective, kEnableSnapSettings).
    kEnableSnapMenuSettings,
    kEnableNoDocument,             // no document window is open
    kEnableRuleCount
};

enum TCheckRule : int {
    kCheckNone,     // not checkable, or its check is the handler's business
    kCheckTool,     // checked while the current tool is the row's parameter
    kCheckSnapKind, // checked while the snap kind is the row's parameter
    kCheckByMenu,   // checkable, its check left where a click puts it: no rule sets it
    kCheckSelectionDisplay, // checked while the selection display mode is the parameter
    kCheckRuleCount
};

enum TVisibleRule : int {
    kVisibleAlways,
    kVisibleNever,        // connected and translated, but never offered
    kVisibleRecentFile,   // while the recent-file list has more than the parameter
    kVisibleSnapRecord,   // while the document keeps more saved rulers than the parameter
    kVisibleRecentFolder,
    kVisibleRuleCount
};

bool enableAllowed(TEnableRule rule, const TRuleContext& context);
bool checkHolds(TCheckRule rule, int parameter, const TRuleContext& context);
bool visibleHolds(TVisibleRule rule, int parameter, const TRuleContext& context);

// The stored names of the rules ("documentOpen", ...); null outside the
// table. findEnableRule leaves rule untouched for an unknown name.
const char* enableRuleName(TEnableRule rule);
bool findEnableRule(const std::string& name, TEnableRule& rule);

} // namespace vemo
