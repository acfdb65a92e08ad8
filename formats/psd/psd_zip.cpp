/*
 * Streams zlib-packed channel data from the input through a 64 KiB buffer into one reused row
 * buffer, undoes the left-neighbour differences where asked and hands each filled row to the sink.
 * The refill lambda is the one place that reads input, and it remembers where its last block
 * began. That record lets the function step back over bytes read ahead once the stream's end is
 * found. The zlib state belongs to a guard object, so the early returns need no cleanup.
 */
#include "formats/psd/psd_zip.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace vemo {

namespace {

// inflateEnd on every way out.
struct TInflater {
    z_stream stream{};
    bool ready = false;
    TInflater() { ready = inflateInit(&stream) == Z_OK; }
    ~TInflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
};

} // namespace

bool psdInflateRows(CPsdInput& input, int64_t packedBytes, int rowBytes, int64_t rows,
                    bool prediction, bool toStreamEnd, const TPsdRowSink& sink)
{
    if (packedBytes < 0 || rowBytes < 0 || rows < 0 || packedBytes > input.remaining())
        return false;
    // A row of no bytes cannot be filled, so the sink gets nothing; with toStreamEnd the stream
    // must still prove to be empty.
    if (rowBytes == 0 || rows == 0)
        rows = 0;
    TInflater z;
    if (!z.ready)
        return false;
    std::vector<uint8_t> in(65536);
    std::vector<uint8_t> row(size_t(rowBytes) + 1);
    int64_t left = packedBytes;
    int64_t chunkStart = input.position();
    size_t chunkSize = 0;
    int64_t done = 0;
    size_t filled = 0;
    bool ended = false;
    // Reads the next block only when zlib has used up the last one, since next_in points into the
    // same buffer. False means the packed bytes have run out or the read failed.
    auto refill = [&]() {
        if (z.stream.avail_in > 0)
            return true;
        if (left == 0)
            return false;
        chunkSize = size_t(std::min<int64_t>(left, int64_t(in.size())));
        chunkStart = input.position();
        if (!input.read(in.data(), int64_t(chunkSize)))
            return false;
        left -= int64_t(chunkSize);
        z.stream.next_in = in.data();
        z.stream.avail_in = uInt(chunkSize);
        return true;
    };
    while (done < rows) {
        if (ended || !refill())
            return false;
        // A row may take several inflate calls; filled carries over what the earlier ones
        // produced.
        z.stream.next_out = row.data() + filled;
        z.stream.avail_out = uInt(size_t(rowBytes) - filled);
        const uInt inBefore = z.stream.avail_in, outBefore = z.stream.avail_out;
        const int ret = inflate(&z.stream, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
            return false;
        if (z.stream.avail_in == inBefore && z.stream.avail_out == outBefore && ret != Z_STREAM_END)
            return false; // no progress possible
        ended = ret == Z_STREAM_END;
        filled = size_t(rowBytes) - z.stream.avail_out;
        if (filled == size_t(rowBytes)) {
            if (prediction)
                for (int x = 1; x < rowBytes; ++x)
                    row[size_t(x)] = uint8_t(row[size_t(x)] + row[size_t(x) - 1]);
            if (sink)
                sink(int(done), row.data());
            ++done;
            filled = 0;
        }
    }
    if (!toStreamEnd)
        return true;
    // Past the last row only the stream's end may follow.
    while (!ended) {
        if (!refill())
            return false;
        // One spare byte of output is offered: if inflate fills it, the stream holds more than the
        // rows and is refused.
        uint8_t extra = 0;
        z.stream.next_out = &extra;
        z.stream.avail_out = 1;
        const uInt inBefore = z.stream.avail_in;
        const int ret = inflate(&z.stream, Z_NO_FLUSH);
        if ((ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) || z.stream.avail_out == 0)
            return false;
        if (ret != Z_STREAM_END && z.stream.avail_in == inBefore)
            return false;
        ended = ret == Z_STREAM_END;
    }
    // With a last block of 500 bytes read at 1000 and 20 of them unused, the input is set to 1480.
    return input.seek(chunkStart + int64_t(chunkSize - z.stream.avail_in));
}

} // namespace vemo
