/*
 * Turns ICC profile bytes into open Little CMS profiles, builds transforms from pairs of them and
 * runs rows of pixels through those. Slots and settings are inputs only: changing one leaves the
 * built transforms standing until invalidate drops and rebuilds them. The display entry points
 * narrow down from the enabled switch to the choice of proof or plain conversion, then to clipped
 * rows. Render threads may build a missing transform under m_buildLock, but the slots are read
 * without protection from their setters, so profiles and settings must change only while no
 * conversion runs.
 */
#include "color/color_manager.h"

#include "image/clip.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace vemo {

std::string iccProfileDescription(void* profile)
{
    if (!profile)
        return std::string();
    // Zeroed, and offered one byte short of its size, so the text ends inside the buffer even when
    // it is cut or nothing is written.
    char buffer[256] = {};
    cmsGetProfileInfoASCII(static_cast<cmsHPROFILE>(profile), cmsInfoDescription, "\0\0\0",
                           "\0\0\0", buffer, sizeof(buffer) - 1);
    buffer[sizeof(buffer) - 1] = 0;
    return std::string(buffer);
}

CColorManager::CColorManager() { resetBuiltinProfile(); }

// Transforms and profiles are held as plain pointers that nothing else frees, so both kinds are
// released here.
CColorManager::~CColorManager()
{
    dropTransforms();
    for (int slot = 0; slot < kSlotCount; ++slot)
        clearSlot(slot);
}

void CColorManager::clearSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // Closing a profile does not disturb transforms made from it; Little CMS transforms stand on
    // their own once created.
    if (m_profiles[slot])
        cmsCloseProfile(static_cast<cmsHPROFILE>(m_profiles[slot]));
    m_profiles[slot] = nullptr;
    m_data[slot].clear();
    m_names[slot].clear();
    noteChange();
}

// The slot's byte vector stays empty, because this profile is generated and not opened from data.
void CColorManager::resetBuiltinProfile()
{
    clearSlot(kBuiltinSlot);
    m_profiles[kBuiltinSlot] = cmsCreate_sRGBProfile();
    m_names[kBuiltinSlot] = iccProfileDescription(m_profiles[kBuiltinSlot]);
}

// A slot out of range changes nothing, but every later failure leaves the slot empty, since the
// old profile goes first. For the same reason bytes must not point into this slot's own stored
// data, which clearSlot empties before it is read.
bool CColorManager::setProfileData(int slot, const void* bytes, size_t length)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    clearFailureFlags();
    clearSlot(slot);
    // Little CMS takes a 32-bit size; a longer block would be cut by the cast below.
    if (!bytes || length == 0 || length > UINT32_MAX)
        return false;
    // Just the two working slots insist on a colour space; the monitor slot takes whatever profile
    // opens.
    const uint32_t space = iccColorSpace(bytes, length);
    if ((slot == kRgbSlot && space != kIccRgbSpace) || (slot == kCmykSlot && space != kIccCmykSpace))
        return false;
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes, cmsUInt32Number(length));
    if (!profile)
        return false;
    m_profiles[slot] = profile;
    m_names[slot] = iccProfileDescription(profile);
    // The bytes are what copyFrom hands to another manager: a handle cannot be shared, because
    // each manager closes its own.
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_data[slot].assign(p, p + length);
    return true;
}

// The setting's numbers are not the ICC ones: 1 means saturation here but relative colorimetric in
// Little CMS, and 2 the reverse, so they cannot be passed on directly. Values outside 1 to 3 give
// perceptual.
int CColorManager::lcmsIntent() const
{
    switch (m_intent) {
    case 1:
        return INTENT_SATURATION;
    case 2:
        return INTENT_RELATIVE_COLORIMETRIC;
    case 3:
        return INTENT_ABSOLUTE_COLORIMETRIC;
    default:
        return INTENT_PERCEPTUAL;
    }
}

uint32_t CColorManager::transformFlags() const
{
    return m_blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
}

// The marks are consulted by transformRow alone; clearing them lets it attempt a build again.
void CColorManager::clearFailureFlags()
{
    for (std::atomic<bool>& f : m_failed)
        f = false;
}

// Checks twice: once without the lock, so a finished transform costs one atomic load, and again
// under it, in case another thread built the kind meanwhile. A kind lacking a profile stores null
// and is tried afresh on the next call.
void CColorManager::ensureTransform(int kind)
{
    if (kind < 0 || kind >= kTransformCount || m_transforms[kind].load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(m_buildLock);
    if (m_transforms[kind].load(std::memory_order_relaxed))
        return;
    cmsHPROFILE rgb = m_profiles[kRgbSlot];
    cmsHPROFILE cmyk = m_profiles[kCmykSlot];
    cmsHPROFILE display = displayProfile();
    cmsHTRANSFORM t = nullptr;
    switch (kind) {
    case kRgbToDisplay:
        if (rgb && display) {
            t = cmsCreateTransform(rgb, TYPE_RGB_8, display, TYPE_RGB_8, lcmsIntent(), transformFlags());
            // Pixels are 0xAARRGGBB words; without the copy-alpha flag the
            // transform writes no extra channel, so alpha stays in place.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            constexpr cmsUInt32Number pixelFormat = TYPE_ARGB_8;
#else
            // In little-endian memory the word 0xFF102030 lies as the bytes 30 20 10 FF, which is
            // blue, green, red, alpha.
            constexpr cmsUInt32Number pixelFormat = TYPE_BGRA_8;
#endif
            // The whole-pixel transform and the memo's words are set up before the release store
            // at the end publishes the kind, so a thread that sees the display transform sees
            // these too. If this second creation fails, convertRect falls back to byte triples.
            if (t) {
                m_pixelDisplay.store(cmsCreateTransform(rgb, pixelFormat, display, pixelFormat,
                                                        lcmsIntent(), transformFlags()),
                                     std::memory_order_release);
                (void)m_displayMemo.reserve();
            }
        }
        break;
    case kRgbToCmyk:
        if (rgb && cmyk)
            t = cmsCreateTransform(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_16, lcmsIntent(), transformFlags());
        break;
    // Reads the same 16-bit CMYK layout that the previous kind writes, so proofRect can pass a row
    // straight from one to the other.
    case kCmykToDisplay:
        if (cmyk && display)
            t = cmsCreateTransform(cmyk, TYPE_CMYK_16, display, TYPE_RGB_8, lcmsIntent(), transformFlags());
        break;
    default:
        break;
    }
    m_transforms[kind].store(t, std::memory_order_release);
}

// Must not run during a conversion, which may still be using a handle deleted here. Exchanging
// each handle for null ensures it is deleted once.
void CColorManager::dropTransforms()
{
    noteChange();
    std::lock_guard<std::mutex> guard(m_buildLock);
    if (void* t = m_pixelDisplay.exchange(nullptr))
        cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t));
    // The kept answers came from the transform just deleted; left valid, they would give colours
    // already met their old conversion under the new profiles.
    m_displayMemo.forget();
    for (std::atomic<void*>& slot : m_transforms) {
        if (void* t = slot.exchange(nullptr))
            cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t));
    }
}

// Dropping comes first, because ensureTransform leaves an existing transform alone. Building all
// kinds now spares the render workers from doing it.
void CColorManager::invalidate()
{
    dropTransforms();
    clearFailureFlags();
    prepareTransforms();
}

void CColorManager::prepareTransforms()
{
    for (int kind = 0; kind < kTransformCount; ++kind)
        ensureTransform(kind);
}

// On false the destination has not been written.
bool CColorManager::transformRow(int kind, const void* source, void* destination, size_t count)
{
    if (kind < 0 || kind >= kTransformCount || m_failed[kind] || count > UINT32_MAX)
        return false;
    ensureTransform(kind);
    // Without the mark, every further row would take the lock and attempt the same failing build.
    if (!m_transforms[kind]) {
        m_failed[kind] = true;
        return false;
    }
    cmsDoTransform(static_cast<cmsHTRANSFORM>(m_transforms[kind].load(std::memory_order_acquire)), source, destination,
                   cmsUInt32Number(count));
    return true;
}

// Goes by the handle and ignores the failure marks, so asking may itself build the transform.
bool CColorManager::hasTransform(int kind)
{
    if (kind < 0 || kind >= kTransformCount)
        return false;
    ensureTransform(kind);
    return m_transforms[kind] != nullptr;
}

bool CColorManager::canProof()
{
    ensureTransform(kRgbToCmyk);
    ensureTransform(kCmykToDisplay);
    return m_transforms[kRgbToCmyk] && m_transforms[kCmykToDisplay];
}

namespace {

// Pixels are 0xAARRGGBB; the transforms run on R, G, B byte triples.
void packRgb(const uint32_t* pixels, int count, uint8_t* rgb)
{
    // 0x80102030 becomes the bytes 10 20 30; alpha is left out.
    for (int i = 0; i < count; ++i) {
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
}

// Alpha comes from the pixels already in place, so this must write to the row that was packed:
// 0x80102030 with the bytes 11 22 33 gives 0x80112233.
void unpackRgb(const uint8_t* rgb, int count, uint32_t* pixels)
{
    for (int i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0xFF000000u) | (uint32_t(rgb[3 * i]) << 16)
                    | (uint32_t(rgb[3 * i + 1]) << 8) | uint32_t(rgb[3 * i + 2]);
}

// Gives null instead of throwing when memory runs out, so callers test it and leave the image as
// it was. The elements start uninitialised.
template <class T>
std::unique_ptr<T[]> scratch(size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

} // namespace

void CColorManager::convertRect(CImage32& image, const TRect& rect)
{
    ensureTransform(kRgbToDisplay);
    if (!m_transforms[kRgbToDisplay])
        return;
    TRect r = rect;
    if (!clipRectToSize(image.width, image.height, r))
        return;
    if (void* pixels = m_pixelDisplay.load(std::memory_order_acquire)) {
        // Whole rows lie one after another: converted as one run, they let
        // the memo keep more look-ups in flight.
        const bool wholeRows = r.x == 0 && r.width == image.width
                               && size_t(image.pitch) == size_t(image.width) * sizeof(uint32_t);
        // A width of 1000 gives 65 rows a run, and one above 65536 divides to 0 and is raised to
        // 1. Partial or padded rows go singly, since the memory between them is not part of the
        // rectangle.
        const int rowsPerRun = wholeRows ? std::max(1, 65536 / r.width) : 1;
        for (int y = r.y; y < r.y + r.height; y += rowsPerRun) {
            // The last run takes what remains: 100 rows of 1000 pixels go as 65000 and then 35000.
            const int count = r.width * std::min(rowsPerRun, r.y + r.height - y);
            uint32_t* row = image.pixelAddress(r.x, y);
            // A memo without words refuses before touching a pixel, so the transform can still run
            // over the unchanged row.
            if (row && !m_displayMemo.convertPixels(pixels, row, count))
                cmsDoTransform(static_cast<cmsHTRANSFORM>(pixels), row, row, cmsUInt32Number(count));
        }
        return;
    }
    // Reached only when the whole-pixel transform is absent: rows are repacked as triples and
    // back.
    auto in = scratch<uint8_t>(size_t(r.width) * 3);
    auto out = scratch<uint8_t>(size_t(r.width) * 3);
    if (!in || !out)
        return;
    for (int y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = image.pixelAddress(r.x, y);
        if (!row)
            continue;
        packRgb(row, r.width, in.get());
        if (transformRow(kRgbToDisplay, in.get(), out.get(), size_t(r.width)))
            unpackRgb(out.get(), r.width, row);
    }
}

void CColorManager::proofRect(CImage32& image, const TRect& rect)
{
    if (!canProof())
        return;
    TRect r = rect;
    if (!clipRectToSize(image.width, image.height, r))
        return;
    auto cmyk = scratch<uint16_t>(size_t(r.width) * 4);
    auto in = scratch<uint8_t>(size_t(r.width) * 3);
    auto out = scratch<uint8_t>(size_t(r.width) * 3);
    if (!cmyk || !in || !out)
        return;
    for (int y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = image.pixelAddress(r.x, y);
        if (!row)
            continue;
        packRgb(row, r.width, in.get());
        // The second step reads what the first wrote, so a failure in either leaves the row
        // unproofed.
        if (transformRow(kRgbToCmyk, in.get(), cmyk.get(), size_t(r.width))
            && transformRow(kCmykToDisplay, cmyk.get(), out.get(), size_t(r.width)))
            unpackRgb(out.get(), r.width, row);
    }
}

void CColorManager::convertForDisplay(CImage32& image, const TRect& rect)
{
    ensureTransform(kRgbToDisplay);
    if (!m_transforms[kRgbToDisplay])
        return;
    // Proofing without a usable CMYK profile still shows the plain display conversion.
    if (m_proofing && canProof())
        proofRect(image, rect);
    else
        convertRect(image, rect);
}

// The enabled switch is tested here and in applyToImage; the conversions beneath run whatever it
// says.
void CColorManager::convertIfEnabled(CImage32& image, const TRect& rect)
{
    if (m_enabled)
        convertForDisplay(image, rect);
}

void CColorManager::applyToImage(CImage32& image)
{
    if (m_enabled)
        convertForDisplay(image, TRect(image.width, image.height));
}

// Nothing tells the caller whether the row was written, so cmyk should hold defined values
// beforehand. A count of 100 reads 300 bytes and needs room for 400 values.
void CColorManager::toCmykRow(const uint8_t* rgb, uint16_t* cmyk, size_t count)
{
    ensureTransform(kRgbToDisplay);
    if (m_transforms[kRgbToDisplay] && m_proofing)
        (void)transformRow(kRgbToCmyk, rgb, cmyk, count);
}

void CColorManager::copyFrom(const CColorManager& other)
{
    if (&other == this)
        return;
    // The built-in slot is left out, as each manager generates its own. A profile that fails to
    // open leaves its slot empty.
    for (int slot : {kMonitorSlot, kRgbSlot, kCmykSlot}) {
        if (other.m_profiles[slot] && !other.m_data[slot].empty()) {
            const std::vector<uint8_t> bytes = other.m_data[slot];
            (void)setProfileData(slot, bytes.data(), bytes.size());
        } else {
            clearSlot(slot);
        }
    }
    m_enabled = other.m_enabled;
    m_proofing = other.m_proofing;
    m_intent = other.m_intent;
    m_blackPointCompensation = other.m_blackPointCompensation;
    m_useMonitorProfile = other.m_useMonitorProfile;
    // Comes last, because it builds from the slots and settings just taken; until here the old
    // transforms still stand.
    invalidate();
}

uint32_t iccColorSpace(const void* bytes, size_t length)
{
    if (!bytes || length < 20)
        return 0;
    // The bytes 52 47 42 20 combine to 0x52474220, equal to kIccRgbSpace on any byte order.
    const uint8_t* p = static_cast<const uint8_t*>(bytes) + 16;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace vemo
