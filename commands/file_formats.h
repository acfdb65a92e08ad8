// The kinds of file a document is opened from and saved to, in one table:
// each kind's suffixes, the reader that opens it, the writer that saves it,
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

// How a file is opened.
enum TOpenRoad : int {
    kOpenPng,     // the engine's PNG reader (an animated one asks first)
    kOpenApng,    // the same, for an animated file only
    kOpenRaster,  // the system's image readers
    kOpenTiff,    // the engine's TIFF reader
    kOpenKvp,     // the program's own documents
    kOpenPsd,     // layered PSD
    kOpenUnknown, // no reader takes the suffix: "Failed to open"
};

struct TFileFormat {
    TFileFormatId id;
    // Lower case, without the dot; the first is the one a save proposes.
    const char* suffixes[3];
    TOpenRoad reader;
    TDocumentSaveKind writer;
    TFlatFormat flat;       // the flattened picture's format, for kSaveKindFlat
    const char* openFilter; // its line in the Open dialog, or null: not listed
    const char* saveFilter; // its line in the Save dialog, or null
    bool asLayer;           // File > Open as Layer takes it
};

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
