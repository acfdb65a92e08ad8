// The canvas tools tied to the engine's edit commands: the selection and
// fill shapes, the lassos, the bucket and the gradation commit through the
// selection, fill and gradient commands, each one drag one undo record.
//
// The canvas window connects them once, when it makes its controller; a
// controller left unconnected keeps tools that commit nothing.
#pragma once

#include <functional>

namespace vemo {

class CGradient;
class CMangaEvent;

// The gradient the gradient tool's custom fill draws now (the interface's
// chosen one); null draws from the paint state's tables as they are.
using TCustomGradientSource = std::function<const CGradient*()>;

// The bucket bar's choices that have no paint-state field: the sampling
// reference (0 the canvas, 1 the active layer) and bucket erase.
struct TBucketChoice {
    int reference = 0;
    bool erase = false;
};

// Sets the shape, lasso, bucket and gradation commits of the controller's
// pointer tool. The bucket reads its choice at each fill; a null choice
// samples the canvas and fills with the draw colour. The choice is not
// owned and outlives the controller. The custom gradient fill asks
// customGradient at each drag (an empty source: the paint state's tables).
// The divide tool cuts comic frames; the path tools' boxes select objects.
void connectToolCommits(CMangaEvent* controller, const TBucketChoice* bucket,
                        TCustomGradientSource customGradient = {});

} // namespace vemo
