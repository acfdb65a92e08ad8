// The document settings the interface changes: the recorded ones are one
// undo step each and mark the document changed; the view choices change
// nothing of the file; a change without undo leaves no saved place behind.
#include "commands/document_settings.h"

#include "_manga/comic_guide.h"
#include "edit_command_fixture.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace {

// Runs the document-settings commands on a 64 by 48 bench and reads the outcome back from the
// document, its history and its modified flag. Each test clears that flag first, so a set flag
// afterwards comes from the calls under test. Recorded commands go through the fixture's undo and
// redo comparison, refused ones through its no-change comparison, and the calls that bypass
// history are checked by hand.
TEST(DocumentSettings, RecordedChangesAreOneStepAndMarkTheDocument)
{
    const struct {
        const char* what;
        std::function<bool(CMangaDoc&, CMangaUndo&)> run;
    } cases[] = {
        {"background colour", [](CMangaDoc& d, CMangaUndo& h) { return setBackgroundColorCommand(d, h, 0xFF336699u); }},
        {"checkered paper", [](CMangaDoc& d, CMangaUndo& h) { return toggleCheckerBackgroundCommand(d, h); }},
    };
    for (const auto& c : cases) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 48);
        b->clearModified();
        // The command returns a bool while the helper wants update flags, so success becomes 1 and
        // refusal 0, which the helper reports as a failure.
        expectRecordedAndReversible(
            b, [&] { return c.run(*b, b.history) ? TUpdateFlags(1) : TUpdateFlags(0); },
            {"Change Background Color", kUndoBackground}, c.what);
        // The helper finishes with an undo and a redo, so the flag is read after those steps, not
        // straight after the command.
        EXPECT_TRUE(b->isModified()) << c.what;
    }
}

TEST(DocumentSettings, TheComicGuideIsOneStepUndone)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 48);
    b->clearModified();
    // Written directly, before the count is taken, so undo has a known width to return to that
    // differs from 18.2.
    b->comicGuide().outerWidth = 10.0;
    const int count = b.history.count();
    ASSERT_TRUE(changeComicGuideCommand(*b, b.history, [](CMangaDoc& d) { d.comicGuide().outerWidth = 18.2; }));
    EXPECT_EQ(b.history.count(), count + 1);
    ASSERT_NE(b.history.lastEntry(), nullptr);
    EXPECT_EQ(b.history.lastEntry()->name, "Change ComicGuide");
    EXPECT_EQ(b->comicGuide().outerWidth, 18.2);
    EXPECT_TRUE(b->isModified());
    (void)undoStep(b, 0);
    EXPECT_EQ(b->comicGuide().outerWidth, 10.0);
}

TEST(DocumentSettings, TheSameColourAndTheViewChoicesRecordNothing)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 48);
    b->clearModified();
    // Read from the document, so the test holds whatever colour a new document starts with.
    const uint32_t colour = b->backgroundColor();
    expectRefused(
        b, [&] { return setBackgroundColorCommand(*b, b.history, colour) ? TUpdateFlags(1) : TUpdateFlags(0); },
        "the colour already there");
    const int count = b.history.count();
    const bool dark = b->isCheckerDark();
    const bool alone = b->showActiveLayerOnly();
    toggleCheckerDark(*b);
    toggleActiveLayerOnly(*b);
    // The preview does change the stored colour, yet it must leave the history count and the
    // modified flag alone.
    previewBackgroundColor(*b, 0xFF102030u);
    EXPECT_NE(b->isCheckerDark(), dark);
    EXPECT_NE(b->showActiveLayerOnly(), alone);
    EXPECT_EQ(b->backgroundColor(), 0xFF102030u);
    EXPECT_EQ(b.history.count(), count);
    EXPECT_FALSE(b->isModified());
}

TEST(DocumentSettings, AChangeWithoutUndoLeavesNoSavedPlace)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 48);
    b->clearModified();
    b.history.markSaved();
    ASSERT_TRUE(b.history.isAtSavedPosition());
    noteUnrecordedChange(*b, &b.history);
    EXPECT_TRUE(b->isModified());
    EXPECT_FALSE(b.history.isAtSavedPosition()) << "no undo may make the file current again";
    noteUnrecordedChange(*b, nullptr); // a document without history
    EXPECT_TRUE(b->isModified());
}

} // namespace
