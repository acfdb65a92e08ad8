// Saving a whole document by the suffix of the file it goes to: the
// program's own kvp, a layered PSD, or one flattened PNG, JPEG or BMP. The
// questions a save may ask first (layers flattened, text rasterised) are the
// caller's; every writer replaces the file through the replacing file, so a
// failed save leaves the previous file whole.
//
// Threads: the GUI thread, while no pen events are pending.
#pragma once

#include "commands/document_image_files.h"
#include "core/progress.h"
#include "formats/psd/psd_writer.h"

#include <cstdint>
#include <string>

namespace vemo {

class CMangaDoc;
class CMangaUndo;
struct TFileFormat;

enum TDocumentSaveKind : int {
    kSaveKindNone,     // no writer takes the suffix: the save fails
    kSaveKindFlat,     // png, jpg, jpeg, jpe, bmp: one flattened image
    kSaveKindKvp,      // the program's own layered document
    kSaveKindPsd,      // layered PSD
    kSaveKindAskAgain, // gif: read but not written; the caller asks for another name
};

// The writer of a file by its suffix (without the dot, any case).
TDocumentSaveKind documentSaveKindForSuffix(const std::wstring& suffix);
// The suffix of the path's file name: after the last dot of its last
// element, empty when that has none.
std::wstring fileSuffixOf(const std::wstring& path);

struct TDocumentSaveChoices {
    bool fastKvp = false;   // the fast kvp save when the target exists
    TFlatSaveOptions flat;  // its format is set from the suffix
    TPsdWriteOption psd;
    TProgressFunc progress = nullptr;
};

struct TDocumentSaveResult {
    TDocumentSaveKind kind = kSaveKindNone;
    bool written = false;
    // Memory ran out: the flattened picture did not fit, or a writer's
    // allocation failed or threw (the save then wrote nothing).
    bool noMemory = false;
    // A failed write's code (formats/kvp/kvp_options.h): 100 when the file
    // could not be put in place, 200 when the new file failed its check; 0
    // when none is known or the save worked.
    uint32_t errorCode = 0;
    // A kvp save: the fast writer wrote the file.
    bool wroteFast = false;
};

// A format row's save step: writes the document to path as the row says
// and sets the result's written, noMemory and errorCode. The format table
// names one in each row that has a writer.
using TSaveStep = void (*)(CMangaDoc& doc, const std::wstring& path, const TDocumentSaveChoices& choices,
                           const TFileFormat& row, TDocumentSaveResult& result);
// One flattened picture in the row's flat format.
void saveFlatPictureStep(CMangaDoc& doc, const std::wstring& path, const TDocumentSaveChoices& choices,
                         const TFileFormat& row, TDocumentSaveResult& result);
// The program's own document, checked once written.
void saveKvpStep(CMangaDoc& doc, const std::wstring& path, const TDocumentSaveChoices& choices,
                 const TFileFormat& row, TDocumentSaveResult& result);
// A layered PSD.
void savePsdStep(CMangaDoc& doc, const std::wstring& path, const TDocumentSaveChoices& choices,
                 const TFileFormat& row, TDocumentSaveResult& result);

// Writes the document to path by the save step of the path's row. Nothing of the document
// changes but its layers' changed marks after a kvp save; adoptSavedPath
// makes the file the document's own.
TDocumentSaveResult saveDocumentBySuffix(CMangaDoc& doc, const std::wstring& path,
                                         const TDocumentSaveChoices& choices);

// After a save the document now belongs to: its name is the path, it is
// no longer changed, and its history's place is the saved one.
void adoptSavedPath(CMangaDoc& doc, CMangaUndo* history, const std::wstring& path);

} // namespace vemo
