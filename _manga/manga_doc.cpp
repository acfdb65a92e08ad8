/*
 * Builds and tears down a document, copies settings from one document to another and adds
 * selections. Both constructors run initBase, which sets the plain values and stores the pointers
 * to the shared parts, and then initParts, which creates the sub-objects and hands four of them
 * the document's address. The destructor takes those sub-objects down while the selections and
 * layers still exist. The shared parts are never deleted here and may be null, so the two host
 * queries at the end test their pointer first.
 */
#include "_manga/manga_doc.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "color/color_manager.h"
#include "render/layer_compositor.h"
#include "render/overlay_images.h"
#include "render/view_cache.h"

#include <atomic>
#include <new>

namespace vemo {

uint64_t CMangaDoc::nextSerial()
{
    // Atomic, so documents constructed on different threads still get different numbers. The
    // increment comes before the return: the first document gets 1, and 0 is never handed out
    // short of a wrap.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

CMangaDoc::CMangaDoc(CToolState* toolState, CPaintState* paintState, CSnapState* snapState,
                     CCanvasSettings* canvasSettings)
    : m_selections(kMaxSelections)
{
    initBase(toolState, paintState, snapState, canvasSettings);
    initParts();
}

// A null bundle is accepted: the document then simply has no shared parts.
CMangaDoc::CMangaDoc(TPartsBundle* bundle) : m_selections(kMaxSelections)
{
    if (bundle)
        initBase(&bundle->toolState, &bundle->paintState, &bundle->snapState,
                 &bundle->canvasSettings);
    else
        initBase(nullptr, nullptr, nullptr, nullptr);
    initParts();
}

// The members are declared in construction order, so a throwing step leaves
// the ones before it to be destroyed in reverse by the language; the
// destructor frees in its own documented order, the sub-objects that may
// look at the layers before the layers themselves.
CMangaDoc::~CMangaDoc()
{
    clearMergedCache();
    freeMergedRows();

    delete m_anime;
    m_anime = nullptr;
    // The pointer is empty until initParts has filled it, hence the test.
    if (m_viewCache)
        m_viewCache->freeAll();
    m_viewCache.reset();
    m_compositor.reset();
    m_overlays.reset();
    m_colorManager.reset();

    m_strokeBuffers.clear(true, true);
    m_strokeBuffers.clearBlurGrids();
    (void)m_mergedTiles.resize(0, 0);

    m_selections.deleteAll();
    layers().deleteAll();

    freeBase();
}

void CMangaDoc::initBase(CToolState* toolState, CPaintState* paintState, CSnapState* snapState,
                         CCanvasSettings* canvasSettings)
{
    m_comicGuide.init();
    m_name = L"Untitled";
    m_createTime = 0;
    m_saveRevision = 0;
    m_width = 10;
    m_height = 10;
    m_dpi = kDefaultDpi;
    m_layerChannelBits = 8;
    m_bgColor = 0xFFFFFFFFu;
    m_checkerBG = 1;
    m_checkerDark = 0;
    // Matches no layer, so the first stroke sees that the pre-edit copy is not of its layer and
    // takes one.
    m_cachedLayerId = -1;
    m_snaps.clear();
    m_guides.clear();
    m_axisLock = 0;
    m_modified = 0;
    m_changeCount = 0;
    m_toolState = toolState;
    m_paintState = paintState;
    m_snapState = snapState;
    m_canvasSettings = canvasSettings;
}

// Runs after initBase because the sub-objects receive this document, whose size and shared
// pointers are then already set.
void CMangaDoc::initParts()
{
    m_busy = 0;
    m_showActiveLayerOnly = 0;
    m_deep = 0;
    m_mergedRows = nullptr;
    m_mergedRowCount = 0;
    m_rowBuffer = nullptr;

    m_anime = new CMangaAnime(this);
    m_viewCache = std::make_unique<CViewCache>();
    m_viewCache->init(this);
    m_compositor = std::make_unique<CLayerCompositor>();
    m_compositor->setDocument(this);
    m_overlays = std::make_unique<COverlayImageList>();
    m_overlays->setDocument(this);
    m_colorManager = std::make_unique<CColorManager>();
}

void CMangaDoc::freeBase()
{
    m_overview.release();
    m_guides.clear();
    m_snaps.clear();
    (void)m_maskOverlay.resize(0, 0);
    (void)m_selectionOverlay.resize(0, 0);
    (void)m_compositeCache1.resize(0, 0);
    (void)m_compositeCache8.resize(0, 0);
    (void)m_compositeCache16.resize(0, 0);
    (void)m_compositeCache32.resize(0, 0);
    (void)m_compositeCache64.resize(0, 0);
    m_name.clear();
}

void CMangaDoc::resizeStrokeBuffers() { (void)m_strokeBuffers.resize(m_width, m_height); }

void CMangaDoc::clearChangedFlags()
{
    for (int i = 0; i < layerCount(); ++i)
        if (CMangaLayer* layer = layerAt(i))
            layer->setChanged(false);
}

// The serial, the shared-part pointers, the layers and the selections remain this document's own.
void CMangaDoc::copySettingsFrom(const CMangaDoc& other)
{
    if (&other == this)
        return;
    m_modified = other.m_modified;
    m_changeCount = other.m_changeCount;
    m_name = other.m_name;
    m_comicGuide = other.m_comicGuide;
    m_snaps = other.m_snaps;
    m_guides = other.m_guides;
    m_createTime = other.m_createTime;
    m_saveRevision = other.m_saveRevision;
    // Only the numbers change here; the stroke buffers keep their old size until
    // resizeStrokeBuffers runs.
    m_width = other.m_width;
    m_height = other.m_height;
    m_dpi = other.m_dpi;
    m_layerChannelBits = other.m_layerChannelBits;
    m_checkerBG = other.m_checkerBG;
    m_bgColor = other.m_bgColor;
}

CMangaSelect* CMangaDoc::addSelection(int* outIndex)
{
    if (m_selections.isFull())
        return nullptr;
    // Taken before the append, so it is the new slot's index: with 3 selections present the new
    // one is number 3.
    const int index = m_selections.count();
    CMangaSelect* selection = new (std::nothrow) CMangaSelect();
    if (!selection)
        return nullptr;
    // The array owns the selection only once the append succeeds; until then it has to be deleted
    // here.
    if (!m_selections.append(selection)) {
        delete selection;
        return nullptr;
    }
    selection->owner = this;
    // Written only on success; after a null return the caller's variable holds its old value.
    if (outIndex)
        *outIndex = index;
    return selection;
}

CMangaSelect* CMangaDoc::addSizedSelection(int w, int h)
{
    CMangaSelect* selection = addSelection(nullptr);
    if (!selection)
        return nullptr;
    // A size the grids cannot take leaves the selection empty, which every
    // user reads as "nothing selected".
    (void)selection->resize(w, h);
    // Has to follow the resize, since the preview is fitted to the mask's size.
    selection->updatePreviewSize();
    selection->clearPreview();
    return selection;
}

TFrameDivision CMangaDoc::hostFrameDivision() const
{
    // Without canvas settings the default-constructed division is returned.
    TFrameDivision d;
    if (m_canvasSettings) {
        d.x = m_canvasSettings->divideX;
        d.y = m_canvasSettings->divideY;
        d.unit = m_canvasSettings->divideUnit;
    }
    return d;
}

bool CMangaDoc::hostIs3DSnap() const
{
    return m_snapState && m_snapState->is3D();
}

} // namespace vemo
