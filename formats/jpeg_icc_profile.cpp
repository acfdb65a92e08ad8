#include "formats/jpeg_icc_profile.h"

#include "color/color_manager.h"
#include "core/file_stream.h"

#include <cstring>
#include <map>

namespace vemo {

namespace {

constexpr char kIccIdentifier[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};
constexpr size_t kIccHeader = sizeof(kIccIdentifier) + 2; // identifier, sequence number, count

// Reads markers from a source of bytes: memory or a file.
template <class TRead, class TSkip>
bool walkSegments(TRead read, TSkip skip, std::vector<uint8_t>& profile)
{
    profile.clear();
    uint8_t start[2];
    if (!read(start, 2) || start[0] != 0xFF || start[1] != 0xD8)
        return false;
    std::map<int, std::vector<uint8_t>> pieces;
    int count = 0;
    size_t total = 0;
    for (;;) {
        uint8_t marker[2];
        if (!read(marker, 2) || marker[0] != 0xFF)
            break;
        if (marker[1] == 0xFF) {
            // Fill bytes before a marker.
            continue;
        }
        if (marker[1] == 0xD9 || marker[1] == 0xDA)
            break;
        if (marker[1] == 0x01 || (marker[1] >= 0xD0 && marker[1] <= 0xD7))
            continue; // no length follows these
        uint8_t lengthBytes[2];
        if (!read(lengthBytes, 2))
            break;
        const size_t length = size_t(lengthBytes[0]) << 8 | lengthBytes[1];
        if (length < 2)
            return false;
        size_t body = length - 2;
        if (marker[1] == 0xE2 && body >= kIccHeader) {
            uint8_t head[kIccHeader];
            if (!read(head, kIccHeader))
                return false;
            body -= kIccHeader;
            if (std::memcmp(head, kIccIdentifier, sizeof kIccIdentifier) == 0) {
                const int sequence = head[12];
                const int segments = head[13];
                if (sequence < 1 || segments < 1 || sequence > segments || (count && segments != count)
                    || pieces.count(sequence) || total + body > kJpegIccMaxBytes)
                    return false;
                count = segments;
                std::vector<uint8_t>& piece = pieces[sequence];
                piece.resize(body);
                if (body && !read(piece.data(), body))
                    return false;
                total += body;
                continue;
            }
        }
        if (!skip(body))
            break;
    }
    if (!count || int(pieces.size()) != count)
        return false;
    profile.reserve(total);
    for (const auto& piece : pieces)
        profile.insert(profile.end(), piece.second.begin(), piece.second.end());
    return !profile.empty();
}

} // namespace

bool readJpegIccProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile)
{
    size_t at = 0;
    auto read = [&](uint8_t* out, size_t n) {
        if (!data || n > size - at)
            return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    };
    auto skip = [&](size_t n) {
        if (n > size - at)
            return false;
        at += n;
        return true;
    };
    return walkSegments(read, skip, profile);
}

bool readJpegIccProfile(const std::wstring& path, std::vector<uint8_t>& profile)
{
    CFileStream stream;
    if (!stream.openRead(path)) {
        profile.clear();
        return false;
    }
    auto read = [&](uint8_t* out, size_t n) { return stream.read(out, int64_t(n)); };
    auto skip = [&](size_t n) {
        // A skip past the end is found by the next read.
        return n == 0 || stream.skip(int64_t(n));
    };
    return walkSegments(read, skip, profile);
}

void loadJpegIccProfile(CColorManager& manager, const std::wstring& path)
{
    std::vector<uint8_t> profile;
    if (!readJpegIccProfile(path, profile))
        return;
    // A profile goes to the slot of its own colour space; a grey or Lab one
    // has none and is left out. A CMYK file's profile is its proof target:
    // the pixels the system's reader made of it are RGB.
    const uint32_t space = iccColorSpace(profile.data(), profile.size());
    if (space == kIccCmykSpace) {
        (void)manager.setCmykProfileData(profile.data(), profile.size());
        manager.invalidate();
        return;
    }
    if (space != kIccRgbSpace)
        return;
    // Transforms built from an earlier profile must not outlive it.
    const bool opened = manager.setRgbProfileData(profile.data(), profile.size());
    manager.invalidate();
    if (opened && manager.hasTransform(CColorManager::kRgbToDisplay))
        manager.setEnabled(true);
}

} // namespace vemo
