// The process-wide bit tables and the bit-row functions that copy, combine and
// fill runs of bits at any bit position. Rows hold bit x in bit (x mod 8) of
// byte x / 8, least significant bit first; the 1-bit image, the 1-bit span
// operations and the file readers' bit reversal run on these.
#pragma once

#include <cstdint>

namespace vemo {

// 308 entries, built before main runs and only read afterwards:
//   0-7     single-bit masks, 1 << i
//   8-15    low masks, (1 << i) - 1 (entry 16 doubles as the 8-bit mask 255)
//   16-23   high masks, bits i to 7 set
//   24-31   the i + 1 lowest bits set
//   32-287  number of set bits of the byte v
//   288-303 number of set bits of the 4-bit value v
//   304-307 number of set bits of the 2-bit value v
struct TBitTables {
    static constexpr int kSingle = 0;
    static constexpr int kLow = 8;
    static constexpr int kHigh = 16;
    static constexpr int kLowInclusive = 24;
    static constexpr int kCount8 = 32;
    static constexpr int kCount4 = 288;
    static constexpr int kCount2 = 304;
    static constexpr int kSize = 308;

    uint32_t entries[kSize] = {};

    // constexpr so that the process-wide instance is constant-initialised:
    // no other static initialiser can see it half built.
    constexpr TBitTables()
    {
        for (int i = 0; i < 8; ++i) {
            entries[kSingle + i] = 1u << i;
            entries[kLow + i] = (1u << i) - 1u;
            entries[kHigh + i] = (0xFFu << i) & 0xFFu;
            entries[kLowInclusive + i] = (2u << i) - 1u;
        }
        for (int v = 0; v < 256; ++v) {
            uint32_t n = 0;
            for (int b = 0; b < 8; ++b)
                n += (uint32_t(v) >> b) & 1u;
            entries[kCount8 + v] = n;
            if (v < 16)
                entries[kCount4 + v] = n;
            if (v < 4)
                entries[kCount2 + v] = n;
        }
    }

    uint32_t bit(int i) const { return entries[kSingle + i]; }
    // The n lowest bits set, n from 0 to 8.
    uint32_t lowMask(int n) const { return entries[kLow + n]; }
    // Bits i to 7 set, i from 0 to 7.
    uint32_t highMask(int i) const { return entries[kHigh + i]; }
    uint32_t count8(uint32_t byte) const { return entries[kCount8 + (byte & 0xFF)]; }
    uint32_t count4(uint32_t v) const { return entries[kCount4 + (v & 0xF)]; }
    uint32_t count2(uint32_t v) const { return entries[kCount2 + (v & 0x3)]; }
};

const TBitTables& bitTables();

// Combine modes of the bit-row functions, destination bit d, source bit s.
// Any other mode leaves the destination unchanged.
enum TBitMode : int {
    kBitReplace = 0, // d = s
    kBitAnd = 1,     // d = d AND s
    kBitOr = 2,      // d = d OR s
    kBitAndNot = 3,  // d = d AND NOT s
    kBitXor = 4,     // d = d XOR s
};

// Bit positions below are not negative; the caller keeps every run inside its
// rows. Bits outside a run are never changed.

bool getBit(const uint8_t* row, int x);
// Sets bit x when v is not 0, else clears it.
void setBit(uint8_t* row, int x, int v);

// Bit i goes to bit 7 - i.
void reverseBits(uint8_t& byte);

// Combines `count` bits of one source byte, from bit sourceShift on (at most
// to its top bit), into the destination from bit destinationBit of *dest on,
// spilling into dest[1] when the run crosses a byte.
void copyBitsInByte(uint8_t source, int sourceShift, int count, uint8_t* dest, int destinationBit,
                    int mode);

// Combines `count` copies of value (0 or 1) into one byte from bit bitPos on,
// limited to the byte.
void fillBitsInByte(uint8_t* byte, int bitPos, int count, int value, int mode);

// Combines `count` bits of the source from sourceBit on into the destination
// from destinationBit on. Source and destination must not overlap.
void copyBits(const uint8_t* source, int sourceBit, int count, uint8_t* dest, int destinationBit,
              int mode);

// Combines `count` copies of value (0 or 1) into the row from bit on.
void fillBits(uint8_t* row, int bit, int count, int value, int mode);

} // namespace vemo
