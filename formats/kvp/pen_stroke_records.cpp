/*
 * Converts pen strokes to and from XML, keeping a rounded plain record and an exact one for each.
 * Writing emits brush, colours and samples first, then the exact copy. Reading follows the same
 * path: readStroke builds the stroke from the plain values, then readExact refines it, taking
 * radii, brush opacity and samples only where they still print like the plain ones. The text made
 * by doubleToString decides that, so its rounding ties both directions together. Strokes gather in
 * a temporary list and are handed over only when all were read; the layer functions add the
 * layer's own limit and the redraw.
 */
#include "formats/kvp/pen_stroke_records.h"

#include "_manga/manga_layer.h"
#include "core/base64.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/brush_xml.h"
#include "formats/kvp/kvp_options.h"

#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace vemo {

namespace {

constexpr size_t kSampleBytes = 60;    // 7 doubles and one int32
// 60 is a multiple of 3, so a sample fills exactly 20 groups of four characters. The length of a
// block is therefore a plain product, 160 characters for two samples.
constexpr size_t kSampleChars = 80;    // kSampleBytes in Base64, no padding
constexpr double kMinFactor = 0.001;   // limits of the exponents a file may set
constexpr double kMaxFactor = 1000.0;

double penStrokeRecordsFiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

double clampTo(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// ---- Number forms

// The shortest text that reads back as exactly v (v finite).
std::string exactText(double v)
{
    // Room for any double: the longest shortest form, such as -2.2250738585072014e-308, takes 24
    // characters. to_chars writes no terminating zero, so the string is built from the two
    // pointers.
    char buf[40];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Both print alike in the plain record.
bool samePlain(double a, double b) { return doubleToString(a) == doubleToString(b); }

std::string hexColor(uint32_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s(8, '0');
    // Fills the text from its last digit backwards, four bits a step, so leading zeros stay:
    // 0x00FF0A10 gives "00FF0A10".
    for (int i = 7; i >= 0; --i, c >>= 4)
        s[size_t(i)] = digits[c & 0xF];
    return s;
}

// Exactly 8 hexadecimal digits.
bool parseHexColor(const std::string& text, uint32_t& out)
{
    // Eight digits fill 32 bits exactly, so the shifts below lose nothing. The output is set only
    // when all eight are good.
    if (text.size() != 8)
        return false;
    uint32_t v = 0;
    for (char ch : text) {
        int d = -1;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        if (d < 0)
            return false;
        v = (v << 4) | uint32_t(d);
    }
    out = v;
    return true;
}

bool readChannel(const TiXmlElement* e, const char* name, uint32_t& channel)
{
    int v = 0;
    if (!readKvpInt(e, name, 0, v))
        return false;
    // Wraps instead of failing: 256 reads as 0 and -1 as 255.
    channel = uint32_t(v) & 0xFFu;
    return true;
}

// An optional real: absent leaves has false; present must be a finite number.
bool readOptional(const TiXmlElement* e, const char* name, bool& has, double& value)
{
    // An attribute with empty text counts as absent too. The value is then left alone, so callers
    // look at has first.
    has = !xmlAttr(e, name).empty();
    return !has || readKvpDouble(e, name, 0.0, value);
}

// ---- The sample block

TPenSample sanitized(const TPenSample& s)
{
    // Both records are written from such a cleaned copy, so a NaN becomes 0 in each and the two
    // still agree when read. The time is copied unchanged.
    TPenSample out = s;
    out.x = penStrokeRecordsFiniteOr(s.x, 0.0);
    out.y = penStrokeRecordsFiniteOr(s.y, 0.0);
    out.pressure = penStrokeRecordsFiniteOr(s.pressure, 0.0);
    out.altitude = penStrokeRecordsFiniteOr(s.altitude, 0.0);
    out.twist = penStrokeRecordsFiniteOr(s.twist, 0.0);
    out.azimuth = penStrokeRecordsFiniteOr(s.azimuth, 0.0);
    out.extra = penStrokeRecordsFiniteOr(s.extra, 0.0);
    return out;
}

// The lowest byte goes first whatever the machine's own byte order: 0x12345678 in 4 bytes is
// written as 78 56 34 12.
void putBits(std::string& out, uint64_t bits, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(uint8_t(bits >> (8 * i))));
}

void putDouble(std::string& out, double v)
{
    uint64_t bits = 0;
    // Copies the bit pattern itself, so the value survives without rounding, the sign of -0.0
    // included.
    std::memcpy(&bits, &v, sizeof bits);
    putBits(out, bits, 8);
}

uint64_t getBits(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    // Undoes putBits by starting at the last byte, which is the highest.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

double getDouble(const uint8_t* p)
{
    const uint64_t bits = getBits(p, 8);
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string packSamples(const std::vector<TPenSample>& samples)
{
    std::string bytes;
    bytes.reserve(samples.size() * kSampleBytes);
    for (const TPenSample& raw : samples) {
        const TPenSample s = sanitized(raw);
        // This order is the stored layout. The fields array in unpackSamples must list the same
        // seven members in the same order.
        for (double v : {s.x, s.y, s.pressure, s.altitude, s.twist, s.azimuth, s.extra})
            putDouble(bytes, v);
        // The cast keeps negative times: -1 is stored as FF FF FF FF and converts back to -1.
        putBits(bytes, uint32_t(s.timeMs), 4);
    }
    return base64Encode(bytes.data(), bytes.size());
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
           || c == '/';
}

// Exactly count samples of sound Base64, every value finite.
bool unpackSamples(const char* text, size_t count, std::vector<TPenSample>& out)
{
    // An element without text gives null, which counts as length 0 and so fits only a count of 0.
    const size_t length = text ? std::strlen(text) : 0;
    if (length != count * kSampleChars)
        return false;
    // Runs ahead of the decoder, so a space, a line break or "=" already fails the block here.
    for (size_t i = 0; i < length; ++i)
        if (!isBase64Char(text[i]))
            return false;
    std::vector<uint8_t> bytes;
    if (count > 0 && (!base64Decode(text, length, bytes) || bytes.size() != count * kSampleBytes))
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + i * kSampleBytes;
        TPenSample& s = out[i];
        double* fields[] = {&s.x, &s.y, &s.pressure, &s.altitude, &s.twist, &s.azimuth, &s.extra};
        for (int f = 0; f < 7; ++f) {
            *fields[f] = getDouble(p + 8 * f);
            // Tested before clamp sees the sample. The output may be partly filled at this point,
            // so it is of use only after a true result.
            if (!std::isfinite(*fields[f]))
                return false;
        }
        // The time follows the seven doubles, at byte 7 * 8 = 56.
        s.timeMs = int32_t(uint32_t(getBits(p + 56, 4)));
        s.clamp();
    }
    return true;
}

// The exact sample stands for the plain one when it prints as it does.
bool agrees(const TPenSample& exact, const TPenSample& plain)
{
    // The plain record has only these three values to compare; angles, extra and time come along
    // with the exact sample. 12.3456789 agrees with 12.3457 but not with 12.4.
    return samePlain(exact.x, plain.x) && samePlain(exact.y, plain.y)
           && samePlain(exact.pressure, plain.pressure);
}

// ---- Writing

void writeExact(TiXmlElement* obj, const TPenLayerStroke& s)
{
    TiXmlElement* e = new TiXmlElement("Exact");
    obj->LinkEndChild(e); // "Obj" owns it
    const CBrushInfo& b = s.brush;
    const TDabColor& c = s.colors;
    if (s.seed != 0)
        e->SetAttribute("seed", intToString(s.seed));
    if (!s.samples.isCurved())
        e->SetAttribute("curved", "false");
    if (s.samples.windowSize() != 0)
        e->SetAttribute("window", intToString(s.samples.windowSize()));
    if ((c.foreground >> 24) != 0xFFu)
        e->SetAttribute("fgAlpha", intToString(int(c.foreground >> 24)));
    if (c.background != 0xFFFFFFFFu)
        e->SetAttribute("bg", hexColor(c.background));
    // A value that is not finite is left out, because readOptional refuses a present one and the
    // whole read would fail.
    const auto putReal = [e](const char* name, double v) {
        if (std::isfinite(v))
            e->SetAttribute(name, exactText(v));
    };
    // The defaults of these are what the reader assumes without them.
    if (c.pressureExponent != 1.0)
        putReal("pressureExp", c.pressureExponent);
    if (b.sizeExponent != 1.0)
        putReal("sizeExp", b.sizeExponent);
    if (b.opacityExponent != 1.0)
        putReal("opacityExp", b.opacityExponent);
    // These stand beside rounded plain values, and always go.
    putReal("radius", c.radius);
    putReal("opacity", c.opacity);
    putReal("curR", b.curR);
    putReal("R", b.R);
    putReal("alpha", b.alpha);
    if (b.interpolation != 0)
        e->SetAttribute("interpolation", intToString(b.interpolation));
    // The brush record of a stroke keeps neither; the copy does.
    if (!b.name.empty())
        xmlSetAttrW(e, "name", b.name);
    if (b.group != -1)
        e->SetAttribute("group", intToString(b.group));
    const std::vector<TPenSample>& samples = s.samples.samples();
    if (!samples.empty()) {
        // Equals the number of "V" elements writeStroke made from the same list, which lets
        // readExact notice added or removed ones.
        e->SetAttribute("n", intToString(int(samples.size())));
        e->LinkEndChild(new TiXmlText(packSamples(samples)));
    }
}

void writeStroke(TiXmlElement* pen, const TPenLayerStroke& s)
{
    TiXmlElement* obj = new TiXmlElement("Obj");
    pen->LinkEndChild(obj); // the "Pen" element owns it
    TiXmlElement* info = new TiXmlElement("Info");
    obj->LinkEndChild(info);
    writeBrushXml(info, s.brush, false, false);

    const TDabColor& colour = s.colors;
    // The width is the colour record's radius, not one of the brush's; readStroke passes it back
    // through the brush with setRadius.
    const double width = penStrokeRecordsFiniteOr(colour.radius, 1.0);
    const uint32_t c = colour.foreground;
    obj->SetAttribute("width", doubleToString(width));
    obj->SetAttribute("aa", boolToString(colour.antiAlias != 0));
    obj->SetAttribute("r", intToString(int((c >> 16) & 0xFF)));
    obj->SetAttribute("g", intToString(int((c >> 8) & 0xFF)));
    obj->SetAttribute("b", intToString(int(c & 0xFF)));
    if (colour.erase)
        obj->SetAttribute("eraser", "true");

    for (const TPenSample& raw : s.samples.samples()) {
        const TPenSample sample = sanitized(raw);
        TiXmlElement* v = new TiXmlElement("V");
        obj->LinkEndChild(v);
        v->SetAttribute("x", doubleToString(sample.x));
        v->SetAttribute("y", doubleToString(sample.y));
        // The reader takes a missing "p" as 1.0.
        if (sample.pressure != 1.0)
            v->SetAttribute("p", doubleToString(sample.pressure));
    }
    writeExact(obj, s);
}

// ---- Reading

// The brush values "Info" gave, before the size took the brush radius.
struct TInfoValues {
    double curR = 0.0;
    double R = 0.0;
    double alpha = 0.0;
};

// The values of "Exact" over the plain stroke. A malformed number fails
// like any other; a sample block that is not sound leaves the plain
// samples, which read as they always did.
bool readExact(const TiXmlElement* e, TPenLayerStroke& s, const TInfoValues& info,
               std::vector<TPenSample>& samples)
{
    CBrushInfo& b = s.brush;
    TDabColor& c = s.colors;
    // The group starts from the brush's own, so a missing attribute changes nothing. An n of -1
    // means that no sample block was announced.
    int seed = 0, window = 0, fgAlpha = 255, interpolation = 0, n = -1, group = b.group;
    if (!readKvpInt(e, "seed", 0, seed) || !readKvpInt(e, "window", 0, window)
        || !readKvpInt(e, "group", b.group, group)
        || !readKvpInt(e, "fgAlpha", 255, fgAlpha)
        || !readKvpInt(e, "interpolation", 0, interpolation) || !readKvpInt(e, "n", -1, n))
        return false;
    uint32_t background = 0xFFFFFFFFu;
    const std::string bg = xmlAttr(e, "bg");
    if (!bg.empty() && !parseHexColor(bg, background))
        return false;

    // Every real is parsed before anything is assigned, so a malformed one fails with the stroke
    // still as the plain record left it. The references below pick entries by position, so the
    // table and they must change together.
    struct TReal {
        const char* name;
        bool has = false;
        double value = 0.0;
    } reals[] = {{"pressureExp"}, {"radius"}, {"opacity"}, {"curR"},
                 {"R"},           {"alpha"},  {"sizeExp"}, {"opacityExp"}};
    for (TReal& r : reals)
        if (!readOptional(e, r.name, r.has, r.value))
            return false;
    const TReal &pressureExp = reals[0], &radius = reals[1], &opacity = reals[2],
                &curR = reals[3], &baseR = reals[4], &alpha = reals[5], &sizeExp = reals[6],
                &opacityExp = reals[7];

    s.seed = seed;
    s.samples.setCurved(readKvpBool(e, "curved", true));
    s.samples.setWindowSize(window);
    // Replaces the top byte only; readStroke has already set the colour below it. An alpha of 128
    // turns 0xFF112233 into 0x80112233.
    c.foreground = (c.foreground & 0x00FFFFFFu) | ((uint32_t(fgAlpha) & 0xFFu) << 24);
    c.background = background;
    if (pressureExp.has)
        c.pressureExponent = clampTo(pressureExp.value, kMinFactor, kMaxFactor);
    // An exact value stands in only for the plain value it rounds to.
    if (radius.has && samePlain(radius.value, c.radius))
        c.radius = clampTo(radius.value, CBrushInfo::kMinRadius, CBrushInfo::kMaxRadius);
    // With a plain value of 12.3457, a stored 12.3456789 prints alike and is taken. Had another
    // program changed the plain value to 20, the texts would differ and the exact value would be
    // ignored.
    if (curR.has && samePlain(curR.value, info.curR))
        b.setCurrentRadius(curR.value);
    if (baseR.has && samePlain(baseR.value, info.R))
        b.R = clampTo(baseR.value, CBrushInfo::kMinRadius, CBrushInfo::kMaxRadius);
    if (alpha.has && samePlain(alpha.value, info.alpha))
        b.alpha = clampTo(alpha.value, 0.0, 1.0);
    // Must follow the brush opacity above: without "opacity" the colour record takes the brush's
    // final value, exact or plain.
    c.opacity = opacity.has ? clampTo(opacity.value, 0.0, 1.0) : b.alpha;
    if (sizeExp.has)
        b.sizeExponent = clampTo(sizeExp.value, kMinFactor, kMaxFactor);
    if (opacityExp.has)
        b.opacityExponent = clampTo(opacityExp.value, kMinFactor, kMaxFactor);
    // A missing attribute reads as 0 and sets 0, while a number outside 0..2 leaves the brush's
    // value.
    if (interpolation >= 0 && interpolation <= 2)
        b.interpolation = interpolation;
    if (e->Attribute("name"))
        b.name = xmlAttrW(e, "name");
    b.group = group < -1 ? -1 : group;

    // Samples added or removed by another program: the plain ones stand;
    // so does each plain sample another program moved.
    std::vector<TPenSample> exact;
    // The sign is tested before the cast, which would turn -1 into a huge size. If one of three
    // samples was moved, the other two still take their exact values.
    if (n >= 0 && size_t(n) == samples.size() && unpackSamples(e->GetText(), size_t(n), exact))
        for (size_t i = 0; i < samples.size(); ++i)
            if (agrees(exact[i], samples[i]))
                samples[i] = exact[i];
    return true;
}

bool readStroke(const TiXmlElement* obj, TPenLayerStroke& s)
{
    double width = 1.0;
    uint32_t r = 0, g = 0, b = 0;
    if (!readKvpDouble(obj, "width", 1.0, width) || !readChannel(obj, "r", r)
        || !readChannel(obj, "g", g) || !readChannel(obj, "b", b))
        return false;

    // A brush that could not be read whole still draws the stroke with what
    // was read of it, as before.
    if (const TiXmlElement* info = obj->FirstChildElement("Info"))
        (void)readBrushXml(info, s.brush, false, true);
    // Taken before setRadius changes the brush. A later copy would make readExact compare the
    // exact radii with the size from "width".
    const TInfoValues info{s.brush.curR, s.brush.R, s.brush.alpha};
    s.brush.setRadius(width, false);

    std::vector<TPenSample> samples;
    for (const TiXmlElement* v = obj->FirstChildElement("V"); v; v = v->NextSiblingElement("V")) {
        double x = 0.0, y = 0.0, p = 1.0;
        if (!readKvpDouble(v, "x", 0.0, x) || !readKvpDouble(v, "y", 0.0, y)
            || !readKvpDouble(v, "p", 1.0, p))
            return false;
        TPenSample sample;
        sample.setPoint(x, y, p);
        samples.push_back(sample);
    }

    // Follows setRadius because the colour record is filled from the brush, and precedes the lines
    // that put the stroke's own flags and colour over it.
    s.colors.initFromBrush(s.brush);
    s.colors.antiAlias = readKvpBool(obj, "aa", true) ? 1 : 0;
    s.colors.foreground = 0xFF000000u | (r << 16) | (g << 8) | b;
    s.colors.erase = readKvpBool(obj, "eraser", false) ? 1 : 0;
    if (const TiXmlElement* exact = obj->FirstChildElement("Exact"))
        if (!readExact(exact, s, info, samples))
            return false;
    // Stored samples were smoothed when they were drawn: they go in as they
    // are, whatever the window.
    s.samples.samplesRef() = std::move(samples);
    s.samples.setBrush(&s.brush);
    s.rebuild = 1;
    return true;
}

} // namespace

void writeKvpPenStrokes(const std::vector<TPenLayerStroke>& strokes, TiXmlElement* pen)
{
    for (const TPenLayerStroke& s : strokes)
        writeStroke(pen, s);
}

bool readKvpPenStrokes(const TiXmlElement* layerElement, std::vector<TPenLayerStroke>& strokes)
{
    const TiXmlElement* pen = layerElement ? layerElement->FirstChildElement("Pen") : nullptr;
    if (!pen)
        return true;
    // The limits are checked on the elements before any stroke is made.
    int count = 0;
    int64_t total = 0;
    for (const TiXmlElement* obj = pen->FirstChildElement("Obj"); obj;
         obj = obj->NextSiblingElement("Obj")) {
        // Counting stops at the first element over a limit. 16 strokes of 262144 samples reach the
        // layer's 4194304 exactly; one more sample is refused.
        if (++count > kKvpMaxPenStrokes)
            return false;
        int samples = 0;
        for (const TiXmlElement* v = obj->FirstChildElement("V"); v; v = v->NextSiblingElement("V"))
            if (++samples > kKvpMaxPenStrokeSamples || ++total > kKvpMaxPenLayerSamples)
                return false;
    }
    std::vector<TPenLayerStroke> read;
    // The count comes from the same walk, so the vector does not grow while strokes are being
    // filled.
    read.reserve(size_t(count));
    for (const TiXmlElement* obj = pen->FirstChildElement("Obj"); obj;
         obj = obj->NextSiblingElement("Obj")) {
        read.emplace_back();
        if (!readStroke(obj, read.back()))
            return false;
    }
    // Reached only when every stroke was read, so the caller's list gains all of them or none.
    strokes.insert(strokes.end(), std::make_move_iterator(read.begin()),
                   std::make_move_iterator(read.end()));
    return true;
}

void writeKvpPenStrokes(const CMangaLayer& layer, TiXmlElement* pen)
{
    writeKvpPenStrokes(layer.penStrokes().strokes, pen);
}

bool readKvpPenStrokes(CMangaLayer& layer, const TiXmlElement* layerElement)
{
    std::vector<TPenLayerStroke> read;
    if (!readKvpPenStrokes(layerElement, read))
        return false;
    CPenLayerStrokes& list = layer.penStrokes();
    // The list function limits only the strokes in the element. With 32000 in the layer, 1000 more
    // make 33000, over 32768, and nothing is appended. The sum is taken in 64 bits.
    if (int64_t(list.strokeCount()) + int64_t(read.size()) > kKvpMaxPenStrokes)
        return false;
    // The seed is not among appendStroke's arguments, so it is set on the stroke that call
    // returns.
    for (const TPenLayerStroke& s : read)
        list.appendStroke(s.samples, s.colors).seed = s.seed;
    list.setNeedsRebuild(true);
    (void)layer.renderPenStrokes();
    return true;
}

} // namespace vemo
