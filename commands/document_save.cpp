/*
 * Saves a document by looking up the format row for its path and running the save step that row
 * names. The steps here wrap the flat, kvp and PSD writers and translate their different outcomes
 * into one TDocumentSaveResult. saveDocumentBySuffix runs the step and adds what it can learn
 * about memory shortage. The document's name and saved mark stay as they are until adoptSavedPath
 * is called, so a copy can be written without adopting its path.
 */
#include "commands/document_save.h"

#include "_manga/manga_doc.h"
#include "commands/file_formats.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "history/undo_history.h"
#include "image/image_base.h"

#include <new>

namespace vemo {

TDocumentSaveKind documentSaveKindForSuffix(const std::wstring& suffix)
{
    const TFileFormat* format = fileFormatForSuffix(suffix);
    return format ? format->writer : kSaveKindNone;
}

// A dot before the last separator belongs to a folder: "a.b/page" has its dot at 1 and its name at
// 4, so the suffix is empty. "page.tar.gz" gives "gz", and a name ending in a dot gives an empty
// suffix.
std::wstring fileSuffixOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < nameStart)
        return std::wstring();
    return path.substr(dot + 1);
}

void saveFlatPictureStep(CMangaDoc& doc, const std::wstring& path, const TDocumentSaveChoices& choices,
                         const TFileFormat& row, TDocumentSaveResult& result)
{
    // The caller's choices are const, so a copy takes the row's format and keeps the transparency
    // and quality.
    TFlatSaveOptions options = choices.flat;
    options.format = row.flat;
    const int flat = saveFlatImage(doc, path, options);
    result.noMemory = flat == kFlatNoMemory;
    result.written = flat == kFlatSaved;
    // A memory shortage is told by noMemory alone and leaves errorCode at 0.
    if (flat == kFlatWriteFailed)
        result.errorCode = kKvpErrorPack;
}

void saveKvpStep(CMangaDoc& doc, const std::wstring& path, const TDocumentSaveChoices& choices,
                 const TFileFormat&, TDocumentSaveResult& result)
{
    TKvpFastSaveInfo info;
    info.progress = choices.progress;
    TKvpSaveParam param(choices.progress);
    bool written = saveKvpDocument(doc, path, choices.fastKvp, info, param);
    result.wroteFast = info.wroteFast;
    // The writer's own code wins when it set one; otherwise the general pack error stands in. The
    // size check runs after a successful write, and failing it turns the result into not written.
    if (!written)
        result.errorCode = param.errorCode > 0 ? param.errorCode : kKvpErrorPack;
    else if (!isKvpSizeValid(path))
        result.errorCode = kKvpErrorVerify;
    result.written = written && result.errorCode == kKvpErrorNone;
}

void savePsdStep(CMangaDoc& doc, const std::wstring& path, const TDocumentSaveChoices& choices,
                 const TFileFormat&, TDocumentSaveResult& result)
{
    result.written = savePsdDocument(doc, path, choices.psd, choices.progress);
    if (!result.written)
        result.errorCode = kKvpErrorPack;
}

TDocumentSaveResult saveDocumentBySuffix(CMangaDoc& doc, const std::wstring& path,
                                         const TDocumentSaveChoices& choices)
{
    TDocumentSaveResult result;
    const TFileFormat* format = fileFormatForPath(path);
    result.kind = format ? format->writer : kSaveKindNone;
    // A row without a step (gif, tiff, apng) writes nothing. A writer's
    // workers that run out of memory end the save here: the file that was
    // there is untouched (every writer writes beside it), the document
    // stays as it was, and the caller says memory was short.
    const uint64_t failuresBefore = imageAllocFailureCount();
    // Catches bad_alloc alone; other exceptions pass through to the caller.
    try {
        if (format && format->save)
            format->save(doc, path, choices, *format, result);
    } catch (const std::bad_alloc&) {
        result.written = false;
        result.noMemory = true;
    }
    // A writer may swallow a failed allocation and just report false. A counter that moved during
    // the save reveals this; after a successful save it is ignored.
    if (!result.written && imageAllocFailureCount() != failuresBefore)
        result.noMemory = true;
    return result;
}

void adoptSavedPath(CMangaDoc& doc, CMangaUndo* history, const std::wstring& path)
{
    doc.setName(path);
    doc.clearModified();
    if (history)
        history->markSaved();
}

} // namespace vemo
