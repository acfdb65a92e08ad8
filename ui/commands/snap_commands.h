// The snap commands of the snap buttons: the drawing snap's kind and the
// placing of its guide.
#pragma once

#include "history/update_flags.h"

#include <QtCore/QString>

#include <string>
#include <vector>

class QWidget;

namespace vemo {

class CommandHost;

class ActionRegistry;
class CSnapState;
struct TCommandContext;
struct TSnapRecord;

// Sets the snap's kind (0 off .. 8 grid; others are refused) and, with a
// document open, starts placing the guide of a vanishing point without its
// four points or of a curve without three points. False when refused.
bool setSnapKind(CSnapState& snap, int kind, bool documentOpen);

// Starts placing the current kind's guide: the vanishing point starts again
// with no points, the curve with no curve. Nothing without a document, while
// placing already, or for a kind without a guide.
bool beginSnapSetting(CSnapState& snap, bool documentOpen);

// The snap ruler as a named record at the front of the document's list,
// which keeps the ten newest.
void saveSnapRecord(std::vector<TSnapRecord>& records, const CSnapState& snap,
                    const std::wstring& name);
// Record index becomes the snap ruler and moves to the front; false for an
// index outside the list.
bool chooseSnapRecord(std::vector<TSnapRecord>& records, CSnapState& snap, int index);

// The Save Snap command: asks for the name over the dialog parent and saves
// the ruler into the current canvas's document. Nothing without a canvas
// or on Cancel.
TUpdateFlags onSnapSave(TCommandContext& context);

// Add 3D Perspective: a 3D layer by the current one, named "3D
// Perspective" in the interface's language, then the object tool to place
// its vanishing points. Nothing changed without a canvas window, with a
// full layer stack or while the canvas refuses commands.
TUpdateFlags onSnapAdd3D(TCommandContext& context);

// Draw Curve: the current brush stroked along the curve ruler's points into
// the current layer under one record, fading in and out for the second row,
// then the canvas and the panels that show the layer follow.
TUpdateFlags onSnapDrawRow(TCommandContext& context);

// The snap slots: the program's snap state changed (the kind of each row,
// TKind), then the snap buttons' checks and the settings button's enabled
// state follow it.
TUpdateFlags onSnapKindRow(TCommandContext& context);
TUpdateFlags onSnapSettingButton(TCommandContext& context);
// The Snap menu's parallel entry: the parallel kind, and with a canvas the
// setting mode switched over.
TUpdateFlags onSnapParaShortcut(TCommandContext& context);
// The current document's saved ruler at that place becomes the ruler.
TUpdateFlags onSavedSnapRow(TCommandContext& context);

// The snap rows of the bars and the Snap menu follow the snap state: the
// current kind's row checked, the settings button enabled only with a
// document, outside the settings mode and for a kind that has settings.
// Light enough to run after every edit and every pen release.
void refreshSnapRows(ActionRegistry& registry);
// A saved ruler's row in the Snap menu: its kind's word, ": " and its name;
// a record of no known kind shows ": " and the name.
QString snapRecordMenuText(const TSnapRecord& record);

// The Snap menu before it opens: its checks, and the saved rulers' rows
// named after the current document's rulers.
void refreshSnapMenu(ActionRegistry& registry);

} // namespace vemo
