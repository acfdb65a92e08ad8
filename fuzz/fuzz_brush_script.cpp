// Fuzz target: arbitrary bytes as a brush script, loaded, asked for its
// options, run for a short stroke and drawn as a brush preview. Hostile
// scripts (endless loops, huge allocations, deep recursion, costly patterns,
// long work in the C library) must be stopped by the sandbox's budget, time
// limits and memory caps, quickly and without a crash. The time limits are
// short here: what is fuzzed is that they hold, not how long they are.
#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "canvas/brush_preview.h"
#include "core/ui_utils.h"
#include "image/dirty_grid.h"
#include "image/image32.h"
#include "image/tile_image.h"

#include "fuzz_input_file.h"

#include <QtCore/QFileInfo>

#include <cstdint>

namespace {

constexpr int kSide = 48;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "t.bs");
    if (path.empty())
        return 0;
    vemo::setBrushScriptFolder((QFileInfo(QString::fromStdWString(path)).absolutePath() + "/").toStdWString());
    vemo::TScriptTimeLimits limits;
    limits.callMs = 100;
    limits.previewMs = 200;
    vemo::setScriptTimeLimits(limits);

    vemo::CBrushInfo brush;
    brush.setScriptKind();
    brush.options.setScriptFile(L"t.bs");
    (void)vemo::loadBrushScript(brush, true, true);

    vemo::CImageTile32 layer{kSide, kSide}, backup{kSide, kSide};
    vemo::CStrokeBuffers buffers;
    if (!buffers.resize(kSide, kSide))
        return 0;
    vemo::CStrokeEngine engine;
    engine.setStrokeRasteriser(&vemo::rasteriseStroke);
    engine.setKind(vemo::kBrushKindScript);
    engine.setCanvasInfo(kSide, kSide, 300, 0.0, 1.0);
    engine.setTarget(nullptr, &layer, &backup, nullptr, &buffers);
    vemo::TDabColor colours;
    colours.initFromBrush(brush);
    vemo::CPenStroke stroke;
    stroke.setBrush(&brush);
    for (int i = 0; i < 3; ++i) {
        vemo::TPenSample s;
        s.setPoint(8.0 + 12.0 * i, 20.0, 0.8);
        stroke.addSample(s);
    }
    vemo::TRect region;
    vemo::CDirtyGrid cells(kSide, kSide, 128);
    (void)engine.drawWholeStroke(stroke, colours, region, cells);

    vemo::CImage32 preview;
    if (preview.resize(kSide, kSide / 2))
        (void)vemo::renderBrushPreview(brush, preview, 0);
    return 0;
}
