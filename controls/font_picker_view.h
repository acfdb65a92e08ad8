// The logic of the text dialog's small pictures: the colour swatch (the
// bound colour in a red frame) and the font picker's list of faces, each
// face's name drawn in that face, with a preview of the text's first two
// lines in the hovered face following the pointer. Drawn into images; the
// widgets paint them and hand over plain positions.
//
// Threads: the GUI thread (fonts).
#pragma once

#include "canvas/image_view.h"

#include <string>
#include <vector>

namespace vemo {

// The swatch picture: image filled with the colour (when one is bound) in a
// one-pixel opaque red frame. A side below 2 reads as 2.
void drawTextColorSwatch(CImage32& image, const uint32_t* colour);

class CFontPickerView {
public:
    static int rowHeight();
    // The text shown when the first line is empty.
    static const wchar_t* sampleText();

    // The faces to list (names and, at the same index, character sets); not
    // owned, they must outlive the view.
    void setFaces(const std::vector<std::wstring>* names, const std::vector<int>* charsets);
    int faceCount() const { return m_names ? int(m_names->size()) : 0; }

    // The list image's size.
    void resize(int width, int height);
    void setScroll(int offset) { m_scroll = offset; }
    int scroll() const { return m_scroll; }
    // The scroll range for the faces: maximum row height x faces - the
    // image height, at least 0.
    int scrollMaximum() const;

    // -1 above the list; else the row under y, which may lie past the last
    // face (callers check it against faceCount).
    int rowAt(int y) const;
    // The face row under the pointer, -1 when none (no pointer, or below the
    // last face).
    int hoveredFace() const;
    void setPointer(int x, int y)
    {
        m_pointerX = x;
        m_pointerY = y;
    }
    void clearPointer() { m_pointerX = m_pointerY = -1; }

    // Draws the visible rows (odd rows slightly darker, the hovered row
    // framed in the accent colour) and, over a hovered face, the preview of
    // the editor text's first two lines in that face.
    void render(const std::wstring& editorText);

    const CImageView& image() const { return m_image; }

private:
    CImageView m_image;
    const std::vector<std::wstring>* m_names = nullptr;
    const std::vector<int>* m_charsets = nullptr;
    int m_scroll = 0;
    int m_pointerX = -1;
    int m_pointerY = -1;
};

} // namespace vemo
