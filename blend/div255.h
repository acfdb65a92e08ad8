#pragma once

#include <cstdint>

namespace vemo {

// Exact integer divisions used by all blend arithmetic. The shift forms are
// part of the definition of every formula: documents and strokes must come
// out bit-identical, so never replace them by a plain division.

// Equals floor(x / 255) for 0 <= x < 65535. Larger or negative arguments
// are meant exactly as written (arithmetic, flooring shift).
constexpr int div255(int x)
{
    return (x + 1 + ((x + 1) >> 8)) >> 8;
}

// Equals floor(x / 65535) for every product of two 16-bit values.
constexpr uint32_t div65535(uint32_t x)
{
    return (x + 1 + ((x + 1) >> 16)) >> 16;
}

// The same shift form on 64-bit arguments (sums of products beyond 32 bits);
// for values this large it can be one below the exact quotient.
constexpr uint64_t div65535Wide(uint64_t x)
{
    return (x + 1 + ((x + 1) >> 16)) >> 16;
}

} // namespace vemo
