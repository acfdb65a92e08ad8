#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace vemo {

// Process-wide lookup tables of the blend formulas: the square-root ramp of
// soft light and the gamma 1.8 pairs used when a blend mixes in linear light.
// Built once before main runs, read concurrently afterwards, freed at exit.
class TBlendTables {
public:
    TBlendTables();
    ~TBlendTables();
    TBlendTables(const TBlendTables&) = delete;
    TBlendTables& operator=(const TBlendTables&) = delete;

    // Frees the four gamma tables if present, then builds them for exponent
    // g (the 8-bit pair first, then the 16-bit pair).
    void buildGamma(double g);
    // Frees all five tables; the pointers read null afterwards.
    void destroy();

    // floor(sqrt(255 * i)), 256 entries.
    const uint8_t* sqrtRamp() const { return m_sqrtRamp.get(); }
    // Channel value to linear light and back, 256 entries.
    const uint8_t* gamma8() const { return m_gamma8.get(); }
    const uint8_t* inverseGamma8() const { return m_inverseGamma8.get(); }
    // The same on 16-bit channels, 65536 entries.
    const int32_t* gamma16() const { return m_gamma16.get(); }
    const int32_t* inverseGamma16() const { return m_inverseGamma16.get(); }

private:
    std::unique_ptr<uint8_t[]> m_sqrtRamp;
    std::unique_ptr<uint8_t[]> m_gamma8;
    std::unique_ptr<uint8_t[]> m_inverseGamma8;
    std::unique_ptr<int32_t[]> m_gamma16;
    std::unique_ptr<int32_t[]> m_inverseGamma16;
};

// The single instance. It lives in a function-local static, so a static
// initialiser of another file that blends still finds it built; a
// namespace-scope object in blend_tables.cpp touches it so that it is built
// before main in any case.
const TBlendTables& blendTables();

// Frees the tables of the single instance (process shutdown only).
void destroyBlendTables();

namespace blend_detail {
inline std::atomic<bool> g_premultipliedAdd{false};
}

// Chooses between the two definitions of the add mode (ops 5 and 28): on,
// add is the weighted add of op 6; off, the saturated sum mixed by the
// source weight. Off at process start; the main window turns it on.
inline void setPremultipliedAdd(bool on)
{
    blend_detail::g_premultipliedAdd.store(on, std::memory_order_relaxed);
}

inline bool premultipliedAdd()
{
    return blend_detail::g_premultipliedAdd.load(std::memory_order_relaxed);
}

} // namespace vemo
