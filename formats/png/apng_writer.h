// Animated PNG writing frame by frame, and plain PNG files as one-frame
// animations.
//
// Layout: signature, IHDR (the first frame's image size), an optional iCCP,
// room for acTL that finish fills once the frame count is known, then per
// frame an fcTL and its data: IDAT chunks for the first frame (the default
// image), fdAT chunks for the others, each at most 8192 data bytes; IEND.
// Sequence numbers count fcTL and fdAT chunks together from 0. Rows are not
// filtered and zlib runs at its default level.
//
// Pixels are 8-bit RGBA from 32-bit images, 8-bit RGB from 32-bit images
// whose alpha is left out (TPngOpaqueImage), 16-bit RGBA from 64-bit images
// or 8-bit grey from 8-bit images; the first frame fixes the format.
//
// A file is written to a temporary file beside the target and renamed over
// it by finish only when every write succeeded (CReplacingFile: links
// followed, read-only targets refused), so a failed or abandoned export
// leaves the previous file as it was.
#pragma once

#include "core/byte_array.h"
#include "core/crc32.h"
#include "core/file_stream.h"
#include "core/rect.h"
#include "core/replacing_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

class CColorManager;
class CImage8;
class CImage32;
class CImage64;
struct TPngOpaqueImage;

// What happens around a frame (APNG dispose and blend operations).
struct TApngFrameOps {
    uint8_t disposeOp = 0; // 0 none, 1 clear to transparent, 2 restore previous
    uint8_t blendOp = 0;   // 0 replace, 1 over
};

class CApngWriter {
public:
    CApngWriter();
    // Discards an unfinished file; the target stays as it was.
    ~CApngWriter();
    CApngWriter(const CApngWriter&) = delete;
    CApngWriter& operator=(const CApngWriter&) = delete;

    // Resets, then starts the file: frameRate (1..65535) is the delay
    // denominator of every frame, playCount (0 forever) goes to acTL. True
    // when the signature was written to the temporary file.
    [[nodiscard]] bool open(const std::wstring& path, int frameRate = 24, int playCount = 0);
    // The same into memory; the bytes are memoryData() after finish.
    [[nodiscard]] bool openMemory(int frameRate = 24, int playCount = 0);

    // Not open, frame rate 24, play count 0, counters 0; an unfinished file
    // is discarded.
    void reset();

    // Embeds an ICC profile (iCCP) under the name (Latin-1 printable
    // characters, at most 79; an unusable name becomes "ICC profile").
    // Only before the first frame of a 32- or 64-bit file; false otherwise or
    // when the profile does not compress.
    [[nodiscard]] bool setIccProfile(const std::string& name, const void* bytes, size_t n);
    // The resolution in dots per inch (pHYs, in pixels per metre, the same
    // both ways), before the first frame. Above 0 only; false otherwise.
    [[nodiscard]] bool setResolution(int dpi);

    // One frame holding the rectangle of the image at its own position,
    // shown for delay / frameRate seconds (delay clamped to 0..65535). The
    // first frame must be the whole image; later rectangles must lie inside
    // the first frame's size and every frame has the first one's pixel
    // format. False, with nothing written, when not open or those checks
    // fail; false as well when a write or the encoding fails, which also
    // makes finish fail.
    [[nodiscard]] bool writeFrame(const CImage32& image, const TRect& rect, int delay,
                    const TApngFrameOps& ops = TApngFrameOps());
    [[nodiscard]] bool writeFrame(const CImage64& image, const TRect& rect, int delay,
                    const TApngFrameOps& ops = TApngFrameOps());
    [[nodiscard]] bool writeFrame(const CImage8& image, const TRect& rect, int delay,
                    const TApngFrameOps& ops = TApngFrameOps());
    [[nodiscard]] bool writeFrame(const TPngOpaqueImage& image, const TRect& rect, int delay,
                    const TApngFrameOps& ops = TApngFrameOps());
    // writeFrame with the whole image.
    [[nodiscard]] bool addFrame(const CImage32& image, int delay);
    [[nodiscard]] bool addFrame(const CImage64& image, int delay);
    [[nodiscard]] bool addFrame(const CImage8& image, int delay);
    [[nodiscard]] bool addFrame(const TPngOpaqueImage& image, int delay);

    // Writes IEND and the acTL chunk and closes the file, which then
    // replaces the target. True when the file is complete and in place.
    // False, the target untouched, when not open, when no frame was written
    // or when any write failed. A second call does nothing and returns false.
    [[nodiscard]] bool finish();

    bool isOpen() const { return m_isOpen; }
    int frameCount() const { return m_frameCount; }
    int frameRate() const { return m_frameRate; }
    int playCount() const { return m_playCount; }
    // A write or an encoding failed since open.
    bool failed() const { return m_failed; }
    // The finished file of openMemory.
    const CByteArray& memoryData() const { return m_memory; }

private:
    template <class TImage>
    bool writeFrameOf(const TImage& image, const TRect& rect, int delay, const TApngFrameOps& ops,
                      int format);
    bool put(const void* data, size_t n);
    bool putChunk(const char* type, const uint8_t* data, size_t n);
    bool putDataChunk(const uint8_t* data, size_t n);
    bool beginFile(int frameRate, int playCount);

    bool m_isOpen = false;
    std::wstring m_path;
    int m_frameRate = 24;
    int m_playCount = 0;
    CFileStream m_stream;
    CCrc32 m_crc;
    int m_frameCount = 0;
    uint32_t m_sequenceNumber = 0;
    int64_t m_actlPosition = 0;

    bool m_toMemory = false;
    CByteArray m_memory;
    CReplacingFile m_target;
    int64_t m_position = 0;
    bool m_failed = false;
    int m_format = 0; // 8, 24 (RGB), 32 or 64 once the first frame is written
    int m_width = 0;
    int m_height = 0;
    CByteArray m_iccChunk; // iCCP payload waiting for the header
    uint32_t m_dotsPerMetre = 0; // pHYs when above 0
};

// A one-frame file of the whole image (frame rate 1, delay 1): a valid PNG
// whose default image is the picture. The RGB profile of the colour manager
// is embedded when it has one whose bytes name the RGB colour space, and a
// dpi above 0 is the file's resolution. True when the file was written and
// is in place.
[[nodiscard]] bool savePng(const std::wstring& path, const CImage32& image,
                           const CColorManager* profiles = nullptr, int dpi = 0);
// The same without alpha (colour type 2): a picture flattened over its paper.
[[nodiscard]] bool savePng(const std::wstring& path, const TPngOpaqueImage& image,
                           const CColorManager* profiles = nullptr, int dpi = 0);
[[nodiscard]] bool savePng(const std::wstring& path, const CImage64& image,
                           const CColorManager* profiles = nullptr);
[[nodiscard]] bool savePng(const std::wstring& path, const CImage8& image);

// The same file into memory (appended to out).
[[nodiscard]] bool encodePng(const CImage32& image, CByteArray& out);

} // namespace vemo
