// The Layer, Filter and Select menus' handlers for the rows that ask first:
// each opens its dialog, then runs the row's command, with the flags of the
// change returned to the runner. A plain row runs its canvas command
// through canvasCommandRow (document_rows.h).
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TCommandContext;

// The options asked, then the merge under the wait cursor.
TUpdateFlags onLayerMergeAll(TCommandContext& context);
// A material row's dialog and command once a transform in progress is put
// back, refused while commands are.
TUpdateFlags onLayerMaterialProperty(TCommandContext& context);
TUpdateFlags onLayerMaterialDivide(TCommandContext& context);
TUpdateFlags onLayerRotateDegree(TCommandContext& context);
// The panel dialog, its frames, then the divide tool (also the divide
// bar's button).
TUpdateFlags onLayerMaterialAddKoma(TCommandContext& context);

// The filter rows' dialogs: the preview on the current canvas while one is
// open, OK applies the filter as one record. The gradient map runs the
// docks' gradient editor as its dialog.
TUpdateFlags onFilterLevel(TCommandContext& context);
TUpdateFlags onFilterBright(TCommandContext& context);
TUpdateFlags onFilterHue(TCommandContext& context);
TUpdateFlags onFilterColorBalance(TCommandContext& context);
TUpdateFlags onFilterToneCurve(TCommandContext& context);
TUpdateFlags onFilterPoster(TCommandContext& context);
TUpdateFlags onFilterChannelOp(TCommandContext& context);
TUpdateFlags onFilterChromaticAberration(TCommandContext& context);
TUpdateFlags onFilterUnsharpMask(TCommandContext& context);
TUpdateFlags onFilterGauss(TCommandContext& context);
TUpdateFlags onFilterMotionBlur(TCommandContext& context);
TUpdateFlags onFilterLensBlur(TCommandContext& context);
TUpdateFlags onFilterMosaic(TCommandContext& context);
TUpdateFlags onFilterExtract(TCommandContext& context);
TUpdateFlags onFilterWagara(TCommandContext& context);
TUpdateFlags onFilterNoise(TCommandContext& context);
TUpdateFlags onFilterLineConcent(TCommandContext& context);
TUpdateFlags onFilterLineRyusen(TCommandContext& context);
TUpdateFlags onFilterLineUrchin(TCommandContext& context);
TUpdateFlags onFilterGradMap(TCommandContext& context);

// The dialog's amount grows or shrinks the selection, once a transform in
// progress is put back.
TUpdateFlags onSelectExpand(TCommandContext& context);
TUpdateFlags onSelectContract(TCommandContext& context);
TUpdateFlags onSelectBorder(TCommandContext& context);
// The highlight needs no document: its tick sets the display mode, and the
// current canvas shows it at once.
TUpdateFlags onSelectHighlight(TCommandContext& context);
// The transform box, plain or mesh, on the current canvas window.
TUpdateFlags onSelectTransform(TCommandContext& context);
TUpdateFlags onSelectMesh(TCommandContext& context);

} // namespace vemo
