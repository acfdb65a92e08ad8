/*
 * Builds the editable rate box and converts between its text and a whole number; the text, not the
 * selected list entry, is the value.
 */
#include "ui/dialogs/export/frame_rate_row.h"

#include "commands/animation_export.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

// An index into the items below, not a rate: 0 is "60", 1 "30", 2 "24", 3 "12", so it must follow
// any change to that list.
constexpr int kTwelveFps = 3;

} // namespace

QComboBox* addFrameRateRow(QWidget* parent, QBoxLayout* column)
{
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setMaxVisibleItems(20);
    box->addItems({"60", "30", "24", "12", "10", "8", "6", "5", "4", "3", "2", "1"});
    box->setCurrentIndex(kTwelveFps);
    line->addWidget(box);
    line->addWidget(new QLabel(QStringLiteral("fps"), parent));
    return box;
}

int frameRateOf(const QComboBox* box)
{
    return vemo::animationFpsFromText(box->currentText().trimmed().toStdWString());
}

// Accepts rates the list lacks, such as 25, and does no clamping of its own.
void setFrameRate(QComboBox* box, int fps) { box->setEditText(QString::number(fps)); }
