#include "blend/dab_kernel.h"

#include "blend/dab_profile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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

namespace {

// The clamped profile value of table entry i: everything of an entry but
// the scale.
double profileEntry(int i, int h, int kind, double exponent)
{
    const double t = std::pow(double(i) / double(h), 0.5);
    double v;
    if (kind == 0)
        v = softDabProfile(t, exponent);
    else if (kind == 1)
        v = softDabProfileWide(t, exponent);
    else
        v = t;
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Keys a thread keeps, and the longest profile it keeps (a radius of about
// 2000): a table that long costs nothing next to the pixels of its dab.
constexpr int kCachedProfiles = 8;
constexpr int kMaxCachedEntries = 8192;

struct TProfileSlot {
    int h = 0;
    int kind = -1;            // 0, 1, or 2 for every other kind; -1 unused
    double exponent = 0.0;    // clamped; 1 for kind 2, which ignores it
    uint64_t lastUse = 0;
    double* values = nullptr; // owned (std::malloc), `capacity` entries
    int capacity = 0;
    int count = 0;            // entries of values filled
};

class CProfileCache {
public:
    CProfileCache() = default;
    CProfileCache(const CProfileCache&) = delete;
    CProfileCache& operator=(const CProfileCache&) = delete;
    ~CProfileCache() { clear(); }

    // At least n values of the key, or null when n is beyond what is kept
    // or no memory can be had (the caller then computes them itself).
    const double* values(int h, int kind, double exponent, int n)
    {
        if (n > kMaxCachedEntries)
            return nullptr;
        TProfileSlot* slot = nullptr;
        for (TProfileSlot& s : m_slots)
            if (s.kind == kind && s.h == h && s.exponent == exponent) {
                slot = &s;
                break;
            }
        if (!slot) {
            slot = &m_slots[0];
            for (TProfileSlot& s : m_slots)
                if (s.lastUse < slot->lastUse)
                    slot = &s;
            slot->h = h;
            slot->kind = kind;
            slot->exponent = exponent;
            slot->count = 0;
        }
        if (n > slot->capacity) {
            // Room for the few entries more a neighbouring radius asks for.
            const int capacity = std::min(n + 32, kMaxCachedEntries);
            void* grown = std::realloc(slot->values, sizeof(double) * size_t(capacity));
            if (!grown)
                return nullptr; // the slot keeps what it had
            slot->values = static_cast<double*>(grown);
            slot->capacity = capacity;
        }
        slot->lastUse = ++m_clock;
        // The same key may be asked for one entry more (the entry count of
        // two radii with the same h can differ by one).
        for (; slot->count < n; ++slot->count)
            slot->values[slot->count] = profileEntry(slot->count, h, kind, exponent);
        return slot->values;
    }

    void clear()
    {
        for (TProfileSlot& s : m_slots) {
            std::free(s.values);
            s = TProfileSlot();
        }
        m_clock = 0;
    }

private:
    TProfileSlot m_slots[kCachedProfiles];
    uint64_t m_clock = 0;
};

CProfileCache& profileCache()
{
    thread_local CProfileCache cache;
    return cache;
}

} // namespace

void clearDabKernelCache()
{
    profileCache().clear();
}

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
    if (kind != 0 && kind != 1) {
        kind = 2; // the distance itself, whatever the exponent
        exponent = 1.0;
    }
    const int h = radius < 0.25 ? 1 : int(4.0 * radius);
    int* table = static_cast<int*>(std::malloc(sizeof(int) * size_t(n)));
    if (!table)
        return nullptr;
    const double s = double(scale);
    if (const double* v = profileCache().values(h, kind, exponent, n)) {
        for (int i = 0; i < n; ++i)
            table[i] = int(s * v[i]);
    } else {
        for (int i = 0; i < n; ++i)
            table[i] = int(s * profileEntry(i, h, kind, exponent));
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
