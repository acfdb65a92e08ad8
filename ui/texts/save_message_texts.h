// The document window's texts around saving, closing, exporting, trimming,
// transforming and time-lapse recording: questions, warnings, file-dialog
// captions and small labels. Every message box that shows them has an empty
// title (see message_box.h).
//
// Ids 0 to 26 (no 1) and 30 to 48. 0 asks to save before closing; 2, 8, 12,
// 15, 16, 18 and 21 are file-dialog captions; 3 reports a failed save; 4
// warns that a flat format loses the layers; 5 and 26 are memory warnings;
// 11 lists layers whose data is missing; 23 to 25 label the time-lapse
// conversion; 20 holds a "%1" that the table leaves in place; 30 and 31
// report a video that could not be made; 32 to 36 and 38 say why a file did
// not open (32 takes the PSD file's bits per channel for its "%1"); 37 says
// that every document slot is in use; 39, 40 and 47 say why a write failed,
// 41 that the file there before is kept, 42 that the settings were not
// saved; 43 says where the CMYK soft proof of 9 is made available; 46 that
// a document not read whole is saved where the user says, 48 asks before
// it is saved over the file it came from.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

namespace vemo {

// The ids that the composed messages below use.
enum TSaveMessageId : int {
    kSaveMessageSaveBeforeClose = 0,
    kSaveMessageSaveFailed = 3,
    kSaveMessageMemoryError = 5, // "Memory Error (lack of memory)." and that the image may be too large
    kSaveMessageCmykNeedsProof = 9,
    kSaveMessageDeleteCropped = 10, // the trim's question
    kSaveMessageLayerDataMissing = 11,
    kSaveMessageFrames = 23,
    kSaveMessageSeconds = 24,
    kSaveMessageSourceFile = 25,
    kSaveMessageMemoryPressure = 26,
    kSaveMessageNoVideoEncoder = 30,
    kSaveMessageVideoFailed = 31,
    kSaveMessagePsdDepth = 32,
    kSaveMessagePsdColorMode = 33,
    kSaveMessageDamagedFile = 34,
    kSaveMessageUnsupportedKind = 35,
    kSaveMessageTooLarge = 36,
    kSaveMessageDocumentLimit = 37,
    kSaveMessageNotPsd = 38,
    kSaveMessageDiskFull = 39,
    kSaveMessageNoPermission = 40,
    kSaveMessagePreviousKept = 41,
    kSaveMessageSettingsFailed = 42,
    kSaveMessageWhereProofIsSet = 43,
    kSaveMessageSaveAsksWhere = 46,
    kSaveMessageReadOnly = 47,
    kSaveMessageOverDamaged = 48,
    kSaveMessageOpenNoMemory = 49,
};

// The text of id in the current interface language, English where that
// language has none, "" for an id without a row.
QString saveMessageTexts(int id);

// The question on closing a changed document: text 0, a blank line and the
// document's name.
QString saveBeforeCloseText(const QString& documentName);

// Why a write failed, in the user's words: text 39 for a full disk, 44 for
// a read-only disk or folder, 40 for a write the system refused, the
// system's own text for any other error number, "" for 0 (no reason known).
QString saveReasonText(int systemError);

// The warning after a failed write: text 3, a blank line and the file's
// path; then, each after a blank line, the reason when one is known
// (saveReasonText), text 41 when a file is still at the path (a failed
// save never touches it), and "Error Code = " with the writer's code when
// it gave one.
QString saveFailedText(const QString& path, int systemError = 0, bool previousKept = false,
                       uint32_t code = 0);

// saveFailedText for a save to path that just failed, the reasons cleared
// before it (vemo::clearLastReplaceFailure): the reason the replacing file
// left for that file (none when its last failure was another file's), else
// that of the last failed write of a file stream, and whether a file is
// still there.
QString failedSaveText(const QString& path, uint32_t code = 0);

// The warning after the settings or lists could not be written at close:
// text 42, a blank line and the file, then the reason and text 41 as above.
QString settingsNotSavedText(const QString& file, int systemError);

// The warning after opening a document with layers whose data is missing:
// text 11, a blank line and the layer names separated by ", "; with
// savesWhereAsked, a blank line and text 43 after them.
QString missingLayerDataText(const QStringList& layerNames, bool savesWhereAsked = false);

// The warning after the memory probe before a save failed: text 26, a blank
// line, the probed size in whole mebibytes and " MB".
QString memoryPressureText(qint64 mebibytes);

// Why a document could not be opened when memory ran out, or would have:
// text 49 with the file for its "%1" and the mebibytes its pixels take for
// "%2" (at least 1). The file is not called damaged: it may well be sound.
QString openNoMemoryText(const QString& file, quint64 mebibytes);

// The warning of a CMYK export without the soft proof: text 9, a blank line
// and text 43, since the proof cannot be switched on before a CMYK profile
// is chosen and colour management enabled.
QString cmykNeedsProofText();

// Why no document can be opened or made: text 37 with the number of open
// documents for its "%1".
QString documentLimitText(int openDocuments);

// The first information line of the time-lapse conversion: text 25, two
// blanks and the recording's path.
QString timeLapseSourceLine(const QString& path);

// The second: the frame count, a blank, text 23, two blanks, the length in
// seconds with one decimal (always "."), a blank and text 24.
QString timeLapseLengthLine(int frames, double seconds);

} // namespace vemo
