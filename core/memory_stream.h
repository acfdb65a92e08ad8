// A growable in-memory byte stream with a cursor that reads and writes whole
// bytes and single bits: undo records, document tile streams and the layer
// and material serialisers write into it and read back from it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// Bits are numbered from the least significant bit of each byte: bit k from
// the cursor is bit (bitOffset + k) mod 8 of byte bytePosition +
// (bitOffset + k) div 8, and bit k of a caller's buffer is bit k mod 8 of its
// byte k div 8. Integers written with n bits are stored least significant
// bit first; multi-byte values are little-endian.
//
// The buffer grows in fixed steps. Its length is the furthest byte ever
// written (or the size given to assign); reads never go past the length, so
// a bad length field in outside data fails instead of returning bytes that
// were never written. A stream that was written is read back by rewind() and
// reading in the same order.
//
// A failed growth sets a sticky out-of-memory flag: from then on every
// operation that needs room fails, even after clear().
class CMemoryStream {
public:
    // growStep: bytes added per growth (0 counts as 1).
    explicit CMemoryStream(uint32_t growStep = 4096);
    ~CMemoryStream();
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;
    // The moved-from stream is left empty (its out-of-memory flag clear).
    CMemoryStream(CMemoryStream&& other) noexcept;
    CMemoryStream& operator=(CMemoryStream&& other) noexcept;

    // Frees the data; capacity, length and cursor 0, grow step back to the
    // constructor's. The out-of-memory flag stays.
    void clear();
    // Makes sure n more bytes fit behind the cursor (one more when the cursor
    // is inside a byte).
    [[nodiscard]] bool reserve(int64_t n);
    // Replaces the content with a copy of n bytes, length n, cursor at 0.
    [[nodiscard]] bool assign(const void* data, int64_t n);
    // Gives back the room past the content, down to the capacity an assign
    // of the content with the current grow step would have reserved, so a
    // stream filled with a large step holds no more than a copy would. The
    // content and cursor stay; a refused shrink keeps the larger block.
    void fitCapacity();

    bool rewind();
    // Forward moves reserve room first; backward moves stop at the start
    // (position 0, bit offset 0).
    bool seekBytes(int64_t n);
    bool seekBits(int64_t n);

    // Copies n bits from the cursor into buffer (other bits of its last byte
    // keep their values); false, and nothing changes, when n <= 0 or the
    // bits do not lie within the length.
    [[nodiscard]] bool readBits(void* buffer, int64_t n);
    // n bits (1..32) as an unsigned value; 0 when they cannot be read.
    uint32_t readBitsValue(int n);
    // The same, sign-extended from bit n - 1.
    int32_t readSignedBits(int n);
    // 0 when the value does not lie within the length (the cursor stays).
    uint8_t readByte();
    uint16_t readInt16();
    uint32_t readInt32();
    // n bytes (8n bits at an unaligned cursor); false when n <= 0 or they do
    // not lie within the length.
    [[nodiscard]] bool readBytes(void* buffer, int64_t n);
    // To the next byte boundary, then (n > 1) to the next multiple of n.
    bool alignRead(int n);

    bool writeBits(const void* buffer, int64_t n);
    // The low n bits (1..32) of value.
    bool writeBitsValue(uint32_t value, int n);
    bool writeByte(uint8_t v);
    bool writeInt16(uint16_t v);
    bool writeInt32(uint32_t v);
    // n <= 0 writes nothing and succeeds.
    bool writeBytes(const void* data, int64_t n);
    // Fills the rest of the current byte with 1 bits (fill) or 0 bits.
    bool alignWriteToByte(bool fill);
    // alignWriteToByte, then one byte 0xFF / 0x00 when the position is odd.
    bool alignWriteTo2(bool fill);
    // alignWriteToByte, then 0xFF / 0x00 bytes up to a multiple of 4.
    bool padTo4(bool fill);

    int64_t bytePosition() const { return m_bytePos; }
    int bitOffset() const { return m_bitOffset; }
    int64_t capacity() const { return m_capacity; }
    // Bytes written (or assigned); data()[0, length()) is the content.
    int64_t length() const { return m_length; }
    uint32_t growStep() const { return m_growStep; }
    // Changes the step of later growths (0 counts as 1) until clear().
    void setGrowStep(uint32_t step) { m_growStep = step ? step : 1; }
    bool outOfMemory() const { return m_outOfMemory; }
    // The content, owned by the stream; null before the first growth. Valid
    // until the next call that may grow or clear the stream.
    const uint8_t* data() const { return m_data; }

    // Test hook: the realloc that growth uses (null restores std::realloc),
    // so tests can make an allocation fail. Not thread-safe; tests only.
    using TReallocFunc = void* (*)(void* block, size_t bytes);
    static void setReallocForTest(TReallocFunc fn);

private:
    int64_t bitPosition() const { return m_bytePos * 8 + m_bitOffset; }
    void setBitPosition(int64_t bits);
    int64_t bitsAvailable() const { return m_length * 8 - bitPosition(); }
    // Before a write touching bytes [start, end): zeroes any gap between the
    // length and start, and extends the length to end.
    void markWritten(int64_t start, int64_t end, bool partial);
    bool copyBitsOut(void* buffer, int64_t n);

    uint32_t m_initialGrowStep;
    uint32_t m_growStep;
    int64_t m_capacity = 0;
    bool m_outOfMemory = false;
    int64_t m_bytePos = 0;
    int m_bitOffset = 0;
    int64_t m_length = 0;
    uint8_t* m_data = nullptr;
};

} // namespace vemo
