/*
 * Turns the numbered groups of an INI text into brush records, one index after another. Each
 * record starts from a default brush and an absent key leaves the default in place, so the helpers
 * here mostly overwrite single fields. The order inside an entry matters: the kind is set first,
 * since it decides which later keys (tip image, texture, script, options, post-processing) are
 * looked at. Stroke settings go to the first stroke and its first tip.
 */
#include "formats/kvp/brush_list_ini.h"

#include "blend/blend_modes.h"
#include "brush/brush_kinds.h"
#include "brush/brush_stroke.h"
#include "core/ini_text.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vemo {

namespace {

struct TIniKind {
    const char* keyword;
    int kind;
};

// Compared case-sensitively with the whole value; no keyword names the pen.
constexpr TIniKind kIniKinds[] = {
    {"air", kBrushKindAirbrush},     {"water", kBrushKindWatercolor},
    {"eraser", kBrushKindEraser},    {"edge", kBrushKindEdgePercent},
    {"edge2", kBrushKindEdgePixels}, {"blur", kBrushKindBlur},
    {"finger", kBrushKindFinger},    {"mix", kBrushKindMix},
    {"program", kBrushKindScript},   {"bitmap", kBrushKindBitmap},
    {"bitmapWc", kBrushKindBitmapWatercolor}, {"scatter", kBrushKindScatter},
    {"scatterwc", kBrushKindScatterWatercolor}, {"scattermix", kBrushKindScatterMix},
    {"pattern", kBrushKindPattern},  {"roller", kBrushKindRoller},
    {"unified", kBrushKindUnified},
};

// One entry's keys under its group prefix.
class CEntry {
public:
    // Entry 3 gets the prefix "3/", so has("name") asks for "3/name". The settings are held by
    // reference and have to outlive the entry.
    CEntry(const CIniText& settings, int index) : m_settings(settings), m_prefix(QString::number(index) + '/') {}

    bool has(const char* key) const { return m_settings.contains(m_prefix + key); }
    QVariant value(const char* key) const { return m_settings.value(m_prefix + key); }
    std::string text(const char* key) const { return value(key).toString().toStdString(); }
    std::wstring wtext(const char* key) const { return value(key).toString().toStdWString(); }

    void readInt(const char* key, int32_t& v) const
    {
        // An absent key keeps v; a value that is no number sets it to 0, which is what toInt()
        // returns then.
        if (has(key))
            v = value(key).toInt();
    }
    void readBool(const char* key, uint8_t& v) const
    {
        if (has(key))
            v = value(key).toBool() ? 1 : 0;
    }
    // A value that is no number reads as 0; one that is not finite (the
    // settings reader takes "nan" and "inf") keeps what v held.
    void readReal(const char* key, double& v) const
    {
        if (!has(key))
            return;
        const double d = value(key).toDouble();
        if (std::isfinite(d))
            v = d;
    }

private:
    const CIniText& m_settings;
    QString m_prefix;
};

struct TPPReal {
    const char* key;
    double CBrushPP::*field;
};

constexpr TPPReal kPPReals[] = {
    {"ppStylus", &CBrushPP::stylusMul},     {"ppFinger", &CBrushPP::fingerMul},
    {"ppFadeInLen", &CBrushPP::fadeInLen},  {"ppFadeOutLen", &CBrushPP::fadeOutLen},
    {"ppPoolInLen", &CBrushPP::inkInLen},   {"ppPoolOutLen", &CBrushPP::inkOutLen},
    {"ppPoolInAdd", &CBrushPP::inkInAdd},   {"ppPoolOutAdd", &CBrushPP::inkOutAdd},
};

void readPressureSwitch(const CEntry& e, const char* key, CBrushInputs& inputs)
{
    if (e.has(key))
        inputs.setEnabled(kInputPressure, e.value(key).toBool());
}

void readPostProcessing(const CEntry& e, CBrushInfo& b)
{
    // The order gives later keys the last word: iriNuki brings in the defaults, pp may switch the
    // result on or off again, and single values then replace defaults. With iriNuki true and pp
    // false the brush ends switched off, and the lengths and curves are not read.
    if (b.supportsPP() && e.has("iriNuki")) {
        b.pp.on = e.value("iriNuki").toBool() ? 1 : 0;
        b.pp.setDefaults();
    }
    e.readBool("pp", b.pp.on);
    if (!b.pp.on)
        return;
    for (const TPPReal& r : kPPReals)
        e.readReal(r.key, b.pp.*r.field);
    if (e.has("ppFadeCurve"))
        b.pp.fadeFunc = curveModeIsSmooth(e.text("ppFadeCurve")) ? CBrushPP::kSmooth : CBrushPP::kLinear;
    if (e.has("ppPoolCurve"))
        b.pp.inkFunc = curveModeIsDrop(e.text("ppPoolCurve")) ? CBrushPP::kInkDrop : CBrushPP::kInkLinear;
}

void readFiles(const CEntry& e, CBrushInfo& b)
{
    CBrushStroke& s = b.unified.stroke[0];
    if (b.usesTipImage() && e.has("bitmapFile"))
        s.tips[0].uFile = brushFileName(e.wtext("bitmapFile"));
    if (b.supportsTexture() && e.has("textureFile")) {
        s.setTextureFile(e.wtext("textureFile"));
        if (!s.textureFile().empty()) {
            if (e.has("textureOp"))
                s.setTextureOp(e.value("textureOp").toInt());
            if (e.has("textureEffect")) {
                double effect = s.textureEffect();
                e.readReal("textureEffect", effect);
                s.setTextureEffect(effect);
            }
        }
    }
    if (b.isScript() && e.has("script"))
        b.options.setScriptFile(e.wtext("script"));
}

void readOptions(const CEntry& e, CBrushInfo& b, const std::string& type, int version)
{
    const int count = b.isScript() ? CBrushOptions::kSlotCount : b.options.count;
    int present = 0;
    for (int i = 0; i < count; ++i) {
        // The first key has no number and the others count from 2: slot 0 is "option", slot 1 is
        // "option2". No slot reads "option1".
        const std::string key = i == 0 ? std::string("option") : "option" + std::to_string(i + 1);
        if (e.has(key.c_str())) {
            b.options.value[i] = e.value(key.c_str()).toInt();
            ++present;
        }
    }
    // Has to run between reading and clamping, so that the limits meet values already in the newer
    // layout. It goes by the type text; types not named here stay as read.
    if (version == 0) {
        if (type == "bitmap")
            upgradeBrushOptions1(b.options);
        else if (type == "scatter")
            upgradeBrushOptions2(b.options);
        else if (type == "scatterwc")
            upgradeBrushOptions3(b.options);
        else if (type == "bitmapWc")
            upgradeBrushOptions4(b.options);
    }
    // A script brush takes its count from the file: four option keys make it 4, whatever it was
    // before.
    if (b.isScript())
        b.options.count = present;
    else
        clampScriptParams(b.options);
}

void readEntry(const CEntry& e, CBrushInfo& b, int version)
{
    b.name = e.wtext("name");
    const std::string type = e.text("type");
    // The keywords all differ, so at most one matches; an unknown type keeps the kind the record
    // has.
    for (const TIniKind& k : kIniKinds)
        if (type == k.keyword)
            b.setKind(k.kind);
    if (e.has("blend"))
        b.blend = int(blendModeFromName(e.text("blend")));
    e.readInt("group", b.group);
    if (e.has("width")) {
        // Read into a copy because R and curR have to get the same value; when the number is not
        // finite, both become the present R.
        double w = b.R;
        e.readReal("width", w);
        b.R = b.curR = w;
    }
    e.readReal("min", b.minR);
    e.readReal("opacity", b.alpha);
    CBrushStroke& s = b.unified.stroke[0];
    readPressureSwitch(e, "pSize", s.uSizeControl);
    readPressureSwitch(e, "pAlpha", s.uOpacityControl);
    if (e.has("pGamma")) {
        double g = 1.0;
        e.readReal("pGamma", g);
        // Limits the value to 0.2..4: 10 gives 4, and a text that is no number reads as 0 and
        // gives 0.2. One that is not finite leaves the 1.0 set above.
        b.control = std::min(4.0, std::max(0.2, g));
    }
    e.readInt("stabilizer", b.correction);
    if (e.has("aa")) {
        const int aa = e.value("aa").toInt();
        // Only 1 and 2 are choices of the brush; 0, other numbers and text that is no number
        // follow the global setting.
        s.uAA = aa == 1 ? CBrushStroke::kAAOn : aa == 2 ? CBrushStroke::kAAOff : CBrushStroke::kAAGlobal;
    }
    const uint32_t traits = brushKindTraits(b.kind());
    // The kind's default comes before pEdge, so that an entry with that key can still turn the
    // soft edge off.
    if (traits & kTraitSoftByDefault)
        s.tips[0].uSoftEdge = 1;
    if (traits & kTraitListSoftEdge)
        if (e.has("pEdge"))
            s.tips[0].uSoftEdge = e.value("pEdge").toBool() ? 1 : 0;
    readPostProcessing(e, b);
    readFiles(e, b);
    // A script brush goes in even with a count of 0, as its count is only found by reading the
    // keys.
    if (b.options.count >= 1 || b.isScript())
        readOptions(e, b, type, version);
}

} // namespace

int loadBrushListIni(const std::wstring& path, std::vector<std::unique_ptr<CBrushInfo>>& brushes,
                     int& activeIndex)
{
    // Plain text: a settings reader would build whatever object a value
    // such as "@Variant(...)" describes.
    CIniText settings;
    if (!settings.readFile(QString::fromStdWString(path), kMaxBrushListIniBytes)) {
        activeIndex = 0;
        return 0;
    }
    const int version = settings.value(QStringLiteral("version"), 0).toInt();
    // A fresh record per entry would resample its input curves each time.
    const CBrushInfo fresh;
    int added = 0;
    for (int n = 0; n < kMaxBrushListIniEntries; ++n) {
        const CEntry entry(settings, n);
        if (!entry.has("name"))
            break;
        auto brush = std::make_unique<CBrushInfo>(fresh);
        brush->resetDefaults();
        readEntry(entry, *brush, version);
        brushes.push_back(std::move(brush));
        ++added;
    }
    // The number as the file has it, not shifted by brushes the vector held before the call.
    activeIndex = settings.value(QStringLiteral("activeIndex"), 0).toInt();
    return added;
}

} // namespace vemo
