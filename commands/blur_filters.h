// The filter commands of the blurs, the sharpening and the generated
// pictures: motion blur, lens blur, unsharp mask, Cloud and Sand. Each
// takes the filter core (commands/filter_command.h) and works on the
// layers whose pixels are edited, one undo record per apply holding the
// targets as they were and the targets committed after.
//
// Applies return false, with nothing changed and nothing recorded, when
// there is no document or history, when the arguments are malformed, or
// when memory runs out anywhere in the apply (the record, the kept copies,
// a working buffer); then the core's outOfMemory is set and the caller
// reports the lack of memory.
#pragma once

#include "commands/filter_command.h"
#include "filter/lens_blur.h"

namespace vemo {

// ---- Motion blur: 32- and 8-bit layers. The preview multiplies the
// distance by the preview's scale, unrounded, and raises it to at least 1.
// "Filter (Motion Blur)".
void previewMotionBlurFilter(TFilterCore& core, double distance, double angle);
bool applyMotionBlurFilter(TFilterCore& core, double distance, double angle, TProgressFunc progress);

// ---- Unsharp mask: 64-, 32- and 8-bit layers; the preview scales the
// radius by the preview's level below 1. "Filter (UnsharpMask)".
void previewUnsharpMaskFilter(TFilterCore& core, double radius, int amount);
bool applyUnsharpMaskFilter(TFilterCore& core, double radius, int amount, TProgressFunc progress);

// ---- Lens blur: the current layer, 32-bit only. The apply runs the
// stepped blur to its end at full resolution (stopping early when the
// callback refuses, which keeps the rows done) and takes the result into
// the layer. "Filter (Lens Blur)".
bool applyLensBlurFilter(TFilterCore& core, int radius, double exponent, TProgressFunc progress);

// The preview of the lens blur runs in steps the dialog drives: begin
// starts fresh copies of the current layer and prepares `state` on the 32-bit
// copy with the dialog's radius, unrounded, scaled to the preview's level
// and only then taken to the nearest whole pixel (false when the
// current layer is not 32-bit or nothing can be previewed); each step
// advances the blur by one time-budgeted step and shows the result so far
// in the copy. True from step while the blur has rows left.
bool beginLensBlurPreview(TFilterCore& core, TLensBlur& state, double radius, double exponent);
bool stepLensBlurPreview(TFilterCore& core, TLensBlur& state, int budgetMs, bool parallel);
// The preview radius: the radius times the level's scale, halves away
// from zero; 0 for a product that is not positive.
int lensBlurPreviewRadius(double radius, double scale);

// ---- Cloud (mode 0) and Sand (mode 1) on the current layer: 32-bit
// layers in the foreground and background colours (keeping transparency
// when the layer protects its alpha), 8-bit layers in their complements.
// "Filter (Cloud)" or "Filter (Sand)". The seed fixes the pattern. Modes 2
// (Cloud) and 3 (Sand) draw the value noise of random lattices instead of
// gradient noise; false for any other mode.
bool applyCloudSandFilter(TFilterCore& core, int mode, unsigned seed, TProgressFunc progress);

} // namespace vemo
