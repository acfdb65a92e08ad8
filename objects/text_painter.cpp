#include "objects/text_painter.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "image/image32.h"
#include "objects/text_info.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace vemo {

static_assert(sizeof(wchar_t) == 4, "lines hold one code point per wchar_t");

namespace {

constexpr double kMaxTextMetric = 5000.0;
// Pen positions past this are beyond every image a text may make; a line
// that long stops there (its measure still exceeds every budget).
constexpr int64_t kMaxLineExtent = int64_t(1) << 28;

// A size or spacing of the text in whole pixels: truncated, within
// -5000 .. 5000, `invalid` for a value that is not a number.
int textPixels(const CTextInfo& text, double value, int dpi, int invalid)
{
    const double px = text.toPixels(value, dpi);
    if (!std::isfinite(px))
        return invalid;
    return int(std::clamp(px, -kMaxTextMetric, kMaxTextMetric));
}

QString codePointText(char32_t c)
{
    const uint u = uint(c);
    return QString::fromUcs4(&u, 1);
}

// How a family's cell (ascent plus descent) relates to its em size, and
// where its baseline lies in the cell; read at a large size so that the
// metrics' rounding hardly counts.
struct TCellShape {
    double cellPerEm = 1.0;
    double ascentShare = 0.8;
};

TCellShape cellShapeOf(QFont font)
{
    constexpr int kProbe = 1024;
    font.setPixelSize(kProbe);
    const QFontMetricsF m(font);
    const double a = m.ascent(), d = m.descent();
    TCellShape s;
    if (a > 0.0 && d >= 0.0 && std::isfinite(a + d)) {
        s.cellPerEm = (a + d) / kProbe;
        s.ascentShare = a / (a + d);
    }
    return s;
}

// Code points that stand upright in vertical writing, as ranges; the
// exceptions inside them lie on their side (brackets, dashes, waves and the
// long-vowel mark take their vertical shape by turning with the line).
struct TRange {
    char32_t first, last;
};
constexpr TRange kUpright[] = {
    {0x1100, 0x11FF},   {0x2E80, 0x2FFF},   {0x3000, 0x303F},   {0x3040, 0x30FF},
    {0x3100, 0x312F},   {0x3130, 0x318F},   {0x3190, 0x31FF},   {0x3200, 0x33FF},
    {0x3400, 0x4DBF},   {0x4DC0, 0x4DFF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7FF},   {0xF900, 0xFAFF},   {0xFE10, 0xFE1F},
    {0xFE30, 0xFE4F},   {0xFE50, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE7},
    {0x1F200, 0x1F2FF}, {0x20000, 0x3FFFF},
};
constexpr TRange kSideways[] = {
    {0x3008, 0x3011}, {0x3014, 0x301C}, {0x3030, 0x3030}, {0x30A0, 0x30A0},
    {0x30FC, 0x30FC}, {0xFF08, 0xFF09}, {0xFF0D, 0xFF0D}, {0xFF1C, 0xFF1E},
    {0xFF3B, 0xFF3B}, {0xFF3D, 0xFF3D}, {0xFF3F, 0xFF3F}, {0xFF5B, 0xFF60},
    {0xFFE3, 0xFFE3},
};

template <size_t N>
bool inRanges(const TRange (&ranges)[N], char32_t c)
{
    for (const TRange& r : ranges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

// One code point of a line: a wchar_t, or a surrogate pair a UTF-16
// source left in two of them.
char32_t nextCodePoint(const std::wstring& s, size_t& i)
{
    const char32_t c = char32_t(s[i++]);
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size()) {
        const char32_t lo = char32_t(s[i]);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        }
    }
    return c;
}

// Draws one character with its cell's top-left corner at (x, y); an
// upright character of a vertical face is turned anticlockwise about the
// centre of its square cell, so that the clockwise turn of the finished line
// sets it upright.
void paintGlyph(QPainter& p, const QString& s, int x, int y, int height, int baseline,
                bool upright, double advance)
{
    if (!upright) {
        p.drawText(QPointF(x, y + baseline), s);
        return;
    }
    p.save();
    p.translate(x + height / 2.0, y + height / 2.0);
    p.rotate(-90.0);
    p.drawText(QPointF(-advance / 2.0, -height / 2.0 + baseline), s);
    p.restore();
}

// Glyph images are kept up to this many pixels before cropping; larger
// characters are drawn directly.
constexpr int64_t kMaxGlyphImagePixels = int64_t(1) << 20;

} // namespace

bool textFontsAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool isVerticalFace(const std::wstring& face)
{
    return !face.empty() && face[0] == L'@';
}

std::wstring faceFamily(const std::wstring& face)
{
    return isVerticalFace(face) ? face.substr(1) : face;
}

bool isUprightInVertical(char32_t c)
{
    return inRanges(kUpright, c) && !inRanges(kSideways, c);
}

// The font selected by begin, its metrics, and the device whose state begin
// saved.
struct CTextPainter::TActive {
    QFont font;
    QFontMetricsF metrics;
    int baseline = 0;
    bool vertical = false;
    QPainter* device = nullptr;

    TActive(const QFont& f, int base, bool vert) : font(f), metrics(f), baseline(base), vertical(vert)
    {
    }
};

// A character's drawing cropped to its ink, and where it lies from the
// cell's top-left corner; a null image for a character without ink.
struct CTextPainter::TGlyphCache {
    struct TGlyph {
        QImage image;
        QPoint offset;
    };
    QString key; // font, colour and antialiasing the images were made with
    std::unordered_map<char32_t, TGlyph> glyphs;
};

CTextPainter::CTextPainter()
{
    setDefaults();
}

CTextPainter::~CTextPainter() = default;

void CTextPainter::setDefaults()
{
    m_fontSource = kFaceFont;
    m_face = L"MS UI Gothic";
    m_charset = kShiftJisCharset;
    m_bold = m_italic = m_underline = m_strikeOut = false;
    m_antialias = false;
    m_color = 0xFF000000u;
    m_height = 10;
    m_spacing = 0;
}

int CTextPainter::setFromTextInfo(const CTextInfo& text, int dpi)
{
    setDefaults();
    setFace(text.face, text.charset);
    m_bold = text.bold;
    m_italic = text.italic;
    m_strikeOut = text.strikeOut;
    m_underline = text.underline;
    m_antialias = text.antialias;
    setHeight(textPixels(text, text.size, dpi, 1));
    setSpacing(textPixels(text, text.charSpacing, dpi, 0));
    return textPixels(text, text.lineSpacing, dpi, 0);
}

QFont CTextPainter::font() const
{
    if (!textFontsAvailable())
        return QFont();
    QFont f;
    switch (m_fontSource) {
    case kGeneralFont:
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        break;
    case kApplicationFont:
        f = QGuiApplication::font();
        break;
    default: {
        // An empty face keeps the application's family at the asked height,
        // so that a text without a face still follows its own size.
        const std::wstring family = faceFamily(m_face);
        if (!family.empty())
            f.setFamily(QString::fromStdWString(family));
        break;
    }
    }
    f.setBold(m_bold);
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    f.setStrikeOut(m_strikeOut);
    f.setKerning(false);
    f.setStyleStrategy(m_antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    const TCellShape shape = cellShapeOf(f);
    f.setPixelSize(std::max(1, int(std::lround(m_height / shape.cellPerEm))));
    return f;
}

bool CTextPainter::begin(QPainter* device)
{
    end(nullptr);
    if (!textFontsAvailable())
        return false;
    // Memory that runs out here or between begin and end (drawText) gives
    // the device its state back at once: the next begin would otherwise
    // restore a painter that is gone by then.
    try {
        return selectFont(device);
    } catch (...) {
        end(device);
        throw;
    }
}

bool CTextPainter::selectFont(QPainter* device)
{
    const QFont f = font();
    const TCellShape shape = cellShapeOf(f);
    const int baseline = int(std::lround(m_height * shape.ascentShare));
    m_active.reset(new TActive(f, baseline, m_fontSource == kFaceFont && isVerticalFace(m_face)));
    const QString key = f.key() + QStringLiteral("/%1/%2/%3/%4")
                                      .arg(m_color | 0xFF000000u)
                                      .arg(int(m_antialias))
                                      .arg(m_height)
                                      .arg(int(m_active->vertical));
    if (!m_glyphs)
        m_glyphs.reset(new TGlyphCache);
    if (m_glyphs->key != key) {
        m_glyphs->glyphs.clear();
        m_glyphs->key = key;
    }
    if (device && device->isActive()) {
        device->save();
        m_active->device = device;
        device->setFont(f);
        device->setPen(QColor(QRgb(m_color | 0xFF000000u)));
        device->setBackgroundMode(Qt::TransparentMode);
        device->setRenderHint(QPainter::TextAntialiasing, m_antialias);
        device->setRenderHint(QPainter::Antialiasing, m_antialias);
    }
    return true;
}

void CTextPainter::end(QPainter* device)
{
    if (!m_active)
        return;
    // The device begin saved is the one given back, whichever is passed.
    (void)device;
    QPainter* saved = m_active->device;
    if (saved && saved->isActive())
        saved->restore();
    m_active.reset();
}

void CTextPainter::drawChar(QPainter* device, char32_t c, int x, int y, TRect& out, bool draw)
{
    out.clear();
    if (!m_active)
        return;
    const QString s = codePointText(c);
    const bool upright = m_active->vertical && isUprightInVertical(c);
    const double advance = m_active->metrics.horizontalAdvance(s);
    const int cellAdvance =
        upright ? m_height : (std::isfinite(advance) && advance > 0.0 ? int(std::lround(advance)) : 0);
    out.set(x, y, cellAdvance, m_height);
    if (!draw || !device || !device->isActive())
        return;
    // Large glyphs are filled as outlines on every draw; a character drawn
    // once is kept as an image and composited after that.
    if (m_glyphs && device->transform().isIdentity()) {
        auto it = m_glyphs->glyphs.find(c);
        if (it == m_glyphs->glyphs.end()) {
            const int pad = m_height / 2 + 2;
            const int64_t w = int64_t(cellAdvance) + 2 * pad, h = int64_t(m_height) + 2 * pad;
            if (w * h <= kMaxGlyphImagePixels) {
                QImage picture(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
                picture.fill(0);
                QPainter q;
                if (!picture.isNull() && q.begin(&picture)) {
                    q.setFont(m_active->font);
                    q.setPen(QColor(QRgb(m_color | 0xFF000000u)));
                    q.setRenderHint(QPainter::TextAntialiasing, m_antialias);
                    q.setRenderHint(QPainter::Antialiasing, m_antialias);
                    paintGlyph(q, s, pad, pad, m_height, m_active->baseline, upright, advance);
                    q.end();
                    int x0 = int(w), y0 = int(h), x1 = -1, y1 = -1;
                    for (int py = 0; py < int(h); ++py) {
                        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(py));
                        for (int px = 0; px < int(w); ++px)
                            if (qAlpha(row[px])) {
                                x0 = std::min(x0, px);
                                x1 = std::max(x1, px);
                                y0 = std::min(y0, py);
                                y1 = std::max(y1, py);
                            }
                    }
                    TGlyphCache::TGlyph g;
                    if (x1 >= 0) {
                        g.image = picture.copy(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
                        g.offset = QPoint(x0 - pad, y0 - pad);
                    }
                    it = m_glyphs->glyphs.emplace(c, std::move(g)).first;
                }
            }
        }
        if (it != m_glyphs->glyphs.end()) {
            if (!it->second.image.isNull())
                device->drawImage(QPoint(x + it->second.offset.x(), y + it->second.offset.y()),
                                  it->second.image);
            return;
        }
    }
    paintGlyph(*device, s, x, y, m_height, m_active->baseline, upright, advance);
}

bool CTextPainter::drawText(QPainter* device, const std::wstring& text, int x, int y, TRect& out,
                            bool draw)
{
    out.clear();
    if (!begin(device))
        return false;
    if (text.empty()) {
        out.set(x, y, 1, m_height);
        end(device);
        return true;
    }
    int64_t pen = x;
    try {
        for (size_t i = 0; i < text.size();) {
            const char32_t c = nextCodePoint(text, i);
            TRect r;
            drawChar(device, c, int(pen), y, r, draw);
            const int64_t e = int64_t(m_spacing) + r.width;
            // A negative spacing moves the next character back but never
            // shrinks this one's rectangle.
            if (m_spacing >= 0)
                r.width = int(e);
            out.unite(r);
            pen += e;
            if (pen > kMaxLineExtent || pen < -kMaxLineExtent)
                break;
        }
    } catch (...) {
        end(device);
        throw;
    }
    end(device);
    return true;
}

bool CTextPainter::drawTextOnImage(QImage& image, const std::wstring& text, int x, int y,
                                   TRect& out, bool draw)
{
    out.clear();
    if (!draw)
        return drawText(nullptr, text, x, y, out, false);
    if (!textFontsAvailable() || image.isNull())
        return false;
    QPainter p;
    if (!p.begin(&image))
        return false;
    const bool ok = drawText(&p, text, x, y, out, true);
    p.end();
    return ok;
}

bool CTextPainter::drawTextOnImage32(CImage32& image, const std::wstring& text, int x, int y,
                                     TRect& out, bool draw)
{
    if (!drawText(nullptr, text, x, y, out, false))
        return false;
    if (!draw)
        return true;
    const int64_t w = int64_t(out.width) + (m_italic ? m_height / 2 : 0), h = out.height;
    if (w <= 0 || h <= 0)
        return true;
    if (w > kMaxImageSide || h > kMaxImageSide)
        return false;
    CImage32 line;
    if (!line.resize(int(w), int(h)))
        return false;
    line.fill(0);
    {
        // Black on transparent: the alpha is the glyph coverage.
        QImage view(reinterpret_cast<uchar*>(line.data), int(w), int(h), int(w) * 4,
                    QImage::Format_ARGB32_Premultiplied);
        QPainter p;
        if (!p.begin(&view))
            return false;
        const uint32_t keep = m_color;
        m_color = 0xFF000000u;
        TRect drawn;
        const bool ok = drawText(&p, text, 0, 0, drawn, true);
        m_color = keep;
        p.end();
        if (!ok)
            return false;
    }
    const uint32_t rgb = m_color & 0x00FFFFFFu;
    uint32_t* px = line.data;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        const uint32_t a = px[i] >> 24;
        px[i] = a ? (rgb | (a << 24)) : 0u;
    }
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    param.opacity = 255;
    (void)image.blitImage(param, out.x, out.y, line);
    return true;
}

bool CTextPainter::drawTextToImage(CImage32& image, const std::wstring& text)
{
    TRect r;
    if (!drawText(nullptr, text, 0, 0, r, false))
        return false;
    const int w = std::max(1, r.width), h = std::max(1, r.height);
    if (w > kMaxImageSide || h > kMaxImageSide)
        return false;
    CImage32 picture;
    if (!picture.resize(w, h))
        return false;
    picture.fill(0xFFFFFFFFu);
    {
        // Opaque pixels read the same in the premultiplied format.
        QImage view(reinterpret_cast<uchar*>(picture.data), w, h, w * 4,
                    QImage::Format_ARGB32_Premultiplied);
        QPainter p;
        if (!p.begin(&view))
            return false;
        TRect drawn;
        const bool ok = drawText(&p, text, 0, 0, drawn, true);
        p.end();
        if (!ok)
            return false;
    }
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i)
        picture.data[i] |= 0xFF000000u;
    return image.copyFrom(picture) && image.width == w && image.height == h;
}

} // namespace vemo
