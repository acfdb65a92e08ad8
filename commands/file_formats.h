// The kinds of file a document is opened from and saved to, in one table:
// each kind's suffixes, the step that opens it, the step that saves it,
// and the lines it shows in the Open, Save and Open as Layer dialogs. Open,
// save, the layer import and the dialogs' type lists all ask this table, so
// a kind is added or changed in one row. The questions a save may ask first
// (the PNG, JPEG and PSD options) are the interface's, keyed by the id.
#pragma once

#include "commands/document_image_files.h"
#include "commands/document_save.h"

#include <string>

namespace vemo {

enum TFileFormatId : int {
    kFormatKvp,
    kFormatPng,
    kFormatApng,
    kFormatJpeg,
    kFormatBmp,
    kFormatGif,
    kFormatPsd,
    kFormatTiff,
    kFileFormatCount,
};

// The name of a row's open step. Opening makes a window and may ask the
// user first (an animated PNG, a kvp that did not open), so the steps
// themselves are the interface's: it keeps one for each name
// (DocumentWindows::openStepFor), and the row holds the name.
enum TOpenRoad : int {
    kOpenPng,     // the engine's PNG reader (an animated one asks first)
    kOpenApng,    // the same, for an animated file only
    kOpenRaster,  // one picture, read by the row's raster reader
    kOpenTiff,    // the same; the row's raster reader is the engine's TIFF reader
    kOpenKvp,     // the program's own documents
    kOpenPsd,     // layered PSD
    kOpenUnknown, // no reader takes the suffix: "Failed to open"
};

// How File > Open as Layer takes a row's file.
enum TLayerRoad : int {
    kLayerNone,     // not offered
    kLayerPicture,  // its one picture, read by the row's raster reader, as a new layer
    kLayerDocument, // every layer of the program's own document
};

class CColorManager;

// Takes the colour profile a file of the row carries into the manager.
using TProfileStep = void (*)(CColorManager& manager, const std::wstring& path);

struct TFileFormat {
    TFileFormatId id = kFileFormatCount;
    // Lower case, without the dot; the first is the one a save proposes.
    const char* suffixes[3] = {nullptr, nullptr, nullptr};
    TOpenRoad reader = kOpenUnknown;
    // The reader of its one picture, for its open step and the layer import.
    TRasterReader raster = kRasterReaderSystem;
    // Its profile reader, for a picture opened as a new document; null: none.
    TProfileStep profile = nullptr;
    // What the interface asks before a save (layers flattened, text
    // rasterised, another name), and the step that writes; null: none.
    TDocumentSaveKind writer = kSaveKindNone;
    TSaveStep save = nullptr;
    TFlatFormat flat = kFlatPng;      // the flattened picture's format, for kSaveKindFlat
    const char* openFilter = nullptr; // its line in the Open dialog, or null: not listed
    const char* saveFilter = nullptr; // its line in the Save dialog, or null
    TLayerRoad layerRoad = kLayerNone; // how File > Open as Layer takes it
};

// A row written by name, column by column, each left out where it keeps
// its default:
//   formatRow(kFormatBmp).suffixes("bmp").opens(kOpenRaster).savesFlat(kFlatBmp)
//       .openLine("Bitmap (*.bmp)").saveLine("Bitmap (*.bmp)").asLayer()
struct TFileFormatBuilder {
    TFileFormat r;

    constexpr TFileFormatBuilder suffixes(const char* first, const char* second = nullptr,
                                          const char* third = nullptr) const
    {
        TFileFormatBuilder b = *this;
        b.r.suffixes[0] = first;
        b.r.suffixes[1] = second;
        b.r.suffixes[2] = third;
        return b;
    }
    // Its open step, and the reader of its picture.
    constexpr TFileFormatBuilder opens(TOpenRoad road, TRasterReader picture = kRasterReaderSystem) const
    {
        TFileFormatBuilder b = *this;
        b.r.reader = road;
        b.r.raster = picture;
        return b;
    }
    constexpr TFileFormatBuilder profile(TProfileStep step) const
    {
        TFileFormatBuilder b = *this;
        b.r.profile = step;
        return b;
    }
    constexpr TFileFormatBuilder saves(TDocumentSaveKind kind, TSaveStep step = nullptr) const
    {
        TFileFormatBuilder b = *this;
        b.r.writer = kind;
        b.r.save = step;
        return b;
    }
    // Saved as one flattened picture of the format.
    constexpr TFileFormatBuilder savesFlat(TFlatFormat format) const
    {
        TFileFormatBuilder b = saves(kSaveKindFlat, saveFlatPictureStep);
        b.r.flat = format;
        return b;
    }
    constexpr TFileFormatBuilder openLine(const char* line) const
    {
        TFileFormatBuilder b = *this;
        b.r.openFilter = line;
        return b;
    }
    constexpr TFileFormatBuilder saveLine(const char* line) const
    {
        TFileFormatBuilder b = *this;
        b.r.saveFilter = line;
        return b;
    }
    // File > Open as Layer takes it, as a picture unless said otherwise.
    constexpr TFileFormatBuilder asLayer(TLayerRoad road = kLayerPicture) const
    {
        TFileFormatBuilder b = *this;
        b.r.layerRoad = road;
        return b;
    }

    constexpr operator TFileFormat() const { return r; }
};

constexpr TFileFormatBuilder formatRow(TFileFormatId id)
{
    TFileFormatBuilder b;
    b.r.id = id;
    return b;
}

// Every row, in the order the dialogs list them.
const TFileFormat* fileFormatTable();
const TFileFormat& fileFormat(TFileFormatId id);

// The row of a suffix (without the dot, any case), or null.
const TFileFormat* fileFormatForSuffix(const std::wstring& suffix);
// The row of the suffix of the path's file name (fileSuffixOf), or null.
const TFileFormat* fileFormatForPath(const std::wstring& path);

// Every suffix of the rows with the column, as "*.kvp *.png ..." (the
// first line of the Open dialogs, after its label).
enum TFormatList : int { kListOpen, kListSave, kListLayer };
std::string formatSuffixPattern(TFormatList list);
// The rows' own lines of the list, joined by ";;".
std::string formatFilters(TFormatList list);

} // namespace vemo
