/*
 * Looks up general messages and joins them with file paths. The already-open message also takes a
 * file name, which travels through UiLanguage's argument rather than a parameter, so
 * alreadyOpenText must store it before the text is fetched.
 */
#include "ui/texts/general_texts.h"

#include "core/text_table.h"
#include "core/ui_language.h"

#include <QtCore/QFileInfo>

namespace vemo {

namespace {

constexpr TextRow kGeneralTextsRows[] = {
#include "ui/texts/tables/general_texts.inc"
};
static_assert(textRowsSorted(kGeneralTextsRows), "general_texts.inc must be sorted by id");

constexpr TextTable kGeneralTextsTable{kGeneralTextsRows, sizeof(kGeneralTextsRows) / sizeof(kGeneralTextsRows[0]), false};

} // namespace

QString generalTexts(int id)
{
    QString text = lookupText(kGeneralTextsTable, id);
    if (id == kGeneralTextAlreadyOpen) {
        // The Japanese, Chinese and Korean texts name no file.
        const UiLanguage* lang = UiLanguage::instance();
        // In the other languages each "%1" gives way to the argument last set.
        if (!lang->isJapanese() && !lang->isChineseSimplified() && !lang->isChineseTraditional() &&
            !lang->isKorean())
            text.replace(QStringLiteral("%1"), lang->argument());
    }
    return text;
}

QString generalTextWithPath(int id, const QString& path)
{
    return generalTexts(id) + QStringLiteral("\n\n") + path;
}

QString alreadyOpenText(const QString& path)
{
    // For a path ending in "a/b.png" the argument is "b.png", while the full path still follows
    // below the message.
    UiLanguage::instance()->setArgument(QFileInfo(path).fileName());
    return generalTextWithPath(kGeneralTextAlreadyOpen, path);
}

} // namespace vemo
