/*
 * Switches the blend engine's add modes to the premultiplied sum at startup.
 */
#include "commands/program_defaults.h"

#include "blend/blend_tables.h"

namespace vemo {

void applyProgramBlendDefaults()
{
    setPremultipliedAdd(true);
}

} // namespace vemo
