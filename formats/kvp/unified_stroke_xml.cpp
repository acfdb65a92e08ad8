/*
 * Stores one brush stroke as an XML element and reads it back: plain settings as attributes, input
 * curves and tips as child elements. Modes and file names come first on both sides, because they
 * decide which further settings belong to the stroke; the writer leaves out groups that are not in
 * use, and the reader tests the same conditions before it looks for them. A condition changed in
 * one direction therefore has to change in the other. The reader fills the given stroke directly
 * and stops at the first malformed number, so after a false result the stroke may be partly read.
 */
#include "formats/kvp/unified_stroke_xml.h"

#include "brush/brush_stroke.h"
#include "core/numeric.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"

#include <tinyxml.h>

#include <algorithm>

namespace vemo {

namespace {

// ---- Small readers: empty gives the default, a malformed number false.

bool readReal(const TiXmlElement* e, const char* name, double def, double& field)
{
    return readKvpDouble(e, name, def, field);
}

bool readInt(const TiXmlElement* e, const char* name, int def, int32_t& field)
{
    // The value goes through a local, so the field keeps its old value when the parse fails.
    int v = 0;
    if (!readKvpInt(e, name, def, v))
        return false;
    field = v;
    return true;
}

// Only when present: the field keeps its value otherwise.
bool readIntIfPresent(const TiXmlElement* e, const char* name, int32_t& field)
{
    // The field serves as default by value and as target by reference, so a missing attribute
    // writes the same number back.
    return readInt(e, name, field, field);
}

// A real stored for an integer field, truncated toward zero.
bool readTruncated(const TiXmlElement* e, const char* name, int32_t& field)
{
    double v = 0.0;
    if (!readKvpDouble(e, name, 0.0, v))
        return false;
    // 12.9 gives 12 and -12.9 gives -12. A missing attribute gives 0 and does not keep the field.
    field = saturateTrunc(v);
    return true;
}

uint8_t readFlag(const TiXmlElement* e, const char* name, bool def)
{
    // Flags are kept as 0 or 1 in a byte. Unlike the number readers this one reports no failure,
    // so callers assign its result directly.
    return readKvpBool(e, name, def) ? 1 : 0;
}

void unifiedStrokeXmlSetReal(TiXmlElement* e, const char* name, double v)
{
    e->SetAttribute(name, doubleToString(v));
}

void unifiedStrokeXmlSetInt(TiXmlElement* e, const char* name, int v)
{
    e->SetAttribute(name, intToString(v));
}

void unifiedStrokeXmlSetFlag(TiXmlElement* e, const char* name, bool v)
{
    e->SetAttribute(name, boolToString(v));
}

// The index ties this table to the arrays in jitterFields and jitterValue: all three have to list
// hue, light, saturation and alpha in this order, or a value lands under another name.
const char* const kJitterNames[4] = {"uColorJitterHue", "uColorJitterLight", "uColorJitterSat",
                                     "uColorJitterAlpha"};

int32_t* jitterFields(TColorJitter& j, int i)
{
    int32_t* f[4] = {&j.uColorJitterHue, &j.uColorJitterLight, &j.uColorJitterSat,
                     &j.uColorJitterAlpha};
    // The array is local but its pointers lead into j, so the result is valid as long as j is. The
    // index must be 0 to 3; it is not checked.
    return f[i];
}

int jitterValue(const TColorJitter& j, int i)
{
    const int32_t v[4] = {j.uColorJitterHue, j.uColorJitterLight, j.uColorJitterSat,
                          j.uColorJitterAlpha};
    return v[i];
}

void writeJitter(TiXmlElement* e, const TColorJitter& j)
{
    // Zeros are left out, and readJitter keeps a field whose attribute is missing. A zero
    // therefore comes back as zero only into a target that already holds zero.
    for (int i = 0; i < 4; ++i)
        if (jitterValue(j, i) != 0)
            unifiedStrokeXmlSetInt(e, kJitterNames[i], jitterValue(j, i));
}

bool readJitter(const TiXmlElement* e, TColorJitter& j)
{
    // A malformed value stops the loop, with the components before it already stored.
    for (int i = 0; i < 4; ++i)
        if (!readIntIfPresent(e, kJitterNames[i], *jitterFields(j, i)))
            return false;
    return true;
}

// ---- Tips

void writeTip(TiXmlElement* e, const CBrushTip& tip)
{
    e->SetAttribute("uType", tip.typeName());
    if (tip.isBitmap())
        xmlSetAttrW(e, "uFile", tip.uFile);
    if (tip.isPath()) {
        e->SetAttribute("uPath", tip.path.pathText());
        e->SetAttribute("uPathRule", tip.path.ruleName());
    }
    // A circle gets no rotation attributes, and the reader skips them for a circle too, leaving
    // its rotation fields as they were.
    if (!tip.isCircle()) {
        unifiedStrokeXmlSetFlag(e, "uRotAlong", tip.uRotAlong != 0);
        unifiedStrokeXmlSetReal(e, "uRotDeg", tip.uRotDeg);
        unifiedStrokeXmlSetReal(e, "uRotRandomPer", tip.uRotRandomPer);
    }
    unifiedStrokeXmlSetInt(e, "uMul", tip.uMul);
    unifiedStrokeXmlSetInt(e, "uWeight", tip.uWeight);
    unifiedStrokeXmlSetFlag(e, "uStrokeColor", tip.strokeColorFlag());
    // A colour source outside this range of constants writes no "uColor" at all.
    if (tip.uColor >= CBrushTip::kColorFore && tip.uColor <= CBrushTip::kColorMat)
        e->SetAttribute("uColor", tip.colorSourceName());
    if (tip.isColorSpec())
        e->SetAttribute("uColorSpec", colorToHex(tip.uColorSpec));
    writeJitter(e, tip.colorJitter);
    unifiedStrokeXmlSetFlag(e, "uSoftEdge", tip.uSoftEdge != 0);
    unifiedStrokeXmlSetReal(e, "uSoftEdgeHardness", tip.uSoftEdgeHardness);
}

bool unifiedStrokeXmlReadTip(const TiXmlElement* e, CBrushTip& tip)
{
    // The conditions below follow the type as just read.
    tip.setTypeFromName(xmlAttr(e, "uType"));
    // Only the file or path that belongs to the type is read; attributes of another type are
    // ignored even when present.
    if (tip.isBitmap())
        tip.setFile(xmlAttrW(e, "uFile"));
    if (tip.isPath()) {
        tip.path.setPath(xmlAttr(e, "uPath"));
        tip.path.setRuleFromName(xmlAttr(e, "uPathRule"));
    }
    if (!tip.isCircle()) {
        tip.uRotAlong = readFlag(e, "uRotAlong", false);
        if (!readReal(e, "uRotDeg", 0.0, tip.uRotDeg)
            || !readReal(e, "uRotRandomPer", 0.0, tip.uRotRandomPer))
            return false;
    }
    if (!readIntIfPresent(e, "uMul", tip.uMul) || !readIntIfPresent(e, "uWeight", tip.uWeight))
        return false;
    // Presence is tested first because a missing attribute must keep the tip's flag, where the
    // comparison alone would turn it off. On a tip this attribute is a boolean; on the stroke
    // element the same name holds a colour mode.
    if (e->Attribute("uStrokeColor"))
        tip.setStrokeColorFlag(xmlAttr(e, "uStrokeColor") == "true");
    // The source has to be set before isColorSpec is asked, since that answer decides whether
    // "uColorSpec" is read.
    tip.setColorSourceFromName(xmlAttr(e, "uColor"));
    if (tip.isColorSpec())
        tip.uColorSpec = parseColorHex(xmlAttr(e, "uColorSpec"));
    if (!readJitter(e, tip.colorJitter))
        return false;
    tip.uSoftEdge = readFlag(e, "uSoftEdge", false);
    return readReal(e, "uSoftEdgeHardness", 1.0, tip.uSoftEdgeHardness);
}

// ---- Input-control children

void writeControl(TiXmlElement* stroke, const char* name, const CBrushInputs& block)
{
    // The child is built on the heap because LinkEndChild takes ownership of it. A block with no
    // enabled input is deleted instead of linked, so no empty element is stored, and the reader
    // takes its absence as all inputs off.
    TiXmlElement* child = new TiXmlElement(name);
    if (writeInputCurves(block, child))
        stroke->LinkEndChild(child); // the stroke element owns it
    else
        delete child;
}

bool readControl(const TiXmlElement* stroke, const char* name, CBrushInputs& block)
{
    const TiXmlElement* child = stroke->FirstChildElement(name);
    // A missing child counts as success and leaves the block untouched, so the caller has to clear
    // the block beforehand.
    return !child || readInputCurves(block, child);
}

bool readStrokeAttributes(CBrushStroke& s, const TiXmlElement* e)
{
    s.setEnabled(readKvpBool(e, "uEnabled", false));
    s.setMergeModeFromName(xmlAttr(e, "uMerge"));
    s.setDrawModeFromName(xmlAttr(e, "uDraw"));
    // The interval goes through a local and setInterval, not straight into the field as the other
    // reals do.
    double interval = 0.1;
    if (!readReal(e, "uInterval", 0.1, interval))
        return false;
    s.setInterval(interval);
    if (!readReal(e, "uSizeMul", 1.0, s.uSizeMul) || !readReal(e, "uOpacity", 1.0, s.uOpacity))
        return false;
    s.uOpacityByInterval = readFlag(e, "uOpacityByInterval", false);
    s.setAAModeFromName(xmlAttr(e, "uAA"));
    if (!readInt(e, "uAASoftness", 0, s.uAASoftness))
        return false;
    s.uPrioritizeAA = readFlag(e, "uPrioritizeAA", false);
    s.setColorModeFromName(xmlAttr(e, "uStrokeColor"));
    if (s.isColorSpec())
        s.uStrokeColorSpec = parseColorHex(xmlAttr(e, "uStrokeColorSpec"));
    // The mix mode must be set before the test below, which decides whether the five watercolour
    // values are read.
    s.setMixModeFromName(xmlAttr(e, "uStrokeMix"));
    // True when the mode is watercolour and one of the five reads fails. The && chain stops at the
    // first bad value, and in another mode none of the five fields is touched.
    if (s.isMixWatercolor()
        && !(readInt(e, "uWcAround", 70, s.uWcAround) && readInt(e, "uWcBrush", 30, s.uWcBrush)
             && readInt(e, "uWcMix", 70, s.uWcMix) && readInt(e, "uWcWater", 70, s.uWcWater)
             && readInt(e, "uWcExt", 0, s.uWcExt)))
        return false;
    s.uScatterEnabled = readFlag(e, "uScatterEnabled", false);
    // With scatter off, its settings are not looked at and keep what the stroke held; the writer
    // does not store them in that case either.
    if (s.scatterEnabled()) {
        if (!readReal(e, "uScatterTimes", 10.0, s.uScatterTimes)
            || !readReal(e, "uScatterSizePer", 50.0, s.uScatterSizePer)
            || !readReal(e, "uScatterRandomPer", 50.0, s.uScatterRandomPer)
            || !readReal(e, "uScatterSpread", 1.0, s.uScatterSpread))
            return false;
        s.uScatterPoint = readFlag(e, "uScatterPoint", false);
        if (!readReal(e, "uScatterPointDensityPer", 150.0, s.uScatterPointDensityPer))
            return false;
    }
    if (!readJitter(e, s.colorJitter) || !readReal(e, "uOfsXPer", 0.0, s.uOfsXPer)
        || !readReal(e, "uOfsYPer", 0.0, s.uOfsYPer))
        return false;
    s.uOfsPressure = readFlag(e, "uOfsPressure", false);
    // The file name is set first because it is the switch for the whole texture group: without a
    // name the other texture fields stay as they are.
    s.setTextureFile(xmlAttrW(e, "uTextureFile"));
    if (!s.textureFile().empty()) {
        if (!readInt(e, "uTextureOp", kTextureModeSubtract, s.uTextureOp)
            || !readReal(e, "uTextureEffect", 0.5, s.uTextureEffect)
            || !readReal(e, "uTextureSizeMul", 1.0, s.uTextureSizeMul)
            || !readTruncated(e, "uTextureBrightness", s.uTextureBrightness)
            || !readTruncated(e, "uTextureContrast", s.uTextureContrast))
            return false;
        s.uTextureInvert = readFlag(e, "uTextureInvert", false);
        s.uTextureRandomOfs = readFlag(e, "uTextureRandomOfs", false);
    }
    s.setTipIndexFromName(xmlAttr(e, "uTipIndex"));
    s.setTipOrderFromName(xmlAttr(e, "uTipOrder"));
    return true;
}

} // namespace

bool writeInputCurves(const CBrushInputs& block, TiXmlElement* element)
{
    // Tells the caller whether the element received any input, which writeControl uses to drop an
    // empty one.
    bool any = false;
    for (int i = 0; i < CBrushInputs::kInputCount; ++i) {
        if (!block.isEnabled(i))
            continue;
        TiXmlElement* input = new TiXmlElement("uInput");
        element->LinkEndChild(input); // the block element owns it
        input->SetAttribute("uType", inputKindName(i));
        const CCurve& curve = block.curves[i];
        // An identity curve is stored as an input without "uPoints". The reader then only enables
        // the input and leaves the curve alone, which gives the identity back if the block was
        // cleared to it.
        if (!curve.isIdentity()) {
            // The points become one flat list of x and y separated by spaces: (0, 0), (0.5, 0.8),
            // (1, 1) gives "0 0 0.5 0.8 1 1".
            std::string points;
            for (const TPointD& p : curve.controlPoints()) {
                if (!points.empty())
                    points += ' ';
                points += doubleToString(p.x);
                points += ' ';
                points += doubleToString(p.y);
            }
            input->SetAttribute("uPoints", points);
        }
        any = true;
    }
    return any;
}

bool readInputCurves(CBrushInputs& block, const TiXmlElement* element)
{
    for (const TiXmlElement* input = element->FirstChildElement("uInput"); input;
         input = input->NextSiblingElement("uInput")) {
        const int kind = inputKindFromName(xmlAttr(input, "uType"));
        // The input is switched on before its points are parsed, so it stays on without points and
        // also when a bad number ends the read.
        block.setEnabled(kind, true);
        const std::string text = xmlAttr(input, "uPoints");
        if (text.empty())
            continue;
        std::vector<double> values;
        for (const std::string& piece : splitString(text, " ")) {
            // Empty pieces, as between two spaces in a row, are passed over and do not count as
            // malformed numbers.
            if (piece.empty())
                continue;
            double v = 0.0;
            if (!parseKvpDouble(piece, v))
                return false;
            values.push_back(v);
        }
        std::vector<TPointD> points;
        // Values are taken in pairs, and the test on i + 1 drops an unpaired last one: "0 0 1 1 5"
        // gives two points and ignores the 5. Points past kMaxStoredCurvePoints are ignored
        // without failing the read.
        for (size_t i = 0; i + 1 < values.size() && points.size() < size_t(kMaxStoredCurvePoints);
             i += 2)
            points.emplace_back(values[i], values[i + 1]);
        // The curve needs its points in x order; a file we wrote has them so.
        std::stable_sort(points.begin(), points.end(),
                         [](const TPointD& a, const TPointD& b) { return a.x < b.x; });
        // The sort above is stable, so points with equal x arrive here in file order.
        block.curves[kind].setPoints(points);
    }
    return true;
}

void writeStrokeXml(const CBrushStroke& s, TiXmlElement* e)
{
    unifiedStrokeXmlSetFlag(e, "uEnabled", s.isEnabled());
    e->SetAttribute("uMerge", s.mergeModeName());
    e->SetAttribute("uDraw", s.drawModeName());
    unifiedStrokeXmlSetReal(e, "uInterval", s.uInterval);
    unifiedStrokeXmlSetReal(e, "uSizeMul", s.uSizeMul);
    unifiedStrokeXmlSetReal(e, "uOpacity", s.uOpacity);
    unifiedStrokeXmlSetFlag(e, "uOpacityByInterval", s.uOpacityByInterval != 0);
    // Only the explicit on and off modes are written; any other leaves the attribute out.
    if (s.uAA == CBrushStroke::kAAOn || s.uAA == CBrushStroke::kAAOff)
        e->SetAttribute("uAA", s.aaModeName());
    // Left out at 0, which is the reader's default for a missing attribute. The offsets and the
    // optional texture values below follow the same rule, so a default changed in the reader would
    // alter what existing files mean.
    if (s.uAASoftness > 0)
        unifiedStrokeXmlSetInt(e, "uAASoftness", s.uAASoftness);
    if (s.uPrioritizeAA)
        unifiedStrokeXmlSetFlag(e, "uPrioritizeAA", true);
    // A colour mode other than these three writes no "uStrokeColor", and the colour value itself
    // is stored only for the spec mode.
    if (s.isColorBg() || s.isColorSpec() || s.isColorMat())
        e->SetAttribute("uStrokeColor", s.colorModeName());
    if (s.isColorSpec())
        e->SetAttribute("uStrokeColorSpec", colorToHex(s.uStrokeColorSpec));
    if (s.isMixWatercolor() || s.isMixSmudge())
        e->SetAttribute("uStrokeMix", s.mixModeName());
    if (s.isMixWatercolor()) {
        unifiedStrokeXmlSetInt(e, "uWcAround", s.uWcAround);
        unifiedStrokeXmlSetInt(e, "uWcBrush", s.uWcBrush);
        unifiedStrokeXmlSetInt(e, "uWcMix", s.uWcMix);
        unifiedStrokeXmlSetInt(e, "uWcWater", s.uWcWater);
        unifiedStrokeXmlSetInt(e, "uWcExt", s.uWcExt);
    }
    // Scatter settings are stored only while scatter is on, so turning it off and saving loses
    // them.
    if (s.scatterEnabled()) {
        unifiedStrokeXmlSetFlag(e, "uScatterEnabled", true);
        unifiedStrokeXmlSetReal(e, "uScatterTimes", s.uScatterTimes);
        unifiedStrokeXmlSetReal(e, "uScatterSizePer", s.uScatterSizePer);
        unifiedStrokeXmlSetReal(e, "uScatterRandomPer", s.uScatterRandomPer);
        unifiedStrokeXmlSetReal(e, "uScatterSpread", s.uScatterSpread);
        unifiedStrokeXmlSetFlag(e, "uScatterPoint", s.uScatterPoint != 0);
        unifiedStrokeXmlSetReal(e, "uScatterPointDensityPer", s.uScatterPointDensityPer);
    }
    writeJitter(e, s.colorJitter);
    if (s.uOfsXPer != 0.0)
        unifiedStrokeXmlSetReal(e, "uOfsXPer", s.uOfsXPer);
    if (s.uOfsYPer != 0.0)
        unifiedStrokeXmlSetReal(e, "uOfsYPer", s.uOfsYPer);
    if (s.uOfsPressure)
        unifiedStrokeXmlSetFlag(e, "uOfsPressure", true);
    // Kept in a variable because it governs two places: the texture attributes here and the
    // texture effect's control element further down.
    const bool textured = !s.textureFile().empty();
    if (textured) {
        xmlSetAttrW(e, "uTextureFile", s.textureFile());
        unifiedStrokeXmlSetInt(e, "uTextureOp", s.uTextureOp);
        unifiedStrokeXmlSetReal(e, "uTextureEffect", s.uTextureEffect);
        // The neutral size is 1.0, not 0, matching the reader's default.
        if (s.uTextureSizeMul != 1.0)
            unifiedStrokeXmlSetReal(e, "uTextureSizeMul", s.uTextureSizeMul);
        if (s.uTextureBrightness != 0)
            unifiedStrokeXmlSetInt(e, "uTextureBrightness", s.uTextureBrightness);
        if (s.uTextureContrast != 0)
            unifiedStrokeXmlSetInt(e, "uTextureContrast", s.uTextureContrast);
        if (s.uTextureInvert)
            unifiedStrokeXmlSetFlag(e, "uTextureInvert", true);
        if (s.uTextureRandomOfs)
            unifiedStrokeXmlSetFlag(e, "uTextureRandomOfs", true);
    }
    e->SetAttribute("uTipIndex", s.tipIndexName());
    e->SetAttribute("uTipOrder", s.tipOrderName());

    // The reader finds these children by name, so their order in the file does not matter to it.
    writeControl(e, "uSizeControl", s.uSizeControl);
    writeControl(e, "uOpacityControl", s.uOpacityControl);
    if (s.isMixWatercolor()) {
        writeControl(e, "uWcMixControl", s.uWcMixControl);
        writeControl(e, "uWcWaterControl", s.uWcWaterControl);
        writeControl(e, "uWcExtControl", s.uWcExtControl);
    }
    if (textured)
        writeControl(e, "uTextureEffectControl", s.uTextureEffectControl);
    // The "uTips" element is written even for a stroke without tips. Inside it the order of the
    // "uTip" children is the tip index.
    TiXmlElement* tips = new TiXmlElement("uTips");
    e->LinkEndChild(tips); // the stroke element owns it
    for (const CBrushTip& tip : s.tips) {
        TiXmlElement* t = new TiXmlElement("uTip");
        tips->LinkEndChild(t);
        writeTip(t, tip);
    }
}

bool readStrokeXml(CBrushStroke& s, const TiXmlElement* e)
{
    // Attributes go first: the mix mode and texture file they set decide below which control
    // blocks are read.
    if (!readStrokeAttributes(s, e))
        return false;

    // An input-control element that is not there leaves every switch of its
    // block off.
    s.uSizeControl.clearCurves();
    if (!readControl(e, "uSizeControl", s.uSizeControl))
        return false;
    // Each block is cleared before its read because readControl changes nothing when the element
    // is missing; otherwise inputs from the stroke's earlier state would stay enabled.
    s.uOpacityControl.clearCurves();
    if (!readControl(e, "uOpacityControl", s.uOpacityControl))
        return false;
    // For any other mix mode these three blocks are neither cleared nor read, as the writer stores
    // them for watercolour only.
    if (s.isMixWatercolor()) {
        s.uWcMixControl.clearCurves();
        s.uWcWaterControl.clearCurves();
        s.uWcExtControl.clearCurves();
        if (!readControl(e, "uWcMixControl", s.uWcMixControl)
            || !readControl(e, "uWcWaterControl", s.uWcWaterControl)
            || !readControl(e, "uWcExtControl", s.uWcExtControl))
            return false;
    }
    if (!s.textureFile().empty()) {
        s.uTextureEffectControl.reset();
        if (!readControl(e, "uTextureEffectControl", s.uTextureEffectControl))
            return false;
    }

    const TiXmlElement* tips = e->FirstChildElement("uTips");
    // A stroke without this element is valid and keeps the tips it already has.
    if (!tips)
        return true;
    int i = 0;
    // Elements beyond kMaxTips are ignored, not treated as an error. A malformed tip fails the
    // whole stroke, though the tips before it have already been filled in.
    for (const TiXmlElement* t = tips->FirstChildElement("uTip"); t && i < CBrushStroke::kMaxTips;
         t = t->NextSiblingElement("uTip"), ++i)
        if (!unifiedStrokeXmlReadTip(t, s.ensureTip(i)))
            return false;
    return true;
}

} // namespace vemo
