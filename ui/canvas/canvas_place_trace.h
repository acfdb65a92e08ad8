// Where a canvas shows its image on the screen, for the scenario tests.
#pragma once

class QWidget;

namespace vemo {
class CCanvasCore;
}

// With the start-up trace on (ui/app/program_title.h), writes after a paint
// that moved the view one line
//   canvas image WxH+X+Y view WxH+X+Y zoom Z rotation DEGREES mirror M checker N document NAME
// with the image's and the view's screen rectangles (the image's is the
// bounding box of its corners), 1 while mirrored and the checkerboard's square
// size, and the title of the window it sits in, so a scenario can hold the screen against the saved document. A
// paint that leaves the place as it was writes nothing.
void traceCanvasPlace(QWidget& canvas, const vemo::CCanvasCore& core);
