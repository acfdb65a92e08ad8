// The filter commands: the entry points through which the interface
// previews and applies a filter to the selected layers of a document, with
// one undo record per application, and the opening and closing of the
// preview. The Filter menu's rules are its entries' (filter_entries.h).
//
// Every command takes the filter core first: what the canvas core of the
// current canvas window hands a filter (its document, the document's
// history, the view to redraw, the view's filter preview and the
// controller's command state). Any part but the document may be null: no
// view means nothing is redrawn, no preview means previews render nowhere,
// no history means nothing can be applied (an apply never runs without its
// undo record). The preview works on its own view's document, which is the
// core's.
//
// Targets are taken afresh by every call (filterTargetLayers). A preview
// rebuilds the working copies of the targets at the view's display level
// and renders into them; the layers stay untouched. An apply keeps copies
// of the grids it filters, filters each target by its kind, records one
// entry holding every target as it was before, then compacts and refreshes
// them. When memory runs out anywhere on the way the layers are put back,
// nothing is recorded, the apply returns false and the core's outOfMemory
// says why (CFilterStage). A target of a kind the filter has no
// variant for is snapshotted and committed unchanged; 16-bit layers have no
// variant in any filter here.
//
// All commands run on the GUI thread, never while a stroke runs.
#pragma once

#include "canvas/filter_preview.h"
#include "core/progress.h"
#include "core/rect.h"
#include "filter/filter_scope.h"
#include "filter/table_filters.h"
#include "history/history_view.h"
#include "image/tile_image.h"

#include <array>
#include <string>
#include <vector>

namespace vemo {

class CGradient;
class CMangaDoc;
class CMangaLayer;
class CMangaUndo;
struct TFilterCore;

// A command the controller re-runs while a filter dialog is open; filters
// leave it none.
using TFilterCommandFunc = void (*)(TFilterCore& core);

// The controller's command state: the mode (0 none, 1 while a filter dialog
// is open) and the pending command.
struct TFilterCommandState {
    int commandMode = 0;
    TFilterCommandFunc pendingCommand = nullptr;

    // Clears the pending command and stores the mode.
    void setCommandMode(int mode)
    {
        pendingCommand = nullptr;
        commandMode = mode;
    }
};

// What a filter command reaches through the canvas core. Nothing is owned.
struct TFilterCore {
    CMangaDoc* document = nullptr;
    CMangaUndo* history = nullptr;             // null: nothing can be applied
    CHistoryView* view = nullptr;              // null: nothing to redraw
    CFilterPreview* preview = nullptr;         // null: previews render nowhere
    TFilterCommandState* controller = nullptr; // null: no command state kept
    // Set by an apply that failed for lack of memory (with nothing changed
    // and nothing recorded), so the caller can say so.
    bool outOfMemory = false;

    // A full redraw of the view.
    void redrawAll() const;
};

// ---- Targets and the frame

// The layers a filter works on, in stack order: when the current layer is a
// folder whose mask is edited, that folder alone (while it is visible and
// unlocked); otherwise every layer selected (by its own flag or through a
// selected folder), visible and unlocked that is a raster layer (kinds 1 to
// 5) or a folder whose mask is edited.
std::vector<int> filterTargetLayers(const CMangaDoc& document);

// The preview opened for a dialog: command mode 1, the given pending
// command, the current layer shown through a fresh working copy (margin 32).
void runFilterCommand(TFilterCore& core, TFilterCommandFunc command);
// The current layer shown unfiltered through a fresh working copy, redrawn.
void beginFilterPreview(TFilterCore& core);
// Copies freed, preview off, redrawn, command mode 0 (pending command none).
void endFilterPreview(TFilterCore& core);
// As runFilterCommand.
void beginFilterPreviewWithCommand(TFilterCore& core, TFilterCommandFunc command);
// Copies freed, preview off, redrawn; the command mode stays.
void endFilterPreviewKeepMode(TFilterCore& core);

// Fills a reset scope for one target of an apply: the current selection's
// active mask, the edit target's offset and size, the callback; with a mask
// the work rectangle is the selection's tiles that hold anything, cut to the
// selection and moved into the edit target's coordinates.
void setupLayerFilterScope(TFilterScope& scope, const TFilterCore& core, const CMangaLayer& layer,
                           TProgressFunc progress);

// One history record snapshotting every listed layer under the name; false
// (nothing recorded) without a history or when the record cannot be stored.
[[nodiscard]] bool pushUndoLayers(TFilterCore& core, const std::vector<int>& targets,
                                  const std::string& name);
// Each listed layer compacted and refreshed (its mask too while the mask is
// edited); then the view updated.
void commitLayers(TFilterCore& core, const std::vector<int>& targets);

// What an apply needs so that running out of memory anywhere in it changes
// nothing: the grids it will filter are copied first, filtered in place, and
// only a complete result is recorded and kept. The record is pushed with the
// copies swapped back in, so it holds exactly what the layers held before.
// Swaps take no memory, so neither the restore nor the record's swaps can
// fail half-way.
class CFilterStage {
public:
    CFilterStage();
    ~CFilterStage();
    CFilterStage(const CFilterStage&) = delete;
    CFilterStage& operator=(const CFilterStage&) = delete;

    // Copies of each target's pixel grid (while its pixels are edited, or
    // always with `pixelsAlways`) and of its mask (while the mask is edited
    // and `masks`). False when a copy cannot be had.
    [[nodiscard]] bool keep(CMangaDoc& document, const std::vector<int>& targets, bool pixelsAlways,
                            bool masks);
    // The kept grids go back into their layers.
    void restore();
    // One record under the name of the layers as they were, then the
    // filtered grids back in; false, and the layers as they were, when the
    // record cannot be stored.
    [[nodiscard]] bool record(TFilterCore& core, const std::vector<int>& targets, const std::string& name);

private:
    void swapAll();
    struct TKept;
    std::vector<TKept> m_kept;
};

// Marks the core as out of memory and answers false, for an apply to return.
bool failForMemory(TFilterCore& core);

bool hasSeveralFilterTargets(const TFilterCore& core);
bool isCurrentLayerMaskEdited(const TFilterCore& core);
bool hasSelectionOutline(const TFilterCore& core);
// The largest depth of the selected, visible, unlocked raster layers: 32,
// 8 or 1, 0 when there is none.
int filterTargetDepth(const TFilterCore& core);

// ---- The table colour filters. Applies return false, with nothing changed
// and nothing recorded, when there is no document or history, when the
// arguments are malformed or when the undo record cannot be stored; else
// true.

// Edit target: 64-, 32- and 8-bit pixels, or the mask (16-bit). The three
// colour channels take the same settings. Undo name "Filter (Level)".
void previewLevelFilter(TFilterCore& core, const TLevelParams& params);
bool applyLevelFilter(TFilterCore& core, const TLevelParams& params, TProgressFunc progress);

// Edit target: 64-, 32-, 8- and 1-bit pixels, or the mask. "Filter (NegaPosi)".
void previewNegaPosiFilter(TFilterCore& core);
bool applyNegaPosiFilter(TFilterCore& core, TProgressFunc progress);

// Pixels whatever the edit target, grid scope: 64, 32 and 8 bits.
// "Filter (Poster)".
void previewPosterizeFilter(TFilterCore& core, int levels);
bool applyPosterizeFilter(TFilterCore& core, int levels, TProgressFunc progress);

// Four curve tables of 65536 values on the 0..65535 scale: table 0 for
// 8-bit layers, 1 to 3 for red, green and blue. 64-bit layers take tables
// 1 to 3 whole; 32- and 8-bit layers the tables reduced to 256 entries
// (entry j = entry 256 j / 256). Pixels, grid scope; recorded under an empty
// name. Tables of another length do nothing.
using TToneCurveTables = std::array<std::vector<double>, 4>;
void previewToneCurveFilter(TFilterCore& core, const TToneCurveTables& curves);
bool applyToneCurveFilter(TFilterCore& core, const TToneCurveTables& curves,
                          TProgressFunc progress);

// The same on 256-entry tables (8-bit table, red, green, blue): 32- and
// 8-bit layers only.
void previewToneCurve256Filter(TFilterCore& core, const std::vector<double>& gray,
                               const std::vector<double>& red, const std::vector<double>& green,
                               const std::vector<double>& blue);
bool applyToneCurve256Filter(TFilterCore& core, const std::vector<double>& gray,
                             const std::vector<double>& red, const std::vector<double>& green,
                             const std::vector<double>& blue, TProgressFunc progress);

// Edit target, pixels only (no mask variant): 64, 32 and 8 bits; 8-bit
// layers take the brightness negated. "Filter (Brightness/Contrast)".
void previewBrightnessContrastFilter(TFilterCore& core, int brightness, int contrast);
bool applyBrightnessContrastFilter(TFilterCore& core, int brightness, int contrast,
                                   TProgressFunc progress);

// The gradient map through the gradient's tables under the foreground and
// background colours: the current layer's 32- or 64-bit pixels inside the
// selection (filter/color_op.h gradientMapTile32). "Filter (GradMap)".
void previewGradMapFilter(TFilterCore& core, const CGradient& gradient, uint32_t fore, uint32_t back);
bool applyGradMapFilter(TFilterCore& core, const CGradient& gradient, uint32_t fore, uint32_t back,
                        TProgressFunc progress);
// ---- Neighbourhood filters. Applies answer as the table filters do, and
// false for a radius that is not positive.

// Edit target: 64-, 32- and 8-bit pixels, or the mask. The preview blurs
// with the radius times the preview's scale when that is below 1.
// "Filter (Gauss)".
void previewGaussFilter(TFilterCore& core, double radius);
bool applyGaussFilter(TFilterCore& core, double radius, TProgressFunc progress);

} // namespace vemo
