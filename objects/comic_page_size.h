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

    // The page templates; each overwrites all seven fields, so choosing one
    // also ends a spread.
    void setB4Template() { *this = TComicPageSize(); }
    void setB4Template2() { setPage(21.2, 30.0, 25.7, 36.4); } // the same values as the default
    void setA4Template() { setPage(18.0, 26.8, 21.0, 29.7); }
    void setA5Template() { setPage(12.5, 18.0, 14.8, 21.0); }
    void setB5Template() { setPage(14.9, 21.9, 18.2, 25.7); }

private:
    void setPage(double innerW, double innerH, double outerW, double outerH)
    {
        innerWidth = innerW;
        innerHeight = innerH;
        outerWidth = outerW;
        outerHeight = outerH;
        cutSize = 0.5;
        open = false;
        openOffset = 0.0;
    }
};

} // namespace vemo
