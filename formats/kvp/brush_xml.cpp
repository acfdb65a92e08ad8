/*
 * Carries a brush to and from one TinyXML element. Writing leaves out most settings that match
 * what a reader assumes for a missing attribute, so the tests in the writers and the fallbacks in
 * the readers have to agree. Reading first resets the brush and sets its kind, because the kind
 * decides which attributes are looked for, then reads the stroke-0 settings, the general ones, the
 * post-processing and the unified strokes. Each reader stops at the first malformed number and
 * passes false up, and readBrushXml still brings the partly read brush into range.
 */
#include "formats/kvp/brush_xml.h"

#include "blend/blend_modes.h"
#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/unified_stroke_xml.h"

#include <tinyxml.h>

#include <algorithm>

namespace vemo {

std::string textureOpName(int operation)
{
    switch (operation) {
    case kTextureModeMix: return "mul";
    case kTextureModeSubtract: return "sub";
    case kTextureModeMultiply: return "mul2";
    default: return std::string();
    }
}

int textureOpFromName(const std::string& name)
{
    if (name == "sub")
        return kTextureModeSubtract;
    if (name == "mul2")
        return kTextureModeMultiply;
    return kTextureModeMix;
}

namespace {

void setReal(TiXmlElement* e, const char* name, double v)
{
    e->SetAttribute(name, doubleToString(v));
}

void setInt(TiXmlElement* e, const char* name, int v)
{
    e->SetAttribute(name, intToString(v));
}

void setFlag(TiXmlElement* e, const char* name, bool v)
{
    e->SetAttribute(name, boolToString(v));
}

std::string optionName(int i)
{
    return "option" + intToString(i);
}

double clamped(double v, double low, double high)
{
    return std::min(std::max(v, low), high);
}

// The stroke-0 settings that brushes other than unified ones keep as
// attributes of the brush element.
void writeSingleStroke(TiXmlElement* e, const CBrushInfo& b)
{
    const CBrushStroke& s = b.unified.stroke[0];
    // A stroke may have no tip at all. The element then gets an empty file name and a false
    // "softEdge" instead of the code reaching into an empty vector.
    const CBrushTip* tip = s.tips.empty() ? nullptr : &s.tips[0];
    setFlag(e, "pressWidth", s.uSizeControl.pressureOn());
    setFlag(e, "pressTrans", s.uOpacityControl.pressureOn());
    if (b.isScript())
        xmlSetAttrW(e, "file", b.options.scriptFile);
    else if (b.usesTipImage())
        xmlSetAttrW(e, "file", tip ? tip->uFile : std::wstring());
    // Texture attributes go out as a group that hangs on "texFile": readSingleStroke ignores the
    // others when that name is empty, so writing them without a file would have no effect.
    if (b.supportsTexture() && !s.textureFile().empty()) {
        xmlSetAttrW(e, "texFile", s.textureFile());
        e->SetAttribute("texOp", textureOpName(s.uTextureOp));
        setReal(e, "texEffect", s.uTextureEffect);
        if (s.uTextureRandomOfs)
            setFlag(e, "texRandom", true);
    }
    if (b.hasKindColorOption())
        setFlag(e, "softEdge", tip && tip->uSoftEdge);
    // The foreground colour has no branch here and writes no "drawColor". On reading, a missing
    // name leaves the mode resetDefaults gave.
    if (s.isColorBg()) {
        e->SetAttribute("drawColor", "bg");
    } else if (s.isTransparent()) {
        e->SetAttribute("drawColor", "trans");
    } else if (s.isColorSpec()) {
        e->SetAttribute("drawColor", "spec");
        // The colour is packed as 0xRRGGBB and stored as three decimal numbers: 0xFF8020 becomes
        // 255, 128 and 32.
        setInt(e, "drawColorFixedR", int((s.uStrokeColorSpec >> 16) & 0xFF));
        setInt(e, "drawColorFixedG", int((s.uStrokeColorSpec >> 8) & 0xFF));
        setInt(e, "drawColorFixedB", int(s.uStrokeColorSpec & 0xFF));
    }
    if (s.uAA == CBrushStroke::kAAOn)
        e->SetAttribute("aa", "on");
    else if (s.uAA == CBrushStroke::kAAOff)
        e->SetAttribute("aa", "off");
    // The count is held within the slot array before it bounds the loop, so a negative count
    // writes nothing and a too large one cannot read past the end. Slots beyond the count are not
    // stored and keep their defaults on reading.
    const int count = std::min(std::max(b.options.count, 0), CBrushOptions::kSlotCount);
    for (int i = 0; i < count; ++i)
        setInt(e, optionName(i).c_str(), b.options.value[i]);
}

void writePP(TiXmlElement* e, const CBrushInfo& b)
{
    const CBrushPP& pp = b.pp;
    // Post-processing that is off leaves no trace in the element, since readPP takes a missing
    // "pp" as off. Its lengths and factors are therefore not kept across a save while it is off.
    if (!pp.on)
        return;
    // Older readers look for "iriNuki" on the kinds with post-processing.
    if (b.supportsPP())
        setFlag(e, "iriNuki", true);
    setFlag(e, "pp", true);
    setReal(e, "ppStylusMul", pp.stylusMul);
    setReal(e, "ppFingerMul", pp.fingerMul);
    setReal(e, "ppFadeInLen", pp.fadeInLen);
    setReal(e, "ppFadeOutLen", pp.fadeOutLen);
    e->SetAttribute("ppFadeFunc", curveModeName(pp.fadeFunc));
    setReal(e, "ppInkPoolInLen", pp.inkInLen);
    setReal(e, "ppInkPoolOutLen", pp.inkOutLen);
    setReal(e, "ppInkPoolInAdd", pp.inkInAdd);
    setReal(e, "ppInkPoolOutAdd", pp.inkOutAdd);
    e->SetAttribute("ppInkFunc", inkModeName(pp.inkFunc));
}

void writeUnified(TiXmlElement* e, const CBrushUnified& u)
{
    TiXmlElement* block = new TiXmlElement("uUnified");
    // LinkEndChild stores this very element and not a copy, so attributes set after the call still
    // reach the tree, and the pointer must not be deleted here.
    e->LinkEndChild(block); // the brush element owns it
    block->SetAttribute("uDest", u.destName());
    if (u.isOrderBelow())
        block->SetAttribute("uOrder", u.orderName());
    if (u.isEraser())
        setFlag(block, "uEraser", true);
    if (u.isEraser() && u.eraseThrough())
        setFlag(block, "uEraseThrough", true);
    // The stroke elements are siblings of "uUnified", not children of it, and carry no slot
    // number. If the first stroke is disabled and the second enabled, the second one comes back in
    // the first slot.
    for (const CBrushStroke& s : u.stroke) {
        if (!s.isEnabled())
            continue;
        TiXmlElement* child = new TiXmlElement("uStroke");
        e->LinkEndChild(child);
        writeStrokeXml(s, child);
    }
}

bool readSingleStroke(const TiXmlElement* e, CBrushInfo& b)
{
    // The kind must already be set when this runs: isScript, usesTipImage, supportsTexture and
    // hasKindColorOption choose which attributes are read, and what "file" names.
    CBrushStroke& s = b.unified.stroke[0];
    if (b.isScript())
        b.options.setScriptFile(xmlAttrW(e, "file")); // keeps the file-name part
    else if (b.usesTipImage())
        s.ensureTip(0).setFile(xmlAttrW(e, "file"));
    if (b.supportsTexture()) {
        const std::wstring texture = xmlAttrW(e, "texFile");
        if (!texture.empty()) {
            s.setTextureFile(texture);
            s.setTextureOp(textureOpFromName(xmlAttr(e, "texOp")));
            if (!readKvpDouble(e, "texEffect", 0.5, s.uTextureEffect))
                return false;
            s.setTextureRandomOffset(readKvpBool(e, "texRandom", false));
        }
    }
    // An unknown or missing name matches no branch and leaves the colour mode alone. The same
    // holds for "aa" below.
    const std::string draw = xmlAttr(e, "drawColor");
    if (draw == "fore") {
        s.setColorMode(CBrushStroke::kColorFore);
    } else if (draw == "bg") {
        s.setColorMode(CBrushStroke::kColorBg);
    } else if (draw == "trans") {
        s.setColorMode(CBrushStroke::kColorTransparent);
    } else if (draw == "spec") {
        s.setColorMode(CBrushStroke::kColorSpec);
        const char* names[3] = {"drawColorFixedR", "drawColorFixedG", "drawColorFixedB"};
        for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k;
            // A missing component keeps the byte the colour already has. The clamp keeps a large
            // number from spilling into its neighbours: with k = 1 the shift is 8, a stored 300
            // becomes 255, and only bits 8 to 15 are replaced.
            int v = int((s.uStrokeColorSpec >> shift) & 0xFF);
            if (!readKvpInt(e, names[k], v, v))
                return false;
            v = std::min(std::max(v, 0), 255);
            s.uStrokeColorSpec = (s.uStrokeColorSpec & ~(0xFFu << shift)) | (uint32_t(v) << shift);
        }
    }
    const std::string aa = xmlAttr(e, "aa");
    if (aa == "on")
        s.uAA = CBrushStroke::kAAOn;
    else if (aa == "off")
        s.uAA = CBrushStroke::kAAOff;
    s.uSizeControl.setEnabled(kInputPressure, readKvpBool(e, "pressWidth", false));
    s.uOpacityControl.setEnabled(kInputPressure, readKvpBool(e, "pressTrans", false));
    if (b.hasKindColorOption()) {
        // When "softEdge" is missing the answer depends on the kind, so it comes from the kind's
        // traits and not from a fixed value.
        const bool softByDefault = (brushKindTraits(b.kind()) & kTraitSoftByDefault) != 0;
        s.ensureTip(0).uSoftEdge = readKvpBool(e, "softEdge", softByDefault) ? 1 : 0;
    }

    // Goes over every slot, not just the first options.count, since an element may hold fewer or
    // more options than the kind now counts. A missing one keeps its present value.
    for (int i = 0; i < CBrushOptions::kSlotCount; ++i) {
        int v = b.options.value[i];
        if (!readKvpInt(e, optionName(i).c_str(), v, v))
            return false;
        b.options.value[i] = v;
    }
    // A script's ranges are known only once the script is loaded; clamping
    // to the placeholder ranges would lose its values.
    if (!b.isScript())
        clampScriptParams(b.options);
    return true;
}

bool readGeneral(const TiXmlElement* e, CBrushInfo& b, bool readGroup)
{
    // Without readGroup the attribute is not even parsed, so a malformed group number cannot fail
    // the read.
    if (readGroup && !readKvpInt(e, "group", -1, b.group))
        return false;
    double r = 0.0;
    if (!readKvpDouble(e, "R", 0.0, r))
        return false;
    // Both radii are set from "R" first because "curR" is stored only when it differs. An element
    // with just R="12" gives 12 for both, if that lies within the radius limits.
    b.R = b.curR = clamped(r, CBrushInfo::kMinRadius, CBrushInfo::kMaxRadius);
    double v = b.curR;
    if (!readKvpDouble(e, "curR", v, v))
        return false;
    b.curR = clamped(v, CBrushInfo::kMinRadius, CBrushInfo::kMaxRadius);
    // From here v is only a carrier: each call fills it with the stored number or, when the
    // attribute is missing, with the brush's present value.
    if (!readKvpDouble(e, "minR", b.minR, v))
        return false;
    b.minR = clamped(v, 0.0, 1.0);
    if (!readKvpDouble(e, "alpha", b.alpha, v))
        return false;
    b.alpha = clamped(v, 0.0, 1.0);
    if (!readKvpDouble(e, "control", b.control, v))
        return false;
    // An out-of-range control is replaced and not clamped: 5.0 becomes 1.0, not 4.0.
    b.control = (v < 0.01 || v > 4.0) ? 1.0 : v;
    int correction = b.correction;
    if (!readKvpInt(e, "correction", correction, correction))
        return false;
    // Every negative number ends as -1, the value writeBrushXml leaves out.
    b.correction = std::max(correction, -1);
    return true;
}

bool readPP(const TiXmlElement* e, CBrushPP& pp)
{
    pp.on = readKvpBool(e, "pp", false) ? 1 : 0;
    if (!pp.on)
        return true; // the defaults resetDefaults gave
    // Once "pp" is on, a missing number takes the fallback given here and not the brush's present
    // value.
    if (!readKvpDouble(e, "ppStylusMul", 1.0, pp.stylusMul)
        || !readKvpDouble(e, "ppFingerMul", 1.0, pp.fingerMul)
        || !readKvpDouble(e, "ppFadeInLen", 0.5, pp.fadeInLen)
        || !readKvpDouble(e, "ppFadeOutLen", 0.5, pp.fadeOutLen))
        return false;
    pp.fadeFunc = curveModeIsSmooth(xmlAttr(e, "ppFadeFunc")) ? CBrushPP::kSmooth : CBrushPP::kLinear;
    if (!readKvpDouble(e, "ppInkPoolInLen", 0.0, pp.inkInLen)
        || !readKvpDouble(e, "ppInkPoolOutLen", 0.0, pp.inkOutLen)
        || !readKvpDouble(e, "ppInkPoolInAdd", 0.0, pp.inkInAdd)
        || !readKvpDouble(e, "ppInkPoolOutAdd", 0.0, pp.inkOutAdd))
        return false;
    pp.inkFunc = curveModeIsDrop(xmlAttr(e, "ppInkFunc")) ? CBrushPP::kInkDrop : CBrushPP::kInkLinear;
    return true;
}

bool readUnified(const TiXmlElement* e, CBrushUnified& u)
{
    // Without this block the destination, order and eraser settings stay as they are. The strokes
    // are still read, because they sit beside it.
    if (const TiXmlElement* block = e->FirstChildElement("uUnified")) {
        u.setDestFromName(xmlAttr(block, "uDest"));
        u.setOrderFromName(xmlAttr(block, "uOrder"));
        u.setEraser(readKvpBool(block, "uEraser", false));
        u.setEraseThrough(readKvpBool(block, "uEraseThrough", false));
    }
    // Disabled strokes are not stored, so the stored ones fill the slots
    // from the first.
    int i = 0;
    // Stroke elements beyond kStrokeCount are ignored, which keeps the index inside the stroke
    // array.
    for (const TiXmlElement* s = e->FirstChildElement("uStroke");
         s && i < CBrushUnified::kStrokeCount; s = s->NextSiblingElement("uStroke"), ++i)
        if (!readStrokeXml(u.stroke[i], s))
            return false;
    return true;
}

bool readBrushElement(const TiXmlElement* e, CBrushInfo& b, bool readGroup, bool noUpgrade)
{
    b.resetDefaults();
    b.name = xmlAttrW(e, "name");
    b.blend = int(blendModeFromName(xmlAttr(e, "blend")));
    // The type is kept as text because the option upgrade at the end goes by the stored name,
    // which says more about the layout than the kind made from it.
    const std::string type = xmlAttr(e, "type");
    b.setKind(brushKindFromName(type));
    if (!b.isUnified() && !readSingleStroke(e, b))
        return false;
    if (!readGeneral(e, b, readGroup) || !readPP(e, b.pp))
        return false;
    if (b.isUnified() && !readUnified(e, b.unified))
        return false;
    // Has to follow readSingleStroke, which fills the option values that are moved here.
    if (!noUpgrade)
        (void)upgradeBrushOptionsForType(type, b.options);
    return true;
}

} // namespace

void writeBrushXml(TiXmlElement* e, const CBrushInfo& b, bool withGroup, bool withName)
{
    e->SetAttribute("type", brushKindName(b.kind()));
    if (withName)
        xmlSetAttrW(e, "name", b.name);
    if (b.blend != 1)
        e->SetAttribute("blend", blendModeName(TBlendMode(b.blend)));
    if (withGroup && b.group != -1)
        setInt(e, "group", b.group);
    setReal(e, "R", b.R);
    // A reader starts "curR" from "R", so equal radii need only one attribute.
    if (b.curR != b.R)
        setReal(e, "curR", b.curR);
    // minR, control and correction are left out at 0, 1 and -1, and readGeneral then keeps what
    // resetDefaults gave. A change to those defaults would change what older elements mean unless
    // these tests change too.
    if (b.minR != 0.0)
        setReal(e, "minR", b.minR);
    setReal(e, "alpha", b.alpha);
    if (b.control != 1.0)
        setReal(e, "control", b.control);
    if (b.correction != -1)
        setInt(e, "correction", b.correction);
    if (!b.isUnified())
        writeSingleStroke(e, b);
    writePP(e, b);
    if (b.isUnified())
        writeUnified(e, b.unified);
}

bool readBrushXml(const TiXmlElement* e, CBrushInfo& b, bool readGroup, bool noUpgrade)
{
    if (!e)
        return false;
    // The result is held back and not returned at once, so that a brush whose read broke off
    // halfway also passes through the clamping below.
    const bool ok = readBrushElement(e, b, readGroup, noUpgrade);
    // Whatever was read, nothing out of range reaches the brush engine. A
    // script's stored values stay: their ranges come with the script.
    int scriptValues[CBrushOptions::kSlotCount];
    std::copy(b.options.value, b.options.value + CBrushOptions::kSlotCount, scriptValues);
    b.clampStoredValues();
    if (b.isScript())
        std::copy(scriptValues, scriptValues + CBrushOptions::kSlotCount, b.options.value);
    return ok;
}

} // namespace vemo
