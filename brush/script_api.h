// What the three files of bs_ functions share: the reading of arguments by
// the brush-script conventions, and the lists of functions each file adds
// to a state.
//
// Arguments are counted back from the last one given: a function of n
// parameters reads the last n arguments, and one that is missing reads 0.
// A number is read as Lua reads one (a number, or a string holding one);
// anything else, and a number that is not finite, reads as 0. An integer is
// the number rounded to nearest with halves to even, saturated to 32 bits;
// a colour component is an integer's low eight bits.
#pragma once

#include <lua.hpp>

#include <cmath>
#include <cstdint>

namespace vemo {

class CStrokeEngine;
struct TScriptResources;

class TScriptArgs {
public:
    TScriptArgs(lua_State* lua, int count) : m_lua(lua), m_first(lua_gettop(lua) - count + 1) {}

    double number(int k) const
    {
        const int i = m_first + k;
        if (i < 1)
            return 0.0;
        const double v = lua_tonumber(m_lua, i);
        return std::isfinite(v) ? v : 0.0;
    }
    int integer(int k) const { return roundToInt(number(k)); }
    int component(int k) const { return integer(k) & 0xFF; }
    // Four components from k on as 0xAARRGGBB (r, g, b, a).
    uint32_t colour(int k) const
    {
        return uint32_t(component(k + 3)) << 24 | uint32_t(component(k)) << 16
               | uint32_t(component(k + 1)) << 8 | uint32_t(component(k + 2));
    }

    static int roundToInt(double v)
    {
        const double r = std::nearbyint(v);
        if (!(r > -2147483648.0))
            return v != v ? 0 : INT32_MIN;
        if (r > 2147483647.0)
            return INT32_MAX;
        return int(r);
    }

private:
    lua_State* m_lua;
    int m_first;
};

struct TScriptFunction {
    const char* name;
    lua_CFunction function;
};

// The engine of the calling state and its script resources; null for a
// state without an engine.
CStrokeEngine* callingEngine(lua_State* lua);

// The functions of each part, in registration order.
extern const TScriptFunction kScriptQueryFunctions[];
extern const int kScriptQueryCount;
extern const TScriptFunction kScriptDrawFunctions[];
extern const int kScriptDrawCount;
extern const TScriptFunction kScriptImageFunctions[];
extern const int kScriptImageCount;

int pushNumbers(lua_State* lua, double a, double b);
int pushNumbers(lua_State* lua, double a, double b, double c);
int pushNumbers(lua_State* lua, double a, double b, double c, double d);

} // namespace vemo
