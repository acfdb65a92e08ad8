// The snap commands of the snap buttons: the drawing snap's kind and the
// placing of its guide.
#pragma once

namespace vemo {

class ActionRegistry;
class CSnapState;

// Sets the snap's kind (0 off .. 8 grid; others are refused) and, with a
// document open, starts placing the guide of a vanishing point without its
// four points or of a curve without three points. False when refused.
bool setSnapKind(CSnapState& snap, int kind, bool documentOpen);

// Starts placing the current kind's guide: the vanishing point starts again
// with no points, the curve with no curve. Nothing without a document, while
// placing already, or for a kind without a guide.
bool beginSnapSetting(CSnapState& snap, bool documentOpen);

// The snap slots: the program's snap state changed, then the snap buttons'
// checks and the settings button's enabled state follow it.
void chooseSnapKind(ActionRegistry& registry, int kind);
void chooseSnapSetting(ActionRegistry& registry);

} // namespace vemo
