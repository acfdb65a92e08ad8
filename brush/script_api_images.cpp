// The bs_img32_ functions: the 32 image slots of a script brush, kept by the
// engine across strokes, and the blits between them and into the stroke's
// output. Slot indices run 0..31; -1 names the target layer as a source
// (32-bit targets, plain copies only) and the stroke output as a
// destination. Colours keep their alpha here.
#include "brush/brush_script.h"
#include "brush/script_api.h"

#include "brush/stroke_engine.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"

namespace vemo {

namespace {

// Gives null for a state without an engine and for an index outside the slots, and the callers
// turn that into a call without effect. The special index -1 is not known here; blit handles it
// itself.
CImageTile32* slotOf(lua_State* lua, int i)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e || i < 0 || i >= TScriptResources::kImageSlots)
        return nullptr;
    return &e->scriptResources().images[i];
}

// Limits a side to 0..kMaxImageSide, so a script cannot ask for a negative size or an unbounded
// one: -5 becomes 0.
int clampSide(int v)
{
    return v < 0 ? 0 : (v > TScriptResources::kMaxImageSide ? TScriptResources::kMaxImageSide : v);
}

// Arguments are slot, width, height. When the resize fails the slot is released, so later calls
// find an empty image and not a half-made one.
int bsImgResize(lua_State* lua)
{
    const TScriptArgs a(lua, 3);
    if (CImageTile32* img = slotOf(lua, a.integer(0)))
        if (!img->resize(clampSide(a.integer(1)), clampSide(a.integer(2))))
            img->releaseAll();
    return 0;
}

// An invalid slot reports 1 instead of 0, so a script that divides by the width gets a finite
// result. A valid slot reports its real width.
int bsImgWidth(lua_State* lua)
{
    const CImageTile32* img = slotOf(lua, TScriptArgs(lua, 1).integer(0));
    lua_pushnumber(lua, img ? img->width : 1);
    return 1;
}

int bsImgHeight(lua_State* lua)
{
    const CImageTile32* img = slotOf(lua, TScriptArgs(lua, 1).integer(0));
    lua_pushnumber(lua, img ? img->height : 1);
    return 1;
}

int bsImgCopy(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    CImageTile32* dst = slotOf(lua, a.integer(0));
    const CImageTile32* src = slotOf(lua, a.integer(1));
    // A slot copied onto itself keeps its pixels.
    if (dst && src && dst != src)
        *dst = *src;
    return 0;
}

// Arguments are slot, x, y, width, height. The kept part is copied into a new image, which then
// replaces the slot's image.
int bsImgCrop(lua_State* lua)
{
    const TScriptArgs a(lua, 5);
    CImageTile32* img = slotOf(lua, a.integer(0));
    if (!img)
        return 0;
    const int w = a.integer(3), h = a.integer(4);
    // Only the size is compared: a crop to the image's present width and height returns here
    // whatever x and y are.
    if (w == img->width && h == img->height)
        return 0;
    TRect r;
    // The result can be smaller than asked for: on an image 100 wide, x = 80 with width 50 keeps
    // 20 columns.
    r.setIntersection(TRect(a.integer(1), a.integer(2), w, h), TRect(0, 0, img->width, img->height));
    CImageTile32 cropped;
    // If nothing of the rectangle lies on the image, or the new image cannot be sized, cropped
    // stays empty and the slot ends up empty too.
    if (!r.isNull() && cropped.resize(r.width, r.height)) {
        TBlendParam32 p;
        p.op = kBlendCopy;
        (void)blendTile32ToTile32(p, cropped, 0, 0, *img, r.x, r.y, r.width, r.height);
    }
    *img = std::move(cropped);
    return 0;
}

int bsImgClear(lua_State* lua)
{
    if (CImageTile32* img = slotOf(lua, TScriptArgs(lua, 1).integer(0)))
        img->clear();
    return 0;
}

// Replaces every pixel, alpha included, whereas bsImgFillNormal lays the colour over what is
// there.
int bsImgFillCopy(lua_State* lua)
{
    const TScriptArgs a(lua, 5);
    if (CImageTile32* img = slotOf(lua, a.integer(0)))
        img->fill(a.colour(1));
    return 0;
}

// Clips the rectangle to the image before filling; one that lies wholly outside changes nothing.
void fillSlotRect(CImageTile32& img, TBlendOp op, uint32_t colour, int x, int y, int w, int h)
{
    TRect r;
    r.setIntersection(TRect(x, y, w, h), TRect(0, 0, img.width, img.height));
    if (r.isNull())
        return;
    TBlendParam32 p;
    p.op = op;
    p.color = colour;
    (void)fillRectWith(img, p, r.x, r.y, r.width, r.height);
}

int bsImgFillNormal(lua_State* lua)
{
    const TScriptArgs a(lua, 5);
    if (CImageTile32* img = slotOf(lua, a.integer(0)))
        fillSlotRect(*img, kBlendNormalOver, a.colour(1), 0, 0, img->width, img->height);
    return 0;
}

// Arguments are slot, x, y, width, height, r, g, b, a, which is why the colour starts at index 5.
// The copy and normal forms differ only in op.
int fillRectForm(lua_State* lua, TBlendOp op)
{
    const TScriptArgs a(lua, 9);
    if (CImageTile32* img = slotOf(lua, a.integer(0)))
        fillSlotRect(*img, op, a.colour(5), a.integer(1), a.integer(2), a.integer(3),
                     a.integer(4));
    return 0;
}

int bsImgFillRectCopy(lua_State* lua) { return fillRectForm(lua, kBlendCopy); }
int bsImgFillRectNormal(lua_State* lua) { return fillRectForm(lua, kBlendNormalOver); }

// Arguments are slot, x, y, r, g, b, a. Positions outside the image are dropped before the tile
// lookup, which needs a valid column and row.
int pixelSetForm(lua_State* lua, bool blend)
{
    const TScriptArgs a(lua, 7);
    CImageTile32* img = slotOf(lua, a.integer(0));
    const int x = a.integer(1), y = a.integer(2);
    if (!img || x < 0 || y < 0 || x >= img->width || y >= img->height)
        return 0;
    const uint32_t colour = a.colour(3);
    // Tiles are 128 pixels on a side, so the shift by 7 finds the tile: x = 127 lies in column 0
    // and x = 300 in column 2.
    const int col = x >> 7, row = y >> 7;
    // A uniform tile that already holds the colour stays uniform.
    if (!img->tile(col, row) && img->fillValue(col, row) == colour)
        return 0;
    if (blend)
        img->blendPixel(x, y, colour, 255);
    else
        img->setPixel(x, y, colour);
    return 0;
}

int bsImgPixelSetCopy(lua_State* lua) { return pixelSetForm(lua, false); }
int bsImgPixelSetNormal(lua_State* lua) { return pixelSetForm(lua, true); }

// Arguments are destination, x, y, source, x, y, width, height. A slot as destination is written
// directly and marks nothing dirty; destination -1 follows the draw mode and target depth.
int blit(lua_State* lua, bool normal)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return 0;
    const TScriptArgs a(lua, 8);
    const int dstIndex = a.integer(0), dx = a.integer(1), dy = a.integer(2);
    const int srcIndex = a.integer(3), sx = a.integer(4), sy = a.integer(5);
    const int w = a.integer(6), h = a.integer(7);
    // The layer may be the source of plain copies only, so the blending form starts at slot 0.
    const int lowestSource = normal ? 0 : -1;
    if (dstIndex < -1 || dstIndex >= TScriptResources::kImageSlots || srcIndex < lowestSource
        || srcIndex >= TScriptResources::kImageSlots)
        return 0;
    const TStrokeTarget& t = e->target();
    // Stays null when the layer is asked for but the target is not 32-bit. A blit into a slot then
    // ends early, and one into the output draws nothing but still marks its rectangle.
    const CImageTile32* src = nullptr;
    if (srcIndex >= 0)
        src = &e->scriptResources().images[srcIndex];
    else if (t.mode == kTarget32)
        src = t.target32;
    TBlendParam32 p;
    p.op = normal ? kBlendNormalOver : kBlendCopy;
    if (dstIndex >= 0) {
        CImageTile32& dst = e->scriptResources().images[dstIndex];
        if (!src)
            return 0;
        // The region blends read and write different images.
        const CImageTile32 copy = src == &dst ? *src : CImageTile32();
        (void)blendTile32ToTile32(p, dst, dx, dy, src == &dst ? copy : *src, sx, sy, w, h);
        return 0;
    }
    const int mode = e->scriptResources().drawMode;
    CStrokeBuffers* buffers = t.buffers;
    // Added in 64 bits because dx and dy can be any 32-bit value. Unlike the single pixel of
    // bsPixelSet, a negative origin is accepted here, since part of the region may still reach the
    // canvas.
    const int64_t cx = int64_t(dx) + e->layerOffsetX(), cy = int64_t(dy) + e->layerOffsetY();
    const bool canvasFits = cx >= INT32_MIN && cx <= INT32_MAX && cy >= INT32_MIN && cy <= INT32_MAX;
    // Blits into the output skip a selection they could not respect.
    if (src && !t.selection) {
        if (t.mode == kTarget32 && mode == 0 && buffers && canvasFits) {
            (void)blendTile32ToTile32(p, buffers->color32, int(cx), int(cy), *src, sx, sy, w, h);
        } else if (t.mode == kTarget32 && mode == 2 && t.target32) {
            // When the layer is its own source, the pixels are read from a copy; with overlapping
            // regions the blit would otherwise read pixels it has just written.
            const CImageTile32 copy = src == t.target32 ? *src : CImageTile32();
            (void)blendTile32ToTile32(p, *t.target32, dx, dy, src == t.target32 ? copy : *src,
                                      sx, sy, w, h);
        } else if (t.mode == kTarget8 && (mode == 0 || mode == 2) && t.target8) {
            TBlendParam8 p8;
            p8.op = kBlendNormalOver;
            if (normal)
                (void)blendTile32ToTile8(p8, *t.target8, dx, dy, *src, sx, sy, w, h);
            else
                (void)copyTile32ToTile8(*t.target8, dx, dy, *src, sx, sy, w, h);
        } else if (mode == 1 && buffers && canvasFits
                   && (t.mode == kTarget32 || (t.mode == kTarget8 && !normal))) {
            // The coverage buffer holds one channel, so the 32-bit source goes through the same
            // conversions as for an 8-bit layer, but at canvas positions.
            TBlendParam8 p8;
            p8.op = kBlendNormalOver;
            if (normal)
                (void)blendTile32ToTile8(p8, buffers->coverage8, int(cx), int(cy), *src, sx, sy, w,
                                         h);
            else
                (void)copyTile32ToTile8(buffers->coverage8, int(cx), int(cy), *src, sx, sy, w, h);
        }
    }
    // Marked in layer pixels and at the size asked for, also when a selection or a missing source
    // kept the blit from drawing.
    e->markScriptRect(TRect(dx, dy, w, h));
    return 0;
}

int bsImgBltCopy(lua_State* lua) { return blit(lua, false); }
int bsImgBltNormal(lua_State* lua) { return blit(lua, true); }

} // namespace

const TScriptFunction kScriptImageFunctions[] = {
    {"bs_img32_resize", &bsImgResize},
    {"bs_img32_width", &bsImgWidth},
    {"bs_img32_height", &bsImgHeight},
    {"bs_img32_copy", &bsImgCopy},
    {"bs_img32_crop", &bsImgCrop},
    {"bs_img32_clear", &bsImgClear},
    {"bs_img32_fill_copy", &bsImgFillCopy},
    {"bs_img32_fill_normal", &bsImgFillNormal},
    {"bs_img32_fill_rect_copy", &bsImgFillRectCopy},
    {"bs_img32_fill_rect_normal", &bsImgFillRectNormal},
    {"bs_img32_pixel_set_copy", &bsImgPixelSetCopy},
    {"bs_img32_pixel_set_normal", &bsImgPixelSetNormal},
    {"bs_img32_blt_copy", &bsImgBltCopy},
    {"bs_img32_blt_normal", &bsImgBltNormal},
};
// Follows the table's length, so adding a row is enough to have it counted.
const int kScriptImageCount = int(sizeof(kScriptImageFunctions) / sizeof(kScriptImageFunctions[0]));

} // namespace vemo
