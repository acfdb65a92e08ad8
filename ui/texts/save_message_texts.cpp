/*
 * Builds the messages around saving, opening and time-lapse recording from a constant table of
 * translated texts. The composed messages fetch their parts through saveMessageTexts and join them
 * with blank lines, leaving out a part that has nothing to say. failedSaveText first collects the
 * reason from the shared records of the last failures, then hands it to saveFailedText, so it must
 * run before another write replaces them.
 */
#include "ui/texts/save_message_texts.h"

#include "core/file_stream.h"
#include "core/replacing_file.h"
#include "core/text_table.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>

namespace vemo {

namespace {

constexpr TextRow kSaveMessageTextsRows[] = {
#include "ui/texts/tables/save_message_texts.inc"
};
static_assert(textRowsSorted(kSaveMessageTextsRows), "save_message_texts.inc must be sorted by id");

constexpr TextTable kSaveMessageTextsTable{kSaveMessageTextsRows, sizeof(kSaveMessageTextsRows) / sizeof(kSaveMessageTextsRows[0]), false};

// The tail is added even when it is empty, so the text then ends in the blank line.
QString withBlankLine(int id, const QString& tail)
{
    return saveMessageTexts(id) + QStringLiteral("\n\n") + tail;
}

} // namespace

QString saveMessageTexts(int id)
{
    return lookupText(kSaveMessageTextsTable, id);
}

QString saveBeforeCloseText(const QString& documentName)
{
    return withBlankLine(kSaveMessageSaveBeforeClose, documentName);
}

// Expects an errno value. 0 gives an empty text, which the callers test so that they add no blank
// line without a reason; a read-only disk gives text 47.
QString saveReasonText(int systemError)
{
    switch (systemError) {
    case 0:
        return QString();
    case ENOSPC:
    case EDQUOT:
        return saveMessageTexts(kSaveMessageDiskFull);
    case EROFS:
        return saveMessageTexts(kSaveMessageReadOnly);
    case EACCES:
    case EPERM:
        return saveMessageTexts(kSaveMessageNoPermission);
    default:
        return qt_error_string(systemError);
    }
}

// With the defaults only the first text and the path appear. A code of 5 with no known reason and
// no file kept gives the text, the path and "Error Code = 5".
QString saveFailedText(const QString& path, int systemError, bool previousKept, uint32_t code)
{
    QString text = withBlankLine(kSaveMessageSaveFailed, path);
    const QString reason = saveReasonText(systemError);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    if (previousKept)
        text += QStringLiteral("\n\n") + saveMessageTexts(kSaveMessagePreviousKept);
    if (code > 0)
        text += QStringLiteral("\n\nError Code = ") + QString::number(code);
    return text;
}

// The recorded failure counts only if its target equals the resolved path. An empty target is
// ruled out first, since it would equal an empty record. The path is compared as given and gets
// native separators only for display.
QString failedSaveText(const QString& path, uint32_t code)
{
    const TReplaceFailure& failure = lastReplaceFailure();
    const std::wstring target = CReplacingFile::resolveTarget(path.toStdWString());
    // A writer that filled the temporary file by name left its reason with
    // the file streams.
    int systemError = !target.empty() && failure.target == target ? failure.systemError : 0;
    // Also reached when the record is for this file but holds no error number.
    if (!systemError)
        systemError = lastFileWriteError();
    return saveFailedText(QDir::toNativeSeparators(path), systemError, QFileInfo(path).isFile(), code);
}

// Unlike saveFailedText, this adds the text about the kept file without looking whether one is
// there.
QString settingsNotSavedText(const QString& file, int systemError)
{
    QString text = withBlankLine(kSaveMessageSettingsFailed, QDir::toNativeSeparators(file));
    const QString reason = saveReasonText(systemError);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text + QStringLiteral("\n\n") + saveMessageTexts(kSaveMessagePreviousKept);
}

// An empty list still gives the text and its blank line, with no names after it.
QString missingLayerDataText(const QStringList& layerNames, bool savesWhereAsked)
{
    QString text = withBlankLine(kSaveMessageLayerDataMissing, layerNames.join(QStringLiteral(", ")));
    if (savesWhereAsked)
        text += QStringLiteral("\n\n") + saveMessageTexts(kSaveMessageSaveAsksWhere);
    return text;
}

QString memoryPressureText(qint64 mebibytes)
{
    return withBlankLine(kSaveMessageMemoryPressure,
                         QString::number(mebibytes) + QStringLiteral(" MB"));
}

QString openNoMemoryText(const QString& file, quint64 mebibytes)
{
    // Both values go in with one arg call, so a "%2" within the file name is not taken for a place
    // to fill. A size of 0 is shown as 1.
    return saveMessageTexts(kSaveMessageOpenNoMemory)
        .arg(file, QString::number(std::max<quint64>(mebibytes, 1)));
}

QString cmykNeedsProofText()
{
    return withBlankLine(kSaveMessageCmykNeedsProof, saveMessageTexts(kSaveMessageWhereProofIsSet));
}

QString documentLimitText(int openDocuments)
{
    return saveMessageTexts(kSaveMessageDocumentLimit).arg(openDocuments);
}

QString timeLapseSourceLine(const QString& path)
{
    return saveMessageTexts(kSaveMessageSourceFile) + QStringLiteral("  ") + path;
}

// QString::number ignores the interface language, hence the fixed decimal point: 300 frames and
// 10.04 seconds give "300", the frames word, "10.0" and the seconds word.
QString timeLapseLengthLine(int frames, double seconds)
{
    return QString::number(frames) + QLatin1Char(' ') + saveMessageTexts(kSaveMessageFrames) +
           QStringLiteral("  ") + QString::number(seconds, 'f', 1) + QLatin1Char(' ') +
           saveMessageTexts(kSaveMessageSeconds);
}

} // namespace vemo
