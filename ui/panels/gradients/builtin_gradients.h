// The built-in gradient set: the presets made in code with their names in
// the interface language, around the gradients of the program's own files
// (the resource bundle made by tools/make_builtin_gradients.py).
#pragma once

#include "brush/gradient.h"

#include <vector>

namespace vemo {

// The bundle's gradients in the order of their file numbers, each showing
// as unmodified; a file that does not read is left out.
std::vector<CGradient> builtinFileGradients();

// Appends the whole set in its fixed order.
void appendBuiltinGradientSet(std::vector<CGradient>& list);

} // namespace vemo
