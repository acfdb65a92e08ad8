// The document's queries over its layer tree: the stack is a flat array, and
// every layer names its folder by id. Lookups, ancestry, folder ranges,
// visibility, locks and selection through folders, clipping groups, the
// lists commands act on, the tests that enable layer commands, and the
// current-layer and selected-flag bookkeeping.
//
// Every walk up the parent chain takes at most layerCount - 1 steps (the
// deepest a real tree can be), so a chain that loops reads as broken.
// Parents are found by id through a hash table, so a walk costs its depth
// and a query over every layer one table plus one walk per layer.
#include "_manga/manga_doc.h"

#include "_manga/document_anime.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_modes.h"
#include "blend/pixel_blend32.h"
#include "image/pixel_color.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vemo {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

bool isBlackOrWhite(uint32_t c) { return c == kOpaqueBlack || c == kOpaqueWhite; }

int clampToInt(int64_t v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v)); }

// The grid that holds the layer's picture, by its kind.
bool kindGridHasContent(const CMangaLayer& layer)
{
    switch (layerGridDepth(layer.type())) {
    case kLayerGrid1:
        return layer.grid1.hasContent();
    case kLayerGrid8:
        return layer.grid8.hasContent();
    case kLayerGrid16:
        return layer.grid16.hasContent();
    case kLayerGrid32:
        return layer.grid32.hasContent();
    case kLayerGrid64:
        return layer.grid64.hasContent();
    default:
        return false;
    }
}

// Pixel-exact bounds of the non-zero pixels, or the tile bounds, in the
// layer's coordinates.
TRect kindGridBounds(const CMangaLayer& layer, bool exact)
{
    switch (layerGridDepth(layer.type())) {
    case kLayerGrid1:
        return exact ? layer.grid1.contentBounds() : layer.grid1.tileBounds();
    case kLayerGrid8:
        return exact ? layer.grid8.contentBounds() : layer.grid8.tileBounds();
    case kLayerGrid16:
        return exact ? layer.grid16.contentBounds() : layer.grid16.tileBounds();
    case kLayerGrid32:
        return exact ? layer.grid32.contentBounds() : layer.grid32.tileBounds();
    case kLayerGrid64:
        return exact ? layer.grid64.contentBounds() : layer.grid64.tileBounds();
    default:
        return TRect();
    }
}

TRect movedBy(TRect r, int dx, int dy)
{
    if (!r.isNull())
        r.translate(dx, dy);
    return r;
}

bool meets(const TRect& a, const TRect& b) { return !intersectRects(a, b).isNull(); }

// Merge down composites into the lower layer by its kind; a lower layer of
// a kind without a pixel rule would receive nothing while the upper layer
// is removed.
bool mergeDownHasRuleFor(const CMangaLayer& lower)
{
    return lower.is1bpp() || lower.is8bpp() || lower.is32bpp() || lower.is64bpp();
}

} // namespace

// ---- Parent lookups and walks
//
// Single queries look parents up through the document's id table; queries
// over the whole stack resolve every parent once per call (CTreeView), so a
// walk step is an array read. Both walk exactly as the bound above says.

namespace {

using TLayerStack = CMangaDoc::TLayerStack;

// A walk step's answer besides an index.
constexpr int kParentTop = -1;     // the layer is at top level
constexpr int kParentMissing = -2; // its parent id names no layer

// Layer id -> the lowest index holding it, for the stack as it was when the
// table was built. Open addressing, at most half full, so every probe ends
// at an empty entry.
class CIdTable {
public:
    explicit CIdTable(const TLayerStack& layers)
    {
        const int n = layers.count();
        int bits = 4;
        while ((1 << bits) < 2 * n)
            ++bits;
        m_shift = 32 - bits;
        m_entries.assign(size_t(1) << bits, TEntry{0, -1});
        for (int k = 0; k < n; ++k) {
            const CMangaLayer* layer = layers.at(k);
            if (!layer)
                continue;
            TEntry& entry = m_entries[slotFor(layer->id())];
            if (entry.index < 0)
                entry = TEntry{layer->id(), k};
        }
    }

    // The index recorded for the id, -1 when no layer had it.
    int find(int id) const { return m_entries[slotFor(id)].index; }

private:
    struct TEntry {
        int id;
        int index; // -1: empty
    };

    size_t slotFor(int id) const
    {
        const size_t mask = m_entries.size() - 1;
        size_t s = size_t((uint32_t(id) * 0x9E3779B1u) >> m_shift);
        while (m_entries[s].index >= 0 && m_entries[s].id != id)
            s = (s + 1) & mask;
        return s;
    }

    std::vector<TEntry> m_entries;
    int m_shift = 28;
};

// One query's use of the document's shared table: taken on the first
// lookup, an entry believed only while its slot still holds a layer with
// that id. A stale entry, or an id the table lacks but the stack has, makes
// a fresh table, which the document keeps for later queries. An id no layer
// has (a broken chain) costs one scan of the stack. With unique ids a
// believed entry is the lowest index; a second layer given an existing id
// below it, straight through the array, is seen only once the table is
// rebuilt (ids are unique once fixDuplicateIds has run).
template <class Table>
class TCachedIds {
public:
    TCachedIds(const TLayerStack& layers, std::shared_ptr<const Table>& shared)
        : m_layers(layers), m_shared(shared)
    {
    }

    const TLayerStack& layers() const { return m_layers; }

    int indexOf(int id) const
    {
        if (id == -1)
            return -1;
        if (!m_table)
            m_table = std::atomic_load(&m_shared);
        if (m_table) {
            const int k = m_table->find(id);
            if (holds(k, id))
                return k;
            if (k < 0 && !scanFinds(id))
                return -1;
        }
        m_table = std::make_shared<Table>(m_layers);
        std::atomic_store(&m_shared, m_table);
        return m_table->find(id);
    }

    // The index of layer k's folder, kParentTop or kParentMissing; k valid.
    int parentOf(int k) const
    {
        const int parent = m_layers.at(k)->parentId();
        if (parent == -1)
            return kParentTop;
        const int a = indexOf(parent);
        return a < 0 ? kParentMissing : a;
    }

private:
    bool holds(int k, int id) const
    {
        const CMangaLayer* layer = m_layers.at(k);
        return layer && layer->id() == id;
    }

    bool scanFinds(int id) const
    {
        for (int k = 0; k < m_layers.count(); ++k)
            if (m_layers.at(k)->id() == id)
                return true;
        return false;
    }

    const TLayerStack& m_layers;
    std::shared_ptr<const Table>& m_shared;
    mutable std::shared_ptr<const Table> m_table;
};

template <class Table>
TCachedIds<Table> cachedIds(const TLayerStack& layers, std::shared_ptr<const Table>& shared)
{
    return TCachedIds<Table>(layers, shared);
}

// The tree as one whole-stack query sees it: every layer's folder resolved
// to an index through a table built for the call. Valid while the query
// runs (no query changes ids or the array).
class CTreeView {
public:
    explicit CTreeView(const TLayerStack& layers)
        : m_layers(layers), m_parents(size_t(layers.count()), kParentTop)
    {
        const CIdTable ids(layers);
        for (int k = 0; k < layers.count(); ++k) {
            const int parent = layers.at(k)->parentId();
            if (parent != -1) {
                const int a = ids.find(parent);
                m_parents[size_t(k)] = a < 0 ? kParentMissing : a;
            }
        }
    }

    const TLayerStack& layers() const { return m_layers; }
    int parentOf(int k) const { return m_parents[size_t(k)]; }

private:
    const TLayerStack& m_layers;
    std::vector<int> m_parents;
};

enum class TChainEnd { top, broken, stopped };

// Calls visit(index) for each ancestor of layer i, innermost first, until it
// returns false. Ends at the top, at a parent id no layer has, or after
// layerCount - 1 steps (both broken).
template <class Tree, class F>
TChainEnd walkChain(const Tree& tree, int i, F&& visit)
{
    const TLayerStack& layers = tree.layers();
    if (!layers.at(i))
        return TChainEnd::broken;
    const int bound = layers.count() - 1;
    int visited = 0;
    for (int a = tree.parentOf(i); a != kParentTop; a = tree.parentOf(a)) {
        if (visited >= bound || a == kParentMissing)
            return TChainEnd::broken;
        ++visited;
        if (!visit(a))
            return TChainEnd::stopped;
    }
    return TChainEnd::top;
}

// For every layer: whether matches(parent id) holds for its own parent id or
// that of an ancestor the walk reaches (isInFolder for a set of folder ids).
// Within its bound a walk reaches every layer its chain can reach, so the
// answer is the same along a chain and each layer is looked at once; a chain
// that loops had every member looked at before the loop closed.
template <class P>
std::vector<uint8_t> chainsMeeting(const CTreeView& tree, P matches)
{
    enum : uint8_t { kUnknown, kVisiting, kNo, kYes };
    const TLayerStack& layers = tree.layers();
    const int n = layers.count();
    std::vector<uint8_t> state(size_t(n), kUnknown);
    std::vector<int> path;
    for (int k = 0; k < n; ++k) {
        int cur = k;
        uint8_t result = kNo;
        for (;;) {
            const uint8_t s = state[size_t(cur)];
            if (s == kYes || s == kNo) {
                result = s;
                break;
            }
            if (s == kVisiting)
                break;
            if (matches(layers.at(cur)->parentId())) {
                result = kYes;
                break;
            }
            const int p = tree.parentOf(cur);
            if (p < 0)
                break;
            state[size_t(cur)] = kVisiting;
            path.push_back(cur);
            cur = p;
        }
        state[size_t(cur)] = result;
        for (int q : path)
            state[size_t(q)] = result;
        path.clear();
    }
    for (uint8_t& s : state)
        s = s == kYes ? 1 : 0;
    return state;
}

template <class Tree>
bool inFolderOf(const Tree& tree, int i, int folderId)
{
    const CMangaLayer* layer = tree.layers().at(i);
    if (!layer)
        return false;
    if (layer->parentId() == folderId)
        return true;
    bool found = false;
    walkChain(tree, i, [&](int a) {
        found = tree.layers().at(a)->parentId() == folderId;
        return !found;
    });
    return found;
}

// Every index inside the folder of layer i (by its id), ascending.
std::vector<int> contentsOf(const CTreeView& tree, int i)
{
    std::vector<int> contents;
    const CMangaLayer* layer = tree.layers().at(i);
    if (!layer)
        return contents;
    const int id = layer->id();
    const std::vector<uint8_t> inside = chainsMeeting(tree, [id](int parent) { return parent == id; });
    for (int k = 0; k < int(inside.size()); ++k)
        if (k != i && inside[size_t(k)])
            contents.push_back(k);
    return contents;
}

// The indices inside any folder whose id is listed (sorted).
std::vector<uint8_t> insideAnyOf(const CTreeView& tree, const std::vector<int>& sortedIds)
{
    return chainsMeeting(tree, [&sortedIds](int parent) {
        return std::binary_search(sortedIds.begin(), sortedIds.end(), parent);
    });
}

void sortUnique(std::vector<int>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

template <class Tree>
bool visibleInTree(const Tree& tree, int i)
{
    const CMangaLayer* layer = tree.layers().at(i);
    if (!layer || !layer->isVisible())
        return false;
    bool visible = true;
    const TChainEnd end = walkChain(tree, i, [&](int a) {
        visible = tree.layers().at(a)->isVisible();
        return visible;
    });
    return visible && end != TChainEnd::broken;
}

template <class Tree>
bool lockedInTree(const Tree& tree, int i)
{
    const CMangaLayer* layer = tree.layers().at(i);
    if (!layer)
        return false;
    bool locked = layer->isLocked();
    if (!locked)
        walkChain(tree, i, [&](int a) {
            locked = tree.layers().at(a)->isLocked();
            return !locked;
        });
    return locked;
}

template <class Tree>
bool shownInTree(const Tree& tree, int i)
{
    if (!tree.layers().isValid(i))
        return false;
    bool shown = true;
    walkChain(tree, i, [&](int a) {
        shown = tree.layers().at(a)->isFolderOpen();
        return shown;
    });
    return shown;
}

template <class Tree>
bool inSelectedFolder(const Tree& tree, int i)
{
    bool selected = false;
    walkChain(tree, i, [&](int a) {
        selected = tree.layers().isSelected(a);
        return !selected;
    });
    return selected;
}

template <class Tree>
bool selectedInTree(const Tree& tree, int i)
{
    if (!tree.layers().isValid(i))
        return false;
    return tree.layers().isSelected(i) || inSelectedFolder(tree, i);
}

template <class Tree>
std::vector<CMangaLayer*> passThroughChain(const Tree& tree, int i, bool foldersOnly)
{
    std::vector<CMangaLayer*> chain;
    const CMangaLayer* layer = tree.layers().at(i);
    if (!layer || layer->isFolder())
        return chain;
    walkChain(tree, i, [&](int a) {
        CMangaLayer* ancestor = tree.layers().at(a);
        if (ancestor->isFolder() && ancestor->isPassThrough())
            chain.push_back(ancestor);
        return !(foldersOnly && ancestor->isFolder());
    });
    return chain;
}

// A raster layer's pixel rectangle in canvas coordinates; null for the
// other kinds.
TRect rasterBounds(const CMangaLayer& layer, bool exact)
{
    if (!layer.isRaster())
        return TRect();
    return movedBy(kindGridBounds(layer, exact), layer.offsetX(), layer.offsetY());
}

// The content rectangle of the folders with each listed id (sorted), as
// folderContentRect unites it; each raster layer's bounds are taken once.
std::vector<TRect> folderRectsById(const CTreeView& tree, const std::vector<int>& sortedIds, bool exact)
{
    const TLayerStack& layers = tree.layers();
    const int n = layers.count();
    std::vector<TRect> rects(sortedIds.size());
    std::vector<TRect> bounds(static_cast<size_t>(n));
    std::vector<uint8_t> known(size_t(n), 0);
    for (size_t j = 0; j < sortedIds.size(); ++j) {
        const int id = sortedIds[j];
        const std::vector<uint8_t> inside = chainsMeeting(tree, [id](int parent) { return parent == id; });
        for (int k = 0; k < n; ++k) {
            if (!inside[size_t(k)] || !layers.at(k)->isRaster())
                continue;
            if (!known[size_t(k)]) {
                bounds[size_t(k)] = rasterBounds(*layers.at(k), exact);
                known[size_t(k)] = 1;
            }
            rects[j].unite(bounds[size_t(k)]);
        }
    }
    return rects;
}

TRect folderRectIn(const CTreeView& tree, int i, bool exact)
{
    const CMangaLayer* folder = tree.layers().at(i);
    if (!folder || !folder->isFolder())
        return TRect();
    std::vector<int> members = contentsOf(tree, i);
    if (members.empty())
        return TRect();
    members.push_back(i);
    TRect bounds;
    for (int k : members)
        bounds.unite(rasterBounds(*tree.layers().at(k), exact));
    return bounds;
}

} // namespace

struct CMangaDoc::TLayerIdIndex : CIdTable {
    using CIdTable::CIdTable;
};

int lastActiveChild(const CMangaLayer& folder) { return folder.spareValue1(); }

void setLastActiveChild(CMangaLayer& folder, int id) { folder.setSpareValue1(id); }

template <class F>
CMangaDoc::TWalkEnd CMangaDoc::walkAncestors(int i, F&& visit) const
{
    switch (walkChain(cachedIds(m_layers, m_idIndex), i, visit)) {
    case TChainEnd::top:
        return TWalkEnd::top;
    case TChainEnd::stopped:
        return TWalkEnd::stopped;
    default:
        return TWalkEnd::broken;
    }
}

// ---- Current layer, selected flags and lookups

void CMangaDoc::setCurrentLayer(int i)
{
    const int n = m_layers.count();
    if (i >= n)
        i = n - 1;
    if (i < 0)
        i = 0;
    if (m_layers.isValid(i)) {
        m_layers.setCurrent(i);
        if (i < m_layers.flagCount()) {
            m_layers.setFlagCurrent(i);
            m_layers.clearFlags();
            m_layers.setFlag(i, true);
            m_layers.fixSelection();
        }
    }
    refreshForLayer(n > 0 ? i : -1);
    markAncestorsActive();
}

void CMangaDoc::setCurrentLayerById(int id)
{
    const int i = layerIndexById(id);
    if (i >= 0)
        setCurrentLayer(i);
}

void CMangaDoc::selectIndices(const std::vector<int>& indices)
{
    const int current = m_layers.current();
    for (int i : indices)
        if (m_layers.isValid(i) && i != current)
            m_layers.setFlag(i, true);
    m_layers.fixSelection();
}

CMangaLayer* CMangaDoc::replaceLayerAt(int i, CMangaLayer* layer)
{
    return m_layers.replaceAt(i, layer);
}

void CMangaDoc::markAncestorsActive()
{
    const CMangaLayer* current = currentLayer();
    if (!current || current->isFolder())
        return;
    const int id = current->id();
    walkAncestors(m_layers.current(), [&](int a) {
        setLastActiveChild(*m_layers.at(a), id);
        return true;
    });
}

CMangaLayer* CMangaDoc::layerById(int id) const { return m_layers.at(layerIndexById(id)); }

int CMangaDoc::layerIndexById(int id) const { return cachedIds(m_layers, m_idIndex).indexOf(id); }

int CMangaDoc::indexOfLayer(const CMangaLayer* layer) const
{
    if (!layer)
        return -1;
    for (int i = 0; i < m_layers.count(); ++i)
        if (m_layers.at(i) == layer)
            return i;
    return -1;
}

int CMangaDoc::parentIndex(int i) const
{
    const CMangaLayer* layer = m_layers.at(i);
    return layer ? layerIndexById(layer->parentId()) : -1;
}

int CMangaDoc::topLevelIndex(int i) const
{
    if (!m_layers.isValid(i))
        return -1;
    int top = i;
    const TWalkEnd end = walkAncestors(i, [&](int a) {
        top = a;
        return true;
    });
    return end == TWalkEnd::broken ? -1 : top;
}

CMangaLayer* CMangaDoc::topFolderOf(int id) const
{
    const int i = layerIndexById(id);
    if (i < 0)
        return nullptr;
    auto isTopFolder = [](const CMangaLayer* l) { return l->isFolder() && l->isTopLevel(); };
    if (isTopFolder(m_layers.at(i)))
        return m_layers.at(i);
    CMangaLayer* found = nullptr;
    walkAncestors(i, [&](int a) {
        if (isTopFolder(m_layers.at(a)))
            found = m_layers.at(a);
        return found == nullptr;
    });
    return found;
}

int CMangaDoc::maxLayerId() const
{
    if (m_layers.isEmpty())
        return 0;
    int best = INT_MIN;
    for (int i = 0; i < m_layers.count(); ++i)
        best = std::max(best, m_layers.at(i)->id());
    return best;
}

int CMangaDoc::minLayerId() const
{
    if (m_layers.isEmpty())
        return kNoMinLayerId;
    int best = INT_MAX;
    for (int i = 0; i < m_layers.count(); ++i)
        best = std::min(best, m_layers.at(i)->id());
    return best;
}

namespace {

// The largest id + 1, or, when the largest id is already INT_MAX (a hostile
// file), the smallest non-negative id that no layer has.
int freshLayerId(const CMangaDoc& doc)
{
    const int top = doc.maxLayerId();
    if (top < INT_MAX)
        return top + 1;
    std::vector<int> ids;
    for (int i = 0; i < doc.layerCount(); ++i)
        ids.push_back(doc.layerAt(i)->id());
    std::sort(ids.begin(), ids.end());
    int candidate = 0;
    for (int id : ids) {
        if (id == candidate)
            ++candidate;
        else if (id > candidate)
            break;
    }
    return candidate;
}

} // namespace

void CMangaDoc::fixDuplicateIds()
{
    const int n = m_layers.count();
    for (;;) {
        // The first ordered pair (i, j) in index order with equal ids: i is
        // the lowest index whose id occurs twice, j that id's next index.
        std::unordered_map<int, int> occurrences;
        for (int k = 0; k < n; ++k)
            ++occurrences[m_layers.at(k)->id()];
        int i = -1;
        for (int k = 0; k < n && i < 0; ++k)
            if (occurrences[m_layers.at(k)->id()] > 1)
                i = k;
        if (i < 0)
            break;
        const int oldId = m_layers.at(i)->id();
        int j = i + 1;
        while (m_layers.at(j)->id() != oldId)
            ++j;
        m_layers.at(j)->setId(freshLayerId(*this));

        // Every layer whose chain passes through a folder with the old id
        // moves to the top level. Resolved for all layers at once (each
        // parent id to its first layer, as the walk does), a chain that
        // loops counting as not reaching it.
        std::unordered_map<int, int> firstIndex;
        for (int k = n - 1; k >= 0; --k)
            firstIndex[m_layers.at(k)->id()] = k;
        enum : uint8_t { kUnknown, kVisiting, kYes, kNo };
        std::vector<uint8_t> reaches(size_t(n), kUnknown);
        std::vector<int> path;
        for (int k = 0; k < n; ++k) {
            int cur = k;
            uint8_t result = kNo;
            while (true) {
                if (reaches[cur] == kYes || reaches[cur] == kNo) {
                    result = reaches[cur];
                    break;
                }
                if (reaches[cur] == kVisiting) {
                    result = kNo;
                    break;
                }
                const int parent = m_layers.at(cur)->parentId();
                if (parent == oldId) {
                    result = kYes;
                    reaches[cur] = kYes;
                    break;
                }
                const auto it = parent == -1 ? firstIndex.end() : firstIndex.find(parent);
                if (it == firstIndex.end()) {
                    result = kNo;
                    reaches[cur] = kNo;
                    break;
                }
                reaches[cur] = kVisiting;
                path.push_back(cur);
                cur = it->second;
            }
            for (int p : path)
                reaches[p] = result;
            path.clear();
        }
        for (int k = 0; k < n; ++k)
            if (reaches[k] == kYes)
                m_layers.at(k)->setParentId(-1);
    }
    breakParentCycles();
}

int CMangaDoc::breakParentCycles()
{
    const int n = m_layers.count();
    std::unordered_map<int, int> firstIndex;
    for (int k = n - 1; k >= 0; --k)
        firstIndex[m_layers.at(k)->id()] = k;
    // The layer each layer's parent id resolves to, -1 for none: the walk's
    // graph, one edge per layer, so its cycles are disjoint.
    auto next = [&](int k) {
        const int parent = m_layers.at(k)->parentId();
        if (parent == -1)
            return -1;
        const auto it = firstIndex.find(parent);
        return it == firstIndex.end() ? -1 : it->second;
    };
    std::vector<int> stamp(size_t(n), -1); // the start whose path reached it
    std::vector<uint8_t> done(size_t(n), 0);
    int broken = 0;
    for (int start = 0; start < n; ++start) {
        int cur = start;
        std::vector<int> path;
        while (cur >= 0 && !done[cur] && stamp[cur] != start) {
            stamp[cur] = start;
            path.push_back(cur);
            cur = next(cur);
        }
        if (cur >= 0 && !done[cur] && stamp[cur] == start) {
            // cur closes a cycle: the member highest in the stack, the one
            // most likely to be the outer folder, goes to the top level.
            int top = cur;
            for (int k = next(cur); k != cur; k = next(k))
                top = std::max(top, k);
            m_layers.at(top)->setParentId(-1);
            ++broken;
        }
        for (int k : path)
            done[k] = 1;
    }
    return broken;
}

// ---- Folders and the tree

bool CMangaDoc::isInFolder(int i, int folderId) const
{
    return inFolderOf(cachedIds(m_layers, m_idIndex), i, folderId);
}

bool CMangaDoc::folderRange(int i, int& first, int& last) const
{
    first = -1;
    last = -1;
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer || !layer->isFolder())
        return false;
    last = i;
    // The scan ends at the first member; each walk costs its depth.
    const auto ids = cachedIds(m_layers, m_idIndex);
    for (int k = 0; k < m_layers.count() && first < 0; ++k)
        if (k != i && inFolderOf(ids, k, layer->id()))
            first = k;
    return first >= 0;
}

std::vector<int> CMangaDoc::folderContents(int i) const
{
    if (!m_layers.at(i))
        return {};
    return contentsOf(CTreeView(m_layers), i);
}

int CMangaDoc::layerDepth(int i) const
{
    int depth = 0;
    walkAncestors(i, [&](int) {
        ++depth;
        return true;
    });
    return depth;
}

int CMangaDoc::layerDepthAndClip(int i, bool& clipped) const
{
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer)
        return 0;
    clipped = layer->isClippingOrMasking() != 0;
    return layerDepth(i);
}

std::vector<CMangaLayer*> CMangaDoc::ancestorChain(int i, bool foldersOnly) const
{
    return passThroughChain(cachedIds(m_layers, m_idIndex), i, foldersOnly);
}

void CMangaDoc::cacheAncestorChains(bool foldersOnly)
{
    const CTreeView tree(m_layers);
    for (int i = 0; i < m_layers.count(); ++i)
        m_layers.at(i)->ancestorChain = passThroughChain(tree, i, foldersOnly);
}

void CMangaDoc::openAncestorFolders(int i)
{
    walkAncestors(i, [&](int a) {
        m_layers.at(a)->setFolderOpen(true);
        return true;
    });
}

bool CMangaDoc::isShownInTree(int i) const
{
    return shownInTree(cachedIds(m_layers, m_idIndex), i);
}

void CMangaDoc::shownRows(std::vector<CMangaLayer*>& layers, std::vector<int>& indices) const
{
    const CTreeView tree(m_layers);
    for (int i = 0; i < m_layers.count(); ++i)
        if (shownInTree(tree, i)) {
            layers.push_back(m_layers.at(i));
            indices.push_back(i);
        }
}

int CMangaDoc::nextOpaqueAncestor(int i, bool& visible, int& opacity, int stop) const
{
    int result = -1;
    walkAncestors(i, [&](int a) {
        const CMangaLayer* ancestor = m_layers.at(a);
        if (!ancestor->isPassThrough()) {
            result = a;
            return false;
        }
        if (a != stop) {
            if (!ancestor->isVisible())
                visible = false;
            opacity = opacity * ancestor->opacity() / 255;
        }
        return true;
    });
    return result;
}

bool CMangaDoc::isLayerVisibleInTree(int i) const
{
    return visibleInTree(cachedIds(m_layers, m_idIndex), i);
}

bool CMangaDoc::isLayerLockedInTree(int i) const
{
    return lockedInTree(cachedIds(m_layers, m_idIndex), i);
}

bool CMangaDoc::isDraftInTree(int i) const
{
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer)
        return false;
    bool draft = layer->isDraft();
    if (!draft)
        walkAncestors(i, [&](int a) {
            draft = m_layers.at(a)->isDraft();
            return !draft;
        });
    return draft;
}

bool CMangaDoc::isLayerEditableInTree(int i) const
{
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer)
        return false;
    if (layer->isVector())
        return isLayerVisibleInTree(i) && !isLayerLockedInTree(i);
    if (layer->isFolder() && layer->isHiddenOrLocked())
        return false;
    // The layer's own flags are the caller's concern; a broken chain ends
    // the test with what was found.
    bool editable = true;
    walkAncestors(i, [&](int a) {
        editable = !m_layers.at(a)->isHiddenOrLocked();
        return editable;
    });
    return editable;
}

bool CMangaDoc::isLayerSelectedInTree(int i) const
{
    if (i < 0)
        return false;
    return isSelectedInTree(i);
}

bool CMangaDoc::isInSelectedFolder(int i) const
{
    return inSelectedFolder(cachedIds(m_layers, m_idIndex), i);
}

bool CMangaDoc::isSelectedInTree(int i) const
{
    return selectedInTree(cachedIds(m_layers, m_idIndex), i);
}

bool CMangaDoc::isEffectivelyHidden(int i) const
{
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer)
        return false;
    if (!layer->isFolder())
        return !layer->isVisible();
    const std::vector<int> contents = folderContents(i);
    if (contents.empty())
        return false;
    for (int k : contents) {
        const CMangaLayer* inner = m_layers.at(k);
        if (inner->isRaster() && !inner->isVisible())
            return true;
    }
    return false;
}

bool CMangaDoc::isAnimationFolder(int i) const
{
    const CMangaLayer* layer = m_layers.at(i);
    return isDocumentAnimeEnabled(m_anime) && layer && layer->isFolder() && layer->isTopLevel();
}

// ---- Clipping groups

int CMangaDoc::clipBaseFor(int i, bool& found) const
{
    const CMangaLayer* layer = m_layers.at(i);
    found = true;
    if (!layer || !layer->isClippingOrMasking())
        return -1;
    for (int k = i - 1; k >= 0; --k) {
        const CMangaLayer* below = m_layers.at(k);
        if (below->parentId() == layer->parentId() && !below->isClippingOrMasking())
            return k;
    }
    found = false;
    return -1;
}

int CMangaDoc::clipBaseIndex(int i) const
{
    bool found = false;
    const int base = clipBaseFor(i, found);
    if (base < 0)
        return base;
    for (int k = i + 1; k < m_layers.count(); ++k) {
        const CMangaLayer* above = m_layers.at(k);
        if (above->isFolder() && above->isPassThrough())
            continue;
        bool f = false;
        if (clipBaseFor(k, f) == base)
            return -1;
    }
    return base;
}

bool CMangaDoc::hasClippingAbove(int i) const
{
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer || layer->isClippingOrMasking())
        return false;
    for (int k = i + 1; k < m_layers.count(); ++k) {
        const CMangaLayer* above = m_layers.at(k);
        if (above->parentId() == layer->parentId())
            return !above->isClipBase();
    }
    return false;
}

CImage32* CMangaDoc::clipBaseImage(int i, TRect& rect, int& baseIndex, int level) const
{
    baseIndex = -1;
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer)
        return nullptr;
    for (int k = i; k >= 0; --k) {
        CMangaLayer* sibling = m_layers.at(k);
        if (sibling->parentId() != layer->parentId() || !sibling->isClipBase())
            continue;
        baseIndex = k;
        if (const TRect* r = sibling->clipBaseRect(level))
            rect = *r;
        return sibling->clipBaseBuffer(level);
    }
    return nullptr;
}

CImage64* CMangaDoc::clipBaseImage64(int i, TRect& rect, int& baseIndex, int level) const
{
    baseIndex = -1;
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer)
        return nullptr;
    for (int k = i; k >= 0; --k) {
        CMangaLayer* sibling = m_layers.at(k);
        if (sibling->parentId() != layer->parentId() || !sibling->isClipBase())
            continue;
        baseIndex = k;
        if (const TRect* r = sibling->clipBaseRect(level))
            rect = *r;
        return sibling->clipBaseBuffer64(level);
    }
    return nullptr;
}

void CMangaDoc::clipFlagForNewLayer(bool& flag) const
{
    flag = false;
    const CMangaLayer* current = currentLayer();
    const CMangaLayer* above = m_layers.at(m_layers.current() + 1);
    if (!current || !above)
        return;
    flag = above->isClipping();
    if (above->isFolder() || current->isFolder())
        flag = false;
}

CMangaLayer* CMangaDoc::maskingLayerAbove(const CMangaLayer* layer, bool& stencil) const
{
    stencil = false;
    const int i = indexOfLayer(layer);
    if (i < 0)
        return nullptr;
    CMangaLayer* above = m_layers.at(i + 1);
    if (!above || !above->is8bpp() || !above->isMasking())
        return nullptr;
    stencil = above->maskingType() == kMaskingStencil;
    return above;
}

// ---- Index lists

std::vector<int> CMangaDoc::selectedIndicesOrdered() const
{
    const CTreeView tree(m_layers);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i)
        if (selectedInTree(tree, i))
            list.push_back(i);
    return list;
}

std::vector<int> CMangaDoc::selectedLayerIndices() const
{
    // The flagged layers and the contents of every flagged folder, found in
    // one pass over the stack for all those folders together.
    std::vector<int> folderIds;
    for (int i = 0; i < m_layers.count(); ++i)
        if (m_layers.isSelected(i) && m_layers.at(i)->isFolder())
            folderIds.push_back(m_layers.at(i)->id());
    sortUnique(folderIds);
    std::vector<uint8_t> inside;
    if (!folderIds.empty())
        inside = insideAnyOf(CTreeView(m_layers), folderIds);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i)
        if (m_layers.isSelected(i) || (!inside.empty() && inside[size_t(i)]))
            list.push_back(i);
    return list;
}

std::vector<int> CMangaDoc::selectedTopmostIndices() const
{
    const CTreeView tree(m_layers);
    std::vector<int> selected;
    for (int i = 0; i < m_layers.count(); ++i)
        if (selectedInTree(tree, i))
            selected.push_back(i);
    std::vector<uint8_t> member(size_t(m_layers.count()), 0);
    for (int i : selected)
        member[size_t(i)] = 1;
    std::vector<int> list;
    for (int i : selected) {
        bool inside = false;
        walkChain(tree, i, [&](int a) {
            inside = member[size_t(a)] != 0;
            return !inside;
        });
        if (!inside)
            list.push_back(i);
    }
    return list;
}

std::vector<int> CMangaDoc::selectedLayerList(bool paintableOnly) const
{
    const CTreeView tree(m_layers);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* layer = m_layers.at(i);
        if (selectedInTree(tree, i) && (!paintableOnly || layer->hasMask() || layer->isPaintable()))
            list.push_back(i);
    }
    return list;
}

std::vector<int> CMangaDoc::selectedRasterLayers() const
{
    const CTreeView tree(m_layers);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* layer = m_layers.at(i);
        if (selectedInTree(tree, i) && !layer->isHiddenOrLocked() && layer->isRaster())
            list.push_back(i);
    }
    return list;
}

std::vector<int> CMangaDoc::layersForConversion(int kind) const
{
    const CTreeView tree(m_layers);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* layer = m_layers.at(i);
        if (!selectedInTree(tree, i) || layer->type() == kind || layer->isHiddenOrLocked())
            continue;
        if (layer->isRaster() || (layer->isText() && kind == kLayerType32Bit))
            list.push_back(i);
    }
    return list;
}

std::vector<int> CMangaDoc::layersInRect(const TRect& rect, bool selectedOnly, bool skipClipping) const
{
    const bool dropClipping =
        skipClipping && m_canvasSettings && m_canvasSettings->pickSkipsClipping != 0;
    const CTreeView tree(m_layers);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* layer = m_layers.at(i);
        if (layer->isFolder() || !visibleInTree(tree, i) || lockedInTree(tree, i))
            continue;
        if (selectedOnly && !selectedInTree(tree, i))
            continue;
        if (dropClipping && layer->isClipping())
            continue;
        TRect r = rect;
        r.translate(-layer->offsetX(), -layer->offsetY());
        if (meets(r, layer->contentBounds))
            list.push_back(i);
    }
    return list;
}

// ---- Tests that enable commands

bool CMangaDoc::canAddToFolder() const
{
    const CMangaLayer* current = currentLayer();
    return layerCount() < kMaxLayers && current && current->isFolder()
           && !folderContents(m_layers.current()).empty();
}

bool CMangaDoc::canAddObject() const
{
    const CMangaLayer* current = currentLayer();
    return current && (current->isVector() || current->isFolder()) && layerCount() != kMaxLayers;
}

bool CMangaDoc::canImportAsLayer() const
{
    if (layerCount() == kMaxLayers)
        return false;
    if (layerCount() == 0)
        return true;
    const CMangaLayer* current = currentLayer();
    if (!current || !current->isTopLevel())
        return false;
    const CMangaLayer* above = m_layers.at(m_layers.current() + 1);
    return !above || !above->isClippingOrMasking();
}

bool CMangaDoc::canAddMask() const
{
    const CMangaLayer* current = currentLayer();
    return current && !current->hasMask();
}

bool CMangaDoc::hasCurrentMask() const
{
    const CMangaLayer* current = currentLayer();
    return current && current->hasMask();
}

bool CMangaDoc::isCurrentMaskEnabled() const
{
    const CMangaLayer* current = currentLayer();
    return current && current->isRaster() && current->hasMask() && current->mask()->enabled != 0;
}

void CMangaDoc::ensureCurrentMask()
{
    CMangaLayer* current = currentLayer();
    if (current && !current->hasMask())
        current->createMaskForEdit();
}

bool CMangaDoc::canMergeDown() const
{
    const int i = m_layers.current();
    const CMangaLayer* upper = m_layers.at(i);
    const CMangaLayer* lower = m_layers.at(i - 1);
    if (i < 1 || !upper || !lower || upper->parentId() != lower->parentId())
        return false;
    if (upper->isLocked() || lower->isLocked() || upper->isFolder() || lower->isFolder())
        return false;
    if (lower->isText() || lower->isVector())
        return false;
    if (!upper->isRaster() || !lower->isRaster()) {
        const bool sameKind = upper->type() == lower->type();
        const bool rasterised = (upper->isText() || upper->isVector()) && lower->isRaster();
        if (upper->isRaster() || !(sameKind || rasterised))
            return false;
    }
    if (!mergeDownHasRuleFor(*lower))
        return false;
    if (!lower->isColor() && upper->blendMode() != lower->blendMode())
        return false;
    if (upper->isColor())
        return true;
    if (upper->isMasking())
        return lower->is32bpp();
    return lower->is32bpp() || !upper->isClipping();
}

bool CMangaDoc::canSetClipping(int i) const
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return false;
    if (current->isClipping())
        return true;
    if (current->isMasking())
        return false;
    for (int k = std::min(i, layerCount()) - 1; k >= 0; --k)
        if (!m_layers.at(k)->isClipping())
            return true;
    return false;
}

bool CMangaDoc::canSetMasking(bool flag) const
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return false;
    return current->isMasking() || (current->is8bpp() && !current->isClipping() && flag);
}

bool CMangaDoc::canPaintCurrentLayer(bool a, bool b) const
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return false;
    if (!current->isHiddenOrLocked() && current->isPaintable())
        return true;
    return (a || b || current->isEditingMask()) && (current->isFolder() || current->isVector());
}

bool CMangaDoc::canEditCurrentLayer() const
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return false;
    if (!current->isHiddenOrLocked() && (current->isRaster() || current->isVector()))
        return true;
    return current->isFolder() && current->isEditingMask();
}

bool CMangaDoc::isSingleEditableRaster() const
{
    const CMangaLayer* current = currentLayer();
    if (!current || current->isHiddenOrLocked() || flaggedCount() != 1)
        return false;
    return current->isRaster() || (current->isFolder() && current->isEditingMask());
}

bool CMangaDoc::currentLayerAcceptsPixelOp() const
{
    const CMangaLayer* current = currentLayer();
    if (!current || current->isHiddenOrLocked() || flaggedCount() > 1)
        return false;
    if (current->isRaster()) {
        if (current->isEditingMask() ? !current->mask()->image.hasContent()
                                     : !kindGridHasContent(*current))
            return false;
    }
    if (current->isVector() && current->vectorObjects().objects().count() < 1)
        return false;
    if (current->isFolder())
        return current->isEditingMask() && current->mask()->image.hasContent();
    return !current->isText();
}

bool CMangaDoc::currentLayerHasEditableContent() const
{
    const CMangaLayer* current = currentLayer();
    if (!current || flaggedCount() > 1)
        return false;
    return current->isEditingMask() || current->isVector() || hasEditableContent(current);
}

bool CMangaDoc::hasEditableContent(const CMangaLayer* layer) const
{
    if (!layer)
        return false;
    if (layer->isPaintable())
        return kindGridHasContent(*layer);
    if (layer->isFolder())
        return !folderContentRect(indexOfLayer(layer), false).isNull();
    return false;
}

bool CMangaDoc::selectedPenLayersHaveContent() const
{
    const bool selectionEmpty = !hasSelection();
    const CTreeView tree(m_layers);
    std::vector<int> folderIds;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* layer = m_layers.at(i);
        if (!m_layers.isSelected(i) || lockedInTree(tree, i))
            continue;
        if (layer->isPen() && !selectionEmpty)
            continue;
        if (layer->isFolder())
            folderIds.push_back(layer->id());
        else if (hasEditableContent(layer))
            return true;
    }
    // A folder has editable content when a raster layer inside it has
    // tiles: all the folders are answered in one pass.
    if (folderIds.empty())
        return false;
    sortUnique(folderIds);
    const std::vector<uint8_t> inside = insideAnyOf(tree, folderIds);
    for (int k = 0; k < m_layers.count(); ++k)
        if (inside[size_t(k)] && !rasterBounds(*m_layers.at(k), false).isNull())
            return true;
    return false;
}

bool CMangaDoc::canDuplicateCurrent() const
{
    const CMangaLayer* current = currentLayer();
    return current && (!current->isFolder() || folderContents(m_layers.current()).empty());
}

bool CMangaDoc::canDuplicateSelected() const
{
    const int n = flaggedCount();
    if (n != 1)
        return layerCount() + n <= kMaxLayers;
    if (canDuplicateCurrent())
        return layerCount() != kMaxLayers;
    const int contents = int(folderContents(m_layers.current()).size());
    return layerCount() + contents + 1 <= kMaxLayers;
}

int CMangaDoc::canDeleteLayer() const
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return 0;
    const int count = layerCount();
    int result = int(selectedLayerIndices().size()) == count ? 0 : (count == 1 ? 0 : 1);
    if (current->isEditingMask())
        result = 1;
    if (isLayerLockedInTree(m_layers.current()))
        result = 0;
    if (current->isFolder() && current->isEditingLayer()
        && int(folderContents(m_layers.current()).size()) + 1 == count)
        result = 0;
    return result;
}

bool CMangaDoc::canMoveLayerTo(int drop, int moved) const
{
    if (layerCount() <= 1 || drop == moved)
        return false;
    if (flaggedCount() > 1) {
        const std::vector<int> span = selectedLayerIndices();
        if (span.empty())
            return false;
        return drop < span.front() || drop > span.back();
    }
    const CMangaLayer* movedLayer = m_layers.at(moved);
    const CMangaLayer* dropLayer = m_layers.at(drop);
    if (!movedLayer || !movedLayer->isFolder() || !dropLayer)
        return true;
    const bool spans = drop >= moved ? drop - moved > 1 : moved - drop > 0;
    // A folder cannot be dropped inside itself.
    if (spans && !dropLayer->isTopLevel() && isInFolder(drop, movedLayer->id()))
        return false;
    return true;
}

bool CMangaDoc::canMoveCurrentUp() const
{
    return layerCount() >= 2 && m_layers.current() != layerCount() - 1;
}

bool CMangaDoc::canMoveCurrentDown() const
{
    return layerCount() >= 2 && (m_layers.current() != 0 || !m_layers.at(0)->isTopLevel());
}

bool CMangaDoc::canRaiseMaterial() const
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return false;
    const CMaterialList& materials = current->materials();
    return materials.count() > 0 && materials.items.current() != materials.count() - 1;
}

bool CMangaDoc::canLowerMaterial() const
{
    const CMangaLayer* current = currentLayer();
    if (!current)
        return false;
    const CMaterialList& materials = current->materials();
    return materials.count() > 0 && materials.items.current() != 0;
}

bool CMangaDoc::hasSelection() const
{
    const CMangaSelect* selection = currentSelection();
    return selection && selection->mask.hasContent();
}

bool CMangaDoc::hasSelectionOrForce(bool force) const
{
    if (force)
        return true;
    const CMangaSelect* selection = currentSelection();
    return selection && selection->outline.hasOutline();
}

// ---- Whole-stack predicates, counts and bulk updates

namespace {

template <class P>
bool anyLayer(const CMangaDoc::TLayerStack& layers, P predicate)
{
    for (int i = 0; i < layers.count(); ++i)
        if (predicate(*layers.at(i)))
            return true;
    return false;
}

template <class P>
int countLayers(const CMangaDoc::TLayerStack& layers, P predicate)
{
    int n = 0;
    for (int i = 0; i < layers.count(); ++i)
        n += predicate(*layers.at(i)) ? 1 : 0;
    return n;
}

} // namespace

bool CMangaDoc::hasColoredMonoLayer() const
{
    return anyLayer(m_layers, [](const CMangaLayer& l) {
        return (l.is1bpp() || l.is8bpp()) && !isBlackOrWhite(l.color());
    });
}

bool CMangaDoc::hasTextLayer() const
{
    return anyLayer(m_layers, [](const CMangaLayer& l) { return l.isText(); });
}

bool CMangaDoc::hasVectorLayer() const
{
    return anyLayer(m_layers, [](const CMangaLayer& l) { return l.isVector(); });
}

bool CMangaDoc::has64bppLayer() const
{
    return anyLayer(m_layers, [](const CMangaLayer& l) { return l.is64bpp(); });
}

bool CMangaDoc::hasClippingLayer() const
{
    return anyLayer(m_layers, [](const CMangaLayer& l) { return l.isClipping(); });
}

bool CMangaDoc::hasMaskingLayer() const
{
    return anyLayer(m_layers, [](const CMangaLayer& l) { return l.isMasking(); });
}

bool CMangaDoc::hasHalftoneLayer() const
{
    return anyLayer(m_layers, [](const CMangaLayer& l) {
        return l.is8bpp() && l.halftoneType() != kHalftoneNone;
    });
}

bool CMangaDoc::hasOffCanvasLayer() const
{
    return anyLayer(m_layers, [this](const CMangaLayer& l) {
        return l.isRaster() && (!l.isAtOrigin() || l.width() != m_width || l.height() != m_height);
    });
}

int CMangaDoc::needsColorOutput() const
{
    const bool colour = anyLayer(m_layers, [](const CMangaLayer& l) {
        if (!l.isVisible())
            return false;
        if (l.is32bpp() || l.is64bpp())
            return true;
        if ((l.is1bpp() || l.is8bpp()) && !isBlackOrWhite(l.color()))
            return true;
        if (!l.isVector())
            return false;
        const TPtrArray<CVectorObject>& objects = l.vectorObjects().objects();
        for (int j = 0; j < objects.count(); ++j) {
            const CVectorObject* o = objects.at(j);
            if (!isBlackOrWhite(o->props.color) || o->kind() == kVectorImage)
                return true;
        }
        return false;
    });
    return colour ? 32 : 8;
}

int CMangaDoc::maxSelectedDepth() const
{
    const CTreeView tree(m_layers);
    int depth = 0;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* l = m_layers.at(i);
        if (!selectedInTree(tree, i) || l->isHiddenOrLocked() || !l->isRaster())
            continue;
        if (l->is32bpp() || l->is64bpp())
            return 32;
        if (l->is8bpp() || l->is16bpp())
            depth = 8;
        else if (l->is1bpp() && depth < 1)
            depth = 1;
    }
    return depth;
}

int CMangaDoc::countNonFolders() const
{
    return countLayers(m_layers, [](const CMangaLayer& l) { return !l.isFolder(); });
}

int CMangaDoc::countTopLevel() const
{
    return countLayers(m_layers, [](const CMangaLayer& l) { return l.isTopLevel(); });
}

int CMangaDoc::countVisibleObjects() const
{
    int n = 0;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* l = m_layers.at(i);
        if (l->isVector() && l->isVisible())
            n += l->vectorObjects().objects().count();
    }
    return n;
}

int CMangaDoc::countObjectsOfKind11() const
{
    int n = 0;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* l = m_layers.at(i);
        if (!l->isVector())
            continue;
        const TPtrArray<CVectorObject>& objects = l->vectorObjects().objects();
        for (int j = 0; j < objects.count(); ++j)
            n += objects.at(j)->kind() == kVectorComic ? 1 : 0;
    }
    return n;
}

void CMangaDoc::markLayerChanged(CMangaLayer* layer)
{
    if (!layer)
        return;
    layer->markChanged();
    walkAncestors(indexOfLayer(layer), [&](int a) {
        m_layers.at(a)->markChanged();
        return true;
    });
}

void CMangaDoc::markAllLayersChanged()
{
    for (int i = 0; i < m_layers.count(); ++i)
        m_layers.at(i)->markChanged();
}

void CMangaDoc::invalidateLevel(int level)
{
    for (int i = 0; i < m_layers.count(); ++i) {
        m_layers.at(i)->setLevelFlag(true, level);
        m_layers.at(i)->setClipBaseFlag(true, level);
    }
}

void CMangaDoc::updateLayersInRect(const TRect& rect)
{
    for (int i = 0; i < m_layers.count(); ++i) {
        CMangaLayer* layer = m_layers.at(i);
        TRect r = rect;
        r.translate(-layer->offsetX(), -layer->offsetY());
        if (meets(r, layer->contentBounds))
            layer->updateLevelsRect(r);
    }
}

// ---- Bounds

TRect CMangaDoc::folderContentRect(int i, bool exact) const
{
    const CMangaLayer* folder = m_layers.at(i);
    if (!folder || !folder->isFolder())
        return TRect();
    return folderRectIn(CTreeView(m_layers), i, exact);
}

TRect CMangaDoc::currentFolderContentRect(bool exact) const
{
    return folderContentRect(currentIndexOrNone(), exact);
}

TRect CMangaDoc::selectionBounds(bool exact) const
{
    const CMangaSelect* selection = currentSelection();
    if (selection && selection->mask.hasContent()) {
        if (!exact)
            return selection->mask.tileBounds();
        TRect r = selection->mask.contentBounds();
        r.inflate(1, 1);
        return r;
    }
    const bool pathTool = m_toolState && m_toolState->isPathGroup();
    // The rectangles of the targeted folders, all from one view of the tree.
    std::vector<int> folderIds;
    for (int i = 0; i < m_layers.count(); ++i) {
        const CMangaLayer* l = m_layers.at(i);
        bool targetLayer = false, targetMask = false;
        if (m_layers.isSelected(i) && l->isFolder()) {
            l->editTargets(targetLayer, targetMask);
            if (targetLayer)
                folderIds.push_back(l->id());
        }
    }
    sortUnique(folderIds);
    std::vector<TRect> folderRects;
    if (!folderIds.empty())
        folderRects = folderRectsById(CTreeView(m_layers), folderIds, exact);
    TRect bounds;
    for (int i = 0; i < m_layers.count(); ++i) {
        if (!m_layers.isSelected(i))
            continue;
        const CMangaLayer* l = m_layers.at(i);
        bool targetLayer = false, targetMask = false;
        l->editTargets(targetLayer, targetMask);
        if (targetLayer && l->isFolder()) {
            const auto at = std::lower_bound(folderIds.begin(), folderIds.end(), l->id());
            bounds.unite(folderRects[size_t(at - folderIds.begin())]);
        } else if (targetLayer && l->isPaintable()) {
            TRect r;
            if (l->isPen()) {
                TRect strokes;
                for (const TPenLayerStroke& s : l->penStrokes().strokes)
                    if (s.selected)
                        strokes.unite(s.bounds);
                r = (pathTool && !strokes.isNull()) ? strokes : kindGridBounds(*l, true);
            } else {
                r = kindGridBounds(*l, exact);
            }
            bounds.unite(movedBy(r, l->offsetX(), l->offsetY()));
        }
        if (targetMask && l->hasMask()) {
            const CLayerMask* mask = l->mask();
            const TRect r = exact ? mask->image.contentBounds() : mask->image.tileBounds();
            bounds.unite(movedBy(r, mask->offsetX(), mask->offsetY()));
        }
    }
    bounds.inflate(1, 1);
    return bounds;
}

// ---- Small operations

void CMangaDoc::anchorOffset(int w, int h, int anchor, int& x, int& y) const
{
    if (anchor < 0 || anchor > 8)
        return;
    const int column = anchor % 3, row = anchor / 3;
    x = column == 0 ? 0 : (column == 1 ? m_width / 2 - w / 2 : m_width - w);
    y = row == 0 ? 0 : (row == 1 ? m_height / 2 - h / 2 : m_height - h);
}

int CMangaDoc::indexOrCount(const std::vector<int>& list, int i) const
{
    if (i < 0)
        return 0;
    if (size_t(i) >= list.size())
        return layerCount();
    return list[size_t(i)];
}

CVectorObject* CMangaDoc::vectorObjectAt(int i, int j) const
{
    const CMangaLayer* layer = m_layers.at(i);
    return layer ? layer->vectorObjects().objects().at(j) : nullptr;
}

CVectorList* CMangaDoc::currentVectorList() const
{
    CMangaLayer* current = currentLayer();
    return current && current->isVector() ? &current->vectorObjects() : nullptr;
}

CVectorObject* CMangaDoc::insertVectorObject(CMangaLayer* layer, int pos)
{
    if (!layer || !layer->isVector())
        return nullptr;
    CVectorObject* object = layer->vectorObjects().objects().insertNew(pos);
    if (object)
        object->document = this;
    return object;
}

// ---- Free helpers

void renumberLayerIds(CMangaLayer& layer, const CMangaDoc& source, const CMangaLayer& sourceLayer,
                      int base)
{
    const int64_t oldId = sourceLayer.id();
    const int64_t newId = int64_t(base) + (oldId - source.minLayerId() + 1);
    layer.setId(clampToInt(newId));
    const int oldParent = sourceLayer.parentId();
    if (oldParent != -1 && !source.layerById(oldParent))
        layer.setParentId(-1);
    else if (oldParent != -1)
        layer.setParentId(clampToInt(newId + oldParent - oldId));
    else
        layer.setParentId(-1);
}

void applyClipFlag(CMangaLayer& layer, bool flag)
{
    if (flag)
        layer.setClipping(true);
}

uint32_t blackOrWhiteFor(uint32_t argb) { return luma32(argb) < 128 ? kOpaqueBlack : kOpaqueWhite; }

uint64_t blackOrWhiteFor64(uint64_t colour)
{
    return luma64(colour) < 0x8000u ? makeColor64(0, 0, 0, 0xFFFF) : ~uint64_t(0);
}

void blendPixelByMode(int mode, uint32_t& destination, uint32_t source, unsigned opacity)
{
    if (mode < kModeNormal || mode > kModeLuminosity)
        return;
    if (TPixelBlend32Func f = pixelBlend32ForOp(blendOpForLayerMode(mode, false)))
        f(destination, source, opacity);
}

int findIndex(const std::vector<int>& list, int value)
{
    if (value < 0)
        return -1;
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : int(it - list.begin());
}

} // namespace vemo
