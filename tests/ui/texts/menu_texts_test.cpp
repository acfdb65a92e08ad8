/*
 * Checks the texts of ten menus against one table of expectations, menus(), which gives for each
 * menu its lookup function, its entry list, its ids and the languages that word each row
 * themselves. General tests walk that table through the language states to check order, ids and
 * the fallback to English; others compare hand-written texts, alone or as whole menus. Lookups
 * take no language argument: they follow the latest use() call, so a test must set the language
 * before it reads a text.
 */
#include "ui/texts/menu_texts.h"
#include "ui/mainwindow/menu_layout.h"

#include "support/unity_id.h"
#include "text_test_support.h"

#include <QtCore/QStringList>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using texttest::kAll;
using texttest::kCjk;
using texttest::kNone;
using texttest::kStates;
using texttest::use;

class MenuTexts : public texttest::TextTableTest { };

// Which of ja..ru have texts of their own in a row (see text_test_support.h).
const char* const kCjkEs = "111101000";

// What is expected of one menu. A new row in a text table needs its id here, and a mask as well if
// any language words it differently from English.
struct Menu {
    const char* name;
    // Looks a row up by id in the current language; the tests expect an empty string for an id
    // without a row.
    QString (*text)(int);
    vemo::MenuTextEntryList (*entries)();
    // The ids of the menu's objects in the menu table's order; the table has
    // a row for exactly these ids (plus extraIds).
    std::vector<int> ids;
    // Rows that the table answers for although the menu's entry list does not name them, such as
    // id 14 of the File menu.
    std::vector<int> extraIds;
    // The rows' own languages: the mask of a row is the first one whose
    // range holds its id.
    struct Own {
        // Both ends are inclusive. A range may run over ids that have no row, as 15 to 32 does for
        // Animation, because masks are only asked for ids that do.
        int from, to;
        const char* mask;
    };
    std::vector<Own> own;
    bool hiragana; // ids 0 to 5 have hiragana texts
    // The object names at both ends of the entry list. They tie the ids to real menu objects,
    // which a list of numbers alone would not.
    const char* firstObject;
    const char* lastObject;
};

// Joins inclusive ranges in the order given: {{0, 0}, {15, 20}, {30, 32}} gives 0, 15 to 20 and 30
// to 32, ten ids in all. The order matters, since one test compares the result with the entry list
// element by element.
std::vector<int> span(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> ids;
    for (const auto& r : ranges) {
        for (int id = r.first; id <= r.second; ++id)
            ids.push_back(id);
    }
    return ids;
}

const std::vector<Menu>& menus()
{
    // Built on the first call and kept until the program ends, so references to its elements stay
    // valid between calls. Where ranges in a menu's masks overlap, the narrow one must come first:
    // Tool lists row 16 before 0 to 16, and View lists 28 to 29 before 21 to 31.
    static const std::vector<Menu> list = {
        {"Animation",
         vemo::menuAnimationTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuAnimation); },
         span({{0, 0}, {15, 20}, {30, 32}}),
         {},
         {{0, 0, "111111001"}, {15, 32, kCjkEs}},
         false,
         "menu_Anime",
         "action_AnimeOnionOpacity"},
        {"Color",
         vemo::menuColorTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuColor); },
         span({{0, 15}}),
         {},
         {{0, 0, "111110111"}, {1, 4, kAll}, {5, 15, kCjkEs}},
         false,
         "menu_Color",
         "action_ColorSelectedPalette"},
        {"Edit",
         vemo::menuEditTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuEdit); },
         span({{0, 12}}),
         {},
         {{0, 11, kAll}, {12, 12, kCjk}},
         true,
         "menu_Edit",
         "action_EditCopyMerged"},
        {"File",
         vemo::menuFileTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuFile); },
         span({{0, 13}, {15, 29}}),
         {14},
         {{0, 10, kAll}, {11, 29, kCjkEs}},
         true,
         "menu_File",
         "action_FileLapseEnd"},
        {"Help",
         vemo::menuHelpTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuHelp); },
         span({{0, 7}, {10, 10}, {200, 200}}),
         {},
         {{0, 0, kAll}, {1, 200, kCjk}},
         false,
         "action_HelpConfig",
         "action_HelpOfficial"},
        {"Select",
         vemo::menuSelectTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuSelect); },
         span({{0, 12}}),
         {},
         {{0, 9, kAll}, {10, 12, kCjk}},
         false,
         "menu_Select",
         "action_SelectFore"},
        {"Snap",
         vemo::menuSnapTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuSnap); },
         span({{0, 10}, {12, 15}}),
         {},
         {{0, 8, kAll}, {9, 15, kCjk}},
         false,
         "menu_Snap",
         "action_SnapGrid"},
        {"Tool",
         vemo::menuToolTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuTool); },
         span({{0, 19}}),
         {},
         // German keeps "Tool(&T)", "Hand" and "Text", French "Lasso".
         {{0, 0, "111111011"}, {13, 14, "111111011"}, {16, 16, "111111101"}, {0, 16, kAll}, {17, 19, kCjk}},
         false,
         "menu_Tool",
         "action_ToolLiquify"},
        {"View",
         vemo::menuViewTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuView); },
         span({{0, 14}, {21, 24}, {27, 31}}),
         {},
         // "100%" and "200%" read alike everywhere.
         {{0, 14, kAll}, {28, 29, kNone}, {21, 31, kCjk}},
         false,
         "menu_View",
         "action_ViewCheckerDark"},
        {"Window",
         vemo::menuWindowTexts,
         [] { return vemo::menuTextEntries(vemo::kTextTableMenuWindow); },
         span({{0, 11}, {13, 14}, {18, 18}}),
         span({{19, 21}}), // the Style submenu's title and rows
         {{0, 10, kAll}, {11, 11, "111110001"}, {13, 14, "111110000"}, {18, 18, kAll}},
         false,
         "menu_Window",
         "action_WindowColorHistory"},
    };
    return list;
}

const char* ownMask(const Menu& m, int id)
{
    // Stops at the first range that holds the id. Tool's id 16 gets "111111101", where French
    // reads like English, and never reaches the wider range from 0 to 16, which would claim a
    // French word of its own.
    for (const Menu::Own& o : m.own) {
        if (id >= o.from && id <= o.to)
            return o.mask;
    }
    // An id outside every range is expected in English throughout, as with 19 to 21 of the Window
    // menu.
    return kNone;
}

// All ids the text table must answer for. The extra ids go at the end, so the result need not be
// sorted: File ends with 29, 14. Use the ids field of the menu where order counts.
std::vector<int> rowIds(const Menu& m)
{
    std::vector<int> ids = m.ids;
    ids.insert(ids.end(), m.extraIds.begin(), m.extraIds.end());
    return ids;
}

TEST_F(MenuTexts, EntryListsFollowTheMenuTablesOrder)
{
    for (const Menu& m : menus()) {
        std::vector<int> ids;
        std::set<std::string> objects;
        for (const vemo::MenuTextEntry& e : m.entries()) {
            ids.push_back(e.id);
            objects.insert(e.objectName);
            const std::string name = e.objectName;
            // With a start position of 0, rfind can match only at the beginning, so this is a test
            // for the prefix.
            EXPECT_TRUE(name.rfind("menu_", 0) == 0 || name.rfind("action_", 0) == 0)
                << m.name << " " << name;
        }
        // Comparing the vectors checks the ids and their order together, so a missing, added or
        // moved entry fails.
        EXPECT_EQ(ids, m.ids) << m.name;
        // The set drops repeated names, so it is smaller than the id list if two entries name the
        // same object.
        EXPECT_EQ(objects.size(), ids.size()) << m.name << ": an object named twice";
        // The next two checks read the first and the last entry, which an empty list does not
        // have; the assertion ends the test before that.
        ASSERT_FALSE(ids.empty()) << m.name;
        EXPECT_STREQ(m.entries().begin()->objectName, m.firstObject) << m.name;
        EXPECT_STREQ((m.entries().end() - 1)->objectName, m.lastObject) << m.name;
    }
}

// The rows are sorted and unique at compile time (textRowsSorted); here each
// table must answer for exactly its own ids and no others.
TEST_F(MenuTexts, EachTableHoldsExactlyItsIds)
{
    for (const auto& s : kStates) {
        use(s);
        for (const Menu& m : menus()) {
            const std::vector<int> own = rowIds(m);
            // A set, because the loop below asks for membership of every id in its range.
            const std::set<int> held(own.begin(), own.end());
            // The range starts below the first id and ends past the highest one, 200 in Help, so
            // it also crosses the gaps inside the tables, such as 8 and 9 in Help.
            for (int id = -3; id <= 260; ++id) {
                const QString text = m.text(id);
                // An id without a row must give an empty string, but not a null one.
                EXPECT_FALSE(text.isNull()) << m.name << " " << id;
                // Checks both directions at once: a row without text fails, and so does text for
                // an id that should have no row.
                EXPECT_EQ(text.isEmpty(), held.count(id) == 0)
                    << s.name << " " << m.name << " " << id;
            }
            // The extremes of int would expose a lookup that does arithmetic on the id or uses it
            // as an index unchecked.
            for (int id : {INT_MIN, INT_MAX})
                EXPECT_TRUE(m.text(id).isEmpty()) << s.name << " " << m.name << " " << id;
        }
    }
}

TEST_F(MenuTexts, EveryRowInEveryLanguageFollowsTheLookupRule)
{
    for (const Menu& m : menus()) {
        for (int id : rowIds(m)) {
            // The English text is the yardstick for the states below, and the previous row's loop
            // has left another language active.
            use("en");
            const QString english = m.text(id);
            const char* mask = ownMask(m, id);
            for (const auto& s : kStates) {
                use(s);
                const QString text = m.text(id);
                // Hiragana has no column in the masks, so it gets a rule of its own. Edit's row 4
                // must differ from the English in "ja_hira", while row 6 must equal it, and so
                // must every row of a menu without the flag, even where Japanese has its own text.
                const bool hiragana = m.hiragana && id <= 5 && std::string(s.name) == "ja_hira";
                // The column is tested before it is used as an index, since states without a
                // column have a negative one. For Window's row 13 the mask "111110000" expects ja
                // to pt to differ and es to ru to show the English text.
                const bool own = hiragana || (s.column >= 0 && mask[s.column] == '1');
                if (own)
                    EXPECT_NE(text, english) << s.name << " " << m.name << " " << id;
                else
                    EXPECT_EQ(text, english) << s.name << " " << m.name << " " << id;
            }
        }
    }
}

// One expected text: menu is a name from the table above, lang a state name for use(), and text is
// UTF-8.
struct Text {
    const char* menu;
    int id;
    const char* lang;
    const char* text;
};

// Finds the menu by name and reads the row in the language that is active at the time, so use()
// has to be called before this.
QString lookup(const char* menu, int id)
{
    for (const Menu& m : menus()) {
        if (std::string(m.name) == menu)
            return m.text(id);
    }
    // Records a failure and carries on, so a misspelt menu name in a test row is reported by name.
    ADD_FAILURE() << "no menu " << menu;
    return QString();
}

// Hand-checked texts, blanks and odd marks included.
const Text kTexts[] = {
    {"Animation", 0, "en", "Animation(&A)"},
    {"Animation", 0, "ja", "アニメーション(&A)"},
    {"Animation", 0, "pt", "Animação(&A)"},
    {"Animation", 0, "de", "Animation(&A)"},
    {"Animation", 15, "pt", "Animation Mode(&A)"},
    {"Animation", 15, "ko", "애니메이션 모드(&F)"},
    {"Animation", 17, "zh_Hant", "選擇前一禎 (下方圖層) "},
    {"Animation", 20, "zh_Hans", "显示前后的边框 (洋葱皮功能))"},
    {"Animation", 30, "zh_Hans", "洋葱皮功能设定"},
    {"Animation", 0, "ja_hira", "Animation(&A)"},
    {"Color", 0, "es", "Color(&C)"},
    {"Color", 6, "en", "&Lock Palette"},
    {"Color", 6, "ja", "パレットのロック(&L)"},
    {"Color", 7, "ja", "グループ内のパレットを全てクリア(&G)..."},
    {"Color", 8, "ko", "팔레트 크게 보기(&V)..."},
    {"Color", 9, "es", "Cargar grupo de paletas(&O0..."},
    {"Color", 9, "zh_Hans", "载入色板群"},
    {"Color", 15, "en", "Add a Palette of Colors within the Selected Area"},
    {"Color", 15, "ja", "選択範囲内の色をパレットに追加"},
    {"Edit", 0, "ja_hira", "へんしゅう"},
    {"Edit", 4, "ja", "コピー/レイヤー(&C)"},
    {"Edit", 4, "ja_hira", "こぴー (れいやー)"},
    {"Edit", 6, "ja_hira", "Crop(&M)"},
    {"Edit", 9, "fr", "Faire basculer l’image horizontalement(&H)"},
    {"Edit", 12, "en", "Copy Merged(&B)"},
    {"Edit", 12, "de", "Copy Merged(&B)"},
    {"Edit", 12, "ja", "コピー/統合画像(&B)"},
    {"File", 1, "ja_hira", "あたらしく つくる..."},
    {"File", 4, "ja_hira", "さいきん つかった"},
    {"File", 0, "ja_hira", "ふぁいる"},
    {"File", 6, "ja_hira", "Save As(&A)..."},
    {"File", 7, "fr", "Pixellisation (&Z)..."},
    {"File", 11, "de", "Print(&P)..."},
    {"File", 14, "en", "Open the Image as a Layer"},
    {"File", 14, "ja", "画像をレイヤーとして開く..."},
    {"File", 15, "en", "Export (CMYK format PSD)..."},
    {"File", 18, "en", "Export As (Specify Date)(&D)..."},
    {"File", 19, "en", "Export\u3000Animation (APNG)..."},
    {"File", 22, "zh_Hant", "開啟備檔資料夾"},
    {"File", 23, "es", "Empieza a escribir (ICO)..."},
    {"File", 29, "ja", "録画の終了..."},
    {"Help", 0, "de", "Einstellungsdatei öffnen(&C)..."},
    {"Help", 0, "ja", "設定フォルダを開く(&C)..."},
    {"Help", 6, "ja", "データの初期化"},
    {"Help", 10, "en", "Use Marrowlark (free version) Settings..."},
    {"Help", 200, "zh_Hans", "官方网站"},
    {"Help", 200, "ru", "Official Website..."},
    {"Select", 1, "en", "Add(&A)"},
    {"Select", 1, "ja_hira", "Add(&A)"},
    {"Select", 1, "ja", "追加(&A)"},
    {"Select", 6, "en", "Create Selection from Layer (&Opacity)"},
    {"Select", 6, "ja", "レイヤーを元に作成 / 不透明度(&O)"},
    {"Select", 10, "de", "Mesh Transform(&M)"},
    {"Select", 12, "fr", "Select Foreground Color Range"},
    {"Snap", 0, "en", "Snap(&N)"},
    {"Snap", 8, "en", "Save Snap(&S)..."},
    {"Snap", 9, "pt", "Draw Curve"},
    {"Snap", vemo::kMenuSnap3DPerspective, "ru", "3D Perspective"},
    {"Snap", 15, "ja_hira", "Grid(&G)"},
    {"Snap", 15, "ja", "グリッド(&G)"},
    {"Snap", 6, "es", "Círculo(&E)"},
    {"Snap", 6, "de", "Kreis"},
    {"Tool", 13, "de", "Hand"},
    {"Tool", 16, "fr", "Lasso"},
    {"Window", 11, "ru", "Референс"},
    {"Tool", 0, "en", "Tool(&T)"},
    {"Tool", 9, "en", "MagicWand"},
    {"Tool", 17, "pt", "Panel Divide"},
    {"Tool", 18, "es", "Lasso Fill"},
    {"Tool", 19, "ru", "Liquify"},
    {"View", 22, "fr", "CMYK Soft Proof"},
    {"View", 28, "ja", "100%"},
    {"View", 29, "ko", "200%"},
    {"View", 30, "en", "Show only Active Layer(&A)"},
    {"Window", 2, "en", "Show/Hide(&S)"},
    {"Window", 11, "es", "Reference"},
    {"Window", 14, "en", "New View of Canvas"},
    {"Window", 14, "ja", "キャンバスの新規ビュー..."},
    {"Window", 14, "ru", "New View of Canvas"},
};

TEST_F(MenuTexts, HandCheckedTexts)
{
    // The rule test only tells whether a text equals the English one, so a wrong translation would
    // pass it. These rows compare the full wording, including trailing blanks and the "&" marks.
    for (const Text& t : kTexts) {
        use(t.lang);
        EXPECT_EQ(lookup(t.menu, t.id), QString::fromUtf8(t.text))
            << t.lang << " " << t.menu << " " << t.id;
    }
}

// What the menu shows, entry by entry in the menu table's order.
QStringList menuSequence(const Menu& m)
{
    QStringList texts;
    // Follows the entry list, so rows outside it do not appear: File's row 14 is missing from the
    // result, although the table has it.
    for (const vemo::MenuTextEntry& e : m.entries())
        texts << m.text(e.id);
    return texts;
}

// Returns a reference into the static list, which remains valid for the caller.
const Menu& menu(const char* name)
{
    for (const Menu& m : menus()) {
        if (std::string(m.name) == name)
            return m;
    }
    ADD_FAILURE() << "no menu " << name;
    // A reference has to refer to something, so the first menu stands in; the failure recorded
    // above still fails the test.
    return menus().front();
}

// Decodes each literal explicitly as UTF-8, so the expected lists can hold Japanese and Spanish
// next to English.
QStringList utf8List(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

TEST_F(MenuTexts, MenusComeOutInTheirTablesOrder)
{
    // Whole menus as a reader would see them, including the mix that the fallback produces: in the
    // Spanish Window menu, "Reference", "Brush Size" and "New View of Canvas" stay English between
    // Spanish entries, because their masks have a '0' for es.
    const struct {
        const char* menu;
        const char* lang;
        QStringList texts;
    } cases[] = {
        {"Edit", "en",
         utf8List({"Edit(&E)", "Undo(&Z)", "Redo(&Y)", "Cut(&T)", "Copy(&C)", "Paste(&V)",
                   "Crop(&M)", "Rotate Left(&L)", "Rotate Right(&R)", "Flip Horizontally(&H)",
                   "Image Size(&I)...", "Canvas Size(&S)...", "Copy Merged(&B)"})},
        {"Edit", "ja",
         utf8List({"編集(&E)", "取り消し(&Z)", "やり直し(&Y)", "切り取り(&T)",
                   "コピー/レイヤー(&C)", "貼り付け(&V)", "トリミング(&M)", "左回転(&L)",
                   "右回転(&R)", "左右反転(&H)", "画像解像度(&I)...", "キャンバスサイズ(&S)...",
                   "コピー/統合画像(&B)"})},
        {"Animation", "ja",
         utf8List({"アニメーション(&A)", "アニメーションモード(&A)", "次の (上の) フレームを選択",
                   "前の (下の) フレームを選択", "自動再生...", "最初のフレームは常に表示する",
                   "前後のフレームを表示する (オニオンスキン)", "オニオンスキン設定...",
                   "輝度で合成 (オニオンスキン)", "不透明度で合成 (オニオンスキン)"})},
        {"Help", "en",
         utf8List({"Open Config Folder(&C)...", "Restore Preset Brushes...",
                   "Optimize with Multi-Thread Processing",
                   "Brush Processing is Done in a Separate Thread.",
                   "Optimizing Brush Display Updates", "Fast Saving of KVP Files",
                   "Initialize Data", "Initializing Gradients...",
                   "Use Marrowlark (free version) Settings...", "Official Website..."})},
        {"Window", "en",
         utf8List({"Window(&W)", "Initialize(&I)...", "Show/Hide(&S)", "Color", "Brush Preview",
                   "Brush Control", "Brush", "Navigator", "Layer", "Palette", "Status Bar",
                   "Reference", "Brush Size", "New View of Canvas", "Color History"})},
        {"Window", "ja",
         utf8List({"ウィンドウ(&W)", "初期化(&I)...", "表示/非表示(&S)", "カラー", "ブラシプレビュー",
                   "ブラシコントロール", "ブラシ", "ナビゲーター", "レイヤー", "パレット",
                   "ステータスバー", "参考画像", "ブラシサイズ", "キャンバスの新規ビュー...",
                   "カラー履歴"})},
        {"Window", "es",
         utf8List({"Ventana(&W)", "Inicializar(&I)...", "Mostrar/Ocultar(&S)", "Selector de color",
                   "Vista previa del pincel", "Control del pincel", "Pincel", "Navegador", "Capa",
                   "Paleta", "Barra de estado", "Reference", "Brush Size", "New View of Canvas",
                   "Historial de colores"})},
        {"Snap", "en",
         utf8List({"Snap(&N)", "Off(&O)", "Parallel(&P)", "Crisscross(&C)", "Vanishing Point(&V)",
                   "Radial(&R)", "Circle(&E)", "Curve(&K)", "Save Snap(&S)...", "Draw Curve",
                   "Draw Curve (Fade In/Out)", "3D Perspective", "Add 3D Perspective",
                   "Snap Settings", "Grid(&G)"})},
        {"Tool", "en",
         utf8List({"Tool(&T)",   "Brush",         "Eraser",       "Dot Brush",  "Move",
                   "Fill",       "Bucket",        "Gradient",     "Select",     "MagicWand",
                   "Select Pen", "Select Eraser", "Eyedropper",   "Hand",       "Text",
                   "Object",     "Lasso",         "Panel Divide", "Lasso Fill", "Liquify"})},
    };
    for (const auto& c : cases) {
        use(c.lang);
        // List equality covers count, order and wording in one comparison.
        EXPECT_EQ(menuSequence(menu(c.menu)), c.texts) << c.menu << " " << c.lang;
    }
}

// The first and last texts of the longer menus, in English and Japanese.
TEST_F(MenuTexts, LongMenusStartAndEndWithTheirTablesRows)
{
    // In hiragana the File menu begins with a text of its own, since id 0 is within 0 to 5, and
    // ends in English, since id 29 is not. The French View menu ends in English too, as its rows
    // from 21 on have their own words only in the CJK languages.
    const struct {
        const char* menu;
        const char* lang;
        const char* first;
        const char* last;
    } cases[] = {
        {"File", "en", "File(&F)", "End Recording..."},
        {"File", "ja", "ファイル(&F)", "録画の終了..."},
        {"File", "ja_hira", "ふぁいる", "End Recording..."},
        {"Color", "en", "Color(&C)", "Add a Palette of Colors within the Selected Area"},
        {"Color", "ja", "カラー(&C)", "選択範囲内の色をパレットに追加"},
        {"Select", "en", "Select(&S)", "Select Foreground Color Range"},
        {"View", "en", "View(&V)", "Dark Checkered Pattern"},
        {"View", "ja", "表示(&V)", "暗い市松模様"},
        {"View", "fr", "Affichage(&V)", "Dark Checkered Pattern"},
    };
    for (const auto& c : cases) {
        use(c.lang);
        const QStringList texts = menuSequence(menu(c.menu));
        // Calling front() or back() on an empty list is not allowed, so the test stops here if the
        // menu has no entries.
        ASSERT_FALSE(texts.isEmpty()) << c.menu;
        EXPECT_EQ(texts.front(), QString::fromUtf8(c.first)) << c.menu << " " << c.lang;
        EXPECT_EQ(texts.back(), QString::fromUtf8(c.last)) << c.menu << " " << c.lang;
    }
}

TEST_F(MenuTexts, TitleIdIsEachMenusTitle)
{
    // The check for the closing bracket needs a language whose titles carry a mark such as "(&E)";
    // the hiragana titles of Edit and File have none.
    use("en");
    for (const Menu& m : menus()) {
        // The reference outlives the list object returned by entries(), so the entries themselves
        // must live in lasting storage and not inside that object.
        const vemo::MenuTextEntry& first = *m.entries().begin();
        if (std::string(m.name) == "Help") {
            // The Help menu's title is not in its table.
            EXPECT_STRNE(first.objectName, "menu_Help");
            // Help's first entry has id 0 as well, but it is an action, so the title checks below
            // do not apply to it.
            continue;
        }
        // Code that wants a menu's title can use this one id for each of the other nine menus, as
        // long as the title stays the first entry.
        EXPECT_EQ(first.id, vemo::kMenuTitleText) << m.name;
        EXPECT_EQ(std::string(first.objectName).rfind("menu_", 0), 0u) << m.name;
        EXPECT_TRUE(m.text(vemo::kMenuTitleText).endsWith(QStringLiteral(")"))) << m.name;
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
