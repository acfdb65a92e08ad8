// What an object asks of the document it belongs to. A vector layer holds its
// objects, so objects sit below the document and reach it only through this
// face, which the document implements (CMangaDoc).
#pragma once

#include <cstdint>

namespace vemo {

// The gaps of a comic frame division: millimetres, or pixels when unit is 1.
// The defaults are those of a document's fresh grid settings.
struct TFrameDivision {
    int32_t x = 2;
    int32_t y = 6;
    int32_t unit = 0;
};

class CObjectHost {
public:
    virtual int hostWidth() const = 0;  // canvas size in pixels
    virtual int hostHeight() const = 0;
    virtual int hostDpi() const = 0;    // the document resolution
    virtual TFrameDivision hostFrameDivision() const = 0;
    // The 3D snap mode is on: a 3D picture dims its other objects.
    virtual bool hostIs3DSnap() const = 0;

protected:
    ~CObjectHost() = default;
};

} // namespace vemo
