// The brush dock as a user meets it: the default list, choosing a brush,
// sizing it, organising the list and finding it again at the next start,
// damaged list files, dropped images, and the folder rules for file names
// a brush carries.
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/panels/brushes/brush_list_commands.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_size.h"

#include "_manga/tool_state.h"
#include "brush/brush_tip_images.h"
#include "brush/paint_state.h"
#include "brush/tip_image_cache.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "formats/kvp/brush_documents.h"
#include "formats/kvp/brush_file.h"
#include "support/unity_id.h"
#include "ui/app/first_paint.h"
#include "ui/texts/brush_preset_texts.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushDock : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        listPath = dir.filePath(QStringLiteral("BrushNew.xml"));
        tipFolder = dir.filePath(QStringLiteral("brush_bitmap"));
        ASSERT_TRUE(QDir().mkpath(tipFolder));
        language = UiLanguage::instance()->language();
        enabled = UiLanguage::instance()->isEnabled();
    }
    void TearDown() override
    {
        UiLanguage::instance()->setLanguage(language);
        UiLanguage::instance()->setEnabled(enabled);
    }
    static void use(int index)
    {
        UiLanguage::instance()->setLanguage(index);
        UiLanguage::instance()->setEnabled(true);
    }
    std::vector<std::wstring> names(const CBrushListData& list) const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.at(i)->name);
        return out;
    }
    QString writePng(const QString& name, QColor color) const
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    TBrushFolders folders() const { return {tipFolder + '/', dir.path() + '/'}; }
    // The paint state outlives the lists a test makes, as the program's
    // outlives its window's lists: when such a list goes, the stroke must
    // stop drawing with its brushes, or the next dock built over the paint
    // state reads a freed brush (the program's docks do the same as they
    // go). Declared after its list, so it runs before the list is freed.
    struct TLetGoOfList {
        CPaintState& paint;
        const CBrushListData& list;
        ~TLetGoOfList()
        {
            for (int i = 0; i < list.count(); ++i)
                if (list.at(i) == &paint.currentBrush())
                    paint.setStrokeBrush(nullptr);
        }
    };
    void writeText(const QString& path, const QByteArray& text) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QString listPath;
    QString tipFolder;
    CPaintState paint;
    int language = 0;
    bool enabled = true;
};

TEST_F(BrushDock, FirstStartShowsTheBuiltinBrushesInTheInterfaceLanguage)
{
    struct Case {
        int language;
        int entry;
        const wchar_t* name;
    };
    const Case cases[] = {
        {0, 0, L"Pen"},          {0, 3, L"Pencil (Canvas)"}, {0, 13, L"Mix2"},
        {0, 33, L"Symmetry Rotate 2"}, {0, 40, L"Marrowlark3"}, {1, 0, L"ペン"},
        {1, 9, L"水彩 (にじみ)"}, {1, 14, L"ふちペン"},    {1, 38, L"Marrowlark"},
        {4, 3, L"연필(캔버스)"},
    };
    for (const Case& c : cases) {
        use(c.language);
        CBrushListData list;
        const TBrushListLoad load = loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
        EXPECT_FALSE(load.fromFile);
        ASSERT_EQ(list.count(), kBuiltinBrushCount);
        WidgetBrushList panel(&list, &paint);
        EXPECT_EQ(panel.count(), kBuiltinBrushCount);
        EXPECT_EQ(panel.item(c.entry)->text().toStdWString(), c.name) << c.language << " " << c.entry;
    }
    EXPECT_TRUE(builtinBrushName(41).isEmpty());
    EXPECT_TRUE(builtinBrushName(-1).isEmpty());
}

TEST_F(BrushDock, TheDefaultErasersAreSevenEraseBrushes)
{
    use(0);
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Erasers);
    const double radii[] = {8.5, 30, 15, 50, 150, 50, 50};
    const wchar_t* names[] = {L"Eraser", L"Eraser", L"Eraser (Soft)", L"Eraser (Soft)",
                              L"Eraser (Soft)", L"Eraser (Canvas)", L"Eraser (Sketchbook)"};
    ASSERT_EQ(list.count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(list.at(i)->isErase());
        EXPECT_EQ(list.at(i)->curR, radii[i]);
        EXPECT_EQ(list.at(i)->name, names[i]);
    }
    EXPECT_EQ(list.at(5)->unified.stroke[0].textureFile(), L"preset_canvas.kvp");
}

// Brush files shipped beside the program fill a first start's list, each
// under its own preset name, in their fixed order; a later folder only
// supplies what an earlier one lacks.
TEST_F(BrushDock, PresetBrushFilesFillTheListInTheirOrder)
{
    use(0);
    const QString first = dir.filePath(QStringLiteral("preset_a")) + '/';
    const QString second = dir.filePath(QStringLiteral("preset_b")) + '/';
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));
    const QStringList files = presetBrushFileNames();
    ASSERT_EQ(files.size(), kPresetBrushFileCount);
    EXPECT_EQ(files.first(), QStringLiteral("001_4pen.kvb"));
    EXPECT_EQ(files.last(), QStringLiteral("100_marrowlark.kvb"));
    CBrushInfo air;
    air.setKind(kBrushKindAirbrush);
    air.setRadius(33.0, true);
    air.name = L"Stored name";
    const std::wstring tips = (tipFolder + '/').toStdWString(), textures = dir.path().toStdWString() + L"/";
    // Written out of order, and the same file in both folders.
    ASSERT_TRUE(exportBrushFile((second + files.at(20)).toStdWString(), air, tips, textures));
    ASSERT_TRUE(exportBrushFile((first + files.at(0)).toStdWString(), air, tips, textures));
    ASSERT_TRUE(exportBrushFile((second + files.at(0)).toStdWString(), CBrushInfo(), tips, textures));
    writeText(first + files.at(2), "not a brush file");

    CBrushListData list;
    EXPECT_EQ(loadPresetBrushes(list, {first, second}, tips, textures), 3);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(QString::fromStdWString(list.at(0)->name), brushPresetTexts(kBrushPresetFileNames + 1));
    EXPECT_EQ(list.at(0)->name, L"4 Pen");
    EXPECT_EQ(list.at(0)->kind(), kBrushKindAirbrush); // the first folder's file
    EXPECT_EQ(list.at(0)->curR, 33.0);
    // A file that does not read still takes its place, as a new brush.
    EXPECT_EQ(list.at(1)->name, CBrushInfo().name);
    EXPECT_EQ(QString::fromStdWString(list.at(2)->name), brushPresetTexts(kBrushPresetFileNames + 21));

    // Not one file: nothing is added here, and the defaults are the
    // built-in brushes.
    CBrushListData none;
    EXPECT_EQ(loadPresetBrushes(none, {dir.filePath(QStringLiteral("missing")) + '/'}, tips, textures), 0);
    EXPECT_EQ(none.count(), 0);

    // The defaults of a first start: the installed data's preset folder
    // when it holds one, else the built-in brushes.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    const QString installed =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/brush_preset/");
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_TRUE(presetBrushFolders().contains(installed));
    CBrushListData builtin;
    addDefaultBrushes(builtin);
    EXPECT_EQ(builtin.count(), kBuiltinBrushCount);
    ASSERT_TRUE(QFile::copy(first + files.at(0), installed + files.at(0)));
    CBrushListData shipped;
    addDefaultBrushes(shipped);
    ASSERT_EQ(shipped.count(), 1);
    EXPECT_EQ(shipped.at(0)->name, L"4 Pen");
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

TEST_F(BrushDock, ChoosingAnEntryMakesItTheStrokeBrush)
{
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrush dock(&list, &paint, folders());
    WidgetBrushList* panel = dock.brushList();
    panel->setCurrentRow(8); // as a click on the row does
    EXPECT_EQ(list.currentIndex(), 8);
    EXPECT_EQ(&paint.currentBrush(), list.at(8));
    EXPECT_EQ(paint.currentBrush().kind(), kBrushKindWatercolor);
    // The control panel follows the choice.
    EXPECT_EQ(dock.brushControl()->sizeEdit()->text(), QStringLiteral("80"));
    EXPECT_EQ(dock.brushControl()->opacityLabel()->text(), QStringLiteral("70 %"));
}

// The dot pen, liquify and the pattern brush draw with the paint state's
// own brush of that tool whatever the list shows; the other tools with the
// entry chosen.
TEST_F(BrushDock, TheToolDecidesWhetherTheChosenEntryIsTheStrokeBrush)
{
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrush dock(&list, &paint, folders());
    WidgetBrushList* panel = dock.brushList();
    CToolState tools;
    panel->setToolState(&tools);
    const struct {
        void (CToolState::*choose)();
        const CBrushInfo* expected; // null: the list's entry
    } cases[] = {
        {&CToolState::setBrush, nullptr},
        {&CToolState::setEraser, nullptr},
        {&CToolState::setDot, &paint.dotBrush},
        {&CToolState::setLiquify, &paint.liquifyBrush},
        {&CToolState::setBrushSub3, &paint.patternBrush},
    };
    for (const auto& c : cases) {
        (tools.*c.choose)();
        ASSERT_TRUE(panel->selectBrush(3));
        EXPECT_EQ(&paint.currentBrush(), c.expected ? c.expected : list.at(3));
        ASSERT_TRUE(panel->selectCurrent());
        EXPECT_EQ(&paint.currentBrush(), c.expected ? c.expected : list.at(3));
    }
    // An empty list leaves the dot pen its own brush too.
    tools.setDot();
    while (list.count() > 0)
        ASSERT_TRUE(panel->removeBrush(0));
    ASSERT_TRUE(panel->selectCurrent());
    EXPECT_EQ(&paint.currentBrush(), &paint.dotBrush);
}

// The eraser mode shows the eraser list in the same panel; each list keeps
// its own current entry and the scroll value where the handle was left.
TEST_F(BrushDock, EachListKeepsItsEntryAndScrollAcrossModes)
{
    use(0);
    CBrushListData brushes;
    CBrushListData erasers;
    loadBrushListOrDefaults(brushes, listPath, TBrushListKind::Brushes);
    loadBrushListOrDefaults(erasers, dir.filePath(QStringLiteral("EraserNew.xml")), TBrushListKind::Erasers);
    WidgetBrush dock(&brushes, &paint, folders());
    dock.setEraserList(&erasers);
    WidgetBrushList* panel = dock.brushList();
    panel->setFixedHeight(120);
    dock.show();
    ASSERT_TRUE(panel->selectBrush(20));
    QScrollBar* bar = panel->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 3);
    bar->setValue(3);
    Q_EMIT bar->sliderReleased();
    bar->setValue(1); // a wheel turn is not remembered

    ASSERT_TRUE(panel->setMode(WidgetBrushList::kEraserMode));
    ASSERT_TRUE(panel->selectCurrent());
    EXPECT_EQ(panel->list(), &erasers);
    EXPECT_EQ(panel->count(), 7);
    EXPECT_EQ(panel->item(2)->text(), QStringLiteral("Eraser (Soft)"));
    EXPECT_EQ(&paint.currentBrush(), erasers.at(0));
    EXPECT_EQ(bar->value(), 0);
    panel->setCurrentRow(5);
    EXPECT_EQ(&paint.currentBrush(), erasers.at(5));

    ASSERT_TRUE(panel->setMode(WidgetBrushList::kBrushMode));
    ASSERT_TRUE(panel->selectCurrent());
    EXPECT_EQ(&paint.currentBrush(), brushes.at(20));
    EXPECT_EQ(panel->entryAtRow(panel->currentRow()), 20);
    EXPECT_EQ(bar->value(), 3);
    ASSERT_TRUE(panel->setMode(WidgetBrushList::kEraserMode));
    ASSERT_TRUE(panel->selectCurrent());
    EXPECT_EQ(&paint.currentBrush(), erasers.at(5));
    // Any other mode only shows the list again.
    EXPECT_TRUE(panel->setMode(7));
    EXPECT_EQ(panel->list(), &erasers);
}

TEST_F(BrushDock, SizeAndOpacityFromThePanelsReachTheNextStroke)
{
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrush dock(&list, &paint, folders());
    dock.brushList()->selectBrush(2);

    dock.brushControl()->setSize(42.5);
    dock.brushControl()->setOpacityPercent(35);
    EXPECT_EQ(list.at(2)->curR, 42.5);
    EXPECT_DOUBLE_EQ(list.at(2)->alpha, 0.35);
    EXPECT_EQ(&paint.currentBrush(), list.at(2));

    struct Case {
        int cell;
        double radius;
    };
    for (const Case& c : {Case{0, 0.5}, Case{9, 10.0}, Case{27, 2000.0}}) {
        ASSERT_TRUE(dock.brushSize()->chooseSize(c.cell));
        EXPECT_EQ(paint.currentBrush().curR, c.radius);
        EXPECT_EQ(dock.brushControl()->editValue(), c.radius);
    }
    EXPECT_FALSE(dock.brushSize()->chooseSize(28));
    dock.brushSize()->chooseSize(9);
    dock.brushSize()->selectNext();
    EXPECT_EQ(paint.currentBrush().curR, 12.0);
    dock.brushSize()->selectPrevious();
    dock.brushSize()->selectPrevious();
    EXPECT_EQ(paint.currentBrush().curR, 7.0);
}

TEST_F(BrushDock, GroupsCopiesDeletesAndMovesAreFoundAtTheNextStart)
{
    use(0);
    {
        CBrushListData list;
        loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
        WidgetBrushList panel(&list, &paint);
        ASSERT_EQ(panel.duplicateBrush(0), 0); // Pen, Pen, Pen (Fade In/Out), ...
        list.at(1)->name = L"My Pen";
        ASSERT_TRUE(panel.removeBrush(2));     // Pen, My Pen, Pencil, ...
        ASSERT_TRUE(panel.moveBrush(0, 3));    // My Pen, Pencil, Pencil (Canvas), Pen, ...
        const int inks = list.addGroup(L"Inks");
        const int other = list.addGroup(L"Other");
        ASSERT_TRUE(list.setGroup(0, inks));
        ASSERT_TRUE(list.setGroup(3, other));
        ASSERT_TRUE(list.setGroupExpanded(other, false));
        panel.selectBrush(3);
        EXPECT_NE(list.at(0)->id, list.at(3)->id);
        ASSERT_TRUE(saveBrushList(list, listPath));
    }
    CBrushListData again;
    const TBrushListLoad load = loadBrushListOrDefaults(again, listPath, TBrushListKind::Brushes);
    EXPECT_TRUE(load.fromFile);
    EXPECT_EQ(load.skipped, 0);
    ASSERT_EQ(again.count(), kBuiltinBrushCount);
    const std::vector<std::wstring> expect = {L"My Pen", L"Pencil", L"Pencil (Canvas)", L"Pen"};
    const std::vector<std::wstring> loaded = names(again);
    EXPECT_EQ(std::vector<std::wstring>(loaded.begin(), loaded.begin() + 4), expect);
    ASSERT_EQ(again.groups().size(), 2u);
    EXPECT_EQ(again.groups()[0].name, L"Inks");
    EXPECT_TRUE(again.groups()[0].expand);
    EXPECT_FALSE(again.groups()[1].expand);
    EXPECT_EQ(again.at(0)->group, 0);
    EXPECT_EQ(again.at(3)->group, 1);
    EXPECT_EQ(again.currentIndex(), 3);

    // A folded group hides its entries; its header stays.
    WidgetBrushList panel(&again, &paint);
    EXPECT_EQ(panel.count(), kBuiltinBrushCount - 1 + 2);
    ASSERT_TRUE(again.removeGroup(0));
    EXPECT_EQ(again.at(0)->group, -1);
    EXPECT_EQ(again.at(3)->group, 0);
}

// The group menu of a header: renamed through the name question, moved up
// and down with each entry staying under its own header, an empty group in
// the middle deleted without moving the later groups' entries; all of it
// found again after the list is saved and read back.
TEST_F(BrushDock, GroupMenuRenamesDeletesAndMovesGroups)
{
    use(0);
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrushList panel(&list, &paint);
    for (const wchar_t* name : {L"Inks", L"Empty", L"Soft"})
        (void)list.addGroup(name);
    ASSERT_TRUE(list.setGroup(0, 0));
    ASSERT_TRUE(list.setGroup(1, 2));
    ASSERT_TRUE(list.setGroup(2, 2));
    panel.relayout();
    int edited = 0;
    QObject::connect(&panel, &WidgetBrushList::groupsEdited, [&] { ++edited; });

    const auto headerRow = [&](int group) {
        for (int row = 0; row < panel.count(); ++row)
            if (panel.groupAtRow(row) == group)
                return row;
        return -1;
    };
    const auto header = [&](int group) { return panel.item(headerRow(group))->text(); };
    // The entries listed under a header (the entries of no group follow
    // the last one).
    const auto under = [&](int group) {
        std::vector<int> entries;
        for (int row = headerRow(group) + 1; row < panel.count() && panel.entryAtRow(row) >= 0; ++row)
            if (list.at(panel.entryAtRow(row))->group == group)
                entries.push_back(panel.entryAtRow(row));
        return entries;
    };
    // Headers first, in group order, then the entries of no group.
    EXPECT_EQ(panel.groupAtRow(0), 0);
    EXPECT_EQ(panel.entryAtRow(1), 0);
    EXPECT_EQ(panel.groupAtRow(2), 1);
    EXPECT_EQ(panel.groupAtRow(3), 2);
    EXPECT_EQ(panel.entryAtRow(6), 3);

    const struct {
        int group;
        bool rename, remove, up, down;
    } states[] = {
        {0, true, false, false, true},
        {1, true, true, true, true},
        {2, true, false, true, false},
    };
    for (const auto& c : states) {
        panel.updateGroupMenu(c.group);
        EXPECT_EQ(panel.menuGroup(), c.group);
        EXPECT_EQ(panel.groupAction(WidgetBrushList::kGroupRename)->isEnabled(), c.rename) << c.group;
        EXPECT_EQ(panel.groupAction(WidgetBrushList::kGroupDelete)->isEnabled(), c.remove) << c.group;
        EXPECT_EQ(panel.groupAction(WidgetBrushList::kGroupUp)->isEnabled(), c.up) << c.group;
        EXPECT_EQ(panel.groupAction(WidgetBrushList::kGroupDown)->isEnabled(), c.down) << c.group;
    }
    EXPECT_EQ(panel.groupMenu()->actions().size(), 5); // a separator before the moves

    // Rename through the menu's question.
    panel.setGroupNameQuestion([](QWidget*, const QString& proposed, QString* name) {
        *name = proposed + QStringLiteral(" Pens");
        return true;
    });
    panel.updateGroupMenu(0);
    panel.groupAction(WidgetBrushList::kGroupRename)->trigger();
    EXPECT_EQ(header(0), QStringLiteral("Inks Pens"));
    panel.setGroupNameQuestion([](QWidget*, const QString&, QString*) { return false; });
    EXPECT_FALSE(panel.renameGroup(0));
    EXPECT_EQ(header(0), QStringLiteral("Inks Pens"));

    // The last group up: headers swap, each keeps its entries.
    EXPECT_FALSE(panel.moveGroup(2, 1));
    EXPECT_FALSE(panel.moveGroup(0, -1));
    panel.updateGroupMenu(2);
    panel.groupAction(WidgetBrushList::kGroupUp)->trigger();
    EXPECT_EQ(header(1), QStringLiteral("Soft"));
    EXPECT_EQ(header(2), QStringLiteral("Empty"));
    EXPECT_EQ(under(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(under(2), std::vector<int>{});

    // A group with entries is not deleted; the empty one (now last) is.
    EXPECT_FALSE(panel.deleteGroup(1));
    ASSERT_TRUE(list.swapGroups(1, 2)); // Empty back into the middle
    EXPECT_TRUE(panel.deleteGroup(1));
    ASSERT_EQ(list.groups().size(), 2u);
    EXPECT_EQ(list.at(0)->group, 0);
    EXPECT_EQ(list.at(1)->group, 1);
    EXPECT_EQ(list.at(2)->group, 1);
    EXPECT_EQ(edited, 3);

    ASSERT_TRUE(saveBrushList(list, listPath));
    CBrushListData again;
    (void)loadBrushListOrDefaults(again, listPath, TBrushListKind::Brushes);
    ASSERT_EQ(again.groups().size(), 2u);
    EXPECT_EQ(again.groups()[0].name, L"Inks Pens");
    EXPECT_EQ(again.groups()[1].name, L"Soft");
    EXPECT_EQ(again.at(1)->group, 1);
}

TEST_F(BrushDock, RemovingTheBrushInUseLeavesTheStrokeWithALiveBrush)
{
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrushList panel(&list, &paint);
    panel.selectBrush(40);
    ASSERT_TRUE(panel.removeBrush(40));
    EXPECT_EQ(list.currentIndex(), 39);
    EXPECT_EQ(&paint.currentBrush(), list.at(39));
    while (list.count() > 0)
        ASSERT_TRUE(panel.removeBrush(0));
    EXPECT_EQ(&paint.currentBrush(), &paint.mainBrush);
}

TEST_F(BrushDock, DamagedListFilesAreSkippedAndTheRestLoads)
{
    const QByteArray good = "<Brush name=\"Kept\" type=\"air\" curR=\"12\" group=\"0\"/>";
    struct Case {
        const char* what;
        QByteArray text;
        bool fromFile;
        int count; // entries after the load
        int skipped;
    };
    const Case cases[] = {
        {"one bad entry", "<Root><Brushes>" + good + "<Brush name=\"Bad\" curR=\"x\"/>" + good +
                              "</Brushes><Groups><Group name=\"G\"/></Groups></Root>",
         true, 2, 1},
        {"an orphan group", "<Root><Brushes><Brush name=\"Lost\" group=\"7\"/></Brushes></Root>", true, 1, 0},
        {"not XML", "\x89PNG garbage", false, kBuiltinBrushCount, 0},
        {"cut short", "<Root><Brushes><Brush name=\"A\"", false, kBuiltinBrushCount, 0},
        {"another root", "<Gradients/>", false, kBuiltinBrushCount, 0},
        {"empty", "", false, kBuiltinBrushCount, 0},
        {"no entry at all", "<Root><Brushes/></Root>", false, kBuiltinBrushCount, 0},
    };
    for (const Case& c : cases) {
        writeText(listPath, c.text);
        CBrushListData list;
        const TBrushListLoad load = loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
        EXPECT_EQ(load.fromFile, c.fromFile) << c.what;
        EXPECT_EQ(list.count(), c.count) << c.what;
        EXPECT_EQ(load.skipped, c.skipped) << c.what;
        for (int i = 0; i < list.count(); ++i)
            EXPECT_TRUE(list.at(i)->group == -1 || list.at(i)->group < int(list.groups().size())) << c.what;
    }
}

TEST_F(BrushDock, AnImageDroppedOnTheDockBecomesABrush)
{
    // The window system delivers a drop to the dock's drop handler.
    struct Dock : WidgetBrush {
        using WidgetBrush::WidgetBrush;
        using WidgetBrush::dropEvent;
    };
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    Dock dock(&list, &paint, folders());
    const QString leaf = writePng(QStringLiteral("leaf.png"), Qt::black);
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    writeText(text, "not an image");

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(leaf), QUrl::fromLocalFile(text)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    dock.dropEvent(&drop);

    ASSERT_EQ(list.count(), kBuiltinBrushCount + 1);
    const CBrushInfo* added = list.current();
    EXPECT_EQ(added->name, L"leaf");
    EXPECT_EQ(added->kind(), kBrushKindBitmap);
    const QString first = QString::fromStdWString(added->unified.stroke[0].tips[0].uFile);
    EXPECT_TRUE(first.endsWith(QStringLiteral("_leaf.png"))) << first.toStdString();
    EXPECT_EQ(&paint.currentBrush(), added);
    EXPECT_TRUE(QFile::exists(QDir(tipFolder).filePath(first)));

    // A second image of the same name from elsewhere keeps both files.
    QDir().mkpath(dir.filePath(QStringLiteral("other")));
    QImage white(4, 4, QImage::Format_ARGB32);
    white.fill(Qt::white);
    const QString other = dir.filePath(QStringLiteral("other/leaf.png"));
    ASSERT_TRUE(white.save(other, "PNG"));
    ASSERT_EQ(dock.addDroppedFiles({other}), 1);
    const QString second = QString::fromStdWString(list.current()->unified.stroke[0].tips[0].uFile);
    EXPECT_NE(second, first);
    EXPECT_EQ(QImage(QDir(tipFolder).filePath(first)).size(), QSize(8, 8));
    EXPECT_EQ(QImage(QDir(tipFolder).filePath(second)).size(), QSize(4, 4));
}

// Adopted names: the seconds, an underscore and the file's own name; a
// second file of that name within the same second takes the first free
// number after the seconds. Never a path, whatever the source's folders.
TEST_F(BrushDock, AdoptedFilesAreNamedByTheSecondAndStayUnique)
{
    const QString leaf = writePng(QStringLiteral("leaf.png"), Qt::black);
    const char* const expected[] = {"1700000000_leaf.png", "1700000000_2_leaf.png", "1700000000_3_leaf.png"};
    for (const char* name : expected)
        EXPECT_EQ(adoptTipImage(leaf, tipFolder, 1700000000), QLatin1String(name));
    EXPECT_EQ(adoptTipImage(leaf, tipFolder, 1700000001), QStringLiteral("1700000001_leaf.png"));
    EXPECT_EQ(QDir(tipFolder).entryList(QDir::Files).size(), 4);
    EXPECT_EQ(adoptTipImage(dir.filePath(QStringLiteral("missing.png")), tipFolder, 1700000000), QString());
    EXPECT_EQ(QDir(tipFolder).entryList(QDir::Files).size(), 4);
}

TEST_F(BrushDock, ABrushFileDroppedOnTheDockIsAddedAndADamagedOneGivesANewBrush)
{
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrush dock(&list, &paint, folders());
    // A brush file made from a brush whose tip lives in another folder.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    writePng(QStringLiteral("elsewhere/fern.png"), Qt::black);
    CBrushInfo fern;
    fern.setKind(kBrushKindBitmap);
    fern.name = L"Fern";
    fern.unified.stroke[0].tips[0].uFile = L"fern.png";
    const QString kvb = dir.filePath(QStringLiteral("fern.kvb"));
    ASSERT_TRUE(vemo::exportBrushFile(kvb.toStdWString(), fern, (elsewhere + '/').toStdWString(),
                                      (elsewhere + '/').toStdWString()));
    const QString damaged = dir.filePath(QStringLiteral("damaged.kvb"));
    writeText(damaged, "PAC but not really");

    ASSERT_EQ(dock.addDroppedFiles({damaged, kvb}), 2);
    ASSERT_EQ(list.count(), kBuiltinBrushCount + 2);
    EXPECT_EQ(list.at(1)->name, CBrushInfo().name);
    EXPECT_EQ(list.current()->name, L"Fern");
    EXPECT_EQ(list.current()->kind(), kBrushKindBitmap);
    EXPECT_EQ(&paint.currentBrush(), list.current());
    EXPECT_TRUE(QFile::exists(QDir(tipFolder).filePath(QStringLiteral("fern.png"))));
}

TEST_F(BrushDock, NamesFromABrushStayInsideTheirFolder)
{
    struct Case {
        const char* name;
        bool inside;
    };
    const Case cases[] = {
        {"tip.png", true},       {"../tip.png", false},  {"/etc/passwd", false}, {"a/b.png", false},
        {"..\\up.png", false},   {"..", false},          {".", false},           {"", false},
    };
    for (const Case& c : cases) {
        QString path;
        EXPECT_EQ(fileInFolder(tipFolder, QString::fromUtf8(c.name), &path), c.inside) << c.name;
        if (c.inside) {
            EXPECT_EQ(path, QDir(tipFolder).filePath(QString::fromUtf8(c.name)));
        }
    }
}

TEST_F(BrushDock, AFileMadeWritableIsTheOwnersNotEveryones)
{
    const QString path = dir.filePath(QStringLiteral("locked.bs"));
    writeText(path, "x");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
    ASSERT_TRUE(makeOwnerWritable(path));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace

TEST_F(BrushDock, TheOlderSettingsFileListIsTakenOverOnlyWithoutAListFile)
{
    const QString legacy = dir.filePath(QStringLiteral("Brush.ini"));
    writeText(legacy, "[General]\nactiveIndex=1\n[0]\nname=Old A\ngroup=3\n[1]\nname=Old B\n");
    {
        CBrushListData list;
        const TBrushListLoad load =
            loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes, legacy);
        EXPECT_TRUE(load.fromLegacy);
        EXPECT_EQ(names(list), (std::vector<std::wstring>{L"Old A", L"Old B"}));
        EXPECT_EQ(list.at(0)->group, -1); // no group list came with it
        EXPECT_EQ(list.currentIndex(), 1);
        ASSERT_TRUE(saveBrushList(list, listPath));
    }
    writeText(legacy, "[0]\nname=Changed since\n");
    CBrushListData list;
    const TBrushListLoad load = loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes, legacy);
    EXPECT_FALSE(load.fromLegacy);
    EXPECT_EQ(names(list), (std::vector<std::wstring>{L"Old A", L"Old B"}));
}

// The older list's group file brings the groups its entries name; the first
// index without a name ends it, and a group without "expand" is open.
TEST_F(BrushDock, TheOlderListKeepsTheGroupsOfItsGroupFile)
{
    const QString legacy = dir.filePath(QStringLiteral("Brush.ini"));
    const QString groups = dir.filePath(QStringLiteral("BrushGroup.ini"));
    writeText(legacy, "[0]\nname=Inks\ngroup=1\n[1]\nname=Pencils\ngroup=0\n[2]\nname=Loose\ngroup=5\n");
    writeText(groups, "[0]\nname=Sketch\nexpand=false\n[1]\nname=Ink\n[3]\nname=Unreached\n");
    CBrushListData list;
    const TBrushListLoad load =
        loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes, legacy, groups);
    EXPECT_TRUE(load.fromLegacy);
    ASSERT_EQ(list.groups().size(), 2u);
    EXPECT_EQ(list.groups()[0].name, L"Sketch");
    EXPECT_FALSE(list.groups()[0].expand);
    EXPECT_EQ(list.groups()[1].name, L"Ink");
    EXPECT_TRUE(list.groups()[1].expand);
    EXPECT_EQ(list.at(0)->group, 1);
    EXPECT_EQ(list.at(1)->group, 0);
    EXPECT_EQ(list.at(2)->group, -1); // names a group the file does not hold
    EXPECT_TRUE(readBrushGroupIni(dir.filePath(QStringLiteral("none.ini"))).empty());
}

TEST_F(BrushDock, ChoosingABrushLoadsItsTextureFromTheTextureFolder)
{
    QImage paper(4, 4, QImage::Format_ARGB32);
    paper.fill(0xFF000000u);
    ASSERT_TRUE(paper.save(dir.filePath(QStringLiteral("paper.png")), "PNG"));
    CBrushListData list;
    CBrushInfo textured;
    textured.unified.stroke[0].setTextureFile(L"paper.png");
    list.insert(CBrushInfo());
    list.insert(textured);
    WidgetBrush dock(&list, &paint, folders());
    EXPECT_EQ(paint.currentBrush().unified.stroke[0].textureSource(), nullptr);
    dock.brushList()->selectBrush(1);
    EXPECT_EQ(paint.currentBrush().unified.stroke[0].textureSource(), &paint.brushImages.textures[0]);
    EXPECT_EQ(paint.brushImages.textures[0].getPixel(1, 1), 255);
}

// The dock writes the program's own tips into a fresh tip folder, so every
// built-in image brush finds the tip it names when it is chosen.
TEST_F(BrushDock, TheBuiltinImageBrushesFindTheirTipsAfterTheDockStarts)
{
    CBrushListData list;
    addBuiltinBrushes(list);
    WidgetBrush dock(&list, &paint, folders());
    int imageBrushes = 0;
    for (int i = 0; i < list.count(); ++i) {
        const std::wstring tip = list.at(i)->unified.stroke[0].tips[0].file();
        if (!list.at(i)->usesTipImage())
            continue;
        ++imageBrushes;
        EXPECT_TRUE(QFileInfo::exists(tipFolder + '/' + QString::fromStdWString(tip))) << i;
        dock.brushList()->selectBrush(i);
        const TTipImage* slot = paint.brushImages.tipCaches[0].slot(0);
        ASSERT_NE(slot, nullptr) << i;
        EXPECT_EQ(slot->name, tip) << i;
        EXPECT_GT(slot->image.width, 1) << i;
    }
    EXPECT_EQ(imageBrushes, 16);
}

// At the program's start the dock writes its tips and textures after the
// first paint; a current image brush then has the same tip as when the
// files were there from the start.
TEST_F(BrushDock, TipsWrittenAfterTheFirstPaintReachTheCurrentBrush)
{
    CBrushListData list;
    addBuiltinBrushes(list);
    int imageBrush = -1;
    for (int i = 0; i < list.count() && imageBrush < 0; ++i)
        imageBrush = list.at(i)->usesTipImage() ? i : -1;
    ASSERT_GE(imageBrush, 0);
    ASSERT_TRUE(list.select(imageBrush));
    const std::wstring tip = list.at(imageBrush)->unified.stroke[0].tips[0].file();
    const QString tipPath = tipFolder + '/' + QString::fromStdWString(tip);

    holdUntilFirstPaint();
    WidgetBrush dock(&list, &paint, folders());
    EXPECT_FALSE(QFileInfo::exists(tipPath));
    releaseFirstPaintHold();
    ASSERT_TRUE(QFileInfo::exists(tipPath));
    const TTipImage* slot = paint.brushImages.tipCaches[0].slot(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->name, tip);
    const CImage32 held = slot->image;
    EXPECT_GT(held.width, 1);

    dock.brushList()->selectBrush(imageBrush); // the files are there now
    slot = paint.brushImages.tipCaches[0].slot(0);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->image.width, held.width);
    ASSERT_EQ(slot->image.height, held.height);
    for (int y = 0; y < held.height; ++y)
        for (int x = 0; x < held.width; ++x)
            ASSERT_EQ(slot->image.getPixel(x, y), held.getPixel(x, y)) << x << "," << y;
}

// The tips and textures the dock writes were drawn while building; they
// hold the engine's own pictures, and a user's file of the same name stays.
TEST_F(BrushDock, TheDockWritesTheEnginesOwnTipAndTexturePictures)
{
    const QString userTip = tipFolder + '/' + QString::fromStdWString(tipPresetName(3));
    const QString userTexture = dir.filePath(QString::fromStdWString(texturePresetName(1)));
    writeText(userTip, "mine");
    writeText(userTexture, "mine too");
    CBrushListData list;
    WidgetBrush dock(&list, &paint, folders());
    for (const QString& path : {userTip, userTexture}) {
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll().startsWith("mine")) << path.toStdString();
    }
    for (int i = 0; i < kTipPresetCount; ++i) {
        if (i == 3)
            continue;
        CImage32 drawn;
        ASSERT_TRUE(drawTipPreset(i, drawn));
        const QImage written(tipFolder + '/' + QString::fromStdWString(tipPresetName(i)));
        ASSERT_EQ(written.size(), QSize(drawn.width, drawn.height)) << i;
        const QImage argb = written.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                ASSERT_EQ(argb.pixel(x, y), drawn.getPixel(x, y)) << i << " at " << x << "," << y;
    }
    for (int i = 0; i < kTexturePresetCount; ++i) {
        if (i == 1)
            continue;
        CImage8 drawn, written;
        ASSERT_TRUE(drawTexturePreset(i, drawn));
        ASSERT_TRUE(readKvpTexture(dir.filePath(QString::fromStdWString(texturePresetName(i))).toStdWString(),
                                   written)) << i;
        ASSERT_EQ(written.width, drawn.width) << i;
        ASSERT_EQ(written.height, drawn.height) << i;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                ASSERT_EQ(written.getPixel(x, y), drawn.getPixel(x, y)) << i << " at " << x << "," << y;
    }
}

namespace {

QString g_asked;
bool g_answer = false;

bool answerQuestion(QWidget*, const QString& question)
{
    g_asked = question;
    return g_answer;
}

bool nameGroup(QWidget*, const QString& proposed, QString* name)
{
    *name = QStringLiteral("Group ") + proposed;
    return true;
}

} // namespace

TEST_F(BrushDock, TheBottomBarAsksBeforeItDeletes)
{
    use(0);
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrush dock(&list, &paint, folders());
    WidgetBrushBottom* bar = dock.bottomBar();
    bar->setDeleteQuestion(&answerQuestion);
    bar->setGroupNameQuestion(&nameGroup);
    dock.brushList()->selectBrush(1);

    g_answer = false;
    bar->deleteAction()->trigger();
    EXPECT_EQ(g_asked, QStringLiteral("Delete this brush?\n\nPen (Fade In/Out)"));
    EXPECT_EQ(list.count(), kBuiltinBrushCount);
    g_answer = true;
    bar->deleteAction()->trigger();
    EXPECT_EQ(list.count(), kBuiltinBrushCount - 1);
    EXPECT_EQ(list.at(1)->name, L"Pencil");

    bar->duplicateAction()->trigger();
    EXPECT_EQ(list.count(), kBuiltinBrushCount);
    EXPECT_EQ(list.at(2)->name, L"Pencil");
    bar->addGroupAction()->trigger();
    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].name, L"Group Untitled") << "the field proposes \"Untitled\"";
}

// The add button runs the add menu (a plain brush first, the preset dialog
// last; with the eraser list an eraser at once); duplicate needs an entry
// and delete two, whatever changed the list.
TEST_F(BrushDock, TheBottomBarsAddMenuAndButtonsFollowTheList)
{
    use(0);
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    CBrushListData erasers;
    loadBrushListOrDefaults(erasers, dir.filePath(QStringLiteral("EraserNew.xml")), TBrushListKind::Erasers);
    WidgetBrush dock(&list, &paint, folders());
    dock.setEraserList(&erasers);
    WidgetBrushBottom* bar = dock.bottomBar();
    bar->setDeleteQuestion([](QWidget*, const QString&) { return true; });

    const QList<QAction*> entries = bar->addMenu()->actions();
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries.first(), bar->addNormalAction());
    EXPECT_EQ(entries.last(), bar->addPresetAction());
    EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());
    EXPECT_EQ(bar->addNormalAction()->text(), QStringLiteral("Add Brush..."));

    static QMenu* ran;
    ran = nullptr;
    bar->setMenuRunner([](QMenu* menu) {
        ran = menu;
        menu->actions().first()->trigger();
    });
    dock.brushList()->selectBrush(3);
    const int n = list.count();
    bar->addButtonAction()->trigger();
    EXPECT_EQ(ran, bar->addMenu());
    ASSERT_EQ(list.count(), n + 1);
    EXPECT_EQ(list.currentIndex(), 4) << "after the current entry";
    EXPECT_EQ(list.current()->name, L"NONAME");
    EXPECT_TRUE(dock.brushList()->isEditorVisible()) << "a plain brush opens in the editor";
    dock.brushList()->editor()->hide();

    // The eraser list: the button adds an eraser, no menu.
    ASSERT_TRUE(dock.brushList()->setMode(WidgetBrushList::kEraserMode));
    ASSERT_TRUE(dock.brushList()->selectCurrent());
    ran = nullptr;
    const int e = erasers.count();
    bar->addButtonAction()->trigger();
    EXPECT_EQ(ran, nullptr);
    ASSERT_EQ(erasers.count(), e + 1);
    EXPECT_TRUE(erasers.current()->isErase());

    // Down to one entry: delete goes off, duplicate stays; none: both off.
    while (erasers.count() > 1) {
        EXPECT_TRUE(bar->deleteAction()->isEnabled());
        bar->deleteAction()->trigger();
    }
    EXPECT_FALSE(bar->deleteAction()->isEnabled());
    EXPECT_TRUE(bar->duplicateAction()->isEnabled());
    bar->deleteAction()->trigger();
    EXPECT_EQ(erasers.count(), 1) << "the last entry stays";
    ASSERT_TRUE(dock.brushList()->removeBrush(0));
    EXPECT_FALSE(bar->duplicateAction()->isEnabled());
    EXPECT_FALSE(bar->deleteAction()->isEnabled());
    EXPECT_TRUE(bar->addButtonAction()->isEnabled());
    ASSERT_TRUE(dock.brushList()->setMode(WidgetBrushList::kBrushMode));
    ASSERT_TRUE(dock.brushList()->selectCurrent());
    EXPECT_TRUE(bar->deleteAction()->isEnabled()) << "the brush list has entries";
}

// A plain brush opens in the editor as it is added: Cancel there takes the
// add back, the entry before it current again, and so do Esc and the
// window's close button; OK, or Cancel once another brush was shown, keeps
// it.
TEST_F(BrushDock, CancelInTheEditorTakesBackTheBrushJustAdded)
{
    using TEnd = std::function<void(WidgetBrushList&, QDialogButtonBox&)>;
    const auto press = [](QDialogButtonBox::StandardButton which) {
        return [which](WidgetBrushList&, QDialogButtonBox& box) { box.button(which)->click(); };
    };
    struct Case {
        const char* name;
        TEnd end;
        bool kept;
    };
    const Case cases[] = {
        {"Cancel", press(QDialogButtonBox::Cancel), false},
        {"OK", press(QDialogButtonBox::Ok), true},
        {"Esc", [](WidgetBrushList& l, QDialogButtonBox&) { QTest::keyClick(l.editor(), Qt::Key_Escape); }, false},
        {"close button", [](WidgetBrushList& l, QDialogButtonBox&) { l.editor()->close(); }, false},
        {"another brush shown, then Cancel",
         [](WidgetBrushList& l, QDialogButtonBox& box) {
             l.selectBrush(2);
             box.button(QDialogButtonBox::Cancel)->click();
         },
         true},
        {"OK, then opened again and Cancel",
         [](WidgetBrushList& l, QDialogButtonBox& box) {
             box.button(QDialogButtonBox::Ok)->click();
             l.editBrush();
             box.button(QDialogButtonBox::Cancel)->click();
         },
         true},
    };
    use(0);
    for (const Case& c : cases) {
        CBrushListData list;
        const TLetGoOfList letGo{paint, list};
        loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
        ASSERT_EQ(&paint.currentBrush(), &paint.mainBrush) << c.name << ": the last case's list is gone";
        WidgetBrush dock(&list, &paint, folders());
        WidgetBrushList& panel = *dock.brushList();
        panel.selectBrush(3);
        const std::vector<std::wstring> before = names(list);
        dock.bottomBar()->addNormalAction()->trigger();
        ASSERT_EQ(list.count(), kBuiltinBrushCount + 1) << c.name;
        ASSERT_TRUE(panel.isEditorVisible()) << c.name;
        auto* box = panel.editor()->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(box) << c.name;
        c.end(panel, *box);
        EXPECT_FALSE(panel.isEditorVisible()) << c.name;
        if (c.kept) {
            ASSERT_EQ(list.count(), kBuiltinBrushCount + 1) << c.name;
            EXPECT_EQ(list.at(4)->name, L"NONAME") << c.name;
        } else {
            EXPECT_EQ(names(list), before) << c.name << ": the added entry stays";
            EXPECT_EQ(list.currentIndex(), 3) << c.name;
            EXPECT_EQ(&paint.currentBrush(), list.at(3)) << c.name << ": the stroke draws with the entry before";
        }
    }
}

// What the list shows is the row logic's picture: each row's kind mark in
// the kind's colour, the current row boxed, rows moving with the scroll.
TEST_F(BrushDock, TheListShowsTheRowLogicsPicture)
{
    use(0);
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    WidgetBrush dock(&list, &paint, folders());
    WidgetBrushList* panel = dock.brushList();
    panel->setFixedHeight(200);
    dock.show();
    ASSERT_TRUE(panel->selectBrush(2));
    const int h = panel->rowHeight();
    const int m = int(h * 0.7), t = h / 2 - m / 2;
    const auto markAt = [&](int entry) {
        const QImage shown = panel->viewport()->grab().toImage();
        const int row = panel->view().rowOf(entry, false);
        const int x = (list.at(entry)->group >= 0 ? scaleUi(20) : 0) + t + m / 2;
        const int y = row * h - panel->verticalScrollBar()->value() + h / 2;
        return shown.pixel(x, y) | 0xFF000000u;
    };
    for (int entry : {0, 1, 2})
        EXPECT_EQ(markAt(entry), CBrushListView::kindColor(list.at(entry)->kind())) << entry;
    panel->verticalScrollBar()->setValue(h);
    EXPECT_EQ(markAt(2), CBrushListView::kindColor(list.at(2)->kind())) << "scrolled one row";
}

TEST_F(BrushDock, WhileACanvasDrawsTheBrushesStayAsTheyAre)
{
    CBrushListData list;
    loadBrushListOrDefaults(list, listPath, TBrushListKind::Brushes);
    CBrushListData erasers;
    loadBrushListOrDefaults(erasers, dir.filePath(QStringLiteral("EraserNew.xml")), TBrushListKind::Erasers);
    WidgetBrush dock(&list, &paint, folders());
    dock.setEraserList(&erasers);
    bool busy = true;
    dock.setBusyCheck([&busy] { return busy; });
    const QString leaf = writePng(QStringLiteral("leaf.png"), Qt::black);
    CBrushInfo* inUse = &paint.currentBrush();
    const double radius = inUse->curR;

    struct TCase {
        const char* what;
        std::function<bool()> act; // true when the action took effect
    };
    WidgetBrushList* panel = dock.brushList();
    const TCase cases[] = {
        {"choose", [&] { return panel->selectBrush(5); }},
        {"choose by row", [&] { panel->setCurrentRow(6); return list.currentIndex() == 6; }},
        {"duplicate", [&] { return panel->duplicateBrush(0) >= 0; }},
        {"remove", [&] { return panel->removeBrush(0); }},
        {"move", [&] { return panel->moveBrush(0, 3); }},
        {"size cell", [&] { return dock.brushSize()->chooseSize(3); }},
        {"size field", [&] { dock.brushControl()->setSize(77); return inUse->curR == 77; }},
        {"drop", [&] { return dock.addDroppedFiles({leaf}) > 0; }},
        {"show the erasers", [&] { return panel->setMode(WidgetBrushList::kEraserMode) || panel->list() != &list; }},
    };
    for (const TCase& c : cases) {
        EXPECT_FALSE(c.act()) << c.what;
        EXPECT_EQ(list.count(), kBuiltinBrushCount) << c.what;
        EXPECT_EQ(list.currentIndex(), 0) << c.what;
        EXPECT_EQ(&paint.currentBrush(), inUse) << c.what;
        EXPECT_EQ(inUse->curR, radius) << c.what;
        EXPECT_EQ(panel->entryAtRow(panel->currentRow()), 0) << c.what;
    }
    busy = false;
    EXPECT_TRUE(panel->selectBrush(5));
    EXPECT_EQ(&paint.currentBrush(), list.at(5));
}



// Restore Default Brushes frees the entries of both lists, the hidden one
// through a panel of its own as the Help menu does. An editor closed on a
// brush keeps it through a switch of lists, an open one follows the switch:
// neither, nor the stroke, may be left with a brush that went.
TEST_F(BrushDock, RestoringTheDefaultsLeavesTheEditorNoBrushThatWent)
{
    use(0);
    struct Road {
        const char* name;
        int editedMode; // the list the editor is opened on
        bool closed;    // OK before the other list is shown
    };
    const Road roads[] = {
        {"an eraser, closed, then the brushes shown", WidgetBrushList::kEraserMode, true},
        {"a brush, closed, then the erasers shown", WidgetBrushList::kBrushMode, true},
        {"a brush, open, then the erasers shown", WidgetBrushList::kBrushMode, false},
    };
    for (const Road& r : roads) {
        CBrushListData brushes;
        CBrushListData erasers;
        const TLetGoOfList letGoOfBrushes{paint, brushes};
        const TLetGoOfList letGoOfErasers{paint, erasers};
        loadBrushListOrDefaults(brushes, listPath, TBrushListKind::Brushes);
        loadBrushListOrDefaults(erasers, dir.filePath(QStringLiteral("EraserNew.xml")), TBrushListKind::Erasers);
        WidgetBrush dock(&brushes, &paint, folders());
        dock.setEraserList(&erasers);
        WidgetBrushList& panel = *dock.brushList();
        const auto show = [&](int mode) { return panel.setMode(mode) && panel.selectCurrent(); };
        ASSERT_TRUE(show(r.editedMode)) << r.name;
        ASSERT_TRUE(panel.selectBrush(2)) << r.name;
        panel.editBrush();
        ASSERT_TRUE(panel.isEditorVisible()) << r.name;
        DialogBrushEdit& editor = *panel.editor();
        if (r.closed)
            editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        ASSERT_TRUE(show(1 - r.editedMode)) << r.name;
        {
            const bool erasersShown = panel.mode() == WidgetBrushList::kEraserMode;
            WidgetBrushList other(erasersShown ? &brushes : &erasers, &paint);
            ASSERT_NE(restoreDefaultBrushes(erasersShown ? other : panel, erasersShown ? panel : other), 0u);
            ASSERT_TRUE(panel.selectCurrent()) << r.name;
        }
        std::vector<const CBrushInfo*> live{nullptr};
        for (const CBrushListData* list : {&brushes, &erasers})
            for (int i = 0; i < list->count(); ++i)
                live.push_back(list->at(i));
        EXPECT_TRUE(std::find(live.begin(), live.end(), editor.brush()) != live.end())
            << r.name << ": the editor keeps a brush that went";
        EXPECT_EQ(&paint.currentBrush(), panel.list()->current()) << r.name;
        EXPECT_EQ(panel.isEditorVisible(), !r.closed) << r.name;
        if (r.closed)
            panel.editBrush();
        EXPECT_EQ(editor.brush(), panel.list()->current()) << r.name << ": the editor shows the brush in use";
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
