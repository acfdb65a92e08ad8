/*
 * Writes the names that a brush's kind gives its option rows into labels the caller owns, leaving
 * alone the kinds, slots and labels that have nothing to set.
 */
#include "ui/widgets/brush_option_labels.h"

#include "brush/brush_info.h"
#include "controls/brush_editor.h"
#include "ui/texts/brush_preset_texts.h"

#include <QtWidgets/QLabel>

void applyOptionLabels(const vemo::CBrushInfo& brush, QLabel* const* labels)
{
    const int kind = brush.kind();
    if (!vemo::kindHasOptionLabels(kind))
        return;
    for (int slot = 0; slot < kOptionLabelSlots; ++slot) {
        const vemo::TOptionLabel label = vemo::kindOptionLabel(kind, slot);
        if (label.textId < 0 || !labels[slot])
            continue;
        // The suffix is added after the lookup, so it reads the same in every language.
        labels[slot]->setText(vemo::brushEditTexts(label.textId) + QLatin1String(label.suffix));
        if (label.tipId >= 0)
            labels[slot]->setToolTip(vemo::brushEditTexts(label.tipId));
    }
}
