/*
 * Checks the save message table and the functions that compose full messages from it. One list
 * gives each row's English and the languages that have their own words; walking it through every
 * language state proves the fallback to English. A second list pins exact translations for chosen
 * rows. The remaining tests cover ids without rows, the named ids and the composed texts,
 * including how numbers are written. Each test selects its language first, because lookups read
 * the shared interface language.
 */
#include "ui/texts/save_message_texts.h"

#include "support/unity_id.h"
#include "text_test_support.h"

#include <cerrno>
#include <climits>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using texttest::kAll;
using texttest::kCjk;
using texttest::kStates;
using texttest::use;
using vemo::saveMessageTexts;

class SaveMessageTexts : public texttest::TextTableTest {};

// The string in own holds nine flags, one for each translated column from ja to ru, and is indexed
// by LanguageState::column. A '1' means that language has words of its own; a '0' means it shows
// the English.
struct Row {
    int id;
    const char* en;
    const char* own;
};
// Only column 0, Japanese, is set.
const char* const kJaOnly = "100000000";
// Ids are listed explicitly because they are not contiguous: 1 and 27, for example, have no row
// and are expected to be empty further down.
const Row kRows[] = {
    {0, "Save data before closing?", kAll},
    {2, "Save Image", kAll},
    {3, "Failed to save\n\n(There is a possibility to be saved under a different name)", kAll},
    {4, "Layers cannot be saved with this format. Do you want to proceed?", kAll},
    {5, "Memory Error (lack of memory).\nThere is a possibility the image is too large.", kCjk},
    {6, "Saving as this file type will flatter the layers in this image. Draft layer contents "
        "will not be displayed. Would you like to continue? ",
     kCjk},
    {7, "Apply transformation?", kCjk},
    {8, "Export Image (CMYK format PSD)", kCjk},
    {9, "Please activate \"CMYK Soft Proof\" from the \"View\" menu and perform CMYK preview",
     kCjk},
    {10, "Delete Cropped Area?", kCjk},
    {11, "Layer data is missing", kCjk},
    {12, "Import an image as a new layer", kCjk},
    {13, "The text layer will be rasterized, is that correct?\n\n(To save the text layer in a "
         "re-editable state, please save it in KVP format)",
     kCjk},
    {14, "Does it apply to hidden layers?", kCjk},
    {15, "Export Image (APNG)", kCjk},
    {16, "Export Image (Animated GIF)", kCjk},
    {17, "The width and height must be within 256 px", kCjk},
    {18, "Export Image (ICO)", kCjk},
    {19, "Overwrite?", kCjk},
    {20, "An item named \"%1\" already exists at this location. Do you want to overwrite it?",
     kCjk},
    {21, "Saving Time-lapse File", kCjk},
    {22, "Finished Time-lapse Recording.\n\nConvert Timelapse File (APNG) to Animated GIF?", kCjk},
    {23, "frames", kCjk},
    {24, "sec", kCjk},
    {25, "Source File", kCjk},
    {26, "Main memory is under pressure. Memory was released in emergency processing. Please "
         "save again.",
     kJaOnly},
    {43, "\"CMYK Soft Proof\" can be chosen once a CMYK profile is selected and \"Enable\" is "
         "ticked in \"Color Management Settings...\" of the \"View\" menu.",
     kCjk},
};

// An exact expected text. The language is a state name from kStates, not a Qt locale name.
struct Text {
    int id;
    const char* lang;
    const char* text;
};
// Fallbacks are pinned here as well as translations. Row 5 in French reads column 7 of
// "111100000", a '0', so the English is expected; row 26 in zh_Hans falls back the same way.
const Text kTexts[] = {
    {0, "de", "Daten vor Speichern schließen?"},
    {0, "fr", "Voulez-vous enregistrer les données avant de quitter"},
    {0, "ru", "Сохранить данные перед закрытем?"},
    {0, "es", "¿Desea guardar los datos antes de cerrar?"},
    {2, "zh_Hant", "儲存圖像"},
    {3, "ja", "保存に失敗しました\n\n(別名で保存できる可能性があります)"},
    {3, "pt", "Falha ao Salvar"},
    {3, "zh_Hans", "保存失败"},
    {4, "fr",
     "Les calques ne peuvent pas être sauvegardés dans ce format. Voulez-vous continuer ?"},
    {5, "ko", "저장에 필요한 메모리가 부족합니다. 이미지가 너무 커서 문제가 되었을 수도 있습니다."},
    {5, "fr", "Memory Error (lack of memory).\nThere is a possibility the image is too large."},
    {9, "ko", "\"보기\" 메뉴에서 CMYK 소프트 프루프를 활성화하고, CMYK 미리보기를 실행하십시오."},
    {9, "ja", "「表示」メニューからCMYKソフトプルーフを有効にし、CMYKプレビューを行ってください"},
    {43, "zh_Hant",
     "在「View」選單的「Color Management Settings...」中選擇CMYK描述檔並勾選「Enable」後，即可選擇CMYK軟式打樣。"},
    {13, "zh_Hans", "要统合文字图层吗？ \n\n(若想再继续编辑文字图层，请保存KVP形式)"},
    {20, "zh_Hant", "已有相同名為\"%1\"檔案，要覆寫嗎？"},
    {22, "ko",
     "타입랩스 녹화 완료.\n\n타임랩스 파일 (APNG)를 애니메이션 GIF 형식으로 변환하시겠습니까?"},
    {23, "zh_Hans", "帧"},
    {24, "ko", "초"},
    {26, "ja",
     "メインメモリが逼迫した状態です。緊急処理でメモリの解放を行いました。再度保存を行ってください。"},
    {26, "zh_Hans",
     "Main memory is under pressure. Memory was released in emergency processing. Please save "
     "again."},
};

TEST_F(SaveMessageTexts, EveryRowInEveryLanguageFollowsTheLookupRule)
{
    for (const auto& s : kStates) {
        use(s);
        for (const Row& row : kRows) {
            const QString english = QString::fromUtf8(row.en);
            const QString text = saveMessageTexts(row.id);
            // The column is tested first because -1 marks a state that reads English and must not
            // index the flags. For a kCjk row, ko is column 3 and finds '1', while pt is column 4
            // and finds '0'. The "off" state has Japanese selected but disabled, so it has column
            // -1 and expects English.
            if (s.column >= 0 && row.own[s.column] == '1') {
                EXPECT_FALSE(text.isEmpty()) << s.name << " " << row.id;
                // This shows only that the text differs from the English; the exact words are left
                // to kTexts.
                EXPECT_NE(text, english) << s.name << " " << row.id;
            } else {
                EXPECT_EQ(text, english) << s.name << " " << row.id;
            }
        }
    }
    for (const Text& t : kTexts) {
        // An unknown name is reported as a test failure and then treated as English.
        use(t.lang);
        EXPECT_EQ(saveMessageTexts(t.id), QString::fromUtf8(t.text)) << t.lang << " " << t.id;
    }
}

TEST_F(SaveMessageTexts, IdsWithoutRowsAreEmptyInEveryLanguage)
{
    for (const auto& s : kStates) {
        use(s);
        // Covers a gap between rows (1), the id just after row 26 (27), one far beyond, and
        // negative ids down to the smallest int.
        for (int id : {1, 27, 100, -1, INT_MIN}) {
            EXPECT_TRUE(saveMessageTexts(id).isEmpty()) << s.name << " " << id;
            // Qt tells a null string from an empty one. A missing row must give the empty,
            // non-null kind, so returning a default-constructed QString would fail here.
            EXPECT_FALSE(saveMessageTexts(id).isNull()) << s.name << " " << id;
        }
    }
}

TEST_F(SaveMessageTexts, NamedIdsAreTheirRows)
{
    // Ties each constant to its row by the English text; the helper switches to English itself.
    texttest::expectNamedRows(saveMessageTexts, {
        {vemo::kSaveMessageSaveBeforeClose, "Save data before closing?"},
        {vemo::kSaveMessageSaveFailed,
         "Failed to save\n\n(There is a possibility to be saved under a different name)"},
        {vemo::kSaveMessageLayerDataMissing, "Layer data is missing"},
        {vemo::kSaveMessageFrames, "frames"},
        {vemo::kSaveMessageSeconds, "sec"},
        {vemo::kSaveMessageSourceFile, "Source File"},
        {vemo::kSaveMessageMemoryPressure,
         "Main memory is under pressure. Memory was released in emergency processing. Please "
         "save again."},
    });
}

TEST_F(SaveMessageTexts, ComposedMessages)
{
    use("en");
    // The table's sentence comes first, then a blank line, then the document name exactly as
    // passed.
    EXPECT_EQ(vemo::saveBeforeCloseText(QStringLiteral("Untitled")),
              QStringLiteral("Save data before closing?\n\nUntitled"));
    EXPECT_EQ(vemo::saveFailedText(QStringLiteral("/a/<b>.kvp")),
              QStringLiteral("Failed to save\n\n(There is a possibility to be saved under a "
                             "different name)\n\n/a/<b>.kvp"));
    // Several layer names share one line, separated by a comma and a space.
    EXPECT_EQ(vemo::missingLayerDataText({QStringLiteral("Layer 1"), QStringLiteral("Sky")}),
              QStringLiteral("Layer data is missing\n\nLayer 1, Sky"));
    // The number is already in megabytes and is printed without conversion.
    EXPECT_EQ(vemo::memoryPressureText(1536),
              QStringLiteral("Main memory is under pressure. Memory was released in emergency "
                             "processing. Please save again.\n\n1536 MB"));
    // An open that memory cannot hold names the file and what it needs; a
    // "%2" in the name stays the name's.
    EXPECT_EQ(vemo::openNoMemoryText(QStringLiteral("/w/big %2.kvp"), 683),
              QStringLiteral("There is not enough memory to open /w/big %2.kvp (about 683 MB are "
                             "needed)"));
    // A need of 0 is still reported as 1 MB.
    EXPECT_EQ(vemo::openNoMemoryText(QStringLiteral("a.kvp"), 0),
              QStringLiteral("There is not enough memory to open a.kvp (about 1 MB are needed)"));
    // The CMYK export's warning says where the soft proof is made possible.
    EXPECT_EQ(vemo::cmykNeedsProofText(),
              QStringLiteral("Please activate \"CMYK Soft Proof\" from the \"View\" menu and perform "
                             "CMYK preview\n\n\"CMYK Soft Proof\" can be chosen once a CMYK profile is "
                             "selected and \"Enable\" is ticked in \"Color Management Settings...\" of "
                             "the \"View\" menu."));
    EXPECT_EQ(vemo::timeLapseSourceLine(QStringLiteral("/r/rec.apng")),
              QStringLiteral("Source File  /r/rec.apng"));
    // Seconds are rounded to one decimal: 12.04 becomes 12.0, and 0.26 below becomes 0.3. Two
    // spaces separate the parts.
    EXPECT_EQ(vemo::timeLapseLengthLine(120, 12.04), QStringLiteral("120 frames  12.0 sec"));
    EXPECT_EQ(vemo::timeLapseLengthLine(3, 0.26), QStringLiteral("3 frames  0.3 sec"));
    // A failed save: the path, the reason in the user's words (the
    // system's own text where there are none), whether the file there
    // before is kept, and the writer's code last.
    const QString failed = QStringLiteral("Failed to save\n\n(There is a possibility to be saved under a "
                                          "different name)\n\n/a/b.kvp");
    const QString kept = QStringLiteral("\n\nThe file that was there before is untouched.");
    // The tail is what must follow the common text in failed for one combination of error number,
    // kept flag and writer code.
    struct Failure {
        int systemError;
        bool previousKept;
        uint32_t code;
        QString tail;
    };
    // Each part appears only when it applies. Error 0 gives no reason, and code 0 gives no code
    // line, so the last case leaves just the sentence about the earlier file. EDQUOT shares its
    // words with ENOSPC, while EIO falls through to the system's text.
    const Failure failures[] = {
        {ENOSPC, true, 500, QStringLiteral("\n\nThe disk is full.") + kept + QStringLiteral("\n\nError Code = 500")},
        {EDQUOT, false, 0, QStringLiteral("\n\nThe disk is full.")},
        {EACCES, true, 100, QStringLiteral("\n\nThere is no permission to write there.") + kept
                                + QStringLiteral("\n\nError Code = 100")},
        {EROFS, false, 0, QStringLiteral("\n\nThe disk or folder is read-only.")},
        {EIO, false, 200, QStringLiteral("\n\n") + qt_error_string(EIO) + QStringLiteral("\n\nError Code = 200")},
        {0, true, 0, kept},
    };
    for (const Failure& f : failures)
        EXPECT_EQ(vemo::saveFailedText(QStringLiteral("/a/b.kvp"), f.systemError, f.previousKept, f.code),
                  failed + f.tail)
            << f.systemError;
    // This call takes no kept flag, yet its message ends with the sentence about the earlier file.
    EXPECT_EQ(vemo::settingsNotSavedText(QStringLiteral("/d/Config.ini"), ENOSPC),
              QStringLiteral("The settings could not be saved.\n\n/d/Config.ini\n\nThe disk is full.") + kept);
    use("ja");
    // Only the unit words change with the language; the digits, spacing and order stay.
    EXPECT_EQ(vemo::timeLapseLengthLine(7, 1.5), QString::fromUtf8("7 フレーム  1.5 秒"));
    // Without a translation of its own a language shows the English text.
    EXPECT_EQ(saveMessageTexts(vemo::kSaveMessagePsdDepth), QStringLiteral("%1-bit PSD files are not supported"));
    use("de");
    EXPECT_EQ(vemo::saveBeforeCloseText(QStringLiteral("Bild")),
              QString::fromUtf8("Daten vor Speichern schließen?\n\nBild"));
}

TEST_F(SaveMessageTexts, SecondsUseAFullStopWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, which is needed to put it back
    // afterwards.
    const QLocale before;
    // German writes a decimal comma, so a line formatted with the default locale would read 2,5
    // and fail.
    QLocale::setDefault(QLocale(QLocale::German));
    use("en");
    const QString line = vemo::timeLapseLengthLine(10, 2.5);
    // The default is process-wide, so it is restored as soon as the line is built, before anything
    // is checked.
    QLocale::setDefault(before);
    EXPECT_EQ(line, QStringLiteral("10 frames  2.5 sec"));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
