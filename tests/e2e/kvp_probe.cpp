// Reads a document file with the engine and prints what the scenarios
// compare: the layer count, the canvas size, and a hash and an inked-pixel
// count of the flattened picture; with a second argument it also writes the
// flattened picture as a PNG there.
//
//   kvp_probe FILE.kvp [FLAT.png]
//   layers 1
//   size 600x400
//   flat 0123456789abcdef inked 1234
//   ink 10 20 110 60
//   layer 0 visible 1 blend 1 opacity 255
// ("ink" is the box of the inked pixels, first and last column and row,
// or "ink none"; one "layer" line per layer, bottom first, with its name
// and whether its pixel grid holds anything on lines of their own)
//
//   kvp_probe --plain BEFORE.kvp AFTER.kvp X Y W H CX CY ANGLE SX SY FLIPPED
//   reference worst 12 over 0 of 41234
// compares AFTER with the plain transform of BEFORE's pixels in the
// rectangle X Y W H (its centre moved to CX CY, turned by ANGLE radians,
// scaled by SX SY) drawn by this probe's own bilinear sampler: the worst
// channel difference and how many pixels differ by more than 16, over the
// pixels away from the edges of the rectangle and of the transformed box. The ink must be black on a
// white canvas, so laying ink over ink multiplies the flattened values.
//
//   kvp_probe --shown FILE.kvp W H CHECKER SHOWN.png
// writes the document as the canvas shows it at W by H screen pixels: the
// flatten with its 3D objects over the document's background colour, or with a transparent
// background over the canvas's checkerboard of CHECKER-pixel squares laid
// from the image's top-left corner on the screen; shrunk by averaging the
// pixels each screen pixel covers, enlarged by repeating them.
//
//   kvp_probe --layer FILE.kvp I LAYER.png
// writes the pixels of layer I (bottom first) over the canvas as a PNG of
// the canvas's size, where the layer's place puts them, transparent where
// it holds nothing.
//
//   kvp_probe --differ W H FUZZ A.rgb B.rgb DIFFERENCE.rgb [RADIUS]
//   differing 12 worst 40
// counts the pixels of two raw 8-bit RGB pictures of W by H that differ:
// a pixel of one that lies more than FUZZ (0..255) outside the range of
// the other's pixels around the same place (RADIUS pixels each way, 1 when
// not given: 3 by 3) in any channel, so a shape drawn one pixel off by the
// screen's rounding is not a difference while anything missing, added or
// recoloured is; RADIUS 0 compares each pixel with its own (the pixels
// within RADIUS of the border are left out). "worst" is the
// farthest any channel lies outside that range. The difference picture
// shows them red over a pale copy of B.
//
//   kvp_probe --make-large OUT.kvp SIDE LAYERS
// writes a SIDE by SIDE document of LAYERS 32-bit layers named paint0,
// paint1, ... whose every tile holds pixels of its own (none is uniform),
// so that opening it takes SIDE x SIDE x 4 bytes a layer.
//
//   kvp_probe --make-grey OUT.kvp SIDE LAYERS
// writes a SIDE by SIDE document of LAYERS 32-bit layers named grey0,
// grey1, ... each one opaque grey in every tile: every tile is stored, as
// a whole tile of its one value.
//
//   kvp_probe --make-halftone OUT.kvp ACTIVE
// writes the halftone scenario's document: 600 by 400 at 72 dpi, a white
// layer under two 8-bit layers of grey 96, the lower one ("dots") over the
// left half under a dot screen of 20 lines, the upper one ("lines") over
// the right half under a line screen; layer ACTIVE (0 the white one) is
// current.
//
//   kvp_probe --make-objects OUT.kvp
// writes the object scenarios' document: 600 by 400 at 72 dpi, a white
// layer under a vector layer (current) holding a black triangle (current
// and selected) and a frame rectangle.
//
//   kvp_probe --objects FILE.kvp
//   object 0 kind 2 rect 0 0 0 0 points 60,60 200,80 120,200
// one line per object of every vector layer, bottom first.
//
//   kvp_probe --make-materials OUT.kvp
// writes the material scenario's document: 600 by 400 at 72 dpi, a white
// layer under a clear raster layer (current) carrying a frame rectangle
// (380, 80)-(560, 320) and over it a picture 80 by 60 centred at (200, 150)
// (current): red, with a blue band along its top.
//
//   kvp_probe --materials FILE.kvp
//   material 1 kind 0 at 200 150 scale 1 1 rot 0 frame 0 0 100 100 points
// one line per material of every layer, bottom first.
//
//   kvp_probe --make-brush OUT.kvb NAME
// writes a brush file of a plain brush named NAME (the store scenarios'
// brushes).
//
//   kvp_probe --make-pen OUT.kvp
// writes the pen-stroke scenario's document: 600 by 400 at 72 dpi, a white
// layer under a pen layer (current) holding two black strokes, each of 11
// samples: 0 along y 100 from x 80 to 260, 1 along y 280 from 320 to 520.
//
//   kvp_probe --pen FILE.kvp
//   stroke 1 selected 0 samples 11 from 320,280 to 520,280
// one line per stroke of every pen layer, bottom first.
//
//   kvp_probe --make-damaged GOOD.kvp DAMAGED.kvp deflate|checksum
//   damaged tile 128 0
// writes the damaged-document scenario's file whole as GOOD.kvp and with one
// tile of its layer 1 damaged as DAMAGED.kvp: 600 by 400 at 72 dpi, the
// white "Paper" under "Sky" (blue rows over the top half, a lighter band
// every 16 rows) under "Ground" (green columns over the bottom quarter).
// The tile is the first that Sky's pixel chunk stores; its zlib stream is
// garbled in its second half (deflate) or only the last byte of its
// Adler-32 is wrong (checksum). Prints the tile's top-left pixel.
//
//   kvp_probe --make-masked-psd OUT.psd [SCALE [disabled]]
// writes the navigator scenario's PSD with the engine's writer: 400 by 300,
// a white layer under a layer holding a black band across (rows 140 to
// 159, columns 40 to 359) whose own mask hides columns 180 to 219; all of
// it SCALE times as large when given (1 to 16); with "disabled" the mask
// is switched off.
//
// A document's layer masks are listed after its layers:
//   mask 1 enabled 1 link 1 target 0
// (target 1 while the mask is what edits paint).
#include "_manga/canvas_settings.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/pen_layer_strokes.h"
#include "brush/brush_info.h"
#include "formats/kvp/brush_file.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/png/apng_writer.h"
#include "formats/psd/psd_writer.h"
#include "objects/vector_list.h"
#include "objects/scene3d.h"
#include "objects/text_info.h"
#include "objects/vector_object.h"
#include "render/layer_compositor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A pen layer opened draws its strokes in steps; the picture is read once
// they are all drawn.
void finishPenRenders(vemo::CMangaDoc& doc)
{
    for (int i = 0; i < doc.layerCount(); ++i) {
        vemo::CMangaLayer& layer = *doc.layerAt(i);
        for (int guard = 0; guard < 100000 && layer.isPenRendering(); ++guard) {
            vemo::TRect rect;
            bool done = false;
            layer.continuePenRender(nullptr, 100, rect, done);
        }
    }
}

struct TFlat {
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    std::unique_ptr<vemo::CImage32> flat;
};

// The document's flattened picture, or null with the reason on stderr.
// As the canvas shows it, the picture takes the document's background and
// the 3D objects, which the plain flatten (the export's) leaves out.
std::unique_ptr<TFlat> readFlat(const char* path, bool asShown = false)
{
    auto f = std::make_unique<TFlat>();
    vemo::TKvpLoadParam param;
    if (!vemo::openKvp(f->doc, QString::fromLocal8Bit(path).toStdWString(), param, nullptr)) {
        std::fprintf(stderr, "kvp_probe: cannot open %s\n", path);
        return nullptr;
    }
    finishPenRenders(f->doc);
    f->flat = std::make_unique<vemo::CImage32>(f->doc.width(), f->doc.height());
    vemo::TRenderOptions options;
    if (asShown) {
        options.setBackground(f->doc);
        options.render3D = 1;
    }
    if (!f->doc.compositor()->flattenToImage(*f->flat, options, nullptr)) {
        std::fprintf(stderr, "kvp_probe: cannot flatten %s\n", path);
        return nullptr;
    }
    return f;
}

double channel(uint32_t p, int b) { return double((p >> (8 * b)) & 0xffu); }

// The plain transform's reference; see the usage above.
int comparePlain(char** argv)
{
    const std::unique_ptr<TFlat> before = readFlat(argv[2]);
    const std::unique_ptr<TFlat> after = readFlat(argv[3]);
    if (!before || !after)
        return 1;
    const vemo::CImage32& b = *before->flat;
    const vemo::CImage32& a = *after->flat;
    const int rx = std::atoi(argv[4]), ry = std::atoi(argv[5]);
    const int rw = std::atoi(argv[6]), rh = std::atoi(argv[7]);
    const double cx = std::atof(argv[8]), cy = std::atof(argv[9]), angle = std::atof(argv[10]);
    const double sx = std::atof(argv[11]), sy = std::atof(argv[12]);
    const bool flipped = std::atoi(argv[13]) != 0;
    if (a.width != b.width || a.height != b.height || rw <= 0 || rh <= 0 || sx == 0.0 ||
        sy == 0.0) {
        std::fprintf(stderr, "kvp_probe: sizes or geometry do not fit\n");
        return 1;
    }
    const auto inRect = [&](int x, int y) { return x >= rx && y >= ry && x < rx + rw && y < ry + rh; };
    const uint32_t white = 0xffffffffu;
    // The before picture with the rectangle erased, then a source texel of
    // the rectangle (white outside it).
    const auto erased = [&](int x, int y) { return inRect(x, y) ? white : b.getPixel(x, y); };
    const auto texel = [&](int u, int v, int c) {
        return u >= 0 && v >= 0 && u < rw && v < rh ? channel(b.getPixel(rx + u, ry + v), c) : 255.0;
    };
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    const double margin = 1.5;
    int worst = 0;
    int64_t over = 0, compared = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double u = (dx * cosA + dy * sinA) / sx + rw / 2.0;
            const double v = (-dx * sinA + dy * cosA) / sy + rh / 2.0;
            if (flipped)
                u = rw - u;
            const bool near = u > -margin && v > -margin && u < rw + margin && v < rh + margin;
            const bool inside = u > margin && v > margin && u < rw - margin && v < rh - margin;
            // The selection's own edge decides how much of its border
            // pixels moves: neither box edge is compared.
            const bool border = inRect(x, y) && (x == rx || x == rx + rw - 1 || y == ry ||
                                                 y == ry + rh - 1);
            if ((near && !inside) || border)
                continue;
            const uint32_t under = erased(x, y);
            const uint32_t got = a.getPixel(x, y);
            int diff = 0;
            for (int c = 0; c < 4; ++c) {
                double want = channel(under, c);
                if (inside) {
                    const double fu = u - 0.5, fv = v - 0.5;
                    const int u0 = int(std::floor(fu)), v0 = int(std::floor(fv));
                    const double tu = fu - u0, tv = fv - v0;
                    const double s = (texel(u0, v0, c) * (1 - tu) + texel(u0 + 1, v0, c) * tu) * (1 - tv) +
                                     (texel(u0, v0 + 1, c) * (1 - tu) + texel(u0 + 1, v0 + 1, c) * tu) * tv;
                    want = want * s / 255.0;
                }
                diff = std::max(diff, int(std::lround(std::fabs(want - channel(got, c)))));
            }
            worst = std::max(worst, diff);
            over += diff > 16;
            ++compared;
        }
    }
    std::printf("reference worst %d over %" PRId64 " of %" PRId64 "\n", worst, over, compared);
    return 0;
}

// The shown picture; see the usage above.
int writeShown(char** argv)
{
    const std::unique_ptr<TFlat> read = readFlat(argv[2], true);
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]), checker = std::atoi(argv[5]);
    if (!read)
        return 1;
    const vemo::CImage32& flat = *read->flat;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || checker <= 0 || flat.width <= 0 ||
        flat.height <= 0) {
        std::fprintf(stderr, "kvp_probe: the shown size does not fit\n");
        return 1;
    }
    vemo::CImage32 shown(w, h);
    const double fx = double(flat.width) / w, fy = double(flat.height) / h;
    for (int y = 0; y < h; ++y) {
        const int sy0 = std::min(flat.height - 1, int(y * fy));
        const int sy1 = std::max(sy0 + 1, std::min(flat.height, int((y + 1) * fy)));
        for (int x = 0; x < w; ++x) {
            const int sx0 = std::min(flat.width - 1, int(x * fx));
            const int sx1 = std::max(sx0 + 1, std::min(flat.width, int((x + 1) * fx)));
            // Colour weighted by coverage, so transparent pixels add none.
            double sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint32_t p = flat.getPixel(sx, sy);
                    const double a = channel(p, 3);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += channel(p, c) * a;
                    sum[3] += a;
                }
            const double n = double(sx1 - sx0) * (sy1 - sy0);
            uint32_t p = 0;
            if (sum[3] > 0) {
                for (int c = 0; c < 3; ++c)
                    p |= uint32_t(std::lround(sum[c] / sum[3])) << (8 * c);
                p |= uint32_t(std::lround(sum[3] / n)) << 24;
            }
            shown.setPixel(x, y, p);
        }
    }
    if (read->doc.isCheckerBackground()) {
        const vemo::CCanvasSettings s;
        const bool dark = read->doc.isCheckerDark();
        (void)shown.flattenOnCheckerOffset(dark ? s.darkCheckerColor1 : s.checkerColor1,
                                           dark ? s.darkCheckerColor2 : s.checkerColor2, checker, 0, 0);
    }
    if (!vemo::savePng(QString::fromLocal8Bit(argv[6]).toStdWString(), shown)) {
        std::fprintf(stderr, "kvp_probe: cannot write %s\n", argv[6]);
        return 1;
    }
    return 0;
}

// One layer's pixels; see the usage above.
int writeLayer(char** argv)
{
    const std::unique_ptr<TFlat> read = readFlat(argv[2]);
    if (!read)
        return 1;
    const vemo::CMangaDoc& doc = read->doc;
    const int index = std::atoi(argv[3]);
    if (index < 0 || index >= doc.layerCount()) {
        std::fprintf(stderr, "kvp_probe: no layer %s in %s\n", argv[3], argv[2]);
        return 1;
    }
    const vemo::CMangaLayer& layer = *doc.layerAt(index);
    vemo::CImage32 picture(doc.width(), doc.height());
    for (int y = 0; y < doc.height(); ++y)
        for (int x = 0; x < doc.width(); ++x)
            picture.setPixel(x, y, layer.grid32.getPixel(x - layer.offsetX(), y - layer.offsetY()));
    if (!vemo::savePng(QString::fromLocal8Bit(argv[4]).toStdWString(), picture)) {
        std::fprintf(stderr, "kvp_probe: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}

// Reads exactly size bytes of a raw file, or false.
bool readRaw(const char* path, std::vector<unsigned char>& bytes, size_t size)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    bytes.assign(size + 1, 0);
    const size_t got = std::fread(bytes.data(), 1, size + 1, f);
    std::fclose(f);
    bytes.resize(size);
    return got == size;
}

// The pixel comparison; see the usage above.
int differ(char** argv)
{
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]), fuzz = std::atoi(argv[4]);
    const int radius = argv[8] ? std::atoi(argv[8]) : 1;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || fuzz < 0 || radius < 0 || radius > 4) {
        std::fprintf(stderr, "kvp_probe: the size or fuzz does not fit\n");
        return 1;
    }
    const size_t size = size_t(w) * size_t(h) * 3;
    std::vector<unsigned char> a, b;
    if (!readRaw(argv[5], a, size) || !readRaw(argv[6], b, size)) {
        std::fprintf(stderr, "kvp_probe: %s or %s is not %dx%d RGB\n", argv[5], argv[6], w, h);
        return 1;
    }
    // How far pixel (x, y) of p lies outside the range of q around it, in
    // its farthest channel; 0 inside.
    const auto outside = [&](const std::vector<unsigned char>& p, const std::vector<unsigned char>& q, int x,
                             int y) {
        int farthest = 0;
        for (int c = 0; c < 3; ++c) {
            int low = 255, high = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const int v = q[(size_t(ny) * w + nx) * 3 + c];
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            const int v = p[(size_t(y) * w + x) * 3 + c];
            farthest = std::max({farthest, low - v, v - high});
        }
        return farthest;
    };
    std::vector<unsigned char> picture(size);
    int64_t differing = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (size_t(y) * w + x) * 3;
            // Within RADIUS of the border a pixel's neighbour across it is
            // not in the pictures, so a placement a pixel off cannot be told
            // from a difference there: the border is left out.
            const bool border = x < radius || y < radius || x >= w - radius || y >= h - radius;
            const int far = border ? 0 : std::max(outside(a, b, x, y), outside(b, a, x, y));
            const bool off = far > fuzz;
            worst = std::max(worst, far);
            differing += off;
            for (int c = 0; c < 3; ++c)
                picture[i + c] = off ? (c == 0 ? 255 : 0) : static_cast<unsigned char>(192 + b[i + c] / 4);
        }
    FILE* f = std::fopen(argv[7], "wb");
    if (!f || std::fwrite(picture.data(), 1, size, f) != size) {
        if (f)
            std::fclose(f);
        std::fprintf(stderr, "kvp_probe: cannot write %s\n", argv[7]);
        return 1;
    }
    std::fclose(f);
    std::printf("differing %" PRId64 " worst %d\n", differing, worst);
    return 0;
}

// The scenario documents: 600 by 400 at 72 dpi over a white layer.
bool startScenarioDoc(vemo::CMangaDoc& doc)
{
    doc.setSize(600, 400);
    doc.setDpi(72);
    doc.addSizedSelection(600, 400);
    int pos = 0;
    vemo::CMangaLayer* paper = doc.addLayer32(pos, false, false);
    if (!paper)
        return false;
    paper->grid32.fill(0xFFFFFFFFu);
    return true;
}

bool saveScenarioDoc(vemo::CMangaDoc& doc, const char* path)
{
    vemo::TKvpSaveParam param;
    if (!vemo::saveKvpFile(doc, QString::fromLocal8Bit(path).toStdWString(), param)) {
        std::fprintf(stderr, "kvp_probe: cannot write %s (%u)\n", path, unsigned(param.errorCode));
        return false;
    }
    return true;
}

bool openScenarioDoc(vemo::CMangaDoc& doc, const char* path)
{
    vemo::TKvpLoadParam param;
    if (!vemo::openKvp(doc, QString::fromLocal8Bit(path).toStdWString(), param, nullptr)) {
        std::fprintf(stderr, "kvp_probe: cannot open %s\n", path);
        return false;
    }
    return true;
}

int makeObjects(const char* path)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    if (!startScenarioDoc(doc))
        return 1;
    int pos = 1;
    vemo::CMangaLayer* layer = doc.addVectorLayer(pos, false);
    if (!layer)
        return 1;
    vemo::CVectorObject* frame = doc.insertVectorObject(layer, 0);
    vemo::CVectorObject* triangle = doc.insertVectorObject(layer, 1);
    if (!frame || !triangle)
        return 1;
    frame->setFrameRect(300, 100, 250, 200, 3);
    triangle->setPolygon({{60, 60}, {200, 80}, {120, 200}}, false, 1.0);
    triangle->props.antialias = false;
    layer->vectorObjects().objects().setActive(1);
    layer->refreshVectorImage();
    doc.setCurrentLayer(doc.layerCount() - 1);
    return saveScenarioDoc(doc, path) ? 0 : 1;
}

// The halftone scenario's document; see the usage above.
int makeHalftone(const char* path, const char* activeText)
{
    const int active = std::atoi(activeText);
    if (active < 0 || active > 2)
        return 2;
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    if (!startScenarioDoc(doc))
        return 1;
    // The left half grey under a dot screen, the right half under a line
    // screen, each a layer of its own.
    const int screens[] = {vemo::kHalftoneCircle, vemo::kHalftoneYLine};
    for (int k = 0; k < 2; ++k) {
        int pos = k + 1;
        vemo::CMangaLayer* layer = doc.addLayer8(pos, false, 0);
        if (!layer)
            return 1;
        layer->setName(k ? L"lines" : L"dots");
        layer->setHalftone(screens[k], 20, true);
        for (int y = 0; y < 400; ++y)
            for (int x = k * 300; x < k * 300 + 300; ++x)
                layer->grid8.setPixel(x, y, 96);
        layer->grid8.compact();
        layer->updateCache(false);
    }
    doc.setCurrentLayer(active);
    return saveScenarioDoc(doc, path) ? 0 : 1;
}

// A square document of 32-bit layers for the limits scenario, each named
// prefix plus its index and filled by fill; see the usage above.
int makeSquareLayers(const char* path, const char* sideText, const char* layersText, const wchar_t* prefix,
                     void (*fill)(vemo::CImageTile32& grid, int side, int k))
{
    const int side = std::atoi(sideText), layers = std::atoi(layersText);
    if (side < 1 || side > 16384 || layers < 1 || layers > 64)
        return 2;
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    doc.setSize(side, side);
    doc.setDpi(72);
    doc.addSizedSelection(side, side);
    for (int k = 0; k < layers; ++k) {
        int pos = k;
        vemo::CMangaLayer* layer = doc.addLayer32(pos, false, false);
        if (!layer)
            return 1;
        layer->setName(prefix + std::to_wstring(k));
        fill(layer->grid32, side, k);
    }
    return saveScenarioDoc(doc, path) ? 0 : 1;
}

int makeLarge(const char* path, const char* sideText, const char* layersText)
{
    // Every tile holds something of its own, so every tile is stored.
    return makeSquareLayers(path, sideText, layersText, L"paint", [](vemo::CImageTile32& grid, int side, int k) {
        uint32_t v = 0x9E3779B9u * uint32_t(k + 1);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; x += 3) {
                v = v * 1664525u + 1013904223u;
                grid.setPixel(x, y, 0xFF000000u | (v >> 8));
            }
    });
}

int makeGrey(const char* path, const char* sideText, const char* layersText)
{
    // One opaque grey in every tile, each stored as a whole tile of its value.
    return makeSquareLayers(path, sideText, layersText, L"grey", [](vemo::CImageTile32& grid, int, int) {
        for (int row = 0; row < grid.rows; ++row)
            for (int col = 0; col < grid.cols; ++col)
                grid.setTileUniform(col, row, 0xFF808080u);
    });
}

int makeDamaged(const char* goodPath, const char* damagedPath, const std::string& kind)
{
    if (kind != "deflate" && kind != "checksum") {
        std::fprintf(stderr, "kvp_probe: no damage named %s\n", kind.c_str());
        return 2;
    }
    {
        vemo::TPartsBundle parts;
        vemo::CMangaDoc doc{&parts};
        if (!startScenarioDoc(doc))
            return 1;
        doc.layerAt(0)->setName(L"Paper");
        int pos = 1;
        vemo::CMangaLayer* sky = doc.addLayer32(pos, false, false);
        pos = 2;
        vemo::CMangaLayer* ground = sky ? doc.addLayer32(pos, false, false) : nullptr;
        if (!ground)
            return 1;
        sky->setName(L"Sky");
        ground->setName(L"Ground");
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 600; ++x)
                sky->grid32.setPixel(x, y, y % 16 < 4 ? 0xFF80A0FFu : 0xFF2040C0u + uint32_t(x % 64));
        for (int y = 300; y < 400; ++y)
            for (int x = 0; x < 600; x += 3)
                ground->grid32.setPixel(x, y, 0xFF30A040u);
        doc.setCurrentLayer(2);
        vemo::TKvpSaveParam param;
        param.zlibTiles = 1; // the damage is done to a zlib stream
        if (!vemo::saveKvpFile(doc, QString::fromLocal8Bit(goodPath).toStdWString(), param)) {
            std::fprintf(stderr, "kvp_probe: cannot write %s\n", goodPath);
            return 1;
        }
    }
    std::FILE* in = std::fopen(goodPath, "rb");
    if (!in)
        return 1;
    std::vector<unsigned char> bytes;
    for (int c; (c = std::fgetc(in)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(in);
    // The chunk header ends in its 64-byte name; the tile block follows it.
    const std::string name("layer1img", 10); // with its terminating zero
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    auto word = [&](size_t i) {
        return uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16
               | uint32_t(bytes[i + 3]) << 24;
    };
    const size_t block = size_t(at - bytes.begin()) + 64;
    if (at == bytes.end() || block + 24 > bytes.size() || word(block) == 0 || word(block + 16) != 0) {
        std::fprintf(stderr, "kvp_probe: no zlib tile in Sky's chunk\n");
        return 1;
    }
    const size_t data = block + 24, n = word(block + 20);
    if (data + n > bytes.size() || n < 8)
        return 1;
    if (kind == "deflate") {
        for (size_t k = n / 2; k < n - 4; ++k)
            bytes[data + k] ^= 0x5A;
    } else {
        bytes[data + n - 1] ^= 0x01;
    }
    std::FILE* out = std::fopen(damagedPath, "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        if (out)
            std::fclose(out);
        return 1;
    }
    if (std::fclose(out) != 0)
        return 1;
    std::printf("damaged tile %u %u\n", unsigned(word(block + 8)) * 128, unsigned(word(block + 12)) * 128);
    return 0;
}

int makeMaskedPsd(const char* path, int k, bool disabled)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    doc.initNew(400 * k, 300 * k, vemo::kLayerType32Bit);
    int pos = 1;
    vemo::CMangaLayer* band = doc.addLayer32(pos, false, false);
    vemo::CMangaLayer* paper = doc.layerAt(0);
    if (!band || !paper || band == paper)
        return 1;
    for (int y = 0; y < 300 * k; ++y)
        for (int x = 0; x < 400 * k; ++x)
            paper->grid32.setPixel(x, y, 0xFFFFFFFFu);
    for (int y = 140 * k; y < 160 * k; ++y)
        for (int x = 40 * k; x < 360 * k; ++x)
            band->grid32.setPixel(x, y, 0xFF000000u);
    vemo::CLayerMask* mask = band->createMask(0);
    if (!mask)
        return 1;
    for (int y = 0; y < 300 * k; ++y)
        for (int x = 180 * k; x < 220 * k; ++x)
            mask->image.setPixel(x, y, 0xFFFF);
    mask->updateMipmap();
    mask->enabled = disabled ? 0 : 1;
    if (!vemo::writePsd(QString::fromLocal8Bit(path).toStdWString(), doc, vemo::TPsdWriteOption(), nullptr,
                        nullptr, nullptr)) {
        std::fprintf(stderr, "kvp_probe: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int makeMaterials(const char* path)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    if (!startScenarioDoc(doc))
        return 1;
    int pos = 1;
    vemo::CMangaLayer* layer = doc.addLayer32(pos, false, false);
    if (!layer)
        return 1;
    vemo::CMaterialList& list = layer->materials();
    vemo::TMaterialPlacement frame;
    frame.setFrameRect(380, 80, 560, 320, 3);
    vemo::CImage32 picture(80, 60);
    picture.fill(0xFFE02020u);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 80; ++x)
            picture.setPixel(x, y, 0xFF2040E0u);
    vemo::TMaterialPlacement placed;
    placed.setTransform(200, 150, 1, 1, 0);
    if (!list.add(frame, true, false) || !list.addImage(picture, placed, false))
        return 1;
    list.render();
    doc.setCurrentLayer(doc.layerCount() - 1);
    return saveScenarioDoc(doc, path) ? 0 : 1;
}

// A plain brush file of a brush named name, for a store scenario's server.
int makeBrush(const char* path, const char* name)
{
    vemo::CBrushInfo brush;
    brush.name = QString::fromUtf8(name).toStdWString();
    return vemo::exportBrushFile(QString::fromUtf8(path).toStdWString(), brush, L"/nonexistent/", L"/nonexistent/")
               ? 0
               : 1;
}

int makePen(const char* path)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    if (!startScenarioDoc(doc))
        return 1;
    int pos = 1;
    vemo::CMangaLayer* layer = doc.addPenLayer(pos, false);
    if (!layer)
        return 1;
    for (int s = 0; s < 2; ++s) {
        vemo::TPenLayerStroke stroke;
        stroke.brush.setRadius(3.0, true);
        stroke.colors.initFromBrush(stroke.brush);
        stroke.colors.foreground = 0xFF000000u;
        for (int i = 0; i <= 10; ++i) {
            vemo::TPenSample p;
            p.set(s ? 320 + 20 * i : 80 + 18 * i, s ? 280 : 100, 1.0, 0.0, 1000 + 10 * i);
            stroke.samples.samplesRef().push_back(p);
        }
        layer->penStrokes().addStroke(stroke.samples, stroke.colors, vemo::TRect(),
                                      vemo::CDirtyGrid(0, 0, 128));
    }
    layer->redrawPenStrokes();
    finishPenRenders(doc);
    doc.setCurrentLayer(doc.layerCount() - 1);
    return saveScenarioDoc(doc, path) ? 0 : 1;
}

int printPen(const char* path)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    if (!openScenarioDoc(doc, path))
        return 1;
    for (int i = 0; i < doc.layerCount(); ++i) {
        const vemo::CMangaLayer& layer = *doc.layerAt(i);
        if (!layer.isPen())
            continue;
        const std::vector<vemo::TPenLayerStroke>& strokes = layer.penStrokes().strokes;
        for (size_t j = 0; j < strokes.size(); ++j) {
            const vemo::CPenStroke& samples = strokes[j].samples;
            const int n = samples.count();
            if (n == 0) {
                std::printf("stroke %zu selected %d samples 0\n", j, int(strokes[j].selected));
                continue;
            }
            std::printf("stroke %zu selected %d samples %d from %g,%g to %g,%g\n", j,
                        int(strokes[j].selected), n, samples.sample(0).x, samples.sample(0).y,
                        samples.sample(n - 1).x, samples.sample(n - 1).y);
        }
    }
    return 0;
}

int printMaterials(const char* path)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    if (!openScenarioDoc(doc, path))
        return 1;
    for (int i = 0; i < doc.layerCount(); ++i) {
        const vemo::CMaterialList& list = doc.layerAt(i)->materials();
        for (int j = 0; j < list.count(); ++j) {
            const vemo::CMaterial& m = *list.items.at(j);
            const vemo::TMaterialPlacement& p = m.placement;
            std::printf("material %d kind %d at %g %g scale %g %g rot %.4f frame %g %g %g %g points", j,
                        m.kind, p.x, p.y, p.mulx, p.muly, p.rot, p.x0, p.y0, p.x1, p.y1);
            for (const vemo::TPointD& q : p.points)
                std::printf(" %g,%g", q.x, q.y);
            std::printf("\n");
        }
    }
    return 0;
}

int printObjects(const char* path)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    if (!openScenarioDoc(doc, path))
        return 1;
    for (int i = 0; i < doc.layerCount(); ++i) {
        const vemo::CMangaLayer* layer = doc.layerAt(i);
        if (!layer->isVector())
            continue;
        const vemo::TPtrArray<vemo::CVectorObject>& objects = layer->vectorObjects().objects();
        for (int j = 0; j < objects.count(); ++j) {
            const vemo::CVectorObject& o = *objects.at(j);
            std::printf("object %d kind %d rect %d %d %d %d points", j, o.kind(), o.rect.x, o.rect.y,
                        o.rect.width, o.rect.height);
            for (const vemo::TPointD& p : o.points)
                std::printf(" %g,%g", p.x, p.y);
            std::printf("\n");
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 14 && std::string(argv[1]) == "--plain")
        return comparePlain(argv);
    if (argc == 7 && std::string(argv[1]) == "--shown")
        return writeShown(argv);
    if (argc == 5 && std::string(argv[1]) == "--layer")
        return writeLayer(argv);
    if ((argc == 8 || argc == 9) && std::string(argv[1]) == "--differ")
        return differ(argv);
    if (argc == 3 && std::string(argv[1]) == "--make-objects")
        return makeObjects(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--make-brush")
        return makeBrush(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "--make-large")
        return makeLarge(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::string(argv[1]) == "--make-grey")
        return makeGrey(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::string(argv[1]) == "--make-halftone")
        return makeHalftone(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--make-pen")
        return makePen(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--pen")
        return printPen(argv[2]);
    if (argc == 5 && std::string(argv[1]) == "--make-damaged")
        return makeDamaged(argv[2], argv[3], argv[4]);
    if ((argc >= 3 && argc <= 5) && std::string(argv[1]) == "--make-masked-psd") {
        const int k = argc >= 4 ? std::atoi(argv[3]) : 1;
        if (k < 1 || k > 16) {
            std::fprintf(stderr, "kvp_probe: the scale is 1 to 16\n");
            return 2;
        }
        const bool disabled = argc == 5 && std::string(argv[4]) == "disabled";
        if (argc == 5 && !disabled) {
            std::fprintf(stderr, "kvp_probe: the last word is \"disabled\" or nothing\n");
            return 2;
        }
        return makeMaskedPsd(argv[2], k, disabled);
    }
    if (argc == 3 && std::string(argv[1]) == "--make-materials")
        return makeMaterials(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--materials")
        return printMaterials(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--objects")
        return printObjects(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvp_probe FILE.kvp [FLAT.png]\n");
        return 2;
    }
    const std::unique_ptr<TFlat> read = readFlat(argv[1]);
    if (!read)
        return 1;
    const vemo::CMangaDoc& doc = read->doc;
    const vemo::CImage32& flat = *read->flat;
    // FNV-1a over the pixels, and how many differ from the top-left one
    // (the background of a fresh canvas).
    uint64_t hash = 1469598103934665603ull;
    int64_t inked = 0;
    int x0 = flat.width, y0 = flat.height, x1 = -1, y1 = -1;
    const uint32_t background = flat.getPixel(0, 0);
    for (int y = 0; y < flat.height; ++y) {
        for (int x = 0; x < flat.width; ++x) {
            const uint32_t p = flat.getPixel(x, y);
            for (int b = 0; b < 4; ++b) {
                hash ^= (p >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
            if (p == background)
                continue;
            ++inked;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    std::printf("layers %d\nsize %dx%d\nflat %016" PRIx64 " inked %" PRId64 "\n", doc.layerCount(),
                doc.width(), doc.height(), hash, inked);
    if (inked)
        std::printf("ink %d %d %d %d\n", x0, y0, x1, y1);
    else
        std::printf("ink none\n");
    for (int i = 0; i < doc.layerCount(); ++i) {
        const vemo::CMangaLayer* layer = doc.layerAt(i);
        std::printf("layer %d visible %d blend %d opacity %d\n", i, layer->isVisible() ? 1 : 0,
                    layer->blendMode(), layer->opacity());
        // Its name on a line of its own (a name may hold spaces).
        std::printf("layername %d %s\n", i, QString::fromStdWString(layer->name()).toUtf8().constData());
        // Whether its pixel grid holds anything: which layer took a stroke.
        std::printf("layercontent %d %d\n", i, layer->hasContent() ? 1 : 0);
        // A text layer's text: its face and size, then each line.
        if (layer->isText()) {
            const vemo::CTextInfo& text = layer->textData().text();
            std::printf("text %d face %s size %g unit %d lines %d at %d %d\n", i,
                        QString::fromStdWString(text.face).toUtf8().constData(), text.size,
                        text.unit, text.lineCount(), layer->textData().x(), layer->textData().y());
            for (int l = 0; l < text.lineCount(); ++l)
                std::printf("textline %d %d %s\n", i, l,
                            QString::fromStdWString(text.line(l)).toUtf8().constData());
        }
        // A 3D layer's scenes: how many objects each holds.
        if (layer->isVector()) {
            const auto& objects = layer->vectorObjects().objects();
            for (int k = 0; k < objects.count(); ++k) {
                const vemo::CVectorObject* o = objects.at(k);
                if (o->kind() == vemo::kVector3D && o->scene)
                    std::printf("scene3d %d objects %d\n", i, o->scene->count());
            }
        }
    }
    for (int i = 0; i < doc.layerCount(); ++i)
        if (const vemo::CMangaLayer* layer = doc.layerAt(i); layer->hasMask())
            std::printf("mask %d enabled %d link %d target %d\n", i, layer->isMaskEnabled() ? 1 : 0,
                        layer->isMaskLinked() ? 1 : 0, layer->isEditingMask() ? 1 : 0);
    if (argc > 2 && !vemo::savePng(QString::fromLocal8Bit(argv[2]).toStdWString(), flat)) {
        std::fprintf(stderr, "kvp_probe: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
