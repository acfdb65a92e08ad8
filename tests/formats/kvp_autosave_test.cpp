// The incremental autosave: when it runs, one layer per step, the packed
// recovery file, restarts, suspension, and the index file.
#include "formats/kvp/autosave.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/file_system.h"
#include "formats/kvp/kvp_document.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "kvp_sample_doc.h"
#include "kvp_test_files.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace {

// The time that CAutoSave sees, in milliseconds. It moves only when a test advances it, so delays
// of a minute cost nothing and their limits can be hit exactly. It is a global because the clock
// is passed as a plain function, which has nowhere else to keep state.
uint32_t g_now = 0;
uint32_t testClock()
{
    return g_now;
}

// What the memory probe answers; false makes a cycle fail as if memory were short. Only tests that
// call setMemoryProbe with testMemory are affected by it.
bool g_memory = true;
bool testMemory()
{
    return g_memory;
}

// Gives each test its own part files and recovery file in the test folder, and helpers that move a
// save along: edit makes a change, waitUntilDue passes the delay, step does one piece of work.
class KvpAutoSave : public KvpFileTest {
protected:
    void SetUp() override
    {
        KvpFileTest::SetUp();
        // This lies 4096 ms below 0x80000000, where a signed reading of the time turns negative.
        // The globals outlive a test, so they are set again here.
        g_now = 0x7FFFF000u; // wraps during some tests: differences must still hold
        g_memory = true;
        m_xml = path("auto_save.kvi");
        m_bin = path("auto_save.kvibin");
        m_kvp = path("auto_save.kvp");
    }

    // A recorded change, as an edit makes it.
    static void edit(CMangaDoc& doc, CMangaUndo& history)
    {
        // Recorded before the document changes, because both the old and the new value are worked
        // out from the current dpi. With setDpi first, the record would be one too high. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(history.pushDpi(doc.dpi(), doc.dpi() + 1, "dpi"));
        doc.setDpi(doc.dpi() + 1);
        // Comic pages are sized by the resolution: drawn again, as an opened
        // document draws them.
        for (int i = 0; i < doc.layerCount(); ++i)
            if (doc.layerAt(i)->isVector())
                doc.layerAt(i)->renderVectorObjects();
        // The history alone does not make a save due: the document must also be marked as
        // modified.
        doc.setModified();
    }

    // Sees the change, then lets the first-save delay pass.
    static void waitUntilDue(CAutoSave& save, const CMangaDoc& doc, const CMangaUndo& history)
    {
        // This call is needed for its effect too: the delay counts from the moment isDue first
        // sees the change, not from the edit. Advancing the clock without it would leave the save
        // not due.
        EXPECT_FALSE(save.isDue(doc, history));
        g_now += CAutoSave::kFirstSaveDelayMs;
        EXPECT_TRUE(save.isDue(doc, history));
    }

    int step(CAutoSave& save, CMangaDoc& doc, CMangaUndo& history)
    {
        // The caller has to look at the result, since one call does one piece of work: it starts a
        // cycle, writes a layer, finishes, or does nothing.
        return save.saveChangedLayers(doc, history, m_xml, m_bin, false);
    }

    std::wstring m_xml, m_bin, m_kvp;
};

TEST_F(KvpAutoSave, ADocumentThatNeverChangedIsNeverDue)
{
    TOwnDoc doc;
    // The document is marked as modified but its history holds no change. Both are needed, so even
    // steps of 100000 ms, longer than the first delay, start nothing.
    doc->setModified();
    CMangaUndo history(doc.doc.get());
    CAutoSave save(&testClock);
    for (int i = 0; i < 5; ++i) {
        g_now += 100000;
        EXPECT_EQ(step(save, *doc, history), CAutoSave::kNotDue);
    }
    EXPECT_FALSE(save.isChangePending());
}

TEST_F(KvpAutoSave, OneLayerPerStepThenAKvpThatOpens)
{
    CSampleDoc sample;
    CMangaUndo history(sample.doc.get());
    CAutoSave save(&testClock);
    edit(*sample, history);
    waitUntilDue(save, *sample, history);

    // Starting is a step of its own and writes no layer, so a full cycle takes kLayers + 2 steps:
    // the start, one per layer, and the one that writes the XML.
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kStarted);
    EXPECT_EQ(save.nextLayer(), 0);
    for (int i = 0; i < CSampleDoc::kLayers; ++i) {
        EXPECT_EQ(step(save, *sample, history), CAutoSave::kLayerDone) << i;
        EXPECT_EQ(save.nextLayer(), i + 1);
    }
    EXPECT_FALSE(fileExists(m_xml)); // the XML part comes last
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kComplete);
    EXPECT_EQ(save.nextLayer(), -1);
    // Saved only once packed; the part files go then.
    EXPECT_NE(save.savedRevision(), CAutoSave::revisionOf(history));
    // Packing is separate from the steps. Until it succeeds, the revision does not count as saved,
    // since no recovery file holds it yet.
    ASSERT_TRUE(save.packCycle(m_kvp));
    EXPECT_EQ(save.savedRevision(), CAutoSave::revisionOf(history));
    EXPECT_FALSE(save.isChangePending());
    EXPECT_EQ(folderEntries(), QStringList{"auto_save.kvp"});

    ASSERT_TRUE(verifyKvpLayers(m_kvp, CSampleDoc::kLayers));
    TOwnDoc back;
    TKvpLoadParam param;
    ASSERT_TRUE(openKvp(*back, m_kvp, param, nullptr));
    // Opening may succeed with layers left out, so the list is checked as well as the result.
    EXPECT_TRUE(param.missingLayers.empty());
    EXPECT_EQ(compareDocuments(*sample, *back), "");

    // Saved: nothing more to do until the next change.
    g_now += 10 * CAutoSave::kFirstSaveDelayMs;
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kNotDue);
}

TEST_F(KvpAutoSave, AChangeDuringACycleStartsItAgain)
{
    CSampleDoc sample;
    CMangaUndo history(sample.doc.get());
    CAutoSave save(&testClock);
    edit(*sample, history);
    waitUntilDue(save, *sample, history);
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kStarted);
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kLayerDone);
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kLayerDone);
    edit(*sample, history);
    // The two layers already written belong to the older revision, so the cycle goes back to layer
    // 0 and does not mix them with newer ones. The clock has not moved since the edit: a restart
    // inside a cycle does not wait for the first delay again.
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kStarted);
    EXPECT_EQ(save.nextLayer(), 0);
    // An undo moves the history as well.
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kLayerDone);
    (void)undo(sample.doc.get(), nullptr, &history, nullptr);
    // An undo takes the history back, not forward, and still restarts the cycle, so the revision
    // is checked for a difference and not for growth.
    EXPECT_EQ(step(save, *sample, history), CAutoSave::kStarted);
}

TEST_F(KvpAutoSave, AnUndoAfterASaveIsAChange)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    int pos = 0;
    (void)doc->addLayer8(pos, false, 0);
    CMangaUndo history(doc.doc.get());
    CAutoSave save(&testClock);
    edit(*doc, history);
    waitUntilDue(save, *doc, history);
    // The assertion in the loop is its way out on failure: a suspended save would not reach
    // kComplete, and the loop would go on for ever.
    while (step(save, *doc, history) != CAutoSave::kComplete)
        ASSERT_FALSE(save.isSuspended());
    ASSERT_TRUE(save.packCycle(m_kvp));
    (void)undo(doc.doc.get(), nullptr, &history, nullptr);
    doc->setModified();
    // The saved revision is now ahead of the history, yet the state differs from the recovery
    // file, so a new save has to become due after the usual delay.
    waitUntilDue(save, *doc, history);
}

TEST_F(KvpAutoSave, PenInputKeepsItWaiting)
{
    TOwnDoc doc;
    CMangaUndo history(doc.doc.get());
    CAutoSave save(&testClock);
    edit(*doc, history);
    // The rounds add up to 400000 ms, far beyond the first delay, so only the input holds the save
    // back. Each step comes 4000 ms after the last input, which is still too soon.
    for (int i = 0; i < 100; ++i) {
        save.noteInput();
        g_now += 4000;
        EXPECT_EQ(step(save, *doc, history), CAutoSave::kNotDue) << i;
    }
    // With these 1000 ms the pen has been quiet for 5000 ms, and the save that was overdue starts
    // at once.
    g_now += 1000;
    EXPECT_EQ(step(save, *doc, history), CAutoSave::kStarted);
}

// The wait the tick sleeps through is the one isDue keeps: one millisecond
// short of it the save is not due, at it the save is, after a change alone
// and after pen input that came later.
TEST_F(KvpAutoSave, TheWaitUntilDueEndsWhereTheSaveBecomesDue)
{
    TOwnDoc doc;
    CMangaUndo history(doc.doc.get());
    CAutoSave save(&testClock);
    EXPECT_EQ(save.msUntilDue(), 0u); // no change seen yet
    edit(*doc, history);
    // Called for its effect: it records when the change was seen, and msUntilDue counts from
    // there.
    EXPECT_FALSE(save.isDue(*doc, history)); // first seen now
    EXPECT_EQ(save.msUntilDue(), CAutoSave::kFirstSaveDelayMs);
    g_now += 20000;
    EXPECT_EQ(save.msUntilDue(), CAutoSave::kFirstSaveDelayMs - 20000);
    // Brings the clock to exactly 2000 ms before the first delay ends.
    g_now += CAutoSave::kFirstSaveDelayMs - 20000 - 2000;
    save.noteInput(); // 2 s before the change's delay ends: the input's quiet wins
    // Two waits now run side by side and the longer one counts: 2000 ms are left of the first
    // delay, but the quiet time after input is longer.
    EXPECT_EQ(save.msUntilDue(), CAutoSave::kInputQuietMs);
    g_now += CAutoSave::kInputQuietMs - 1;
    EXPECT_EQ(save.msUntilDue(), 1u);
    EXPECT_FALSE(save.isDue(*doc, history));
    g_now += 1;
    EXPECT_EQ(save.msUntilDue(), 0u);
    EXPECT_TRUE(save.isDue(*doc, history));
}

TEST_F(KvpAutoSave, ASaveByTheUserStartsANewWait)
{
    TOwnDoc doc;
    CMangaUndo history(doc.doc.get());
    CAutoSave save(&testClock);
    edit(*doc, history);
    EXPECT_FALSE(save.isDue(*doc, history)); // first seen now
    g_now += 30000;
    // Forgets when the change was seen, though the document and its history stay as they were. The
    // next isDue starts the delay from zero.
    save.clearPending();
    EXPECT_FALSE(save.isDue(*doc, history)); // seen again: a new wait
    g_now += 40000;
    // 70000 ms have passed since the change was first seen but only 40000 since the new wait
    // began. The old start time would have made the save due here.
    EXPECT_FALSE(save.isDue(*doc, history));
    g_now += 20000;
    EXPECT_TRUE(save.isDue(*doc, history));
    // A document whose changes are all saved abandons the cycle.
    EXPECT_EQ(step(save, *doc, history), CAutoSave::kStarted);
    // Done in the middle of a cycle: the next step drops the cycle, and no revision is being saved
    // any more.
    doc->clearModified();
    EXPECT_EQ(step(save, *doc, history), CAutoSave::kNotDue);
    EXPECT_EQ(save.savingRevision(), CAutoSave::kNone);
}

// A failed cycle, whatever failed, removes its part files, keeps the
// previous recovery file and the revision unsaved, tells the user once,
// and is tried again after a back-off that doubles; once the fault is gone
// the next cycle packs a recovery file that opens.
TEST_F(KvpAutoSave, AFailedCycleCleansUpAndIsTriedAgain)
{
    // The first three faults strike during the steps, the last one only in packCycle, after all
    // parts were written. The outcome for the user has to be the same.
    enum TFault { kNoFolder, kDiskFullWriting, kNoMemory, kDiskFullPacking };
    const struct {
        TFault fault;
        const char* name;
    } cases[] = {
        {kNoFolder, "no folder for the chunk file"},
        {kDiskFullWriting, "disk full while a layer is written"},
        {kNoMemory, "too little memory"},
        {kDiskFullPacking, "disk full while packing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the recovery file of the case before must not pass for
        // this one's.
        removeFile(m_kvp);
        TOwnDoc doc;
        doc->resetWithSize(64, 64);
        int pos = 0;
        CMangaLayer* layer = doc->addLayer32(pos, false, false);
        ASSERT_NE(layer, nullptr);
        // Noise hardly compresses, so the layer's data stays well above the 256-byte file limit
        // used below; an even colour might fit under it. The fixed seed gives the same pixels on
        // each run.
        uint32_t seed = 7;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                seed = seed * 1664525u + 1013904223u;
                layer->grid32.setPixel(x, y, seed);
            }
        CMangaUndo history(doc.doc.get());
        CAutoSave save(&testClock);
        save.setMemoryProbe(&testMemory);
        edit(*doc, history);
        waitUntilDue(save, *doc, history);
        // Runs a cycle from its first step through packing and returns kComplete only if both
        // parts succeed. With faulty set, it applies this case's fault at the point where it
        // belongs and takes it away again before returning.
        auto cycle = [&](bool faulty) {
            const std::wstring bin = faulty && c.fault == kNoFolder ? path("missing/auto_save.kvibin") : m_bin;
            g_memory = !(faulty && c.fault == kNoMemory);
            int result = CAutoSave::kNotDue;
            {
                // The limit lives only in this block, so it is lifted before packing and before
                // the test touches files of its own.
                CFileSizeLimit full(faulty && c.fault == kDiskFullWriting ? 256 : RLIM_INFINITY);
                do
                    result = save.saveChangedLayers(*doc, history, m_xml, bin, false);
                while (result == CAutoSave::kStarted || result == CAutoSave::kLayerDone);
            }
            // Restored before the early return, so a failed cycle does not leave memory short for
            // the calls after it.
            g_memory = true;
            if (result != CAutoSave::kComplete)
                return result;
            CFileSizeLimit full(faulty && c.fault == kDiskFullPacking ? 256 : RLIM_INFINITY);
            return save.packCycle(m_kvp) ? int(CAutoSave::kComplete) : int(CAutoSave::kFailed);
        };
        // A good cycle comes first, so that there is an earlier recovery file for the failing ones
        // to leave untouched.
        ASSERT_EQ(cycle(false), CAutoSave::kComplete);
        const QByteArray good = readAll(m_kvp);

        edit(*doc, history);
        waitUntilDue(save, *doc, history);
        const uint32_t revision = CAutoSave::revisionOf(history);
        ASSERT_EQ(cycle(true), CAutoSave::kFailed);
        EXPECT_EQ(folderEntries(), QStringList{"auto_save.kvp"});
        EXPECT_EQ(readAll(m_kvp), good);
        EXPECT_NE(save.savedRevision(), revision);
        EXPECT_TRUE(save.isSuspended());
        EXPECT_TRUE(save.takeFailureReport());
        // Taking the report clears it, so the user is told once.
        EXPECT_FALSE(save.takeFailureReport());

        // Tried again after the back-off, which doubles while it fails.
        for (const uint32_t wait : {CAutoSave::kRetryDelayMs, 2 * CAutoSave::kRetryDelayMs}) {
            g_now += wait - 1;
            // One millisecond before the back-off ends. This call uses the sound paths and no
            // fault, so only the wait can be what stops it.
            EXPECT_EQ(save.saveChangedLayers(*doc, history, m_xml, m_bin, false), CAutoSave::kNotDue);
            g_now += 1;
            EXPECT_EQ(cycle(true), CAutoSave::kFailed);
            EXPECT_FALSE(save.takeFailureReport()) << "one message, not one per cycle";
            EXPECT_EQ(folderEntries(), QStringList{"auto_save.kvp"});
            EXPECT_EQ(readAll(m_kvp), good);
        }
        // The first failure and the two retries. The count goes back to 0 only after a cycle that
        // also packs.
        EXPECT_EQ(save.failureCount(), 3);

        // The third failure doubled the wait once more, from 2 to 4 times kRetryDelayMs.
        g_now += 4 * CAutoSave::kRetryDelayMs;
        ASSERT_EQ(cycle(false), CAutoSave::kComplete);
        // The change from before the first failure is the one saved now: no new edit was needed to
        // try again.
        EXPECT_EQ(save.savedRevision(), revision);
        EXPECT_EQ(save.failureCount(), 0);
        EXPECT_FALSE(save.isSuspended());
        EXPECT_EQ(folderEntries(), QStringList{"auto_save.kvp"});
        TOwnDoc back;
        TKvpLoadParam param;
        ASSERT_TRUE(openKvp(*back, m_kvp, param, nullptr));
        EXPECT_EQ(compareDocuments(*doc, *back), "");
    }
}

TEST_F(KvpAutoSave, LowMemorySuspendsBeforeWriting)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    int pos = 0;
    (void)doc->addLayer32(pos, false, false);
    CMangaUndo history(doc.doc.get());
    CAutoSave save(&testClock);
    save.setMemoryProbe(&testMemory);
    edit(*doc, history);
    waitUntilDue(save, *doc, history);
    EXPECT_EQ(step(save, *doc, history), CAutoSave::kStarted);
    // Memory runs short after the cycle has started, so the probe must be asked again in a layer
    // step and not only at the start.
    g_memory = false;
    EXPECT_EQ(step(save, *doc, history), CAutoSave::kFailed);
    EXPECT_TRUE(save.isSuspended());
    // Asks the real system function, not the test's probe, to show that it gives a usable figure
    // here.
    EXPECT_GT(availableMemoryBytes(), 0);
}

TEST_F(KvpAutoSave, ADocumentWithoutLayersTakesTwoSteps)
{
    TOwnDoc doc;
    doc->resetWithSize(64, 64);
    CMangaUndo history(doc.doc.get());
    CAutoSave save(&testClock);
    edit(*doc, history);
    waitUntilDue(save, *doc, history);
    EXPECT_EQ(step(save, *doc, history), CAutoSave::kStarted);
    // With no layers to write, the step after the start writes the XML and finishes. The parts
    // stay until they are packed, which the next line does directly and not through packCycle.
    EXPECT_EQ(step(save, *doc, history), CAutoSave::kComplete);
    EXPECT_TRUE(packAutoSaveFiles(m_xml, m_bin, m_kvp));
}

TEST_F(KvpAutoSave, PackingAPartThatIsNotThereKeepsThePreviousRecovery)
{
    writeAll(m_kvp, "previous recovery");
    EXPECT_FALSE(packAutoSaveFiles(path("none.kvi"), path("none.kvibin"), m_kvp));
    EXPECT_EQ(readAll(m_kvp), QByteArray("previous recovery"));
    // The failed attempt must not leave a half-made file beside the old one either.
    EXPECT_EQ(folderEntries(), QStringList{"auto_save.kvp"});
}

TEST_F(KvpAutoSave, TheIndexNamesTheDocument)
{
    const std::wstring index = path("auto_save_path.xml");
    // Letters outside ASCII, an ampersand, spaces and double quotes: the path returns unchanged
    // only if it is escaped on writing and decoded on reading.
    const std::wstring document = L"/home/\x00e9l\x00e8ve/pages & \"notes\"/p1.kvp";
    ASSERT_TRUE(writeAutoSaveIndex(index, document));
    EXPECT_EQ(readAutoSaveIndex(index), document);
    // A missing file, a different root element and broken XML all give this fallback name.
    EXPECT_EQ(readAutoSaveIndex(path("missing.xml")), L"Untitled");
    writeAll(index, "<Other path=\"x\"/>");
    EXPECT_EQ(readAutoSaveIndex(index), L"Untitled");
    writeAll(index, "<Kviapp/>");
    // The right root without a path attribute is a valid index that names nothing, so it reads as
    // an empty path and not as the fallback.
    EXPECT_EQ(readAutoSaveIndex(index), L"");
    writeAll(index, "<Kviapp path=");
    EXPECT_EQ(readAutoSaveIndex(index), L"Untitled");
    // A character reference of no number reads as a zero character, which
    // no path holds and no write could keep.
    writeAll(index, "<Kviapp path=\"/a&#; /b.kvp\"/>");
    EXPECT_EQ(readAutoSaveIndex(index), L"Untitled");
}

} // namespace
