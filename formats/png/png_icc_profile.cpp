/*
 * Walks the chunks of a PNG up to its image data, inflates the first iCCP payload it meets and can
 * pass the bytes on to a colour manager. Both public readers open a chunk source, from a path or
 * from memory, and leave the work to readFrom, which tells a file without a profile apart from one
 * whose profile is unusable. loadPngIccProfile rests on that difference: it returns false only for
 * the first case and touches the manager only when bytes were obtained.
 */
#include "formats/png/png_icc_profile.h"

#include "color/color_manager.h"
#include "formats/png/png_chunk_source.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace vemo {

namespace {

// Inflates a zlib stream of at most kPngIccMaxBytes; false for damage or
// anything longer.
bool inflateProfile(const uint8_t* data, size_t n, std::vector<uint8_t>& out)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    out.clear();
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(std::min<size_t>(n, UINT_MAX));
    uint8_t piece[16384];
    bool ok = false;
    for (;;) {
        zs.next_out = piece;
        zs.avail_out = sizeof(piece);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t got = sizeof(piece) - zs.avail_out;
        // The size is tested before the piece is appended, so out never grows past the limit
        // however far a small stream expands; a profile of exactly kPngIccMaxBytes still passes.
        if (out.size() + got > kPngIccMaxBytes)
            break;
        out.insert(out.end(), piece, piece + got);
        if (rc == Z_STREAM_END) {
            // A stream that ends properly but holds no bytes counts as a failure too.
            ok = !out.empty();
            break;
        }
        if (rc != Z_OK)
            break; // damaged, or the stream ends early
    }
    inflateEnd(&zs);
    if (!ok)
        out.clear();
    return ok;
}

TPngIccResult readFrom(CPngChunkSource& source, std::vector<uint8_t>& profile, std::string* name)
{
    for (;;) {
        TPngChunk chunk;
        bool atEnd = false;
        if (source.nextChunk(chunk, atEnd) != kPngOk || atEnd)
            return kPngIccNone;
        // The profile must come before the image data.
        if (chunk.kind == kPngChunkIDAT || chunk.kind == kPngChunkIEND)
            return kPngIccNone;
        if (chunk.kind != kPngChunkICCP)
            continue;
        // The 81 bytes on top are the longest name (79), its NUL and the method byte. The lower
        // bound of 3 is the same prefix with a one-byte name.
        if (chunk.length < 3 || chunk.length > kPngIccMaxBytes + 81)
            return kPngIccUnusable;
        std::vector<uint8_t> payload(chunk.length);
        if (!source.readPayload(payload.data(), payload.size()) || source.finishChunk() != kPngOk)
            return kPngIccUnusable;
        // Without a NUL the search stops at byte 80 or at the payload's end; the first gives a
        // nameLength of 80 and the second fails the nameLength + 2 test, so both are refused. For
        // a name of 4 bytes the NUL is at 4, the method at 5 and the stream starts at 6.
        const auto nul = std::find(payload.begin(), payload.begin() + std::min<size_t>(80, payload.size()), 0);
        const size_t nameLength = size_t(nul - payload.begin());
        if (nameLength == 0 || nameLength > 79 || nameLength + 2 > payload.size())
            return kPngIccUnusable;
        if (payload[nameLength + 1] != 0)
            return kPngIccUnusable; // only zlib is defined
        std::vector<uint8_t> bytes;
        if (!inflateProfile(payload.data() + nameLength + 2, payload.size() - nameLength - 2, bytes))
            return kPngIccUnusable;
        // The caller's vector changes only here, after every check has passed.
        profile.swap(bytes);
        if (name)
            name->assign(reinterpret_cast<const char*>(payload.data()), nameLength);
        return kPngIccFound;
    }
}

} // namespace

TPngIccResult readPngIccProfile(const std::wstring& path, std::vector<uint8_t>& profile,
                                std::string* name)
{
    CPngChunkSource source;
    if (source.openFile(path) != kPngOk)
        return kPngIccNone;
    return readFrom(source, profile, name);
}

TPngIccResult readPngIccProfile(const void* data, size_t size, std::vector<uint8_t>& profile,
                                std::string* name)
{
    CPngChunkSource source;
    if (source.openMemory(data, size) != kPngOk)
        return kPngIccNone;
    return readFrom(source, profile, name);
}

bool loadPngIccProfile(CColorManager& manager, const std::wstring& path)
{
    std::vector<uint8_t> profile;
    const TPngIccResult result = readPngIccProfile(path, profile);
    if (result == kPngIccNone)
        return false;
    if (result == kPngIccFound) {
        // Transforms built from an earlier profile must not outlive it, so
        // they are rebuilt whether or not the new bytes open.
        const bool opened = manager.setRgbProfileData(profile.data(), profile.size());
        manager.invalidate();
        if (opened && manager.hasTransform(CColorManager::kRgbToDisplay))
            manager.setEnabled(true);
    }
    return true;
}

} // namespace vemo
