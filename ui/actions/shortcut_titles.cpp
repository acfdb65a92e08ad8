#include "ui/actions/shortcut_titles.h"

#include "ui/actions/action_table.h"
#include "ui/actions/shortcut_store.h"
#include "ui/texts/accelerator_text.h"
#include "ui/texts/menu_texts.h"

namespace vemo {

void registerShortcutTitles(ShortcutManager& shortcuts)
{
    for (std::size_t i = 0; i < actionRowCount(); ++i) {
        const TActionRow& row = actionRows()[i];
        // The bar buttons carry the same commands as tips of another table;
        // the titles are the menus' words.
        if (!row.command || row.textUse != kTextIsLabel || row.table == kTextTableNone)
            continue;
        shortcuts.setTitles(QString::fromLatin1(row.command),
                            stripAcceleratorAndEllipsis(actionText(row.table, row.textId)),
                            stripAcceleratorAndEllipsis(actionText(row.table, kMenuTitleText)));
    }
}

} // namespace vemo
