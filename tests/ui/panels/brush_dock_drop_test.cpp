// Files dropped on the brush dock: native documents become image-tip
// brushes as PNGs do (one whose tips would take too much is refused with a
// message), a brush file that does not read still gives a new brush, and a
// brush script is tried before it becomes a script brush (a
// failing one shows "Script Error" with its message, a slow one the
// high-load warning, and neither leaves anything behind).
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush.h"

#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "formats/kvp/tip_documents.h"
#include "support/largest_allocation.h"
#include "support/unity_id.h"
#include "ui/document_file_fixtures.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>

#include <algorithm>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

struct Dock : WidgetBrush {
    using WidgetBrush::WidgetBrush;
    using WidgetBrush::dropEvent;
    using WidgetBrush::kMaxMaterialSide;
};

class DockDrop : public ::testing::Test, uitest::WithApplication {
protected:
    QTemporaryDir dir;
    QString tipFolder;
    QString scriptFolder;
    std::wstring savedScriptFolder;
    CPaintState paint;
    CBrushListData list;
    std::vector<QString> messages;
    TMessageBoxHook savedHook;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tipFolder = dir.filePath(QStringLiteral("brush_bitmap"));
        scriptFolder = dir.filePath(QStringLiteral("brush_script"));
        ASSERT_TRUE(QDir().mkpath(tipFolder));
        ASSERT_TRUE(QDir().mkpath(scriptFolder));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("drops"))));
        savedScriptFolder = brushScriptFolder();
        setBrushScriptFolder((scriptFolder + '/').toStdWString());
        addBuiltinBrushes(list);
        savedHook = setMessageBoxHook([this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            messages.push_back(text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        (void)setMessageBoxHook(savedHook);
        setBrushScriptFolder(savedScriptFolder);
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(QStringLiteral("drops/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    TBrushFolders folders() const { return {tipFolder + '/', dir.path() + '/'}; }
    static void drop(Dock& dock, const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        dock.dropEvent(&event);
    }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files);
    }
};

TEST_F(DockDrop, ADocumentBecomesAnImageTipBrushAndAnUnreadableBrushFileANewBrush)
{
    Dock dock(&list, &paint, folders());
    const QString kvp = dir.filePath(QStringLiteral("drops/tree.old.kvp"));
    ASSERT_TRUE(uitest::writeSampleKvp(kvp));
    const QString damaged = write(QStringLiteral("damaged.kvb"), "PAC but not really");
    const QString notes = write(QStringLiteral("notes.txt"), "nothing");
    drop(dock, {kvp, damaged, notes});
    ASSERT_EQ(list.count(), kBuiltinBrushCount + 2);
    // In drop order after the entry that was current (0).
    const CBrushInfo* tip = list.at(1);
    EXPECT_EQ(tip->kind(), kBrushKindBitmap);
    EXPECT_EQ(tip->name, L"tree"); // the name ends at the first dot
    // Adopted under the seconds of the drop and its own name.
    const QString adopted = QString::fromStdWString(tip->unified.stroke[0].tips[0].uFile);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+_tree\\.old\\.kvp$")).match(adopted).hasMatch())
        << adopted.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(tipFolder).filePath(adopted)));
    const CBrushInfo* fresh = list.at(2);
    CBrushInfo defaults;
    EXPECT_EQ(fresh->kind(), defaults.kind());
    EXPECT_EQ(fresh->name, defaults.name);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(&paint.currentBrush(), fresh);
    EXPECT_TRUE(messages.empty());
}

// A dropped document whose tips would take more than tips may (48 layers
// painted over the largest canvas the dock takes) is refused before any
// tip is made, and the dock says so, naming the file.
TEST_F(DockDrop, ADocumentWhoseTipsWouldTakeTooMuchIsRefusedWithAMessage)
{
    const QString kvp = dir.filePath(QStringLiteral("drops/wide.kvp"));
    {
        TPartsBundle parts;
        CMangaDoc doc{&parts};
        const int kSide = Dock::kMaxMaterialSide;
        constexpr int kLayers = 48;
        doc.initNew(kSide, kSide, kLayerType32Bit);
        for (int i = 1; i < kLayers; ++i) {
            int pos = 0;
            ASSERT_NE(doc.addLayer32(pos, false, false), nullptr);
        }
        for (int i = 0; i < kLayers; ++i)
            doc.layerAt(i)->grid32.fill(0xFF000000u);
        ASSERT_GT(tipImageBytes(kSide, kSide) * kLayers, kMaxKvpTipBytes);
        TKvpSaveParam param;
        ASSERT_TRUE(saveKvpFile(doc, kvp.toStdWString(), param));
    }
    Dock dock(&list, &paint, folders());
    {
        // Should the tips be made after all, their allocations fail here
        // instead of taking the machine's memory; the document itself takes
        // 768 MB.
        test::CLargestAllocationScope allocations(size_t(512) << 20);
        drop(dock, {kvp});
    }
    ASSERT_EQ(list.count(), kBuiltinBrushCount + 1);
    const QString adopted = QString::fromStdWString(list.current()->unified.stroke[0].tips[0].uFile);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+_wide\\.kvp$")).match(adopted).hasMatch())
        << adopted.toStdString();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], saveMessageTexts(kSaveMessageTooLarge) + QStringLiteral("\n\n")
                               + QDir::toNativeSeparators(QDir(tipFolder).filePath(adopted)));
}

TEST_F(DockDrop, AScriptThatPassesItsTestBecomesAScriptBrush)
{
    Dock dock(&list, &paint, folders());
    const QString script = write(QStringLiteral("dots.bs"), "function main(x, y, p)\n  return 0\nend\n");
    drop(dock, {script});
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(list.count(), kBuiltinBrushCount + 1);
    const CBrushInfo* added = list.current();
    EXPECT_EQ(added->kind(), kBrushKindScript);
    EXPECT_EQ(added->name, L"dots");
    const QString adopted = QString::fromStdWString(added->options.scriptFile);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+_dots\\.bs$")).match(adopted).hasMatch())
        << adopted.toStdString();
    EXPECT_EQ(filesIn(scriptFolder), QStringList{adopted});
    EXPECT_EQ(brushScriptFolder(), (scriptFolder + '/').toStdWString());
}

TEST_F(DockDrop, AFailingScriptShowsItsErrorAndAddsNothing)
{
    Dock dock(&list, &paint, folders());
    const QString script = write(QStringLiteral("broken.bs"), "function main(x, y, p)\n  error('no ink here')\nend\n");
    drop(dock, {script});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Script Error\n\n"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("no ink here"))) << messages[0].toStdString();
    EXPECT_EQ(list.count(), kBuiltinBrushCount);
    EXPECT_TRUE(filesIn(scriptFolder).isEmpty());
    EXPECT_EQ(brushScriptFolder(), (scriptFolder + '/').toStdWString());
}

TEST_F(DockDrop, AScriptSlowerThanTheLimitIsRefused)
{
    Dock dock(&list, &paint, folders());
    // The clock's readings in turn: the test run takes 500 ms, the preview
    // after it 1001 ms.
    std::vector<int64_t> readings = {0, 500, 1000, 2001};
    size_t next = 0;
    dock.setClock([&] { return readings[std::min(next++, readings.size() - 1)]; });
    const QString script = write(QStringLiteral("slow.bs"), "function main(x, y, p)\n  return 0\nend\n");
    drop(dock, {script});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], brushPanelTexts(kBrushPanelHighLoadScript));
    EXPECT_EQ(list.count(), kBuiltinBrushCount);
    EXPECT_TRUE(filesIn(scriptFolder).isEmpty());
    // A slow test run is refused before the preview.
    messages.clear();
    readings = {0, 1001};
    next = 0;
    drop(dock, {script});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], brushPanelTexts(kBrushPanelHighLoadScript));
    EXPECT_EQ(list.count(), kBuiltinBrushCount);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
