/*
 * Implements the shared painting state: its brush set-up, its colours, and the conversion of
 * option-bar values into the fields the tools read. The constructor gives the four brushes their
 * kinds and points the stroke at the main one; later calls only redirect that pointer, and a null
 * pointer resolves to the main brush. Out-of-range input from the bars is mostly clamped or mapped
 * to a default instead of being reported. The profile lists are filled separately, by scanning
 * files into paired path and description lists.
 */
#include "brush/paint_state.h"

#include "color/color_manager.h"
#include "color/icc_profile_files.h"
#include "core/mem_buffer.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vemo {

namespace {

// Byte length of the first n UTF-8 characters of s (all of s when shorter).
size_t utf8Prefix(const std::string& s, size_t n)
{
    // Counts the bytes that start a character and stops at the start of character n + 1. For "aéb"
    // and n = 2 the bytes are 61 C3 A9 62; A9 is a continuation, so the result is 3 and the é
    // stays whole.
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool continuation = (uint8_t(s[i]) & 0xC0u) == 0x80u;
        if (!continuation) {
            if (chars == n)
                return i;
            ++chars;
        }
    }
    return s.size();
}

uint32_t inverted(uint32_t c)
{
    // Alpha is left out of the mean, which fits in 8 bits, so the complement sets all the upper 24
    // bits. 0xFFFF8000 has the mean 127 and gives 0xFFFFFF80.
    const uint32_t mean = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
    return ~mean;
}

uint32_t contrast(uint32_t c)
{
    const uint32_t inv = inverted(c);
    // Moves bit 7 of the inverted mean down to bit 0 and clears the rest of the low byte:
    // 0xFFFFFF80 becomes 0xFFFFFF01.
    return (inv & ~0xFFu) | ((inv >> 7) & 1u);
}

} // namespace

// ---- Colour profiles

bool TColorProfileSettings::readProfile(const std::wstring& path, bool& cmyk,
                                        std::string& description)
{
    const QFileInfo info(QString::fromStdWString(path));
    // Checked before loading, so an oversized file is never read into memory; one of exactly
    // kMaxProfileBytes still passes.
    if (!info.isFile() || info.size() > kMaxProfileBytes)
        return false;
    CMemBuffer buffer;
    if (!buffer.loadFile(path))
        return false;
    return readIccProfileInfo(buffer.data(), buffer.size(), cmyk, description);
}

bool TColorProfileSettings::scanProfiles(const std::wstring& path)
{
    bool cmyk = false;
    std::string description;
    if (!readProfile(path, cmyk, description))
        return false;
    // Path and description go to the same pair of lists in the same step, which keeps their
    // indexes matched.
    if (!cmyk) {
        rgbPaths.push_back(path);
        rgbDescriptions.push_back(std::move(description));
    } else {
        cmykPaths.push_back(path);
        cmykDescriptions.push_back(std::move(description));
    }
    return true;
}

int TColorProfileSettings::scanFolder(const std::wstring& folder)
{
    const QStringList filters = {QStringLiteral("*.icc"), QStringLiteral("*.icm"), QStringLiteral("*.ICC"),
                                 QStringLiteral("*.ICM")};
    int listed = 0;
    // Each directory entry is visited once, even if two patterns match it, so no file is listed
    // twice in one scan. The files come in no sorted order.
    QDirIterator files(QString::fromStdWString(folder), filters, QDir::Files);
    while (files.hasNext())
        listed += scanProfiles(files.next().toStdWString()) ? 1 : 0;
    return listed;
}

void TColorProfileSettings::clear()
{
    rgbPaths.clear();
    rgbDescriptions.clear();
    cmykPaths.clear();
    cmykDescriptions.clear();
}

void TColorProfileSettings::truncateDescriptions(size_t n)
{
    for (std::vector<std::string>* list : {&rgbDescriptions, &cmykDescriptions})
        for (std::string& d : *list) {
            // A shortened description ends up n + 3 characters long. Repeating the call with the
            // same n gives the same text again.
            const size_t cut = utf8Prefix(d, n);
            if (cut < d.size())
                d = d.substr(0, cut) + "...";
        }
}

std::vector<std::string>
TColorProfileSettings::sameNameFiles(const std::vector<std::string>& descriptions,
                                     const std::vector<std::wstring>& paths)
{
    std::vector<std::string> files(descriptions.size());
    for (size_t i = 0; i < descriptions.size() && i < paths.size(); ++i) {
        // The count includes the entry itself, hence more than 1. Descriptions are compared as
        // they stand, so two that became equal by truncation also get their file names.
        const bool shared =
            std::count(descriptions.begin(), descriptions.end(), descriptions[i]) > 1;
        if (shared)
            files[i] = QFileInfo(QString::fromStdWString(paths[i])).fileName().toStdString();
    }
    return files;
}

// ---- Brush images

bool loadBrushImagesUnavailable(TBrushImageSet& set, CBrushInfo& brush)
{
    (void)set;
    (void)brush;
    return false;
}

// ---- The paint state

CPaintState::CPaintState()
{
    mainBrush.resetKind();

    patternBrush.setPatternKind();
    patternBrush.setSizeDefaults(30.0, true, false, 0.8);

    // setLiquifyKind installs mode 0, strength 10 and the flag off.
    liquifyBrush.setLiquifyKind();
    liquifyBrush.setSizeDefaults(80.0, true, true, 0.8);

    dotBrush.setDotPenKind();

    // The stroke is declared before the brushes, so it is given its brush here, once they are all
    // constructed.
    m_stroke.setBrush(&mainBrush);
}

CPaintState::~CPaintState() = default;

CBrushInfo& CPaintState::currentBrush()
{
    CBrushInfo* brush = m_stroke.brush();
    return brush ? *brush : mainBrush;
}

const CBrushInfo& CPaintState::currentBrush() const
{
    const CBrushInfo* brush = m_stroke.brushConst();
    return brush ? *brush : mainBrush;
}

CBrushInfo& CPaintState::setStrokeBrush(CBrushInfo* brush)
{
    m_stroke.setBrush(brush);
    return currentBrush();
}

bool CPaintState::loadCurrentBrushImages()
{
    return loadBrushImagesUnavailable(brushImages, currentBrush());
}

void CPaintState::setForeColor(uint32_t colour)
{
    // Below 0x1000000 the alpha byte is 0: 0x00FF0000 only sets the flag, while 0x80FF0000 is
    // stored as 0xFFFF0000.
    if (colour < 0x1000000u) {
        foreTransparent = true;
        return;
    }
    foreColorValue = colour | 0xFF000000u;
    foreTransparent = false;
}

void CPaintState::swapColors() { std::swap(foreColorValue, backColorValue); }

void CPaintState::resetColors()
{
    foreColorValue = 0xFF000000u;
    backColorValue = 0xFFFFFFFFu;
    foreTransparent = false;
}

uint32_t CPaintState::foreColorInverted() const { return inverted(foreColor()); }
uint32_t CPaintState::backColorInverted() const { return inverted(backColor()); }
uint32_t CPaintState::foreColorContrast() const { return contrast(foreColor()); }
uint32_t CPaintState::backColorContrast() const { return contrast(backColor()); }

// ---- Option bars

void CPaintState::setBrushShape(bool enabled, int entry)
{
    // Indexed by list entry; rectangle and ellipse appear twice, the second time with equal sides.
    // The tests for entries 4 and 6 below depend on this order.
    static const int kShapes[8] = {kShapeLine,    kShapePolyline, kShapePolygon, kShapeRect,
                                   kShapeRect,    kShapeEllipse,  kShapeEllipse, kShapeCurve};
    if (!enabled || entry < 0 || entry > 7) {
        brushShapeMode = kFreehand;
        brushShapeFlag = false;
        return;
    }
    brushShapeMode = kShapes[entry];
    brushShapeFlag = entry == 4 || entry == 6;
}

void CPaintState::setDotPenOptions(int sizeIndex, int opacity, bool antialias)
{
    // Negative indexes give size 1, and INT32_MAX is passed through because adding 1 would
    // overflow. Index 4 gives 5.
    const int size = sizeIndex < 0 ? 1 : (sizeIndex == INT32_MAX ? sizeIndex : sizeIndex + 1);
    dotBrush.options.dotSize = size;
    dotBrush.alpha = std::clamp(opacity, 0, 255) / 255.0;
    dotBrush.unified.stroke[0].uAA = antialias ? CBrushStroke::kAAOn : CBrushStroke::kAAOff;
}

void CPaintState::setLiquifyOptions(bool fixed, int strength)
{
    liquifyBrush.options.liquifyFlag = fixed ? 1 : 0;
    liquifyBrush.options.liquifyAmount = std::clamp(strength, 0, 100);
}

int CPaintState::leakSizeFor(bool enabled, int index)
{
    // countForIndex never returns 0, so 0 always means that gap closing is off.
    return enabled ? countForIndex(index) : 0;
}

// ---- Free functions

int countForIndex(int index)
{
    switch (index) {
    case 1:
        return 4;
    case 2:
        return 8;
    case 3:
        return 12;
    case 4:
        return 15;
    // Takes in entry 0 as well as negative and too large indexes.
    default:
        return 2;
    }
}

bool colorManagedCopy(CColorManager* manager, CImage32& image)
{
    // The null test must come first, as the other two call through the pointer.
    if (!manager || !manager->isEnabled() || !manager->canDisplay())
        return false;
    // Overwrites the pixels, so a caller that still needs the unconverted image has to pass a
    // copy.
    manager->applyToImage(image);
    return true;
}

} // namespace vemo
