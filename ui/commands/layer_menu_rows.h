// The Layer and Select menus' handlers for the rows that ask first:
// each opens its dialog, then runs the row's command, with the flags of the
// change returned to the runner. A plain row runs its canvas command
// through canvasCommandRow (document_rows.h).
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TCommandContext;

// The options asked, then the merge under the wait cursor.
TUpdateFlags onLayerMergeAll(TCommandContext& context);
// The fill's canvas command under the wait cursor; its colour then joins
// the colour history.
TUpdateFlags onLayerFill(TCommandContext& context);
// A material row's dialog and command once a transform in progress is put
// back, refused while commands are.
TUpdateFlags onLayerMaterialProperty(TCommandContext& context);
TUpdateFlags onLayerMaterialDivide(TCommandContext& context);
TUpdateFlags onLayerRotateDegree(TCommandContext& context);
// The panel dialog, its frames, then the divide tool (also the divide
// bar's button).
TUpdateFlags onLayerMaterialAddKoma(TCommandContext& context);

// The dialog's amount grows (the row's parameter 1) or shrinks (0) the
// selection, once a transform in progress is put back.
TUpdateFlags onSelectAmountRow(TCommandContext& context);
TUpdateFlags onSelectBorder(TCommandContext& context);
// The highlight needs no document: its tick sets the display mode, and the
// current canvas shows it at once.
TUpdateFlags onSelectHighlight(TCommandContext& context);
// The transform box, plain or mesh, on the current canvas window.
TUpdateFlags onSelectTransform(TCommandContext& context);
TUpdateFlags onSelectMesh(TCommandContext& context);

} // namespace vemo
