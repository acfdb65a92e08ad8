/*
 * Draws a scrolled list of font names, each in its own face, and a text preview next to the
 * pointer; a separate function frames a colour swatch. The view holds pointers to the caller's
 * lists, a scroll offset and a pointer position, and a change to these shows at the next render.
 * Scroll range, row lookup and drawing share one row height, so the hovered row matches the framed
 * one.
 */
#include "controls/font_picker_view.h"

#include "core/ui_utils.h"
#include "draw/lines.h"
#include "image/ui_paint.h"
#include "objects/text_painter.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>

namespace vemo {

namespace {

constexpr uint32_t kPickerAccent = 0xFF3399FFu;

// The first two parts of the text split at line breaks, empty parts kept.
void pickerPreviewLines(const std::wstring& text, std::wstring& first, std::wstring& second)
{
    // "a\n\nb" gives "a" and an empty second line, and the third part is dropped.
    const QStringList parts = QString::fromStdWString(text).split(QLatin1Char('\n'));
    first = parts.size() > 0 ? parts[0].toStdWString() : std::wstring();
    second = parts.size() > 1 ? parts[1].toStdWString() : std::wstring();
}

} // namespace

void drawTextColorSwatch(CImage32& image, const uint32_t* colour)
{
    if (colour)
        image.fill(*colour);
    const int w = std::max(2, image.width);
    const int h = std::max(2, image.height);
    (void)drawLine(image, 0, 0, w - 1, 0, 0xFFFF0000u, 255);
    (void)drawLine(image, 0, h - 1, w - 1, h - 1, 0xFFFF0000u, 255);
    (void)drawLine(image, 0, 1, 0, h - 2, 0xFFFF0000u, 255);
    (void)drawLine(image, w - 1, 1, w - 1, h - 2, 0xFFFF0000u, 255);
}

// At least 1, because rowAt divides by it.
int CFontPickerView::rowHeight() { return std::max(1, scaleUi(28)); }

const wchar_t* CFontPickerView::sampleText() { return L"Hello, World! 12345"; }

void CFontPickerView::setFaces(const std::vector<std::wstring>* names,
                               const std::vector<int>* charsets)
{
    // The character sets may be null, and render then passes 0. When given, they need an entry for
    // each name, as both are read at the same index.
    m_names = names;
    m_charsets = charsets;
}

void CFontPickerView::resize(int width, int height)
{
    (void)m_image.resize(std::max(1, width), std::max(1, height));
}

int CFontPickerView::scrollMaximum() const
{
    // Ten rows of 28 in an image 100 high give 180.
    return std::max(0, rowHeight() * faceCount() - m_image.height);
}

// Negative y is caught first, since integer division rounds toward zero and could place it in row
// 0.
int CFontPickerView::rowAt(int y) const { return y < 0 ? -1 : (y + m_scroll) / rowHeight(); }

int CFontPickerView::hoveredFace() const
{
    if (m_pointerX < 0 || m_pointerY < 0)
        return -1;
    const int row = rowAt(m_pointerY);
    return row < faceCount() ? row : -1;
}

void CFontPickerView::render(const std::wstring& editorText)
{
    m_image.fill(0xFFFFFFFFu);
    const int w = m_image.width;
    const int h = rowHeight();
    const int hovered = hoveredFace();
    for (int i = 0; i < faceCount(); ++i) {
        const int y = i * h - m_scroll;
        if (y + h <= 0 || y >= m_image.height)
            continue;
        CTextPainter painter;
        painter.setHeight(int(h * 0.85));
        painter.setFace((*m_names)[size_t(i)], m_charsets ? (*m_charsets)[size_t(i)] : 0);
        CImage32 row;
        if (painter.drawTextToImage(row, (*m_names)[size_t(i)]))
            (void)m_image.paste(4, y, row);
        // The tint is blended after the name is pasted, so it darkens the text along with the
        // paper.
        if (i % 2 == 1)
            (void)m_image.blendRect(0, y, w, h, 0xFF000000u, 12);
        if (i == hovered) {
            drawRectOutline(m_image, 0, y, w, h, kPickerAccent, 255);
            drawRectOutline(m_image, 1, y + 1, w - 2, h - 2, kPickerAccent, 255);
        }
    }
    // The preview comes after the loop so that it lies over the rows.
    if (hovered < 0)
        return;
    std::wstring first, second;
    pickerPreviewLines(editorText, first, second);
    const int m = scaleUi(3);
    const int bx = m_pointerX - m + 20;
    const auto preview = [&](const std::wstring& text, int atY) {
        CTextPainter painter;
        painter.setHeight(int(h * 1.2));
        painter.setFace((*m_names)[size_t(hovered)],
                        m_charsets ? (*m_charsets)[size_t(hovered)] : 0);
        CImage32 image;
        // Returning 0 for a failed drawing puts the second line at the pointer's own height.
        if (!painter.drawTextToImage(image, text))
            return 0;
        (void)m_image.blendRect(bx - m, atY - m, image.width + 2 * m, image.height + 2 * m,
                                0xFF000000u, 64);
        (void)m_image.paste(bx, atY, image);
        return image.height;
    };
    const int firstHeight = preview(first.empty() ? std::wstring(sampleText()) : first, m_pointerY);
    if (!second.empty())
        (void)preview(second, m_pointerY + firstHeight + firstHeight / 4);
}

} // namespace vemo
