// CRC-32 of PNG chunks and other checksums: the reflected CRC with
// polynomial 0xEDB88320 (CRC-32/ISO-HDLC, the one zlib and PNG use).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

class CCrc32 {
public:
    // Builds the table.
    CCrc32();

    // Builds the 256-entry table again (the same table): entry i is i shifted
    // right eight times, each shift followed by an XOR with 0xEDB88320 when
    // the bit shifted out was 1.
    void buildTable();

    // Continues a CRC over n more bytes: per byte b,
    // crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8). No initial or final
    // inversion, so update(update(c, a), b) equals update over a then b.
    // Long blocks take a faster path with the same value: carry-less
    // multiply folding where the processor has it (x86 PCLMULQDQ), else 16
    // bytes at a time through precomputed slice tables.
    uint32_t update(uint32_t crc, const void* data, size_t n);

    // The standard CRC-32: ~update(0xFFFFFFFF, data, n); 0 for no bytes.
    uint32_t compute(const void* data, size_t n);

    const uint32_t* table() const { return m_table; }

    // Test hook: false keeps every call on the table paths, so tests can
    // compare them with the carry-less path. Not thread-safe; tests only.
    static void setAcceleratedForTest(bool allowed);

private:
    uint32_t m_table[256];
    uint32_t m_built = 0;
};

} // namespace vemo
