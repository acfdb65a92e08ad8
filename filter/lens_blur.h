// The lens blur: every pixel of a 32-bit tile image inside the filter
// region becomes a power mean of the colours in a disc around it, so that
// with an exponent above 1 bright colours outweigh dark ones and
// highlights spread into round spots.
//
// The work is incremental. prepare takes copies of the image (the source,
// only read) and of the region, and a result image in which every tile
// exists; the caller then advances the blur by steps, each bounded by a
// time budget in milliseconds but doing at least one row (render) or 16
// rows (apply, on the parallel-for), until done or until the progress
// callback refused (cancelled; a later step carries on from the row where
// it stopped). apply's workers take bands of 16 rows and ask the
// callback only where the throttle would let a report through, so no row
// past a refusal is written. The caller reads the result image and takes
// it into the layer.
//
// One pixel: over the disc of radius r (spans of half width
// floor(sqrt(r^2 - dy^2)) for dy = -r..r) with p the exponent, the mean
// alpha MA = sum(A) / n; 0 (transparent black) when MA is 0; otherwise each
// channel is (sum(A C^p) / sum(A))^(1/p) and alpha is MA, each truncated.
// The root is taken so that a power that came back a hair below a whole
// number does not lose 1: a disc of one colour gives that colour back.
// Reads outside the image repeat the border pixel. With a mask, m = 0 or a
// position outside the mask keeps the pixel, m = 255 takes the blurred
// value, and between them each channel mixes as
// v = S (255 - m) + B m + 1, (v + (v >> 8)) >> 8.
//
// A negative radius counts as 0. An exponent that is not a positive finite
// number blurs nothing: prepare leaves the state done with the result a
// copy of the target.
#pragma once

#include "filter/filter_scope.h"
#include "image/image32.h"
#include "image/tile_image.h"

#include <vector>

namespace vemo {

// The running sums of one span of the disc: a ring of its n pixels' terms.
// The blur itself slides each span sum once per source row and width and
// shares it between the rows that use it, with the same additions in the
// same order; these accumulators remain the definition it must match.
struct TSpanAccumulator {
    std::vector<double> alpha, red, green, blue; // A and A C^p per pixel
    int n = 0;
    int position = 0; // ring index of the oldest entry
    double sumA = 0, sumR = 0, sumG = 0, sumB = 0;

    void init(const CImageTile32& source, int x, int y, int length, double p);
    void push(uint32_t pixel, double p);
};

// The disc of one radius as horizontal spans (offsets from the centre).
struct TDiscSpans {
    struct TSpan {
        int x0, x1, y;
    };
    std::vector<TSpan> spans;
    std::vector<TSpanAccumulator> accumulators;
    int pixelCount = 0; // of the disc, from build

    void build(int radius);
    // Fresh sums for the disc centred at (x, y); the pixel count.
    int init(const CImageTile32& source, int x, int y, double p);
    // The disc moved one pixel right, to the centre (x, y).
    void slide(const CImageTile32& source, int x, int y, double p);
    void sums(double& a, double& r, double& g, double& b) const;
    void clear() { accumulators.clear(); }
};

// The blurred value of a disc from its four totals and pixel count.
uint32_t lensBlurValue(double sumA, double sumR, double sumG, double sumB, int count, double p);

struct TLensBlur {
    TFilterScope scope;
    CImageTile32 source;
    CImageTile32 result;
    int radius = 1;
    double exponent = 2.0;
    int nextRow = 0;
    int workX = 0, workY = 0, workWidth = 0, workHeight = 0;
    bool done = true;
    bool cancelled = false;

    // False when the copies could not be made: the state is then done and
    // the result is empty, so nothing must be taken from it.
    bool prepare(const TFilterScope& regionScope, const CImageTile32& target, int discRadius,
                 double power);
    // One step on the calling thread, row by row.
    void render(int budgetMs);
    // One step through the parallel-for, rows pulled by its workers; the
    // same result as render.
    void apply(int budgetMs);
    // Frees the tiles of both images; the flags stay.
    void cancel();
    void clear();

    // Rows done of the work height, 0..100.
    double percentDone() const;
};

} // namespace vemo
