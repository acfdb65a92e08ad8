#include "ui/texts/save_message_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kSaveMessageTextsRows[] = {
#include "ui/texts/tables/save_message_texts.inc"
};
static_assert(textRowsSorted(kSaveMessageTextsRows), "save_message_texts.inc must be sorted by id");

constexpr TextTable kSaveMessageTextsTable{kSaveMessageTextsRows, sizeof(kSaveMessageTextsRows) / sizeof(kSaveMessageTextsRows[0]), false};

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

QString saveFailedText(const QString& path)
{
    return withBlankLine(kSaveMessageSaveFailed, path);
}

QString saveErrorCodeText(uint32_t code, const QString& path, const QString& reason)
{
    QString text = QStringLiteral("Error Code = ") + QString::number(code) + QStringLiteral("\n\n") + path;
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

QString missingLayerDataText(const QStringList& layerNames)
{
    return withBlankLine(kSaveMessageLayerDataMissing, layerNames.join(QStringLiteral(", ")));
}

QString memoryPressureText(qint64 mebibytes)
{
    return withBlankLine(kSaveMessageMemoryPressure,
                         QString::number(mebibytes) + QStringLiteral(" MB"));
}

QString documentLimitText(int openDocuments)
{
    return saveMessageTexts(kSaveMessageDocumentLimit).arg(openDocuments);
}

QString timeLapseSourceLine(const QString& path)
{
    return saveMessageTexts(kSaveMessageSourceFile) + QStringLiteral("  ") + path;
}

QString timeLapseLengthLine(int frames, double seconds)
{
    return QString::number(frames) + QLatin1Char(' ') + saveMessageTexts(kSaveMessageFrames) +
           QStringLiteral("  ") + QString::number(seconds, 'f', 1) + QLatin1Char(' ') +
           saveMessageTexts(kSaveMessageSeconds);
}

} // namespace vemo
