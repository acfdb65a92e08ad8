/*
 * Builds the lookup table for a soft dab's falloff and keeps it together with the dab's centre and
 * radius. The table is indexed by squared distance, so a reader needs no square root per pixel.
 * TDabKernel owns its table: build() frees the old one before making the next, and moves pass it
 * on by swapping. A refused radius or a failed allocation leaves the table null with size 0, yet
 * build() still sets the radius fields.
 */
#include "draw/dab_kernel.h"

#include "draw/dab_geometry.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vemo {

namespace {

// A double truncated toward zero into an int, saturating (0 for not a
// number).
int truncToInt(double v)
{
    if (!(v == v))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

bool acceptedRadius(double radius)
{
    return radius == radius && radius <= kMaxDabRadius;
}

} // namespace

int dabKernelTableSize(double radius)
{
    if (!acceptedRadius(radius))
        return 0;
    return radius < 0.25 ? 21 : int(4.0 * (radius + 5.0));
}

// The caller owns the result, which comes from malloc and so must go back through std::free.
int* buildDabKernelTable(double radius, int scale, int kind, double exponent, int* count)
{
    if (count)
        *count = 0;
    const int n = dabKernelTableSize(radius);
    if (n <= 0)
        return nullptr;
    if (!(exponent >= 1.0))
        exponent = 1.0; // below 1, and not a number
    if (exponent > 100.0)
        exponent = 100.0;
    const int h = radius < 0.25 ? 1 : int(4.0 * radius);
    int* table = static_cast<int*>(std::malloc(sizeof(int) * size_t(n)));
    if (!table)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        // Entry h is the rim, where t is 1. With radius 10, h is 40 and n is 60; entry 10 gives t
        // = sqrt(10/40) = 0.5, stored as 127 at scale 255 when v is t itself.
        const double t = std::pow(double(i) / double(h), 0.5);
        double v;
        if (kind == 0)
            v = softDabProfile(t, exponent);
        else if (kind == 1)
            v = softDabProfileWide(t, exponent);
        else
            v = t;
        v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
        table[i] = int(double(scale) * v);
    }
    if (count)
        *count = n;
    return table;
}

TDabKernel::TDabKernel(TDabKernel&& other) noexcept
{
    swapWith(other);
}

TDabKernel& TDabKernel::operator=(TDabKernel&& other) noexcept
{
    // Without this test a self-move would free the very table it is meant to keep.
    if (this != &other) {
        clear();
        swapWith(other);
    }
    return *this;
}

void TDabKernel::swapWith(TDabKernel& other) noexcept
{
    std::swap(centreX, other.centreX);
    std::swap(centreY, other.centreY);
    std::swap(centreXInt, other.centreXInt);
    std::swap(centreYInt, other.centreYInt);
    std::swap(radius, other.radius);
    std::swap(radiusInt, other.radiusInt);
    std::swap(radiusIntSquared, other.radiusIntSquared);
    std::swap(table, other.table);
    std::swap(tableSize, other.tableSize);
    std::swap(indexScale, other.indexScale);
}

void TDabKernel::resetCache()
{
    table = nullptr;
    tableSize = 0;
    indexScale = 0;
}

void TDabKernel::clear()
{
    std::free(table);
    table = nullptr;
    tableSize = 0;
    centreX = centreY = 0.0;
    centreXInt = centreYInt = 0;
    radius = 1.0;
    radiusInt = 1;
    radiusIntSquared = 1;
}

void TDabKernel::build(double r, int scale, int kind, double exponent)
{
    clear();
    table = buildDabKernelTable(r, scale, kind, exponent, &tableSize);
    if (!acceptedRadius(r))
        r = r == r ? kMaxDabRadius : 0.0;
    indexScale = r < 0.25 ? 0 : int(4.0 * r);
    if (r < 1.0) {
        radius = 1.0;
        radiusInt = 1;
        radiusIntSquared = 1;
    } else {
        radius = r;
        radiusInt = int(r);
        // Squares the truncated radius, so 2.9 gives 4; the cast widens before multiplying.
        radiusIntSquared = int64_t(radiusInt) * radiusInt;
    }
}

void TDabKernel::setCenter(double x, double y)
{
    centreX = x;
    centreY = y;
    centreXInt = truncToInt(x);
    centreYInt = truncToInt(y);
}

} // namespace vemo
