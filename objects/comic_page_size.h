// The page-size record of a comic page object. The document reader and
// writer keep it as seven attributes (formats/kvp/text_attributes.h); the
// templates and the drawing are in objects/comic_page.h.
#pragma once

namespace vemo {

// The page of a comic page object, in centimetres. A new object holds the
// B4 template below.
struct TComicPageSize {
    double innerWidth = 21.2;  // the inner (basic) frame
    double innerHeight = 30.0;
    double outerWidth = 25.7;  // the trim size
    double outerHeight = 36.4;
    double cutSize = 0.5;      // bleed beyond the trim
    bool open = false;         // a two-page spread, drawn twice side by side
    double openOffset = 0.0;   // how far each page of a spread moves from the centre line

    void setB4Template() { *this = TComicPageSize(); }
};

} // namespace vemo
