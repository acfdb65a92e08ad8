/*
 * Drives one canvas core through flat calls that take plain numbers and layer indices. init must
 * succeed first: it resets the settings, builds the core with a start document and then the
 * navigator. Before that, the entries find no canvas or document and answer with 0, false, null or
 * an empty value. Index-based entries go through layer(), which turns a bad index into null, and
 * undoable property setters call recordProperty before they change anything. Entries returning
 * TUpdateFlags hand the engine's flags back without asking for a repaint, while most of those that
 * change the picture and return bool or nothing invalidate the view themselves.
 */
#include "controls/core_commands.h"

#include "core/ui_utils.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "canvas/view_navigator.h"
#include "commands/blur_filters.h"
#include "commands/canvas_commands.h"
#include "commands/color_filter_commands.h"
#include "commands/document_image_files.h"
#include "commands/document_size.h"
#include "commands/filter_command.h"
#include "commands/layer_commands.h"
#include "commands/layer_transform_apply.h"
#include "controls/navigator.h"
#include "core/timer.h"
#include "filter/table_filters.h"
#include "history/undo_history.h"

#include <cmath>

namespace vemo {

namespace {

constexpr int kStartWidth = 500;
constexpr int kStartHeight = 700;
constexpr int kStartDpi = 350;
constexpr int kNavigatorSide = 128;

// Collects what the filter functions need from the canvas. Only the document decides the result;
// without a view, the history view and preview pointers stay null and the call still succeeds. The
// struct is cleared first, so nothing from an earlier use survives.
bool filterCoreOf(CCanvasCore& canvas, TFilterCore& core)
{
    core = TFilterCore();
    core.document = canvas.document();
    core.history = canvas.history();
    core.view = canvas.view() ? canvas.view()->historyView() : nullptr;
    core.preview = canvas.view() ? canvas.view()->filterPreview() : nullptr;
    return core.document != nullptr;
}

} // namespace

// Places the middle level between black and white + 1 and maps that position to an exponent with
// two straight lines that meet at 1.0 in the centre. For black 0 and white 255 the span is 0 to
// 256: middle 64 gives f = 0.25 and 0.5, middle 192 gives f = 0.75 and 3.0.
double lineExtractExponent(int black, int middle, int white)
{
    const double d = black, e = white + 1.0;
    // The centre is cut to a whole number before comparing. With black 0 and white 255 it is 128,
    // so middles 127, 128 and 129 all give exactly 1.0.
    const int centreOffset = int((d + e) / 2.0) - middle;
    if (centreOffset >= -1 && centreOffset <= 1)
        return 1.0;
    const double f = (middle - d) / (e - d);
    // The slope is 2 below the centre and 8 above it, so the upper half reaches much stronger
    // exponents: middle 255 over the full range gives about 4.97.
    return f < 0.5 ? 2.0 * f : (f - 0.5) * 8.0 + 1.0;
}

void resetCanvasDefaults(CCanvasSettings& settings, CPaintState* paint)
{
    // Must come first: the assignments below override individual start defaults and would be lost
    // if the defaults were applied after them.
    settings.applyStartDefaults();
    setBrushDirtyDebug(true);
    settings.grid.setPixelGridVisible(false);
    // No live redraw while navigating, and so no rulers, in a driver
    // without windows.
    settings.liveNavigation = 0;
    settings.pickSkipsClipping = 1;
    if (paint) {
        paint->pressureInputMode = true;
        paint->canvasFlag = false;
    }
}

// The constructor and destructor are defined here because the header only forward-declares
// CCanvasCore and CNavigator, and unique_ptr needs the complete types to delete them. Members go
// in reverse order of declaration, so the navigator is destroyed before the canvas core.
CCoreCommands::CCoreCommands() = default;
CCoreCommands::~CCoreCommands() = default;

// Runs in a fixed order: settings, canvas core, document, navigator. A null services pointer or a
// core that is not valid stops it early, and the document is not attempted on an invalid core.
// After a failure there, the navigator has not been created by this call.
bool CCoreCommands::init(CCanvasAppServices* services)
{
    m_services = services;
    if (!services)
        return false;
    if (CCanvasSettings* settings = services->canvasSettings())
        resetCanvasDefaults(*settings, services->paintState());
    m_canvas = std::make_unique<CCanvasCore>(services);
    if (!m_canvas->isValid() || !m_canvas->initDocument(kStartWidth, kStartHeight, kLayerType32Bit, kStartDpi))
        return false;
    m_navigator = std::make_unique<CNavigator>();
    (void)m_navigator->update(m_canvas->view(), kNavigatorSide, kNavigatorSide, true);
    // This is a separate switch from the pixel grid that resetCanvasDefaults hides, so both calls
    // are needed to have neither shown.
    if (CCanvasSettings* settings = services->canvasSettings())
        settings->grid.setVisible(false);
    return true;
}

// Null until init has created the canvas core. A non-null result also proves that m_canvas is set,
// which is why callers that checked the document use m_canvas without another test.
CMangaDoc* CCoreCommands::document() const
{
    return m_canvas ? m_canvas->document() : nullptr;
}

// The single bounds check for the index-based entries. A negative index, one at or past the layer
// count, or a missing document gives null, which setters treat as nothing to do and getters answer
// with a default.
CMangaLayer* CCoreCommands::layer(int index) const
{
    CMangaDoc* doc = document();
    return doc && index >= 0 && index < doc->layerCount() ? doc->layerAt(index) : nullptr;
}

void CCoreCommands::invalidateView() const
{
    if (m_canvas && m_canvas->view())
        m_canvas->view()->invalidateAll();
}

// Only the rotation is reset here; repainting is a separate call to invalidateView.
void CCoreCommands::resetView() const
{
    if (m_canvas && m_canvas->view() && m_canvas->view()->navigator())
        m_canvas->view()->navigator()->resetRotation();
}

// Has to run before the setter, since it reads the property block and the effect's type, width and
// alpha as they are at that moment; called afterwards it would record the new values. Without a
// history it does nothing and the caller's change still goes ahead.
void CCoreCommands::recordProperty(int index, const char* name)
{
    CMangaLayer* l = layer(index);
    CMangaUndo* history = m_canvas ? m_canvas->history() : nullptr;
    if (!l || !history)
        return;
    const CLayerEffect& effect = l->effect();
    (void)history->pushLayerProperty(index, l->property(), effect.type(), effect.width(), effect.alpha(),
                                     name);
}

// ---- View

void CCoreCommands::resizeView(int width, int height)
{
    if (m_canvas)
        m_canvas->setViewSize(width, height);
}

void CCoreCommands::resizeNavigator(int width, int height)
{
    if (m_canvas && m_navigator)
        (void)m_navigator->update(m_canvas->view(), width, height, false);
}

// Draws only when the active mask has content and the view has a navigator. The early return comes
// before the counter is advanced, so calls that draw nothing do not move the dashes on.
bool CCoreCommands::drawSelectionOutline()
{
    static int phase = 0;
    CMangaDoc* doc = document();
    CMangaSelect* selection = doc ? doc->currentSelection() : nullptr;
    const CImageTile8* mask = selection ? selection->activeMask() : nullptr;
    CCanvasView* view = m_canvas ? m_canvas->view() : nullptr;
    if (!mask || !mask->hasContent() || !view || !view->navigator())
        return false;
    const CMangaEvent* controller = m_canvas->controller();
    // Rounds to the nearest pixel with halves going up, the same way on both sides of zero: 2.5
    // becomes 3, -2.5 becomes -2 and -0.7 becomes -1. A plain cast would cut -0.7 to 0 and make
    // the outline stick around zero.
    const int x = int(std::floor(controller->dragDeltaX() + 0.5));
    const int y = int(std::floor(controller->dragDeltaY() + 0.5));
    return view->navigator()->drawSelectionOutline(phase++, x, y, false);
}

// ---- New documents

bool CCoreCommands::newDocument32(int width, int height, int dpi)
{
    CMangaDoc* doc = document();
    if (!doc)
        return false;
    m_canvas->history()->clear();
    doc->initNew(width, height, kLayerType32Bit);
    doc->setDpi(dpi);
    resetView();
    invalidateView();
    return true;
}

bool CCoreCommands::newDocument1(int width, int height)
{
    CMangaDoc* doc = document();
    if (!doc)
        return false;
    m_canvas->history()->clear();
    doc->initNew(width, height, kLayerType1Bit);
    resetView();
    invalidateView();
    return true;
}

bool CCoreCommands::newDocument8(int width, int height)
{
    CMangaDoc* doc = document();
    if (!doc)
        return false;
    m_canvas->history()->clear();
    doc->initNew(width, height, kLayerType8Bit);
    resetView();
    invalidateView();
    return true;
}

// The history is cleared before the image is tried, so the undo records are gone even when the
// result is false. The view is reset and repainted in both cases.
bool CCoreCommands::newDocumentFromImage(const CImage32& image)
{
    if (!document())
        return false;
    m_canvas->history()->clear();
    const bool made = initDocumentFromImage32(*m_canvas, image);
    resetView();
    invalidateView();
    return made;
}

// ---- The canvas

TUpdateFlags CCoreCommands::turnCanvas(int kind)
{
    // Translates the flat kind into the engine's turn constants by position. The range check below
    // must match the length of this table, or a kind could read past its end.
    static const int kTurns[] = {kTurnLeft, kTurnRight, kTurnMirror, kTurnUpsideDown};
    if (!m_canvas || kind < 0 || kind > 3)
        return 0;
    return rotateCanvasCommand(m_canvas->controller(), kTurns[kind], nullptr);
}

TUpdateFlags CCoreCommands::trimToSelection()
{
    // The vemo:: qualifier is required: inside the class the plain name finds this member and
    // hides the free function. The same holds for canMergeDown and applyTransform.
    return m_canvas ? vemo::trimToSelection(m_canvas->controller(), true, nullptr) : 0;
}

// The repaint is requested whether or not the size changed; the result tells the caller if it did.
bool CCoreCommands::resizeCanvas(int width, int height, int anchor)
{
    CMangaDoc* doc = document();
    if (!doc)
        return false;
    const TDocumentSizeResult r = canvasSizeCommand(*doc, *m_canvas->history(), width, height, anchor, true, nullptr);
    invalidateView();
    return r.changed;
}

bool CCoreCommands::resizeImage(int width, int height, int dpi)
{
    CMangaDoc* doc = document();
    if (!doc)
        return false;
    const TDocumentSizeResult r = imageSizeCommand(*doc, *m_canvas->history(), width, height, dpi, 2, nullptr);
    invalidateView();
    return r.changed;
}

// ---- Layers

TUpdateFlags CCoreCommands::mergeAll()
{
    return m_canvas ? mergeAllCommand(m_canvas->controller()) : 0;
}

TUpdateFlags CCoreCommands::mergeDown()
{
    // Asks the member canMergeDown first, so a layer with nothing suitable to merge into yields 0
    // and the command is never started.
    return m_canvas && canMergeDown() ? mergeDownCommand(m_canvas->controller()) : 0;
}

TUpdateFlags CCoreCommands::mergeFolder()
{
    return m_canvas ? mergeFolderCommand(m_canvas->controller()) : 0;
}

TUpdateFlags CCoreCommands::duplicateLayer()
{
    return m_canvas ? duplicateLayersCommand(m_canvas->controller()) : 0;
}

TUpdateFlags CCoreCommands::addLayer(int kind)
{
    // Works as a list of accepted kinds: the listed ones share one call, and any other number is
    // turned away before it reaches the command.
    switch (kind) {
    case kAddLayer32:
    case kAddLayer1:
    case kAddLayer8:
    case kAddMaskLayer:
    case kAddStencilLayer:
    case kAddFolder:
    case kAddTextLayer:
        return m_canvas ? addLayerCommand(m_canvas->controller(), kind) : 0;
    default:
        return 0;
    }
}

TUpdateFlags CCoreCommands::deleteLayer()
{
    return m_canvas ? deleteLayersCommand(m_canvas->controller()) : 0;
}

bool CCoreCommands::canMergeDown() const
{
    const CMangaDoc* doc = document();
    return doc && vemo::canMergeDown(*doc);
}

// ---- Layer properties

void CCoreCommands::setLayerVisible(int index, bool visible)
{
    if (CMangaLayer* l = layer(index)) {
        l->setVisible(visible);
        invalidateView();
    }
}

bool CCoreCommands::isLayerVisible(int index) const
{
    const CMangaLayer* l = layer(index);
    return l && l->isVisible();
}

void CCoreCommands::setLayerOpacity(int index, int opacity)
{
    if (CMangaLayer* l = layer(index)) {
        recordProperty(index, "Layer Opacity");
        // Out-of-range values are clamped rather than refused: -5 becomes 0 and 300 becomes 255.
        // The record is taken even if the opacity ends up the same.
        l->setOpacity(opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity));
        invalidateView();
    }
}

// A missing layer also answers 0, so this value alone does not tell it from a fully transparent
// one.
int CCoreCommands::layerOpacity(int index) const
{
    const CMangaLayer* l = layer(index);
    return l ? l->opacity() : 0;
}

void CCoreCommands::setLayerBlendMode(int index, int mode)
{
    if (CMangaLayer* l = layer(index)) {
        recordProperty(index, "Layer Blend");
        l->setBlendMode(mode);
        invalidateView();
    }
}

int CCoreCommands::layerBlendMode(int index) const
{
    const CMangaLayer* l = layer(index);
    return l ? l->blendMode() : 0;
}

void CCoreCommands::setLayerColor(int index, uint32_t colour)
{
    if (CMangaLayer* l = layer(index)) {
        recordProperty(index, "Layer Color");
        l->setColor(colour);
        // The cache and thumbnail are refreshed before the repaint is requested, so that the view
        // is not asked to redraw while they still hold the old colour. setLayerEffect keeps the
        // same order.
        l->updateCacheAndThumbnail();
        invalidateView();
    }
}

uint32_t CCoreCommands::layerColor(int index) const
{
    const CMangaLayer* l = layer(index);
    return l ? l->color() : 0;
}

// Undoable, but with no repaint, since a name does not alter the canvas picture.
void CCoreCommands::setLayerName(int index, const std::wstring& name)
{
    if (CMangaLayer* l = layer(index)) {
        recordProperty(index, "Layer Name");
        l->setName(name);
    }
}

std::wstring CCoreCommands::layerName(int index) const
{
    const CMangaLayer* l = layer(index);
    return l ? l->name() : std::wstring();
}

void CCoreCommands::setLayerClipping(int index, bool clipping)
{
    CMangaLayer* l = layer(index);
    // The permission test comes before the record, so a refused change leaves no empty undo step.
    // A non-null layer implies a document, which makes the dereference here valid.
    if (!l || !canSetClipping(*document(), index))
        return;
    recordProperty(index, "Layer Clipping");
    l->setClipping(clipping);
    invalidateView();
}

bool CCoreCommands::isLayerClipping(int index) const
{
    const CMangaLayer* l = layer(index);
    return l && l->isClipping();
}

void CCoreCommands::setLayerProtectAlpha(int index, bool protect)
{
    if (CMangaLayer* l = layer(index)) {
        recordProperty(index, "Layer Protect Alpha");
        l->setProtectAlpha(protect);
    }
}

bool CCoreCommands::isLayerProtectAlpha(int index) const
{
    const CMangaLayer* l = layer(index);
    return l && l->isProtectAlpha();
}

void CCoreCommands::setLayerEffect(int index, int type, int width)
{
    if (CMangaLayer* l = layer(index)) {
        // One record covers both setters below, because recordProperty stores the effect's type
        // and width together; a single undo step therefore holds both old values.
        recordProperty(index, "Layer Effect");
        l->effect().setType(type);
        l->effect().setWidth(width);
        l->updateCacheAndThumbnail();
        invalidateView();
    }
}

int CCoreCommands::layerEffectType(int index) const
{
    const CMangaLayer* l = layer(index);
    return l ? l->effect().type() : 0;
}

int CCoreCommands::layerEffectWidth(int index) const
{
    const CMangaLayer* l = layer(index);
    return l ? l->effect().width() : 0;
}

void CCoreCommands::setFolderOpen(int index, bool open)
{
    if (CMangaLayer* l = layer(index))
        l->setFolderOpen(open);
}

bool CCoreCommands::isFolderOpen(int index) const
{
    const CMangaLayer* l = layer(index);
    return l && l->isFolderOpen();
}

bool CCoreCommands::isLayerMasking(int index) const
{
    const CMangaLayer* l = layer(index);
    return l && l->isMasking();
}

int CCoreCommands::layerMaskingType(int index) const
{
    const CMangaLayer* l = layer(index);
    return l ? l->maskingType() : 0;
}

int CCoreCommands::layerDepth(int index) const
{
    const CMangaDoc* doc = document();
    // layer() succeeds only when there is a document and the index is in range, so doc is not null
    // in the branch that uses it.
    return layer(index) ? doc->layerDepth(index) : 0;
}

int CCoreCommands::layerKindBits(int index) const
{
    const CMangaLayer* l = layer(index);
    if (!l)
        return -1;
    switch (l->type()) {
    case kLayerType1Bit:
        return 1;
    case kLayerType8Bit:
        return 8;
    case kLayerType32Bit:
        return 32;
    case kLayerTypeFolder:
        return 0;
    default:
        return -1;
    }
}

// ---- Filters

bool CCoreCommands::lineExtract(int black, int middle, int white, bool preview)
{
    TFilterCore core;
    if (!m_canvas || !filterCoreOf(*m_canvas, core))
        return false;
    const CMangaLayer* current = document()->currentLayer();
    if (!current || current->type() != kLayerType32Bit)
        return false;
    TLevelParams levels;
    // The levels go in as fractions of 255, so 51 becomes 0.2, but the exponent is computed from
    // the original whole numbers, whose one-step tolerance around the centre would mean nothing on
    // fractions.
    levels.inputBlack = black / 255.0;
    levels.inputMiddle = middle / 255.0;
    levels.inputWhite = white / 255.0;
    levels.gamma = lineExtractExponent(black, middle, white);
    if (preview) {
        previewLineExtractFilter(core, levels);
        return true;
    }
    return applyLineExtractFilter(core, levels, nullptr);
}

bool CCoreCommands::applyFilter(int kind)
{
    TFilterCore core;
    if (!m_canvas || !filterCoreOf(*m_canvas, core))
        return false;
    switch (kind) {
    case 0:
        return applyMonoFilter(core, 0, nullptr);
    case 1:
    case 2:
        // kind - 1 maps 1 and 2 to the filter's own 0 and 1.
        return applyCloudSandFilter(core, kind - 1, unsigned(elapsedMs()), nullptr);
    case 3:
        return applyNegaPosiFilter(core, nullptr);
    default:
        return false;
    }
}

// ---- Transform

bool CCoreCommands::beginTransform(int kind)
{
    CCanvasView* view = m_canvas ? m_canvas->view() : nullptr;
    CTransformState* state = view ? view->transformState() : nullptr;
    const CMangaLayer* current = document() ? document()->currentLayer() : nullptr;
    if (!state || state->isActive() || !current || current->type() == kLayerTypeFolder || !current->hasContent())
        return false;
    switch (kind) {
    case 0:
        return state->beginTransform();
    case 1:
    case 2:
        return state->beginFreeTransform();
    case 3:
        return state->beginMeshTransform();
    default:
        return false;
    }
}

// This is the cancelling way out; applyTransform is the one that keeps the result. restore runs
// while the transform is still active, and only then is it ended. With no active transform nothing
// happens, not even a repaint.
void CCoreCommands::endTransform()
{
    CCanvasView* view = m_canvas ? m_canvas->view() : nullptr;
    CTransformState* state = view ? view->transformState() : nullptr;
    if (!state || !state->isActive())
        return;
    state->restore();
    state->end();
    invalidateView();
}

TUpdateFlags CCoreCommands::applyTransform()
{
    // The sampling mode is read from the same controller at the moment of applying, so a change
    // made during the transform still counts.
    return m_canvas ? vemo::applyTransform(m_canvas->controller(), transformSampling(m_canvas->controller()),
                                           false, nullptr)
                    : 0;
}

// ---- History

TUpdateFlags CCoreCommands::undo()
{
    return m_canvas ? m_canvas->undo() : 0;
}

TUpdateFlags CCoreCommands::redo()
{
    return m_canvas ? m_canvas->redo() : 0;
}

bool CCoreCommands::canUndo() const
{
    return m_canvas && m_canvas->history() && m_canvas->history()->canUndo();
}

bool CCoreCommands::canRedo() const
{
    return m_canvas && m_canvas->history() && m_canvas->history()->canRedo();
}

} // namespace vemo
