// The histograms of the levels dialog: counted once from the current layer,
// plotted as a picture whenever the input range changes.
#pragma once

#include "filter/layer_histogram.h"

#include <QtGui/QImage>

namespace vemo {

class CMangaDoc;

// Combined, red, green, blue.
struct TLayerHistograms {
    THistogram combined{};
    THistogram red{};
    THistogram green{};
    THistogram blue{};
    // 32 for colour layers and folders, 8 for 8-bit layers, 0 for a kind
    // without a histogram (nothing counted).
    int depth = 0;
};

// Counts the document's current layer: 32- and 64-bit layers into all four
// arrays, a folder from its contents composed on transparency, an 8-bit
// layer into the combined array. False (all zero) when there is no current
// layer of those kinds or the folder cannot be composed.
bool updateHistogramWidget(CMangaDoc& document, TLayerHistograms& histograms);

// The plot of the counted histograms at width by height with the input
// range low..high: the three channels over each other for colour, the
// combined bars for 8 bits (on dark grey when dark, else white). A null
// image for depth 0 or an empty size.
QImage renderHistogramImage(const TLayerHistograms& histograms, int width, int height, int low,
                            int high, bool dark);

} // namespace vemo
