/*
 * Converts text to numbers and averages points. The fallback covers empty text only; anything else
 * that is not wholly a number, such as "12a", makes boost::lexical_cast throw.
 */
#include "core/number_parse.h"

#include <boost/lexical_cast.hpp>

namespace vemo {

int stringToInt(const std::string& text)
{
    return stringToIntOr(text, 0);
}

int stringToIntOr(const std::string& text, int fallback)
{
    return text.empty() ? fallback : boost::lexical_cast<int>(text);
}

double stringToDouble(const std::string& text)
{
    return stringToDoubleOr(text, 0.0);
}

double stringToDoubleOr(const std::string& text, double fallback)
{
    return text.empty() ? fallback : boost::lexical_cast<double>(text);
}

bool pointsCentroid(const std::vector<TPointD>& pts, double& x, double& y)
{
    // Cleared first, so an empty list returns false with both at 0 and never divides by zero.
    x = 0.0;
    y = 0.0;
    if (pts.empty())
        return false;
    for (const TPointD& p : pts) {
        x += p.x;
        y += p.y;
    }
    x /= double(pts.size());
    y /= double(pts.size());
    return true;
}

} // namespace vemo
