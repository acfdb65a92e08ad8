// The translated names (and a few tool tips) of the option rows for the
// brush kinds whose options the kind fixes. The brush control panel and the
// brush editor's option page show the same rows, so both label them here.
#pragma once

namespace vemo {
class CBrushInfo;
}
class QLabel;

// Option slots that take a label: every slot of the options but the last.
constexpr int kOptionLabelSlots = 9;

// labels holds kOptionLabelSlots labels in row order (a null one is
// skipped). Any kind without labels of its own: nothing changes.
void applyOptionLabels(const vemo::CBrushInfo& brush, QLabel* const* labels);
