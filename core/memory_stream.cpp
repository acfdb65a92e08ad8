/*
 * Keeps one block grown through g_realloc, and a cursor made of a byte position and a bit offset
 * of 0 to 7. Writes and forward moves go through reserve, which may move the block; writes then
 * let markWritten extend the length before they store their bytes. Reads check against the length,
 * not the capacity. Byte calls copy directly while the bit offset is 0 and otherwise take the bit
 * path, so whole bytes and single bits can be mixed freely.
 */
#include "core/memory_stream.h"

#include "core/byte_order.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace vemo {

namespace {

// Largest capacity the stream will ask for. Far beyond any real allocation,
// and small enough that bit positions (bytes times 8) never overflow.
constexpr int64_t kMaxCapacity = std::numeric_limits<int64_t>::max() / 16;

void* defaultRealloc(void* block, size_t bytes)
{
    return std::realloc(block, bytes);
}

CMemoryStream::TReallocFunc g_realloc = &defaultRealloc;

} // namespace

// One pointer serves every stream in the process. Blocks are still released with std::free, so a
// replacement must return memory that std::free accepts.
void CMemoryStream::setReallocForTest(TReallocFunc fn)
{
    g_realloc = fn ? fn : &defaultRealloc;
}

CMemoryStream::CMemoryStream(uint32_t growStep)
    : m_initialGrowStep(growStep ? growStep : 1), m_growStep(m_initialGrowStep)
{
}

CMemoryStream::~CMemoryStream()
{
    clear();
}

CMemoryStream::CMemoryStream(CMemoryStream&& other) noexcept
    : m_initialGrowStep(other.m_initialGrowStep),
      m_growStep(other.m_growStep),
      m_capacity(other.m_capacity),
      m_outOfMemory(other.m_outOfMemory),
      m_bytePos(other.m_bytePos),
      m_bitOffset(other.m_bitOffset),
      m_length(other.m_length),
      m_data(other.m_data)
{
    // Must come before other.clear(), which would otherwise free the block this stream has just
    // taken over. The flag is reset by hand because clear() leaves it alone.
    other.m_data = nullptr;
    other.m_outOfMemory = false;
    other.clear();
}

CMemoryStream& CMemoryStream::operator=(CMemoryStream&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_initialGrowStep = other.m_initialGrowStep;
        m_growStep = other.m_growStep;
        m_capacity = other.m_capacity;
        m_outOfMemory = other.m_outOfMemory;
        m_bytePos = other.m_bytePos;
        m_bitOffset = other.m_bitOffset;
        m_length = other.m_length;
        m_data = other.m_data;
        other.m_data = nullptr;
        other.m_outOfMemory = false;
        other.clear();
    }
    return *this;
}

void CMemoryStream::clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_bytePos = 0;
    m_bitOffset = 0;
    m_length = 0;
    // Drops a step set by setGrowStep.
    m_growStep = m_initialGrowStep;
}

bool CMemoryStream::reserve(int64_t n)
{
    if (m_outOfMemory)
        return false;
    if (n < 0)
        n = 0;
    const int64_t partial = m_bitOffset ? 1 : 0;
    // The cursor is subtracted from the limit instead of added to n, so a huge n cannot overflow
    // the comparison.
    if (n > kMaxCapacity - m_bytePos - partial) {
        m_outOfMemory = true;
        return false;
    }
    const int64_t need = m_bytePos + n + partial;
    if (need <= m_capacity)
        return true;

    // Growth adds whole steps to the old capacity, and always more than n bytes once n reaches the
    // step. With a step of 4096, n = 100 adds 4096, n = 4096 adds 8192 and n = 10000 adds 12288.
    const int64_t step = m_growStep;
    int64_t increment = step;
    if (n + partial >= step)
        increment = step * (n / step + 1);
    int64_t capacity = m_capacity + increment;
    if (capacity < need) // cannot happen while the cursor stays inside the block
        capacity = need;
    if (capacity > kMaxCapacity) {
        m_outOfMemory = true;
        return false;
    }
    // With a null block realloc allocates, which serves the first growth. On failure the old block
    // stays valid, so content and capacity remain as they were.
    auto* data = static_cast<uint8_t*>(g_realloc(m_data, size_t(capacity)));
    if (!data) {
        m_outOfMemory = true;
        return false;
    }
    m_data = data;
    m_capacity = capacity;
    return true;
}

bool CMemoryStream::assign(const void* data, int64_t n)
{
    // Bad arguments leave the stream untouched; a refused reservation further down leaves it with
    // length 0.
    if (n < 0 || (n > 0 && !data))
        return false;
    m_bytePos = 0;
    m_bitOffset = 0;
    m_length = 0;
    if (!reserve(n))
        return false;
    if (n > 0)
        std::memcpy(m_data, data, size_t(n));
    m_length = n;
    return true;
}

void CMemoryStream::fitCapacity()
{
    const int64_t step = m_growStep;
    // A forward seek can put the cursor beyond the length, so the larger of the two ends counts;
    // cutting at the length alone could leave the cursor outside the block.
    const int64_t need = m_length > m_bytePos + (m_bitOffset ? 1 : 0)
                             ? m_length
                             : m_bytePos + (m_bitOffset ? 1 : 0);
    // The same rounding as in reserve: with a step of 4096, 10000 bytes keep 12288.
    int64_t capacity = need >= step ? step * (need / step + 1) : step;
    if (capacity < need)
        capacity = need;
    if (!m_data || capacity >= m_capacity)
        return;
    auto* data = static_cast<uint8_t*>(g_realloc(m_data, size_t(capacity)));
    // Unlike a failed growth, this does not set the out-of-memory flag.
    if (!data)
        return;
    m_data = data;
    m_capacity = capacity;
}

bool CMemoryStream::rewind()
{
    m_bytePos = 0;
    m_bitOffset = 0;
    return true;
}

void CMemoryStream::setBitPosition(int64_t bits)
{
    if (bits < 0)
        bits = 0;
    // Bit 19 becomes byte 2, bit offset 3.
    m_bytePos = bits >> 3;
    m_bitOffset = int(bits & 7);
}

bool CMemoryStream::seekBytes(int64_t n)
{
    if (n >= 0) {
        // Only room is reserved: the length stays, so reads beyond it still fail until something
        // is written there.
        if (!reserve(n))
            return false;
        m_bytePos += n;
        return true;
    }
    m_bytePos += n;
    if (m_bytePos < 0) {
        m_bytePos = 0;
        m_bitOffset = 0;
    }
    return true;
}

bool CMemoryStream::seekBits(int64_t n)
{
    if (n >= 0) {
        // The division drops up to 7 bits and the cursor may already be 7 bits into its byte.
        // Together these 14 bits can reach into a second byte, hence the 2.
        if (!reserve(n / 8 + 2))
            return false;
    }
    // A successful reservation bounds n, so the sum cannot overflow; a
    // backward move below the start clamps to 0.
    setBitPosition(bitPosition() + n);
    return true;
}

// Needs the room reserved already and must run before the data is stored, since it may clear the
// very bytes to be written. With length 10, a 4-byte write at 20 zeroes bytes 10 to 19, or 10 to
// 23 when partial, and makes the length 24. Bytes below the old length are not cleared.
void CMemoryStream::markWritten(int64_t start, int64_t end, bool partial)
{
    // Bytes between the old length and the write are defined as zero, so
    // data()[0, length()) never holds heap garbage. A bit write may touch
    // only part of its bytes, so those are cleared as well.
    const int64_t zeroEnd = partial ? end : start;
    if (zeroEnd > m_length)
        std::memset(m_data + m_length, 0, size_t(zeroEnd - m_length));
    if (end > m_length)
        m_length = end;
}

// Does no range check of its own; callers make sure that n bits are available. With a bit offset
// of 3, each output byte joins the upper 5 bits of one source byte to the lower 3 bits of the
// next.
bool CMemoryStream::copyBitsOut(void* buffer, int64_t n)
{
    auto* dst = static_cast<uint8_t*>(buffer);
    const uint8_t* src = m_data + m_bytePos;
    const int shift = m_bitOffset;
    const int64_t whole = n >> 3;
    if (shift == 0) {
        std::memcpy(dst, src, size_t(whole));
    } else {
        // Both source bytes lie within the length: the n bits run past bit 8i+7.
        for (int64_t i = 0; i < whole; ++i)
            dst[i] = uint8_t((src[i] >> shift) | (src[i + 1] << (8 - shift)));
    }
    const int rest = int(n & 7);
    // The bits left over are set one at a time to spare the rest of the last byte: for n = 13 one
    // byte is copied whole, then bits 0 to 4 of the second.
    for (int k = 0; k < rest; ++k) {
        const int64_t sbit = int64_t(shift) + whole * 8 + k;
        const int bit = (src[sbit >> 3] >> (sbit & 7)) & 1;
        const uint8_t mask = uint8_t(1u << k);
        dst[whole] = uint8_t(bit ? (dst[whole] | mask) : (dst[whole] & ~mask));
    }
    setBitPosition(bitPosition() + n);
    return true;
}

bool CMemoryStream::readBits(void* buffer, int64_t n)
{
    // With the cursor beyond the length bitsAvailable() is negative, so this test refuses that
    // case too.
    if (n <= 0 || !buffer || !m_data || n > bitsAvailable())
        return false;
    return copyBitsOut(buffer, n);
}

uint32_t CMemoryStream::readBitsValue(int n)
{
    if (n < 1 || n > 32)
        return 0;
    // Zeroed because a short read fills only the low bits: 12 bits leave the upper 20 at 0.
    uint8_t b[4] = {0, 0, 0, 0};
    if (!readBits(b, n))
        return 0;
    return loadLE32(b);
}

int32_t CMemoryStream::readSignedBits(int n)
{
    const uint32_t v = readBitsValue(n);
    // For n = 4 the stored value 13 has bit 3 set and gives 13 - 16 = -3. At n = 32 the cast alone
    // yields the sign.
    if (n >= 1 && n < 32 && ((v >> (n - 1)) & 1))
        return int32_t(int64_t(v) - (int64_t(1) << n));
    return int32_t(v);
}

uint8_t CMemoryStream::readByte()
{
    uint8_t v = 0;
    if (m_bitOffset) {
        if (!readBits(&v, 8))
            return 0;
        return v;
    }
    if (!m_data || m_bytePos >= m_length)
        return 0;
    return m_data[m_bytePos++];
}

uint16_t CMemoryStream::readInt16()
{
    uint8_t b[2] = {0, 0};
    if (m_bitOffset) {
        if (!readBits(b, 16))
            return 0;
    } else {
        if (!m_data || m_length - m_bytePos < 2)
            return 0;
        std::memcpy(b, m_data + m_bytePos, 2);
        m_bytePos += 2;
    }
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t CMemoryStream::readInt32()
{
    uint8_t b[4] = {0, 0, 0, 0};
    if (m_bitOffset) {
        if (!readBits(b, 32))
            return 0;
    } else {
        if (!m_data || m_length - m_bytePos < 4)
            return 0;
        std::memcpy(b, m_data + m_bytePos, 4);
        m_bytePos += 4;
    }
    return loadLE32(b);
}

bool CMemoryStream::readBytes(void* buffer, int64_t n)
{
    if (n <= 0 || !buffer || !m_data)
        return false;
    if (m_bitOffset) {
        // Dividing the available bits keeps a huge n from overflowing; n * 8 is formed only after
        // this test.
        if (n > bitsAvailable() / 8)
            return false;
        return copyBitsOut(buffer, n * 8);
    }
    if (n > m_length - m_bytePos)
        return false;
    std::memcpy(buffer, m_data + m_bytePos, size_t(n));
    m_bytePos += n;
    return true;
}

// Moves by seeking, so it can succeed past the length. With n = 4, byte 5 bit 3 goes to byte 6,
// then to byte 8. A refused first move is not hidden by the second, which the sticky flag refuses
// as well.
bool CMemoryStream::alignRead(int n)
{
    if (n <= 0)
        return true;
    bool ok = true;
    if (m_bitOffset)
        ok = seekBits(8 - m_bitOffset);
    if (n > 1 && m_bytePos % n != 0)
        ok = seekBytes(n - m_bytePos % n);
    return ok;
}

bool CMemoryStream::writeBits(const void* buffer, int64_t n)
{
    if (n <= 0 || !buffer || !reserve(n / 8 + 2))
        return false;
    const int64_t startBit = bitPosition();
    const int64_t endBit = startBit + n;
    // The end is rounded up to whole bytes: 13 bits from byte 2, bit 3 end at bit 32, so the
    // length becomes at least 4.
    markWritten(m_bytePos, (endBit + 7) >> 3, true);

    const auto* src = static_cast<const uint8_t*>(buffer);
    uint8_t* dst = m_data + m_bytePos;
    const int shift = m_bitOffset;
    const int64_t whole = n >> 3;
    if (shift == 0) {
        std::memcpy(dst, src, size_t(whole));
    } else {
        // Masks the bits below the cursor. At offset 3 it is 0x07: each source byte puts 5 bits
        // above the kept 3, and its other 3 into the bottom of the next byte, whose upper bits
        // survive.
        const uint8_t low = uint8_t((1u << shift) - 1);
        for (int64_t i = 0; i < whole; ++i) {
            dst[i] = uint8_t((dst[i] & low) | (src[i] << shift));
            dst[i + 1] = uint8_t((dst[i + 1] & ~low) | (src[i] >> (8 - shift)));
        }
    }
    const int rest = int(n & 7);
    for (int k = 0; k < rest; ++k) {
        const int64_t dbit = int64_t(shift) + whole * 8 + k;
        const uint8_t mask = uint8_t(1u << (dbit & 7));
        uint8_t& target = dst[dbit >> 3];
        // Cleared first, so that a 0 bit also replaces an old 1.
        target = uint8_t(target & ~mask);
        if ((src[whole] >> k) & 1)
            target = uint8_t(target | mask);
    }
    setBitPosition(endBit);
    return true;
}

bool CMemoryStream::writeBitsValue(uint32_t value, int n)
{
    if (n < 1 || n > 32)
        return false;
    uint8_t b[4];
    storeLE32(b, value);
    return writeBits(b, n);
}

bool CMemoryStream::writeByte(uint8_t v)
{
    return writeBytes(&v, 1);
}

bool CMemoryStream::writeInt16(uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    return writeBytes(b, 2);
}

bool CMemoryStream::writeInt32(uint32_t v)
{
    uint8_t b[4];
    storeLE32(b, v);
    return writeBytes(b, 4);
}

bool CMemoryStream::writeBytes(const void* data, int64_t n)
{
    if (n <= 0)
        return true;
    if (!data)
        return false;
    if (m_bitOffset) {
        // Bounds n before the multiplication by 8, and sets the flag just as reserve would.
        if (n > kMaxCapacity) {
            m_outOfMemory = true;
            return false;
        }
        return writeBits(data, n * 8);
    }
    if (!reserve(n))
        return false;
    markWritten(m_bytePos, m_bytePos + n, false);
    // The address is formed after reserve, which may have moved the block.
    std::memcpy(m_data + m_bytePos, data, size_t(n));
    m_bytePos += n;
    return true;
}

bool CMemoryStream::alignWriteToByte(bool fill)
{
    if (m_bitOffset == 0)
        return true;
    if (!reserve(1))
        return false;
    const uint8_t bits = fill ? 0xFF : 0x00;
    // At bit offset 3 this writes 5 bits and leaves the 3 below them.
    return writeBits(&bits, 8 - m_bitOffset);
}

bool CMemoryStream::alignWriteTo2(bool fill)
{
    if (!alignWriteToByte(fill))
        return false;
    // Tested after the alignment, which may itself have moved on to an odd byte.
    if (m_bytePos & 1)
        return writeByte(fill ? 0xFF : 0x00);
    return true;
}

bool CMemoryStream::padTo4(bool fill)
{
    if (!alignWriteToByte(fill))
        return false;
    const int64_t rest = m_bytePos % 4;
    if (rest == 0)
        return true;
    const uint8_t b = fill ? 0xFF : 0x00;
    const uint8_t bytes[4] = {b, b, b, b};
    // Position 5 has rest 1 and gets 3 bytes, ending at 8.
    return writeBytes(bytes, 4 - rest);
}

} // namespace vemo
