// The objects of a vector layer in drawing order, at most 1024, with
// selection flags, a current object and the counter that numbers new
// objects.
#pragma once

#include "core/ptr_array.h"
#include "image/tile_image.h"
#include "objects/vector_object.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CObjectHost;

class CVectorList {
public:
    CVectorList() = default;
    CVectorList(const CVectorList&) = delete;
    CVectorList& operator=(const CVectorList&) = delete;

    TPtrArray<CVectorObject>& objects() { return m_objects; }
    const TPtrArray<CVectorObject>& objects() const { return m_objects; }

    void setObjectCounter(int n) { m_vectorCount = n; }
    int objectCounter() const { return m_vectorCount; }
    // The number of a new object: 1 for the first.
    int nextObjectNumber() { return ++m_vectorCount; }

    // Where a new object goes: above the whole selection when several
    // objects are selected, else just above the current object.
    int insertIndex() const;
    // The listed objects become the selection; invalid indices are ignored.
    // The first valid one becomes current.
    void select(const std::vector<int>& indices);
    // Mean centre of the selected point-list objects; their count (0 and
    // (0, 0) when none).
    int selectionCenter(double& x, double& y) const;
    bool hasTextObject() const;

    // Draws every visible object, in order, into target (which the caller
    // has cleared), the canvas scaled onto the target's size; antialias is
    // the layer's setting (1 all, 2 none, else each object's own flag).
    // renderBanded shows the selected objects moved by (dx, dy), as a move
    // drag in progress has them. Outlines are built once, then bands of 128
    // rows are drawn on the parallel-for. False for a list without objects
    // or a canvas without size.
    bool render(int canvasWidth, int canvasHeight, CImageTile32& target, uint32_t antialias) const
    {
        return renderBanded(canvasWidth, canvasHeight, target, antialias, 0, 0);
    }
    bool renderBanded(int canvasWidth, int canvasHeight, CImageTile32& target, uint32_t antialias,
                      int dx, int dy) const;

    // Replaces the objects by deep copies of other's bound to document, with
    // their selection flags. Fails (false, the list as far as it got) when an
    // object cannot be made.
    bool copyObjectsFrom(const CVectorList& other, CObjectHost* document);
    // Present tiles of every object's grids and levels.
    int64_t memoryUsage() const;

private:
    TPtrArray<CVectorObject> m_objects;
    int m_vectorCount = 0; // stored as "vectorCount"
};

} // namespace vemo
