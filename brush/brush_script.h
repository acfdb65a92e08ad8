// Brush scripts: Lua 5.1 programs that draw a script brush's dabs (brush
// kind 10). The stroke engine keeps one Lua state per symmetry copy; each
// state runs the brush's script once as a chunk, then the engine calls the
// script's "main" (x, y, p) for every dab and "last" (x, y, p) at pen
// release, and the brush loader asks "param1" .. "param10", "use_base",
// "default_size" and "default_name". The script talks to the program only
// through the global C functions whose names begin with "bs_".
//
// A script is outside input (brush files are shared and downloaded), so a
// state is a sandbox: only the base (without the functions that load code or
// reach files), string (without dump), table and math libraries are open;
// every call from the engine runs under an instruction budget and a time
// limit, the library functions that work in C are charged by their work,
// and the state is under a memory cap and a cap on any one string or table,
// all of which end the call with an error that pcall, xpcall and
// coroutine.resume pass on uncaught (an xpcall's handler is not run after
// it); chunks are loaded as text only. A stroke's calls together get a
// time of their own, and so do a brush load's (the chunk and its queries,
// on the interface thread) and a preview's; a script that ran out of time
// is not run by a preview again until its text or options change, so the
// interface thread is never held by a script for long. The bs_
// functions never raise errors: every argument is converted with saturation
// (a number that is not finite reads as 0), every write is clipped to its
// image and every size is capped, so no script can write outside an image
// or make the program allocate without bound. Each state finds its engine
// through its own allocator record, so scripts of two engines (a canvas and
// a preview) cannot reach each other's.
#pragma once

#include "core/rect.h"
#include "draw/bezier_path.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace vemo {

class CBrushInfo;
class CMangaDoc;
class CStrokeEngine;

// What one engine keeps for the scripts it runs: the values the bs_
// functions read, the script's drawing state and its 32 image slots.
struct TScriptResources {
    static constexpr int kImageSlots = 32;
    // Largest side of an image slot.
    static constexpr int kMaxImageSide = 8192;

    // The context of the current call, set by the engine.
    uint32_t foreground = 0xFF000000u;
    uint32_t background = 0xFFFFFFFFu;
    double width = 1.0;
    double widthMax = 1.0;
    double widthMin = 0.5;
    double opacity = 1.0;
    uint8_t antiAlias = 1;
    int params[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    double dirX = 0.0;
    double dirY = 0.0;
    double normalX = 0.0;
    double normalY = 0.0;
    // Canvas position of the brush's base point; (-1, -1) for none.
    double baseX = -1.0;
    double baseY = -1.0;
    // 0 colour buffer, 1 coverage, 2 straight into the layer; other values
    // draw nothing. The rasteriser reads it for script strokes: coverage
    // until a script's start sets colour.
    int drawMode = 1;
    int guideMode = 0;
    // Raised while the engine draws a brush preview.
    uint8_t preview = 0;
    // The script clock's time by which all of the engine's script calls
    // end (a preview's, a load's); 0 for none.
    int64_t runDeadline = 0;
    // The script time the current stroke has spent, in microseconds: all
    // of one stroke's calls together get the stroke's limit.
    int64_t strokeSpentUs = 0;

    // The script's drawing state: kept for the engine's life.
    std::vector<TPointD> polygon;
    TBezierPath path;
    CImageTile32 images[kImageSlots];

    // Scratch grids of the target's size, empty between calls.
    CImageTile32 work32;
    CImageTile8 work8;
    CImageTile1 work1;

    // The message of the last failed script call (load, run or call).
    std::string errorText;
};

class CPenStroke;
struct TPenSample;
struct TStrokeDab;

// The dab callback of kind 10: fills the script context with the dab's
// position, direction, widths and colours and calls the script's main in
// the state of the dab's symmetry copy; what main draws marks the copy's
// dirty area, which the engine rebuilds.
void renderDabScript(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// The stroke at (index, fraction) and 0.01 further along (into the next
// sample when the fraction passes 1), both clamped. False for an empty
// stroke.
bool strokePointPair(const CPenStroke& stroke, int index, double fraction, TPenSample& a,
                     TPenSample& b);

// The clock of the scripts' time limits: a monotonic time in microseconds.
// Null (the default) reads the steady clock; tests put in their own.
using TScriptClock = int64_t (*)();
void setScriptClock(TScriptClock clock);

// The time one call from the engine may take (the chunk, a main, a last or
// a query); all of one preview's calls together; all of one brush load's
// (the chunk and the queries, on the interface thread); and the script
// time of all of one stroke's calls together, past which the rest of the
// stroke goes without the script.
struct TScriptTimeLimits {
    int64_t callMs = 1000;
    int64_t previewMs = 1000;
    int64_t loadMs = 50;
    int64_t strokeMs = 10000;
};
TScriptTimeLimits scriptTimeLimits();
void setScriptTimeLimits(const TScriptTimeLimits& limits);

// Whether the brush's script, as its file and options are now, once ran out
// of time (previews do not run it then); and forgetting all such scripts.
bool scriptTimedOut(const CBrushInfo& brush);
void clearScriptTimeOuts();

// Registers the bs_ functions as globals of the state.
void registerBrushScriptApi(lua_State* lua);

// A sandboxed state for the engine's scripts (null when memory runs out),
// and its closing, which also frees the state's sandbox record.
lua_State* openScriptLua(CStrokeEngine* engine);
void closeScriptLua(lua_State* lua);
// The engine a state was opened for.
CStrokeEngine* scriptEngineOf(lua_State* lua);

// bs_pixel_get_layer reads the layers of the document, which live above the
// brush engine: the document registers the reader. It gives the pixel of
// the layer `relative` places above (below, when negative) the current one
// at the canvas position, as 0xAARRGGBB by the script tables; false when
// there is no such layer. Without a reader the function reads 0, 0, 0, 0.
using TScriptLayerPixelReader = bool (*)(const CMangaDoc& doc, int relative, int canvasX,
                                         int canvasY, uint32_t& argb);
void setScriptLayerPixelReader(TScriptLayerPixelReader reader);
TScriptLayerPixelReader scriptLayerPixelReader();

// The language code bs_lang reports: the interface language's code, else
// "en".
std::string brushScriptLanguage();

// The text of a script the program ships, by its file name ("marker.bs",
// or the same after ":/bs/"); null for any other name.
const char* builtinBrushScript(const std::wstring& name);
// The file names of the shipped scripts, in the order of the script presets.
const std::vector<std::wstring>& builtinBrushScriptNames();

// The brush-script editor's sample scripts: 0..6 the samples, 999 the
// default script; null for any other index.
const char* brushScriptSample(int index);

// Reads a script brush's options, base-point flag and, when asked, its
// default size and name from its script (kind 10 only; other brushes are
// left alone). The result is the last error text, empty when the script
// loaded and ran. The chunk and the queries together get the load's time
// limit; the built-in presets, made once at a first start that a busy
// machine may stall, ask with wholeLoadLimit off (each call still has its
// own limit).
std::string loadBrushScript(CBrushInfo& brush, bool setDefaultSize, bool setDefaultName,
                            bool wholeLoadLimit = true);

} // namespace vemo
