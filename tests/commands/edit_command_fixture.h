// A document with its history, canvas view and controller, as the edit
// commands get them, and the check every recorded command must pass: one
// record under its fixed name, undo back to the exact document from before,
// redo to the exact document from after.
#pragma once

#include "_manga/doc_builder.h"
#include "history/doc_compare.h"

#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "history/history_apply.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vemo::test {

struct TCommandBench {
    explicit TCommandBench(const std::vector<TLayerSpec>& specs, int width = 256, int height = 256)
        : doc(specs, width, height), history(doc.doc.get()), view(doc.doc.get()),
          controller(&view, &history, doc->paintState(), nullptr)
    {
        view.resize(200, 150);
    }
    CMangaDoc& operator*() { return *doc; }
    CMangaDoc* operator->() { return doc.doc.get(); }

    CTestDoc doc;
    CMangaUndo history;
    CCanvasView view;
    CMangaEvent controller;
};

// A deep copy of a document to compare with later.
struct TDocCopy {
    explicit TDocCopy(const CMangaDoc& source) { copyDocument(source, doc); }
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

// What a command run must leave in the history.
struct TRecordCheck {
    const char* name; // the record's fixed name
    int type;         // TUndoType
};

inline TUpdateFlags undoStep(TCommandBench& b, int direction)
{
    int type = -1;
    return applyHistory(direction, b.doc.doc.get(), b.view.historyView(), &b.history, &type);
}

// Runs the command and checks it recorded exactly one entry as expected,
// changed the document, and that undo and redo restore both states exactly.
inline void expectRecordedAndReversible(TCommandBench& b, const std::function<TUpdateFlags()>& run,
                                        const TRecordCheck& record, const std::string& what)
{
    SCOPED_TRACE(what);
    const TDocCopy before(*b);
    const int count = b.history.count();
    const uint32_t serial = b.history.serial();
    EXPECT_NE(run(), 0u);
    ASSERT_EQ(b.history.count(), count + 1);
    EXPECT_EQ(b.history.serial(), serial + 1) << "more than one record";
    ASSERT_NE(b.history.lastEntry(), nullptr);
    EXPECT_EQ(b.history.lastEntry()->name, record.name);
    EXPECT_EQ(b.history.lastEntry()->type, record.type);
    const TDocCopy after(*b);
    EXPECT_NE(compareDocuments(before.doc, after.doc), "") << "the command changed nothing";

    // Compared through the same copy, so that what copying leaves out
    // (the empty grids of other depths of a text layer) does not count.
    EXPECT_NE(undoStep(b, 0), 0u);
    EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "after undo";
    EXPECT_NE(undoStep(b, 1), 0u);
    EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, after.doc), "") << "after redo";
}

// Runs a command that must be refused: 0, no record, no change.
inline void expectRefused(TCommandBench& b, const std::function<TUpdateFlags()>& run,
                          const std::string& what)
{
    SCOPED_TRACE(what);
    const TDocCopy before(*b);
    const uint32_t serial = b.history.serial();
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(b.history.serial(), serial) << "something was recorded";
    EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "the document changed";
}

} // namespace vemo::test
