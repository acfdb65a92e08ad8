// Where the texts of actions and menus come from: a row names a text table
// and an id in it, and gives the English text the menus show when the
// interface is in English (with the accelerator inside the word, "&File").
#pragma once

#include <QtCore/QString>

namespace vemo {

// The text tables an action row may name.
enum TTextTable : int {
    kTextTableNone,     // the English text always stays
    kTextTableGeneral,  // generalTexts: tool tips and status tips of the bars
    kTextTableMenuFile, // menuFileTexts
    kTextTableMenuEdit, // menuEditTexts
    kTextTableDialog,   // dialogTexts
    kTextTableTransform, // transformTexts
    kTextTableRotateAngle, // rotateAngleTexts
    kTextTableMenuView,   // menuViewTexts
    kTextTableMenuTool,   // menuToolTexts
    kTextTableMenuWindow, // menuWindowTexts
    kTextTableMenuHelp,   // menuHelpTexts
    kTextTableMenuColor,  // menuColorTexts
    kTextTableMenuSnap, // menuSnapTexts
    kTextTableBrushPanel, // brushPanelTexts
    kTextTableMenuAnimation, // menuAnimationTexts
    kTextTableMenuLayer,  // menuLayerTexts: the Layer and Filter menus
    kTextTableLayer,      // layerTexts: the Layer menu's property rows
    kTextTableMenuSelect, // menuSelectTexts
};

// The table's text for id in the current interface language; empty where the
// table has none.
QString actionText(TTextTable table, int id);

// What a menu row or title shows: the English text while the interface is in
// English, else the table's text, falling back to the English text where the
// table answers empty.
QString menuRowText(TTextTable table, int id, const char* english);

} // namespace vemo
