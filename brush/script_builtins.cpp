// The brush scripts the program ships with its script presets, and the
// sample scripts of the brush-script editor. They are the program's own,
// written for the bs_ functions of brush/brush_script.h.
#include "brush/brush_script.h"

#include <string>
#include <vector>

namespace vemo {

namespace {

// A felt marker: a flat chisel tip at a fixed slant. The stroke's ink is
// raised to the tip's level, never summed, so it does not darken where the
// stroke crosses itself.
const char kMarker[] = R"lua(-- Marker: a flat chisel tip held at a fixed slant.
bs_setmode( 1 )
local lastX, lastY, first = 0, 0, true

function default_size()
  return 8, 1
end

function param1()
  return "Ink", 10, 100, 60
end

function main( x, y, p )
  local w = bs_width_max()
  if w < 1 then w = 1 end
  if not first and bs_distance( x - lastX, y - lastY ) < w / 6 then
    return 0
  end
  local a = bs_opacity() * bs_param1() / 100 * 255
  bs_ellipse( x, y, w * 2, w * 0.5, -0.785398, 0, 0, 0, a )
  lastX, lastY, first = x, y, false
  return 1
end
)lua";

// Soft tufts of small translucent dots scattered around the pen.
const char kFluffy[] = R"lua(-- Fluffy: small translucent dots scattered around the pen.
local lastX, lastY, first = 0, 0, true

function default_size()
  return 20, 0.3
end

function param1()
  return "Density", 1, 100, 40
end

function main( x, y, p )
  local w = bs_width()
  if w < 2 then w = 2 end
  if not first and bs_distance( x - lastX, y - lastY ) < w / 5 then
    return 0
  end
  local r, g, b = bs_fore()
  local n = math.floor( bs_param1() / 10 ) + 1
  for i = 1, n do
    local t = bs_rand() / 32767 * 6.283185
    local d = bs_rand() / 32767 * w * 0.8
    local s = 1 + bs_rand() / 32767 * w / 4
    bs_ellipse( x + math.cos( t ) * d, y + math.sin( t ) * d, s, s, 0, r, g, b, 30 + 60 * p )
  end
  lastX, lastY, first = x, y, false
  return 1
end
)lua";

// Shared by the three symmetry scripts, after their images (x, y): a round
// pen dab in coverage, spaced by a quarter of its width, drawn at every
// image of the point.
const char kSymmetryBody[] = R"lua(
bs_setmode( 1 )
local lastX, lastY, first = 0, 0, true

function main( x, y, p )
  local w = bs_width()
  if w < 1 then w = 1 end
  if not first and bs_distance( x - lastX, y - lastY ) < w / 4 then
    return 0
  end
  local a = bs_opacity() * 255
  for _, q in ipairs( images( x, y ) ) do
    bs_ellipse( q[1], q[2], w, w, 0, 0, 0, 0, a )
  end
  lastX, lastY, first = x, y, false
  return 1
end
)lua";

// The point and its mirror image about the canvas's vertical centre line.
const char kSymmetryX[] = R"lua(-- Symmetry: every dab is drawn again mirrored about the canvas's
-- vertical centre line.
function images( x, y )
  local ox = -bs_left( 0 )
  return { { x, y }, { bs_canvas_width() - x - 2 * ox, y } }
end
)lua";

// The point turned about the canvas centre into n copies.
const char kSymmetryRotate[] = R"lua(-- Symmetry Rotate: every dab is repeated turned about the canvas centre.
function param1()
  return "Copies", 2, 24, 6
end

function images( x, y )
  local cx = bs_canvas_width() / 2 + bs_left( 0 )
  local cy = bs_canvas_height() / 2 + bs_top( 0 )
  local n = bs_param1()
  if n < 1 then n = 1 end
  local list = {}
  for k = 0, n - 1 do
    local rx, ry = bs_rotate( x - cx, y - cy, k * 6.283185 / n )
    table.insert( list, { cx + rx, cy + ry } )
  end
  return list
end
)lua";

// Turned copies and their mirror images: a kaleidoscope.
const char kSymmetryRotate2[] = R"lua(-- Symmetry Rotate 2: turned copies about the canvas centre, each also
-- mirrored, as in a kaleidoscope.
function param1()
  return "Copies", 2, 24, 4
end

function images( x, y )
  local cx = bs_canvas_width() / 2 + bs_left( 0 )
  local cy = bs_canvas_height() / 2 + bs_top( 0 )
  local n = bs_param1()
  if n < 1 then n = 1 end
  local list = {}
  for k = 0, n - 1 do
    local t = k * 6.283185 / n
    local rx, ry = bs_rotate( x - cx, y - cy, t )
    table.insert( list, { cx + rx, cy + ry } )
    local mx, my = bs_rotate( cx - x, y - cy, t )
    table.insert( list, { cx + mx, cy + my } )
  end
  return list
end
)lua";

// A thin stem with sharp thorns on alternate sides; pressure lengthens
// them.
const char kThorn[] = R"lua(-- Thorn: a thin stem with thorns on alternate sides.
local lastX, lastY, first, side = 0, 0, true, 1

function default_size()
  return 12, 0.2
end

function main( x, y, p )
  local w = bs_width_max()
  if w < 2 then w = 2 end
  local r, g, b = bs_fore()
  local stem = w / 5 + 1
  bs_ellipse( x, y, stem, stem, 0, r, g, b, 255 )
  if not first and bs_distance( x - lastX, y - lastY ) < w then
    return 0
  end
  local dx, dy = bs_dir()
  local nx, ny = bs_normal()
  local len = w * ( 0.4 + p ) * side
  bs_polygon( x - dx * w / 4, y - dy * w / 4 )
  bs_polygon( x + dx * w / 4, y + dy * w / 4 )
  bs_polygon( x + nx * len + dx * w / 2, y + ny * len + dy * w / 2 )
  bs_fill( r, g, b, 255 )
  side = -side
  lastX, lastY, first = x, y, false
  return 1
end
)lua";

// Crossed hatching lines laid along the stroke, as comic tones are drawn by
// hand.
const char kKakeami[] = R"lua(-- Kakeami: crossed hatching lines laid along the stroke.
bs_setmode( 1 )
local lastX, lastY, first = 0, 0, true

function default_size()
  return 16, 1
end

function param1()
  return "Line spacing", 2, 40, 5
end

function main( x, y, p )
  local w = bs_width_max()
  if w < 2 then w = 2 end
  local gap = bs_param1()
  if gap < 1 then gap = 1 end
  if not first and bs_distance( x - lastX, y - lastY ) < gap then
    return 0
  end
  local dx, dy = bs_dir()
  local a = bs_opacity() * 255
  local half = 0.3 + 0.5 * p
  for k = -1, 1, 2 do
    local ux, uy = bs_rotate( dx, dy, k * 0.785398 )
    local hx, hy = ux * w, uy * w
    local tx, ty = -uy * half, ux * half
    bs_polygon( x - hx + tx, y - hy + ty )
    bs_polygon( x + hx + tx, y + hy + ty )
    bs_polygon( x + hx - tx, y + hy - ty )
    bs_polygon( x - hx - tx, y - hy - ty )
    bs_fill( 0, 0, 0, a )
  end
  lastX, lastY, first = x, y, false
  return 1
end
)lua";

// Round dots set at even steps along the stroke; pressure sizes each dot.
const char kPolkaDot[] = R"lua(-- Polka Dot: round dots at even steps along the stroke.
local lastX, lastY, first = 0, 0, true

function default_size()
  return 10, 0.4
end

function param1()
  return "Spacing", 0, 100, 50
end

function main( x, y, p )
  local w = bs_width_max()
  if w < 2 then w = 2 end
  local step = w * ( 1 + bs_param1() / 50 )
  if not first and bs_distance( x - lastX, y - lastY ) < step then
    return 0
  end
  local d = bs_width()
  if d < 1 then d = 1 end
  local r, g, b = bs_fore()
  bs_ellipse( x, y, d, d, 0, r, g, b, bs_opacity() * 255 )
  lastX, lastY, first = x, y, false
  return 1
end
)lua";

// A pencil on grained paper: single pixels sprinkled inside the tip, more
// of them and darker the harder the pen presses.
const char kAnalog[] = R"lua(-- Analog: a pencil on grained paper.
bs_setmode( 1 )
local lastX, lastY, first = 0, 0, true

function default_size()
  return 3, 0.5
end

function main( x, y, p )
  local w = bs_width()
  if w < 1 then w = 1 end
  if not first and bs_distance( x - lastX, y - lastY ) < w / 3 then
    return 0
  end
  local n = math.floor( w * w * ( 0.2 + 0.6 * p ) ) + 1
  local base = bs_opacity() * ( 90 + 140 * p )
  for i = 1, n do
    local t = bs_rand() / 32767 * 6.283185
    local d = math.sqrt( bs_rand() / 32767 ) * w / 2
    local a = base * ( 0.5 + 0.5 * bs_rand() / 32767 )
    bs_pixel_set( x + math.cos( t ) * d, y + math.sin( t ) * d, 0, 0, 0, a )
  end
  lastX, lastY, first = x, y, false
  return 1
end
)lua";

// One shipped script, stored as one or two pieces of Lua source that builtinBrushScript joins into
// a single chunk.
struct TBuiltinScript {
    // The lookup key, without the resource prefix. It is compared exactly, including case.
    const wchar_t* name;
    const char* text;
    // Lets several scripts share one main. The symmetry scripts each define images( x, y ) in
    // their text, and the shared tail calls it for each dab. Lua looks the global up when main
    // runs, so the tail need not know which version it gets.
    const char* tail; // appended to the text, or null
};

// The three symmetry entries work in layer coordinates but mirror or turn about the canvas centre,
// so they correct for the layer offset. With a canvas 1000 wide and a layer offset of 100,
// bs_left( 0 ) is -100 and the centre lies at layer x 400. A dab at x = 50 is mirrored to 1000 -
// 50 - 200 = 750, and both points are 350 from that centre. Leaving the offset out would move the
// axis whenever the layer is shifted.
const TBuiltinScript kScripts[] = {
    {L"marker.bs", kMarker, nullptr},
    {L"moco.bs", kFluffy, nullptr},
    {L"symm_x.bs", kSymmetryX, kSymmetryBody},
    {L"symm_rot.bs", kSymmetryRotate, kSymmetryBody},
    {L"symm_rot2.bs", kSymmetryRotate2, kSymmetryBody},
    {L"thorn.bs", kThorn, nullptr},
    {L"kakeami.bs", kKakeami, nullptr},
    {L"mizutama.bs", kPolkaDot, nullptr},
    {L"analog.bs", kAnalog, nullptr},
};
// Taken from the table, so an added script is found by builtinBrushScript without another edit.
constexpr size_t kScriptCount = sizeof(kScripts) / sizeof(kScripts[0]);

// ---- The editor's samples

const char kSampleDefault[] = "function main( x, y, p )\n"
                              "  bs_pixel_set( x,y, 0, 0, 0, 255 )\n"
                              "  return 1\n"
                              "end\n";

// math.random without arguments gives a fraction from 0 up to 1, hence the factor 255. The seeding
// line stands outside main and so runs once, when the chunk is loaded. Seeding inside main would
// restart the sequence at each point and give all dabs of one stroke count the same colour.
const char kSampleSimple[] = R"lua(function main( x, y, p )
  -- a dab of a random colour at every point
  local red = math.random() * 255
  local green = math.random() * 255
  local blue = math.random() * 255
  local w = bs_width_max()
  bs_ellipse( x, y, w, w, 0, red, green, blue, 255 )
  return 1
end

math.randomseed( bs_count() )
)lua";

// The spacing is the sum of two radii, because the width can change between dabs: a disc 10 wide
// after one 20 wide needs a distance of 5 + 10 = 15. The red pixel comes before that test, so it
// also marks points where no disc is drawn. The variables below main are globals set when the
// chunk loads. They keep the last disc between calls, and firstDraw lets the first one through
// whatever the starting zeros say.
const char kSampleInterval[] = R"lua(function main( x, y, p )
  -- a red pixel marks every point main is called at
  bs_pixel_set( x, y, 255, 0, 0, 255 )
  local w = bs_width()
  if w < 1 then
    w = 1
  end
  -- discs only where the last one ends, so that they touch
  if not firstDraw then
    if bs_distance( lastDrawX - x, lastDrawY - y ) < w / 2 + lastW / 2 then
      return 0
    end
  end
  local r, g, b = bs_fore()
  bs_ellipse( x, y, w, w, 0, r, g, b, bs_opacity() * 255 )
  lastDrawX = x
  lastDrawY = y
  lastW = w
  firstDraw = false
  return 1
end

lastDrawX = 0
lastDrawY = 0
lastW = 0
firstDraw = true
)lua";

// The base lies across the stroke, a third of the width to each side, and the tip lies one width
// ahead. At the origin with w = 12, direction (1, 0) and normal (0, 1), the corners are (0, 4),
// (0, -4) and (12, 0). bs_polygon gathers the corners and bs_fill paints them, so the fill has to
// follow all three. The lower limit of 5 on w also keeps the spacing, which equals w, from
// shrinking to nothing.
const char kSampleTriangle[] = R"lua(function main( x, y, p )
  local w = bs_width()
  if w < 5 then
    w = 5
  end
  if not firstDraw then
    if bs_distance( lastDrawX - x, lastDrawY - y ) < w then
      return 0
    end
  end
  -- a triangle pointing along the stroke
  local dx, dy = bs_dir()
  local nx, ny = bs_normal()
  bs_polygon( x + nx * w / 3, y + ny * w / 3 )
  bs_polygon( x - nx * w / 3, y - ny * w / 3 )
  bs_polygon( x + dx * w, y + dy * w )
  local r, g, b = bs_fore()
  bs_fill( r, g, b, 255 )
  lastDrawX = x
  lastDrawY = y
  firstDraw = false
  return 1
end

lastDrawX = 0
lastDrawY = 0
firstDraw = true
)lua";

// The step narrows in proportion as the pen grows: w = 20 steps by 5, w = 40 by 4 and w = 140 by
// 10. The tests overwrite one another, so the one for 100 has to come after the one for 20. The
// floor of 0.25 on w keeps the step above zero. The parameter runs from 0 to 1 and serves as a
// switch: at 1, pressure 0.5 with full opacity lowers the alpha from 255 to 127.5. bs_setmode
// stands below main but still runs first, since main is only defined while the chunk loads.
const char kSamplePen[] = R"lua(function default_size()
  return 12, 0.1
end

function param1()
  if bs_lang() == "ja" then
    return "筆圧透明度", 0, 1, 0
  end
  return "Opacity by Pressure", 0, 1, 0
end

function main( x, y, p )
  local w = bs_width()
  if w < 0.25 then
    w = 0.25
  end
  local step = w / 4
  if w > 20 then
    step = w / 10
  end
  if w > 100 then
    step = w / 14
  end
  if not firstDraw then
    if bs_distance( lastDrawX - x, lastDrawY - y ) < step then
      return 0
    end
  end
  local a = bs_opacity() * 255
  if bs_param1() == 1 then
    a = p * a
  end
  bs_ellipse( x, y, w, w, 0, 0, 0, 0, a )
  lastDrawX = x
  lastDrawY = y
  firstDraw = false
  return 1
end

bs_setmode( 1 )
lastDrawX = 0
lastDrawY = 0
firstDraw = true
)lua";

// The lines at the bottom run while the chunk loads, so "initializer called" comes before any line
// from main, and the first call reports 0. Pressure is logged as a whole number, 0.5 as 512. Each
// call adds three lines to a log that stops at 10000, so after the two opening lines a log that is
// not emptied has room for 3332 complete calls.
const char kSampleDebug[] = R"lua(function main( x, y, p )
  bs_debug_log( "main called: " .. tostring( mainCount ) )
  mainCount = mainCount + 1
  local sx = math.floor( x )
  local sy = math.floor( y )
  local sp = math.floor( 1024 * p )
  bs_debug_log( "sx: " .. sx .. " sy: " .. sy .. " sp: " .. sp )
  bs_debug_log( "" )
  local w = bs_width_max()
  -- r, g and b are never set: they read as 0
  bs_ellipse( x, y, w, w, 0, r, g, b, 255 )
  return 1
end

mainCount = 0
bs_setmode( 1 )
bs_debug_log( "initializer called" )
bs_debug_log( "" )
)lua";

// main draws nothing and only collects points; last hands them to bs_polygon in drawing order and
// fills once. One fill means the alpha is applied once, not once per point. The position passed to
// last is not added, so the shape ends at the last point main was given. pts is created when the
// chunk loads, before main first inserts into it.
const char kSampleLast[] = R"lua(function main( x, y, p )
  -- only remember the point
  table.insert( pts, { x = x, y = y } )
  return 1
end

function last( x, y, p )
  -- the whole path becomes one shape at the end of the stroke
  for i, q in ipairs( pts ) do
    bs_polygon( q.x, q.y )
  end
  local r, g, b = bs_fore()
  bs_fill( r, g, b, 255 )
  return 1
end

pts = {}
)lua";

// The faint alpha of 10 lets places where calls pile up show as darker pixels. Logging the call
// count beside bs_stroke_length lets the user compare calls with distance. The three intervals
// shown span what bs_setinterval accepts: 1 is its upper limit and 0.01 its lower, so asking for
// 0.001 would still give 0.01.
const char kSampleInterval2[] = R"lua(function main( x, y, p )
  bs_pixel_set( x, y, 0, 0, 0, 10 )
  count = count + 1
  return 1
end

function last( x, y, p )
  bs_debug_log( "count -> " .. count )
  bs_debug_log( "stroke length -> " .. bs_stroke_length() )
  return 1
end

count = 0

--If bs_setinterval() is not specified, the main function will be
--called at the appropriate interval according to the brush size.

--The main() function is called about every 1 pixel.
bs_setinterval( 1 )

--The main() function is called about every 0.1 pixel.
--bs_setinterval( 0.1 )

--The main() function is called about every 0.01 pixel.
--bs_setinterval( 0.01 )
)lua";

// The position in this list is the index that brushScriptSample takes, so a new sample belongs at
// the end; inserting one earlier would shift the rest. kSampleDefault is absent because it has an
// index of its own.
const char* const kSamples[] = {kSampleSimple, kSampleInterval, kSampleTriangle, kSamplePen,
                                kSampleDebug,  kSampleLast,     kSampleInterval2};

} // namespace

// Returns the full source of a shipped script, or null when the name matches none, an empty name
// included. The text belongs to this function and stays valid until the program's statics are
// destroyed, so callers must not free it.
const char* builtinBrushScript(const std::wstring& name)
{
    static const std::wstring kResource = L":/bs/";
    // A name works with or without the prefix: ":/bs/thorn.bs" and "thorn.bs" find the same
    // script. A name shorter than the prefix simply compares unequal and is used as it stands.
    const std::wstring bare =
        name.compare(0, kResource.size(), kResource) == 0 ? name.substr(kResource.size()) : name;
    // Built once, on the first call, and const from then on. That is what keeps the returned
    // c_str() pointers valid; joining the pieces afresh on each call would leave callers with a
    // dangling pointer.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> list;
        // Keeps the table's order, because the loop below uses one index for both the names and
        // the texts. The null test on tail is needed since appending a null pointer to a string is
        // undefined.
        for (const TBuiltinScript& s : kScripts)
            list.push_back(std::string(s.text) + (s.tail ? s.tail : ""));
        return list;
    }();
    for (size_t i = 0; i < kScriptCount; ++i)
        if (bare == kScripts[i].name)
            return texts[i].c_str();
    return nullptr;
}

// Gives the names in table order and without the resource prefix. Each can be passed straight to
// builtinBrushScript. The reference is to a list built on first use and never changed afterwards.
const std::vector<std::wstring>& builtinBrushScriptNames()
{
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> list;
        for (const TBuiltinScript& s : kScripts)
            list.emplace_back(s.name);
        return list;
    }();
    return names;
}

// Gives the source of an editor sample: 0 to 6 select from kSamples, 999 the default script, and
// other values give null, which callers have to expect. The text is static and is not to be freed.
const char* brushScriptSample(int index)
{
    // Tested before the range check, which would otherwise turn 999 away as too large.
    if (index == 999)
        return kSampleDefault;
    // The size is cast to int so that the comparison stays signed.
    if (index < 0 || index >= int(sizeof(kSamples) / sizeof(kSamples[0])))
        return nullptr;
    return kSamples[index];
}

} // namespace vemo
