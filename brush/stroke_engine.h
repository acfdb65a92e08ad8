// The stroke engine: turns a pen stroke into pixels. The canvas controller
// owns the stroke's samples and calls the engine each time new samples were
// accepted; the engine walks the new part of the sample path, places dabs
// along it, repeats them for the symmetry ruler, hands each dab to the
// callback of the brush kind, which stamps it into the document's stroke
// buffers, and has the rasteriser of the target's depth rebuild the dirtied
// region of the target layer. It reports what it changed as a rectangle and
// as dirty 128-pixel cells.
//
// One engine lives in the paint state and serves every stroke of every
// document; brush previews, script loading, pen layers and shape strokes
// make short-lived ones. An engine is used by one thread at a time and takes
// no lock. Everything it points to (document, grids, pattern sources, snap
// state, the stroke and its brush, the colours) belongs to its callers; it
// owns its dab histories, per-copy states and grids.
//
// Positions along a stroke are sample indices with a fraction: position p
// lies on the segment from sample floor(p) to the next one.
#pragma once

#include "brush/brush_kinds.h"
#include "brush/dab_renderer.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_dab.h"
#include "brush/symmetry_ruler.h"
#include "core/rect.h"
#include "image/dirty_grid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace vemo {

class CBrushInfo;
class CImage1;
class CImage8;
class CImage32;
class CMangaDoc;
class CPenStroke;
class CSnapState;
class CStrokeEngine;
struct TScriptResources;

// The window of dab centres along which a roller or unified brush stroke lays
// its ribbon, one per brush stroke and symmetry copy.
struct TRibbonState {
    std::vector<TPointD> points;
    double progress = 0.0;

    void reset()
    {
        points.clear();
        progress = 0.0;
    }
};

// The unified watercolour's running values of one symmetry copy: the colour
// picked under its first dab and the water left, both set on that dab.
struct TWaterColourState {
    uint64_t firstColour = 0;
    double water = 0.0;
};

// The brush-script state of one symmetry copy. The script host opens and
// drives the Lua state; the engine keeps at least one, and closes the states
// it drops.
struct TScriptState {
    lua_State* lua = nullptr; // owned; null when closed
    uint8_t ok = 0;           // the script loaded and ran without error
    TRect dirtyRect;          // what the script drew for the current dab
    CDirtyGrid dirtyCells;    // what it drew since the last dispatch
    uint8_t bigRegion = 0;    // a dispatched region was 256 pixels or more across
    std::vector<std::string> logLines;

    TScriptState() = default;
    ~TScriptState() { close(); }
    TScriptState(const TScriptState&) = delete;
    TScriptState& operator=(const TScriptState&) = delete;
    TScriptState(TScriptState&& other) noexcept;
    TScriptState& operator=(TScriptState&& other) noexcept;

    // Closes the Lua state (ok 0) and clears the big-region flag.
    void close();
};

// The paint a wet brush carries for one symmetry copy: the amount left
// (0..1) and the carried colour, in 0..255 or 0..65535 per channel by the
// depth the stroke works at (8-bit targets use red for the carried value).
struct TMixAccumulator {
    double amount = 0.0;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    uint32_t paint32 = 0; // 0xAARRGGBB; on 8-bit targets the red byte is the paint value
    uint64_t paint64 = 0;

    // The start colour: the paint colour moved towards the picked colour by
    // the picked alpha times the factor.
    void init32(uint32_t picked, uint32_t paint, double factor, double startAmount);
    void init64(uint64_t picked, uint64_t paint, double factor, double startAmount);

    // One dab's pick-up and reload from four picked colours: the carried
    // colour moves towards their alpha-weighted mean by pickup times their
    // mean alpha, then towards the paint colour by reload; the amount drops
    // by the depletion (clamped to 0..1) and never below 0.
    void update32(const uint32_t picked[4], double pickup, double reload, double depletion);
    void update64(const uint64_t picked[4], double pickup, double reload, double depletion);
    // 8-bit targets: the values sit in the red bytes and carry no alpha.
    void update8(const uint32_t picked[4], double pickup, double reload, double depletion);
    // The carried colour with the amount as its alpha, truncated.
    uint32_t color32() const;
    uint64_t color64() const;
    // The carried value thinned by the amount, truncated.
    uint8_t value8() const;
};

// The last step of a segment: rebuilds the region (target layer pixels) of
// the bound target of the given mode from its backup and the stroke buffers.
using TStrokeRasteriser = void (*)(CStrokeEngine& engine, int targetMode, const CBrushInfo& brush,
                                   const TDabColor& colours, const TRect& region);

// The rasteriser that new engines start with; null until the rasterisers
// register theirs at start-up, and then regions are reported but the target
// is left as it is.
void setDefaultStrokeRasteriser(TStrokeRasteriser rasteriser);
TStrokeRasteriser defaultStrokeRasteriser();

// Whether a brush kind can draw on a layer of the given bits per pixel: on
// 1- and 16-bit layers by its row's traits (every kind but 2, 7, 8, 9, 12,
// 14 and 15 on 1-bit, only 0, 1, 3, 5, 6 and 19 on 16-bit layers); on any
// other depth every kind.
bool kindSupportsLayerDepth(int kind, int bitsPerPixel);

class CStrokeEngine {
public:
    static constexpr int kBrushStrokes = 3;
    static constexpr int kNoKind = kBrushKindCount; // the kind after construction: none
    static constexpr int kRestartIndex = 999999; // next start index that forces a new stroke

    CStrokeEngine();
    ~CStrokeEngine();
    CStrokeEngine(const CStrokeEngine&) = delete;
    CStrokeEngine& operator=(const CStrokeEngine&) = delete;

    // ---- Configuration

    // The row is looked up once here, not for every dab.
    void setKind(int kind)
    {
        m_kind = kind;
        m_kindRow = &brushKindRow(kind);
    }
    int kind() const { return m_kind; }
    // The kind's row; the pen's for a value outside the kinds.
    const TBrushKindRow& kindRow() const { return *m_kindRow; }
    // The kinds that take their colour from the canvas (their row's trait:
    // blur, finger, mix, restore and pattern). In erase mode they draw as
    // the eraser.
    bool isSmudgeKind() const;
    void setEraseMode(uint8_t on) { m_eraseMode = on ? 1 : 0; }
    uint8_t eraseMode() const { return m_eraseMode; }
    // The target layer's protect-alpha property (0 for masks).
    void setTargetFlag(uint8_t protectAlpha) { m_protectAlpha = protectAlpha ? 1 : 0; }
    uint8_t targetFlag() const { return m_protectAlpha; }
    void setSymmetry(const CSymmetryRuler& ruler) { m_symmetry = ruler; }
    const CSymmetryRuler& symmetry() const { return m_symmetry; }
    // The ruler's copy count, at least 1.
    int copyCount() const;
    bool isSingleCopy() const { return copyCount() == 1; }
    void setSnapState(CSnapState* snap) { m_snapState = snap; }
    CSnapState* snapState() const { return m_snapState; }
    // Images with wrap-around reads for the pattern kinds; any may be null.
    void setPatternSources(const CImage32* source32, const CImage8* source8,
                           const CImage1* source1);
    const CImage32* patternSource32() const { return m_pattern32; }
    const CImage8* patternSource8() const { return m_pattern8; }
    const CImage1* patternSource1() const { return m_pattern1; }
    // The canvas size also places the symmetry copies; dpi, view angle and
    // zoom only serve the brush-script functions that report them.
    void setCanvasInfo(int width, int height, int dpi, double viewAngle, double viewZoom);
    int canvasWidth() const { return m_canvasWidth; }
    int canvasHeight() const { return m_canvasHeight; }
    int canvasDpi() const { return m_canvasDpi; }
    double viewAngle() const { return m_viewAngle; }
    double viewZoom() const { return m_viewZoom; }
    // The target layer's offset in document pixels (0 for masks).
    void setLayerOffset(int x, int y)
    {
        m_layerOffsetX = x;
        m_layerOffsetY = y;
    }
    int layerOffsetX() const { return m_layerOffsetX; }
    int layerOffsetY() const { return m_layerOffsetY; }
    // Factor of soft-edged and airbrush-like dabs, 1.5.
    double sizeBoost() const { return m_sizeBoost; }
    void setSizeBoost(double boost) { m_sizeBoost = boost; }
    // Whether image tips that turn along the path wait for the pen to move
    // before their first dab (on after construction).
    uint8_t directionWaitEnabled() const { return m_directionWait; }
    void setDirectionWaitEnabled(uint8_t on) { m_directionWait = on ? 1 : 0; }
    // Set only while drawSegmentFlagged runs: placement restarts its steps at
    // every sample.
    uint8_t sampleAligned() const { return m_sampleAligned; }

    // The spacing in pixels between the "main" calls of a brush script; 0
    // places script dabs by the usual spacing. Kept per engine so that a
    // preview cannot change a running stroke.
    double scriptInterval() const { return m_scriptInterval; }
    void setScriptInterval(double pixels) { m_scriptInterval = pixels; }
    // Kind-10 strokes begun by this engine.
    int scriptStrokeCount() const { return m_scriptStrokeCount; }

    // ---- The brush-script host (brush/brush_script_host.cpp). Every entry
    // takes the stroke whose brush carries the script.

    // The context, drawing state and image slots of this engine's scripts.
    TScriptResources& scriptResources() { return *m_script; }
    const TScriptResources& scriptResources() const { return *m_script; }
    // The message of the last failed script call; empty after a good one.
    const std::string& scriptError() const;
    // Raised by brush previews while they draw (bs_preview reports it).
    void setScriptPreview(bool on);
    // Opens the current copy's Lua state and runs the script's chunk in it;
    // the first copy also starts the stroke's script context. True when the
    // script loaded and ran.
    bool prepareScript(const CPenStroke& stroke);
    // Closes every copy's state and frees the work grids.
    void closeScripts();
    // Prepares, calls main (0, 0, 1) once, closes. False with the message
    // as the error text when the script does not load or main fails.
    bool testScript(const CPenStroke& stroke);
    // The queries of the brush loader: each prepares, calls one global,
    // closes, and gives false (outputs untouched) when that fails.
    // scriptParam asks "param<n + 1>" (n 0..9, else param1); the range is
    // ordered and held to 0..100.
    bool scriptParam(const CPenStroke& stroke, int n, std::wstring& name, int& min, int& max,
                     int& def);
    bool scriptUseBase(const CPenStroke& stroke, bool& out);
    // size held to 0.1..2000, minimum to 0..1.
    bool scriptDefaultSize(const CPenStroke& stroke, double& size, double& minimum);
    bool scriptDefaultName(const CPenStroke& stroke, std::wstring& name);
    // Calls main (x, y, pressure) in the copy's state; a failed call keeps
    // its message as the error text. False when the state is not ready or
    // the call failed.
    bool callScriptMain(int copy, double x, double y, double pressure);
    // At pen release: last (x, y, pressure) in every copy's state, each
    // followed by the rebuild of what it drew. False when no state ran, or
    // at the first state whose "last" is not a function.
    bool runScriptLast(const CPenStroke& stroke, const TDabColor& colours, double x, double y,
                       double pressure);
    // Adds a drawn rectangle or pixel (layer pixels) to the current copy's
    // dirty rectangle and cells.
    void markScriptRect(const TRect& rect);
    void markScriptPoint(int x, int y) { markScriptRect(TRect(x, y, 1, 1)); }

    // Stores the program clock (low 32 bits of elapsedMs) as the stroke's
    // time mark.
    void markTime();
    uint32_t timeMark() const { return m_timeMark; }
    // Drawn when a stroke begins; read by the dab callbacks.
    double strokeRandom() const { return m_strokeRandom; }
    // Written into the three first-dab-pending flags; the controller sets 1
    // at stroke end.
    void setFirstDabPending(uint8_t pending);

    // Everything changed since the caller last cleared them. The rectangle
    // is in target layer pixels; the cells cover the caller's grid.
    TRect& dirtyRect() { return m_dirtyRect; }
    const TRect& dirtyRect() const { return m_dirtyRect; }
    CDirtyGrid& dirtyCells() { return m_dirtyCells; }
    const CDirtyGrid& dirtyCells() const { return m_dirtyCells; }

    // The symmetry copy whose dab is being rendered.
    int currentCopy() const { return m_currentCopy; }
    bool isFirstCopy() const { return m_currentCopy == 0; }
    void setCurrentCopy(int copy) { m_currentCopy = copy; }
    // Maps a layer point to its image in the copy: through document
    // coordinates and the ruler, with brush stroke 0's start point fixing
    // the grid cell.
    void mapToCopy(int copy, double& x, double& y) const;

    // ---- State of each brush stroke (index clamped to 0..2)

    bool firstDabPending(int brushStroke) const { return state(brushStroke).firstDabPending != 0; }
    bool directionReached(int brushStroke) const
    {
        return state(brushStroke).directionReached != 0;
    }
    TPointD startPoint(int brushStroke) const;
    TPointD lastDabPoint(int brushStroke) const;
    double lastDabRadius(int brushStroke) const { return state(brushStroke).lastRadius; }
    // The stroke's colour after colour jitter, four 16-bit channels.
    uint64_t dabColor(int brushStroke) const { return state(brushStroke).color; }
    double strokeColorRandom(int brushStroke) const { return state(brushStroke).colorRandom; }
    // A random position inside the stroke's texture, drawn per stroke.
    int textureOffsetX(int brushStroke) const { return state(brushStroke).textureOffsetX; }
    int textureOffsetY(int brushStroke) const { return state(brushStroke).textureOffsetY; }
    // Every dab placed for the brush stroke since the stroke began, all
    // copies included.
    std::vector<TStrokeDab>& strokeDabs(int brushStroke) { return state(brushStroke).dabs; }
    const std::vector<TStrokeDab>& strokeDabs(int brushStroke) const
    {
        return state(brushStroke).dabs;
    }
    // Sum of the distances between consecutive dab centres of the history
    // (0 for fewer than two dabs).
    double dabPathLength(int brushStroke) const;
    // Sum of the dabs' distances from their previous dab (0 for fewer than
    // two dabs).
    double dabDistanceSum(int brushStroke) const;

    // The first brush stroke's dabs of one symmetry copy since the stroke
    // began, in order: the stroke's fragments as the debug report counts
    // them. Their path length and their distances' sum as above, over that
    // copy alone; their centres in document pixels (the dab marks).
    std::vector<TStrokeDab> copyPoints(int copy) const;
    double copyLength(int copy) const;
    double copyValueSum(int copy) const;
    std::vector<TPointD> copyRecord(int copy) const;

    // ---- Per-copy state (copies beyond the current count are added empty)

    TRibbonState& ribbonState(int brushStroke, int copy);
    TWaterColourState& waterColourState(int brushStroke, int copy);
    TMixAccumulator& mixAccumulator(int copy);
    int mixAccumulatorCount() const { return int(m_mix.size()); }
    // The state of the copy, clamped into the states there are (never fewer
    // than one).
    TScriptState& scriptState(int copy);
    int scriptStateCount() const { return int(m_scripts.size()); }

    // ---- Hooks

    // A callback used for every kind in place of the kind table (previews of
    // single dabs, tests); null goes back to the table.
    void setDabRendererOverride(TDabRenderer renderer) { m_rendererOverride = renderer; }
    TDabRenderer dabRenderer() const;
    void setStrokeRasteriser(TStrokeRasteriser rasteriser) { m_rasteriser = rasteriser; }
    TStrokeRasteriser strokeRasteriser() const { return m_rasteriser; }

    // ---- Drawing. Every entry point takes the stroke, whose brush is the
    // one to draw with, and the stroke's colours. cells is the caller's grid
    // over the document with 128-pixel cells; it receives every cell a dab
    // touched.

    // Draws sample positions a up to, not including, b. True when a region
    // was rebuilt; region is then that region. False, with region and cells
    // untouched, for a stroke without samples or without a brush, or when no
    // dab drew.
    bool drawSegment(const CPenStroke& stroke, const TDabColor& colours, int a, int b,
                     TRect& region, CDirtyGrid& cells);
    // Forces a new stroke and draws from 0 to b (after the pressure
    // post-processing rewrote the samples).
    bool drawFromStart(const CPenStroke& stroke, const TDabColor& colours, int b, TRect& region,
                       CDirtyGrid& cells);
    // From 0 to the sample count.
    bool drawWholeStroke(const CPenStroke& stroke, const TDabColor& colours, TRect& region,
                         CDirtyGrid& cells);
    // Begins the stroke at 0 and places the dabs of one brush stroke over the
    // whole path without rendering them; out receives the brush stroke's
    // dab history. False for a stroke without samples, an invalid brush
    // stroke or a failed placement.
    bool collectStrokeDabs(std::vector<TStrokeDab>& out, const CPenStroke& stroke,
                           const TDabColor& colours, CDirtyGrid& cells, int brushStroke);
    // The part of the stroke that the new samples from firstNew on make
    // final: the last 3 samples of a curved stroke (2 of a straight one) stay
    // undrawn until later samples arrive. dirty is grown by what was drawn.
    // Several new samples draw exactly as one call per sample would: the
    // pixels do not depend on how the samples were grouped into calls.
    bool drawPoints(const CPenStroke& stroke, const TDabColor& colours, int firstNew,
                    TRect& dirty, CDirtyGrid& cells);
    // drawSegment with the dab steps restarting at every sample (shape
    // strokes); dirty is grown by what was drawn.
    bool drawSegmentFlagged(const CPenStroke& stroke, const TDabColor& colours, int a, int b,
                            TRect& dirty, CDirtyGrid& cells);

    // ---- The steps of a segment

    // Continues the stroke when a is at or after the previous segment's end;
    // otherwise begins it anew (flags, start points, colours, texture
    // offsets, then resetStroke at sample 0). False without sample 0.
    bool beginSegment(const CPenStroke& stroke, const TDabColor& colours, int a, int b,
                      const CDirtyGrid& cells);
    // Empties the dab histories, sets the last dabs to the start sample,
    // sizes the dirty cells like the caller's grid, draws the stroke random
    // and prepares the copies.
    void resetStroke(const CPenStroke& stroke, const TDabColor& colours, int startSample,
                     const CDirtyGrid& cells);
    // One script state per copy; for wet brushes one accumulator per copy,
    // started at the start sample; for the roller and unified kinds one
    // fresh ribbon per copy and brush stroke.
    void prepareCopies(const CPenStroke& stroke, const TDabColor& colours);
    // Hands every enabled dab to the kind's callback and marks what drew in
    // cells (script dabs mark their own). True when any dab drew.
    bool renderDabs(std::vector<TStrokeDab>& dabs, CDirtyGrid& cells);
    // Rebuilds the dirty region of the target, then adds region and cells to
    // the dirty rectangle and cells. False for a clean grid.
    bool dispatchSegment(const CBrushInfo& brush, const TDabColor& colours, TRect& region,
                         CDirtyGrid& cells);
    // The rasteriser of the target mode, re-reading the mode after each
    // depth (64, 32, 16, 8, 1 bits).
    void rasteriseRegion(const CBrushInfo& brush, const TDabColor& colours, const TRect& region);
    // Starts the copy's accumulator from the colours of the bound target
    // under the point (already mapped into the copy).
    void initMixAccumulator(int copy, const CPenStroke& stroke, const TDabColor& colours, double x,
                            double y);

    // ---- Dab placement

    // Appends the dabs of brush stroke i for a <= p < b, then their symmetry
    // copies, and adds all of them to the brush stroke's history. False when
    // the stroke could not be interpolated: out then holds the dabs placed so
    // far, without copies, and the history is unchanged.
    bool placeDabs(const CPenStroke& stroke, const TDabColor& colours, int a, int b,
                   std::vector<TStrokeDab>& out, int brushStroke);
    // Fills the template for position index + fraction; the segment length
    // and the distance from the last dab in mean radii come back. False when
    // the stroke cannot be interpolated there.
    bool computeDab(TStrokeDab& dab, int index, double fraction, double& segmentLength,
                    double& normalisedDistance, int brushStroke);
    // The next step of the position: a fraction of the radius over the
    // segment length, at least a tenth or a hundredth of a pixel, at most
    // 0.2 (a segment is evaluated at least five times).
    double stepLength(const CBrushInfo& brush, double radius, double segmentLength,
                      double minSpacing, uint8_t scatter) const;
    // The distance in mean radii at which the next dab is due.
    double minDabSpacing(const CBrushInfo& brush, int brushStroke) const;

    // ---- Target binding. The grids belong to the document and its layers
    // and must outlive the stroke; the binding lasts until the next one.

    // Drops the whole binding, then binds the mode and the buffer set.
    void bindBuffers(int mode, CStrokeBuffers* buffers) { m_target.bindBuffers(mode, buffers); }
    void setTarget1(CMangaDoc* doc, CImageTile1* target, CImageTile1* backup,
                    CImageTile8* selection, CStrokeBuffers* buffers);
    void setTarget8(CMangaDoc* doc, CImageTile8* target, CImageTile8* backup,
                    CImageTile8* selection, CStrokeBuffers* buffers);
    void setTarget16(CMangaDoc* doc, CImageTile16* target, CImageTile16* backup,
                     CImageTile8* selection, CStrokeBuffers* buffers);
    void setTarget(CMangaDoc* doc, CImageTile32* target, CImageTile32* backup,
                   CImageTile8* selection, CStrokeBuffers* buffers);
    void setTarget64(CMangaDoc* doc, CImageTile64* target, CImageTile64* backup,
                     CImageTile8* selection, CStrokeBuffers* buffers);
    // The binding of a grid of any depth, for code written once for every
    // depth; the named forms above are its faces.
    template <class TImage>
    void setTargetGrid(CMangaDoc* doc, CImageTile<TImage, 128>* target,
                       CImageTile<TImage, 128>* backup, CImageTile8* selection,
                       CStrokeBuffers* buffers)
    {
        m_target.bindGrid(doc, target, backup, selection, buffers);
    }
    const TStrokeTarget& target() const { return m_target; }
    int targetMode() const { return m_target.mode; }
    // The bound target's size; 1 with no mode bound.
    int targetWidth() const { return m_target.width(); }
    int targetHeight() const { return m_target.height(); }
    CMangaDoc* document() const { return m_target.document; }
    CImageTile8* selectionMask() const { return m_target.selection; }
    CStrokeBuffers* buffers() const { return m_target.buffers; }

    // ---- Snapshots: the target's pixels under each cell of a document
    // rectangle that the stroke had not touched before, copied into a
    // buffer. The renderer that uses them sizes the progress grid to the
    // document (forced) when its stroke begins.

    void snapshotTarget64(const TRect& rect);              // into color64[0]
    void snapshotTarget64At(int index, const TRect& rect); // into color64[index]
    void snapshotTarget32(const TRect& rect);
    void snapshotTarget32At(int index, const TRect& rect);
    void snapshotTarget8To16(const TRect& rect); // into coverage16[0]
    CDirtyGrid& snapshotProgress() { return m_snapshotProgress; }
    CDirtyGrid& snapshotProgressAt(int index);

private:
    struct TBrushStrokeState {
        uint8_t firstDabPending = 1;
        uint8_t directionReached = 0;
        double startX = 0.0;
        double startY = 0.0;
        double lastX = 0.0;
        double lastY = 0.0;
        double lastRadius = 0.0;
        uint64_t color = 0;
        double colorRandom = 0.0;
        int textureOffsetX = 0;
        int textureOffsetY = 0;
        std::vector<TStrokeDab> dabs;
        std::vector<TRibbonState> ribbons;
        std::vector<TWaterColourState> waterColours;
    };

    TBrushStrokeState& state(int i) { return m_strokes[clampStroke(i)]; }
    const TBrushStrokeState& state(int i) const { return m_strokes[clampStroke(i)]; }
    static int clampStroke(int i)
    {
        return i < 0 ? 0 : (i >= kBrushStrokes ? kBrushStrokes - 1 : i);
    }

    // Configuration
    int m_kind = kNoKind;
    const TBrushKindRow* m_kindRow = &kBrushKindRows[kBrushKindPen];
    CSnapState* m_snapState = nullptr;
    int m_canvasWidth = 100;
    int m_canvasHeight = 100;
    int m_canvasDpi = 600;
    double m_viewAngle = 0.0;
    double m_viewZoom = 1.0;
    CSymmetryRuler m_symmetry;
    uint8_t m_sampleAligned = 0;
    double m_sizeBoost = 1.5;
    uint8_t m_protectAlpha = 0;
    uint8_t m_eraseMode = 0;
    uint8_t m_directionWait = 1;
    int m_layerOffsetX = 0;
    int m_layerOffsetY = 0;
    TStrokeTarget m_target;
    const CImage32* m_pattern32 = nullptr;
    const CImage8* m_pattern8 = nullptr;
    const CImage1* m_pattern1 = nullptr;
    double m_scriptInterval = 0.0;
    int m_scriptStrokeCount = 0;
    TDabRenderer m_rendererOverride = nullptr;
    TStrokeRasteriser m_rasteriser = nullptr;

    // Per stroke
    uint32_t m_timeMark = 0;
    double m_strokeRandom = 0.0;
    int m_nextStart = kRestartIndex;
    TRect m_dirtyRect;
    CDirtyGrid m_dirtyCells;
    int m_currentCopy = 0;
    CDirtyGrid m_snapshotProgress;
    CDirtyGrid m_snapshotProgressAt[kBrushStrokes];

    TBrushStrokeState m_strokes[kBrushStrokes];
    std::vector<TScriptState> m_scripts;
    std::vector<TMixAccumulator> m_mix;
    std::unique_ptr<TScriptResources> m_script;
};

} // namespace vemo
