/*
 * Twists whole layers under a single undo record. applySwirlFilter gathers the target layers that
 * pass isEditingLayer and that TSwirlRow accepts, records them together, and only then runs the
 * row on each one's pixels.
 */
#include "commands/swirl_filter.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "commands/filter_rows.h"
#include "filter/swirl.h"

#include <cmath>

namespace vemo {

namespace {

struct TSwirlRow {
    static constexpr filter_rows::TRowKinds kinds{false, true, true, false, false};
    double angle;
    bool run(const TFilterScope& s, CImageTile32& g) const { return swirlTile32(s, g, angle); }
    bool run(const TFilterScope& s, CImageTile8& g) const { return swirlTile8(s, g, angle); }
};

} // namespace

void previewSwirlFilter(TFilterCore&, double) {}

bool applySwirlFilter(TFilterCore& core, double angle)
{
    if (!core.document || !core.history || !std::isfinite(angle))
        return false;
    std::vector<int> targets;
    for (int i : filterTargetLayers(*core.document))
        if (const CMangaLayer* layer = core.document->layerAt(i);
            layer && layer->isEditingLayer() && filter_rows::rowTakesLayer<TSwirlRow>(*layer))
            targets.push_back(i);
    // Recorded before the first pixel changes, so a failed push leaves the layers as they were.
    if (targets.empty() || !pushUndoLayers(core, targets, "Filter (Swirl)"))
        return false;
    bool ok = true;
    const TFilterScope scope;
    const TSwirlRow row{angle};
    // The run stands to the left of ok, so one failing layer does not stop the rest.
    for (int i : targets)
        ok = filter_rows::runRowOnPixels(row, scope, *core.document->layerAt(i)) && ok;
    commitLayers(core, targets);
    return ok;
}

} // namespace vemo
