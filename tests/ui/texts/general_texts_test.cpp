/*
 * Checks the general text table against a second description of it kept here: the list of ids, a
 * mask per id telling which languages have their own wording, and a set of literal texts. The main
 * test switches through the language states and uses id list and mask to decide whether a row must
 * differ from English or equal it. The other tests cover ids without rows, the file name put into
 * the "already opened" question, texts joined with paths or with each other, and an installed
 * translator. Language and argument live in shared state, so each check depends on the last use()
 * or setArgument() before it.
 */
#include "ui/texts/general_texts.h"

#include "support/unity_id.h"
#include "text_test_support.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using texttest::kStates;
using texttest::use;
using vemo::generalTexts;
using vemo::UiLanguage;

class GeneralTexts : public texttest::TextTableTest {};

// Every id of the table, written out independently of its data file.
std::vector<int> allIds()
{
    // The runs below add up to 176 ids, the number the lookup test asserts. A row added to the
    // table needs its id here too, or no mask is checked for it.
    std::vector<int> ids;
    auto range = [&ids](int from, int to) {
        for (int id = from; id <= to; ++id)
            ids.push_back(id);
    };
    range(1, 97);
    // The gaps have to go after the run 1 to 97 is filled: erase needs a valid position, and find
    // returns end() for an id that is not in the list.
    for (int gap : {53, 59, 69, 74})
        ids.erase(std::find(ids.begin(), ids.end(), gap));
    range(110, 133);
    range(135, 140);
    range(150, 150);
    range(160, 160);
    range(162, 165);
    range(170, 177);
    range(180, 185);
    range(190, 192);
    range(200, 206);
    range(210, 215);
    range(219, 219);
    range(221, 224);
    range(230, 232);
    range(240, 244);
    range(249, 249);
    range(300, 300);
    range(310, 311);
    return ids;
}

// Which languages (ja..ru, see text_test_support.h) word a row themselves:
// Japanese and Korean every row, both Chinese all but 39, the European
// languages the rows up to their last one but those they leave in English.
std::string ownMask(int id)
{
    // A language shows English for each id above last and for the ids up to last that are in
    // english.
    struct European {
        int last;
        std::set<int> english;
    };
    // The entries stand in the column order of the mask, which is Portuguese, Spanish, German,
    // French, Russian. Swapping two of them would test each language against the other's rows.
    static const European european[] = {
        {86, {30, 39, 47, 48, 49, 57, 58, 76, 84}},
        {90, {40, 47, 48, 49, 76, 82, 84}},
        {86, {35, 36, 38, 39, 43, 46, 47, 48, 49, 57, 58, 75, 76, 84}},
        {86, {29, 34, 35, 38, 39, 46, 47, 48, 49, 57, 58, 71, 76, 84}},
        {94, {39, 48, 49, 57, 58, 84}},
    };
    // The first four places are Japanese, simplified Chinese, traditional Chinese and Korean. For
    // id 39 the result is "1001" + "01000": Japanese, Korean and Spanish have their own word. For
    // id 90 it is "1111" + "01001", as only Spanish and Russian reach that far.
    std::string mask = id == 39 ? "1001" : "1111";
    for (const European& e : european)
        mask += id <= e.last && e.english.count(id) == 0 ? '1' : '0';
    return mask;
}

struct Text {
    int id;
    const char* lang;
    const char* text;
};

// Hand-checked texts; 52 with its argument never set.
const Text kTexts[] = {
    {1, "en", "Brush Tool"},
    {9, "en", "MagicWand Tool"},
    {39, "en", "Lasso Tool"},
    {39, "zh_Hans", "Lasso Tool"},
    {30, "pt", "Linear"},
    {95, "ru", "Transparent the background?"},
    {50, "en", "(Flip)"},
    {52, "en", " is already opened, proceed?"},
    {66, "en",
     "In order to update the language setting, the program will be closed.  Please restart the "
     "program after closing."},
    {87, "en",
     "In order to update the shortcut setting, the program will be closed.  Please restart the "
     "program after closing."},
    {92, "en", "%1 could not be opened because it isn’t a valid KVP file."},
    {94, "en", "Open \"LarkDouga\", the animated GIF convert service, in a browser?"},
    {121, "en", "Another file cannot be opened while a filter is being processed."},
    {128, "en", "3 * 3 px Average"},
    {132, "en",
     "Auto Save Disabled (Insufficient Memory)\n\nThe stability of the application is "
     "significantly reduced"},
    {182, "en", "Marrowlark Palette (*.mlp);;Marrowlark Palette (*.mlp)"},
    {183, "en", "Import ACO\u3000Format"},
    {185, "en", "ACO Color Palette (*.aco);;ACO Color Palette (*.aco)"},
    {200, "en", "Bilateral "},
    {203, "en", " (Mirror)"},
    {206, "en", " (Half Drop)"},
    {249, "en", "Liquify Tool"},
    {300, "en", "Get Transparent Color"},
    {310, "en",
     "Do you want to use the configuration file used in Marrowlark (free version) from now on? "
     "\n\n(Close the application as a restart is required)"},
    {311, "en",
     "Do you want to revert to using the Marrowlark QX standard configuration file? \n\n(Close "
     "the application as a restart is required)"},
    {52, "ja", "既に開いていますが、続行しますか？"},
    {52, "zh_Hant", "已開啟，確定繼續執行嗎？"},
    {52, "ko", "이미 열려 있는 파일입니다. 계속하시겠습니까?"},
    {52, "de", " ist bereits geöffnet.  Weitermachen?"},
    {52, "fr", " est déjà ouvert. Voulez-vous continuer ?"},
    {91, "ru", "Недопустимый KVP файл"},
    {91, "pt", "Invalid KVP file"},
    {92, "ja", "%1 は正しい形式のKVPファイルではないため開けません。"},
    {92, "ru", "%1 не может быть открыт так как не является KVP файлом"},
    {94, "ja", "アニメGIF変換サービス 「ラーク動画」 をブラウザで開きますか？"},
    {94, "ko", "애니메이션 GIF 변환 서비스 'LarkDouga'를 브라우저로 여시겠습니까?"},
    {94, "ru", "Открыть \"LarkDouga\", сервис для создания анимации GIF, в браузере?"},
    {121, "ja", "フィルター処理中に別のファイルを開くことはできません。"},
    {121, "zh_Hans", "档案处理中，无法开骑其他的档案"},
    {121, "pt", "Another file cannot be opened while a filter is being processed."},
    {121, "ru", "Another file cannot be opened while a filter is being processed."},
    {121, "pl", "Another file cannot be opened while a filter is being processed."},
    {132, "zh_Hant", "自動儲存無效化 (内存不足)\n\n整體展現的穩定性下降"},
    {182, "ko", "Marrowlrak 팔레트 (*.mlp);;Marrowlrak 팔레트 (*.mlp);;"},
    {183, "ja", "ACOファイルのインポート"},
    {185, "ja", "ACO\u3000カラーパレット (*.aco);;ACO カラーパレット (*.aco)"},
    {185, "zh_Hans", "ACO色彩色板(*.aco);;ACO色板 (*.aco)"},
    {200, "ko", "좌우 대칭"},
    {203, "ko", "(거울)"},
    {203, "zh_Hant", " (鏡子)"},
    {206, "zh_Hans", "(半滴)"},
    {206, "zh_Hant", " (半滴)"},
    {310, "zh_Hans", "希望使用曾Marrowlark (免费版) 使用的设定吗 \n\n(应用程式需重新启动先行关闭)"},
    {311, "ko",
     "Marrowlark QX의 표준 설정 파일을 적용하시겠습니까?\n\n\n(재부팅이 필요하므로 프로그램을 "
     "종료합니다.)"},
};

TEST_F(GeneralTexts, EveryRowInEveryLanguageFollowsTheLookupRule)
{
    const std::vector<int> ids = allIds();
    // Guards the list itself. ASSERT ends the test here, since the checks below would mean little
    // with a wrong set of ids.
    ASSERT_EQ(ids.size(), 176u);
    std::map<int, QString> english;
    // The English texts are collected before the language loop, because they are the yardstick for
    // each state that follows.
    use("en");
    for (int id : ids) {
        english[id] = generalTexts(id);
        EXPECT_FALSE(english[id].isEmpty()) << id;
    }
    for (const auto& s : kStates) {
        use(s);
        for (int id : ids) {
            const QString text = generalTexts(id);
            // A state with a negative column has no wording of its own and expects English. The
            // sign must be tested before the index is used, as the cast to size_t would turn -1
            // into a huge position.
            if (s.column >= 0 && ownMask(id)[size_t(s.column)] == '1') {
                // An empty text also differs from the English one, so the inequality below would
                // not notice a row that is blank in its language.
                EXPECT_FALSE(text.isEmpty()) << s.name << " " << id;
                EXPECT_NE(text, english[id]) << s.name << " " << id;
            } else {
                EXPECT_EQ(text, english[id]) << s.name << " " << id;
            }
        }
    }
    // The mask only tells own wording from English; these literals pin down the wording itself,
    // odd blanks and spellings included.
    for (const Text& t : kTexts) {
        use(t.lang);
        EXPECT_EQ(generalTexts(t.id), QString::fromUtf8(t.text)) << t.lang << " " << t.id;
    }
}

TEST_F(GeneralTexts, IdsWithoutRowsAreEmptyInEveryLanguage)
{
    for (const auto& s : kStates) {
        use(s);
        // 53, 59, 69 and 74 are the holes inside the first run, 0, 98, 134 and 312 lie next to
        // runs, and the extreme values catch arithmetic on the id that overflows.
        for (int id : {0, 53, 59, 69, 74, 98, 134, 312, -1, INT_MIN, INT_MAX}) {
            const QString text = generalTexts(id);
            EXPECT_TRUE(text.isEmpty()) << s.name << " " << id;
            // isEmpty is true for a null QString as well, so this second check is what demands an
            // empty but non-null text.
            EXPECT_FALSE(text.isNull()) << s.name << " " << id;
        }
    }
}

TEST_F(GeneralTexts, AlreadyOpenQuestionTakesTheArgumentWhereItsTextNamesTheFile)
{
    // The name carries markup and a "%1" of its own. Both must come out unchanged, which shows
    // that the name is neither escaped nor filled in a second time.
    const QString name = QStringLiteral("<b>a%1.kvp");
    UiLanguage::instance()->setArgument(name);
    const struct {
        const char* lang;
        const char* text;
    } cases[] = {
        {"en", "<b>a%1.kvp is already opened, proceed?"},
        {"off", "<b>a%1.kvp is already opened, proceed?"},
        {"ja_hira", "<b>a%1.kvp is already opened, proceed?"},
        {"hi", "<b>a%1.kvp is already opened, proceed?"},
        {"pt", "<b>a%1.kvp já está aberto. Continuar?"},
        {"es", "<b>a%1.kvp ya está abierto. ¿Desea continuar?"},
        {"de", "<b>a%1.kvp ist bereits geöffnet.  Weitermachen?"},
        {"ru", "<b>a%1.kvp уже открыт. Продолжить?"},
        {"ko", "이미 열려 있는 파일입니다. 계속하시겠습니까?"},
        {"zh_Hans", "已开启，是否继续执行？"},
    };
    // The argument was set once, before the loop, and must survive each change of language. The
    // Korean and simplified Chinese sentences do not name the file, so they stay as they are.
    for (const auto& c : cases) {
        use(c.lang);
        EXPECT_EQ(generalTexts(vemo::kGeneralTextAlreadyOpen), QString::fromUtf8(c.text))
            << c.lang;
    }
    // The argument stays for a later question.
    EXPECT_EQ(UiLanguage::instance()->argument(), name);
    // Other rows with "%1" leave it for their callers.
    use("en");
    EXPECT_TRUE(
        generalTexts(vemo::kGeneralTextNotKvpFile).startsWith(QStringLiteral("%1 could")));
}

TEST_F(GeneralTexts, MessagesWithPaths)
{
    use("en");
    // The text and the path are joined by an empty line.
    EXPECT_EQ(vemo::generalTextWithPath(vemo::kGeneralTextFileMissing,
                                        QStringLiteral("/tmp/x.kvp")),
              QStringLiteral("File does not exist\n\n/tmp/x.kvp"));
    // The question names only the last part of the path, and the full path follows after an empty
    // line.
    EXPECT_EQ(vemo::alreadyOpenText(QStringLiteral("/home/u/pics/cat.kvp")),
              QStringLiteral("cat.kvp is already opened, proceed?\n\n/home/u/pics/cat.kvp"));
    // alreadyOpenText leaves the file name behind as the shared argument, so a later lookup of
    // that row shows it too. The German call below replaces it with "b.png".
    EXPECT_EQ(UiLanguage::instance()->argument(), QStringLiteral("cat.kvp"));
    use("de");
    EXPECT_EQ(vemo::alreadyOpenText(QStringLiteral("/d/b.png")),
              QString::fromUtf8("b.png ist bereits geöffnet.  Weitermachen?\n\n/d/b.png"));
}

TEST_F(GeneralTexts, NamedIdsAreTheirRows)
{
    texttest::expectNamedRows(generalTexts, {
        {vemo::kGeneralTextFileMissing, "File does not exist"},
        {vemo::kGeneralTextOpenFailed, "Failed to open"},
        {vemo::kGeneralTextSnapParallel, "Parallel"},
        {vemo::kGeneralTextSnapRadial, "Radial"},
        {vemo::kGeneralTextSnapCircle, "Circle"},
        {vemo::kGeneralTextSnapCurve, "Curve"},
        {vemo::kGeneralTextSnapVanishingPoint, "Vanishing Point"},
        {vemo::kGeneralTextNotKvpFile,
         "%1 could not be opened because it isn’t a valid KVP file."},
        {vemo::kGeneralTextRecoverAutoSaved, "Recover Auto Saved Image?"},
        {vemo::kGeneralTextPaletteFilter, "Marrowlark Palette (*.mlp);;Marrowlark Palette (*.mlp)"},
        {vemo::kGeneralTextAcoPaletteFilter,
         "ACO Color Palette (*.aco);;ACO Color Palette (*.aco)"},
        {vemo::kGeneralTextBilateral, "Bilateral "},
        {vemo::kGeneralTextVertical, "Vertical"},
        {vemo::kGeneralTextRotate, "Rotate"},
        {vemo::kGeneralTextMirror, " (Mirror)"},
        {vemo::kGeneralTextTile, "Tile"},
        {vemo::kGeneralTextSymmetry, "Symmetry"},
        {vemo::kGeneralTextHalfDrop, " (Half Drop)"},
    });
    // Clears the argument, since the row would otherwise start with whatever name was set before
    // it.
    UiLanguage::instance()->setArgument(QString());
    EXPECT_EQ(generalTexts(vemo::kGeneralTextAlreadyOpen),
              QStringLiteral(" is already opened, proceed?"));
}

TEST_F(GeneralTexts, SymmetryItemsKeepTheBlanksOfTheirRows)
{
    use("en");
    const QString rotate = generalTexts(vemo::kGeneralTextRotate);
    const QString mirror = generalTexts(vemo::kGeneralTextMirror);
    const QString halfDrop = generalTexts(vemo::kGeneralTextHalfDrop);
    // The blank before the bracket belongs to the mirror row, so the caller adds none.
    EXPECT_EQ(rotate + QStringLiteral(" 2") + mirror, QStringLiteral("Rotate 2 (Mirror)"));
    // Two blanks are expected here: one from the caller's "2x2 " and one from the start of the
    // row.
    EXPECT_EQ(QStringLiteral("2x2 ") + halfDrop, QStringLiteral("2x2  (Half Drop)"));
    EXPECT_EQ(generalTexts(vemo::kGeneralTextBilateral) + generalTexts(vemo::kGeneralTextVertical),
              QStringLiteral("Bilateral Vertical"));
    // The Korean rows begin without a blank, so the same joins give " 2(거울)" closed up and "2x2
    // (하프 드롭)" with a single blank.
    use("ko");
    EXPECT_EQ(QStringLiteral(" 2") + generalTexts(vemo::kGeneralTextMirror),
              QString::fromUtf8(" 2(거울)"));
    EXPECT_EQ(QStringLiteral("2x2 ") + generalTexts(vemo::kGeneralTextHalfDrop),
              QString::fromUtf8("2x2 (하프 드롭)"));
}

TEST_F(GeneralTexts, TranslatorReplacesTheLiteralOfTheCurrentLanguage)
{
    texttest::ListTranslator translator;
    // The key is the text the table holds, not the id, so a language that falls back to English is
    // translated through the English literal.
    translator.entries.insert(QStringLiteral("Brush Tool"), QStringLiteral("Pinceau"));
    // The value is empty but not null. Qt takes only a null result as "no translation", so this
    // entry counts as found.
    translator.entries.insert(QString::fromUtf8("좌우 대칭"), QStringLiteral(""));
    // The application keeps only a pointer to the translator, which lives on this test's stack, so
    // it is taken out again before the test ends.
    QCoreApplication::installTranslator(&translator);
    use("en");
    EXPECT_EQ(generalTexts(1), QStringLiteral("Pinceau"));
    // Hindi has no wording for row 1 and looks up "Brush Tool" as English does, so it gets the
    // same replacement.
    use("hi");
    EXPECT_EQ(generalTexts(1), QStringLiteral("Pinceau"));
    // Korean has a literal of its own, which the translator does not know.
    use("ko");
    EXPECT_EQ(generalTexts(1), QString::fromUtf8("브러시 도구"));
    // An empty translation stands: only the engine's table falls back then.
    EXPECT_EQ(generalTexts(200), QString());
    QCoreApplication::removeTranslator(&translator);
    // The table's own text is back at once, so a lookup must not keep an earlier translation.
    EXPECT_EQ(generalTexts(200), QString::fromUtf8("좌우 대칭"));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
