// What the transform option strips ask of the current document window. The
// strips keep no transform state: each call goes to the current canvas's
// transform record, and a host without a current canvas answers false and
// does nothing.
#pragma once

namespace vemo {

// The filter index everywhere: 0 nearest neighbour, 1 bilinear, 2 bicubic.
struct TTransformChoices {
    int transformFilter = 1;
    int meshFilter = 1;
    int anchor = 0; // 0 fix centre, 1 fix diagonal
};

class TransformStripHost {
public:
    virtual ~TransformStripHost() = default;

    virtual bool hasCanvas() const = 0;
    // The remembered choices (saved with the settings).
    virtual TTransformChoices& choices() = 0;

    // Mode 0 (the plain Transform) and its angle in radians, 0..2 pi.
    virtual bool isPlainTransform() const = 0;
    virtual double angle() const = 0;

    virtual void toggleFlip() = 0;
    virtual void setPerspective(bool on) = 0;
    virtual void setAnchorFixCenter(bool on) = 0;
    virtual void setPreviewFilter(int filter) = 0; // under the wait cursor
    // Points per side (one more than the divisions shown).
    virtual void setMeshSize(int columns, int rows) = 0;
    virtual void setMeshSymmetry(bool leftRight, bool upDown) = 0;
    virtual void setMeshLocked(bool on) = 0;
    // Redraws the preview.
    virtual void relayout() = 0;
    // Applies the transform when it has changes, else cancels it.
    virtual void commit() = 0;
    // Puts the captured pixels back and ends the transform.
    virtual void cancel() = 0;
};

} // namespace vemo
