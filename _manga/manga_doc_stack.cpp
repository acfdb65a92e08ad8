// Taking layers out of the stack and adding copies of them, the folder
// structure kept whole through the parent ids. No undo record and no
// refusal beyond what keeps the stack sound: the edit commands ask the
// command rules first and record.
#include "_manga/manga_doc.h"

#include "_manga/manga_layer.h"

#include <algorithm>
#include <new>
#include <vector>

namespace vemo {

void CMangaDoc::deleteLayer(int index)
{
    if (index < 0 || index >= layerCount())
        return;
    TLayerStack& stack = layers();
    const CMangaLayer* layer = stack.at(index);
    // A folder goes with everything inside it, which lies directly below it.
    // The count is that of the members the tree walk finds, and the block
    // never reaches below index 0, so a broken stack loses no stranger.
    const int inside = layer->isFolder() ? int(folderContents(index).size()) : 0;
    const int first = std::max(0, index - inside);
    for (int k = first; k <= index; ++k)
        (void)stack.removeAt(first);
    setCurrentLayer(layerCount() > 0 ? currentLayerIndex() : -1);
}

void CMangaDoc::deleteSelected(bool force)
{
    const std::vector<int> doomed = selectedLayerIndices();
    if (doomed.empty() || (!force && int(doomed.size()) >= layerCount()))
        return;
    TLayerStack& stack = layers();
    // From the top down, so the lower indices still to go stay where they are.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        (void)stack.removeAt(*it);
    if (layerCount() == 0)
        return;
    // No link may name a folder that went.
    for (int i = 0; i < layerCount(); ++i)
        if (CMangaLayer* l = layerAt(i); l->parentId() != -1 && !layerById(l->parentId()))
            l->setParentId(-1);
    setCurrentLayer(currentLayerIndex());
}

void CMangaDoc::deleteSelectedLayers() { deleteSelected(false); }

bool CMangaDoc::hasSeveralSelected() const { return selectedLayerIndices().size() >= 2; }

CMangaLayer* CMangaDoc::duplicateLayer(int& pos)
{
    if (!canDuplicateCurrent()) {
        // A folder with contents: the whole block, bottom first, the folder
        // last, copied directly above the source folder.
        int first = 0, last = 0;
        if (folderRange(currentLayerIndex(), first, last)) {
            std::vector<CMangaLayer*> block;
            for (int i = first; i <= last; ++i)
                block.push_back(layerAt(i));
            const int made = insertLayerCopies(block, last);
            if (made > 0)
                setCurrentLayer(last + made);
        }
        return nullptr;
    }
    pos = layerCount() > 0 ? currentLayerIndex() + 1 : 0;
    const CMangaLayer* source = currentLayer();
    CMangaLayer* copy = layers().addNew(pos);
    if (!copy)
        return nullptr;
    if (source) {
        try {
            copy->copyFrom(*source, this);
        } catch (const std::bad_alloc&) {
            // Half a copy is no copy.
            (void)layers().removeAt(pos);
            setCurrentLayer(pos - 1);
            return nullptr;
        }
        copy->setId(maxLayerId() + 1);
        copy->setName(source->name());
    }
    copy->updateHistogram();
    setCurrentLayer(pos);
    return copy;
}

void CMangaDoc::duplicateSelected()
{
    const std::vector<int> list = selectedLayerIndices();
    if (list.empty())
        return;
    std::vector<int> ids;
    for (int i : list)
        ids.push_back(layerAt(i)->id());
    const int top = list.back();
    const int topParent = layerAt(top)->parentId();
    const int base = maxLayerId() + 1;
    for (size_t k = 0; k < ids.size(); ++k) {
        const CMangaLayer* source = layerById(ids[k]);
        CMangaLayer* copy = source ? insertLayerCopy(top + int(k), source) : nullptr;
        if (!copy)
            continue;
        copy->setId(base + int(k));
        // A copy inside a copied folder stays inside the copy; every other
        // copy joins the folder of the topmost selected layer.
        const auto parent = std::find(ids.begin(), ids.end(), source->parentId());
        copy->setParentId(source->parentId() != -1 && parent != ids.end()
                              ? base + int(parent - ids.begin())
                              : topParent);
    }
    setCurrentLayer(currentLayerIndex());
}

void CMangaDoc::setCurrentKeepSelection(int index)
{
    const int n = layerCount();
    if (n == 0) {
        refreshForLayer(-1);
        return;
    }
    index = std::clamp(index, 0, n - 1);
    TLayerStack& stack = layers();
    stack.setCurrent(index);
    stack.setFlagCurrent(index);
    if (!stack.isSelected(index)) {
        stack.clearFlags();
        stack.setFlag(index, true);
    }
    stack.fixSelection();
    refreshForLayer(index);
    markAncestorsActive();
}

} // namespace vemo
