// The colour-management state of one document: the switches, the rendering
// intent, four ICC profile slots and the three cached Little CMS transforms
// built from them. Every document owns one.
//
// Slots: 0 the built-in sRGB profile (built, never read), 1 the monitor,
// 2 the CMYK working profile, 3 the RGB working profile. A slot's handle,
// description and bytes change together.
#pragma once

#include "color/display_memo.h"
#include "core/rect.h"
#include "image/image32.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vemo {

class CColorManager {
public:
    enum TSlot { kBuiltinSlot = 0, kMonitorSlot = 1, kCmykSlot = 2, kRgbSlot = 3, kSlotCount = 4 };
    // Transform kinds: RGB to display, RGB to CMYK, CMYK to display.
    enum TTransform { kRgbToDisplay = 0, kRgbToCmyk = 1, kCmykToDisplay = 2, kTransformCount = 3 };

    CColorManager();
    ~CColorManager();
    CColorManager(const CColorManager&) = delete;
    CColorManager& operator=(const CColorManager&) = delete;

    // ---- Slots

    // Closes the slot's profile and empties its bytes and description; other
    // values do nothing.
    void clearSlot(int slot);
    // Slot 0 rebuilt as Little CMS's built-in sRGB profile.
    void resetBuiltinProfile();
    // Opens the bytes as a profile into the slot and keeps a copy of them.
    // False for a slot over 3, for bytes that are not a profile, and for a
    // profile of another colour space than the RGB or CMYK slot's own (the
    // slot is then empty): a CMYK profile in the RGB slot would end up in
    // every PNG and PSD the document is saved as. Transforms built from the old profile stay until
    // invalidate.
    [[nodiscard]] bool setProfileData(int slot, const void* bytes, size_t length);
    [[nodiscard]] bool setMonitorProfileData(const void* bytes, size_t length) { return setProfileData(kMonitorSlot, bytes, length); }
    [[nodiscard]] bool setCmykProfileData(const void* bytes, size_t length) { return setProfileData(kCmykSlot, bytes, length); }
    [[nodiscard]] bool setRgbProfileData(const void* bytes, size_t length) { return setProfileData(kRgbSlot, bytes, length); }
    void clearMonitorProfile() { clearSlot(kMonitorSlot); }
    void clearCmykProfile() { clearSlot(kCmykSlot); }
    void clearRgbProfile() { clearSlot(kRgbSlot); }

    bool hasRgbProfile() const { return m_profiles[kRgbSlot] != nullptr; }
    bool hasCmykProfile() const { return m_profiles[kCmykSlot] != nullptr; }
    bool hasDisplayProfile() const { return m_profiles[kMonitorSlot] || m_profiles[kBuiltinSlot]; }
    const std::string& rgbProfileName() const { return m_names[kRgbSlot]; }
    const std::string& cmykProfileName() const { return m_names[kCmykSlot]; }
    // Slot 1 when the monitor profile is in use and present, else slot 0.
    const std::string& displayProfileName() const { return m_names[displaySlot()]; }
    const std::vector<uint8_t>& rgbProfileData() const { return m_data[kRgbSlot]; }
    const std::vector<uint8_t>& cmykProfileData() const { return m_data[kCmykSlot]; }
    const std::vector<uint8_t>& monitorProfileData() const { return m_data[kMonitorSlot]; }
    // Little CMS profile handles (cmsHPROFILE), owned by the manager; null
    // when the slot is empty.
    void* rgbProfile() const { return m_profiles[kRgbSlot]; }
    void* cmykProfile() const { return m_profiles[kCmykSlot]; }
    void* displayProfile() const { return m_profiles[displaySlot()]; }

    // ---- Settings. Changing the intent, black-point compensation, a slot
    // or the monitor switch needs invalidate afterwards.

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; noteChange(); }
    bool isProofing() const { return m_proofing; }
    void setProofing(bool on) { m_proofing = on; noteChange(); }
    // 0 perceptual, 1 saturation, 2 relative colorimetric, 3 absolute.
    int intent() const { return m_intent; }
    void setIntent(int intent) { m_intent = intent; noteChange(); }
    bool blackPointCompensation() const { return m_blackPointCompensation; }
    void setBlackPointCompensation(bool on) { m_blackPointCompensation = on; noteChange(); }
    bool useMonitorProfile() const { return m_useMonitorProfile; }
    void setUseMonitorProfile(bool on) { m_useMonitorProfile = on; noteChange(); }

    // Counts every setting, slot or transform change that may change what
    // the display conversion gives, so that a view keeping converted
    // pixels knows when they are stale. Changes only where the settings do:
    // between renders, on the thread that drives them.
    uint64_t changeCount() const { return m_changes; }

    // ---- Transforms, built lazily from the slots of the moment.

    void ensureTransform(int kind);
    void dropTransforms();
    // Drops the transforms and the failure marks, then builds all three.
    void invalidate();
    void prepareTransforms();
    // One row of count pixels (RGB 8-bit triples, CMYK 16-bit quads). A kind
    // that failed to build once fails at once until the next invalidate or
    // setProfileData.
    [[nodiscard]] bool transformRow(int kind, const void* source, void* destination, size_t count);
    bool hasTransform(int kind);
    bool canDisplay() { return hasTransform(kRgbToDisplay); }
    bool canProof();
    // In-place display conversion of a rectangle of the image; alpha is
    // never touched. Nothing when the transform is missing.
    void convertRect(CImage32& image, const TRect& rect);
    // RGB to CMYK to display, for the soft proof.
    void proofRect(CImage32& image, const TRect& rect);
    // The proof when proofing is on and possible, else the display
    // conversion; nothing at all without a display transform.
    void convertForDisplay(CImage32& image, const TRect& rect);
    void convertIfEnabled(CImage32& image, const TRect& rect);
    void applyToImage(CImage32& image);
    // RGB triples to CMYK-16 for export, only while proofing with a display
    // transform; otherwise the destination stays untouched.
    void toCmykRow(const uint8_t* rgb, uint16_t* cmyk, size_t count);

    // Takes the other's monitor, RGB and CMYK profiles and its settings,
    // then invalidates. Slot 0 stays.
    void copyFrom(const CColorManager& other);

private:
    int displaySlot() const
    {
        return m_useMonitorProfile && m_profiles[kMonitorSlot] ? kMonitorSlot : kBuiltinSlot;
    }
    int lcmsIntent() const;
    uint32_t transformFlags() const;
    void clearFailureFlags();
    void noteChange() { ++m_changes; }

    uint64_t m_changes = 0;
    bool m_enabled = false;
    bool m_proofing = false;
    int m_intent = 0;
    bool m_blackPointCompensation = true;
    bool m_useMonitorProfile = true;
    // Render workers may reach a transform that the driving thread did not
    // prepare; the handles are published atomically and built under the
    // lock, so two workers never build (or see half of) the same transform.
    std::atomic<void*> m_transforms[kTransformCount] = {};
    std::mutex m_buildLock;
    void* m_profiles[kSlotCount] = {};
    std::string m_names[kSlotCount];
    std::vector<uint8_t> m_data[kSlotCount];
    std::atomic<bool> m_failed[kTransformCount] = {};
    // The display transform once more, on whole pixels in place: it reads
    // and writes the colour bytes of each 32-bit pixel and leaves alpha, so
    // the display conversion needs no repacking. Built and dropped with the
    // others.
    std::atomic<void*> m_pixelDisplay{nullptr};
    // Its answers per colour, forgotten whenever it is dropped.
    CDisplayMemo m_displayMemo;
};

// The profile's description (cmsInfoDescription, at most 255 characters);
// empty for a null handle.
std::string iccProfileDescription(void* profile);

// The colour space a profile's header names (bytes 16 to 19, big-endian),
// read from the bytes: the library hands it out as an enumeration that
// cannot hold every value a file may carry. 0 for fewer than 20 bytes.
uint32_t iccColorSpace(const void* bytes, size_t length);
constexpr uint32_t kIccRgbSpace = 0x52474220;  // "RGB "
constexpr uint32_t kIccCmykSpace = 0x434D594B; // "CMYK"

} // namespace vemo
