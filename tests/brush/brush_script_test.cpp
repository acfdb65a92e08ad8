// The brush-script host and the bs_ functions: what the functions report
// and draw, the loader's queries, and that a script, being outside input,
// can neither reach files, nor run away, nor make the program write out of
// bounds.
#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "brush/brush_script.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "canvas/brush_preview.h"
#include "core/random.h"
#include "core/ui_utils.h"
#include "image/dirty_grid.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "support/call_watchdog.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <chrono>
#include <ctime>
#include <iostream>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vemo;

namespace {

constexpr int kSide = 64;

// A script folder of one test, made the brush-script folder while it lives.
class CScriptFolder {
public:
    CScriptFolder() { setBrushScriptFolder((m_dir.path() + "/").toStdWString()); }
    ~CScriptFolder() { setBrushScriptFolder(std::wstring()); }
    void write(const std::string& name, const std::string& text)
    {
        QFile f(m_dir.path() + "/" + QString::fromStdString(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }

private:
    QTemporaryDir m_dir;
};

// A 64 x 64 32-bit layer with the engine bound to it and a script brush
// whose script is the given text.
struct TScriptRig {
    CScriptFolder folder;
    CImageTile32 layer{kSide, kSide};
    CImageTile32 backup{kSide, kSide};
    CStrokeBuffers buffers;
    CStrokeEngine engine;
    CBrushInfo brush;
    CPenStroke stroke;
    TDabColor colours;

    explicit TScriptRig(const std::string& script)
    {
        folder.write("t.bs", script);
        brush.setScriptKind();
        brush.options.setScriptFile(L"t.bs");
        EXPECT_TRUE(buffers.resize(kSide, kSide));
        engine.setStrokeRasteriser(&rasteriseStroke);
        engine.setKind(kBrushKindScript);
        engine.setCanvasInfo(kSide, kSide, 300, 0.0, 1.0);
        engine.setTarget(nullptr, &layer, &backup, nullptr, &buffers);
        colours.initFromBrush(brush);
        colours.foreground = 0xFF102030u;
        colours.background = 0xFFF0E0D0u;
        stroke.setBrush(&brush);
        TPenSample s;
        s.setPoint(10.0, 10.0, 1.0);
        stroke.addSample(s);
    }

    bool prepare()
    {
        engine.setCurrentCopy(0);
        return engine.prepareScript(stroke);
    }
    bool callMain(double x = 10.0, double y = 10.0, double p = 1.0)
    {
        return engine.callScriptMain(0, x, y, p);
    }
    const std::vector<std::string>& log() { return engine.scriptState(0).logLines; }
    // A horizontal stroke across the layer, drawn whole.
    void drawStroke()
    {
        std::vector<TPointD> points;
        for (int i = 0; i < 9; ++i)
            points.emplace_back(8.0 + 6.0 * i, 32.0);
        drawPath(points);
    }
    void drawPath(const std::vector<TPointD>& points)
    {
        stroke.clear();
        for (const TPointD& p : points) {
            TPenSample s;
            s.setPoint(p.x, p.y, 0.8);
            stroke.addSample(s);
        }
        TRect region;
        CDirtyGrid cells(kSide, kSide, 128);
        seedRandom(5);
        (void)engine.drawWholeStroke(stroke, colours, region, cells);
    }
};

// main logs what the expression gives.
std::string logging(const std::string& expression)
{
    return "function main( x, y, p )\n  bs_debug_log( " + expression + " )\n  return 1\nend\n";
}

// main runs the body in the draw mode.
std::string drawing(const std::string& body, const std::string& mode = "2")
{
    return "bs_setmode( " + mode + " )\nfunction main( x, y, p )\n  " + body
           + "\n  return 1\nend\n";
}

} // namespace

TEST(BrushScriptQueries, EachReportsItsValue)
{
    struct TCase {
        const char* expression;
        const char* expected;
    };
    const TCase cases[] = {
        {"string.format( '%.6f %.6f', bs_rotate( 1, 0, math.pi / 2 ) )", "0.000000 1.000000"},
        {"string.format( '%.15f', bs_atan( 0, 1 ) )", "1.570796326794897"},
        {"bs_atan( 0, 0 )", "0"},
        {"bs_distance( 3, 4 )", "5"},
        {"bs_distance()", "0"},
        {"bs_param3()", "40"},
        {"bs_param3( 1, 2 )", "40"},
        {"bs_lang()", "en"},
        {"bs_canvas_width() .. ' ' .. bs_canvas_height() .. ' ' .. bs_canvas_dpi()", "64 64 300"},
        {"table.concat( { bs_pixel_get( -1, 0 ) }, ' ' )", "0 0 0 0"},
        {"table.concat( { bs_pixel_get( 2.5, 0 ) }, ' ' )", "2 0 0 255"},
        {"table.concat( { bs_pixel_get( 3.5, 0 ) }, ' ' )", "4 0 0 255"},
        {"bs_pixel_get_alpha( 100, 100 )", "0"},
        {"table.concat( { bs_circle_average( 5, 5, 1.9 ) }, ' ' )", "0 0 0 0"},
        {"bs_img32_width( 32 ) .. ' ' .. bs_img32_width( -1 ) .. ' ' .. bs_img32_width( 0 )",
         "1 1 0"},
        {"( function() bs_polygon( 5, 5 ) return table.concat( { bs_polygon_region() }, ' ' ) "
         "end )()",
         "5 5 0 0"},
        {"( function() bs_polygon_clear() return table.concat( { bs_polygon_region() }, ' ' ) "
         "end )()",
         "0 0 -1 -1"},
        {"table.concat( { bs_base() }, ' ' )", "-1 -1"},
        {"tostring( bs_preview() )", "false"},
        // Halves round to even; colour components keep their low eight bits.
        {"( function() bs_img32_resize( 1, 2.5, 3.5 ) return bs_img32_width( 1 ) .. ' ' .. "
         "bs_img32_height( 1 ) end )()",
         "2 4"},
        {"( function() bs_img32_resize( 2, 1, 1 ) bs_img32_fill_copy( 2, 300, -1, 256, 255 ) "
         "bs_img32_blt_copy( -1, 0, 0, 2, 0, 0, 1, 1 ) return 'drawn' end )()",
         "drawn"},
    };
    for (const TCase& c : cases) {
        TScriptRig rig(logging(c.expression));
        rig.brush.options.value[2] = 40;
        for (int x = 0; x < kSide; ++x)
            rig.layer.setPixel(x, 0, 0xFF000000u | uint32_t(x) << 16);
        ASSERT_TRUE(rig.prepare()) << c.expression << ": " << rig.engine.scriptError();
        ASSERT_TRUE(rig.callMain()) << c.expression << ": " << rig.engine.scriptError();
        ASSERT_EQ(rig.log().size(), 1u) << c.expression;
        EXPECT_EQ(rig.log()[0], c.expected) << c.expression;
    }
}

TEST(BrushScriptQueries, ForeBgMixesTheColours)
{
    TScriptRig rig(logging("table.concat( { bs_forebg( 0 ) }, ' ' ) .. '|' .. "
                           "table.concat( { bs_forebg( 1 ) }, ' ' )"));
    ASSERT_TRUE(rig.prepare());
    TScriptResources& res = rig.engine.scriptResources();
    res.foreground = 0xFF102030u;
    res.background = 0xFFF0E0D0u;
    ASSERT_TRUE(rig.callMain());
    ASSERT_EQ(rig.log().size(), 1u);
    EXPECT_EQ(rig.log()[0], "240 224 208|16 32 48");
}

TEST(BrushScriptQueries, IntervalIsHeldToItsRange)
{
    const struct {
        const char* argument;
        double expected;
    } cases[] = {{"5", 1.0}, {"0", 0.01}, {"'0.5'", 0.5}};
    for (const auto& c : cases) {
        TScriptRig rig("function main( x, y, p )\n  bs_setinterval( " + std::string(c.argument)
                       + " )\n  return 1\nend\n");
        ASSERT_TRUE(rig.prepare());
        ASSERT_TRUE(rig.callMain());
        EXPECT_DOUBLE_EQ(rig.engine.scriptInterval(), c.expected) << c.argument;
    }
}

// What one main call draws straight into the layer (mode 2), or marks.
TEST(BrushScriptDrawing, EachFunctionDrawsWhereItSays)
{
    struct TCase {
        const char* body;
        int x, y;          // a pixel the call paints
        uint32_t colour;   // its colour afterwards
        int outX, outY;    // a pixel it leaves alone
    };
    const TCase cases[] = {
        {"bs_rect( 2, 2, 4, 4, 255, 0, 0, 255 )", 3, 3, 0xFFFF0000u, 6, 6},
        {"bs_pixel_set( 2.9, -0.5, 0, 0, 255, 255 )", 2, 0, 0xFF0000FFu, 3, 0},
        {"bs_ellipse( 10, 10, 8, 8, 0, 0, 255, 0, 255 )", 10, 10, 0xFF00FF00u, 10, 15},
        {"bs_ellipse( 20, 20, 16, 6, 0, 0, 255, 0, 255 )", 26, 20, 0xFF00FF00u, 20, 25},
        {"bs_polygon( 30, 30 ) bs_polygon( 50, 30 ) bs_polygon( 40, 50 ) "
         "bs_fill( 255, 255, 255, 255 )",
         40, 36, 0xFFFFFFFFu, 31, 48},
        {"bs_bezier_begin( 30, 30 ) bs_bezier_l( 50, 30 ) bs_bezier_l( 50, 50 ) "
         "bs_bezier_l( 30, 50 ) bs_fill( 255, 0, 255, 255 )",
         40, 40, 0xFFFF00FFu, 20, 40},
        {"bs_img32_resize( 0, 100, 100 ) bs_img32_fill_rect_copy( 0, 10, 10, 20, 20, 255, 0, 0, "
         "255 ) bs_img32_crop( 0, 10, 10, 20, 20 ) bs_img32_blt_copy( -1, 5, 5, 0, 0, 0, 20, 20 )",
         5, 5, 0xFFFF0000u, 25, 25},
        {"bs_img32_resize( 3, 8, 8 ) bs_img32_fill_copy( 3, 0, 0, 255, 255 ) "
         "bs_img32_copy( 3, 3 ) bs_img32_blt_normal( -1, 0, 40, 3, 0, 0, 8, 8 )",
         1, 41, 0xFF0000FFu, 9, 41},
    };
    for (const TCase& c : cases) {
        TScriptRig rig(drawing(c.body));
        ASSERT_TRUE(rig.prepare()) << c.body << ": " << rig.engine.scriptError();
        ASSERT_TRUE(rig.callMain()) << c.body << ": " << rig.engine.scriptError();
        EXPECT_EQ(rig.layer.getPixel(c.x, c.y), c.colour) << c.body;
        EXPECT_EQ(rig.layer.getPixel(c.outX, c.outY), 0u) << c.body;
        EXPECT_FALSE(rig.engine.scriptState(0).dirtyRect.isNull()) << c.body;
    }
}

TEST(BrushScriptDrawing, RoundDabMarksItsRectangle)
{
    TScriptRig rig(drawing("bs_ellipse( 10, 10, 8, 8, 0, 255, 0, 0, 255 )"));
    ASSERT_TRUE(rig.prepare());
    ASSERT_TRUE(rig.callMain());
    EXPECT_EQ(rig.engine.scriptState(0).dirtyRect, TRect(5, 5, 10, 10));
}

TEST(BrushScriptDrawing, ModeThreeDrawsNothingButMarks)
{
    TScriptRig rig(drawing("bs_rect( 2, 2, 4, 4, 255, 0, 0, 255 )", "3"));
    ASSERT_TRUE(rig.prepare());
    ASSERT_TRUE(rig.callMain());
    EXPECT_EQ(rig.layer.getPixel(3, 3), 0u);
    EXPECT_EQ(rig.engine.scriptState(0).dirtyRect, TRect(2, 2, 4, 4));
}

TEST(BrushScriptDrawing, CoverageIsRaisedNeverSummed)
{
    TScriptRig rig(drawing("bs_rect( 0, 0, 10, 10, 255, 0, 0, 100 )\n"
                           "  bs_rect( 5, 5, 10, 10, 0, 255, 0, 100 )",
                           "1"));
    ASSERT_TRUE(rig.prepare());
    ASSERT_TRUE(rig.callMain());
    EXPECT_EQ(rig.buffers.coverage8.getPixel(7, 7), 100);
    EXPECT_EQ(rig.buffers.coverage8.getPixel(2, 2), 100);
    EXPECT_EQ(rig.buffers.coverage8.getPixel(20, 20), 0);
}

TEST(BrushScriptDrawing, ResetRestoresTheLayer)
{
    TScriptRig rig(drawing("bs_rect( 0, 0, 30, 30, 255, 0, 0, 255 )\n  bs_reset()"));
    rig.backup.setPixel(1, 1, 0xFF00FF00u);
    ASSERT_TRUE(rig.prepare());
    ASSERT_TRUE(rig.callMain());
    EXPECT_EQ(rig.layer.getPixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(rig.layer.getPixel(10, 10), 0u);
}

// Through the whole road: the colour buffer (mode 0) and the coverage
// buffer (mode 1) reach the layer when the engine rebuilds.
TEST(BrushScriptDrawing, StrokesReachTheLayerInEveryMode)
{
    for (int offset : {0, 7})
        for (const char* mode : {"0", "1", "2"}) {
            TScriptRig rig(drawing("bs_ellipse( x, y, 6, 6, 0, 255, 0, 0, 255 )", mode));
            // A layer placed away from the canvas origin: the buffers are
            // in canvas pixels, the layer in its own.
            rig.engine.setLayerOffset(offset, offset);
            rig.drawStroke();
            EXPECT_TRUE(rig.engine.scriptError().empty()) << rig.engine.scriptError();
            EXPECT_EQ(alpha32(rig.layer.getPixel(30, 32)), 255u) << mode << " " << offset;
            EXPECT_EQ(rig.layer.getPixel(30, 50), 0u) << mode << " " << offset;
        }
}

TEST(BrushScriptDrawing, LastDrawsAtTheEndOfTheStroke)
{
    TScriptRig rig(brushScriptSample(5));
    std::vector<TPointD> path;
    for (int i = 0; i <= 8; ++i)
        path.emplace_back(10.0 + 5.0 * i, 10.0);
    for (int i = 1; i <= 8; ++i)
        path.emplace_back(50.0 - 2.5 * i, 10.0 + 5.0 * i);
    rig.drawPath(path);
    EXPECT_FALSE(rig.layer.hasContent());
    ASSERT_TRUE(rig.engine.runScriptLast(rig.stroke, rig.colours, 30.0, 50.0, 0.8));
    EXPECT_EQ(alpha32(rig.layer.getPixel(35, 20)), 255u);
    EXPECT_EQ(rig.layer.getPixel(12, 40), 0u);
}

TEST(BrushScriptDrawing, TheSameStrokeTwiceGivesTheSamePixels)
{
    CImageTile32 first;
    for (int round = 0; round < 2; ++round) {
        TScriptRig rig(builtinBrushScript(L"moco.bs"));
        rig.drawStroke();
        if (round == 0) {
            first = rig.layer;
            EXPECT_TRUE(first.hasContent());
            continue;
        }
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                ASSERT_EQ(rig.layer.getPixel(x, y), first.getPixel(x, y)) << x << "," << y;
    }
}

TEST(BrushScriptHost, QueriesReadTheDeclarations)
{
    TScriptRig rig("function param1() return 'a', 0, 1, 1 end\n"
                   "function param3() return 'size', 80, 10, 50 end\n"
                   "function param4() return 'x', -5, 300, 400 end\n"
                   "function default_size() return 5000, 2 end\n"
                   "function default_name() return 'Named' end\n"
                   "function use_base() return true end\n");
    std::wstring name;
    int lo = -1, hi = -1, def = -1;
    ASSERT_TRUE(rig.engine.scriptParam(rig.stroke, 2, name, lo, hi, def));
    EXPECT_EQ(name, L"size");
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 80);
    EXPECT_EQ(def, 50);
    ASSERT_TRUE(rig.engine.scriptParam(rig.stroke, 3, name, lo, hi, def));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(def, 400);
    lo = -1;
    EXPECT_FALSE(rig.engine.scriptParam(rig.stroke, 1, name, lo, hi, def));
    EXPECT_EQ(lo, -1);
    double size = 0.0, minimum = 0.0;
    ASSERT_TRUE(rig.engine.scriptDefaultSize(rig.stroke, size, minimum));
    EXPECT_EQ(size, 2000.0);
    EXPECT_EQ(minimum, 1.0);

    EXPECT_EQ(loadBrushScript(rig.brush, true, true), "");
    EXPECT_EQ(rig.brush.options.count, 3);
    EXPECT_EQ(rig.brush.options.label[0], L"a");
    EXPECT_EQ(rig.brush.options.label[2], L"size");
    EXPECT_EQ(rig.brush.options.value[3], 100); // the default, clamped into the range
    EXPECT_EQ(rig.brush.options.usesBase, 1);
    EXPECT_EQ(rig.brush.name, L"Named");
    EXPECT_EQ(rig.brush.radius(), 2000.0);
}

// A load runs the script once and asks every query of that one state, so
// what an earlier query leaves behind is still there for a later one.
TEST(BrushScriptHost, ALoadAsksEveryQueryOfOnePreparedState)
{
    TScriptRig rig("asked = 0\n"
                   "function param1() asked = asked + 1 return 'a', 0, 10, 1 end\n"
                   "function param2() asked = asked + 1 return 'b', 0, 10, 2 end\n"
                   "function use_base() asked = asked + 1 return false end\n"
                   "function default_name() return 'asked ' .. asked end\n");
    EXPECT_EQ(loadBrushScript(rig.brush, false, true), "");
    EXPECT_EQ(rig.brush.options.count, 2);
    EXPECT_EQ(rig.brush.name, L"asked 3");
}

TEST(BrushScriptHost, ScriptWithoutDeclarationsGetsTheDefaults)
{
    TScriptRig rig("function main( x, y, p ) return 1 end\n");
    rig.brush.setRadius(33.0, true);
    EXPECT_EQ(loadBrushScript(rig.brush, true, false), "");
    EXPECT_EQ(rig.brush.options.count, 0);
    EXPECT_EQ(rig.brush.radius(), 10.0);
    EXPECT_EQ(rig.brush.options.usesBase, 0);
}

TEST(BrushScriptHost, SamplesAndShippedScriptsLoadAndRun)
{
    for (int index : {0, 1, 2, 3, 4, 5, 6, 999}) {
        TScriptRig rig(brushScriptSample(index));
        EXPECT_TRUE(rig.engine.testScript(rig.stroke)) << index << ": " << rig.engine.scriptError();
    }
    EXPECT_EQ(brushScriptSample(7), nullptr);
    for (const std::wstring& name : builtinBrushScriptNames()) {
        TScriptRig rig(builtinBrushScript(name));
        EXPECT_TRUE(rig.engine.testScript(rig.stroke)) << rig.engine.scriptError();
    }
}

TEST(BrushScriptHost, DebugSampleLogsItsCalls)
{
    TScriptRig rig(brushScriptSample(4));
    ASSERT_TRUE(rig.prepare());
    ASSERT_EQ(rig.log().size(), 2u);
    EXPECT_EQ(rig.log()[0], "initializer called");
    ASSERT_TRUE(rig.callMain(3.7, 4.2, 0.5));
    ASSERT_EQ(rig.log().size(), 5u);
    EXPECT_EQ(rig.log()[2], "main called: 0");
    EXPECT_EQ(rig.log()[3], "sx: 3 sy: 4 sp: 512");
}

// The interval sample says nothing while the pen moves and, at the end,
// how often main ran beside how long the stroke was.
TEST(BrushScriptHost, IntervalSampleReportsCountAndLengthAtTheEnd)
{
    TScriptRig rig(brushScriptSample(6));
    rig.drawStroke();
    EXPECT_TRUE(rig.engine.scriptError().empty()) << rig.engine.scriptError();
    EXPECT_TRUE(rig.log().empty());
    ASSERT_TRUE(rig.engine.runScriptLast(rig.stroke, rig.colours, 56.0, 32.0, 0.8));
    ASSERT_EQ(rig.log().size(), 2u);
    const std::string countPrefix = "count -> ", lengthPrefix = "stroke length -> ";
    ASSERT_EQ(rig.log()[0].compare(0, countPrefix.size(), countPrefix), 0) << rig.log()[0];
    ASSERT_EQ(rig.log()[1].compare(0, lengthPrefix.size(), lengthPrefix), 0) << rig.log()[1];
    const double count = std::stod(rig.log()[0].substr(countPrefix.size()));
    const double length = std::stod(rig.log()[1].substr(lengthPrefix.size()));
    EXPECT_GT(length, 24.0);
    EXPECT_GE(count, 9.0); // at least once for each point of the stroke
}

// ---- Safety: a script is outside input.

TEST(BrushScriptSafety, ScriptsReachNoFilesNorCodeLoaders)
{
    TScriptRig rig(logging("tostring( io ) .. tostring( os ) .. tostring( dofile ) .. "
                           "tostring( loadfile ) .. tostring( loadstring ) .. tostring( load ) .. "
                           "tostring( require ) .. tostring( debug ) .. tostring( package ) .. "
                           "tostring( string.dump )"));
    ASSERT_TRUE(rig.prepare());
    ASSERT_TRUE(rig.callMain());
    ASSERT_EQ(rig.log().size(), 1u);
    EXPECT_EQ(rig.log()[0], "nilnilnilnilnilnilnilnilnilnil");

    TScriptRig os("function main( x, y, p ) return os.time() end\n");
    ASSERT_TRUE(os.prepare());
    EXPECT_FALSE(os.callMain());
    EXPECT_NE(os.engine.scriptError().find("os"), std::string::npos) << os.engine.scriptError();
}

TEST(BrushScriptSafety, RunawayScriptsAreStopped)
{
    const char* scripts[] = {
        "function main( x, y, p ) while true do end end\n",
        // Catching the stop does not keep it running.
        "function main( x, y, p ) while true do pcall( function() while true do end end ) end "
        "end\n",
        "function main( x, y, p ) while true do coroutine.resume( coroutine.create( function() "
        "while true do end end ) ) end end\n",
        "function main( x, y, p ) local s = 'x' while true do s = s .. s end end\n",
        "function main( x, y, p ) local t = {} local i = 0 while true do i = i + 1 t[i] = {} end "
        "end\n",
    };
    for (const char* script : scripts) {
        TScriptRig rig(script);
        ASSERT_TRUE(rig.prepare());
        EXPECT_FALSE(rig.callMain()) << script;
        EXPECT_FALSE(rig.engine.scriptError().empty()) << script;
        // Stopped at a limit, the script sits out the rest of the stroke
        // rather than spending the whole budget again at every dab.
        EXPECT_FALSE(rig.engine.scriptState(0).ok) << script;
        EXPECT_FALSE(rig.callMain()) << script;
        // The next stroke gets a fresh state.
        EXPECT_TRUE(rig.prepare()) << script;
        EXPECT_TRUE(rig.engine.scriptState(0).ok) << script;
    }
    // An ordinary error keeps the state for the next dab.
    TScriptRig failing("n = 0\nfunction main( x, y, p ) n = n + 1 if n == 1 then error( 'once' ) end return 1 end\n");
    ASSERT_TRUE(failing.prepare());
    EXPECT_FALSE(failing.callMain());
    EXPECT_TRUE(failing.engine.scriptState(0).ok);
    EXPECT_TRUE(failing.callMain()) << failing.engine.scriptError();
    // Pattern matching runs outside the instruction count; its worst case
    // is charged before it runs. Small texts and plain searches still match.
    const char* patterns[] = {
        "function main( x, y, p ) return string.find( string.rep( 'a', 3000 ), '.-.-.-.-.-.-b' ) end\n",
        "function main( x, y, p ) local s = string.rep( 'a', 3000 ) return s:match( '(a*)(a*)(a*)(a*)b' ) end\n",
        "function main( x, y, p ) for w in string.gmatch( string.rep( 'a', 5000 ), '.-.-.-.-x' ) do end end\n",
        "function main( x, y, p ) local s = string.rep( 'a', 200 ) while true do s:find( 'a*a*b' ) end end\n",
    };
    for (const char* script : patterns) {
        TScriptRig rig(script);
        ASSERT_TRUE(rig.prepare());
        EXPECT_FALSE(rig.callMain()) << script;
        EXPECT_NE(rig.engine.scriptError().find("brush script stopped"), std::string::npos) << script;
    }
    TScriptRig fine("function main( x, y, p ) local s = string.rep( 'ab ', 2000 ) "
                    "assert( s:find( 'ab ab', 1, true ) == 1 ) assert( select( 2, s:gsub( '%s', '' ) ) == 2000 ) "
                    "assert( ('k=v'):match( '^(%w+)=(%w+)$' ) == 'k' ) for w in ('a b'):gmatch( '%a' ) do end end\n");
    ASSERT_TRUE(fine.prepare());
    EXPECT_TRUE(fine.callMain()) << fine.engine.scriptError();

    TScriptRig atLoad("while true do end\n");
    EXPECT_FALSE(atLoad.prepare());
    EXPECT_NE(atLoad.engine.scriptError().find("too long"), std::string::npos);
}

TEST(BrushScriptSafety, BadScriptsAreReportedNotRun)
{
    TScriptRig syntax("function main( x, y\n");
    EXPECT_FALSE(syntax.prepare());
    EXPECT_NE(syntax.engine.scriptError().find("t.bs:"), std::string::npos);
    EXPECT_FALSE(syntax.engine.scriptState(0).ok);
    EXPECT_FALSE(syntax.engine.testScript(syntax.stroke));

    TScriptRig bytecode(std::string("\x1bLua\x51\x00", 6));
    EXPECT_FALSE(bytecode.prepare());
    EXPECT_NE(bytecode.engine.scriptError().find("precompiled"), std::string::npos);

    TScriptRig missing("function main() end\n");
    missing.brush.options.scriptFile = L"absent.bs";
    EXPECT_FALSE(missing.prepare());
    EXPECT_NE(missing.engine.scriptError().find("absent.bs"), std::string::npos);

    for (const wchar_t* path : {L"../t.bs", L"/etc/hostname", L"..", L"sub\\t.bs"}) {
        TScriptRig outside("function main() end\n");
        outside.brush.options.scriptFile = path;
        EXPECT_FALSE(outside.prepare());
        EXPECT_FALSE(outside.engine.scriptError().empty());
    }

    TScriptRig empty("function main() end\n");
    empty.brush.options.scriptFile.clear();
    EXPECT_FALSE(empty.engine.testScript(empty.stroke));
    EXPECT_TRUE(empty.engine.scriptError().empty());
}

TEST(BrushScriptSafety, BadArgumentsAreRefused)
{
    const char* calls[] = {
        "bs_rect( 0, 0, 1e300, 1e300, 255, 0, 0, 255 )",
        "bs_rect( -2147483648, -2147483648, 2147483647, 2147483647, 1, 2, 3, 255 )",
        "bs_rect( 0/0, 1/0, -1/0, 0/0, 0, 0, 0, 255 )",
        "bs_pixel_set( 1/0, 0/0, 0, 0, 0, 255 )",
        "bs_pixel_set( 1e300, -1e300, 0, 0, 0, 255 )",
        "bs_ellipse( 30, 30, 1e300, 5, 0, 0, 0, 0, 255 )",
        "bs_ellipse( 1e18, 1e18, 2000, 2000, 0, 0, 0, 0, 255 )",
        "bs_ellipse( 30, 30, -5, -5, 0, 0, 0, 0, 255 )",
        "bs_circle_average( 0, 0, 1e9 )",
        "bs_img32_resize( 0, 2147483647, 2147483647 )",
        "bs_img32_resize( 99, 10, 10 )",
        "bs_img32_blt_copy( -1, 0, 0, -1, 0, 0, 2147483647, 2147483647 )",
        "bs_img32_blt_normal( 0, 0, 0, -1, 0, 0, 16, 16 )",
        "bs_img32_crop( 0, -2147483648, -2147483648, 2147483647, 2147483647 )",
        "bs_img32_pixel_set_copy( 0, -1, 1e300, 1, 2, 3, 4 )",
        "bs_pixel_get_layer( 0, 0, 2147483647 )",
        "bs_bezier_begin( 0, 0 ) bs_bezier_c( 1e300, 0, 0, 1e300, 5, 5 ) bs_fill( 0, 0, 0, 255 )",
        "for i = 1, 200000 do bs_polygon( i, i ) end bs_polygon_clear()",
        "bs_debug_log( {} ) bs_debug_log()",
        "bs_setmode( 'two' ) bs_rect( 0, 0, 4, 4 )",
    };
    for (const char* call : calls) {
        TScriptRig rig(drawing(call));
        ASSERT_TRUE(rig.prepare()) << call;
        EXPECT_TRUE(rig.callMain()) << call << ": " << rig.engine.scriptError();
        EXPECT_LE(rig.engine.scriptResources().images[0].width,
                  TScriptResources::kMaxImageSide)
            << call;
        EXPECT_LE(rig.engine.scriptResources().polygon.size(), 100000u) << call;
    }
}

TEST(BrushScriptSafety, EnginesDoNotShareTheirScripts)
{
    TScriptRig a(drawing("bs_rect( 0, 0, 4, 4, 255, 0, 0, 255 )"));
    ASSERT_TRUE(a.prepare());
    TScriptRig b(drawing("bs_rect( 0, 0, 4, 4, 0, 0, 255, 255 )"));
    ASSERT_TRUE(b.prepare());
    ASSERT_TRUE(a.callMain());
    EXPECT_EQ(a.layer.getPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(b.layer.getPixel(1, 1), 0u);
}

// A selection masks what the script draws, in every form of drawing.
TEST(BrushScriptDrawing, SelectionMasksTheDrawing)
{
    const char* bodies[] = {
        "bs_rect( 0, 0, 64, 64, 255, 0, 0, 255 )",
        "bs_ellipse( 32, 32, 60, 60, 0, 255, 0, 0, 255 )",
        "bs_ellipse( 32, 32, 60, 50, 0, 255, 0, 0, 255 )",
        "bs_pixel_set( 20, 30, 255, 0, 0, 255 ) bs_pixel_set( 44, 30, 255, 0, 0, 255 )",
    };
    for (const char* body : bodies) {
        TScriptRig rig(drawing(body));
        CImageTile8 selection(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide / 2; ++x)
                selection.setPixel(x, y, 255);
        rig.engine.setTarget(nullptr, &rig.layer, &rig.backup, &selection, &rig.buffers);
        ASSERT_TRUE(rig.prepare()) << body;
        ASSERT_TRUE(rig.callMain()) << body;
        EXPECT_EQ(alpha32(rig.layer.getPixel(20, 30)), 255u) << body;
        EXPECT_EQ(rig.layer.getPixel(44, 30), 0u) << body;
    }
}

namespace {

// A clock that moves a step at every reading (a millisecond unless a test
// says otherwise), so what stops a call is the number of times the sandbox
// looked, not the machine's speed.
int g_scriptClockReads = 0;
int64_t g_scriptClockStepUs = 1000;
int64_t g_scriptClockNow = 0;
int64_t steppingScriptClock()
{
    ++g_scriptClockReads;
    return g_scriptClockNow += g_scriptClockStepUs;
}

// The scripts' clock and time limits for one test, set back after it; the
// scripts that timed out are forgotten before and after.
class CScriptLimits {
public:
    CScriptLimits(int64_t callMs, int64_t previewMs, TScriptClock clock = nullptr)
        : m_saved(scriptTimeLimits())
    {
        TScriptTimeLimits limits;
        limits.callMs = callMs;
        limits.previewMs = previewMs;
        setScriptTimeLimits(limits);
        setScriptClock(clock);
        clearScriptTimeOuts();
    }
    ~CScriptLimits()
    {
        setScriptTimeLimits(m_saved);
        setScriptClock(nullptr);
        clearScriptTimeOuts();
        g_scriptClockStepUs = 1000;
    }

private:
    TScriptTimeLimits m_saved;
};

// Preview of the rig's brush on a small image, as the brush panels draw
// it; its error text.
std::wstring previewScriptBrush(TScriptRig& rig)
{
    CImage32 image;
    if (!image.resize(96, 32))
        return L"no image";
    return renderBrushPreview(rig.brush, image, 0);
}

// What a broken limit would leave running for hours fails within this,
// with the case named.
constexpr std::chrono::seconds kHangLimit{20};

} // namespace

// The time limit stops a call by the clock, long before the instruction
// budget would, both in the Lua code and in the library's C code. First in
// its suite, and watched: a clock that does not stop a call fails here, by
// name, before the hostile cases below could hang.
TEST(BrushScriptLimits, TheClockStopsACall)
{
    CScriptLimits limits(50, 1000000, &steppingScriptClock);
    for (const char* loop :
         {// Each instruction reads a long number text, in C: some ten
          // minutes for the instructions a call may take, so only the clock
          // stops it.
          "local s = string.rep( '1', 1e5 ) while true do local x = s + 0 end",
          "while true do end", "while true do local s = string.rep( 'x', 1e4 ) end",
          "local t = {} for i = 1, 1000 do t[i] = -i end "
          "while true do table.sort( t ) end"}) {
        TScriptRig rig(std::string("function main( x, y, p ) ") + loop + " end\n");
        ASSERT_TRUE(rig.prepare());
        g_scriptClockReads = 0;
        {
            test::CCallWatchdog watch(kHangLimit, std::string("a dab stopped only by the clock: ") + loop);
            EXPECT_FALSE(rig.callMain()) << loop;
        }
        EXPECT_NE(rig.engine.scriptError().find("brush script stopped: it ran too long"),
                  std::string::npos)
            << loop << ": " << rig.engine.scriptError();
        // About one reading per elapsed millisecond, far below the readings
        // the instruction budget would have taken.
        EXPECT_GE(g_scriptClockReads, 50) << loop;
        EXPECT_LT(g_scriptClockReads, 200) << loop;
        EXPECT_FALSE(rig.engine.scriptState(0).ok) << loop;
    }
    // Under the limit nothing is stopped.
    TScriptRig fine(
        "function main( x, y, p ) local n = 0 for i = 1, 1000 do n = n + i end return n end\n");
    ASSERT_TRUE(fine.prepare());
    EXPECT_TRUE(fine.callMain()) << fine.engine.scriptError();
    EXPECT_TRUE(fine.callMain()) << fine.engine.scriptError();
}

// Each hostile loop, run at the top level of a script, in a dab, in a
// parameter query and in a preview, ends with an error; where it ran out of
// budget or time the error says the script was stopped. The loops spend
// their time in the C library (copying, sorting, joining, formatting),
// where the instruction count alone never looks.
TEST(BrushScriptLimits, HostileScriptsEndWithTheirError)
{
    CScriptLimits limits(100, 100);
    enum TEnd { kStopped, kStoppedOrMemory, kAnyError };
    const struct {
        const char* loop;
        TEnd end;
    } cases[] = {
        {"while true do end", kStopped},
        {"while true do local s = string.rep( 'x', 1e6 ) end", kStopped},
        {"while true do local s = string.rep( '', 1e12 ) end", kStopped},
        {"local s = 'x' while true do s = s .. s end", kStoppedOrMemory},
        {"local s = string.rep( 'x', 4e6 ) while true do local t = s .. s end", kStopped},
        {"local t = {} for i = 1, 100000 do t[i] = ( i * 7919 ) % 100000 end "
         "while true do table.sort( t, function( a, b ) local n = 0 for k = 1, 50 do n = n + k end "
         "return a < b end ) end",
         kStopped},
        {"local t = {} for i = 1, 300000 do t[i] = ( i * 7919 ) % 300000 end "
         "while true do table.sort( t, function( a, b ) return true end ) end",
         kAnyError},
        {"local t = {} for i = 1, 300000 do t[i] = -i end while true do table.sort( t ) end",
         kStopped},
        {"local t = {} for i = 1, 300000 do t[i] = 'abcdefgh' end while true do local s = "
         "table.concat( t ) end",
         kStopped},
        {"while true do local s = string.format( '%99999s', 'x' ) end", kAnyError},
        {"local s = string.rep( 'x', 1e6 ) while true do local t = string.format( '%s%s%99s', s, "
         "s, 'x' ) end",
         kStopped},
        {"while true do string.gsub( 'abc', '%w', function( c ) while true do end end ) end",
         kStopped},
        {"local t = {} local i = 0 while true do i = i + 1 t[i] = {} end", kStoppedOrMemory},
        {"local t = {} for i = 1, 300000 do t[i] = i end while true do table.insert( t, 1, 0 ) "
         "table.remove( t, 1 ) end",
         kStopped},
        {"local t = {} for i = 1, 300000 do t[i] = { i } end while true do collectgarbage( "
         "'collect' ) end",
         kStopped},
        {"local s = string.rep( 'x', 4e6 ) while true do local u = s:upper() local l = u:lower() "
         "end",
         kStopped},
        // Each instruction reads a long number text: the hook comes often
        // enough, and strings are short enough, that the clock still stops it.
        {"local s = string.rep( '1', 4e6 ) while true do local x = s + 0 end", kStopped},
        // The stop is raised in the count hook, where Lua runs an xpcall's
        // handler with the hooks off; a stop is caught by no pcall, xpcall
        // or coroutine.resume.
        {"xpcall( function() error( 'e' ) end, function() while true do end end )", kStopped},
        {"xpcall( function() while true do end end, function() while true do end end )",
         kStopped},
        {"xpcall( function() while true do end end, function() while true do string.rep( 'x', "
         "10 ) end end )",
         kStopped},
        {"while true do xpcall( function() while true do end end, function( m ) return m end ) "
         "end",
         kStopped},
        {"while true do pcall( function() while true do end end ) end", kStopped},
        {"local ok, m = pcall( function() while true do end end ) while true do end", kStopped},
        {"while true do coroutine.resume( coroutine.create( function() xpcall( function() "
         "while true do end end, function() while true do end end ) end ) ) end",
         kStopped},
    };
    const auto check = [](TEnd end, const std::string& error, const std::string& where) {
        const bool stopped = error.find("brush script stopped") != std::string::npos;
        const bool memory = error.find("not enough memory") != std::string::npos;
        if (end == kStopped) {
            EXPECT_TRUE(stopped) << where << ": " << error;
        } else if (end == kStoppedOrMemory) {
            EXPECT_TRUE(stopped || memory) << where << ": " << error;
        } else {
            EXPECT_FALSE(error.empty()) << where;
        }
    };
    for (const auto& c : cases) {
        const std::string loop = c.loop;
        test::CCallWatchdog watch(kHangLimit, "the hostile case " + loop);
        TScriptRig top(loop + "\n");
        EXPECT_FALSE(top.prepare()) << loop;
        check(c.end, top.engine.scriptError(), "top level: " + loop);

        TScriptRig dab("function main( x, y, p ) " + loop + " end\n");
        ASSERT_TRUE(dab.prepare()) << loop;
        EXPECT_FALSE(dab.callMain()) << loop;
        check(c.end, dab.engine.scriptError(), "dab: " + loop);

        TScriptRig query("function param1() " + loop + " end\n");
        std::wstring name;
        int lo = 0, hi = 0, def = 0;
        EXPECT_FALSE(query.engine.scriptParam(query.stroke, 0, name, lo, hi, def)) << loop;
        check(c.end, query.engine.scriptError(), "query: " + loop);
        // The loader asks every query of one state: one stopped query ends
        // the others at once.
        (void)loadBrushScript(query.brush, true, true);
        EXPECT_EQ(query.brush.options.count, 0) << loop;

        // A preview draws many dabs; one time limit covers them all. (The
        // dab above marked the same script as timed out.)
        clearScriptTimeOuts();
        TScriptRig shown("function main( x, y, p ) " + loop + " end\n");
        const std::wstring shownError = previewScriptBrush(shown);
        if (c.end == kStopped) {
            EXPECT_TRUE(scriptTimedOut(shown.brush)) << loop;
            EXPECT_NE(shownError.find(L"brush script stopped"), std::wstring::npos) << loop;
        }
    }
}

// The brush list loads a script brush on the interface thread (the
// current brush at the start, too): a hostile script must not hold the
// event loop. Each load of such a brush under the shipped limits takes the
// thread no more of its own CPU time than a load's time limit, and a timer
// ticking every 5 ms keeps ticking between the loads. The thread's CPU
// time, not the clock, so that a busy machine, which stretches the clock
// but not the script's work, cannot fail it; a script that escaped its
// limit spins for as long as it is let.
// The calling thread's own CPU time so far, in milliseconds.
static double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

TEST(BrushScriptLimits, LoadingAHostileBrushLeavesTheEventLoopTicking)
{
    const TScriptTimeLimits shipped;
    CScriptLimits limits(shipped.callMs, shipped.previewMs);
    static int argc = 1;
    static char name[] = "brush_script_test";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> own;
    if (!QCoreApplication::instance())
        own = std::make_unique<QCoreApplication>(argc, argv);
    const char* scripts[] = {
        "xpcall( function() error( 'e' ) end, function() while true do end end )\n",
        "function param1() xpcall( function() while true do end end, function() "
        "while true do end end ) end\nfunction main( x, y, p ) return 1 end\n",
        "function use_base() while true do pcall( function() while true do end end ) end end\n",
    };
    test::CCallWatchdog watch(kHangLimit, "loading the hostile brushes");
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });
    // One load at a time, the next 20 ms after the last has ended: two
    // loads never run in one pass of the loop.
    size_t next = 0;
    std::vector<std::string> errors;
    std::function<void()> loadNext = [&] {
        if (next == std::size(scripts)) {
            QCoreApplication::quit();
            return;
        }
        TScriptRig rig(scripts[next++]);
        const double before = threadCpuMs();
        errors.push_back(loadBrushScript(rig.brush, true, true));
        const double spent = threadCpuMs() - before;
        // The thread cannot spend more CPU time than the clock gives the
        // load, whatever else the machine runs; 5 ms for the hook's step.
        EXPECT_LE(spent, double(scriptTimeLimits().loadMs) + 5.0)
            << "loading script " << next << " took " << spent << " ms of the thread's CPU time";
        EXPECT_EQ(rig.brush.options.count, 0);
        QTimer::singleShot(20, loadNext);
    };
    ticker.start();
    QTimer::singleShot(20, loadNext);
    last = clock.elapsed();
    QCoreApplication::exec();
    // The longest gap the timer saw, for a report: on a busy machine the
    // clock says more than the work.
    std::cout << "the event loop's longest wait: " << longest << " ms\n";
    EXPECT_GE(ticks, 5);
    ASSERT_EQ(errors.size(), std::size(scripts));
    // The chunk's stop is the load's error; a query's is not (a function
    // the script leaves out is no error either).
    EXPECT_NE(errors[0].find("brush script stopped"), std::string::npos) << errors[0];
}

// A brush load gets one time for the chunk and all its queries; the
// built-in presets, made at a first start that a busy machine may stall,
// go by the calls' own limits and keep their options.
TEST(BrushScriptLimits, ALoadHasOneTimeThePresetsTheCallsOwn)
{
    TScriptTimeLimits none;
    none.loadMs = 0;
    const TScriptTimeLimits saved = scriptTimeLimits();
    setScriptTimeLimits(none);
    CBrushInfo loaded;
    loaded.setScriptKind();
    loaded.options.setScriptFile(L"marker.bs");
    const std::string error = loadBrushScript(loaded, true, false);
    CBrushInfo preset;
    presetMarker(preset, L"Marker");
    setScriptTimeLimits(saved);
    clearScriptTimeOuts();
    EXPECT_NE(error.find("brush script stopped"), std::string::npos) << error;
    EXPECT_EQ(loaded.options.count, 0);
    EXPECT_GT(preset.options.count, 0);
}

// A preview's dabs share one time limit, each dab well under the limit of
// one call; the script that ran out of it is not run by the next preview
// until its text or options change.
TEST(BrushScriptLimits, APreviewThatRanOutOfTimeIsNotRunAgain)
{
    // A tenth of a millisecond at each reading: a dab of the fast script
    // below reads the clock once, one of the slow one some 40 times.
    CScriptLimits limits(1000000, 200, &steppingScriptClock);
    g_scriptClockStepUs = 100;
    const std::string slow = "function main( x, y, p ) for i = 1, 20000 do end return 1 end\n";
    TScriptRig rig(slow);
    g_scriptClockReads = 0;
    previewScriptBrush(rig);
    EXPECT_GE(g_scriptClockReads, 2000);
    EXPECT_TRUE(scriptTimedOut(rig.brush));
    // Only the preview's start reads the clock now.
    g_scriptClockReads = 0;
    previewScriptBrush(rig);
    EXPECT_LE(g_scriptClockReads, 1);
    // Painting on the canvas is no preview: the script still runs there.
    ASSERT_TRUE(rig.prepare());
    EXPECT_TRUE(rig.callMain()) << rig.engine.scriptError();
    // Other options, or an edited text, run it again.
    rig.brush.options.value[0] = 7;
    EXPECT_FALSE(scriptTimedOut(rig.brush));
    g_scriptClockReads = 0;
    previewScriptBrush(rig);
    EXPECT_GE(g_scriptClockReads, 2000);
    rig.folder.write("t.bs", slow + "-- edited\n");
    EXPECT_FALSE(scriptTimedOut(rig.brush));
    // A fast script is never marked.
    TScriptRig fast("function main( x, y, p ) return 1 end\n");
    previewScriptBrush(fast);
    EXPECT_FALSE(scriptTimedOut(fast.brush));
}
