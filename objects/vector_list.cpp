/*
 * Draws a vector layer's objects into a tiled image on several threads, and keeps the list's
 * selection, insertion and copying rules. renderBanded builds the outlines and two sets of render
 * parameters, for still and for moved objects, before the workers start. The workers then share an
 * atomic counter of bands, and renderVectorBand lends a band's tiles to a small local image, draws
 * there and hands them back. The tiles need no lock because two workers never get the same band.
 */
#include "objects/vector_list.h"

#include "core/parallel_for.h"
#include "objects/object_render.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace vemo {

namespace {

// One banded render: every task reads the objects' content images through
// its own scratch slot (its place in the batch) and takes band after band
// until none is left.
struct TVectorBandJob {
    const TPtrArray<CVectorObject>* list = nullptr;
    CImageTile32* target = nullptr;
    const CVectorList* owner = nullptr;
    const TListOutlines* shared = nullptr; // nothing moved: one outline set, with its boxes
    const std::vector<TObjectOutline>* outlines = nullptr;
    TObjectRenderParam still, moved;
    int bands = 0;
    std::atomic<int> nextBand{0};
};

void renderVectorBand(TVectorBandJob& job, int band, int slot)
{
    constexpr int kRows = CImageTile32::kTileSize;
    CImageTile32& target = *job.target;
    CImageTile32 image;
    image.defaultFill = target.defaultFill;
    // The last band may be shorter: a target 300 rows high has bands of 128, 128 and 44 rows.
    // Returning here happens before a tile is taken, so the target keeps what it had in this band.
    if (!image.resize(target.width, std::min(kRows, target.height - band * kRows))
        || image.cols != target.cols)
        return;
    // The band borrows its row of the target's tiles, so what is drawn lands
    // in the target without a copy.
    for (int c = 0; c < target.cols; ++c) {
        if (CImage32* t = target.takeTile(c, band))
            if (!image.adoptTile(c, 0, t))
                delete t; // sizes match, so never
        image.setFillValue(c, 0, target.fillValue(c, band));
    }
    const TPtrArray<CVectorObject>& list = *job.list;
    if (job.shared) {
        (void)renderVectorObjects(*job.owner, *job.shared, image, job.still, -band * kRows, slot);
    } else {
        for (int i = 0; i < list.count(); ++i) {
            const CVectorObject* o = list.at(i);
            if (!o || !o->isVisible())
                continue;
            (void)renderObject(*o, image, list.isSelected(i) ? job.moved : job.still,
                               (*job.outlines)[size_t(i)], -band * kRows, slot);
        }
    }
    // Drawing may have added tiles or changed fill values, so both go back for each column, also
    // where no tile was lent.
    for (int c = 0; c < target.cols; ++c) {
        if (CImage32* t = image.takeTile(c, 0))
            if (!target.adoptTile(c, band, t))
                delete t;
        target.setFillValue(c, band, image.fillValue(c, 0));
    }
}

void vectorBandWorker(void* param)
{
    int slot = 0, batchSize = 1, itemId = 0;
    TVectorBandJob& job = *static_cast<TVectorBandJob*>(
        static_cast<TParallelFuncParam*>(param)->get(slot, batchSize, itemId));
    // fetch_add gives a band number to one worker only. A worker stops at its first number past
    // the end, so the counter finishes above bands: 3 bands and 2 workers leave it at 5.
    for (int band = job.nextBand.fetch_add(1); band < job.bands; band = job.nextBand.fetch_add(1))
        renderVectorBand(job, band, slot);
}

} // namespace

int CVectorList::insertIndex() const
{
    if (m_objects.selectedCount() > 1) {
        // Searching from the top finds the highest selected object: with 1 and 3 selected the
        // result is 4.
        for (int i = m_objects.count() - 1; i >= 0; --i)
            if (m_objects.isSelected(i))
                return i + 1;
        return 1;
    }
    return m_objects.isEmpty() ? 0 : m_objects.current() + 1;
}

void CVectorList::select(const std::vector<int>& indices)
{
    m_objects.clearFlags();
    for (int i : indices) {
        if (i < 0 || i >= m_objects.flagCount())
            continue;
        m_objects.setFlag(i, true);
        // Called after each flag and not just once at the end: at the first valid index that
        // object is the lone selected one, which is how it becomes current.
        m_objects.fixSelection();
    }
    // Covers an empty or wholly invalid list, for which the loop never gets this far.
    m_objects.fixSelection();
}

int CVectorList::selectionCenter(double& x, double& y) const
{
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int i = 0; i < m_objects.count(); ++i) {
        const CVectorObject* o = m_objects.at(i);
        // Rectangle kinds are left out of both sum and count. Centres (10, 20) and (30, 60) give
        // (20, 40) and a count of 2, whatever the objects' sizes.
        if (!m_objects.isSelected(i) || !hasPointList(o->kind()))
            continue;
        double cx = 0.0, cy = 0.0;
        o->center(cx, cy);
        sx += cx;
        sy += cy;
        ++n;
    }
    x = n ? sx / n : 0.0;
    y = n ? sy / n : 0.0;
    return n;
}

bool CVectorList::hasTextObject() const
{
    for (int i = 0; i < m_objects.count(); ++i)
        if (m_objects.at(i)->kind() == kVectorText)
            return true;
    return false;
}

bool CVectorList::copyObjectsFrom(const CVectorList& other, CObjectHost* document)
{
    // Without this test deleteAll would destroy the objects about to be copied.
    if (&other == this)
        return true;
    m_objects.deleteAll();
    for (int i = 0; i < other.m_objects.count(); ++i) {
        CVectorObject* copy = new (std::nothrow) CVectorObject();
        if (!copy)
            return false;
        copy->copyFrom(*other.m_objects.at(i), document);
        if (!m_objects.insert(copy, -1)) {
            delete copy;
            return false;
        }
    }
    for (int i = 0; i < m_objects.count(); ++i)
        m_objects.setFlag(i, other.m_objects.isSelected(i));
    m_objects.fixSelection();
    return true;
}

bool CVectorList::renderBanded(int canvasWidth, int canvasHeight, CImageTile32& target,
                               uint32_t antialias, int dx, int dy) const
{
    if (m_objects.count() == 0 || canvasWidth <= 0 || canvasHeight <= 0 || target.width <= 0
        || target.height <= 0)
        return false;
    TVectorBandJob job;
    job.list = &m_objects;
    job.target = &target;
    job.still.aaMode = antialias;
    job.still.transform.scaleX = double(target.width) / canvasWidth;
    job.still.transform.scaleY = double(target.height) / canvasHeight;
    // Copied after the scale and antialias mode are set, so moved differs from still in its offset
    // alone.
    job.moved = job.still;
    job.moved.transform.offsetX = dx;
    job.moved.transform.offsetY = dy;
    job.owner = this;
    // Outlines are built once for every band; a band skips the shapes whose
    // outline cannot reach it.
    TListOutlines shared;
    std::vector<TObjectOutline> outlines;
    if (dx == 0 && dy == 0) {
        buildListOutlines(*this, job.still.transform, shared);
        job.shared = &shared;
    } else {
        // Sized for the whole list so that an outline has its object's index; hidden objects keep
        // an empty entry, which the bands skip.
        outlines.resize(size_t(m_objects.count()));
        for (int i = 0; i < m_objects.count(); ++i) {
            const CVectorObject* o = m_objects.at(i);
            if (o && o->isVisible())
                o->buildOutline(outlines[size_t(i)],
                                m_objects.isSelected(i) ? job.moved.transform
                                                        : job.still.transform);
        }
        job.outlines = &outlines;
    }
    job.bands = target.rows;
    // Workers are held to the number of scratch slots because each draws through its own. The job
    // and the outlines are locals here, so this call must not return before the last worker has
    // finished.
    runWorkerOnEach(&vectorBandWorker, &job,
                    std::min(clampWorkerCount(job.bands), int(CImageTile32::kScratchSlots)));
    return true;
}

int64_t CVectorList::memoryUsage() const
{
    int64_t bytes = 0;
    for (int i = 0; i < m_objects.count(); ++i)
        bytes += m_objects.at(i)->memoryUsage();
    return bytes;
}

} // namespace vemo
