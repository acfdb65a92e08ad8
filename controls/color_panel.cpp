/*
 * Converts between colours and the text a user sees, types or pastes, and paints the panel's
 * swatches and frames. The text functions return no value for input they can't accept, so the
 * caller can keep its colour. The painting functions share one outline routine and take their line
 * width from swatchLineWidth, which keeps edges in step with the interface scale.
 */
#include "controls/color_panel.h"

#include "core/text_convert.h"

#include <algorithm>
#include <cctype>

namespace vemo {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGrey = 0xFF808080u;

// Rings inward from (x, y, w, h); the sides share no pixel, so a blended
// outline is even all round.
void outline(CImage32& image, int x, int y, int w, int h, uint32_t colour, int opacity, int width)
{
    // A 4 by 4 outline of width 2 draws the 4 by 4 ring, then the 2 by 2 one, and stops once the
    // size reaches 0. The inner tests keep a ring one pixel high or wide from blending the same
    // pixels twice.
    for (int i = 0; i < width && w > 0 && h > 0; ++i, ++x, ++y, w -= 2, h -= 2) {
        image.blendRect(x, y, w, 1, colour, opacity);
        if (h > 1)
            image.blendRect(x, y + h - 1, w, 1, colour, opacity);
        if (h > 2) {
            image.blendRect(x, y + 1, 1, h - 2, colour, opacity);
            if (w > 1)
                image.blendRect(x + w - 1, y + 1, 1, h - 2, colour, opacity);
        }
    }
}

int checkerCell(double scale) { return scale < 2.0 ? 8 : scale < 4.0 ? 16 : 32; }

} // namespace

// 0x801A2B3C gives "1A2B3C".
std::string colorCode(uint32_t colour)
{
    std::string code = byteToHex(uint8_t(colour >> 16)) + byteToHex(uint8_t(colour >> 8)) +
                       byteToHex(uint8_t(colour));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return code;
}

// Channel 1 of 0x80102030 with the text "300" gives 0xFF10FF30; "-5" gives 0 for the channel.
std::optional<uint32_t> colorWithChannelText(uint32_t colour, int channel, const std::string& text)
{
    if (channel < 0 || channel > 2)
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        // The cap keeps a long run of digits from overflowing, while the loop still checks the
        // remaining characters.
        value = std::min(value * 10 + (text[i] - '0'), 1000L); // clamped below anyway
    }
    const uint32_t v = uint32_t(std::clamp(negative ? -value : value, 0L, 255L));
    const int shift = 16 - 8 * channel;
    return ((colour & ~(0xFFu << shift)) | (v << shift)) | 0xFF000000u;
}

std::optional<TPastedCode> pastedColorCode(const std::string& text)
{
    if (text.size() != 6 && text.size() != 7)
        return std::nullopt;
    TPastedCode code;
    // "#1a2B3c" leaves "1a2B3c", with the case kept in digits.
    code.digits = text.size() == 7 ? text.substr(1) : text;
    uint32_t value = 0;
    for (char c : code.digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(c))
                                          ? c - '0'
                                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    code.colour = 0xFF000000u | value;
    return code;
}

int swatchLineWidth(double scale) { return scale < 2.0 ? 1 : scale < 4.0 ? 2 : 4; }

void drawSwatchFrame(CImage32& image, uint32_t front, uint32_t back, int size, int swatch,
                     bool selected, double scale)
{
    const int f = swatchLineWidth(scale);
    // The back square goes first because the two overlap: with size 32 and swatch 20 it starts at
    // 12, and the front one covers up to 19.
    const int at = size - swatch;
    image.blendRect(at, at, swatch, swatch, back, 255);
    outline(image, at, at, swatch, swatch, kBlack, 128, f);
    image.fillRect(0, 0, swatch, swatch, front);
    if (selected) {
        outline(image, 0, 0, swatch, swatch, kRed, 255, f);
        // Starts where the first frame ends, which makes the red edge 2 * f wide.
        outline(image, f, f, swatch - 2 * f, swatch - 2 * f, kRed, 255, f);
    } else {
        outline(image, 0, 0, swatch, swatch, kBlack, 128, f);
    }
}

void drawPanelFrame(CImage32& image, int inset, bool selected, double scale)
{
    const int f = swatchLineWidth(scale);
    const int w = image.width - 2 * inset;
    const int h = image.height - 2 * inset;
    image.fillCheckerRect(inset, inset, w, h, 0xFFFFFFFFu, 0xFFE0E0E0u, 2 * checkerCell(scale),
                          inset, inset);
    outline(image, inset, inset, w, h, kGrey, 255, f);
    // Drawn last, so with a small inset the red covers the grey edge.
    if (selected)
        outline(image, 0, 0, image.width, image.height, kRed, 255, 2 * f);
}

void drawPanelFrameDefault(CImage32& image, double scale) { drawPanelFrame(image, 0, false, scale); }

void fillWithBorder(CImage32& image, uint32_t colour, double scale)
{
    image.fill(colour);
    outline(image, 0, 0, image.width, image.height, kBlack, 128, swatchLineWidth(scale));
}

} // namespace vemo
