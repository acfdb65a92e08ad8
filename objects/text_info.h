// The description of a piece of text: its lines, face and style, size and
// spacings, alignment, colour, rotation and up to two coloured edges. A text
// layer holds one with its position; a text object of a vector layer holds
// one and is rebuilt from it.
//
// This is the model alone. Rasterising it (into a 32-bit or a 1-bit image at
// the document resolution) belongs to the text painter, which is not part of
// the program yet.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vemo {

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
};

} // namespace vemo
