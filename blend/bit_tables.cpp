/*
 * Copies, fills and combines runs of bits at any bit offset by splitting each run at byte borders.
 * The row functions cut a run into a partial first byte, whole bytes and a rest, and hand each
 * piece to the one-byte functions, which build a mask and let a single masked combine write the
 * result. The only shared state is a constant table, so calls on separate rows do not disturb one
 * another.
 */
#include "blend/bit_tables.h"

namespace vemo {

namespace {

constexpr TBitTables kBitTables{};

// Combines the positioned source bits s into *d under the mask m.
inline void combineMasked(uint8_t* d, uint32_t s, uint32_t m, int mode)
{
    // Each formula keeps the bits outside m even when s has bits set there: And forces its operand
    // to one outside m, Or and Xor force theirs to zero.
    const uint32_t v = *d;
    uint32_t r = v;
    switch (mode) {
    case kBitReplace: r = (v & ~m) | (s & m); break;
    case kBitAnd: r = v & (s | ~m); break;
    case kBitOr: r = v | (s & m); break;
    case kBitAndNot: r = v & ~(s & m); break;
    case kBitXor: r = v ^ (s & m); break;
    default: return;
    }
    *d = static_cast<uint8_t>(r);
}

// Limits a run inside one byte starting at bit `shift`: at most 8 bits and no
// further than the byte's top bit.
inline int limitRun(int count, int shift)
{
    if (count > 8)
        count = 8;
    // At shift 5 a count of 6 would end past bit 7, so it becomes 8 - 5 = 3.
    if (shift + count >= 9)
        count = 8 - shift;
    return count;
}

} // namespace

const TBitTables& bitTables()
{
    return kBitTables;
}

bool getBit(const uint8_t* row, int x)
{
    return (row[x >> 3] >> (x & 7)) & 1;
}

void setBit(uint8_t* row, int x, int v)
{
    const uint8_t m = static_cast<uint8_t>(1u << (x & 7));
    if (v)
        row[x >> 3] |= m;
    else
        row[x >> 3] &= static_cast<uint8_t>(~m);
}

void reverseBits(uint8_t& byte)
{
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (byte & (1u << i))
            r |= 1u << (7 - i);
    byte = static_cast<uint8_t>(r);
}

void copyBitsInByte(uint8_t source, int sourceShift, int count, uint8_t* dest, int destinationBit,
                    int mode)
{
    if (count < 1)
        return;
    const int shift = sourceShift & 7;
    count = limitRun(count, shift);
    const uint32_t mask = kBitTables.lowMask(count);
    const uint32_t bits = (uint32_t(source) >> shift) & mask;
    const int b = destinationBit & 7;
    // dest[1] is touched only when the run crosses, so a run ending at a row's last bit stays
    // inside the row.
    if (count + b <= 8) {
        combineMasked(dest, bits << b, mask << b, mode);
        return;
    }
    // The run crosses into the next byte: its low 8 - b bits fill the top of
    // this byte, the rest the bottom of the next.
    combineMasked(dest, (bits << b) & 0xFFu, (mask << b) & 0xFFu, mode);
    // With b = 6 and count = 5, two bits went to bits 6 and 7; shifting by 2 brings the other
    // three to bits 0 to 2.
    combineMasked(dest + 1, bits >> (8 - b), mask >> (8 - b), mode);
}

void fillBitsInByte(uint8_t* byte, int bitPos, int count, int value, int mode)
{
    if (count < 1)
        return;
    const int shift = bitPos & 7;
    count = limitRun(count, shift);
    const uint32_t mask = kBitTables.lowMask(count) << shift;
    const uint32_t bits = value ? 0xFFu : 0u;
    combineMasked(byte, bits & mask, mask, mode);
}

void copyBits(const uint8_t* source, int sourceBit, int count, uint8_t* dest, int destinationBit,
              int mode)
{
    if (count < 1)
        return;
    source += sourceBit >> 3;
    dest += destinationBit >> 3;
    const int so = sourceBit & 7;
    int doff = destinationBit & 7;
    const int e = 8 - so;
    if (count < e) {
        copyBitsInByte(source[0], so, count, dest, doff, mode);
        return;
    }
    copyBitsInByte(source[0], so, e, dest, doff, mode);
    doff += e;
    // doff was at most 7 and grew by at most 8, so one step back is enough. It then stays fixed,
    // since whole source bytes move both sides by 8 bits.
    if (doff >= 8) {
        doff -= 8;
        ++dest;
    }
    ++source;
    count -= e;
    const int whole = count >> 3;
    for (int i = 0; i < whole; ++i)
        copyBitsInByte(source[i], 0, 8, dest + i, doff, mode);
    const int rest = count & 7;
    // Without this test source[whole] would be read even when the run ends on a byte border,
    // possibly past the row.
    if (rest)
        copyBitsInByte(source[whole], 0, rest, dest + whole, doff, mode);
}

void fillBits(uint8_t* row, int bit, int count, int value, int mode)
{
    if (count < 1)
        return;
    const int e = bit & 7;
    const int first = 8 - e;
    row += bit >> 3;
    if (count < first) {
        fillBitsInByte(row, e, count, value, mode);
        return;
    }
    fillBitsInByte(row, e, first, value, mode);
    const int whole = (count - first) >> 3;
    for (int i = 1; i <= whole; ++i)
        fillBitsInByte(row + i, 0, 8, value, mode);
    // With bit 6 and count 12, first is 2, whole is 1 and 2 bits remain for the third byte. A
    // remainder of 0 returns before that byte is touched.
    fillBitsInByte(row + whole + 1, 0, (count - first) & 7, value, mode);
}

} // namespace vemo
