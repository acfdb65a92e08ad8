// The texts of the text dialog and its font picker, and of the 3D
// perspective dialog with its panels and its object name dialog. Each
// answers the text of id in the current interface language, English where
// that language has none, "" for an id without a row.
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TTextEditTextId : int {
    kTextEditTitle = 0,
    kTextEditFontName = 1,
    kTextEditTextSize = 2,
    kTextEditAntialias = 3,
    kTextEditTextSpacing = 4,
    kTextEditLineSpacing = 5,
    kTextEditAlignLeft = 6, // the alignment choices, in this order
    kTextEditAlignCenter = 7,
    kTextEditAlignRight = 8,
    kTextEditBold = 9,
    kTextEditItalic = 10,
    kTextEditStrikeOut = 11,
    kTextEditTextColor = 12,
    kTextEditPreview = 14,
    kTextEditEdgeWidth = 16, // followed by " 1" or " 2"
    kTextEditEdgeColor = 17,
    kTextEditExchange = 19,
    kTextEditClear = 20,
    kTextEditRotation = 30,
    kTextEditDegrees = 31,
    kTextEditPickFont = 35,
};
QString textEditTexts(int id);

enum TPerspective3DTextId : int {
    k3DTextTitle = 0,
    k3DTextDivLong = 1,
    k3DTextDivShort = 2,
    k3DTextDefaultCamera = 3,
    k3DTextUpdate = 4,
    k3DTextCloseQuestion = 5,
    k3DTextFov = 6,
    k3DTextDeg = 7,
    k3DTextCameraMode = 10,
    k3DTextSelectTool = 11,
    k3DTextMoveTool = 12,
    k3DTextRotateTool = 13,
    k3DTextMergeCanvas = 14,
    k3DTextGround = 16,
    k3DTextAddBox = 20,
    k3DTextAddPlane = 21,
    k3DTextAddCamera = 22,
    k3DTextDelete = 23,
    k3DTextDuplicate = 24,
    k3DTextHintSelect = 30,
    k3DTextHintCamera = 31,
    k3DTextHintMove = 32,
    k3DTextHintRotate = 33,
    k3DTextHintStage = 34,
    k3DTextHintCameraObject = 35,
    k3DTextPropTitle = 40,
    k3DTextName = 41,
};
QString perspective3DTexts(int id);

} // namespace vemo
