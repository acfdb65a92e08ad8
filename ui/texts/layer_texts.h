// The text table of the layer dock and the layer dialogs: the bottom bar's
// status tips (0 to 7), the list's context menu (100 to 110), the merge-all
// dialog (200 to 205), the property strip with the Layer menu's flag rows and
// the blend-mode names (300 to 333), and the layer property dialog (400 to
// 428). It answers by the common rule of core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString layerTexts(int id);

// Ids the layer panel names.
enum TLayerTextId : int {
    kLayerTextAdd = 0,
    kLayerTextDuplicate = 1,
    kLayerTextMergeDown = 2,
    kLayerTextDelete = 3,
    kLayerTextAdd8 = 4,
    kLayerTextAdd1 = 5,
    kLayerTextAddFolder = 6,
    kLayerTextMergeTitle = 200,
    kLayerTextMergeWithBackground = 203,
    kLayerTextPreserveInvisible = 204,
    kLayerTextPreserveText = 205,
    kLayerTextOpacity = 300,
    kLayerTextBlend = 301,
    kLayerTextProtectAlpha = 302,
    kLayerTextClipping = 303,
    kLayerTextLock = 304,
    kLayerTextVisible = 305,
    kLayerTextDraft = 306,
    kLayerTextPassThrough = 315,
    kLayerTextActiveOnly = 331,
};

} // namespace vemo
