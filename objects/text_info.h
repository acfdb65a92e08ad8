// The description of a piece of text: its lines, face and style, size and
// spacings, alignment, colour, rotation and up to two coloured edges. A text
// layer holds one with its position; a text object of a vector layer holds
// one and is rebuilt from it.
//
// The text is never kept as outlines: each time it changes it is rasterised
// at the document's resolution by renderTo (32-bit: colour, antialiasing,
// edges, rotation) or renderTo1 (1-bit: the bare glyphs), through the text
// painter (objects/text_painter.h). The lines are laid out top to bottom,
// each as wide as its characters' advances plus the character spacing, with
// the line spacing between them, and aligned across the widest line.
//
// Budget: every image a rasteriser makes keeps within kMaxTextImageSide on
// a side and kMaxTextImagePixels in area; a text that needs more is refused
// (the rasteriser returns false) instead of being cut or silently replaced.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vemo {

class CImage1;
class CImage32;

// Limits of the images text rasterising makes (the work image with its edge
// margins, and the turned image of a rotated text).
constexpr int kMaxTextImageSide = 16384;
constexpr int64_t kMaxTextImagePixels = int64_t(1) << 25;
// Each edge width counts at most this many pixels; edge widths come from
// files.
constexpr int kMaxRenderedEdgeWidth = 512;

class CTextInfo {
public:
    std::wstring face;        // font face ("font")
    int charset = 0;          // character set, set together with the face
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;
    bool vertical = false;    // written in columns ("column")
    int unit = 0;             // 0 points at the document resolution, 1 pixels
    double size = 10.0;       // character cell height in the unit ("cs")
    double charSpacing = 0.0; // extra advance after every character ("cm")
    double lineSpacing = 0.0; // extra distance between lines ("lm")
    int align = 0;            // 0 start, 1 centre, 2 end
    bool antialias = true;
    uint32_t color = 0xFF000000u;
    double rotation = 0.0;    // radians ("rotRad")
    uint32_t edgeColor[2] = {0xFFFFFFFFu, 0xFF000000u}; // inner, outer
    int edgeWidth[2] = {0, 0}; // pixels; 0 = no such edge
    std::vector<std::wstring> lines;

    void setFace(const std::wstring& f, int cs)
    {
        face = f;
        charset = cs;
    }
    void swapEdges()
    {
        std::swap(edgeColor[0], edgeColor[1]);
        std::swap(edgeWidth[0], edgeWidth[1]);
    }
    int lineCount() const { return int(lines.size()); }
    // A copy of line i; empty outside the lines.
    std::wstring line(int i) const
    {
        return i >= 0 && i < lineCount() ? lines[size_t(i)] : std::wstring();
    }
    std::wstring firstLine() const { return line(0); }
    void addLine(const std::wstring& s) { lines.push_back(s); }
    // A size or spacing in pixels at dpi: points / 72 x dpi, or the value in
    // pixel units; at most 5000.
    double toPixels(double value, int dpi) const
    {
        const double px = unit == 0 ? value / 72.0 * dpi : value;
        return px > 5000.0 ? 5000.0 : px;
    }

    // ---- Rasterising (text_info.cpp). Both need the Qt GUI application
    // (fonts); without it, or past the budget, they return false with the
    // target unchanged. Out of memory after the budget check they return
    // false and the target may hold anything.

    // The target becomes the text's 32-bit image: the glyph coverage as the
    // alpha of the text colour (whose own alpha is not used), the edges
    // (outer edge first, then inner edge, then the glyphs, each source-over)
    // with a margin of both edge widths on every side, turned clockwise for
    // vertical text, then rotated by `rotation` radians (anticlockwise on
    // screen for a positive angle) into its bounding box. A text without
    // lines gives a transparent image 3 + 2 margins high.
    [[nodiscard]] bool renderTo(CImage32& target, int dpi) const;
    // The target becomes the 1-bit image of the bare glyphs, without
    // antialiasing, margin, colour or rotation; turned for vertical text.
    [[nodiscard]] bool renderTo1(CImage1& target, int dpi) const;
};

// Installs renderTo and renderTo1 as the rasteriser of text objects
// (setTextRasterizer). Called once at start-up.
void installTextRasterizer();

} // namespace vemo
