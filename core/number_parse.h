// Numbers from the narrow text of XML attributes, and the centroid of a
// point list.
//
// The conversions are strict: a non-empty text that is not one complete
// number (a trailing blank or unit, a decimal comma, a fraction where an int
// is wanted) throws boost::bad_lexical_cast, which these helpers let pass, so
// a reader decides itself whether a malformed attribute spoils the file. Only
// the empty text, an attribute that is simply absent, takes the fallback.
#pragma once

#include "core/rect.h"

#include <string>
#include <vector>

namespace vemo {

int stringToInt(const std::string& text);                    // "" gives 0
int stringToIntOr(const std::string& text, int fallback);    // "" gives fallback
double stringToDouble(const std::string& text);              // "" gives 0.0
double stringToDoubleOr(const std::string& text, double fallback);

// x and y become the means of the points' coordinates (summed, then divided
// once); false, with both 0, for an empty list.
bool pointsCentroid(const std::vector<TPointD>& pts, double& x, double& y);

} // namespace vemo
