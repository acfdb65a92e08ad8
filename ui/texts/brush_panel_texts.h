// Two small text tables of the brush dock: brushPanelTexts, the actions of
// the dock's bottom bar and add menu, the delete question, the warning about
// a rejected brush script and the main window's brush actions;
// brushGroupTexts, the brush group dialog's title (0) and name label (1).
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TBrushPanelTextId : int {
    kBrushPanelAddBrush = 0,
    kBrushPanelDuplicate = 1,
    kBrushPanelDelete = 2,
    kBrushPanelDeleteQuestion = 3,
    kBrushPanelHighLoadScript = 6,
    kBrushPanelAddGroup = 7,
    kBrushPanelAddPreset = 20,
    kBrushPanelStore = 21,
    kBrushPanelExportFailed = 30,
    kBrushPanelNotBrushFiles = 31,
    kBrushPanelInstallScript = 32,
    kBrushPanelNoMaterial = 33,
    kBrushPanelScriptNotWritten = 34,
    // Untranslated: the unified preset action, the names of unified presets
    // 1 to 4 (the same in every language) and the unified brush on offer
    // before one is chosen.
    kBrushPanelAddUnifiedPreset = 40,
    kBrushPanelUnifiedPreset1 = 41,
    kBrushPanelUnifiedPreset4 = 44,
    kBrushPanelDefaultPen = 45,
    // Untranslated too: the action that adds a plain unified brush, and its
    // name.
    kBrushPanelAddUnified = 46,
    kBrushPanelUnifiedBrush = 47,
};

enum TBrushGroupTextId : int {
    kBrushGroupTitle = 0,
    kBrushGroupName = 1,
};

// The text of id in the current interface language, English where that
// language has none, "" for an id without a row.
QString brushPanelTexts(int id);
QString brushGroupTexts(int id);

// The delete question for a brush: text 3, a blank line and the name.
QString deleteBrushQuestion(const QString& brushName);

} // namespace vemo
