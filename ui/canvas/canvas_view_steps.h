// The view rotation by steps of the View menu and the navigator.
#pragma once

// The angle (degrees) a step turn goes to from `degrees`, rounded half away
// from zero first: with direction 1 on an unmirrored view (or 0 on a
// mirrored one) the largest multiple of `step` below it, one full step down
// when it already is a multiple; otherwise the smallest multiple above it.
// A step of 0 or less leaves the angle.
int rotationStepTarget(double degrees, int step, int direction, bool mirrored);
