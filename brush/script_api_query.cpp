// The bs_ functions that ask: the script's parameters and modes, the canvas,
// the stroke's colours, widths and direction, maths and random numbers,
// pixel reads of the target layer, and the script's log. Registration of
// every bs_ function is here too.
#include "brush/brush_script.h"
#include "brush/script_api.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "core/numeric.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/ui_language.h"
#include "draw/circle_sampling.h"

#include <atomic>
#include <cmath>

namespace vemo {

namespace {

// The most lines a state's log keeps, and the longest line.
constexpr size_t kMaxLogLines = 10000;
constexpr size_t kMaxLogLine = 4096;

constexpr double kPiHalf = kPi / 2.0;

// One slot for the whole process, shared by all Lua states. While it holds null,
// bs_pixel_get_layer answers four zeros.
std::atomic<TScriptLayerPixelReader> g_layerReader{nullptr};

// The pointer leads into the engine, which keeps ownership. It is null when the Lua state has no
// engine, so callers test it and fall back to zeros or do nothing.
TScriptResources* resourcesOf(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    return e ? &e->scriptResources() : nullptr;
}

// Alpha is left out, so scripts can write local r, g, b = bs_fore(). The return value is the
// result count Lua expects from a C function.
int pushColour(lua_State* lua, uint32_t c)
{
    return pushNumbers(lua, red32(c), green32(c), blue32(c));
}

// N counts from 1 like the script names, while params counts from 0: bs_param10 reads params[9].
// As a template argument, N gives each name its own plain function, so registration needs no
// upvalue.
template <int N>
int bsParam(lua_State* lua)
{
    const TScriptResources* r = resourcesOf(lua);
    lua_pushnumber(lua, r ? r->params[N - 1] : 0);
    return 1;
}

int bsSetMode(lua_State* lua)
{
    const int mode = TScriptArgs(lua, 1).integer(0);
    if (TScriptResources* r = resourcesOf(lua)) {
        r->drawMode = mode;
    }
    return 0;
}

int bsSetGuide(lua_State* lua)
{
    if (TScriptResources* r = resourcesOf(lua))
        r->guideMode = TScriptArgs(lua, 1).integer(0);
    return 0;
}

int bsSetInterval(lua_State* lua)
{
    double v = TScriptArgs(lua, 1).number(0);
    // Holds the step within 0.01 to 1.0, so 0 becomes 0.01 and 5 becomes 1.0. A script can
    // therefore not ask for a zero step.
    v = v < 0.01 ? 0.01 : (v > 1.0 ? 1.0 : v);
    if (CStrokeEngine* e = callingEngine(lua))
        e->setScriptInterval(v);
    return 0;
}

int bsPreview(lua_State* lua)
{
    const TScriptResources* r = resourcesOf(lua);
    lua_pushboolean(lua, r && r->preview);
    return 1;
}

int bsLang(lua_State* lua)
{
    // The temporary string lives until the end of this statement, and lua_pushstring makes its own
    // copy, so no pointer outlives it.
    lua_pushstring(lua, brushScriptLanguage().c_str());
    return 1;
}

// Shared body of the plain getters below. The callable runs only when an engine exists, so it may
// use its reference freely; otherwise the script reads 0.
template <class Value>
int pushEngineValue(lua_State* lua, Value value)
{
    const CStrokeEngine* e = callingEngine(lua);
    lua_pushnumber(lua, e ? value(*e) : 0.0);
    return 1;
}

int bsCanvasWidth(lua_State* lua)
{
    return pushEngineValue(lua, [](const CStrokeEngine& e) { return double(e.canvasWidth()); });
}
int bsCanvasHeight(lua_State* lua)
{
    return pushEngineValue(lua, [](const CStrokeEngine& e) { return double(e.canvasHeight()); });
}
int bsCanvasDpi(lua_State* lua)
{
    return pushEngineValue(lua, [](const CStrokeEngine& e) { return double(e.canvasDpi()); });
}
int bsCanvasAngle(lua_State* lua)
{
    return pushEngineValue(lua, [](const CStrokeEngine& e) { return e.viewAngle(); });
}
int bsCanvasZoom(lua_State* lua)
{
    return pushEngineValue(lua, [](const CStrokeEngine& e) { return e.viewZoom(); });
}
int bsWidth(lua_State* lua)
{
    return pushEngineValue(lua, [](const CStrokeEngine& e) { return e.scriptResources().width; });
}
int bsWidthMax(lua_State* lua)
{
    return pushEngineValue(lua,
                           [](const CStrokeEngine& e) { return e.scriptResources().widthMax; });
}
int bsWidthMin(lua_State* lua)
{
    return pushEngineValue(lua,
                           [](const CStrokeEngine& e) { return e.scriptResources().widthMin; });
}
int bsOpacity(lua_State* lua)
{
    return pushEngineValue(lua, [](const CStrokeEngine& e) { return e.scriptResources().opacity; });
}
int bsCount(lua_State* lua)
{
    return pushEngineValue(lua,
                           [](const CStrokeEngine& e) { return double(e.scriptStrokeCount()); });
}

int bsDistance(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    const double x = a.number(0), y = a.number(1);
    const double s = x * x + y * y;
    // A NaN sum fails the comparison and gives 0, so a script's spacing test gets a usable number.
    // For x = 3 and y = 4 the sum is 25 and the result 5.
    lua_pushnumber(lua, s > 0.0 ? std::sqrt(s) : 0.0);
    return 1;
}

// The arguments come as x, y, the reverse of std::atan2. The result is in radians.
int bsAtan(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    const double x = a.number(0), y = a.number(1);
    double v = 0.0;
    // On the vertical axis the answer is set by hand: y = 2 gives pi/2, y = -2 gives -pi/2 and the
    // origin gives 0. This also covers x = -0.0, where atan2 could return pi for the origin.
    if (x == 0.0)
        v = y > 0.0 ? kPiHalf : (y < 0.0 ? -kPiHalf : 0.0);
    else
        v = std::atan2(y, x);
    lua_pushnumber(lua, v);
    return 1;
}

// Turns the point (x, y) about the origin by t radians, taking +x towards +y: (1, 0) with t = pi/2
// becomes (0, 1). To turn about another centre, a script subtracts it first and adds it back, as
// the symmetry scripts do.
int bsRotate(lua_State* lua)
{
    const TScriptArgs a(lua, 3);
    const double x = a.number(0), y = a.number(1), t = a.number(2);
    const double c = std::cos(t), s = std::sin(t);
    return pushNumbers(lua, x * c - y * s, x * s + y * c);
}

int bsSrand(lua_State* lua)
{
    // The conversion wraps modulo 2^32, so a negative seed is accepted: -1 becomes 4294967295.
    seedRandom(uint32_t(TScriptArgs(lua, 1).integer(0)));
    return 0;
}

int bsRand(lua_State* lua)
{
    // The value goes out unscaled. The built-in scripts divide it by 32767 to get a fraction, so a
    // change of scale here would change their scatter and dot sizes.
    lua_pushnumber(lua, random());
    return 1;
}

int bsGrand(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    lua_pushnumber(lua, gaussianRandom(a.number(0), a.number(1)));
    return 1;
}

int bsMs(lua_State* lua)
{
    lua_pushnumber(lua, double(elapsedMs()));
    return 1;
}

// The stored base is in canvas coordinates and the script gets it relative to the layer: a base x
// of 120 on a layer offset by 20 is returned as 100.
int bsBase(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return pushNumbers(lua, -1.0, -1.0);
    const TScriptResources& r = e->scriptResources();
    // The pair -1, -1 is a marker, not a position. It is passed on before the offset is
    // subtracted, so scripts can still recognise it on a shifted layer.
    if (r.baseX == -1.0 && r.baseY == -1.0)
        return pushNumbers(lua, -1.0, -1.0);
    return pushNumbers(lua, r.baseX - e->layerOffsetX(), r.baseY - e->layerOffsetY());
}

int bsDir(lua_State* lua)
{
    const TScriptResources* r = resourcesOf(lua);
    return r ? pushNumbers(lua, r->dirX, r->dirY) : pushNumbers(lua, 0.0, 0.0);
}

int bsNormal(lua_State* lua)
{
    const TScriptResources* r = resourcesOf(lua);
    return r ? pushNumbers(lua, r->normalX, r->normalY) : pushNumbers(lua, 0.0, 0.0);
}

int bsFore(lua_State* lua)
{
    const TScriptResources* r = resourcesOf(lua);
    return pushColour(lua, r ? r->foreground : 0u);
}

int bsBg(lua_State* lua)
{
    const TScriptResources* r = resourcesOf(lua);
    return pushColour(lua, r ? r->background : 0u);
}

// Mixes the foreground over the background by t: 0 leaves the background, 1 blends the foreground
// in at 255.
int bsForeBg(lua_State* lua)
{
    const TScriptResources* r = resourcesOf(lua);
    if (!r)
        return pushColour(lua, 0u);
    const double t = TScriptArgs(lua, 1).number(0);
    const double scaled = t * 255.0;
    // The product is limited to the 16-bit range and then only its low byte is kept, so t outside
    // 0 to 1 wraps instead of clamping: t = 2 gives 510, which becomes 254.
    const int whole = scaled > 32767.0 ? 32767 : (scaled < -32768.0 ? -32768 : int(scaled));
    const unsigned opacity = unsigned(int16_t(whole)) & 0xFFu;
    uint32_t c = r->background;
    pixelBlend32Normal(c, r->foreground, opacity);
    return pushColour(lua, c);
}

// The target pixel as r, g, b, a by the depth tables of the interface.
uint32_t targetPixel(const CStrokeEngine& e, int x, int y, uint8_t& coverage)
{
    const TStrokeTarget& t = e.target();
    // Set first so that the paths which find no pixel report zero coverage.
    coverage = 0;
    switch (t.mode) {
    // Colour targets return the stored pixel, whose top byte doubles as coverage. Outside the
    // target the answer is fully transparent.
    case kTarget32:
        if (t.target32 && x >= 0 && y >= 0 && x < t.target32->width && y < t.target32->height) {
            const uint32_t c = t.target32->getPixel(x, y);
            coverage = uint8_t(c >> 24);
            return c;
        }
        return 0u;
    // Coverage is shown as opaque ink on white paper: 255 reads as black, 0 as white and 64 as
    // grey 191. Positions outside read as white, the same as empty paper.
    case kTarget8:
        if (t.target8 && x >= 0 && y >= 0 && x < t.target8->width && y < t.target8->height) {
            const uint32_t v = t.target8->getPixel(x, y);
            coverage = uint8_t(v);
            const uint32_t g = 255u - v;
            return 0xFF000000u | g << 16 | g << 8 | g;
        }
        return 0xFFFFFFFFu;
    // A set bit is black with coverage 255. A clear bit, a position outside and a null target all
    // read as opaque white.
    case kTarget1:
        if (t.target1 && x >= 0 && y >= 0 && x < t.target1->width && y < t.target1->height
            && t.target1->getPixel(x, y) != 0) {
            coverage = 255;
            return 0xFF000000u;
        }
        return 0xFFFFFFFFu;
    // The 16-bit and 64-bit modes land here and read as zero with no coverage.
    default:
        return 0u;
    }
}

int pushArgb(lua_State* lua, uint32_t c)
{
    return pushNumbers(lua, red32(c), green32(c), blue32(c), alpha32(c));
}

// The coordinates go to the target unchanged, without the layer offset that bs_pixel_get_layer
// adds.
int bsPixelGet(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return pushArgb(lua, 0u);
    const TScriptArgs a(lua, 2);
    uint8_t coverage = 0;
    return pushArgb(lua, targetPixel(*e, a.integer(0), a.integer(1), coverage));
}

// Returns the coverage, not the alpha of the colour. The two differ on an 8-bit target: a stored
// 64 gives alpha 255 from bs_pixel_get but 64 here.
int bsPixelGetAlpha(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    uint8_t coverage = 0;
    if (e) {
        const TScriptArgs a(lua, 2);
        (void)targetPixel(*e, a.integer(0), a.integer(1), coverage);
    }
    lua_pushnumber(lua, coverage);
    return 1;
}

int bsPixelGetLayer(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    // Loaded once into a local, so the pointer tested below is the one called even if another
    // thread replaces the reader in between.
    const TScriptLayerPixelReader reader = scriptLayerPixelReader();
    uint32_t c = 0;
    if (e && reader && e->document()) {
        const TScriptArgs a(lua, 3);
        // Script positions are relative to the stroke's layer, while the reader is given canvas
        // positions. The sum is done in 64 bits because a large script value plus the offset could
        // overflow an int.
        const int64_t cx = int64_t(a.integer(0)) + e->layerOffsetX();
        const int64_t cy = int64_t(a.integer(1)) + e->layerOffsetY();
        // A position outside the int range never reaches the reader and leaves c at 0. When the
        // reader reports failure, c is cleared again in case it was written to.
        if (cx >= INT32_MIN && cx <= INT32_MAX && cy >= INT32_MIN && cy <= INT32_MAX
            && !reader(*e->document(), a.integer(2), int(cx), int(cy), c))
            c = 0;
    }
    return pushArgb(lua, c);
}

int bsCircleAverage(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return pushArgb(lua, 0u);
    const TScriptArgs a(lua, 3);
    const int x = saturateTrunc(a.number(0)), y = saturateTrunc(a.number(1));
    // The third argument is a diameter. Half of it is truncated, so 5 gives radius 2, and 1 gives
    // 0, which returns four zeros below.
    int r = saturateTrunc(a.number(2) * 0.5);
    if (r <= 0)
        return pushArgb(lua, 0u);
    const TStrokeTarget& t = e->target();
    // The circle's work is held to the target: a radius past the target's
    // diagonal covers the same pixels as the diagonal.
    const int limit = t.width() + t.height();
    if (r > limit)
        r = limit;
    if (t.mode == kTarget32 && t.target32)
        return pushArgb(lua, circleAverageTile32(*t.target32, x, y, r));
    // An 8-bit average goes into the alpha byte with black as the colour: 128 comes back as 0, 0,
    // 0, 128. This differs from bs_pixel_get, which shows coverage as grey.
    if (t.mode == kTarget8 && t.target8)
        return pushArgb(lua, uint32_t(circleAverageTile8(*t.target8, x, y, r)) << 24);
    return pushArgb(lua, 0u);
}

int bsRectAverage(lua_State*) { return 0; }

// Turns a canvas x into a layer x. bs_left( 0 ) therefore gives the negated layer offset, which
// the symmetry scripts rely on to find the canvas centre.
int bsLeft(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    lua_pushnumber(lua, TScriptArgs(lua, 1).number(0) - (e ? e->layerOffsetX() : 0));
    return 1;
}

int bsTop(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    lua_pushnumber(lua, TScriptArgs(lua, 1).number(0) - (e ? e->layerOffsetY() : 0));
    return 1;
}

int bsStrokeLength(lua_State* lua)
{
    const CStrokeEngine* e = callingEngine(lua);
    double length = 0.0;
    if (e) {
        const TStrokeDab* previous = nullptr;
        // Only dabs with copy equal to 0 count; the others are skipped without becoming the
        // previous point, so they add no jumps. Dabs at (0, 0), (3, 4) and (3, 10) give 5 + 6 =
        // 11, and a single dab gives 0.
        for (const TStrokeDab& d : e->strokeDabs(0)) {
            if (d.copy != 0)
                continue;
            if (previous)
                length += std::hypot(d.x - previous->x, d.y - previous->y);
            previous = &d;
        }
    }
    lua_pushnumber(lua, length);
    return 1;
}

int bsDebugLog(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e || lua_gettop(lua) < 1)
        return 0;
    size_t n = 0;
    // The last argument is the one logged. Lua returns null here for values that are neither
    // string nor number, and those add an empty line.
    const char* text = lua_tolstring(lua, lua_gettop(lua), &n);
    TScriptState& s = e->scriptState(0);
    // A full log keeps its oldest lines and drops new ones.
    if (s.logLines.size() >= kMaxLogLines)
        return 0;
    // Copied by length, so embedded zero bytes survive; the cut is counted in bytes.
    s.logLines.emplace_back(text ? std::string(text, n < kMaxLogLine ? n : kMaxLogLine)
                                 : std::string());
    return 0;
}

} // namespace

CStrokeEngine* callingEngine(lua_State* lua) { return scriptEngineOf(lua); }

// The overloads build on each other, so values reach the Lua stack in argument order. Each returns
// its count, which callers hand straight back to Lua.
int pushNumbers(lua_State* lua, double a, double b)
{
    lua_pushnumber(lua, a);
    lua_pushnumber(lua, b);
    return 2;
}

int pushNumbers(lua_State* lua, double a, double b, double c)
{
    pushNumbers(lua, a, b);
    lua_pushnumber(lua, c);
    return 3;
}

int pushNumbers(lua_State* lua, double a, double b, double c, double d)
{
    pushNumbers(lua, a, b, c);
    lua_pushnumber(lua, d);
    return 4;
}

// Scripts find these functions by name alone, so the order is free but a renamed entry breaks
// scripts that use it. bs_opaque and bs_opacity are two names for one function.
const TScriptFunction kScriptQueryFunctions[] = {
    {"bs_param1", &bsParam<1>},
    {"bs_param2", &bsParam<2>},
    {"bs_param3", &bsParam<3>},
    {"bs_param4", &bsParam<4>},
    {"bs_param5", &bsParam<5>},
    {"bs_param6", &bsParam<6>},
    {"bs_param7", &bsParam<7>},
    {"bs_param8", &bsParam<8>},
    {"bs_param9", &bsParam<9>},
    {"bs_param10", &bsParam<10>},
    {"bs_setmode", &bsSetMode},
    {"bs_setguide", &bsSetGuide},
    {"bs_setinterval", &bsSetInterval},
    {"bs_preview", &bsPreview},
    {"bs_lang", &bsLang},
    {"bs_canvas_width", &bsCanvasWidth},
    {"bs_canvas_height", &bsCanvasHeight},
    {"bs_canvas_dpi", &bsCanvasDpi},
    {"bs_canvas_angle", &bsCanvasAngle},
    {"bs_canvas_zoom", &bsCanvasZoom},
    {"bs_width", &bsWidth},
    {"bs_width_max", &bsWidthMax},
    {"bs_width_min", &bsWidthMin},
    {"bs_opaque", &bsOpacity},
    {"bs_opacity", &bsOpacity},
    {"bs_distance", &bsDistance},
    {"bs_atan", &bsAtan},
    {"bs_rotate", &bsRotate},
    {"bs_srand", &bsSrand},
    {"bs_rand", &bsRand},
    {"bs_grand", &bsGrand},
    {"bs_ms", &bsMs},
    {"bs_count", &bsCount},
    {"bs_base", &bsBase},
    {"bs_dir", &bsDir},
    {"bs_normal", &bsNormal},
    {"bs_fore", &bsFore},
    {"bs_bg", &bsBg},
    {"bs_forebg", &bsForeBg},
    {"bs_pixel_get", &bsPixelGet},
    {"bs_pixel_get_alpha", &bsPixelGetAlpha},
    {"bs_pixel_get_layer", &bsPixelGetLayer},
    {"bs_circle_average", &bsCircleAverage},
    {"bs_rect_average", &bsRectAverage},
    {"bs_debug_log", &bsDebugLog},
    {"bs_left", &bsLeft},
    {"bs_top", &bsTop},
    {"bs_stroke_length", &bsStrokeLength},
};
const int kScriptQueryCount = int(sizeof(kScriptQueryFunctions) / sizeof(kScriptQueryFunctions[0]));

// Has to run before a script's chunk is executed, because scripts call functions such as
// bs_setmode at their top level.
void registerBrushScriptApi(lua_State* lua)
{
    // The two arrays run in parallel and the loop bound 3 matches their length, so a new list
    // needs an entry in both and a larger bound. If a name occurred twice, the later list would
    // win.
    const TScriptFunction* lists[] = {kScriptQueryFunctions, kScriptDrawFunctions,
                                      kScriptImageFunctions};
    const int counts[] = {kScriptQueryCount, kScriptDrawCount, kScriptImageCount};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            // lua_setfield pops the function just pushed, so the stack ends at the height it
            // started from.
            lua_pushcclosure(lua, lists[k][i].function, 0);
            lua_setfield(lua, LUA_GLOBALSINDEX, lists[k][i].name);
        }
}

// Passing null switches layer reads off again.
void setScriptLayerPixelReader(TScriptLayerPixelReader reader) { g_layerReader.store(reader); }

TScriptLayerPixelReader scriptLayerPixelReader() { return g_layerReader.load(); }

std::string brushScriptLanguage()
{
    const std::string code = UiLanguage::instance()->code().toStdString();
    // Scripts compare this code with values such as "ja", so an empty one is replaced by "en" and
    // bs_lang never returns an empty string.
    return code.empty() ? std::string("en") : code;
}

} // namespace vemo
