// The two records that travel with every write and every read of a kvp
// document, the failure codes a save leaves behind, and the rules by which
// the document readers take numbers and sizes out of the XML part.
//
// Readers of the XML part never throw: a number that is present but not a
// number of its type, or not finite, is a failed read that the reader
// reports upwards, so that a half-read document never replaces the one that
// is open. Sizes, counts and offsets beyond the limits below cannot come
// from a document this program wrote and are refused the same way.
#pragma once

#include "core/progress.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace vemo {

class CPacWriter;

// ---- Failure codes left in TKvpSaveParam::errorCode (0: none known)

constexpr uint32_t kKvpErrorNone = 0;
constexpr uint32_t kKvpErrorPack = 100;           // packing the parts into the target failed
constexpr uint32_t kKvpErrorVerify = 200;         // the packed target failed verification
constexpr uint32_t kKvpErrorChunkFileCreate = 300; // the writer's own chunk file could not be created
constexpr uint32_t kKvpErrorChunkFileClose = 301;  // the writer's own chunk file failed to close
constexpr uint32_t kKvpErrorXmlWrite = 302;       // the XML part was not written completely
constexpr uint32_t kKvpErrorLayerChunk = 500;     // a layer's pixel, mask or material chunk failed

// The caller's choices for one document save, and its error code back out.
struct TKvpSaveParam {
    // Tile blocks of pixel and mask chunks: 1 deflate (zlib), 0 Snappy.
    uint8_t zlibTiles = 1;
    // 0: no layer pixel or mask chunks (the autosave writes those itself).
    uint8_t writeLayerPixels = 1;
    // 1: pixel and mask chunks only for layers changed or not yet stored.
    uint8_t changedLayersOnly = 0;
    uint32_t errorCode = kKvpErrorNone;
    // An open chunk file the writer appends to and leaves open; null: the
    // writer creates and closes its own. Not owned.
    CPacWriter* chunkWriter = nullptr;
    // Told (done, total) once per layer; may be null.
    TProgressFunc progress = nullptr;

    TKvpSaveParam() = default;
    explicit TKvpSaveParam(TProgressFunc progressFunc) : progress(progressFunc) {}
    TKvpSaveParam(uint8_t zlib, TProgressFunc progressFunc)
        : zlibTiles(zlib), progress(progressFunc)
    {
    }
};

// The caller's choices for one document load, and what the loader reports.
// One record per load, owned by the caller.
struct TKvpLoadParam {
    // Names of layers whose pixel chunk is missing or unreadable.
    std::vector<std::wstring> missingLayers;
    // Add the file's layers to the open document; nothing else is read and
    // the document is not reset.
    bool importLayers = false;
    // False: layer pixel chunks are not read (structure only).
    bool loadPixels = true;
    // Rebuild each raster or text layer's reduced levels after its pixels.
    bool buildCaches = true;
    // Milliseconds (low 32 bits) spent on each layer, with its name.
    std::vector<std::pair<int32_t, std::wstring>> layerTimes;
    // Set when the open failed for want of memory (the file may be sound):
    // memory ran out, or the pixels were held against the memory cap and
    // did not fit. Such a failure lists no layer as missing.
    bool noMemory = false;
    // Bytes the open asks for, about: the document's pixels with their
    // levels and the room to work beside them once they are counted, a
    // plane per layer until then (0 before).
    uint64_t neededBytes = 0;
};

// ---- Limits of what a document may describe

// Longest side of a layer, mask or material picture.
constexpr int kKvpMaxSide = 65535;
// Most pixels of one such plane (the largest canvas is 32760 square).
constexpr int64_t kKvpMaxPlanePixels = int64_t(1) << 31;
// Largest offset of a layer or mask from the canvas origin; keeps every sum
// of an offset and a size well inside int.
constexpr int kKvpMaxOffset = 1 << 24;

// Whether a plane of w by h pixels may be read: both sides 1..kKvpMaxSide and
// at most kKvpMaxPlanePixels in all. With allowEmpty a side of 0 is taken too.
bool isKvpPlaneSizeValid(int w, int h, bool allowEmpty = false);
bool isKvpOffsetValid(int offset);

// ---- Numbers in the XML part

// The whole text as a decimal int ("+" or "-" and digits only, no spaces, in
// range). False, with value unchanged, for anything else (empty text too).
[[nodiscard]] bool parseKvpInt(const std::string& text, int& value);
// The whole text as a finite decimal real ("12", "-3.5", "1e-05", ".5").
// False, with value unchanged, for anything else, "inf" and "nan" included.
[[nodiscard]] bool parseKvpDouble(const std::string& text, double& value);

// The attribute as a number: a missing or empty attribute gives the default
// (true); a present one must parse, else false (value then unchanged).
[[nodiscard]] bool readKvpInt(const TiXmlElement* element, const char* name, int defaultValue,
                              int& value);
[[nodiscard]] bool readKvpDouble(const TiXmlElement* element, const char* name,
                                 double defaultValue, double& value);
// "true" is true, "false" false, anything else (missing too) the default.
bool readKvpBool(const TiXmlElement* element, const char* name, bool defaultValue);

} // namespace vemo
