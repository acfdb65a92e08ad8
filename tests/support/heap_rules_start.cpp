// Every test binary starts under the program's heap rules, as the program
// does from its main.
#include "core/memory_room.h"

namespace {

const bool g_heapRulesApplied = (vemo::applyHeapRules(), true);

} // namespace
