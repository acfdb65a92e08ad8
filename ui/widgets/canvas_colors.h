// The colours of the current document window as its canvas shows them. The
// canvas converts its pixels for the display through its document's colour
// manager; the colour controls and swatch lists draw through the same
// manager, so a colour looks alike in a picker, a swatch and a stroke. The
// main window names the current window's manager; controls know no window.
#pragma once

#include <functional>

namespace vemo {

class CColorManager;
class CImage32;

// Where the current document's colour manager comes from (null: no
// document window is current). An empty function leaves every image as it
// is. Returns the source set before.
using TCanvasColorSource = std::function<CColorManager*()>;
TCanvasColorSource setCanvasColorSource(TCanvasColorSource source);

// The current document's colour manager, null without one.
CColorManager* canvasColorManager();

// The image converted in place as the canvas converts its pixels for the
// display; untouched without a current document window or while its
// colour management is off.
void applyCanvasColorManagement(CImage32& image);

} // namespace vemo
