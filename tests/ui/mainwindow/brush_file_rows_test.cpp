// The Brush menu's file rows and its remaining states: material and script
// brushes from files, brush files out and in (a damaged one reported and
// skipped, a carried script installed only when the user agrees), the base
// point, and the two list views that never show.
#include "brush_dock_fixture.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "support/unity_id.h"
#include "ui/app/app_state.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/brush_menu_commands.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_control.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QMenu>
#include <QtGui/QImage>

#include <memory>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

class BrushFileRows : public mwtest::BrushDockFixture {
protected:
    void SetUp() override
    {
        BrushDockFixture::SetUp();
        vemo::setBrushFileDialogHook([this](vemo::TBrushFileDialog dialog) {
            asked.push_back(dialog);
            return answer;
        });
        action("action_ToolBrush")->trigger();
        ASSERT_TRUE(dock->brushList()->selectBrush(0));
    }
    void TearDown() override
    {
        vemo::setBrushFileDialogHook({});
        BrushDockFixture::TearDown();
    }

    void refresh() { window->refreshMenu(vemo::kMenuBrush); }
    static QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

    // What the user picks in the file dialogs.
    QStringList answer;
    std::vector<vemo::TBrushFileDialog> asked;
};

} // namespace

// Material and script brushes come only with the brush tool; the base point
// row only for a script brush that uses one; the list views never show.
TEST_F(BrushFileRows, RowsFollowTheirRules)
{
    refresh();
    EXPECT_TRUE(action("action_BrushAddMaterial")->isEnabled());
    EXPECT_TRUE(action("action_BrushAddScript")->isEnabled());
    EXPECT_TRUE(action("action_BrushExport")->isEnabled());
    EXPECT_TRUE(action("action_BrushImport")->isEnabled());
    EXPECT_FALSE(action("action_BrushInitBase")->isEnabled());
    action("action_ToolEraser")->trigger();
    refresh();
    EXPECT_FALSE(action("action_BrushAddMaterial")->isEnabled());
    EXPECT_FALSE(action("action_BrushAddScript")->isEnabled());
    action("action_ToolBrush")->trigger();

    vemo::CBrushInfo script;
    script.setScriptKind();
    script.options.usesBase = 1;
    script.options.baseX = 12.0;
    script.options.baseY = 7.0;
    ASSERT_GE(dock->brushList()->insertBrushAfterCurrent(script), 0);
    refresh();
    ASSERT_TRUE(action("action_BrushInitBase")->isEnabled());
    action("action_BrushInitBase")->trigger();
    const vemo::CBrushInfo& current = AppState::instance()->paintState()->currentBrush();
    EXPECT_EQ(&current, list->current());
    EXPECT_EQ(current.options.baseX, -1.0);
    EXPECT_EQ(current.options.baseY, -1.0);

    for (const char* id : {"action_BrushType0", "action_BrushType1"})
        EXPECT_FALSE(action(id)->isVisible()) << id;
    action("action_BrushType1")->trigger();
    EXPECT_TRUE(dock->brushList()->largeRows());
    refresh();
    EXPECT_TRUE(action("action_BrushType1")->isChecked());
    EXPECT_FALSE(action("action_BrushType0")->isChecked());
    EXPECT_FALSE(action("action_BrushType1")->isVisible());
    action("action_BrushType0")->trigger();
    EXPECT_FALSE(dock->brushList()->largeRows());
}

TEST_F(BrushFileRows, MaterialAndScriptFilesBecomeBrushesAfterTheCurrentOne)
{
    QImage leaf(40, 30, QImage::Format_ARGB32);
    leaf.fill(0xff204060u);
    ASSERT_TRUE(leaf.save(file("leaf.png")));
    QFile script(file("stars.bs"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("-- stars\nfunction main(x, y, p)\nend\n"); // it passes the test run
    script.close();

    const int n = list->count();
    answer = QStringList{file("leaf.png")};
    action("action_BrushAddMaterial")->trigger();
    ASSERT_EQ(list->count(), n + 1);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(list->current()->isBitmapKind());
    EXPECT_EQ(list->current()->name, L"leaf");
    // Adopted under the second of the copy and the file's own name.
    const QString tip = QString::fromStdWString(list->current()->unified.stroke[0].tips[0].uFile);
    EXPECT_TRUE(tip.endsWith(QStringLiteral("_leaf.png"))) << tip.toStdString();
    EXPECT_TRUE(filesIn(paths.brushBitmap).contains(tip));

    answer = QStringList{file("stars.bs")};
    action("action_BrushAddScript")->trigger();
    ASSERT_EQ(list->count(), n + 2);
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_TRUE(list->current()->isScript());
    const QString adopted = QString::fromStdWString(list->current()->options.scriptFile);
    EXPECT_TRUE(adopted.endsWith(QStringLiteral("_stars.bs"))) << adopted.toStdString();
    EXPECT_TRUE(filesIn(QString::fromStdWString(vemo::brushScriptFolder())).contains(adopted));
    EXPECT_EQ(asked, (std::vector<vemo::TBrushFileDialog>{vemo::kBrushDialogMaterial, vemo::kBrushDialogScript}));
    EXPECT_TRUE(messages.empty());

    answer.clear(); // cancelled
    action("action_BrushAddMaterial")->trigger();
    EXPECT_EQ(list->count(), n + 2);
}

TEST_F(BrushFileRows, AnAddedScriptBrushTakesTheScriptsNameSizeAndParameter)
{
    QFile script(file("comet.bs"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("function default_name() return \"Comet Tail\" end\n"
                 "function default_size() return 33, 0.25 end\n"
                 "function param1() return \"Spread\", 0, 100, 40 end\n"
                 "function main(x, y, p) return 1 end\n");
    script.close();
    answer = QStringList{file("comet.bs")};
    action("action_BrushAddScript")->trigger();
    const vemo::CBrushInfo* brush = list->current();
    ASSERT_TRUE(brush && brush->isScript());
    EXPECT_EQ(brush->name, L"Comet Tail");
    EXPECT_DOUBLE_EQ(brush->radius(), 33.0);
    EXPECT_EQ(brush->options.count, 1);
    EXPECT_EQ(brush->options.value[0], 40);
    // Brush Control shows the parameter of the brush now in use.
    WidgetBrushControl* control = dock->brushControl();
    EXPECT_FALSE(control->optionName(0)->isHidden());
    EXPECT_EQ(control->optionName(0)->text(), QStringLiteral("Spread"));
    EXPECT_EQ(control->optionValue(0)->text(), QStringLiteral("40"));
    // Without a name of its own the file's name stays.
    QFile plain(file("dots.bs"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("function main(x, y, p) return 1 end\n");
    plain.close();
    answer = QStringList{file("dots.bs")};
    action("action_BrushAddScript")->trigger();
    EXPECT_EQ(list->current()->name, L"dots");
    EXPECT_DOUBLE_EQ(list->current()->radius(), 10.0);
    EXPECT_TRUE(messages.empty());
}

// A document as material is taken up to 2048 pixels a side; a larger one,
// and a file that is no picture, add nothing and say so.
TEST_F(BrushFileRows, MaterialFilesThatCannotBeBrushesAreReported)
{
    const auto document = [&](const char* name, int width) {
        auto parts = std::make_unique<vemo::TPartsBundle>();
        vemo::CMangaDoc doc(parts.get());
        doc.initNew(width, 8, 4);
        vemo::TKvpSaveParam param;
        EXPECT_TRUE(vemo::saveKvpFile(doc, file(name).toStdWString(), param));
        return file(name);
    };
    QFile junk(file("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    const int n = list->count();
    for (const QString& path : {document("wide.kvp", 2049), file("junk.png")}) {
        messages.clear();
        answer = QStringList{path};
        action("action_BrushAddMaterial")->trigger();
        EXPECT_EQ(list->count(), n) << path.toStdString();
        ASSERT_EQ(messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(messages[0].text.contains(path));
    }
    answer = QStringList{document("edge.kvp", 2048)};
    action("action_BrushAddMaterial")->trigger();
    EXPECT_EQ(list->count(), n + 1);
    EXPECT_EQ(list->current()->name, L"edge");
}

// What Export writes, Import reads back; a damaged file among the imports is
// named in one warning and the others still come, in the order chosen.
TEST_F(BrushFileRows, ExportedBrushesImportAndDamagedFilesAreSkipped)
{
    ASSERT_TRUE(dock->brushList()->selectBrush(2));
    const std::wstring name = list->current()->name;
    answer = QStringList{file("mine.kvb")};
    action("action_BrushExport")->trigger();
    ASSERT_TRUE(QFile::exists(file("mine.kvb")));
    EXPECT_TRUE(messages.empty());

    QFile damaged(file("damaged.kvb"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(300, 'x'));
    damaged.close();

    ASSERT_TRUE(dock->brushList()->selectBrush(0));
    const int n = list->count();
    answer = QStringList{file("mine.kvb"), file("damaged.kvb"), file("mine.kvb")};
    action("action_BrushImport")->trigger();
    ASSERT_EQ(list->count(), n + 2);
    EXPECT_EQ(list->at(1)->name, name);
    EXPECT_EQ(list->at(2)->name, name);
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(&AppState::instance()->paintState()->currentBrush(), list->current());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(messages[0].text.contains(file("damaged.kvb")));
    EXPECT_FALSE(messages[0].text.contains(file("mine.kvb")));
}

TEST_F(BrushFileRows, AFailedExportIsReported)
{
    answer = QStringList{file("no/such/folder/mine.kvb")};
    action("action_BrushExport")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(messages[0].text.contains(answer[0]));
}

// A carried script is code: it reaches the script folder only after a yes.
TEST_F(BrushFileRows, ACarriedScriptIsInstalledOnlyWhenTheUserAgrees)
{
    const QString kvb = writeBrushFile("dots.kvb", L"Dots", "dots.bs");
    const QString scripts = QString::fromStdWString(vemo::brushScriptFolder());
    const QStringList before = filesIn(scripts);
    const int n = list->count();
    answer = QStringList{kvb};
    reply = QMessageBox::No;
    action("action_BrushImport")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    EXPECT_EQ(list->count(), n + 1);
    EXPECT_EQ(list->current()->name, L"Dots");
    EXPECT_EQ(filesIn(scripts), before);

    reply = QMessageBox::Yes;
    action("action_BrushImport")->trigger();
    EXPECT_EQ(list->count(), n + 2);
    EXPECT_EQ(filesIn(scripts).size(), before.size() + 1);
    const QString installed = QString::fromStdWString(list->current()->options.scriptFile);
    EXPECT_TRUE(filesIn(scripts).contains(installed)) << installed.toStdString();
}

// A brush tip made from the canvas: the flattened picture as one material,
// or every layer as its own; offered by the Brush menu and the bottom bar's
// add menu only with a document (several layers for the second), refused
// with the message for a canvas over 1024 pixels on a side.
TEST_F(BrushFileRows, TheCanvasBecomesABitmapBrushMergedOrLayerByLayer)
{
    refresh();
    EXPECT_FALSE(action("action_BrushAddCanvas")->isEnabled()) << "no document";
    EXPECT_FALSE(action("action_BrushAddCanvasLayers")->isEnabled());
    QMenu* barMenu = dock->bottomBar()->addMenu();
    ASSERT_TRUE(barMenu);
    EXPECT_TRUE(barMenu->actions().contains(action("action_BrushAddCanvas")));
    EXPECT_TRUE(barMenu->actions().contains(action("action_BrushAddCanvasLayers")));

    WidgetCanvas* canvas = addCanvas(40, 30);
    vemo::CMangaDoc& doc = *canvas->document();
    refresh();
    EXPECT_TRUE(action("action_BrushAddCanvas")->isEnabled());
    EXPECT_FALSE(action("action_BrushAddCanvasLayers")->isEnabled()) << "one layer";
    int pos = 0;
    ASSERT_TRUE(doc.addLayer32(pos, false, false));
    for (int i = 0; i < 2; ++i) {
        doc.layerAt(i)->grid32.setPixel(5 + 10 * i, 5, 0xFF102030u);
        doc.layerAt(i)->setChanged(true);
    }
    Q_EMIT barMenu->aboutToShow();
    EXPECT_TRUE(action("action_BrushAddCanvasLayers")->isEnabled());

    const QStringList before = filesIn(paths.brushBitmap);
    const int n = list->count();
    action("action_BrushAddCanvas")->trigger();
    ASSERT_EQ(list->count(), n + 1);
    action("action_BrushAddCanvasLayers")->trigger();
    ASSERT_EQ(list->count(), n + 2);
    EXPECT_EQ(list->currentIndex(), 2);
    QStringList added = filesIn(paths.brushBitmap);
    for (const QString& name : before)
        added.removeAll(name);
    ASSERT_EQ(added.size(), 2) << added.join(' ').toStdString();
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d{6}$"));
    for (int i : {1, 2}) {
        const vemo::CBrushInfo* brush = list->at(i);
        EXPECT_TRUE(brush->isBitmapKind()) << i;
        EXPECT_TRUE(stamp.match(QString::fromStdWString(brush->name)).hasMatch()) << i;
        const QString tip = QString::fromStdWString(brush->unified.stroke[0].tips[0].uFile);
        EXPECT_TRUE(added.contains(tip)) << tip.toStdString();
        EXPECT_TRUE(vemo::verifyKvpLayers((paths.brushBitmap + '/' + tip).toStdWString(), i == 1 ? 1 : 2)) << i;
    }
    // The document is no more saved than before.
    EXPECT_TRUE(doc.layerAt(0)->isChanged());
    EXPECT_TRUE(doc.layerAt(1)->isChanged());
    EXPECT_TRUE(messages.empty());

    WidgetCanvas* large = addCanvas(1025, 16);
    ASSERT_EQ(window->currentCanvas(), large);
    action("action_BrushAddCanvas")->trigger();
    EXPECT_EQ(list->count(), n + 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages[0].text, QStringLiteral("Please keep the width and height within 1024 px"));
}

TEST(BrushExportProposal, ABrushNameNeverLeadsOutOfTheFolder)
{
    const QString folder = QStringLiteral("/home/u/Desktop");
    const struct {
        const char* name;
        const char* proposed;
    } cases[] = {
        {"Pen", "/home/u/Desktop/Pen"},
        {"../../etc/x", "/home/u/Desktop/_.._etc_x"},
        {"a/b\\c", "/home/u/Desktop/a_b_c"},
        {".hidden", "/home/u/Desktop/hidden"},
        {"", "/home/u/Desktop/Brush"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vemo::brushExportProposal(folder, QString::fromUtf8(c.name)), QString::fromUtf8(c.proposed))
                << c.name;
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
