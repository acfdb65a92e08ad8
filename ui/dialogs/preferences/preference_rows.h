// The row form both preference dialogs share: a caption with stretch 10
// beside its control with stretch 20.
#pragma once

#include "ui/texts/preferences_texts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <initializer_list>

namespace vemo {

inline void addPreferenceRow(QVBoxLayout* rows, QLabel* caption, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->addWidget(caption, 10);
    row->addWidget(control, 20);
    rows->addLayout(row);
}

// A combo box of the preference texts items, in that order.
inline QComboBox* preferenceCombo(std::initializer_list<int> items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (int id : items)
        combo->addItem(preferencesTexts(id));
    return combo;
}

} // namespace vemo
