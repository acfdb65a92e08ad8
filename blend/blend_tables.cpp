/*
 * Fills the square-root and gamma tables and hands out the one instance that holds them. The
 * constructor does the building, and both free functions reach the tables through instance(),
 * whose static is constructed on the first call.
 */
#include "blend/blend_tables.h"

#include <cmath>

namespace vemo {

namespace {

// Truncation of pow(i / top, g) * top, and 0 for i = 0.
template <typename T>
void fillGamma(T* table, int top, double g)
{
    table[0] = 0;
    // With top 255 and g 1.8, entries 1 to 11 truncate to 0 and 12 is the first to give 1.
    for (int i = 1; i <= top; ++i)
        table[i] = T(std::pow(double(i) / top, g) * top);
}

} // namespace

TBlendTables::TBlendTables()
{
    m_sqrtRamp.reset(new uint8_t[256]);
    for (int i = 0; i < 256; ++i)
        m_sqrtRamp[i] = uint8_t(std::sqrt(double(i) / 255.0) * 255.0);
    buildGamma(1.8);
}

TBlendTables::~TBlendTables() = default;

void TBlendTables::buildGamma(double g)
{
    m_gamma8.reset();
    m_inverseGamma8.reset();
    m_gamma16.reset();
    m_inverseGamma16.reset();

    m_gamma8.reset(new uint8_t[256]);
    m_inverseGamma8.reset(new uint8_t[256]);
    fillGamma(m_gamma8.get(), 255, g);
    fillGamma(m_inverseGamma8.get(), 255, 1.0 / g);

    m_gamma16.reset(new int32_t[65536]);
    m_inverseGamma16.reset(new int32_t[65536]);
    fillGamma(m_gamma16.get(), 65535, g);
    fillGamma(m_inverseGamma16.get(), 65535, 1.0 / g);
}

void TBlendTables::destroy()
{
    m_sqrtRamp.reset();
    m_gamma8.reset();
    m_inverseGamma8.reset();
    m_gamma16.reset();
    m_inverseGamma16.reset();
}

namespace {

TBlendTables& instance()
{
    static TBlendTables tables;
    return tables;
}

// Builds the tables during static initialisation, before main.
const TBlendTables& g_builtBeforeMain = instance();

} // namespace

const TBlendTables& blendTables()
{
    return instance();
}

void destroyBlendTables()
{
    // The emptied object stays the instance, so a later blendTables() call returns it with null
    // tables instead of building them again.
    instance().destroy();
}

} // namespace vemo
