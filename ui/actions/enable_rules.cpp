/*
 * Answers whether an action row is enabled, checked and visible, from a TRuleContext snapshot and
 * the row itself. actionRowState is the entry that combines the answers: it settles visibility
 * first, then enabling, then the check, because the later answers may depend on the earlier one.
 * Rows can carry their own predicate functions, which take the place of the enum rules or narrow
 * them. Nothing is stored between calls, so an answer is only as fresh as the context passed in.
 */
#include "ui/actions/enable_rules.h"

#include "ui/actions/action_table.h"

#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"

namespace vemo {

namespace {

// With the limit at 32, a count of 31 still leaves room for one more document and 32 does not.
bool slotFree(const TRuleContext& c) { return c.openDocuments < kMaxOpenDocuments; }

// The null test must stay first: the engine's rule takes the document by reference.
bool documentAllows(const TRuleContext& c, TCommandRule rule)
{
    return c.doc && commandAllowed(rule, *c.doc);
}

// The kinds whose guide the user places: parallel, vanishing point, radial,
// circle, curve and 3D perspective.
bool snapKindHasSettings(int kind) { return kind == 1 || (kind >= 3 && kind <= 7); }

// The kinds whose ruler a document stores: those above but 3D perspective,
// whose guide is a layer of its own.
bool snapKindIsStored(int kind) { return kind == 1 || (kind >= 3 && kind <= 6); }

// The same number must count as a kind with settings and as a stored kind in the two range tests
// above.
constexpr int kSnapKindCurve = 6;

// Indexed by TEnableRule, so the order must follow the enum exactly. A rule added to the enum
// needs its name at the same position: the array would otherwise end in a null pointer, which
// findEnableRule would compare with a string.
const char* const kEnableNames[kEnableRuleCount] = {
    "always",          "slotFree",         "slotFreeWithClipboard", "documentOpen",
    "documentSlotFree", "severalLayers",   "notRecordingLapse",     "recordingLapse",
    "canUndo",         "canRedo",          "documentSelection",     "documentClipboard",
    "documentAlways",  "recentFiles",      "recentFolders",         "snapSettings",
    "snapCurveDraw",   "snapSave",         "snapMenuSettings",      "noDocument",
};

} // namespace

// Each rule that needs a document tests it before anything else, so a null doc gives false instead
// of a dereference. A value outside the rules falls through to false, which leaves the row
// disabled.
bool enableAllowed(TEnableRule rule, const TRuleContext& c)
{
    switch (rule) {
    case kEnableAlways:
        return true;
    case kEnableSlotFree:
        return slotFree(c);
    case kEnableSlotFreeWithClipboard:
        return slotFree(c) && c.clipboardHasContent;
    case kEnableDocument:
        return c.doc != nullptr;
    case kEnableDocumentSlotFree:
        return c.doc && slotFree(c);
    case kEnableSeveralLayers:
        return c.doc && c.doc->layerCount() > 1;
    // Without a document these two sit in a disabled submenu, so their own
    // answer is never seen there.
    case kEnableNotRecordingLapse:
        return c.doc && !c.recordingLapse;
    case kEnableRecordingLapse:
        return c.doc && c.recordingLapse;
    case kEnableCanUndo:
        return c.doc && c.canUndo;
    case kEnableCanRedo:
        return c.doc && c.canRedo;
    case kEnableDocumentSelection:
        return documentAllows(c, kRuleHasSelection);
    case kEnableDocumentClipboard:
        return c.doc && c.clipboardHasContent;
    case kEnableDocumentAlways:
        return documentAllows(c, kRuleAlways);
    case kEnableRecentFiles:
        return c.recentFileCount >= 1;
    case kEnableRecentFolders:
        return c.recentFolderCount >= 1;
    case kEnableSnapSettings:
        return c.doc && !c.snapSettingMode && snapKindHasSettings(c.snapKind);
    // Kind 7 separates these rules from kEnableSnapSettings: it has settings but no stored ruler,
    // so it is refused here and accepted there. Kind 2 fails both.
    case kEnableSnapSave:
    case kEnableSnapMenuSettings:
        return c.doc && !c.snapSettingMode && snapKindIsStored(c.snapKind);
    // Both tests are needed: doc can be null while the open count is above zero, and then the rule
    // fails.
    case kEnableNoDocument:
        return c.doc == nullptr && c.openDocuments == 0;
    // The layer pointer is tested before isRaster, since a document may have no current layer to
    // ask.
    case kEnableSnapCurveDraw:
        return c.doc && c.snapKind == kSnapKindCurve && c.snapCurvePoints >= 1 && c.doc->currentLayer() &&
               c.doc->currentLayer()->isRaster();
    case kEnableRuleCount:
        break;
    }
    return false;
}

// False also stands for the rules that decide nothing, so a caller has to rule out kCheckNone and
// kCheckByMenu before taking the answer as a check state, as actionRowState does.
bool checkHolds(TCheckRule rule, int parameter, const TRuleContext& c)
{
    switch (rule) {
    case kCheckTool:
        return c.currentTool == parameter;
    case kCheckSnapKind:
        return c.snapKind == parameter;
    case kCheckSelectionDisplay:
        return c.selectionDisplay == parameter;
    case kCheckNone:
    case kCheckByMenu:
    case kCheckRuleCount:
        break;
    }
    return false;
}

// For the list rules the parameter is the row's zero-based place. With three recent files, the
// rows with parameters 0, 1 and 2 show and the row with 3 stays hidden.
bool visibleHolds(TVisibleRule rule, int parameter, const TRuleContext& c)
{
    switch (rule) {
    case kVisibleAlways:
        return true;
    case kVisibleNever:
        return false;
    case kVisibleRecentFile:
        return c.recentFileCount > parameter;
    case kVisibleSnapRecord:
        return c.snapRecordCount > parameter;
    case kVisibleRecentFolder:
        return c.recentFolderCount > parameter;
    case kVisibleRuleCount:
        break;
    }
    return false;
}

TActionRowState actionRowState(const TActionRow& row, const TRuleContext& c)
{
    TActionRowState state;
    // Must come before the rest, as enabledOn and checkedOn rows read state.visible below.
    state.visible = visibleHolds(row.visible, row.parameter, c);
    // A row's own enabledBy replaces the enum rule entirely; enabledOn, tested next, can only
    // narrow the result.
    state.enabled = row.enabledBy ? row.enabledBy(row, c) : enableAllowed(row.enable, c);
    // A row that follows the document's contents is offered only where its
    // command can run: shown, with a handler, on a current document.
    if (row.enabledOn)
        state.enabled = state.enabled && state.visible && row.run && c.canvas && row.enabledOn(row, *c.canvas);
    // The first source that applies wins: checkedBy, then checkedOn, then the enum rule. If none
    // does, setsCheck is not raised, which tells the caller to leave the action's check alone.
    if (row.checkable && row.checkedBy) {
        state.setsCheck = true;
        state.checked = row.checkedBy(row, c);
    } else if (row.checkable && row.checkedOn) {
        state.setsCheck = true;
        state.checked = state.visible && c.canvas && row.checkedOn(row, *c.canvas);
    } else if (row.checkable && row.check != kCheckNone && row.check != kCheckByMenu) {
        state.setsCheck = true;
        state.checked = checkHolds(row.check, row.parameter, c);
    }
    return state;
}

const char* enableRuleName(TEnableRule rule)
{
    return rule >= 0 && rule < kEnableRuleCount ? kEnableNames[rule] : nullptr;
}

// The comparison is exact, including case, and the index found is the rule's enum value.
bool findEnableRule(const std::string& name, TEnableRule& rule)
{
    for (int i = 0; i < kEnableRuleCount; ++i) {
        if (name == kEnableNames[i]) {
            rule = TEnableRule(i);
            return true;
        }
    }
    return false;
}

} // namespace vemo
