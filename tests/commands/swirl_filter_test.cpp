// The swirl command: one "Filter (Swirl)" record over the 32- and 8-bit
// targets that undoes bit for bit; other kinds are left without a record.
#include "commands/swirl_filter.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

// Runs the preview and then the command on a fresh test document for four layer kinds, and
// compares the whole document with a copy made beforehand. A kind that is taken must leave one
// record, changed pixels and an exact undo; a refused kind must leave the history empty and the
// document equal to the copy.
TEST(SwirlFilterCommand, OneRecordThatUndoesBitForBit)
{
    const struct {
        int kind;
        bool takes;
    } kinds[] = {{kLayerType1Bit, false}, {kLayerType8Bit, true}, {kLayerType32Bit, true}, {kLayerType64Bit, false}};
    for (const auto& k : kinds) {
        test::TTestDocument t(k.kind, 31);
        t.doc->currentSelection()->clear();
        t.doc->setCurrentLayer(0);
        TPartsBundle parts;
        auto before = std::make_unique<CMangaDoc>(&parts);
        test::copyDocument(*t.doc, *before);
        CMangaUndo history(t.doc.get());
        TFilterCore core;
        core.document = t.doc.get();
        core.history = &history;
        // The preview uses another strength than the command, and the copy is older than both, so
        // undo has to bring back the pixels from before the preview, not the previewed ones.
        previewSwirlFilter(core, 1.0);
        EXPECT_EQ(applySwirlFilter(core, 1.5), k.takes) << k.kind;
        if (!k.takes) {
            EXPECT_EQ(history.count(), 0);
            EXPECT_EQ(test::compareDocuments(*before, *t.doc), "");
            continue;
        }
        // Stops the test here on failure, because the next line dereferences the last entry.
        ASSERT_EQ(history.count(), 1);
        EXPECT_EQ(history.lastEntry()->name, "Filter (Swirl)");
        // Without this check a command that recorded but changed nothing would still pass the undo
        // comparison below.
        EXPECT_NE(test::compareLayers(*before->layerAt(0), *t.doc->layerAt(0)), "") << k.kind;
        int type = -1;
        undo(t.doc.get(), nullptr, &history, &type);
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << k.kind;
    }
}

} // namespace
} // namespace vemo
