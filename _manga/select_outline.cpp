#include "_manga/select_outline.h"

namespace vemo {

CMaskOutline* CSelectOutline::level(int i)
{
    return unsigned(i) < unsigned(kRecords) ? &records[i] : nullptr;
}

const CMaskOutline* CSelectOutline::level(int i) const
{
    return unsigned(i) < unsigned(kRecords) ? &records[i] : nullptr;
}

void CSelectOutline::reset(const CImageTile8* /*mask*/)
{
    for (uint8_t& v : valid)
        v = 0;
    activeLevel = -1;
}

void CSelectOutline::resetForRect(const CImageTile8* mask, int /*x*/, int /*y*/, int /*width*/,
                                  int /*height*/)
{
    reset(mask);
}

void CSelectOutline::resetForSelection(const CImageTile8* mask)
{
    reset(mask);
}

void CSelectOutline::clearPaths()
{
    for (CMaskOutline& r : records) {
        r.edges.clear();
        r.edges.shrink_to_fit();
    }
    activeLevel = -1;
}

void CSelectOutline::copyPathsFrom(const CSelectOutline& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < kRecords; ++i)
        records[i].edges = other.records[i].edges;
}

bool CSelectOutline::hasOutline() const
{
    if (!source)
        return false;
    const CImageTile8* mask = source->level(0);
    return mask && mask->hasContent();
}

} // namespace vemo
