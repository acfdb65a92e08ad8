// The built-in gradient set: the presets made in code with their names in
// the interface language, around the gradients of the program's own files
// (the resource bundle made by tools/make_builtin_gradients.py).
#pragma once

#include "brush/gradient.h"

#include <QtCore/QString>

#include <vector>

namespace vemo {

// Appends the gradient of the resource ":/grads/<resourceName>.kvg", named
// displayName (its saved source name too). A missing or unreadable
// resource appends nothing; false then.
bool loadBuiltinGradient(const QString& resourceName, const QString& displayName, std::vector<CGradient>& list);

// The bundle's gradients in the set's order, each named in the interface
// language (every member of a family by the family's name) and showing as
// unmodified; a missing file is left out.
std::vector<CGradient> builtinFileGradients();

// Appends the whole set in its fixed order.
void appendBuiltinGradientSet(std::vector<CGradient>& list);

} // namespace vemo
