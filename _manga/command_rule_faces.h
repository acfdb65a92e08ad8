// The document's faces over the command rules (command_rules.h says when
// each holds), as members of the document that derives from it.
#pragma once

#include "_manga/command_rules.h"

namespace vemo {

class CMangaLayer;

// TDoc is the deriving document class.
template <class TDoc>
class CCommandRuleFaces {
public:
    bool canAddLayer() const { return vemo::canAddLayer(document()); }
    bool canAddLayerNow() const { return vemo::canAddLayerNow(document()); }
    bool canAddToFolder() const { return vemo::canAddToFolder(document()); }
    bool canAddObject() const { return vemo::canAddObject(document()); }
    bool canImportAsLayer() const { return vemo::canImportAsLayer(document()); }
    bool canAddMask() const { return vemo::canAddMask(document()); }
    bool hasCurrentMask() const { return vemo::hasCurrentMask(document()); }
    bool hasCurrentMask2() const { return vemo::hasCurrentMask2(document()); }
    bool isCurrentMaskEnabled() const { return vemo::isCurrentMaskEnabled(document()); }
    bool canMergeDown() const { return vemo::canMergeDown(document()); }
    bool canSetClipping(int i) const { return vemo::canSetClipping(document(), i); }
    bool canSetMasking(bool flag) const { return vemo::canSetMasking(document(), flag); }
    bool canPaintCurrentLayer(bool a, bool b) const { return vemo::canPaintCurrentLayer(document(), a, b); }
    bool canEditCurrentLayer() const { return vemo::canEditCurrentLayer(document()); }
    bool isSingleEditableRaster() const { return vemo::isSingleEditableRaster(document()); }
    bool currentLayerAcceptsPixelOp() const { return vemo::currentLayerAcceptsPixelOp(document()); }
    bool currentLayerHasEditableContent() const
    {
        return vemo::currentLayerHasEditableContent(document());
    }
    bool hasEditableContent(const CMangaLayer* layer) const
    {
        return vemo::hasEditableContent(document(), layer);
    }
    bool selectedPenLayersHaveContent() const { return vemo::selectedPenLayersHaveContent(document()); }
    bool canDuplicateCurrent() const { return vemo::canDuplicateCurrent(document()); }
    bool canDuplicateSelected() const { return vemo::canDuplicateSelected(document()); }
    int canDeleteLayer() const { return vemo::canDeleteLayer(document()); }
    bool canMoveLayerTo(int drop, int moved) const { return vemo::canMoveLayerTo(document(), drop, moved); }
    bool canMoveCurrentUp() const { return vemo::canMoveCurrentUp(document()); }
    bool canMoveCurrentDown() const { return vemo::canMoveCurrentDown(document()); }
    bool canRaiseMaterial() const { return vemo::canRaiseMaterial(document()); }
    bool canLowerMaterial() const { return vemo::canLowerMaterial(document()); }
    bool hasSelection() const { return vemo::hasSelection(document()); }
    bool hasSelectionOrForce(bool force) const { return vemo::hasSelectionOrForce(document(), force); }
    bool alwaysEnabled() const { return vemo::alwaysEnabled(document()); }

protected:
    CCommandRuleFaces() = default;
    ~CCommandRuleFaces() = default;

private:
    const TDoc& document() const { return static_cast<const TDoc&>(*this); }
};

} // namespace vemo
