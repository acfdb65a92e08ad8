// Shared pieces of the kvp record tests: a fixture owning one PAC chunk file
// in a private temporary folder (written first, then read back), a readable
// digest of a tile image's whole state, and little-endian byte builders for
// hand-made chunks.
#pragma once

#include "core/pac_container.h"
#include "image/tile_image.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vemo::test {

using TBytes = std::vector<uint8_t>;

inline void appendInt32(TBytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

inline void appendBytes(TBytes& b, const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    b.insert(b.end(), p, p + n);
}

// Every position's presence, fill value and tile bytes: two images with the
// same digest show the same pixels from the same tiles.
template <class Grid>
std::string gridState(const Grid& g)
{
    std::string s = std::to_string(g.width) + "x" + std::to_string(g.height) + ":";
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const auto* t = const_cast<Grid&>(g).tile(c, r);
            const auto fill = g.fillValue(c, r);
            s.push_back(t ? 'T' : '-');
            s.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
            if (t)
                s.append(reinterpret_cast<const char*>(t->data), t->byteCount());
        }
    return s;
}

class KvpChunkTest : public TempFolderTest {
protected:
    // The chunk file's writer, opened on first use.
    CPacWriter& writer()
    {
        if (!m_writer) {
            m_writer = std::make_unique<CPacWriter>();
            EXPECT_TRUE(m_writer->open(path("chunks.bin")));
        }
        return *m_writer;
    }

    void addChunk(const std::string& name, const TBytes& bytes, int compression = kPacStored)
    {
        EXPECT_TRUE(writer().writeChunk(bytes.data(), bytes.size(), name, compression));
    }

    // Closes the writer (which must succeed) and opens the file for reading.
    CPacReader* reader()
    {
        if (!m_reader) {
            (void)writer();
            EXPECT_TRUE(m_writer->close());
            m_reader = std::make_unique<CPacReader>();
            EXPECT_TRUE(m_reader->open(path("chunks.bin")));
        }
        return m_reader.get();
    }

    // The header and decompressed bytes of a chunk; false when missing.
    bool chunk(const std::string& name, TPacHeader& header, TBytes& bytes)
    {
        void* data = nullptr;
        if (!reader()->readChunk(name, header, data))
            return false;
        bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + header.rawSize);
        std::free(data);
        return true;
    }

    bool hasChunk(const std::string& name)
    {
        TPacHeader header;
        return reader()->findChunk(name, header);
    }

private:
    std::unique_ptr<CPacWriter> m_writer;
    std::unique_ptr<CPacReader> m_reader;
};

} // namespace vemo::test
