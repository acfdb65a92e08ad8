/*
 * Turns swatch list files into opaque ARGB colours with names and writes such lists back. Reading
 * goes from the whole file in memory through a bounds-checked big-endian reader into raw entries,
 * and only then are the entries converted from their own colour space to RGB. Results join the
 * caller's palette in one step at the end, so a failed read leaves it as it was. Writing always
 * stores plain RGB, once as a section without names and once more with them.
 */
#include "formats/palette/aco_swatches.h"

#include "core/replacing_file.h"
#include "formats/palette/palette_file_bytes.h"

#include <algorithm>
#include <cmath>

#include <QtCore/QString>

namespace vemo {

namespace {

constexpr int kAcoRgb = 0;
constexpr int kAcoHsb = 1;
constexpr int kAcoCmyk = 2;
constexpr int kAcoLab = 7;
constexpr int kAcoGrey = 8;

uint32_t acoSwatchesPackRgb(double r, double g, double b)
{
    // The negated test also catches NaN, which fails every comparison, so it becomes 0 and never
    // reaches the integer cast. Other values round to nearest: 0.5 gives floor(128.0) = 128.
    auto byte = [](double v) {
        if (!(v >= 0.0))
            return 0u;
        return uint32_t(std::min(255.0, std::floor(v * 255.0 + 0.5)));
    };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

uint32_t hsbToRgb(double h, double s, double v)
{
    // The hue becomes a sector number plus a fraction f within it. With h = 120, s = 1 and v = 1,
    // i is 2, f is 0, p and t are 0, and the result is pure green.
    h = std::fmod(h, 360.0) / 60.0;
    const int i = std::clamp(int(std::floor(h)), 0, 5);
    const double f = h - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return acoSwatchesPackRgb(v, t, p);
    case 1: return acoSwatchesPackRgb(q, v, p);
    case 2: return acoSwatchesPackRgb(p, v, t);
    case 3: return acoSwatchesPackRgb(p, q, v);
    case 4: return acoSwatchesPackRgb(t, p, v);
    default: return acoSwatchesPackRgb(v, p, q);
    }
}

double srgbGamma(double c)
{
    // Lab reaches colours outside sRGB, so each channel is clipped here before the curve is
    // applied.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// CIE Lab under D50, the white swatch files use, to sRGB through the
// Bradford-adapted matrix.
uint32_t labToRgb(double l, double a, double b)
{
    const double fy = (l + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    auto finv = [](double f) {
        const double f3 = f * f * f;
        // The cube and the straight line meet at 216/24389, so there is no jump. The test on l > 8
        // below is the same limit for Y, since ((8 + 16) / 116)^3 is 216/24389 too.
        return f3 > 216.0 / 24389.0 ? f3 : (116.0 * f - 16.0) / (24389.0 / 27.0);
    };
    const double X = 0.96422 * finv(fx);
    const double Y = l > 8.0 ? fy * fy * fy : l / (24389.0 / 27.0);
    const double Z = 0.82521 * finv(fz);
    const double r = 3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z;
    const double g = -0.9787684 * X + 1.9161415 * Y + 0.0334540 * Z;
    const double bl = 0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z;
    return acoSwatchesPackRgb(srgbGamma(r), srgbGamma(g), srgbGamma(bl));
}

class CReader {
public:
    CReader(const uint8_t* data, size_t n) : m_data(data), m_n(n) {}
    bool u16(uint16_t& v)
    {
        // m_pos never passes m_n, so the unsigned subtraction cannot wrap. A failed read leaves
        // the position where it was.
        if (m_n - m_pos < 2)
            return false;
        v = uint16_t(m_data[m_pos] << 8 | m_data[m_pos + 1]);
        m_pos += 2;
        return true;
    }
    bool u32(uint32_t& v)
    {
        uint16_t hi = 0, lo = 0;
        if (!u16(hi) || !u16(lo))
            return false;
        v = uint32_t(hi) << 16 | lo;
        return true;
    }
    size_t left() const { return m_n - m_pos; }
    bool atEnd() const { return m_pos == m_n; }

private:
    const uint8_t* m_data;
    size_t m_n;
    size_t m_pos = 0;
};

struct TRawEntry {
    // v[0] is the colour space, v[1] to v[4] its components, whose meaning depends on that space.
    uint16_t v[5];
    std::wstring name;
};

// One section after its version: count entries, with names in version 2.
bool readSection(CReader& in, bool named, std::vector<TRawEntry>& out)
{
    uint16_t count = 0;
    if (!in.u16(count))
        return false;
    // Each entry takes at least 10 bytes (14 with a name), so the count
    // cannot promise more than the bytes hold.
    if (size_t(count) * (named ? 14 : 10) > in.left())
        return false;
    out.clear();
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        TRawEntry e;
        for (uint16_t& v : e.v)
            if (!in.u16(v))
                return false;
        if (named) {
            uint32_t length = 0;
            // The length counts 16-bit units, not bytes. Checking it against the remaining bytes
            // first keeps a huge length from growing the string.
            if (!in.u32(length) || size_t(length) * 2 > in.left())
                return false;
            std::u16string text;
            for (uint32_t k = 0; k < length; ++k) {
                uint16_t c = 0;
                if (!in.u16(c))
                    return false;
                text.push_back(char16_t(c));
            }
            // The stored length includes the terminating zero, which must not end up in the name.
            while (!text.empty() && text.back() == 0)
                text.pop_back();
            e.name = QString::fromUtf16(text.data(), int(text.size())).toStdWString();
        }
        out.push_back(std::move(e));
    }
    return true;
}

void acoSwatchesPut16(std::string& out, uint32_t v)
{
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

} // namespace

uint32_t acoColorToRgb(int space, uint16_t w, uint16_t x, uint16_t y, uint16_t z, bool* known)
{
    if (known)
        *known = true;
    switch (space) {
    case kAcoRgb: return 0xFF000000u | uint32_t(w >> 8) << 16 | uint32_t(x >> 8) << 8 | uint32_t(y >> 8);
    // Hue is divided by 65536, so the largest stored value stays just below 360 degrees;
    // saturation and brightness use 65535 so that they can reach 1.
    case kAcoHsb: return hsbToRgb(w * 360.0 / 65536.0, x / 65535.0, y / 65535.0);
    case kAcoCmyk: {
        // Ink is stored inverted: 65535 means none and 0 means full. Four times 65535 therefore
        // gives white, and z = 0 gives black whatever the others hold.
        const double c = 1.0 - w / 65535.0, m = 1.0 - x / 65535.0, ye = 1.0 - y / 65535.0,
                     k = 1.0 - z / 65535.0;
        return acoSwatchesPackRgb((1 - c) * (1 - k), (1 - m) * (1 - k), (1 - ye) * (1 - k));
    }
    case kAcoLab:
        // Lightness is in hundredths, capped at 100. The other two are signed hundredths, so
        // 0xFF9C reads as -100 and gives -1.0.
        return labToRgb(std::min(w, uint16_t(10000)) / 100.0, int16_t(x) / 100.0, int16_t(y) / 100.0);
    case kAcoGrey: {
        // Grey runs from 0 (white) to 10000 (black). 5000 / 39.0625 is 128, giving level 127;
        // 10000 gives 256, which the cap brings to 255.
        const int v = std::min(255, int(w / 39.0625));
        const uint32_t g = uint32_t(255 - v);
        return 0xFF000000u | g << 16 | g << 8 | g;
    }
    default:
        if (known)
            *known = false;
        return 0xFF000000u;
    }
}

bool parseAco(const uint8_t* data, size_t n, TSwatchList& palette)
{
    CReader in(data, n);
    uint16_t version = 0;
    if (!in.u16(version) || (version != 1 && version != 2))
        return false;
    std::vector<TRawEntry> raw;
    if (!readSection(in, version == 2, raw))
        return false;
    // Four bytes are the least a further section needs: its version and its count.
    if (version == 1 && in.left() >= 4) {
        // A version 2 section with names may follow; when it does not read,
        // the colours of the first are what the file holds.
        CReader rest = in;
        uint16_t next = 0;
        std::vector<TRawEntry> named;
        if (rest.u16(next) && next == 2 && readSection(rest, true, named))
            raw.swap(named);
    }
    TSwatchList read;
    for (const TRawEntry& e : raw) {
        bool known = false;
        const uint32_t c = acoColorToRgb(e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], &known);
        // Entries in an unknown colour space are dropped without failing the read, so the palette
        // may gain fewer colours than the count says, or none.
        if (known)
            read.push_back(TSwatchEntry{c, e.name.empty() ? std::wstring(L"NONAME") : e.name});
    }
    palette.insert(palette.end(), read.begin(), read.end());
    return true;
}

bool importAco(const std::wstring& path, TSwatchList& palette)
{
    std::string bytes;
    if (readResourceFile(path, kMaxAcoFileBytes, bytes) != kResourceReadOk)
        return false;
    return parseAco(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), palette);
}

bool acoBytes(const TSwatchList& palette, std::string& out)
{
    out.clear();
    // The count is written in 16 bits, so the limit must not exceed 65535. On refusal out is left
    // empty.
    if (palette.size() > kMaxAcoEntries)
        return false;
    for (int version = 1; version <= 2; ++version) {
        acoSwatchesPut16(out, uint32_t(version));
        acoSwatchesPut16(out, uint32_t(palette.size()));
        for (const TSwatchEntry& e : palette) {
            acoSwatchesPut16(out, 0);
            // The byte goes into the high half, which is the half acoColorToRgb takes back: 0x80
            // is stored as 0x8000 and read as 0x80. Alpha is not stored.
            acoSwatchesPut16(out, ((e.color >> 16) & 0xFF) * 256);
            acoSwatchesPut16(out, ((e.color >> 8) & 0xFF) * 256);
            acoSwatchesPut16(out, (e.color & 0xFF) * 256);
            acoSwatchesPut16(out, 0);
            if (version == 2) {
                const std::u16string name = QString::fromStdWString(e.name).left(0xFFFF).toStdU16String();
                // The count includes the closing zero: "Red" is written with length 4. A name cut
                // to 65535 units gives 65536, which is why the high word is not always 0.
                const uint32_t length = uint32_t(name.size()) + 1;
                acoSwatchesPut16(out, length >> 16);
                acoSwatchesPut16(out, length & 0xFFFF);
                for (char16_t c : name)
                    acoSwatchesPut16(out, uint32_t(c));
                acoSwatchesPut16(out, 0);
            }
        }
    }
    return true;
}

bool exportAco(const std::wstring& path, const TSwatchList& palette)
{
    std::string bytes;
    // A palette that acoBytes refuses never gets as far as replacing the file.
    return acoBytes(palette, bytes) && replaceFileWith(path, bytes.data(), bytes.size());
}

} // namespace vemo
