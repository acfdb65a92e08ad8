// The layer tree's queries: parent lookups through the id table, the walks
// up the parent chain, folder ranges and contents, visibility, locks and
// selection through folders, clipping groups, the index lists commands act
// on, folder bounds, and the id repairs after a file was read.
#include "_manga/layer_tree.h"

#include "_manga/manga_layer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vemo {

namespace {

TRect layerTreeMovedBy(TRect r, int dx, int dy)
{
    if (!r.isNull())
        r.translate(dx, dy);
    return r;
}

bool layerTreeMeets(const TRect& a, const TRect& b) { return !intersectRects(a, b).isNull(); }

} // namespace

TRect kindGridBounds(const CMangaLayer& layer, bool exact)
{
    TRect bounds;
    visitGrid(layer.kindGrid(), [&](const auto& grid) {
        bounds = exact ? grid.contentBounds() : grid.tileBounds();
    });
    return bounds;
}

TRect rasterBounds(const CMangaLayer& layer, bool exact)
{
    if (!layer.isRaster())
        return TRect();
    return layerTreeMovedBy(kindGridBounds(layer, exact), layer.offsetX(), layer.offsetY());
}

// ---- Parent lookups and walks
//
// Single queries look parents up through the tree's id table; queries
// over the whole stack resolve every parent once per call (CTreeView), so a
// walk step is an array read. Both walk exactly as the bound above says.

namespace {

using TLayerStack = CLayerTree::TLayerStack;

// A walk step's answer besides an index.
constexpr int kParentTop = -1;     // the layer is at top level
constexpr int kParentMissing = -2; // its parent id names no layer

} // namespace

// Not file-local: the tree's own index type derives from this table, and
// a base in an anonymous namespace would give that type internal parts.
namespace layer_tree_detail {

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

} // namespace layer_tree_detail

namespace {

using layer_tree_detail::CIdTable;

// One query's use of the tree's shared table: taken on the first
// lookup, an entry believed only while its slot still holds a layer with
// that id. A stale entry, or an id the table lacks but the stack has, makes
// a fresh table, which the tree keeps for later queries. An id no layer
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

void layerTreeSortUnique(std::vector<int>& list)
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

struct CLayerTree::TLayerIdIndex : CIdTable {
    using CIdTable::CIdTable;
};

int lastActiveChild(const CMangaLayer& folder) { return folder.spareValue1(); }

void setLastActiveChild(CMangaLayer& folder, int id) { folder.setSpareValue1(id); }

template <class F>
CLayerTree::TWalkEnd CLayerTree::walkAncestors(int i, F&& visit) const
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

CLayerTree::CLayerTree() : m_layers(kMaxLayers) {}

CLayerTree::~CLayerTree() = default;

// ---- The stack and the current layer

void CLayerTree::selectIndices(const std::vector<int>& indices)
{
    const int current = m_layers.current();
    for (int i : indices)
        if (m_layers.isValid(i) && i != current)
            m_layers.setFlag(i, true);
    m_layers.fixSelection();
}

CMangaLayer* CLayerTree::replaceLayerAt(int i, CMangaLayer* layer)
{
    return m_layers.replaceAt(i, layer);
}

void CLayerTree::markAncestorsActive()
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

void CLayerTree::markLayerChanged(CMangaLayer* layer)
{
    if (!layer)
        return;
    layer->markChanged();
    walkAncestors(indexOfLayer(layer), [&](int a) {
        m_layers.at(a)->markChanged();
        return true;
    });
}

void CLayerTree::markLayerPropertyChanged(CMangaLayer* layer)
{
    if (!layer)
        return;
    layer->markPropertyChanged();
    walkAncestors(indexOfLayer(layer), [&](int a) {
        m_layers.at(a)->markChanged();
        return true;
    });
}

// ---- Lookups

CMangaLayer* CLayerTree::layerById(int id) const { return m_layers.at(layerIndexById(id)); }

int CLayerTree::layerIndexById(int id) const { return cachedIds(m_layers, m_idIndex).indexOf(id); }

int CLayerTree::indexOfLayer(const CMangaLayer* layer) const
{
    if (!layer)
        return -1;
    for (int i = 0; i < m_layers.count(); ++i)
        if (m_layers.at(i) == layer)
            return i;
    return -1;
}

int CLayerTree::parentIndex(int i) const
{
    const CMangaLayer* layer = m_layers.at(i);
    return layer ? layerIndexById(layer->parentId()) : -1;
}

int CLayerTree::topLevelIndex(int i) const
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

CMangaLayer* CLayerTree::topFolderOf(int id) const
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

int CLayerTree::maxLayerId() const
{
    if (m_layers.isEmpty())
        return 0;
    int best = INT_MIN;
    for (int i = 0; i < m_layers.count(); ++i)
        best = std::max(best, m_layers.at(i)->id());
    return best;
}

int CLayerTree::minLayerId() const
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
int freshLayerId(const CLayerTree& tree)
{
    const int top = tree.maxLayerId();
    if (top < INT_MAX)
        return top + 1;
    std::vector<int> ids;
    for (int i = 0; i < tree.count(); ++i)
        ids.push_back(tree.layerAt(i)->id());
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

void CLayerTree::fixDuplicateIds()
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

int CLayerTree::breakParentCycles()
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

bool CLayerTree::isInFolder(int i, int folderId) const
{
    return inFolderOf(cachedIds(m_layers, m_idIndex), i, folderId);
}

bool CLayerTree::folderRange(int i, int& first, int& last) const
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

std::vector<int> CLayerTree::folderContents(int i) const
{
    if (!m_layers.at(i))
        return {};
    return contentsOf(CTreeView(m_layers), i);
}

std::vector<uint8_t> CLayerTree::insideAnyFolder(std::vector<int> folderIds) const
{
    if (folderIds.empty())
        return std::vector<uint8_t>(size_t(m_layers.count()), 0);
    layerTreeSortUnique(folderIds);
    return insideAnyOf(CTreeView(m_layers), folderIds);
}

int CLayerTree::layerDepth(int i) const
{
    int depth = 0;
    walkAncestors(i, [&](int) {
        ++depth;
        return true;
    });
    return depth;
}

int CLayerTree::layerDepthAndClip(int i, bool& clipped) const
{
    const CMangaLayer* layer = m_layers.at(i);
    if (!layer)
        return 0;
    clipped = layer->isClippingOrMasking() != 0;
    return layerDepth(i);
}

std::vector<CMangaLayer*> CLayerTree::ancestorChain(int i, bool foldersOnly) const
{
    return passThroughChain(cachedIds(m_layers, m_idIndex), i, foldersOnly);
}

void CLayerTree::cacheAncestorChains(bool foldersOnly)
{
    const CTreeView tree(m_layers);
    for (int i = 0; i < m_layers.count(); ++i)
        m_layers.at(i)->ancestorChain = passThroughChain(tree, i, foldersOnly);
}

void CLayerTree::openAncestorFolders(int i)
{
    walkAncestors(i, [&](int a) {
        m_layers.at(a)->setFolderOpen(true);
        return true;
    });
}

bool CLayerTree::isShownInTree(int i) const
{
    return shownInTree(cachedIds(m_layers, m_idIndex), i);
}

void CLayerTree::shownRows(std::vector<CMangaLayer*>& layers, std::vector<int>& indices) const
{
    const CTreeView tree(m_layers);
    for (int i = 0; i < m_layers.count(); ++i)
        if (shownInTree(tree, i)) {
            layers.push_back(m_layers.at(i));
            indices.push_back(i);
        }
}

int CLayerTree::nextOpaqueAncestor(int i, bool& visible, int& opacity, int stop) const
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

bool CLayerTree::isLayerVisibleInTree(int i) const
{
    return visibleInTree(cachedIds(m_layers, m_idIndex), i);
}

bool CLayerTree::isLayerLockedInTree(int i) const
{
    return lockedInTree(cachedIds(m_layers, m_idIndex), i);
}

bool CLayerTree::isDraftInTree(int i) const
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

bool CLayerTree::isLayerEditableInTree(int i) const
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

bool CLayerTree::isLayerSelectedInTree(int i) const
{
    if (i < 0)
        return false;
    return isSelectedInTree(i);
}

bool CLayerTree::isInSelectedFolder(int i) const
{
    return inSelectedFolder(cachedIds(m_layers, m_idIndex), i);
}

bool CLayerTree::isSelectedInTree(int i) const
{
    return selectedInTree(cachedIds(m_layers, m_idIndex), i);
}

bool CLayerTree::isEffectivelyHidden(int i) const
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

// ---- Clipping groups

int CLayerTree::clipBaseFor(int i, bool& found) const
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

int CLayerTree::clipBaseIndex(int i) const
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

bool CLayerTree::hasClippingAbove(int i) const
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

namespace {

// The first sibling of layer i at or below it that is a clip base: its
// index in baseIndex (-1 when none) and its reduced-image rectangle of the
// level in rect.
CMangaLayer* clipBaseSibling(const TLayerStack& layers, int i, TRect& rect, int& baseIndex,
                             int level)
{
    baseIndex = -1;
    const CMangaLayer* layer = layers.at(i);
    if (!layer)
        return nullptr;
    for (int k = i; k >= 0; --k) {
        CMangaLayer* sibling = layers.at(k);
        if (sibling->parentId() != layer->parentId() || !sibling->isClipBase())
            continue;
        baseIndex = k;
        if (const TRect* r = sibling->clipBaseRect(level))
            rect = *r;
        return sibling;
    }
    return nullptr;
}

} // namespace

CImage32* CLayerTree::clipBaseImage(int i, TRect& rect, int& baseIndex, int level) const
{
    CMangaLayer* base = clipBaseSibling(m_layers, i, rect, baseIndex, level);
    return base ? base->clipBaseBuffer(level) : nullptr;
}

CImage64* CLayerTree::clipBaseImage64(int i, TRect& rect, int& baseIndex, int level) const
{
    CMangaLayer* base = clipBaseSibling(m_layers, i, rect, baseIndex, level);
    return base ? base->clipBaseBuffer64(level) : nullptr;
}

void CLayerTree::clipFlagForNewLayer(bool& flag) const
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

CMangaLayer* CLayerTree::maskingLayerAbove(const CMangaLayer* layer, bool& stencil) const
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

std::vector<int> CLayerTree::selectedIndicesOrdered() const
{
    const CTreeView tree(m_layers);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i)
        if (selectedInTree(tree, i))
            list.push_back(i);
    return list;
}

std::vector<int> CLayerTree::selectedLayerIndices() const
{
    // The flagged layers and the contents of every flagged folder, found in
    // one pass over the stack for all those folders together.
    std::vector<int> folderIds;
    for (int i = 0; i < m_layers.count(); ++i)
        if (m_layers.isSelected(i) && m_layers.at(i)->isFolder())
            folderIds.push_back(m_layers.at(i)->id());
    layerTreeSortUnique(folderIds);
    std::vector<uint8_t> inside;
    if (!folderIds.empty())
        inside = insideAnyOf(CTreeView(m_layers), folderIds);
    std::vector<int> list;
    for (int i = 0; i < m_layers.count(); ++i)
        if (m_layers.isSelected(i) || (!inside.empty() && inside[size_t(i)]))
            list.push_back(i);
    return list;
}

std::vector<int> CLayerTree::selectedTopmostIndices() const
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

std::vector<int> CLayerTree::selectedLayerList(bool paintableOnly) const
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

std::vector<int> CLayerTree::selectedRasterLayers() const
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

std::vector<int> CLayerTree::layersForConversion(int kind) const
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

std::vector<int> CLayerTree::layersInRect(const TRect& rect, bool selectedOnly, bool dropClipping) const
{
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
        if (layerTreeMeets(r, layer->contentBounds))
            list.push_back(i);
    }
    return list;
}

// ---- Bounds

TRect CLayerTree::folderContentRect(int i, bool exact) const
{
    const CMangaLayer* folder = m_layers.at(i);
    if (!folder || !folder->isFolder())
        return TRect();
    return folderRectIn(CTreeView(m_layers), i, exact);
}

std::vector<TRect> CLayerTree::folderContentRects(const std::vector<int>& sortedIds,
                                                  bool exact) const
{
    if (sortedIds.empty())
        return {};
    return folderRectsById(CTreeView(m_layers), sortedIds, exact);
}

} // namespace vemo
