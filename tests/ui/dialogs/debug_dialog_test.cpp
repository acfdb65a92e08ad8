// The debug dialog's first button: nothing without a document; with one the
// current layer's pixels and copy, the liquify grids and the dirty cells go
// to the dumps (by layer kind) before the debug folder opens.
#include "ui/dialogs/debug/dialog_debug2.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/ui_utils.h"
#include "support/offscreen_application.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vemo;

// Clicks the dialog's first button twice per layer kind, before and after a document is made
// available. The dialog reaches the outside through callables (has-document answer, document
// source, folder opener), so the test switches availability with one flag and records the opened
// folder instead of showing it. The dump folder and the dump switch are process-wide and are set
// for the clicks, then reset.
TEST(DebugDialog, TheDumpButtonWritesTheCurrentLayersGridsThenOpensTheFolder)
{
    ASSERT_TRUE(test::offscreenApplication());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/debug/");
    struct Case {
        int kind;
        QStringList tails; // the dumps written, in order
    };
    const Case cases[] = {
        {kLayerType32Bit, {"_img.bmp", "_copy.bmp", "_liq.bmp", "_liq_copy.bmp", "_cd.bmp"}},
        {kLayerType8Bit, {"_img.bmp", "_copy.bmp", "_liq.bmp", "_liq_copy.bmp", "_cd.bmp"}},
        {kLayerTypeVector, {"_liq.bmp", "_liq_copy.bmp", "_cd.bmp"}},
    };
    for (const Case& c : cases) {
        // Removes the previous case's dumps; otherwise the check that no folder exists would fail
        // from the second kind on.
        QDir(folder).removeRecursively();
        TPartsBundle parts;
        auto doc = std::make_unique<CMangaDoc>(&parts);
        doc->initNew(40, 30, c.kind);
        bool withDocument = false;
        QStringList opened;
        DialogDebug2 dialog([&] { return withDocument; }, folder);
        dialog.setDocumentSource([&] { return doc.get(); });
        dialog.setFolderOpener([&](const QString& f) { opened << f; });
        setDebugFolder(folder.toStdWString());
        setDebugDumpEnabled(true);

        QTest::mouseClick(dialog.button(0), Qt::LeftButton);
        EXPECT_TRUE(opened.isEmpty()) << c.kind;
        EXPECT_FALSE(QDir(folder).exists()) << c.kind;

        withDocument = true;
        QTest::mouseClick(dialog.button(0), Qt::LeftButton);
        QTest::mouseClick(dialog.button(1), Qt::LeftButton); // does nothing
        // Reset ahead of the ASSERT below, which leaves the test when it fails and would keep
        // dumping on for later tests.
        setDebugDumpEnabled(false);
        setDebugFolder(std::wstring());
        EXPECT_EQ(opened, QStringList{folder}) << c.kind;
        QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        // The loop indexes tails by file position, so the counts must agree first: three for a
        // vector layer, five for the others.
        ASSERT_EQ(files.size(), c.tails.size()) << c.kind << " " << files.join(',').toStdString();
        for (int i = 0; i < files.size(); ++i)
            EXPECT_TRUE(files[i].endsWith(c.tails[i])) << files[i].toStdString();
    }
}

} // namespace
