// The layered PSD reader: a PSD file becomes a document with one layer per
// layer record, folders rebuilt from the section markers, blend modes,
// opacity, visibility, clipping, transparency protection, layer masks and
// names, resolution, guides, the current layer and the embedded ICC
// profile. A file without layer records becomes a one-layer document from
// its merged image: 8-bit for grayscale, 1-bit for bitmap, 32-bit otherwise.
//
// The file is outside data: every length is checked against what remains
// of its section, sizes and counts are capped (sides up to 30000, 1 to 56
// channels, 8 bits per channel or 1 for bitmap, 1024 layers), and the whole
// file is parsed and decoded into layers of its own before the document is
// touched. A failed read therefore leaves the document exactly as it was.
#pragma once

#include "core/progress.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

class CMangaDoc;

enum TPsdReadWarning : uint8_t {
    kPsdWarnNoProfile = 1,        // an 8-bit CMYK file without a usable ICC profile
    kPsdWarnNoMonitorProfile = 2, // its profile was used without a monitor profile
};

// Why a sound PSD file was refused: a kind the reader does not take.
enum TPsdUnsupported : uint8_t {
    kPsdSupported = 0,
    kPsdUnsupportedDepth = 1, // 16 or 32 bits per channel (see depth)
    kPsdUnsupportedMode = 2,  // multichannel, duotone or Lab colour
};

struct TPsdReadOption {
    // Input: layers that could be held in one colour (every pixel
    // transparent or fully opaque in a single colour) skip the refresh of
    // their reduced levels; the caller converts them.
    uint8_t skipTwoLevelRefresh = 0;
    // Input: every layer becomes black line art, alpha = alpha x (255 -
    // luma) / 255.
    uint8_t lineArt = 0;
    // Output: TPsdReadWarning bits, set for 8-bit CMYK files only.
    uint8_t warnings = 0;
    // Output: 1 when the reader ended exactly at the end of the file.
    uint8_t complete = 0;
    // Output: a TPsdUnsupported kind when the file was refused for one, and
    // the file's bits per channel once its header was read.
    uint8_t unsupported = 0;
    uint16_t depth = 0;
};

// True when the file was read and the document replaced by its content;
// `complete` then also tells whether the file ended where its last section
// did (trailing bytes or a damaged merged image after good layers leave it
// 0). False, with the document untouched and `complete` 0, for any file
// that cannot be read. Progress: records and channels as done-of-total
// counts, merged-image rows as a ratio.
[[nodiscard]] bool readPsd(const std::wstring& path, CMangaDoc& document, TPsdReadOption& options,
                           TProgressFunc progress);
// The same over a block of memory (the caller's).
[[nodiscard]] bool readPsdFromMemory(const uint8_t* data, size_t size, CMangaDoc& document,
                                     TPsdReadOption& options, TProgressFunc progress);

// Reading ahead: the program names a file from its command line before its
// window exists, and a worker thread reads and decodes it into layers of
// their own. The first readPsd of that path with the default options then
// waits for it (reporting its progress) and takes the layers instead of
// reading the file again, unless the file changed in between or the read
// failed (then it reads the file itself, with its own outcome). CMYK files
// are left to readPsd. One read ahead at a time: a call while one waits to
// be taken does nothing.
void startPsdPreread(const std::wstring& path);
// Blocks until the read ahead, if one was started, has ended; it stays to be
// taken.
void waitForPsdPreread();
// Waits for a read ahead that was never taken and drops it; for the end of
// the program, while the thread pool still stands.
void endPsdPreread();
// readPsd's first step: true, with `read` and the document set as readPsd
// would, when a read ahead of the path was taken.
[[nodiscard]] bool takePsdPreread(const std::wstring& path, CMangaDoc& document, TPsdReadOption& options,
                                  TProgressFunc progress, bool& read);

} // namespace vemo
