// The swirl filter command: the current layer's 32- or 8-bit pixels twisted
// about the layer's centre (filter/swirl.h) under one record named
// "Filter (Swirl)". The whole layer turns; the selection is not read. Its
// preview draws nothing.
#pragma once

#include "commands/filter_command.h"

namespace vemo {

// Nothing: the swirl has no preview of its own.
void previewSwirlFilter(TFilterCore& core, double angle);
// False, nothing recorded, without a history, for an angle that is not a
// number, or when no selected layer takes the swirl.
bool applySwirlFilter(TFilterCore& core, double angle);

} // namespace vemo
