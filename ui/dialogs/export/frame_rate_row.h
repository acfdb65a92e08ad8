// The frame-rate row of the animation export dialogs: an editable list of
// rates with "fps" beside it, 12 chosen at the start.
#pragma once

class QBoxLayout;
class QComboBox;
class QWidget;

// Adds the row to column and returns its combo box (owned by parent).
QComboBox* addFrameRateRow(QWidget* parent, QBoxLayout* column);
// The typed text as a whole number: 8 when it is none, kept to 1..120.
int frameRateOf(const QComboBox* box);
void setFrameRate(QComboBox* box, int fps);
