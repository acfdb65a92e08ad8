/*
 * Turns a table tag and an id into display text by handing the id to one lookup function per
 * table, with an English fallback on top. menuRowText asks for the language first and the table
 * second, so its caller gets the English words when the table is silent. actionText gives the
 * table's own words in whatever language is current, English included, and its caller must cope
 * with an empty answer. Nothing is cached here, so a text fetched before a language change has to
 * be fetched again.
 */
#include "ui/actions/action_texts.h"

#include "core/ui_language.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/layer_menu_texts.h"
#include "ui/texts/layer_texts.h"
#include "ui/texts/menu_texts.h"
#include "ui/texts/transform_texts.h"

namespace vemo {

QString actionText(TTextTable table, int id)
{
    switch (table) {
    case kTextTableGeneral:
        return generalTexts(id);
    case kTextTableMenuFile:
        return menuFileTexts(id);
    case kTextTableMenuEdit:
        return menuEditTexts(id);
    case kTextTableDialog:
        return dialogTexts(id);
    case kTextTableMenuView:
        return menuViewTexts(id);
    case kTextTableMenuTool:
        return menuToolTexts(id);
    case kTextTableMenuWindow:
        return menuWindowTexts(id);
    case kTextTableMenuHelp:
        return menuHelpTexts(id);
    case kTextTableMenuColor:
        return menuColorTexts(id);
    case kTextTableMenuSnap:
        return menuSnapTexts(id);
    case kTextTableBrushPanel:
        return brushPanelTexts(id);
    case kTextTableMenuAnimation:
        return menuAnimationTexts(id);
    case kTextTableTransform:
        return transformTexts(id);
    case kTextTableMenuLayer:
        return menuLayerTexts(id);
    case kTextTableLayer:
        return layerTexts(id);
    case kTextTableMenuSelect:
        return menuSelectTexts(id);
    case kTextTableRotateAngle:
        return rotateAngleTexts(id);
    case kTextTableNone:
        // The switch has no default label, so a compiler that checks enum switches can point out a
        // table added to TTextTable but not here.
        break;
    }
    return QString();
}

QString menuRowText(TTextTable table, int id, const char* english)
{
    // A null English text counts as empty, so such a row shows nothing unless its table answers.
    const QString form = QString::fromUtf8(english ? english : "");
    // Index 0 is English: the form's own texts stand, accelerators included.
    if (UiLanguage::instance()->language() == 0 || table == kTextTableNone)
        return form;
    const QString localised = actionText(table, id);
    return localised.isEmpty() ? form : localised;
}

} // namespace vemo
