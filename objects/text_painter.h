// The small text-drawing class behind text layers, text objects and the
// labels of the interface: a font from a face, a pixel cell height and
// style flags, a string drawn character by character with an extra advance
// after each, and the rectangle the text covers.
//
// Fonts are Qt's (QFont and its metrics, FreeType underneath); the device a
// painter draws on is a QPainter open on an image, or none to measure only.
// The model is that of a cell-based text API:
//   - the cell height is the font's ascent plus descent: the font's em size
//     is chosen so that the cell is `height` pixels, and the baseline lies
//     at the ascent's share of the cell;
//   - every code point is one character (a surrogate pair or any character
//     beyond the basic plane is one glyph), advanced by its whole-pixel
//     advance plus the spacing; there is no kerning between characters;
//   - a face name starting with "@" is the vertical form of the family after
//     it: characters that stand upright in vertical writing (ideographs,
//     kana, hangul, full-width forms) get a square cell of the cell height
//     and are drawn turned 90 degrees anticlockwise in it, so that they
//     stand upright once the finished line is turned clockwise; all other
//     characters are drawn as in the plain family.
// A face that is not installed is replaced by the font system's nearest
// match; an empty face takes the application's default family. A character
// drawn once is kept as an image while the font and colour stay, so that a
// large glyph is not filled from its outline again for every occurrence.
//
// Fonts need the Qt GUI application object: without one nothing can be
// measured or drawn and the drawing members return false.
//
// Threads: the GUI thread. A painter is never shared.
#pragma once

#include "core/rect.h"

#include <cstdint>
#include <memory>
#include <string>

class QImage;
class QPainter;
class QFont;

namespace vemo {

class CImage32;
class CTextInfo;

// The character-set code of Japanese faces, kept with face names for the
// documents; the fonts themselves do not use it.
constexpr int kShiftJisCharset = 128;

// Whether the font system can be used: a Qt GUI application exists.
bool textFontsAvailable();

// Whether the face names the vertical form of a family ("@Family").
bool isVerticalFace(const std::wstring& face);
// The family a face name stands for: the name without its leading "@".
std::wstring faceFamily(const std::wstring& face);
// Whether the code point stands upright in vertical writing: CJK ideographs
// and symbols, kana, bopomofo, hangul, Yi, full-width forms, except the
// brackets, dashes and long-vowel marks that lie on their side there.
bool isUprightInVertical(char32_t c);

class CTextPainter {
public:
    // Font sources: the font system's general font, the application font,
    // or a font made from the face.
    enum TFontSource : int { kGeneralFont = 0, kApplicationFont = 1, kFaceFont = 2 };

    // setDefaults.
    CTextPainter();
    ~CTextPainter();
    CTextPainter(const CTextPainter&) = delete;
    CTextPainter& operator=(const CTextPainter&) = delete;

    // Face "MS UI Gothic" with kShiftJisCharset, no style flags, no
    // antialiasing, height 10, spacing 0, colour opaque black, font source
    // kFaceFont.
    void setDefaults();

    void setBold(bool on) { m_bold = on; }
    void setItalic(bool on) { m_italic = on; }
    void setUnderline(bool on) { m_underline = on; }
    void setStrikeOut(bool on) { m_strikeOut = on; }
    void setAntialias(bool on) { m_antialias = on; }
    void setColor(uint32_t argb) { m_color = argb; }
    void setFace(const std::wstring& face, int charset)
    {
        m_face = face;
        m_charset = charset;
    }
    // Cell height in pixels; below 1 reads as 1.
    void setHeight(int pixels) { m_height = pixels < 1 ? 1 : pixels; }
    // Extra advance after each character, in pixels; may be negative.
    void setSpacing(int pixels) { m_spacing = pixels; }
    // A TFontSource; any other value reads as kFaceFont.
    void setFontSource(int source) { m_fontSource = source; }

    // Defaults, then the text's face, style flags and antialiasing; height
    // and spacing are the text's size and character spacing in pixels at
    // dpi, truncated (a size below 1 pixel becomes 1, a value that is not a
    // number 0, everything within -5000 .. 5000). Returns the text's line
    // spacing in pixels the same way. The colour stays opaque black.
    int setFromTextInfo(const CTextInfo& text, int dpi);

    int height() const { return m_height; }
    int spacing() const { return m_spacing; }
    uint32_t color() const { return m_color; }
    bool isItalic() const { return m_italic; }
    bool isAntialias() const { return m_antialias; }
    const std::wstring& face() const { return m_face; }
    int charset() const { return m_charset; }
    int fontSource() const { return m_fontSource; }

    // The Qt font begin selects for the current settings (the default font
    // when fonts cannot be used).
    QFont font() const;

    // Makes the font of the current settings and, on a device, selects it
    // with the painter's colour (no background is drawn), keeping the
    // device's own state for end. False when fonts cannot be used (nothing
    // is selected then). Every drawing member pairs begin and end itself.
    bool begin(QPainter* device);
    // Gives the device begin was handed its state back (whichever device is
    // passed here) and drops the font.
    void end(QPainter* device);

    // One character between begin and end: out becomes (x, y, advance, cell
    // height); with draw set (and a device) the character is drawn with its
    // cell's top-left corner at (x, y). Outside begin and end, out is empty.
    void drawChar(QPainter* device, char32_t c, int x, int y, TRect& out, bool draw);

    // Measures (draw false) or draws the string with its first cell at
    // (x, y); out becomes the union of the characters' rectangles, each
    // widened to advance plus spacing when the spacing is 0 or more (a
    // negative spacing moves later characters left without shrinking any
    // rectangle). An empty string gives (x, y, 1, cell height). False, out
    // empty, when fonts cannot be used.
    bool drawText(QPainter* device, const std::wstring& text, int x, int y, TRect& out, bool draw);

    // drawText straight into a Qt image (its own pixels, whatever its
    // format). False when fonts cannot be used or the image cannot be
    // painted on.
    bool drawTextOnImage(QImage& image, const std::wstring& text, int x, int y, TRect& out,
                         bool draw);

    // Measures into out at (x, y); with draw set, composites the text in the
    // painter's colour (its RGB; the alpha comes from the glyph coverage)
    // source-over onto the image at (out.x, out.y), on a line image of
    // out.width (plus half the cell height when italic) by out.height.
    // False when fonts cannot be used or memory for the line image cannot be
    // had.
    bool drawTextOnImage32(CImage32& image, const std::wstring& text, int x, int y, TRect& out,
                           bool draw);

    // The image becomes an opaque image of exactly the measured text: the
    // painter's colour on white. False (image unchanged) when fonts cannot
    // be used or the image cannot be sized.
    bool drawTextToImage(CImage32& image, const std::wstring& text);

private:
    // begin past its checks.
    bool selectFont(QPainter* device);
    struct TActive;
    struct TGlyphCache;

    int m_fontSource = kFaceFont;
    std::wstring m_face;
    int m_charset = kShiftJisCharset;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    bool m_antialias = false;
    uint32_t m_color = 0xFF000000u;
    int m_height = 10;
    int m_spacing = 0;
    // The font and its metrics between begin and end.
    std::unique_ptr<TActive> m_active;
    // Images of the characters drawn so far with the current font and
    // colour: large glyphs are otherwise filled as outlines each time.
    std::unique_ptr<TGlyphCache> m_glyphs;
};

} // namespace vemo
