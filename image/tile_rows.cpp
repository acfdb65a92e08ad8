#include "image/tile_rows.h"

namespace vemo {

bool fromImage(CImageTile<CImage32, 128>& im, const CImage32& src)
{
    if (!im.resize(src.width, src.height))
        return false;
    // Every tile is absent with fill value 0, so the loaded rows are zeros and
    // or-ing the source in copies it; blank segments then stay absent.
    TBlendParam32 p;
    p.op = kBlendOr;
    uint32_t* row = im.getLine(0, 0);
    for (int y = 0; y < src.height; ++y) {
        if (!im.readLine(row, 0, y, src.width))
            continue;
        blendSpanColor32To32(p, src.getLine(0, y), 0, row, 0, src.width);
        im.writeLine(row, 0, y, src.width);
    }
    return true;
}

} // namespace vemo
