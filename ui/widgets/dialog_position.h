// Dialogs keep their screen position for the rest of the run: the first
// time a dialog class is shown it is centred over its parent's window (the
// main window for a dialog without a parent); when it hides its position is
// kept for the class, and the next one opens there.
#pragma once

class QDialog;

// From showEvent.
void placeDialogOnShow(QDialog* dialog);
// From hideEvent.
void keepDialogPosition(const QDialog* dialog);
// The same for dialogs that keep their size too.
void placeDialogWithSizeOnShow(QDialog* dialog);
void keepDialogGeometry(const QDialog* dialog);
