#include "ui/actions/action_texts.h"

#include "core/ui_language.h"
#include "ui/texts/general_texts.h"

namespace vemo {

QString actionText(TTextTable table, int id)
{
    switch (table) {
    case kTextTableGeneral:
        return generalTexts(id);
    case kTextTableMenuFile:
    case kTextTableMenuEdit:
        // The menu tables join here once they are written; until then every
        // row keeps its English text.
        return QString();
    case kTextTableDialog:
        // Until the dialog table is written: its one text the bars use, in
        // English.
        return id == 2200 ? QStringLiteral("(Global)") : QString();
    case kTextTableNone:
        break;
    }
    return QString();
}

QString menuRowText(TTextTable table, int id, const char* english)
{
    const QString form = QString::fromUtf8(english ? english : "");
    // Index 0 is English: the form's own texts stand, accelerators included.
    if (UiLanguage::instance()->language() == 0 || table == kTextTableNone)
        return form;
    const QString localised = actionText(table, id);
    return localised.isEmpty() ? form : localised;
}

} // namespace vemo
