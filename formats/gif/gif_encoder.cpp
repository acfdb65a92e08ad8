/*
 * Writes an animated GIF to a FILE: begin puts out the header, the writeFrame functions add one
 * frame each, and end closes the file. m_frameBuffer links the steps, with four bytes a pixel: the
 * colour now shown and, in the fourth byte, the palette index that putLzw packs. With delta frames
 * a pixel equal to the one shown gets index 0, which is declared transparent, so the old pixel
 * stays visible. Some facts are known only later, so earlier bytes are patched through putAt: a
 * frame's disposal or delay, and the screen size. A write error sets m_failed, which stays set
 * until the next begin.
 */
#include "formats/gif/gif_encoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vemo {

namespace {

constexpr uint8_t kLeaveInPlace = 0x05;    // disposal 1, transparency on
constexpr uint8_t kRestoreToBack = 0x09;   // disposal 2, transparency on
constexpr uint8_t kTransparencyBit = 0x01;

// Gives 0x05 or 0x04 for a frame left in place and 0x09 or 0x08 for one cleared away afterwards;
// the lower value of each pair has the transparency bit off.
uint8_t controlByte(bool transparentLeave, bool transparency)
{
    const uint8_t packed = transparentLeave ? kLeaveInPlace : kRestoreToBack;
    return transparency ? packed : uint8_t(packed & ~kTransparencyBit);
}
constexpr uint32_t kGenerations = 1u << 20; // the bits above the 12-bit code

void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

// Writes 2^depth colours of three bytes; the fourth byte of an entry is not part of the file. A
// depth of 4 gives 16 entries and 48 bytes.
void putTable(std::vector<uint8_t>& out, const TGifColorTable& table)
{
    for (int i = 0; i < (1 << table.depth); ++i)
        out.insert(out.end(), table.entries[i], table.entries[i] + 3);
}

void flushBlock(std::vector<uint8_t>& out, TGifCodeWriter& w)
{
    // An empty block must not be written: in GIF a length of 0 ends the image data.
    if (w.blockLength == 0)
        return;
    out.push_back(uint8_t(w.blockLength));
    out.insert(out.end(), w.block, w.block + w.blockLength);
    w.blockLength = 0;
}

// Codes are packed from the lowest bit up. Fewer than 8 bits remain from the call before and a
// code has at most 12, so the 32-bit store cannot overflow.
void putCode(std::vector<uint8_t>& out, TGifCodeWriter& w, int code, int size)
{
    w.bits |= uint32_t(code) << w.bitCount;
    w.bitCount += size;
    while (w.bitCount >= 8) {
        w.block[w.blockLength++] = uint8_t(w.bits & 0xFF);
        w.bits >>= 8;
        w.bitCount -= 8;
        // A data block holds at most 255 bytes, since its length is a single byte.
        if (w.blockLength == 255)
            flushBlock(out, w);
    }
}

// Pads the last partial byte with zero bits, flushes what is left and adds the zero length that
// ends the image data.
void finishCodes(std::vector<uint8_t>& out, TGifCodeWriter& w)
{
    if (w.bitCount > 0) {
        w.block[w.blockLength++] = uint8_t(w.bits & 0xFF);
        w.bits = 0;
        w.bitCount = 0;
        if (w.blockLength == 255)
            flushBlock(out, w);
    }
    flushBlock(out, w);
    out.push_back(0);
}

// The LZW data of the index bytes after the minimum code size byte.
void putLzw(std::vector<uint8_t>& out, CGifLzwDictionary& dictionary, const uint8_t* quads, size_t count,
            int depth)
{
    // With depth 8 the clear code is 256, the end code 257, the first code is 9 bits wide and the
    // first entry added is 258.
    const int clear = 1 << depth;
    const int endCode = clear + 1;
    int size = depth + 1;
    int lastCode = endCode;
    TGifCodeWriter w;
    dictionary.clear();
    putCode(out, w, clear, size);
    int current = -1;
    for (size_t i = 0; i < count; ++i) {
        // The palette index is the fourth byte of each pixel. The mask keeps it below the clear
        // code, so it cannot be mistaken for a control code.
        const int index = quads[i * 4 + 3] & (clear - 1);
        if (current < 0) {
            current = index;
            continue;
        }
        // Zero can stand for "not found" because added codes start above the end code.
        const int found = dictionary.find(current, index);
        if (found) {
            current = found;
            continue;
        }
        putCode(out, w, current, size);
        const int code = ++lastCode;
        dictionary.add(current, index, code);
        // The width grows once the new code no longer fits: adding 512 turns 9 bits into 10. A
        // reader adds its entries one code later, so it widens at the same point.
        if (code >= (1 << size))
            ++size;
        // 4095 is the last code that fits 12 bits. The clear code goes out at the old width, and
        // only then do both sides start again with the first width.
        if (code == 4095) {
            putCode(out, w, clear, size);
            dictionary.clear();
            size = depth + 1;
            lastCode = endCode;
        }
        current = index;
    }
    if (current >= 0) {
        // The string still being matched when the pixels run out has not been written yet.
        putCode(out, w, current, size);
        // A reader adds an entry for this last code too and widens its codes
        // when that entry fills the width, so the end code that follows must
        // be as wide as the reader then expects.
        if (lastCode + 1 >= (1 << size) && size < 12)
            ++size;
    }
    // The end code comes straight after the last pixel: a reader such as
    // GIMP takes the code after a clear as one more pixel, calls the image
    // too long and drops every frame after it.
    putCode(out, w, endCode, size);
    finishCodes(out, w);
}

bool sameTable(const TGifColorTable& a, const TGifColorTable& b)
{
    // Entries take four bytes in memory, so 4 << depth covers the entries in use and leaves the
    // rest of the array out of the comparison.
    return a.depth == b.depth && std::memcmp(a.entries, b.entries, size_t(4) << a.depth) == 0;
}

} // namespace

// One slot for every pair of a 12-bit code and a byte, zeroed at the start; at four bytes each
// that is 4 MiB, kept for the life of the dictionary.
CGifLzwDictionary::CGifLzwDictionary() : m_entries(new uint32_t[size_t(4096) * 256]()) {}

void CGifLzwDictionary::clear()
{
    // Moving to a new generation empties the dictionary without touching its 4 MiB, which matters
    // because it happens for every image and after every 4095th code. Only when the generation
    // would outgrow its 20 bits is the memory really wiped; counting then restarts at 1, so that
    // zeroed slots do not look current.
    if (++m_generation == kGenerations) {
        std::memset(m_entries.get(), 0, sizeof(uint32_t) * 4096 * 256);
        m_generation = 1;
    }
}

void writeGifImage(std::vector<uint8_t>& out, CGifLzwDictionary& dictionary, const uint8_t* quads, int left,
                   int top, int width, int height, int delay, const TGifColorTable& table,
                   bool transparentLeave, bool withLocalTable, bool transparency)
{
    const int depth = std::clamp(table.depth, 1, 8);
    // The graphic control block comes first, and its layout is relied on elsewhere: the packed
    // byte is at offset 3 and the delay at offset 4, where resizeFrame and patchDelay overwrite
    // them.
    out.insert(out.end(), {0x21, 0xF9, 0x04, controlByte(transparentLeave, transparency)});
    put16(out, std::clamp(delay, 0, 65535));
    // Transparent index 0, then the end of the block. The index is written every time but counts
    // only when the packed byte has its transparency bit set.
    out.insert(out.end(), {0, 0});
    out.push_back(0x2C);
    put16(out, left);
    put16(out, top);
    put16(out, width);
    put16(out, height);
    // The high bit announces a local table and the low bits hold depth - 1, so 256 colours give
    // 0x87. Zero means that the global table applies.
    out.push_back(withLocalTable ? uint8_t(0x80 + depth - 1) : uint8_t(0));
    if (withLocalTable)
        putTable(out, table);
    out.push_back(uint8_t(depth));
    putLzw(out, dictionary, quads, size_t(width) * size_t(height), depth);
}

void mapIndexedToGifColors(const uint8_t* previous, const uint8_t* indexes, uint8_t* out, int width, int height,
                           const TGifColorTable& table, bool deltaFrames)
{
    const int entries = 1 << std::clamp(table.depth, 1, 8);
    // In a delta frame index 0 means "keep the old pixel", so it cannot paint its own colour. The
    // entry closest to it is used instead; without a previous frame this stays 0 and index 0 is an
    // ordinary colour.
    int zeroStandIn = 0;
    if (deltaFrames && previous) {
        int best = -1;
        for (int e = 1; e < entries; ++e) {
            const int d = gifColorDistance(table.entries[e], table.entries[0]);
            if (best < 0 || d < best) {
                best = d;
                zeroStandIn = e;
            }
        }
    }
    const size_t count = size_t(std::max(0, width)) * size_t(std::max(0, height));
    for (size_t i = 0; i < count; ++i) {
        int index = indexes[i] & (entries - 1);
        uint8_t* o = out + i * 4;
        if (previous && std::memcmp(previous + i * 4, table.entries[index], 3) == 0) {
            // memmove because previous and out may be the same buffer, as they are when
            // writeFrameGlobal calls this.
            std::memmove(o, previous + i * 4, 3);
            o[3] = 0;
            continue;
        }
        if (index == 0)
            index = zeroStandIn;
        std::memcpy(o, table.entries[index], 3);
        o[3] = uint8_t(index);
    }
}

GifEncoder::GifEncoder() : m_quantizer(new TGifQuantizer) {}

GifEncoder::~GifEncoder()
{
    if (m_file)
        std::fclose(m_file);
}

// m_position follows the end of the data written so far, so that putAt can return there after a
// patch.
bool GifEncoder::put(const void* data, size_t n)
{
    if (n && std::fwrite(data, 1, n, m_file) != n)
        m_failed = true;
    m_position += int64_t(n);
    return !m_failed;
}

// Overwrites bytes already written and seeks back to the end. Positions count from the start of
// the file, so the FILE given to begin must stand at offset 0.
bool GifEncoder::putAt(int64_t position, const void* data, size_t n)
{
    if (fseeko(m_file, off_t(position), SEEK_SET) != 0 || std::fwrite(data, 1, n, m_file) != n
        || fseeko(m_file, off_t(m_position), SEEK_SET) != 0)
        m_failed = true;
    return !m_failed;
}

bool GifEncoder::begin(FILE* file, int width, int height, int loop, bool noDelta, const TGifColorTable* globalTable)
{
    // An encoder that already has a file refuses a second one. When this or the allocation fails,
    // the file stays open and belongs to the caller; after that the encoder closes it, in end or
    // in the destructor.
    if (!file || m_file || width < 1 || height < 1 || width > kGifMaxSide || height > kGifMaxSide)
        return false;
    try {
        m_frameBuffer.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_file = file;
    m_noPreviousFrame = true;
    m_deltaFrames = !noDelta;
    m_lastControlPosition = -1;
    m_position = 0;
    m_failed = false;
    m_screenWidth = m_frameWidth = width;
    m_screenHeight = m_frameHeight = height;
    m_screenSizeChanged = false;
    m_globalTable.reset(globalTable ? new TGifColorTable(*globalTable) : nullptr);

    m_out.clear();
    m_out.insert(m_out.end(), {'G', 'I', 'F', '8', '9', 'a'});
    put16(m_out, width);
    put16(m_out, height);
    if (m_globalTable) {
        m_globalTable->depth = std::clamp(m_globalTable->depth, 1, 8);
        // 0xEF + depth is 0xF0 with depth - 1 in the low bits: a table of 256 colours gives 0xF7.
        m_out.push_back(uint8_t(0xEF + m_globalTable->depth));
    } else {
        m_out.push_back(0xF0);
    }
    m_out.insert(m_out.end(), {0, 0});
    if (m_globalTable)
        putTable(m_out, *m_globalTable);
    else
        m_out.insert(m_out.end(), 6, 0);
    if (loop) {
        static const char kLoop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
        // The block contains zero bytes, so its length comes from sizeof, less the terminating
        // null. Its loop count is 0, which means repeat forever, whatever nonzero value loop has.
        m_out.insert(m_out.end(), kLoop, kLoop + sizeof(kLoop) - 1);
    }
    return put(m_out.data(), m_out.size());
}

bool GifEncoder::resizeFrame(int width, int height)
{
    if (width < 1 || height < 1 || width > kGifMaxSide || height > kGifMaxSide)
        return false;
    if (width == m_frameWidth && height == m_frameHeight)
        return true;
    // The new buffer is allocated before anything changes, so running out of memory leaves the
    // encoder as it was.
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A smaller frame would leave the edges of the last one visible, so that frame's disposal byte
    // is changed to clear it away. Its transparency bit is kept, because its pixels were coded
    // with it.
    if ((width < m_frameWidth || height < m_frameHeight) && m_lastControlPosition >= 0) {
        const uint8_t restore = uint8_t(kRestoreToBack & ~kTransparencyBit) | (m_lastControlByte & kTransparencyBit);
        putAt(m_lastControlPosition + 3, &restore, 1);
    }
    m_frameWidth = width;
    m_frameHeight = height;
    // The screen only grows, so it ends up holding the largest width and the largest height of all
    // frames; end writes it into the header.
    m_screenWidth = std::max(m_screenWidth, width);
    m_screenHeight = std::max(m_screenHeight, height);
    m_frameBuffer.swap(buffer);
    // The new buffer holds no shown pixels, so the next frame must be written whole.
    m_noPreviousFrame = true;
    m_screenSizeChanged = true;
    return true;
}

bool GifEncoder::putFrame(const TGifColorTable& table, int delay, bool withLocalTable, bool transparency)
{
    // Noted before the frame is written, since its control block is the first thing to go out.
    m_lastControlPosition = m_position;
    m_lastControlByte = controlByte(m_deltaFrames, transparency);
    m_out.clear();
    writeGifImage(m_out, m_dictionary, m_frameBuffer.data(), 0, 0, m_frameWidth, m_frameHeight, delay, table,
                  m_deltaFrames, withLocalTable, transparency);
    return put(m_out.data(), m_out.size());
}

bool GifEncoder::writeFrame(const uint8_t* pixels, int width, int height, int delay, int depth, bool dither)
{
    if (!m_file || !pixels || depth < 1 || depth > 8 || !resizeFrame(width, height))
        return false;
    // Null for the first frame and after a change of size. Otherwise it points to the same buffer
    // as out, so the old pixels are replaced while they are being compared.
    const uint8_t* previous = m_noPreviousFrame ? nullptr : m_frameBuffer.data();
    m_noPreviousFrame = false;
    m_clear.clear(); // every pixel of this frame shows
    const uint8_t* comparison = m_deltaFrames ? previous : nullptr;
    uint8_t* out = m_frameBuffer.data();
    // Only a frame drawn over the previous one needs the transparent entry.
    const bool transparency = comparison != nullptr;
    if (dither) {
        // The dithered table is built without the previous frame, so from all the pixels; the
        // plain branch below passes the comparison on.
        if (!buildGifColorTable(nullptr, pixels, width, height, depth, *m_quantizer, transparency))
            return false;
        diffuseToGifColors(comparison, pixels, out, width, height, *m_quantizer);
    } else {
        if (!buildGifColorTable(comparison, pixels, width, height, depth, *m_quantizer, transparency))
            return false;
        mapToGifColors(comparison, pixels, out, width, height, *m_quantizer);
    }
    return putFrame(m_quantizer->table, delay, true, transparency);
}

bool GifEncoder::writeFrameWithClear(const uint8_t* pixels, int width, int height, int delay, int depth)
{
    if (!m_file || !pixels || depth < 1 || depth > 8 || !resizeFrame(width, height))
        return false;
    const size_t count = size_t(width) * size_t(height);
    const bool hasPrevious = !m_noPreviousFrame;
    try {
        // Frames written by writeFrame leave nothing clear.
        if (!hasPrevious || m_clear.size() != count)
            m_clear.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool anyClear = false;
    for (size_t i = 0; i < count && !anyClear; ++i)
        anyClear = pixels[i * 4 + 3] < kClearBelow;
    bool shownClear = false;
    for (size_t i = 0; hasPrevious && i < count && !shownClear; ++i)
        shownClear = m_clear[i] != 0;
    // With nothing clear in this frame or on the screen, the plain path gives the same picture.
    if (!anyClear && !shownClear)
        return writeFrame(pixels, width, height, delay, depth, false);
    m_noPreviousFrame = false;
    // A frame left in place can keep a clear pixel clear but cannot clear a
    // shown one: then the frame before is cleared away first, and this one
    // is written whole.
    bool delta = m_deltaFrames && hasPrevious;
    for (size_t i = 0; delta && i < count; ++i)
        delta = !(pixels[i * 4 + 3] < kClearBelow && !m_clear[i]);
    // Only the disposal of the frame before changes: once its time is up it is wiped, and the
    // pixels left transparent here then show as clear.
    if (!delta && hasPrevious && m_lastControlPosition >= 0) {
        const uint8_t restore = uint8_t(kRestoreToBack & ~kTransparencyBit) | (m_lastControlByte & kTransparencyBit);
        putAt(m_lastControlPosition + 3, &restore, 1);
    }
    uint8_t* shown = m_frameBuffer.data();
    auto unchanged = [&](size_t i) {
        const uint8_t* p = pixels + i * 4;
        const uint8_t* q = shown + i * 4;
        return delta && !m_clear[i] && p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    };
    // The table is made of the visible pixels that change, padded to whole
    // rows with the last of them.
    std::vector<uint8_t> wanted;
    try {
        for (size_t i = 0; i < count; ++i)
            if (pixels[i * 4 + 3] >= kClearBelow && !unchanged(i))
                wanted.insert(wanted.end(), pixels + i * 4, pixels + i * 4 + 4);
        const size_t n = wanted.size() / 4;
        // Rounded up to whole rows: 10 pixels at a width of 4 need 3 rows, so the last pixel is
        // repeated twice.
        const size_t rows = (n + size_t(width) - 1) / size_t(width);
        if (n > 0) {
            uint8_t last[4];
            std::memcpy(last, wanted.data() + (n - 1) * 4, 4);
            for (size_t i = n; i < rows * size_t(width); ++i)
                wanted.insert(wanted.end(), last, last + 4);
        }
        if (!buildGifColorTable(nullptr, wanted.data(), n ? width : 0, int(rows), depth, *m_quantizer, true))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels + i * 4;
        uint8_t* o = shown + i * 4;
        if (p[3] < kClearBelow) {
            // All four bytes are zeroed, so the index is 0, the transparent entry.
            std::memset(o, 0, 4);
            m_clear[i] = 1;
        } else if (unchanged(i)) {
            o[3] = 0;
        } else {
            const int entry = findNearestGifColor(*m_quantizer, p);
            // The palette colour is stored rather than the wanted one, because later frames must
            // be compared with what the viewer really sees.
            std::memcpy(o, m_quantizer->table.entries[entry], 3);
            o[3] = uint8_t(entry);
            m_clear[i] = 0;
        }
    }
    return putFrame(m_quantizer->table, delay, true, true);
}

bool GifEncoder::writeFrameGlobal(const uint8_t* indexes, int width, int height, int delay,
                                  const TGifColorTable* table)
{
    if (!m_file || !indexes || (!table && !m_globalTable) || !resizeFrame(width, height))
        return false;
    const uint8_t* previous = m_noPreviousFrame ? nullptr : m_frameBuffer.data();
    m_noPreviousFrame = false;
    // A copy, so that the clamped depth does not reach the caller's table.
    TGifColorTable used = table ? *table : *m_globalTable;
    used.depth = std::clamp(used.depth, 1, 8);
    // The local table is left out when the global one says the same, which saves up to 768 bytes a
    // frame.
    const bool local = table && (!m_globalTable || !sameTable(used, *m_globalTable));
    const uint8_t* comparison = m_deltaFrames ? previous : nullptr;
    mapIndexedToGifColors(comparison, indexes, m_frameBuffer.data(), width, height, used, m_deltaFrames);
    return putFrame(used, delay, local, comparison != nullptr);
}

// Changes the delay of the frame written last, for when its duration is known only afterwards.
// Before the first frame there is nothing to patch and the call does nothing.
void GifEncoder::patchDelay(int delay)
{
    if (!m_file || m_lastControlPosition < 0)
        return;
    std::vector<uint8_t> bytes;
    put16(bytes, std::clamp(delay, 0, 65535));
    putAt(m_lastControlPosition + 4, bytes.data(), bytes.size());
}

bool GifEncoder::end()
{
    if (!m_file)
        return false;
    const uint8_t trailer = 0x3B;
    put(&trailer, 1);
    // The header was written with the size of the first frame. The screen size follows the six
    // bytes of the signature, hence offset 6.
    if (m_screenSizeChanged) {
        std::vector<uint8_t> size;
        put16(size, m_screenWidth);
        put16(size, m_screenHeight);
        putAt(6, size.data(), size.size());
    }
    if (std::fflush(m_file) != 0 || std::ferror(m_file))
        m_failed = true;
    // The file is closed even after an earlier error, and closing can itself fail when buffered
    // data cannot be written. Clearing m_file lets begin be used again and makes a second end
    // return false.
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    // Swapping with an empty vector gives the memory back, which clear alone would not do.
    std::vector<uint8_t>().swap(m_frameBuffer);
    std::vector<uint8_t>().swap(m_clear);
    m_globalTable.reset();
    return !m_failed;
}

} // namespace vemo
