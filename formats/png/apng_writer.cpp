/*
 * Streams a PNG chunk by chunk, through one function that counts the bytes written, into a
 * temporary file or a memory array. After an open call the profile and the resolution are only
 * held; the first frame writes them out behind the header and fixes the canvas size and pixel
 * format for the frames that follow. The animation's frame count belongs ahead of the picture data
 * but is known only at the end, so a gap is left there and finish fills it. A failed write sticks:
 * later frames and finish then refuse to go on. The one-frame savers at the end run this same
 * sequence.
 */
#include "formats/png/apng_writer.h"

#include "color/color_manager.h"
#include "core/zlib_codec.h"
#include "formats/png/png_chunks.h"
#include "formats/png/png_encoder.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace vemo {

namespace {

// acTL chunk: length, type, 8 bytes, CRC.
constexpr int kActlChunkSize = 4 + 4 + 8 + 4;

// A profile name the format accepts: printable Latin-1, single inner
// spaces, no leading or trailing space, 1 to 79 bytes.
std::string profileChunkName(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        // Bytes 127 to 160 go as well as those below 32: they are control codes and the no-break
        // space, which the format does not allow in a name.
        const bool printable = (c >= 32 && c <= 126) || c >= 161;
        if (!printable)
            continue;
        // The test looks at the last byte kept, not the last one read, so two spaces with a
        // dropped byte between them still become one.
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(char(c));
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() > 79)
        out.resize(79);
    // The cut at 79 bytes may fall just behind an inner space, so the end is trimmed again.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out.empty() ? std::string("ICC profile") : out;
}

} // namespace

CApngWriter::CApngWriter() = default;

CApngWriter::~CApngWriter()
{
    // Only an explicit finish may replace the target: a writer dropped on an
    // error, a cancel or an exception holds a partial animation.
    m_stream.close();
    m_target.discard();
}

void CApngWriter::reset()
{
    // The stream writes into the temporary file, so it is closed before the target gives that file
    // up.
    m_stream.close();
    m_target.discard();
    m_isOpen = false;
    m_frameRate = 24;
    m_playCount = 0;
    m_frameCount = 0;
    m_sequenceNumber = 0;
    m_actlPosition = 0;
    m_toMemory = false;
    m_memory.reset();
    m_position = 0;
    m_failed = false;
    m_format = 0;
    m_width = 0;
    m_height = 0;
    m_iccChunk.reset();
    m_dotsPerMetre = 0;
}

bool CApngWriter::beginFile(int frameRate, int playCount)
{
    // Both opens end here, after their reset, so m_position starts at 0 and stands at 8 behind the
    // signature.
    m_frameRate = frameRate;
    m_playCount = playCount;
    m_isOpen = true;
    uint8_t signature[8];
    writePngSignature(signature);
    if (!put(signature, sizeof(signature))) {
        reset();
        return false;
    }
    return true;
}

bool CApngWriter::open(const std::wstring& path, int frameRate, int playCount)
{
    // The reset comes before the arguments are checked, so even a refused open abandons the file
    // in progress. The rate must fit the 16-bit delay denominator of each frame, and a negative
    // play count would turn into a huge unsigned one.
    reset();
    m_path = path;
    if (frameRate < 1 || frameRate > 65535 || playCount < 0)
        return false;
    if (!m_target.begin(path))
        return false;
    if (!m_stream.openWrite(m_target.tempPath())) {
        m_target.discard();
        return false;
    }
    return beginFile(frameRate, playCount);
}

bool CApngWriter::openMemory(int frameRate, int playCount)
{
    reset();
    m_path.clear();
    if (frameRate < 1 || frameRate > 65535 || playCount < 0)
        return false;
    m_toMemory = true;
    return beginFile(frameRate, playCount);
}

bool CApngWriter::put(const void* data, size_t n)
{
    // Every byte of the file passes here, which keeps m_position equal to the write offset. After
    // one failure nothing more is written, so no later chunk can land behind a hole. An empty
    // write succeeds without looking at data, which lets IEND pass a null pointer.
    if (m_failed)
        return false;
    if (n == 0)
        return true;
    if (m_toMemory) {
        m_memory.append(data, n);
    } else if (!m_stream.write(data, int64_t(n))) {
        m_failed = true;
        return false;
    }
    m_position += int64_t(n);
    return true;
}

bool CApngWriter::putChunk(const char* type, const uint8_t* data, size_t n)
{
    // The stored length counts the data alone, while the CRC covers type and data but not the
    // length. The CRC runs from all ones and is inverted once at the end, so it can be built up
    // over separate pieces.
    uint8_t head[8];
    storeBE32(head, uint32_t(n));
    copyChunkType(head + 4, type);
    uint32_t crc = m_crc.update(0xFFFFFFFFu, head + 4, 4);
    crc = ~m_crc.update(crc, data, n);
    uint8_t tail[4];
    storeBE32(tail, crc);
    return put(head, 8) && put(data, n) && put(tail, 4);
}

// One fdAT chunk: its own sequence number ahead of the data.
bool CApngWriter::putDataChunk(const uint8_t* data, size_t n)
{
    // The sequence number counts as chunk data: 100 bytes of pixels give a length of 104, and the
    // CRC starts with the 8 bytes of type and number.
    uint8_t head[12];
    storeBE32(head, uint32_t(n + 4));
    copyChunkType(head + 4, "fdAT");
    storeBE32(head + 8, m_sequenceNumber++);
    uint32_t crc = m_crc.update(0xFFFFFFFFu, head + 4, 8);
    crc = ~m_crc.update(crc, data, n);
    uint8_t tail[4];
    storeBE32(tail, crc);
    return put(head, 12) && put(data, n) && put(tail, 4);
}

bool CApngWriter::setIccProfile(const std::string& name, const void* bytes, size_t n)
{
    // Nothing is written yet: the payload waits in m_iccChunk until the first frame writes the
    // header. The old payload is replaced only after compression succeeds, so a failed call keeps
    // the earlier one.
    if (!m_isOpen || m_frameCount > 0 || m_format == 8 || !bytes || n == 0)
        return false;
    const std::string chunkName = profileChunkName(name);
    const size_t bound = compressBound(uLong(n));
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[bound]);
    size_t packedSize = 0;
    if (!packed || !zlibDeflate(bytes, n, packed.get(), &packedSize, bound) || packedSize == 0)
        return false;
    m_iccChunk.reset();
    m_iccChunk.append(chunkName.data(), chunkName.size());
    m_iccChunk.appendByte(0); // end of the name
    m_iccChunk.appendByte(0); // zlib
    m_iccChunk.append(packed.get(), packedSize);
    return true;
}

bool CApngWriter::setResolution(int dpi)
{
    if (!m_isOpen || m_frameCount > 0 || dpi <= 0)
        return false;
    // An inch is 0.0254 metres, hence the factor. 300 dpi gives 11811.02, stored as 11811; 96 dpi
    // gives 3779.53, stored as 3780.
    m_dotsPerMetre = uint32_t(std::lround(dpi * 39.37007874015748));
    return true;
}

template <class TImage>
bool CApngWriter::writeFrameOf(const TImage& image, const TRect& rect, int delay,
                               const TApngFrameOps& ops, int format)
{
    if (!m_isOpen || m_failed || ops.disposeOp > 2 || ops.blendOp > 1)
        return false;
    // The sums are taken in 64 bits, as x plus width could overflow an int and slip past the
    // comparison.
    if (rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0
        || int64_t(rect.x) + rect.width > image.width
        || int64_t(rect.y) + rect.height > image.height)
        return false;
    const bool first = m_frameCount == 0;
    if (first) {
        // The default image is the whole picture.
        if (rect.x != 0 || rect.y != 0 || rect.width != image.width || rect.height != image.height)
            return false;
    } else if (format != m_format || int64_t(rect.x) + rect.width > m_width
               || int64_t(rect.y) + rect.height > m_height) {
        return false;
    }

    // All checks are behind, so a refused frame leaves no bytes. If a write fails from here on,
    // m_frameCount is still 0, but m_failed turns away another try and a second IHDR is never
    // written.
    if (first) {
        TPngHeader header;
        header.width = uint32_t(image.width);
        header.height = uint32_t(image.height);
        header.bitDepth = format == 64 ? 16 : 8;
        header.colorType = format == 8 ? kPngGrey : format == 24 ? kPngRgb : kPngRgba;
        uint8_t payload[13];
        header.store(payload);
        if (!putChunk("IHDR", payload, sizeof(payload)))
            return false;
        // A profile may have been set before the format was known, so it is dropped here for a
        // grey file. The profile and the resolution must both stand before the first IDAT.
        if (!m_iccChunk.empty() && format != 8
            && !putChunk("iCCP", m_iccChunk.data(), m_iccChunk.size()))
            return false;
        if (m_dotsPerMetre > 0) {
            uint8_t physical[9];
            storeBE32(physical, m_dotsPerMetre);
            storeBE32(physical + 4, m_dotsPerMetre);
            physical[8] = 1; // metres
            if (!putChunk("pHYs", physical, sizeof(physical)))
                return false;
        }
        // Room for acTL, which finish writes when the frame count is known.
        m_actlPosition = m_position;
        // The zeros take exactly the 20 bytes of an acTL chunk. With neither profile nor
        // resolution they start at offset 33: 8 bytes of signature and 25 of IHDR.
        const uint8_t room[kActlChunkSize] = {};
        if (!put(room, sizeof(room)))
            return false;
        m_format = format;
        m_width = image.width;
        m_height = image.height;
    }

    TApngFrameControl control;
    // fcTL and fdAT share this counter, IDAT takes no number. With two data chunks per frame, the
    // first frame uses 0, the second 1 for its fcTL and 2 and 3 for its data, and the third starts
    // at 4.
    control.sequence = m_sequenceNumber++;
    control.width = uint32_t(rect.width);
    control.height = uint32_t(rect.height);
    control.xOffset = uint32_t(rect.x);
    control.yOffset = uint32_t(rect.y);
    // The delay is counted in units of 1 / frameRate: 3 at a rate of 24 shows the frame for 0.125
    // seconds.
    control.delayNumerator = uint16_t(std::clamp(delay, 0, 65535));
    control.delayDenominator = uint16_t(m_frameRate);
    control.disposeOp = ops.disposeOp;
    control.blendOp = ops.blendOp;
    uint8_t payload[26];
    control.store(payload);
    if (!putChunk("fcTL", payload, sizeof(payload)))
        return false;

    // The encoder hands over compressed pieces and each becomes a chunk at once, so the frame's
    // compressed data is never gathered here. A false from the callback reports a failed write.
    const bool encoded = pngEncodeRows(image, rect, kPngDataChunkSize,
                                       [this, first](const uint8_t* data, size_t n) {
                                           return first ? putChunk("IDAT", data, n)
                                                        : putDataChunk(data, n);
                                       });
    if (!encoded) {
        // An fcTL without its data would make the file invalid.
        m_failed = true;
        return false;
    }
    ++m_frameCount;
    return true;
}

bool CApngWriter::writeFrame(const CImage32& image, const TRect& rect, int delay,
                             const TApngFrameOps& ops)
{
    return writeFrameOf(image, rect, delay, ops, 32);
}

bool CApngWriter::writeFrame(const CImage64& image, const TRect& rect, int delay,
                             const TApngFrameOps& ops)
{
    return writeFrameOf(image, rect, delay, ops, 64);
}

bool CApngWriter::writeFrame(const CImage8& image, const TRect& rect, int delay,
                             const TApngFrameOps& ops)
{
    return writeFrameOf(image, rect, delay, ops, 8);
}

bool CApngWriter::writeFrame(const TPngOpaqueImage& image, const TRect& rect, int delay,
                             const TApngFrameOps& ops)
{
    return writeFrameOf(image, rect, delay, ops, 24);
}

bool CApngWriter::addFrame(const CImage32& image, int delay)
{
    return writeFrame(image, TRect(image.width, image.height), delay);
}

bool CApngWriter::addFrame(const CImage64& image, int delay)
{
    return writeFrame(image, TRect(image.width, image.height), delay);
}

bool CApngWriter::addFrame(const CImage8& image, int delay)
{
    return writeFrame(image, TRect(image.width, image.height), delay);
}

bool CApngWriter::addFrame(const TPngOpaqueImage& image, int delay)
{
    return writeFrame(image, TRect(image.width, image.height), delay);
}

bool CApngWriter::finish()
{
    if (!m_isOpen)
        return false;
    // Cleared before anything can fail, so a second finish stops at the check above and cannot
    // write another IEND.
    m_isOpen = false;
    bool ok = m_frameCount > 0 && !m_failed && putChunk("IEND", nullptr, 0);
    if (ok) {
        TApngAnimationControl control;
        control.frameCount = uint32_t(m_frameCount);
        control.playCount = uint32_t(m_playCount);
        uint8_t payload[8];
        control.store(payload);
        if (m_toMemory) {
            // Written into the room as a chunk of its own, then copied there.
            const size_t end = m_memory.size();
            // putChunk will move m_position on by the 20 bytes of the temporary copy, so the true
            // end is kept to be restored after the copy is cut off.
            const int64_t position = m_position;
            ok = putChunk("acTL", payload, sizeof(payload));
            if (ok) {
                std::memcpy(m_memory.data() + m_actlPosition, m_memory.data() + end,
                            kActlChunkSize);
                m_memory.truncate(end);
                m_position = position;
            }
        } else {
            // The chunk is exactly as long as the gap, so writing over it leaves the first fcTL
            // right behind it untouched.
            ok = m_stream.rewind() && m_stream.skip(m_actlPosition);
            m_position = m_actlPosition;
            ok = ok && putChunk("acTL", payload, sizeof(payload));
        }
    }
    // In memory there is no target to commit or discard.
    if (m_toMemory)
        return ok;
    // Closing can still report a failed write, so its result is checked before the target is
    // replaced.
    const int closed = m_stream.close();
    ok = ok && closed == 0 && !m_stream.writeFailed();
    if (!ok) {
        m_target.discard();
        return false;
    }
    return m_target.commit();
}

// ---- One-frame files

namespace {

template <class TImage>
bool saveOneFrame(const std::wstring& path, const TImage& image, const CColorManager* profiles, int dpi)
{
    // The order is fixed: the resolution and the profile are accepted only between open and the
    // first frame. If either is refused the whole save fails rather than writing a file without
    // it.
    CApngWriter writer;
    if (!writer.open(path, 1, 0))
        return false;
    if (dpi > 0 && !writer.setResolution(dpi)) {
        writer.reset();
        return false;
    }
    // Only an RGB profile describes RGB pixels: readers reject a PNG whose
    // iCCP names another colour space, so such a profile stays out.
    if (profiles && iccColorSpace(profiles->rgbProfileData().data(), profiles->rgbProfileData().size()) == kIccRgbSpace) {
        const std::vector<uint8_t>& icc = profiles->rgbProfileData();
        if (!writer.setIccProfile(profiles->rgbProfileName(), icc.data(), icc.size())) {
            writer.reset();
            return false;
        }
    }
    if (!writer.addFrame(image, 1)) {
        writer.reset();
        return false;
    }
    return writer.finish();
}

} // namespace

bool savePng(const std::wstring& path, const CImage32& image, const CColorManager* profiles, int dpi)
{
    return saveOneFrame(path, image, profiles, dpi);
}

bool savePng(const std::wstring& path, const TPngOpaqueImage& image, const CColorManager* profiles, int dpi)
{
    return saveOneFrame(path, image, profiles, dpi);
}

bool savePng(const std::wstring& path, const CImage64& image, const CColorManager* profiles)
{
    return saveOneFrame(path, image, profiles, 0);
}

bool savePng(const std::wstring& path, const CImage8& image)
{
    return saveOneFrame(path, image, nullptr, 0);
}

bool encodePng(const CImage32& image, CByteArray& out)
{
    CApngWriter writer;
    // out is touched only after finish succeeds, so on failure the caller's bytes stay as they
    // were.
    if (!writer.openMemory(1, 0) || !writer.addFrame(image, 1) || !writer.finish())
        return false;
    out.append(writer.memoryData().data(), writer.memoryData().size());
    return true;
}

} // namespace vemo
